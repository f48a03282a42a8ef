/*
 * Tests the logo placement windows of the Duna and Rivo families through one rig per window: a
 * driver connected by force with no transport, an aggregator holding it, and the window built over
 * that aggregator. Device reports are fed to the driver as wire lines, and the aggregator's change
 * events for the watched registers are passed on to the window's registerChanged. Every sent line
 * whose command is one of the four rectangle codes is logged as a tag and value. The tests press,
 * drag and type in the window's placement view, replay the device's echoes and compare what was
 * written. The last three tests drive the storing progress bar through start, tick, finish and its
 * abort button.
 */
#include "devices/duna/TMultiDuna.h"
#include "devices/rivo/TMultiRivo.h"
#include "panels/common/LogoPlacementView.h"
#include "panels/common/StoringProgress.h"
#include "panels/duna/Tduna_Cadre_logo.h"
#include "panels/rivo/TCadre_logo.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <memory>
#include <utility>

using Item = LogoDragQueue::Item;

namespace {

// A logo window over one device connected by force without a transport, as a panel holds it:
// the aggregator's change events of the watched registers are forwarded to the window, the
// device's reports are fed as wire lines and the writes logged as "H:5" (horizontal position),
// "V:" (vertical position), "W:" (width) and "S:" (height).
class Rig : public QObject
{
public:
    // Each family rig returns the window it owns; box() searches this widget's children, so the
    // window must exist before box() is called.
    virtual QWidget *window() = 0;
    // Feeds a device report for one rectangle item; the family rig turns the item into its
    // register by indexing Rect with the item's value.
    virtual void report(Item item, quint32 value) = 0;
    virtual void reportMode(quint32 mode) = 0;
    // The family rig feeds the aspect first and the input family second.
    virtual void reportInput(quint32 family, quint32 aspect) = 0;
    // Returns the first LogoPlacementView among the window's children; Qt's findChild gives null
    // when there is none.
    LogoPlacementView *box() { return window()->findChild<LogoPlacementView *>(); }

    // Places the logo, then shows the window (which empties its queues).
    void place(quint32 mode, QRect logo)
    {
        // Mode, position and size are all reported before the window is shown, so showing it works
        // from the placed logo.
        reportMode(mode);
        report(LogoDragQueue::HPos, quint32(logo.x()));
        report(LogoDragQueue::VPos, quint32(logo.y()));
        report(LogoDragQueue::HSize, quint32(logo.width()));
        report(LogoDragQueue::VSize, quint32(logo.height()));
        // Hiding first makes show() take effect even when the window is already visible, because
        // Qt ignores show() on a visible widget; without it a second place() would not empty the
        // queues.
        window()->hide();
        window()->show();
        // Only sent is cleared; log keeps every write, so echo() can still replay values written
        // during placement.
        sent.clear();
    }
    // The device echoes what it was sent last for `item`.
    void echo(Item item)
    {
        // The tag letter is taken from "HVWS" at the item's value, followed by a colon; for
        // example HSize gives "W:".
        const QString tag = QString(QLatin1Char("HVWS"[item])) + QLatin1Char(':');
        // The log is scanned from the newest entry back, so the latest write for the item is the
        // one echoed; mid(2) drops the letter and colon, leaving the number.
        for (qsizetype i = log.size() - 1; i >= 0; --i) {
            if (log[i].startsWith(tag)) {
                report(item, log[i].mid(2).toUInt());
                return;
            }
        }
        // If nothing was ever written for this item, the echo reports 0.
        report(item, 0);
    }
    QStringList take() { return std::exchange(sent, {}); }

    // Holds only the writes since the last take(); tests compare against this list.
    QStringList sent; // since the last take()
    // Holds every write and is never cleared; echo() reads it, and anyReportedValueIsSafe checks
    // all of it.
    QStringList log;  // everything sent
};

// Family is a traits struct supplying the driver, aggregator and window types, the register type,
// the four rectangle registers in item order, and the mnemonic and code lookups.
template <class Family>
class FamilyRig : public Rig
{
public:
    typename Family::Driver driver;
    typename Family::Multi multi;
    std::unique_ptr<typename Family::Window> win;

