/*
 * Tests the Duna stand-by feature: typing a message code into its dialog, reading a stored message
 * back, the paced transfer that waits for echoes, failure reporting, clearing, the stand-by timer
 * slider, the menu entries, the panel's menus by model and the HD15 connector marker. Most tests
 * use a Fixture that builds DunaStandby::Functions on a DunaTest::Context and builds its menu into
 * a QMenu. Tests open the code dialog by triggering that menu's actions and type through synthetic
 * key events. They then feed register reports to the drivers by device number and check the
 * "tag:command" lines collected in context.sent. Each Fixture is built fresh per test, so no state
 * carries over between rows.
 */
#include "DunaTestContext.h"
#include "ScriptedPrompts.h"
#include "panels/config/TForm_Configuration.h"
#include "panels/config/TPanelConfig.h"
#include "panels/duna/DunaStandby.h"
#include "panels/duna/TDuna_main.h"
#include "panels/duna/TForm_HD15_PIN_ASSIGNEMENT.h"
#include "panels/duna/TForm_register_code_standby_projector.h"
#include "show/ShowParams.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Duna;
using DunaStandby::Message;
using DunaStandby::Transfer;
using DunaTest::report;

// The stand-by menu, the code dialog and its paced transfer over two Duna devices connected by
// force without a transport: reports are fed to the drivers, the commands they send are logged
// per device.
class tst_DunaStandby : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Qt's test mode sends standard locations to test directories, so settings written during
        // the tests stay apart from the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("scenora-tests"));
    }
    void typing_data();
    void typing();
    void storedMessageIsReadBack_data();
    void storedMessageIsReadBack();
    void transferWaitsForEveryEcho_data();
    void transferWaitsForEveryEcho();
    void transferThatStopsIsReported_data();
    void transferThatStopsIsReported();
    void clearEmptiesTheMessage();
    void standbyTimer_data();
    void standbyTimer();
    void menusWriteAndFollowTheirRegisters_data();
    void menusWriteAndFollowTheirRegisters();
    void panelShowsTheMenusByModel();
    void hd15MarkerShowsTheSelectedPin_data();
    void hd15MarkerShowsTheSelectedPin();
};

namespace {

// Builds the text of a register write as the drivers log it: the decimal value followed by the
// register's code from Registers, e.g. command(MESSCTRL, 4) is "4" followed by MESSCTRL's code.
QString command(Register reg, quint32 value)
{
    return QString::number(value) + QLatin1String(Registers[reg].code);
}

// A key as the keyboard gives it: Enter, Tab and Backspace by their keys, the rest as text.
void press(QWidget *field, QChar c)
{
    // Characters with no named key keep Key_unknown and travel only as event text; this is how the
    // non-ASCII row reaches the field.
    Qt::Key key = Qt::Key_unknown;
    QString text(c);
    switch (c.unicode()) {
    case u'\r':
        key = Qt::Key_Return;
        break;
    case u'\t':
        key = Qt::Key_Tab;
        break;
    case u'\b':
        key = Qt::Key_Backspace;
        break;
    default:
        // Uppercasing maps ASCII letters onto Qt's key codes, e.g. 'a' gives 0x41, which is
        // Qt::Key_A.
        if (c.unicode() < 0x80)
            key = Qt::Key(c.toUpper().unicode());
    }
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent delivers synchronously, so the field has handled the key before press returns and
    // the test can check the result at once.
    QApplication::sendEvent(field, &event);
}

struct Fixture
{
    // Collects the error prompts shown during a test; the transfer tests count them.
    ScriptedPrompts prompts;
    DunaTest::Context context;
    QWidget window;
    // Members are built in declaration order, so context and window must stay declared above
    // standby, which is given both.
    DunaStandby::Functions standby{context, &window};
    QMenu controls;
    // Counts refused keys in place of a real beep; a refused 51st key adds three and a refused
    // non-ASCII key adds one.
    int beeps = 0;

