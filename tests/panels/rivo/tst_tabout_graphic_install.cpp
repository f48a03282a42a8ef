/*
 * Tests the about window against a configuration form built over a show folder of its own. Each
 * test makes a Page, forces some devices ready and feeds them report lines, then reads the
 * window's cells, family tabs, checksum labels and option marks. Device refreshes reach the window
 * only through the form's refreshAboutVersions hook, which Page sets once the window exists. The
 * tests then compare what the window shows for one device, for several, and after a device is
 * invalidated.
 */
#include "ScriptedPrompts.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/config/TPanelConfig.h"
#include "panels/rivo/TAbout_Graphic_install.h"
#include "show/ShowParams.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// The about window against a configuration page with a show folder of its own; the drivers are
// forced ready by hand and fed report lines as a device would send them.
class tst_TAbout_Graphic_install : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void softwareVersion_data();
    void softwareVersion();
    void rivoDevicesAreCompared();
    void dunaDeviceAndDeactivation();
};

namespace {
// Members are destroyed in reverse order, so the about window goes before the form it was built
// on, and the form before the params and folder it uses.
struct Page
{
    QTemporaryDir dir;
    // params is initialised from dir.path(), so dir must stay declared before it, since members
    // initialise in declaration order.
    ShowParams params{dir.path()};
    std::unique_ptr<TForm_Configuration> form;
    std::unique_ptr<TAbout_Graphic_install> about;

    explicit Page(const QByteArray &file = QByteArray())
    {
        // The optional show file is written before OpenShowParams so that the parameters read it;
        // with an empty array the folder starts with no file.
        if (!file.isEmpty()) {
            QFile f(params.filePath());
            if (f.open(QIODevice::WriteOnly))
                f.write(file);
        }
        params.OpenShowParams();
        form = std::make_unique<TForm_Configuration>(params, [this] { params.SaveShowParams(); });
        form->InitDevices();
        about = std::make_unique<TAbout_Graphic_install>(*form, QStringLiteral("1.2.3"),
                                                         QStringLiteral("Scenora"));
        // The hook is installed only after about is made, because the lambda dereferences it. Each
        // device refresh then calls refreshSlot with that device number.
        form->hooks().refreshAboutVersions = [this](int n) { about->refreshSlot(n); };
    }
    ~Page()
    {
        // Clears the forced connection on every device number from 1 to DeviceCount of both
        // families before the form is destroyed.
        for (int n = 1; n <= TForm_Configuration::DeviceCount; ++n) {
            form->RivoDevice(n)->setForceConn(false);
            form->DunaDevice(n)->setForceConn(false);
        }
    }
    // Forces the link up, runs four connection ticks, then delivers all report lines in one
    // buffer.
    static void makeReady(DeviceLink *d, const QByteArray &reports)
    {
        d->setForceConn(true);
        for (int i = 0; i < 4; ++i)
            d->ConnectionTick();
        d->receive(reports);
    }
};
} // namespace

void tst_TAbout_Graphic_install::softwareVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("expected");
    // A read version is shown as given; an empty string shows the placeholder.
    QTest::newRow("read") << "3.7.12" << QStringLiteral("Version : 3.7.12");
    QTest::newRow("unknown") << QString() << QStringLiteral("Version : ?.??.??.??");
}