    // The driver is added to the aggregator before the window is made over it. Change forwarding
    // and the sent-line logger are attached only after that.
    FamilyRig()
    {
        driver.setTag(1);
        driver.setForceConn(true);
        for (int i = 0; i < 3; ++i)
            driver.ConnectionTick();
        multi.AddDevice(&driver);
        win = Family::make(multi);
        // reg is captured by value, so each connection tells the window which of the watched
        // registers changed.
        for (auto reg : Family::watched()) {
            multi.onChange(reg).take(this,
                                     [this, reg](QObject *, int) { win->registerChanged(reg); });
        }
        // A logged line is its leading decimal digits, the value, followed by a command code. For
        // example, the digits 35 followed by the HPos code become "H:35". Lines whose remainder
        // matches none of the four rectangle codes, such as mode writes, are not logged.
        multi.OnSentString.take(this, [this](QObject *sender, int) {
            const QByteArray line = static_cast<DeviceLink *>(sender)->sentString();
            qsizetype digits = 0;
            while (digits < line.size() && std::isdigit(uchar(line[digits])))
                ++digits;
            for (int item = 0; item < LogoDragQueue::ItemCount; ++item) {
                // Rect is indexed by item here too, so each family's Rect order must be HPos,
                // VPos, HSize, VSize.
                if (line.mid(digits) == Family::code(Family::Rect[size_t(item)])) {
                    const QString entry = QStringLiteral("%1:%2")
                                              .arg(QLatin1Char("HVWS"[item]))
                                              .arg(QString::fromLatin1(line.left(digits)));
                    sent << entry;
                    log << entry;
                }
            }
        });
    }
    // Teardown runs in the reverse order of construction: the window is destroyed first, then the
    // device leaves the aggregator, then the forced connection is dropped.
    ~FamilyRig() override
    {
        win.reset();
        multi.RemoveAllDevices();
        driver.setForceConn(false);
    }
    QWidget *window() override { return win.get(); }
    // Builds an incoming line from the register's mnemonic, the decimal value and CR LF, and hands
    // it to the driver as if the device had sent it.
    void feed(typename Family::Reg reg, quint32 value)
    {
        driver.receive(Family::mnemonic(reg) + QByteArray::number(value) + "\r\n");
    }
    // Used by place(), echo() and the tests to report a rectangle item in the family's own
    // register.
    void report(Item item, quint32 value) override { feed(Family::Rect[size_t(item)], value); }
    void reportMode(quint32 mode) override { feed(Family::Mode, mode); }
    void reportInput(quint32 family, quint32 aspect) override
    {
        // The aspect is fed before the input family, so by the time the input family arrives the
        // window has already been told the new aspect.
        feed(Family::Aspect, aspect);
        feed(Family::InputFamily, family);
    }
};

// Duna traits: a single logo window. Its Rect order matches the Item order that the rig indexes
// by.
struct DunaFamily
{
    using Driver = TDuna_d;
    using Multi = TMultiDuna;
    using Window = Tduna_Cadre_logo;
    using Reg = Duna::Register;
    static constexpr std::array<Reg, 4> Rect{Duna::LHPOS, Duna::LVPOS, Duna::LHSIZ, Duna::LVSIZ};
    static constexpr Reg Mode = Duna::LMODE;
    static constexpr Reg Aspect = Duna::IASP;
    static constexpr Reg InputFamily = Duna::IFAMM;
    // Besides the rectangle, mode, aspect and input family registers the rig feeds, ICHM is also
    // watched.
    static QList<Reg> watched()
    {
        return {Duna::LHPOS, Duna::LVPOS, Duna::LHSIZ, Duna::LVSIZ,
                Duna::IASP,  Duna::LMODE, Duna::IFAMM, Duna::ICHM};
    }
    // mnemonic() is used to build incoming report lines, and code() is compared against the tail
    // of outgoing sent lines.
    static QByteArray mnemonic(Reg reg) { return Duna::Mnemonics[reg]; }
    static QByteArray code(Reg reg) { return DunaCode[reg]; }
    static std::unique_ptr<Window> make(Multi &multi) { return std::make_unique<Window>(multi); }
};

// Rivo traits for main logo 2, with Logo2M passed to the window. Its watched registers are taken
// from the window class itself.
struct RivoFamily
{
    using Driver = TRivo_d;
    using Multi = TMultiRivo;
    using Window = TCadre_logo;
    using Reg = Rivo::Register;
    static constexpr std::array<Reg, 4> Rect{Rivo::LHPOS2M, Rivo::LVPOS2M, Rivo::LHSIZ2M,
                                             Rivo::LVSIZ2M};
    static constexpr Reg Mode = Rivo::LMODEM;
    static constexpr Reg Aspect = Rivo::IASPM;
    static constexpr Reg InputFamily = Rivo::IFAMM;
    // The watched list comes from the production window, so the rig forwards exactly the changes
    // that window kind expects.
    static QList<Reg> watched() { return TCadre_logo::watched(TCadre_logo::Logo2M); }
    static QByteArray mnemonic(Reg reg) { return RivoRegisterTable[reg].Mnemonic; }
    static QByteArray code(Reg reg) { return RivoRegisterTable[reg].Code; }
    static std::unique_ptr<Window> make(Multi &multi)
    {
        return std::make_unique<Window>(TCadre_logo::Logo2M, multi);
    }
};

// Preview logo 2, whose size shares its command codes with preview logo 1's.
struct RivoPreview2Family : RivoFamily
{
    // These members hide the base's Rect, Mode, watched and make. FamilyRig names them through
    // Family::, so it picks up the preview-2 versions, while Aspect, InputFamily, mnemonic and
    // code are inherited from RivoFamily.
    static constexpr std::array<Reg, 4> Rect{Rivo::LHPOS2P, Rivo::LVPOS2P, Rivo::LHSIZ2P,
                                             Rivo::LVSIZ2P};
    static constexpr Reg Mode = Rivo::LMODEP;
    static QList<Reg> watched() { return TCadre_logo::watched(TCadre_logo::Logo2P); }
    static std::unique_ptr<Window> make(Multi &multi)
    {
        return std::make_unique<Window>(TCadre_logo::Logo2P, multi);
    }
};

// Only "Duna" and "Rivo preview 2" are matched by name; any other string, "Rivo" included, builds
// the main logo 2 rig.
std::unique_ptr<Rig> makeRig(const QString &family)
{
    if (family == QLatin1String("Duna"))
        return std::make_unique<FamilyRig<DunaFamily>>();
    if (family == QLatin1String("Rivo preview 2"))
        return std::make_unique<FamilyRig<RivoPreview2Family>>();
    return std::make_unique<FamilyRig<RivoFamily>>();
}

// Presses the left button at p in the placement view's own coordinates, with optional modifiers.
void press(Rig &rig, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::mousePress(rig.box(), Qt::LeftButton, mods, p);
}
// Builds the move event by hand so it carries the left button as held, with no button changing,
// plus the given modifiers; the global position is mapped from the view.
void drag(Rig &rig, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), rig.box()->mapToGlobal(QPointF(p)),
                     Qt::NoButton, Qt::LeftButton, mods);
    QApplication::sendEvent(rig.box(), &move);
}
// Releases the left button with no modifiers, whatever was held at the press.
void release(Rig &rig, QPoint p)
{
    QTest::mouseRelease(rig.box(), Qt::LeftButton, Qt::NoModifier, p);
}