    Fixture()
    {
        // The menu must be built before action() is called, because lookups search the children of
        // controls by object name.
        standby.buildMenu(&controls);
        standby.codes().beep = [this] { ++beeps; };
    }
    TForm_register_code_standby_projector *dialog() const { return standby.codeDialog(); }
    QAction *action(const char *name) const
    {
        auto *found = controls.findChild<QAction *>(QLatin1String(name));
        // The warning names the missing entry, so a wrong name shows up in the test output before
        // the null is used.
        if (!found)
            qWarning() << "no entry" << name;
        return found;
    }
    // Opens the dialog from the menu and types `keys`; the log starts afterwards.
    void type(Message message, const QString &keys)
    {
        // Opening the dialog asks device 1 to read the stored message, as storedMessageIsReadBack
        // shows; the clear below drops that request from the log.
        action(message == Message::On ? "Duna_MessageOn" : "Duna_MessageOff")->trigger();
        for (QChar c : keys)
            press(dialog()->codeField(), c);
        context.sent.clear();
    }
    void click(const char *button) const
    {
        // Buttons are found by object name among the dialog's children and clicked with a real
        // mouse event, so their signal connections are exercised.
        QTest::mouseClick(dialog()->findChild<QPushButton *>(QLatin1String(button)),
                          Qt::LeftButton);
    }
    void feed(int device, const QByteArray &text)
    {
        // Devices are numbered from 1 in the tests and indexed from 0 in drivers; receive parses
        // the text as if it came from the transport.
        context.drivers[size_t(device - 1)].receive(text);
    }
    void feedBoth(const QByteArray &text)
    {
        feed(1, text);
        feed(2, text);
    }
    // What device `tag` was sent, in order.
    QStringList sentTo(int tag) const
    {
        QStringList out;
        // Log lines carry the device tag, a colon and the command, e.g. tag 2 gives the prefix
        // "2:", which is stripped from the returned lines.
        const QString prefix = QStringLiteral("%1:").arg(tag);
        for (const QString &line : context.sent) {
            if (line.startsWith(prefix))
                out << line.mid(prefix.size());
        }
        return out;
    }
    QByteArray stored(Message message) const
    {
        const auto &buffer = standby.codes().buffer(message);
        // Only count() bytes are copied, so bytes in the buffer past the message's length do not
        // affect comparisons.
        return QByteArray(reinterpret_cast<const char *>(buffer.data()), standby.codes().count());
    }
};

} // namespace

void tst_DunaStandby::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("tokens");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("beeps");
    // Fifty characters fill the message exactly, so any further key is refused.
    const QString fifty(50, u'x');
    // Enter is stored as the two bytes CR LF, while the field shows them as the tokens <CR><LF>.
    QTest::newRow("Enter stores CR LF")
        << u"AB\r"_qs << QByteArray("AB\r\n") << u"A + B + <CR> + <LF>"_qs << u"AB<CR><LF>"_qs << 0;
    QTest::newRow("Tab and Backspace are characters")
        << u"\t\bz"_qs << QByteArray("\t\bz") << u" <Htab> + <Backspace> + z"_qs
        << u"<Htab><Backspace>z"_qs << 0;
    QTest::newRow("non-ASCII refused with a beep")
        << u"a\u00e9b"_qs << QByteArray("ab") << u"a + b"_qs << u"ab"_qs << 1;
    QTest::newRow("51st key refused with three beeps")
        << fifty + u"y"_qs << QByteArray(50, 'x') << QString() << fifty << 3;
    // 49 characters plus Enter would need 51 bytes, so Enter is refused whole, with the same three
    // beeps as a 51st key, and no lone CR is stored.
    QTest::newRow("Enter needs two places")
        << fifty.left(49) + u"\r"_qs << QByteArray(49, 'x') << QString() << fifty.left(49) << 3;
}

void tst_DunaStandby::typing()
{
    QFETCH(QString, keys);
    QFETCH(QByteArray, stored);
    QFETCH(QString, tokens);
    QFETCH(QString, field);
    QFETCH(int, beeps);
    Fixture f;
    f.type(Message::Off, keys);
    // Both the stored bytes and the reported count are checked, so a buffer holding extra bytes
    // past count would still fail the count comparison.
    QCOMPARE(f.stored(Message::Off), stored);
    QCOMPARE(f.standby.codes().count(), stored.size());
    // An empty expected token line means the row does not check it.
    if (!tokens.isEmpty())
        QCOMPARE(f.dialog()->tokenLine()->text(), tokens);
    QCOMPARE(f.dialog()->codeField()->text(), field);
    QCOMPARE(f.beeps, beeps);
    QVERIFY(f.context.sent.isEmpty()); // typing never writes
    QVERIFY(f.dialog()->isVisible());  // Enter is a character, not the OK button
}

void tst_DunaStandby::storedMessageIsReadBack_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("ON") << true;
    QTest::newRow("OFF") << false;
}

