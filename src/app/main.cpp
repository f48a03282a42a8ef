// Scenora: show controller for video mixers and seamless switchers.
#include "app/ProgramPaths.h"
#include "app/TFormprincipal_Rivo_Scenora.h"
#include "common/ResidentMemory.h"
#include "common/TerminationSignals.h"
#include "devices/transport/TransportErrors.h"
#include "panels/show/TForm_play.h"
#include "ui/ConsolePrompts.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// Without a display the default platform cannot start, and the program would end before saying
// anything of its own. "--version" and "--help" only print, so they take the minimal platform;
// everything else runs on the offscreen one, as a show machine without a screen does, with its
// messages on the console.
void platformWithoutDisplay(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
        qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return;
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        if (arg == "--version" || arg == "-v" || arg == "--help" || arg == "-h" ||
            arg == "--help-all" || arg == "-?") {
            qputenv("QT_QPA_PLATFORM", "minimal");
            return;
        }
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTextStream(stderr) << "scenora: no display found; running on the offscreen platform"
                        << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    platformWithoutDisplay(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scenora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Scenora remote control"));
    QApplication::setApplicationVersion(TFormprincipal_Rivo_Scenora::programVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Show controller for Rivo mixers and Duna range switchers.\n"
                       "Without --show-dir the show folder is the program's folder for a build "
                       "tree or an\nunpacked copy, else the per-user data folder (%1).")
            .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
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
    const QCommandLineOption playlist(
        QStringLiteral("playlist"),
        QStringLiteral("Start on Play with this playlist (.hpl) and load an entry of it once the "
                       "devices are ready."),
        QStringLiteral("FILE"));
    const QCommandLineOption load(
        QStringLiteral("load"),
        QStringLiteral("With --playlist: the entry to load, from 1 (default 1)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption play(QStringLiteral("play"),
                                  QStringLiteral("With --playlist: play the loaded entry."));
    parser.addOption(showDir);
    parser.addOption(playlist);
    parser.addOption(load);
    parser.addOption(play);
    parser.addOption(page);
    parser.addOption(exitAfterStartup);
    parser.process(app);

    std::optional<TFormprincipal_Rivo_Scenora::Page> initialPage;
    if (parser.isSet(page)) {
        initialPage = TFormprincipal_Rivo_Scenora::pageFromName(parser.value(page));
        if (!initialPage) {
            QTextStream(stderr) << "scenora: unknown page \"" << parser.value(page)
                                << "\"; see --help" << Qt::endl;
            return 2;
        }
    }

    // A show machine's start: checked before anything opens, so a typing error in a service
    // file ends at once with a line saying what is wrong.
    bool loadOk = false;
    const int entry = parser.value(load).toInt(&loadOk);
    if (parser.isSet(playlist)) {
        const QFileInfo file(parser.value(playlist));
        if (!file.isFile()) {
            QTextStream(stderr) << "scenora: the playlist \"" << file.absoluteFilePath()
                                << "\" is not a file" << Qt::endl;
            return 2;
        }
        if (!loadOk || entry < 1) {
            QTextStream(stderr) << "scenora: --load takes an entry number from 1, not \""
                                << parser.value(load) << "\"" << Qt::endl;
            return 2;
        }
        // The show runs from the Play page; any other page drives the devices itself.
        if (initialPage && *initialPage != TFormprincipal_Rivo_Scenora::Play) {
            QTextStream(stderr) << "scenora: --playlist starts on the Play page" << Qt::endl;
            return 2;
        }
        initialPage = TFormprincipal_Rivo_Scenora::Play;
    } else if (parser.isSet(load) || parser.isSet(play)) {
        QTextStream(stderr) << "scenora: --load and --play go with --playlist" << Qt::endl;
        return 2;
    }

    // Nobody can answer a box without a display, nor while a check waits for the program to
    // quit: every message then goes to the console and nothing waits.
    ConsolePrompts console;
    const bool unattended = parser.isSet(exitAfterStartup) || !ConsolePrompts::haveDisplay();
    if (unattended)
        Prompts::install(&console);

    QString folderError;
    const QString folder = ProgramPaths::showFolder(parser.value(showDir), &folderError);
    if (!folderError.isEmpty())
        Prompts::instance().error(nullptr, folderError);

    TFormprincipal_Rivo_Scenora window(folder, clock);
    setTransportErrorReporter(
        [&window](const QString &message) { Prompts::instance().error(&window, message); });
    if (initialPage)
        window.setInitialPage(*initialPage);
    if (parser.isSet(playlist)) {
        const QString file = QFileInfo(parser.value(playlist)).absoluteFilePath();
        window.onStartupFinished = [&window, file, entry, playNow = parser.isSet(play)] {
            window.play()->startShow(file, entry, playNow);
        };
    }
    if (parser.isSet(exitAfterStartup)) {
        window.onStartupFinished = [&, before = window.onStartupFinished] {
            if (before)
                before();
            QTextStream(stdout) << "startup: main window shown after " << window.shownAfterMs()
                                << " ms, resident memory " << residentKiB() / 1024 << " MiB"
                                << Qt::endl;
            // A check fails when start-up reported an error.
            QApplication::exit(console.errorCount() > 0 ? 1 : 0);
        };
    }
    // Ctrl+C, a service manager or a system shutdown: the same saves as closing the window.
    onTerminationSignal([&window] { window.shutDown(); });
    window.show();
    window.startUp();
    return app.exec();
}