// The families every per-family row set covers; "Rivo preview 2" appears only in rows written for
// it.
const QStringList Families{QStringLiteral("Duna"), QStringLiteral("Rivo")};

} // namespace

class tst_LogoWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fastDragCatchesUpOnEchoes_data();
    void fastDragCatchesUpOnEchoes();
    void sizingStepIsSentTwice_data();
    void sizingStepIsSentTwice();
    void showingEmptiesTheQueues_data();
    void showingEmptiesTheQueues();
    void dragStart_data();
    void dragStart();
    void keyboard_data();
    void keyboard();
    void zones_data();
    void zones();
    void hatchedBands_data();
    void hatchedBands();
    void anyReportedValueIsSafe_data();
    void anyReportedValueIsSafe();
    void captionsAndWatchedRegisters();

    // These tests exercise the storing bar on its own, without a device rig.
    void storeEndClosesTheBar_data();
    void storeEndClosesTheBar();
    void abortAndRestart();
    void lostStoreClosesTheBar();
};

// One row per family; showingEmptiesTheQueues reuses these rows.
void tst_LogoWindows::fastDragCatchesUpOnEchoes_data()
{
    QTest::addColumn<QString>("family");
    for (const QString &family : Families)
        QTest::newRow(qPrintable(family)) << family;
}

// Nine positions queued before the first echo: entry 0 at once, then 0, 5, 7 and 8 on
// successive echoes of each axis, after which the queue is empty and a move goes out at once.
void tst_LogoWindows::fastDragCatchesUpOnEchoes()
{
    QFETCH(QString, family);
    const auto rig = makeRig(family);
    // The logo is placed at (100, 100) and is 20 × 20 in use mode. The press at (30, 30) is
    // outside it, so each move sends the pointer itself as the corner: drag i writes (30 + i, 40 +
    // i).
    rig->place(0, {100, 100, 20, 20});
    press(*rig, {30, 30});
    for (int i = 0; i < 9; ++i)
        drag(*rig, {30 + i, 40 + i});
    // Only the first move goes out at once; the other eight wait in the queue behind it.
    QCOMPARE(rig->take(), (QStringList{"H:30", "V:40"}));

    // Five echoes per axis: four writes, values 30 + 0, 5, 7 and 8, plus one more to empty the
    // queue.
    for (int i = 0; i < 5; ++i)
        rig->echo(LogoDragQueue::HPos);
    QCOMPARE(rig->take(), (QStringList{"H:30", "H:35", "H:37", "H:38"}));
    for (int i = 0; i < 5; ++i)
        rig->echo(LogoDragQueue::VPos);
    QCOMPARE(rig->take(), (QStringList{"V:40", "V:45", "V:47", "V:48"}));

    // Both axes have reached the end of the queue, so a new move is no longer appended and goes
    // out at once.
    drag(*rig, {50, 60});
    QCOMPARE(rig->take(), (QStringList{"H:50", "V:60"}));
}

void tst_LogoWindows::sizingStepIsSentTwice_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("axis");
    // With the logo at x 10 and 100 wide, 90 lies past three quarters of the side.
    QTest::addColumn<QPoint>("from"); // in the last quarter of the side
    QTest::addColumn<QPoint>("step");
    for (const QString &family : Families) {
        QTest::addRow("%s width", qPrintable(family))
            << family << int(LogoDragQueue::HSize) << QPoint(90, 50) << QPoint(5, 0);
        QTest::addRow("%s height", qPrintable(family))
            << family << int(LogoDragQueue::VSize) << QPoint(50, 90) << QPoint(0, 5);
    }
}