void tst_DunaStandby::storedMessageIsReadBack()
{
    QFETCH(bool, on);
    const Message message = on ? Message::On : Message::Off;
    const Register mine = on ? MESSON : MESSOFF;
    const Register other = on ? MESSOFF : MESSON;
    // The MESSCTRL value that asks for reading is 4 for the ON message and 8 for the OFF one; the
    // write values used later are 1 and 2.
    const quint32 read = on ? 4 : 8;
    Fixture f;
    // Typing into the other message first shows that opening this one starts from a count of zero
    // and does not show the other message's text.
    f.type(on ? Message::Off : Message::On, u"old"_qs);
    f.context.sent.clear();
    f.action(on ? "Duna_MessageOn" : "Duna_MessageOff")->trigger();
    QCOMPARE(f.dialog()->windowTitle(),
             on ? u"Register code stand by projector: Message ON  (50 Characters maximum)"_qs
                : u"Register code stand by projector: Message OFF  (50 Characters maximum)"_qs);
    // Only the first device is asked, so that two devices do not mix their characters.
    QCOMPARE(f.context.sent, QStringList{u"1:"_qs + command(MESSCTRL, read)});
    QCOMPARE(f.standby.codes().count(), 0);

    // Characters before the devices report reading mode are not part of the message; the other
    // message's characters and the end mark are not either.
    f.feed(1, report(mine, 'z') + report(MESSCTRL, read) + report(mine, 'A') + report(other, 'q') +
                  report(mine, '\r') + report(mine, '\n') + report(mine, 0));
    // Only the 'A', CR and LF arrive between the read confirmation and the 0 that ends the
    // message.
    QCOMPARE(f.stored(message), QByteArray("A\r\n"));
    QCOMPARE(f.dialog()->tokenLine()->text(), u"A + <CR> + <LF>"_qs);
    // After a read, the field shows the same " + " separated tokens as the token line, unlike
    // typed text, which the field shows without separators.
    QCOMPARE(f.dialog()->codeField()->text(), u"A + <CR> + <LF>"_qs);
    // Typing goes on after what was read.
    press(f.dialog()->codeField(), u'B');
    // New keys are appended after the bytes read back, not written over them.
    QCOMPARE(f.stored(message), QByteArray("A\r\nB"));
}

void tst_DunaStandby::transferWaitsForEveryEcho_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("ON") << true;
    QTest::newRow("OFF") << false;
}

void tst_DunaStandby::transferWaitsForEveryEcho()
{
    QFETCH(bool, on);
    const Message message = on ? Message::On : Message::Off;
    const Register reg = on ? MESSON : MESSOFF;
    // The MESSCTRL value that opens a write is 1 for ON and 2 for OFF.
    const quint32 write = on ? 1 : 2;
    Fixture f;
    f.type(message, u"AAB"_qs); // a repeated character must still wait for its own echo
    // OK hides the dialog and sends the write request to both devices before any character.
    f.click("Button_OK");
    QVERIFY(!f.dialog()->isVisible());
    // The transfer stays in Starting until a device confirms the write mode.
    QCOMPARE(f.standby.transfer().stage(), Transfer::Starting);
    QCOMPARE(f.sentTo(1), QStringList{command(MESSCTRL, write)});

    f.feed(1, report(MESSCTRL, write));
    QCOMPARE(f.sentTo(1).size(), 2); // the first character goes on the transfer's confirmation
    f.feed(2, report(MESSCTRL, write));
    // From here on, each character goes out only after both devices have echoed the previous one.
    f.feed(1, report(reg, 'A'));
    QCOMPARE(f.sentTo(1).size(), 2); // the second device has not echoed yet
    f.feed(2, report(reg, 'A'));
    QCOMPARE(f.sentTo(1).size(), 3);
    f.feedBoth(report(MESSCTRL, write)); // not an echo: the second 'A' waits for its own
    QCOMPARE(f.sentTo(1).size(), 3);
    f.feedBoth(report(reg, 'A'));
    QCOMPARE(f.sentTo(1).size(), 4);
    // Sending holds while characters remain; it falls to Idle only after the last character's
    // echoes.
    QCOMPARE(f.standby.transfer().stage(), Transfer::Sending);
    f.feedBoth(report(reg, 'B'));
    const QStringList expected{command(MESSCTRL, write), command(reg, 'A'), command(reg, 'A'),
                               command(reg, 'B')};
    // No end mark follows the last character; the transfer ends on the last echo.
    QCOMPARE(f.sentTo(1), expected);
    QCOMPARE(f.sentTo(2), expected);
    QCOMPARE(f.standby.transfer().stage(), Transfer::Idle);
    QVERIFY(!f.standby.transfer().waiting());
    f.feedBoth(report(reg, 'B') + report(MESSCTRL, write)); // late reports start nothing
    QCOMPARE(f.sentTo(1), expected);
    // A complete transfer shows no error prompt.
    QVERIFY(f.prompts.errors.isEmpty());
}

