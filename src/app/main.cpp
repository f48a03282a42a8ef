// Scenora: show controller for video mixers and seamless switchers.
#include "app/ProgramPaths.h"
#include "app/TFormprincipal_Rivo_Scenora.h"
#include "common/ResidentMemory.h"
#include "common/TerminationSignals.h"
#include "devices/transport/TransportErrors.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// "--version" and "--help" only print: they must work on a machine without a display, such as a
// server the package was just installed on, where the default platform could not start.
void printOnlyWithoutDisplay(int argc, char **argv)
{
    // Any of these variables means a platform was chosen or a display can be reached, so Qt is
    // left to pick its platform as usual.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
        qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return;
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        // The first print-only argument switches Qt to the minimal platform, so QApplication can
        // be created and the parser can print without opening a window.
        if (arg == "--version" || arg == "-v" || arg == "--help" || arg == "-h" ||
            arg == "--help-all" || arg == "-?") {
            qputenv("QT_QPA_PLATFORM", "minimal");
            return;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The clock starts before QApplication is built, so the start-up figures include Qt's own
    // start.
    QElapsedTimer clock;
    clock.start();
    // This must run before the QApplication constructor, which reads QT_QPA_PLATFORM to choose the
    // platform.
    printOnlyWithoutDisplay(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scenora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Scenora remote control"));
    QApplication::setApplicationVersion(QStringLiteral(SCENORA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Show controller for Rivo mixers and Duna range switchers.\n"
        "Without --show-dir the show folder is the program's folder when it is writable,\n"
        "else the per-user data folder."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption showDir(QStringLiteral("show-dir"),
                                     QStringLiteral("Folder of the show's files."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption page(
        QStringLiteral("page"),
        QStringLiteral("Page shown once started: configuration, settings, softedge, liveshow, "
                       "sequence or play."),
        QStringLiteral("NAME"));
    const QCommandLineOption exitAfterStartup(
        QStringLiteral("exit-after-startup"),
        QStringLiteral("Print the start-up time and memory, then quit (for checks)."));
    parser.addOption(showDir);
    parser.addOption(page);
    parser.addOption(exitAfterStartup);
    // For --help, --version or an unknown option, process() prints and exits here, before any
    // window exists.
    parser.process(app);

    std::optional<TFormprincipal_Rivo_Scenora::Page> initialPage;
    // A page name that pageFromName does not know ends the program with status 2 before the window
    // is made.
    if (parser.isSet(page)) {
        initialPage = TFormprincipal_Rivo_Scenora::pageFromName(parser.value(page));
        if (!initialPage) {
            QTextStream(stderr) << "scenora: unknown page \"" << parser.value(page)
                                << "\"; see --help" << Qt::endl;
            return 2;
        }
    }

    QString folderError;
    // A folder error does not stop start-up: the window opens on the returned folder and shows the
    // message once it exists.
    const QString folder = ProgramPaths::showFolder(parser.value(showDir), &folderError);

    TFormprincipal_Rivo_Scenora window(folder, clock);
    // The reporter captures the window by reference; the window is a local of main.
    setTransportErrorReporter(
        [&window](const QString &message) { Prompts::instance().error(&window, message); });
    if (!folderError.isEmpty())
        Prompts::instance().error(&window, folderError);
    if (initialPage)
        window.setInitialPage(*initialPage);
    // The memory figure is KiB divided down to MiB, so 51200 KiB prints 50 and an unknown -1
    // prints 0; quitting makes exec return.
    if (parser.isSet(exitAfterStartup)) {
        window.onStartupFinished = [&] {
            QTextStream(stdout) << "startup: main window shown after " << window.shownAfterMs()
                                << " ms, resident memory " << residentKiB() / 1024 << " MiB"
                                << Qt::endl;
            QApplication::quit();
        };
    }
    // Ctrl+C, a service manager or a system shutdown: the same saves as closing the window.
    onTerminationSignal([&window] { window.shutDown(); });
    // The window is shown before startUp, so the splash is visible while the step timer runs.
    window.show();
    window.startUp();
    return app.exec();
}