// Record mode, logo (10, 10) 100 × 100: dragging in the last quarter sizes it; a step is sent
// at once and again on its first echo, and the next step waits for the second echo.
void tst_LogoWindows::sizingStepIsSentTwice()
{
    QFETCH(QString, family);
    QFETCH(int, axis);
    QFETCH(QPoint, from);
    QFETCH(QPoint, step);
    const auto rig = makeRig(family);
    const auto size = Item(axis);
    const QString tag = axis == LogoDragQueue::HSize ? QStringLiteral("W:") : QStringLiteral("S:");
    // Mode 1 is record mode, where dragging near the right or bottom edge sizes the logo.
    rig->place(1, {10, 10, 100, 100});

    press(*rig, from);
    drag(*rig, from + step);
    // The new size is the pointer less the logo's near edge: 95 − 10 = 85.
    QCOMPARE(rig->take(), QStringList{tag + "85"});
    drag(*rig, from + 2 * step);
    // A second step while 85 is unechoed is not sent.
    QVERIFY(rig->take().isEmpty());
    // The echo reports the last write, 85. That first echo makes the window send the same step
    // again.
    rig->echo(size);
    QCOMPARE(rig->take(), QStringList{tag + "85"});
    drag(*rig, from + 2 * step);
    // The step has been echoed only once, so the pending drag still sends nothing.
    QVERIFY(rig->take().isEmpty());
    rig->echo(size);
    // The second echo completes the step but sends nothing by itself; a new size goes out only on
    // the next drag.
    QVERIFY(rig->take().isEmpty());
    drag(*rig, from + 2 * step); // the logo is 85 wide now: 100 − 10
    // With the queue empty, the pointer at 100 gives 100 − 10 = 90, which is sent at once.
    QCOMPARE(rig->take(), QStringList{tag + "90"});
    release(*rig, from + 2 * step);
}

void tst_LogoWindows::showingEmptiesTheQueues_data()
{
    fastDragCatchesUpOnEchoes_data();
}

// A device that never echoes leaves positions queued: a later drag is only appended, until the
// window is shown again.
void tst_LogoWindows::showingEmptiesTheQueues()
{
    QFETCH(QString, family);
    const auto rig = makeRig(family);
    // Same placement as fastDragCatchesUpOnEchoes: the press lies outside the logo, so moves write
    // the pointer position.
    rig->place(0, {100, 100, 20, 20});
    press(*rig, {30, 30});
    drag(*rig, {30, 30});
    drag(*rig, {31, 31});
    release(*rig, {31, 31});
    // The move to (31, 31) stays queued, because no echo ever arrives.
    QCOMPARE(rig->take(), (QStringList{"H:30", "V:30"}));

    press(*rig, {60, 60});
    drag(*rig, {60, 60});
    release(*rig, {60, 60});
    // The new drag is only appended behind the unechoed entries, so nothing is sent even after
    // release.
    QVERIFY(rig->take().isEmpty());

    rig->window()->hide();
    rig->window()->show();
    // Showing the window again sends nothing by itself; it only empties the queues.
    QVERIFY(rig->take().isEmpty());
    press(*rig, {60, 60});
    drag(*rig, {60, 60});
    // After the reset the first move goes out at once again.
    QCOMPARE(rig->take(), (QStringList{"H:60", "V:60"}));
}

void tst_LogoWindows::dragStart_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("moveTo");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QStringList>("sent");
    // Logo at (20, 20), 80 × 80, use mode. Duna grabs in its first three quarters, Rivo anywhere
    // inside; without a grab the logo's corner goes to the pointer.
    const QPoint origin(20, 20);
    // Pressing at (40, 30) on a logo at (20, 20) grabs it with offset (20, 10); moving to (60, 70)
    // places the corner at (40, 60).
    QTest::newRow("Duna grab keeps the offset")
        << "Duna" << QPoint(40, 30) << QPoint(60, 70) << false << QStringList{"H:40", "V:60"};
    QTest::newRow("Duna press outside the grab zone")
        << "Duna" << QPoint(150, 150) << QPoint(160, 170) << false << QStringList{"H:160", "V:170"};
    // x 90 is past 80, where the first three quarters of a logo from 20 to 100 end, so the corner
    // jumps to the pointer instead of keeping an offset.
    QTest::newRow("Duna last quarter is no grab")
        << "Duna" << QPoint(90, 30) << QPoint(95, 35) << false << QStringList{"H:95", "V:35"};
    QTest::newRow("Duna needs the left button alone")
        << "Duna" << QPoint(150, 150) << QPoint(160, 170) << true << QStringList{};
    // Pressing exactly on the corner gives a zero offset, and a move of (3, 4) sends (23, 24).
    QTest::newRow("Duna moves at once near the origin")
        << "Duna" << origin << origin + QPoint(3, 4) << false << QStringList{"H:23", "V:24"};
    // Rivo grabs anywhere inside: the press at (90, 30) keeps offset (70, 10), so a move to (110,
    // 70) puts the corner at (40, 60).
    QTest::newRow("Rivo grab keeps the offset")
        << "Rivo" << QPoint(90, 30) << QPoint(110, 70) << false << QStringList{"H:40", "V:60"};
    QTest::newRow("Rivo press outside the logo, Shift held")
        << "Rivo" << QPoint(150, 150) << QPoint(160, 170) << true << QStringList{"H:160", "V:170"};
    // A move of (3, 4) is 5 px long and sends nothing, while the 7 px move in the next row does.
    QTest::newRow("Rivo 5 px from the origin")
        << "Rivo" << origin << origin + QPoint(3, 4) << false << QStringList{};
    QTest::newRow("Rivo 7 px from the origin")
        << "Rivo" << origin << origin + QPoint(7, 0) << false << QStringList{"H:27", "V:20"};
}