void tst_DunaStandby::transferThatStopsIsReported_data()
{
    QTest::addColumn<QByteArray>("readBack"); // the message as the device reports it
    QTest::addColumn<QByteArray>("reports");  // after OK
    QTest::addColumn<QStringList>("sent");    // after OK, to the first device
    QTest::addColumn<bool>("timesOut");
    const QString open = command(MESSCTRL, 1);
    // The stored message is loaded by feeding reports, not by typing; this is how a byte of 128 or
    // more, which typing refuses, gets into the buffer.
    QTest::newRow("no confirmation")
        << QByteArray("AB") << QByteArray() << QStringList{open} << true;
    QTest::newRow("no echo") << QByteArray("AB") << report(MESSCTRL, 1)
                             << QStringList{open, command(MESSON, 'A')} << true;
    QTest::newRow("wrong echo") << QByteArray("AB") << report(MESSCTRL, 1) + report(MESSON, 'x')
                                << QStringList{open, command(MESSON, 'A')} << true;
    // The transfer stops at the byte of 128 or more without waiting for a timeout, having sent
    // only the characters before it.
    QTest::newRow("character of 128 or more")
        << QByteArray("A\xc8") << report(MESSCTRL, 1) + report(MESSON, 'A')
        << QStringList{open, command(MESSON, 'A')} << false;
}

void tst_DunaStandby::transferThatStopsIsReported()
{
    QFETCH(QByteArray, readBack);
    QFETCH(QByteArray, reports);
    QFETCH(QStringList, sent);
    QFETCH(bool, timesOut);
    Fixture f;
    // A short timeout lets QTRY_COMPARE see the timed-out rows return to Idle well within its
    // default wait.
    f.standby.transfer().setTimeoutMs(20);
    f.context.drivers[1].setForceConn(false); // one device: the failure is the first one's
    // With device 2 removed from the aggregator, only device 1's confirmations and echoes can move
    // the transfer.
    f.context.aggregator.RemoveDevice(&f.context.drivers[1]);
    // An empty key string only opens the ON dialog, which sends the read request that the
    // read-mode report below answers.
    f.type(Message::On, QString());
    // The value 4 is the ON message's read mode, so every following MESSON report is taken into
    // the buffer.
    QByteArray stored = report(MESSCTRL, 4);
    for (char c : readBack)
        stored += report(MESSON, quint8(c));
    f.feed(1, stored);
    QCOMPARE(f.standby.codes().count(), readBack.size());
    f.context.sent.clear();

    f.click("Button_OK");
    f.feed(1, reports);
    if (timesOut)
        QTRY_COMPARE(f.standby.transfer().stage(), Transfer::Idle);
    QCOMPARE(f.standby.transfer().stage(), Transfer::Idle);
    QCOMPARE(f.sentTo(1), sent);
    // Exactly one error prompt is shown per stopped transfer, whichever way it stopped.
    QCOMPARE(f.prompts.errors.size(), 1);
    QVERIFY(f.prompts.errors.first().contains(u"not transferred completely"_qs));
    // The dialog is back with the code, and the next OK starts again from the first character.
    QVERIFY(f.dialog()->isVisible());
    // A failed transfer keeps the stored message intact, so the user can press OK again without
    // retyping.
    QCOMPARE(f.standby.codes().count(), readBack.size());
    f.context.sent.clear();
    f.click("Button_OK");
    f.feed(1, report(MESSCTRL, 1));
    // The retry starts with the write request and the first character again, not from where the
    // failed transfer stopped.
    QCOMPARE(f.sentTo(1), (QStringList{command(MESSCTRL, 1), command(MESSON, 'A')}));
}