void tst_TAbout_Graphic_install::softwareVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, expected);
    Page p;
    // A second window is built on the fixture's form with its own version and name; its title is
    // "About " plus that name.
    TAbout_Graphic_install about(*p.form, version, QStringLiteral("Main"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About Main"));
    QCOMPARE(about.versionText(), expected);
    // No active device: only the software version, both tabs hidden.
    about.show();
    QVERIFY(!about.familyTabVisible(TAbout_Graphic_install::Rivo));
    QVERIFY(!about.familyTabVisible(TAbout_Graphic_install::Duna));
    about.toggleAdvanced();
    QVERIFY(!about.pages()->isVisible());
    // Row 0 holds column headings, such as "Device 4" in column 4; a cell never read holds "...".
    QCOMPARE(about.cellText(TAbout_Graphic_install::Rivo, 1, 1), QStringLiteral("..."));
    QCOMPARE(about.cellText(TAbout_Graphic_install::Rivo, 0, 4), QStringLiteral("Device 4"));
}

void tst_TAbout_Graphic_install::rivoDevicesAreCompared()
{
    using A = TAbout_Graphic_install;
    // The file names device 2 "Stage left" and lists device 3, but device 3 is never made ready
    // and stays inactive.
    Page p("Version=Tzoba_1_0\r\nName Device2=Stage left\r\nDEVICE_TYPE3=1\r\n");
    // K 0x1A2B and 0x1A2C; OPT bits 0 (SDI input), 1 (DVI input), 6 (LAN), 3 (second SDTV out).
    Page::makeReady(p.form->RivoDevice(1),
                    "DEV27\r\nVERU1307\r\nK_6699\r\nOPT75\r\nMTBX18\r\n$5\r\n");
    // The two devices differ only in K: 6699 and 6700 are 0x1A2B and 0x1A2C. OPT75 is 0x4B =
    // 1+2+8+64, which shows as "004B", and MTBX18 is 2+16.
    Page::makeReady(p.form->RivoDevice(2),
                    "DEV44\r\nVERU1307\r\nK_6700\r\nOPT75\r\nMTBX18\r\n$5\r\n");
    p.form->RefreshAllDevices();
    QVERIFY(p.form->IsDeviceActive(1));
    QVERIFY(p.form->IsDeviceActive(2));
    QVERIFY(!p.form->IsDeviceActive(3));

    QVERIFY(p.about->familyTabVisible(A::Rivo));
    QVERIFY(!p.about->familyTabVisible(A::Duna));
    QCOMPARE(p.about->cellText(A::Rivo, 0, 2), QStringLiteral("Stage left"));
    QCOMPARE(p.about->cellText(A::Rivo, 1, 1), QStringLiteral("13.7"));
    QCOMPARE(p.about->cellText(A::Rivo, 2, 1), QStringLiteral("1A2B"));
    QCOMPARE(p.about->cellText(A::Rivo, 2, 2), QStringLiteral("1A2C"));
    QCOMPARE(p.about->cellText(A::Rivo, 5, 1), QStringLiteral("004B"));
    // MUXOUT 18: bits 1 and 4 set, bit 2 clear.
    QCOMPARE(p.about->cellText(A::Rivo, 18, 1), QStringLiteral("1"));
    QCOMPARE(p.about->cellText(A::Rivo, 19, 1), QStringLiteral("0"));
    QCOMPARE(p.about->cellText(A::Rivo, 20, 1), QStringLiteral("1"));
    QCOMPARE(p.about->cellText(A::Rivo, 21, 1), QStringLiteral("5"));
    // Column 3 belongs to device 3, which was never made ready, so every row there stays "...".
    for (int row = 1; row <= 21; ++row)
        QCOMPARE(p.about->cellText(A::Rivo, row, 3), QStringLiteral("..."));
    QCOMPARE(p.about->cellText(A::Duna, 1, 3), QStringLiteral("..."));

    // Only the K row differs.
    for (int row = 1; row <= 21; ++row) {
        // Row 2 is the K row. Its frame is red, and every other row keeps the window background
        // colour.
        QCOMPARE(p.about->rowAgrees(A::Rivo, row), row != 2);
        QCOMPARE(p.about->rowFrameColor(A::Rivo, row),
                 row == 2 ? QColor(Qt::red) : p.about->palette().color(QPalette::Window));
    }

    p.about->chooseDevice(A::Rivo, 1);
    QCOMPARE(p.about->updateVersionText(), QStringLiteral("Version : 13.7"));
    QCOMPARE(p.about->shownModel(), 27);
    QCOMPARE(p.about->checksumLabel(QStringLiteral("K"))->text(), QStringLiteral("K = 1A2B"));
    QCOMPARE(p.about->checksumLabel(QStringLiteral("S"))->text(), QStringLiteral("S = ..."));
    const QStringList marks{"ok", "installed", "installed", "", "", "", "", "", "", "", ""};
    const QList<bool> enabled{true,  true,  true,  false, false, true,
                              false, false, false, false, false};
    for (int i = 0; i < A::OptionCount; ++i) {
        QCOMPARE(p.about->optionMark(i)->text(), marks[i]);
        QCOMPARE(p.about->optionLabel(i)->isEnabled(), enabled[i]);
    }
    p.about->chooseDevice(A::Rivo, 2);
    // Model 44 gives shownModel 0, while model 27 gave 27.
    QCOMPARE(p.about->shownModel(), 0); // no picture of its own
    QCOMPARE(p.about->checksumLabel(QStringLiteral("K"))->text(), QStringLiteral("K = 1A2C"));
    p.about->chooseDevice(A::Rivo, 5); // empty column: the group keeps the last device
    QCOMPARE(p.about->checksumLabel(QStringLiteral("K"))->text(), QStringLiteral("K = 1A2C"));

    // The second device reports the same K: the row agrees again.
    p.form->RivoDevice(2)->receive("K_6699\r\n");
    // Refreshing this one device is enough for the K row to be compared again.
    p.form->RefreshDevice(2);
    QVERIFY(p.about->rowAgrees(A::Rivo, 2));

    p.about->show();
    // After show the pages start hidden; each click of the advanced button toggles them and flips
    // the button's arrow text.
    QVERIFY(!p.about->pages()->isVisible());
    p.about->advancedButton()->click();
    QVERIFY(p.about->pages()->isVisible());
    QCOMPARE(p.about->advancedButton()->text(), QStringLiteral("<< Advanced"));
    p.about->advancedButton()->click();
    QVERIFY(!p.about->pages()->isVisible());
    QCOMPARE(p.about->advancedButton()->text(), QStringLiteral("Advanced >>"));
}

void tst_TAbout_Graphic_install::dunaDeviceAndDeactivation()
{
    using A = TAbout_Graphic_install;
    Page p("Version=Tzoba_1_0\r\nDEVICE_TYPE9=1\r\n");
    // S_4660 is 0x1234 and V_12 is 0x000C, as the cells in column 9 show.
    Page::makeReady(p.form->DunaDevice(9), "VERU205\r\nS_4660\r\nV_12\r\nLSTA3\r\n");
    p.form->RefreshDevice(9);
    QVERIFY(p.form->IsDeviceActive(9));
    QVERIFY(p.about->familyTabVisible(A::Duna));
    QVERIFY(!p.about->familyTabVisible(A::Rivo));
    QCOMPARE(p.about->cellText(A::Duna, 1, 9), QStringLiteral("2.5"));
    QCOMPARE(p.about->cellText(A::Duna, 3, 9), QStringLiteral("1234"));
    QCOMPARE(p.about->cellText(A::Duna, 6, 9), QStringLiteral("000C"));
    QCOMPARE(p.about->cellText(A::Duna, 8, 9), QStringLiteral("3"));
    QCOMPARE(p.about->cellText(A::Rivo, 1, 9), QStringLiteral("..."));
    QVERIFY(p.about->rowAgrees(A::Duna, 2));

    p.about->chooseDevice(A::Duna, 9);
    QCOMPARE(p.about->checksumLabel(QStringLiteral("S"))->text(), QStringLiteral("S = 1234"));
    QCOMPARE(p.about->updateVersionText(), QStringLiteral("Version : 2.5"));

    // The operator invalidates the slot: the tab goes and the column empties.
    ScriptedPrompts prompts;
    // The test makes no call on the about window here; the Duna tab and column empty through the
    // form alone.
    p.form->PanelConfig()->validPanel(9)->invalidButton()->click();
    QVERIFY(!p.form->IsDeviceActive(9));
    QVERIFY(!p.about->familyTabVisible(A::Duna));
    QCOMPARE(p.about->cellText(A::Duna, 1, 9), QStringLiteral("..."));
}

// QTEST_MAIN creates the application and runs each private slot in turn. Each _data function
// supplies its test one row at a time.
QTEST_MAIN(tst_TAbout_Graphic_install)
#include "tst_tabout_graphic_install.moc"