void tst_LogoWindows::dragStart()
{
    QFETCH(QString, family);
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, moveTo);
    QFETCH(bool, shift);
    QFETCH(QStringList, sent);
    const auto rig = makeRig(family);
    rig->place(0, {20, 20, 80, 80});
    // The same modifiers go to both the press and the move; the release is always sent without
    // them.
    const Qt::KeyboardModifiers mods = shift ? Qt::ShiftModifier : Qt::NoModifier;
    press(*rig, pressAt, mods);
    drag(*rig, moveTo, mods);
    QCOMPARE(rig->take(), sent);
    release(*rig, moveTo);
}

void tst_LogoWindows::keyboard_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QStringList>("sent");
    // Logo at (20, 20), 80 × 80.
    QTest::newRow("Duna Right") << "Duna" << 0 << int(Qt::Key_Right) << false
                                << QStringList{"H:21", "V:20"};
    QTest::newRow("Rivo Up") << "Rivo" << 1 << int(Qt::Key_Up) << false
                             << QStringList{"H:20", "V:19"};
    QTest::newRow("Duna Shift+Left in record mode")
        << "Duna" << 1 << int(Qt::Key_Left) << true << QStringList{"W:79"};
    QTest::newRow("Rivo Shift+Down in record mode")
        << "Rivo" << 1 << int(Qt::Key_Down) << true << QStringList{"S:81"};
    QTest::newRow("Rivo Shift+Down in use mode")
        << "Rivo" << 0 << int(Qt::Key_Down) << true << QStringList{};
    QTest::newRow("Rivo preview logo 2 never sizes")
        << "Rivo preview 2" << 1 << int(Qt::Key_Down) << true << QStringList{};
    QTest::newRow("Rivo preview logo 2 moves")
        << "Rivo preview 2" << 1 << int(Qt::Key_Down) << false << QStringList{"H:20", "V:21"};
}

void tst_LogoWindows::keyboard()
{
    QFETCH(QString, family);
    QFETCH(int, mode);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QStringList, sent);
    const auto rig = makeRig(family);
    rig->place(quint32(mode), {20, 20, 80, 80});
    // The key goes straight to the placement view, so it does not depend on which widget has
    // focus.
    QTest::keyClick(rig->box(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(rig->take(), sent);
}

void tst_LogoWindows::zones_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("zone");
    using Z = LogoPlacementView::Zone;
    // Logo at (20, 20), 80 × 80: three quarters end at 80.
    QTest::newRow("Duna corner") << "Duna" << 1 << QPoint(24, 25) << int(Z::Corner);
    QTest::newRow("Duna grab") << "Duna" << 1 << QPoint(79, 79) << int(Z::Grab);
    QTest::newRow("Duna right") << "Duna" << 1 << QPoint(80, 50) << int(Z::Right);
    // Past the logo's right side the Right zone still holds.
    QTest::newRow("Duna right, beyond the logo") << "Duna" << 1 << QPoint(200, 50) << int(Z::Right);
    QTest::newRow("Duna right, below the three quarters")
        << "Duna" << 1 << QPoint(90, 90) << int(Z::None);
    QTest::newRow("Duna bottom") << "Duna" << 1 << QPoint(50, 80) << int(Z::Bottom);
    // In use mode the sizing zones do not apply, so the same point as the record-mode Right row is
    // no zone at all.
    QTest::newRow("Duna right in use mode") << "Duna" << 0 << QPoint(80, 50) << int(Z::None);
    QTest::newRow("Duna outside") << "Duna" << 1 << QPoint(10, 50) << int(Z::None);
    QTest::newRow("Rivo inside") << "Rivo" << 1 << QPoint(21, 21) << int(Z::Grab);
    // Rivo's Right zone applies at any height, even above the logo.
    QTest::newRow("Rivo right, any height") << "Rivo" << 1 << QPoint(80, 5) << int(Z::Right);
    QTest::newRow("Rivo bottom") << "Rivo" << 1 << QPoint(30, 80) << int(Z::Bottom);
    // In use mode a Rivo point in the right quarter is just Grab.
    QTest::newRow("Rivo right in use mode") << "Rivo" << 0 << QPoint(90, 50) << int(Z::Grab);
    QTest::newRow("Rivo outside") << "Rivo" << 0 << QPoint(10, 50) << int(Z::None);
    // Preview logo 2 never sizes, so its right quarter stays Grab even in record mode.
    QTest::newRow("Rivo preview logo 2 right in record mode")
        << "Rivo preview 2" << 1 << QPoint(90, 50) << int(Z::Grab);
}