void tst_DunaStandby::clearEmptiesTheMessage()
{
    Fixture f;
    f.type(Message::Off, u"AB"_qs);
    f.click("Button_clear");
    // Clear writes at once: it opens the OFF message for writing (2) and sends a 0, the same value
    // that ends a message read back.
    QCOMPARE(f.sentTo(1), (QStringList{command(MESSCTRL, 2), command(MESSOFF, 0)}));
    QCOMPARE(f.standby.codes().count(), 0);
    // The buffer bytes are zeroed as well, not only the count.
    QCOMPARE(f.standby.codes().buffer(Message::Off)[0], 0);
    QCOMPARE(f.standby.codes().buffer(Message::Off)[1], 0);
    QVERIFY(f.dialog()->tokenLine()->text().isEmpty());
    QVERIFY(f.dialog()->codeField()->text().isEmpty());
    // The dialog stays open after Clear so that a new code can be typed.
    QVERIFY(f.dialog()->isVisible());
    press(f.dialog()->codeField(), u'C');
    QCOMPARE(f.dialog()->tokenLine()->text(), u"C"_qs); // the first token again
    // Text written into the field by other means (the accessibility interface) is typed too.
    f.dialog()->codeField()->setText(u"CD"_qs);
    QCOMPARE(f.dialog()->tokenLine()->text(), u"C + D"_qs);
    QCOMPARE(f.stored(Message::Off), QByteArray("CD"));
}

void tst_DunaStandby::standbyTimer_data()
{
    QTest::addColumn<quint32>("reported");
    QTest::addColumn<QString>("caption");
    // The caption is hours and minutes of the reported number of minutes, e.g. 75 gives 1 hour and
    // 15 minutes, and 0 shows Off.
    QTest::newRow("off") << 0u << u"Off"_qs;
    QTest::newRow("75 minutes") << 75u << u"1h : 15min"_qs;
    QTest::newRow("whole hour") << 60u << u"1h : 0min"_qs;
    QTest::newRow("under an hour") << 59u << u"0h : 59min"_qs;
    // 255 minutes is 4 × 60 + 15, the largest value shown; a report of 300 is shown as this
    // maximum.
    QTest::newRow("maximum") << 255u << u"4h : 15min"_qs;
    QTest::newRow("beyond the range") << 300u << u"4h : 15min"_qs;
}

void tst_DunaStandby::standbyTimer()
{
    QFETCH(quint32, reported);
    QFETCH(QString, caption);
    Fixture f;
    f.feedBoth(report(STDBYEN, reported));
    // Showing the panel creates the slider and label read below, and sets them from the report
    // already fed.
    f.standby.showTimerPanel(QPoint(40, 50));
    QSlider *slider = f.standby.timerSlider();
    QCOMPARE(f.standby.timerLabel()->text(), caption);
    QVERIFY(f.context.sent.isEmpty()); // showing a report never writes

    // A drag moves the caption only; its end writes.
    slider->setSliderDown(true);
    // 100 minutes is shown as 1h : 40min while the slider is still held down.
    slider->setValue(100);
    QCOMPARE(f.standby.timerLabel()->text(), u"1h : 40min"_qs);
    f.feedBoth(report(STDBYEN, reported)); // an echo during the drag leaves the slider alone
    QCOMPARE(slider->value(), 100);
    QVERIFY(f.context.sent.isEmpty());
    slider->setSliderDown(false);
    // Releasing the slider writes its final value once, to each device.
    QCOMPARE(f.sentTo(1), QStringList{command(STDBYEN, 100)});
    // A key is a whole move.
    f.context.sent.clear();
    QTest::keyClick(slider, Qt::Key_Left);
    // Left lowers the value by one step and writes it immediately, with no release needed.
    QCOMPARE(f.sentTo(1), QStringList{command(STDBYEN, 99)});
}