void tst_LogoWindows::zones()
{
    QFETCH(QString, family);
    QFETCH(int, mode);
    QFETCH(QPoint, at);
    QFETCH(int, zone);
    const auto rig = makeRig(family);
    rig->place(quint32(mode), {20, 20, 80, 80});
    QCOMPARE(int(rig->box()->zoneAt(at)), zone);
}

void tst_LogoWindows::hatchedBands_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("inputFamily");
    QTest::addColumn<int>("aspect");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<QRect>>("bands");
    // The record-mode surface is 257 wide, with 33 px bands at the top and at y 224, which ends at
    // 224 + 33 = 257.
    const QList<QRect> record{QRect(0, 0, 257, 33), QRect(0, 224, 257, 33)};
    QTest::newRow("Duna XGA 16:9") << "Duna" << 19 << 2 << 1 << record;
    QTest::newRow("Duna XGA 4:3") << "Duna" << 19 << 1 << 1 << QList<QRect>{};
    QTest::newRow("Duna HDTV") << "Duna" << 24 << 0 << 2 << record;
    QTest::newRow("Duna below HDTV") << "Duna" << 23 << 2 << 1 << QList<QRect>{};
    // Use mode, logo 100 × 100: surface 357 × 357, band (355 − 355 × 1000 div 1333) div 2.
    QTest::newRow("Duna use mode")
        << "Duna" << 24 << 0 << 0 << QList<QRect>{QRect(0, 0, 357, 44), QRect(0, 311, 357, 44)};
    QTest::newRow("Rivo 17 at 16:9") << "Rivo" << 17 << 2 << 1 << record;
    QTest::newRow("Rivo 19 at 16:9") << "Rivo" << 19 << 2 << 1 << QList<QRect>{};
    QTest::newRow("Rivo 25") << "Rivo" << 25 << 0 << 1 << record;
    QTest::newRow("Rivo 24") << "Rivo" << 24 << 0 << 1 << QList<QRect>{};
    QTest::newRow("Rivo use mode")
        << "Rivo" << 30 << 0 << 0 << QList<QRect>{QRect(0, 0, 357, 44), QRect(0, 311, 357, 44)};
}

void tst_LogoWindows::hatchedBands()
{
    QFETCH(QString, family);
    QFETCH(int, inputFamily);
    QFETCH(int, aspect);
    QFETCH(int, mode);
    QFETCH(QList<QRect>, bands);
    const auto rig = makeRig(family);
    rig->place(quint32(mode), {10, 10, 100, 100});
    // The input is reported after the window is shown, so the bands must follow a live change of
    // input.
    rig->reportInput(quint32(inputFamily), quint32(aspect));
    QCOMPARE(rig->box()->hatchBands(), bands);
    // In these rows the window size depends only on the mode: 257 square in record mode and 357
    // square in use mode.
    QCOMPARE(rig->window()->size(), mode ? QSize(257, 257) : QSize(357, 357));
}

void tst_LogoWindows::anyReportedValueIsSafe_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QSize>("surface");
    for (const QString &family : Families) {
        // All zeros gives the smallest surface, and the largest 32-bit value stops at 512 × 512.
        QTest::addRow("%s zero", qPrintable(family)) << family << 0u << QSize(257, 257);
        QTest::addRow("%s largest", qPrintable(family)) << family << 4294967295u << QSize(512, 512);
    }
}

// Every register at an extreme: the window draws at a bounded size and a drag across the
// whole surface writes only values 0..255.
void tst_LogoWindows::anyReportedValueIsSafe()
{
    QFETCH(QString, family);
    QFETCH(quint32, value);
    QFETCH(QSize, surface);
    const auto rig = makeRig(family);
    rig->place(0, {});
    for (int item = 0; item < LogoDragQueue::ItemCount; ++item)
        rig->report(Item(item), value);
    // The same extreme value serves as both input family and aspect.
    rig->reportInput(value, value);
    QCOMPARE(rig->box()->size(), surface);
    // A non-null grab shows the window could render with these values.
    QVERIFY(!rig->window()->grab().isNull());

    // The drag starts at the bottom-right pixel and walks 8 px up and left 64 times, echoing both
    // axes after each move so the queue keeps draining.
    press(*rig, {surface.width() - 1, surface.height() - 1});
    for (int step = 0; step < 64; ++step) {
        drag(*rig, {surface.width() - 1 - step * 8, surface.height() - 1 - step * 8});
        rig->echo(LogoDragQueue::HPos);
        rig->echo(LogoDragQueue::VPos);
    }
    // The last move is well outside the top-left of the surface, which pushes written values below
    // zero.
    drag(*rig, {-40, -40});
    rig->echo(LogoDragQueue::HPos);
    rig->echo(LogoDragQueue::VPos);
    release(*rig, {0, 0});
    // At least one write must have been logged; otherwise the range check below would pass
    // trivially.
    QVERIFY(!rig->log.isEmpty());
    for (const QString &entry : std::as_const(rig->log)) {
        bool ok = false;
        // Each logged value must parse as an unsigned number no greater than 255.
        const uint written = entry.mid(2).toUInt(&ok);
        QVERIFY2(ok && written <= 255, qPrintable(entry));
    }
    QVERIFY(!rig->window()->grab().isNull());
}