void tst_DunaStandby::menusWriteAndFollowTheirRegisters_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("written");
    QTest::addColumn<quint32>("reported");
    QTest::addColumn<QString>("checked"); // empty: none
    // Entries are named by their place in the menu, and that place does not match the value
    // written: StandByMode_0 writes 1.
    QTest::newRow("stand by on") << u"Duna_StandByMode_0"_qs << command(STDBY, 1) << 1u << u"On"_qs;
    QTest::newRow("stand by off") << u"Duna_StandByMode_1"_qs << command(STDBY, 0) << 0u
                                  << u"Off"_qs;
    // Baud rate entries run 19200, 9600, 2400, 1200 in the menu, while the register values are 3,
    // 0, 1, 2.
    QTest::newRow("19200 bauds") << u"Duna_BaudRate_0"_qs << command(MESSRATE, 3) << 3u
                                 << u"19200 bauds"_qs;
    QTest::newRow("9600 bauds") << u"Duna_BaudRate_1"_qs << command(MESSRATE, 0) << 0u
                                << u"9600 bauds"_qs;
    QTest::newRow("2400 bauds") << u"Duna_BaudRate_2"_qs << command(MESSRATE, 1) << 1u
                                << u"2400 bauds"_qs;
    QTest::newRow("1200 bauds") << u"Duna_BaudRate_3"_qs << command(MESSRATE, 2) << 2u
                                << u"1200 bauds"_qs;
    // A reported rate of 4 matches no entry, so nothing stays checked, not even the entry just
    // triggered: checks follow reports, not clicks.
    QTest::newRow("unknown rate") << u"Duna_BaudRate_3"_qs << command(MESSRATE, 2) << 4u
                                  << QString();
}

void tst_DunaStandby::menusWriteAndFollowTheirRegisters()
{
    QFETCH(QString, entry);
    QFETCH(QString, written);
    QFETCH(quint32, reported);
    QFETCH(QString, checked);
    Fixture f;
    QAction *item = f.action(entry.toLatin1().constData());
    item->trigger();
    QCOMPARE(f.sentTo(1), QStringList{written});
    // The register to report is chosen from the entry's name, so the reported value reaches the
    // same menu that was triggered.
    const Register reg = entry.contains(u"Baud"_qs) ? MESSRATE : STDBY;
    f.feedBoth(report(reg, reported));
    QStringList shown;
    // Each action's parent is its submenu; the checked entries there are compared with the
    // expected one.
    for (QAction *a : qobject_cast<QMenu *>(item->parent())->actions()) {
        if (a->isChecked())
            shown << a->text();
    }
    QCOMPARE(shown, checked.isEmpty() ? QStringList() : QStringList{checked});
}