void tst_LogoWindows::captionsAndWatchedRegisters()
{
    struct Row
    {
        TCadre_logo::Kind kind;
        const char *caption;
        Rivo::Register position;
        Rivo::Register size;
        Rivo::Register mode;
    };
    // Each Rivo kind has a caption, a position register, a size register and a mode register. The
    // memo kinds use capture position registers but logo 1's size and caption.
    const Row rows[] = {
        {TCadre_logo::Logo1M, "Logo mouse driver (Main logo 1)", Rivo::LHPOS1M, Rivo::LVSIZ1M,
         Rivo::LMODEM},
        {TCadre_logo::Logo1P, "Logo mouse driver (Preview logo 1)", Rivo::LHPOS1P, Rivo::LVSIZ1P,
         Rivo::LMODEP},
        {TCadre_logo::Logo2M, "Logo mouse driver (Main logo 2)", Rivo::LHPOS2M, Rivo::LVSIZ2M,
         Rivo::LMODEM},
        {TCadre_logo::Logo2P, "Logo mouse driver (Preview logo 2)", Rivo::LHPOS2P, Rivo::LVSIZ2P,
         Rivo::LMODEP},
        {TCadre_logo::MemoMain, "Logo mouse driver (Main logo 1)", Rivo::LHPCAPM, Rivo::LVSIZ1M,
         Rivo::LMODEM},
        {TCadre_logo::MemoPreview, "Logo mouse driver (Preview logo 1)", Rivo::LHPCAPP,
         Rivo::LVSIZ1P, Rivo::LMODEP},
    };
    // Every window is built over an aggregator that holds no device.
    TMultiRivo multi;
    for (const Row &row : rows) {
        TCadre_logo window(row.kind, multi);
        QCOMPARE(window.windowTitle(), QLatin1String(row.caption));
        // Building a window does not show it.
        QVERIFY(window.isHidden());
        const QList<Rivo::Register> watched = TCadre_logo::watched(row.kind);
        // Each window kind must watch its own registers plus the input family and aspect; a
        // failure names the missing register.
        for (Rivo::Register reg : {row.position, row.size, row.mode, Rivo::IFAMM, Rivo::IASPM})
            QVERIFY2(watched.contains(reg), RivoRegisterInfos[reg].name);
    }
    TMultiDuna duna;
    Tduna_Cadre_logo window(duna);
    QCOMPARE(window.windowTitle(), QStringLiteral("Logo mouse driver"));
    QVERIFY(window.isHidden());
}

// ---- the storing bar

void tst_LogoWindows::storeEndClosesTheBar_data()
{
    QTest::addColumn<bool>("fillFirst");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("abort");
    QTest::addColumn<QList<int>>("filled"); // gauge values after the store ended

    // Fill steps of 2, from 42 up to 100, following the 40 seconds already shown.
    QList<int> evenSteps;
    for (int v = 42; v <= 100; v += 2)
        evenSteps << v;
    QTest::newRow("fills from 40 %") << true << 100 << 40 << false << evenSteps;
    // The last step is cut to the maximum: 42, 44, then 45.
    QTest::newRow("odd remainder") << true << 45 << 40 << false << QList<int>{42, 44, 45};
    // At 40 seconds the gauge is already at its maximum of 30, so nothing is filled.
    QTest::newRow("already full") << true << 30 << 40 << false << QList<int>{};
    // An aborted store closes without filling, and so does the AtOnce rows' closing.
    QTest::newRow("aborted") << true << 100 << 40 << true << QList<int>{};
    QTest::newRow("at once") << false << 100 << 40 << false << QList<int>{};
}

void tst_LogoWindows::storeEndClosesTheBar()
{
    QFETCH(bool, fillFirst);
    QFETCH(int, maximum);
    QFETCH(int, seconds);
    QFETCH(bool, abort);
    QFETCH(QList<int>, filled);
    QWidget panel;
    panel.move(100, 50);
    panel.show();
    StoringProgress bar(
        fillFirst ? StoringProgress::Closing::FillFirst : StoringProgress::Closing::AtOnce, &panel);
    int aborts = 0;
    bar.onAbort = [&] { ++aborts; };
    bar.start(maximum, &panel);
    QVERIFY(bar.isVisible());
    // The bar is placed at a fixed offset from the panel's top-left, in global coordinates.
    QCOMPARE(bar.pos(), panel.mapToGlobal(QPoint(0, 0)) + QPoint(252, 413));
    auto *gauge = bar.findChild<QProgressBar *>(QStringLiteral("Gauge_store"));
    QVERIFY(gauge);
    for (int i = 0; i < seconds; ++i)
        bar.tick();
    QCOMPARE(bar.elapsed(), seconds);
    // The gauge stops at its maximum: 40 seconds against a maximum of 30 shows 30.
    QCOMPARE(gauge->value(), std::min(seconds, maximum));
    if (abort)
        QTest::mouseClick(bar.findChild<QPushButton *>(QStringLiteral("Abort")), Qt::LeftButton);
    QCOMPARE(aborts, abort ? 1 : 0);

    // The spy is attached only after the ticks, so it records only the values set from finish()
    // on.
    QSignalSpy steps(gauge, &QProgressBar::valueChanged);
    bar.finish();
    // The bar stays visible right after finish() only when there are fill steps to show.
    QCOMPARE(bar.isVisible(), !filled.isEmpty());
    // QTRY_VERIFY processes events until the bar hides, so the fill steps run before the values
    // are compared.
    QTRY_VERIFY(!bar.isVisible());
    QList<int> seen;
    for (const auto &args : std::as_const(steps))
        seen << args.at(0).toInt();
    QCOMPARE(seen, filled);
    bar.tick(); // a late second changes nothing once the store has ended
    QCOMPARE(bar.elapsed(), seconds);
}

void tst_LogoWindows::abortAndRestart()
{
    // A bar with no parent is built and started without a panel.
    StoringProgress bar(StoringProgress::Closing::FillFirst);
    int aborts = 0;
    bar.onAbort = [&] { ++aborts; };
    bar.start(60, nullptr);
    bar.tick();
    auto *abort = bar.findChild<QPushButton *>(QStringLiteral("Abort"));
    QCOMPARE(abort->text(), QStringLiteral("Abort"));
    // Clicking the button sets aborted() and calls onAbort once.
    abort->click();
    QVERIFY(bar.aborted());
    QCOMPARE(aborts, 1);

    // start() clears the abort flag and elapsed seconds, resets the gauge to 0 and sets its new
    // maximum.
    bar.start(90, nullptr); // the next store starts clean
    QVERIFY(!bar.aborted());
    QCOMPARE(bar.elapsed(), 0);
    auto *gauge = bar.findChild<QProgressBar *>(QStringLiteral("Gauge_store"));
    QCOMPARE(gauge->value(), 0);
    QCOMPARE(gauge->maximum(), 90);
    QCOMPARE(bar.windowTitle(), QStringLiteral("Please Wait ....."));
    QCOMPARE(bar.cursor().shape(), Qt::WaitCursor);
}

// After twice the estimate and half a minute the bar closes itself and says so once; the store
// still runs (its seconds count) until the devices report its end.
void tst_LogoWindows::lostStoreClosesTheBar()
{
    // With an estimate of 10 the deadline is 2 × 10 + 30 = 50 seconds.
    StoringProgress bar(StoringProgress::Closing::FillFirst);
    int overdue = 0;
    bar.onOverdue = [&] { ++overdue; };
    bar.start(10, nullptr);
    // After 50 ticks the deadline is reached but not passed, so the bar is still shown.
    for (int i = 0; i < 2 * 10 + 30; ++i)
        bar.tick();
    QVERIFY(bar.isVisible());
    QCOMPARE(overdue, 0);
    // The 51st tick passes the deadline: the bar hides and onOverdue fires once.
    bar.tick();
    QVERIFY(!bar.isVisible());
    QCOMPARE(overdue, 1);
    bar.tick();
    // Ticks keep counting after the bar hides: 52 in all.
    QVERIFY(bar.running());
    QCOMPARE(bar.elapsed(), 2 * 10 + 30 + 2);
    // finish() stops the run; onOverdue has still fired only once.
    bar.finish();
    QVERIFY(!bar.isVisible());
    QVERIFY(!bar.running());
    QCOMPARE(overdue, 1);

    // The largest estimate: its deadline is past any int.
    bar.start(std::numeric_limits<int>::max(), nullptr);
    // The deadline is held in 64 bits: 2 × 2147483647 + 30 = 4294967324, which would overflow an
    // int.
    QCOMPARE(bar.overdueAfter(), 2 * qint64(std::numeric_limits<int>::max()) + 30);
    // One tick is far from that deadline, so the bar stays shown.
    bar.tick();
    QVERIFY(bar.isVisible());
    bar.finish();

    // A later estimate keeps the seconds already shown.
    bar.start(10, nullptr);
    bar.tick();
    // Raising the maximum keeps the gauge's value of 1 second.
    bar.setMaximum(40);
    auto *gauge = bar.findChild<QProgressBar *>(QStringLiteral("Gauge_store"));
    QCOMPARE(gauge->maximum(), 40);
    QCOMPARE(gauge->value(), 1);
    bar.finish();
}

// QTEST_MAIN creates the QApplication that the widgets under test need.
QTEST_MAIN(tst_LogoWindows)
#include "tst_logowindows.moc"