// The menus in the real panel: the stand-by menu for the Duna-Bex only, the HD15 entry for all,
// with the window's title by model.
void tst_DunaStandby::panelShowsTheMenusByModel()
{
    QTemporaryDir dir;
    // ShowParams gets a temporary directory so the show file written here disappears with the
    // test.
    ShowParams params{dir.path()};
    {
        QFile file(params.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A minimal show file is written and closed before OpenShowParams reads it.
        file.write("Version=Tzoba_1_0\r\n");
    }
    params.OpenShowParams();
    ScriptedPrompts prompts;
    TForm_Configuration config(params, [] {});
    config.InitDevices();
    TDuna_main panel(config, dir.path());
    // The hook lets the configuration mark slot 1 as selectable in the panel when its device
    // family becomes Duna.
    config.hooks().setSelectorFamily = [&panel](int slot, ConfigurationHooks::Family family) {
        panel.selection().setSelectorAvailable(slot, family == ConfigurationHooks::Duna);
    };
    config.PanelConfig()->setDeviceType(1, TForm_Configuration::Duna);
    // Changing the type of slot 1 to Duna creates the device that DunaDevice(1) returns.
    config.DeviceTypeChange(1);
    TDuna_d *device = config.DunaDevice(1);
    device->setForceConn(true);
    // The forced connection is ticked three times before the device is selected and its model
    // reports arrive.
    for (int i = 0; i < 3; ++i)
        device->ConnectionTick();
    panel.selection().setSelected(1, true);

    QAction *standby = panel.action(u"Duna_StandBy"_qs);
    QVERIFY(standby);
    QVERIFY(!standby->isVisible()); // no model yet
    const struct
    {
        quint32 dev;
        bool standby;
        QString title;
    } steps[] = {
        {26, true, u"HD15 PIN ASSIGNMENT (INPUT #1 to #4)"_qs},
        {21, false, u"HD15 PIN ASSIGNMENT (INPUT #1 to #8)"_qs},
        {26, true, u"HD15 PIN ASSIGNMENT (INPUT #1 to #4)"_qs},
        {24, true, u"HD15 PIN ASSIGNMENT (INPUT)"_qs}, // unknown layout: kept as shown
    };
    // Going back from 21 to 26 shows that both the visibility and the title follow each DEV report
    // in either direction.
    for (const auto &step : steps) {
        device->receive(report(DEV, step.dev));
        QCOMPARE(standby->isVisible(), step.standby);
        QCOMPARE(panel.hd15Window()->windowTitle(), step.title);
    }
    QAction *hd15 = panel.action(u"Duna_HD15_Show"_qs); // the HD15 menu's entry
    // The HD15 entry is enabled whatever the model, unlike the stand-by menu.
    QVERIFY(hd15 && hd15->isEnabled());
    QCOMPARE(hd15->text(), u"HD15 PIN ASSIGNMENT (INPUT)"_qs);
    hd15->trigger();
    QVERIFY(panel.hd15Window()->isVisible());
    // The selection and the forced connection are undone before the panel and configuration are
    // destroyed.
    panel.selection().setSelected(1, false);
    device->setForceConn(false);
}

void tst_DunaStandby::hd15MarkerShowsTheSelectedPin_data()
{
    QTest::addColumn<int>("pin");
    QTest::addColumn<int>("row");       // 0 top, 1 middle, 2 bottom
    QTest::addColumn<int>("fromRight"); // 1 for the rightmost
    QTest::addColumn<QString>("computer");
    // Pins run 1 to 5 along the top row, 6 to 10 in the middle and 11 to 15 along the bottom, each
    // row counted from the right; pin 5 has no computer signal.
    QTest::newRow("pin 1") << 1 << 0 << 1 << u"RED"_qs;
    QTest::newRow("pin 5") << 5 << 0 << 5 << QString();
    QTest::newRow("pin 6") << 6 << 1 << 1 << u"RED return"_qs;
    QTest::newRow("pin 10") << 10 << 1 << 5 << u"GND"_qs;
    QTest::newRow("pin 13") << 13 << 2 << 3 << u"H sync. or C sync."_qs;
    QTest::newRow("pin 14") << 14 << 2 << 4 << u"V sync."_qs;
}

void tst_DunaStandby::hd15MarkerShowsTheSelectedPin()
{
    QFETCH(int, pin);
    QFETCH(int, row);
    QFETCH(int, fromRight);
    QFETCH(QString, computer);
    TForm_HD15_PIN_ASSIGNEMENT window;
    QTableWidget *table = window.table();
    // The table has one row per pin, with the pin number in column 0 and the computer signal in
    // column 1.
    QCOMPARE(table->rowCount(), 15);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), u"PIN#"_qs);
    QCOMPARE(table->item(pin - 1, 0)->text(), QString::number(pin));
    QCOMPARE(table->item(pin - 1, 1)->text(), computer);
    // Before any click, markerPin is 0, so no pin is marked.
    QCOMPARE(window.connector()->markerPin(), 0);
    // The window is shown so that visualItemRect gives real geometry for the click.
    window.show();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualItemRect(table->item(pin - 1, 2)).center());
    QCOMPARE(window.connector()->markerPin(), pin);

    // Where the marker is, from the picture's own geometry: rows by height, places in a row
    // counted from the right.
    QList<int> heights;
    // Distinct pin-centre heights give the connector's rows; sorted ascending, index 0 is the top
    // row.
    for (int p = 1; p <= Hd15Connector::Pins; ++p) {
        if (!heights.contains(Hd15Connector::pinCentre(p).y()))
            heights << Hd15Connector::pinCentre(p).y();
    }
    std::sort(heights.begin(), heights.end());
    QCOMPARE(heights.size(), 3);
    const QPoint marker = Hd15Connector::pinCentre(window.connector()->markerPin());
    QCOMPARE(heights.indexOf(marker.y()), row);
    QList<int> rowX;
    for (int p = 1; p <= Hd15Connector::Pins; ++p) {
        if (Hd15Connector::pinCentre(p).y() == marker.y())
            rowX << Hd15Connector::pinCentre(p).x();
    }
    // Sorting the marker row's x positions in descending order puts the rightmost first, e.g. pin
    // 13 sits at index 2, third from the right on the bottom row.
    std::sort(rowX.begin(), rowX.end(), std::greater<>());
    QCOMPARE(rowX.size(), 5);
    QCOMPARE(rowX.indexOf(marker.x()) + 1, fromRight);
    // The marker's centre must lie inside the connector widget, so it is drawn where it can be
    // seen.
    QVERIFY(window.connector()->rect().contains(marker));
}

// QTEST_MAIN creates a QApplication, which the widget and key-event tests need.
QTEST_MAIN(tst_DunaStandby)
#include "tst_dunastandby.moc"
