/*
 * Tests the shared traffic log and the TTrafficMonitor window that shows it. The log tests drive
 * TrafficLog directly: it keeps lines only between startRecording and stopRecording, holds a ring
 * per slot, numbers lines in one sequence across all slots, and merges them back in that order
 * through linesAfter. The window tests check that showing a window takes one recording pair, and
 * that closing, pausing or destroying it gives the pair back. They also check that the window's
 * model takes new lines on its own timer or through takeNewLines. init empties the log and cleanup
 * fails a test that leaves a reader behind, so every test starts from an empty, idle log.
 */
#include "devices/link/TrafficLog.h"
#include "devices/rivo/TRivo_d.h"
#include "devsim/RivoDevice.h"
#include "devsim/TcpEndpoint.h"
#include "panels/monitor/TTrafficMonitor.h"

#include "ScriptedPrompts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using Line = TrafficLog::Line;
using Direction = TrafficLog::Direction;

// Each private slot is a Qt Test case, run in declaration order with init before it and cleanup
// after it. A case with a matching _data slot runs once per row of that slot.
class tst_TTrafficMonitor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    // The log.
    void ringKeepsTheNewestPerSlot();
    void linesAfterMergesSlotsInOrder();
    void recordSplitsLines_data();
    void recordSplitsLines();
    void formatShowsTimeSlotAndDirection_data();
    void formatShowsTimeSlotAndDirection();

    // The window.
    void recordsOnlyWhileShown();
    void pauseActsFromEveryInput_data();
    void pauseActsFromEveryInput();
    void recordingPairsStayBalanced_data();
    void recordingPairsStayBalanced();
    void closingTheLastWindowLetsGoOfTheLines();
    void slotNamesAndFilter();
    void clearEmptiesLogAndView();
    void rowsAreBoundedAndScrollFollowsOnlyAtBottom();
    void copyPutsSelectedRowsOnClipboard();
    void keyboardReachesEveryControlAndEscapeCloses();
    void saveWritesUtf8HeaderAndLines();
    void saveIntoMissingFolderReportsAndWritesNothing();
    void showsRealDriverTrafficOnlyWhileOpen();
};

namespace {
// Every test and every monitor window works on this one shared instance, which is why init and
// cleanup bracket each test.
TrafficLog &theLog()
{
    return TrafficLog::instance();
}

// Keeps only the text of each line, in order, so comparisons ignore numbers, times, slots and
// directions.
QByteArrayList texts(const std::vector<Line> &lines)
{
    QByteArrayList out;
    for (const Line &l : lines)
        out << l.text;
    return out;
}

// Records `count` lines "<prefix> n" into `slot`, with a recording pair of its own.
void recordLines(int slot, int count, const QByteArray &prefix, Direction d = Direction::Received)
{
    // The pair around the loop lets the lines be kept with no window open. The stopRecording below
    // must follow, or cleanup fails the test.
    theLog().startRecording();
    for (int i = 0; i < count; ++i)
        theLog().record(slot, d, prefix + ' ' + QByteArray::number(i) + "\r\n");
    theLog().stopRecording();
}

// Slot-name callback that names no slot, so the filter and the saved header fall back to the plain
// "n: Slot n" captions.
QString noName(int)
{
    return {};
}
} // namespace

void tst_TTrafficMonitor::init()
{
    // Each test starts with no kept lines, so linesAfter(0) and the row counts see only that
    // test's own traffic.
    theLog().clear();
}

void tst_TTrafficMonitor::cleanup()
{
    // Every window of a test is gone by now: none may keep the log recording. A pair left over
    // is given back before failing, so the next test starts clean.
    const int left = theLog().readers();
    // Both values are read before the loop gives the leftover pairs back, so the checks below
    // report the state the test left behind.
    const bool recording = TrafficLog::recording();
    while (theLog().readers() > 0)
        theLog().stopRecording();
    QCOMPARE(left, 0);
    QVERIFY(!recording);
}

// --- the log ------------------------------------------------------------------------------------

void tst_TTrafficMonitor::ringKeepsTheNewestPerSlot()
{
    // Slot 7 gets one line first. The check further down then shows that the 5000 lines into slot
    // 2 overflow only slot 2's ring.
    recordLines(7, 1, "quiet");
    recordLines(2, 5000, "busy");
    // 5000 lines into one ring keep just RingSize of them. The first kept line is "busy 904", so
    // RingSize is 5000 - 904 = 4096.
    QCOMPARE(theLog().keptLines(2), TrafficLog::RingSize);
    const std::vector<Line> busy = theLog().linesAfter(0, 2);
    QCOMPARE(int(busy.size()), TrafficLog::RingSize);
    QCOMPARE(busy.front().text, QByteArray("busy 904")); // 5000 - 4096 oldest gone
    QCOMPARE(busy.back().text, QByteArray("busy 4999"));
    // Numbers stay consecutive inside the ring: the oldest 904 lines went from the front, and none
    // were dropped from the middle.
    for (std::size_t i = 1; i < busy.size(); ++i)
        QCOMPARE(busy[i].number, busy[i - 1].number + 1);
    // The chatty slot pushed nothing out of the quiet one.
    QCOMPARE(texts(theLog().linesAfter(0, 7)), QByteArrayList{"quiet 0"});
    // A reader that took everything but the last two gets just those.
    QCOMPARE(texts(theLog().linesAfter(busy.back().number - 2, 2)),
             (QByteArrayList{"busy 4998", "busy 4999"}));
    // Not recording: nothing is added.
    const quint64 last = theLog().lastNumber();
    // With no reader left after stopRecording, record adds nothing and lastNumber does not move.
    theLog().record(2, Direction::Sent, "late\r\n");
    QCOMPARE(theLog().lastNumber(), last);
}

void tst_TTrafficMonitor::linesAfterMergesSlotsInOrder()
{
    // One recording pair covers all eight records.
    theLog().startRecording();
    // Interleaved across slots, including out-of-range slots that go to slot 0.
    const std::pair<int, QByteArray> order[] = {{3, "a"},  {1, "b"},  {17, "c"}, {3, "d"},
                                                {-1, "e"}, {16, "f"}, {1, "g"},  {0, "h"}};
    for (const auto &[slot, text] : order)
        theLog().record(slot, Direction::Sent, text);
    theLog().stopRecording();

    const std::vector<Line> all = theLog().linesAfter(0);
    // linesAfter(0) with no slot argument merges every slot by line number and gives back the
    // exact recording order.
    QCOMPARE(texts(all), (QByteArrayList{"a", "b", "c", "d", "e", "f", "g", "h"}));
    QList<int> slotsSeen;
    for (const Line &l : all)
        slotsSeen << l.slot;
    // Slots 17 and -1 are out of range and are stored as slot 0. Slot 16 keeps its number, so the
    // valid slots run from 0 to 16.
    QCOMPARE(slotsSeen, (QList<int>{3, 1, 0, 3, 0, 16, 1, 0}));
    // Slot 0 holds its own line "h" plus the remapped lines "c" and "e".
    QCOMPARE(texts(theLog().linesAfter(0, 0)), (QByteArrayList{"c", "e", "h"}));
    // all[3] is "d", and the lines numbered after it, taken from every slot, are "e" to "h".
    QCOMPARE(texts(theLog().linesAfter(all[3].number)), (QByteArrayList{"e", "f", "g", "h"}));
    // Slot 3 holds only "a" and "d", so nothing in slot 3 comes after "d".
    QCOMPARE(texts(theLog().linesAfter(all[3].number, 3)), QByteArrayList());
    // Reading is not remapped: asking for slot 17 gives nothing, even though the record into 17
    // went to slot 0.
    QVERIFY(theLog().linesAfter(0, 17).empty());
}

void tst_TTrafficMonitor::recordSplitsLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("lines");
    // Each row is a single record call, paired with the lines it must split into.
    QTest::newRow("one report") << QByteArray("12EFFECT\r\n") << QByteArrayList{"12EFFECT"};
    QTest::newRow("two lines") << QByteArray("a\r\nb\r\n") << QByteArrayList{"a", "b"};
    QTest::newRow("line end only") << QByteArray("\r\n") << QByteArrayList{};
    QTest::newRow("no line end") << QByteArray("x") << QByteArrayList{"x"};
    // CR and LF each end a line, and runs of them make no empty lines: only a, b, c and d remain.
    QTest::newRow("mixed CR and LF")
        << QByteArray("a\rb\nc\n\r\r\nd") << QByteArrayList{"a", "b", "c", "d"};
    // An empty array records no line at all.
    QTest::newRow("empty") << QByteArray() << QByteArrayList{};
}

void tst_TTrafficMonitor::recordSplitsLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, lines);
    // Reading after the last number taken before the record picks out only this row's lines,
    // whatever the sequence has reached.
    const quint64 before = theLog().lastNumber();
    theLog().startRecording();
    theLog().record(5, Direction::Received, text);
    theLog().stopRecording();
    const std::vector<Line> got = theLog().linesAfter(before);
    QCOMPARE(texts(got), lines);
    // Every piece split from one record keeps the slot and direction of that call.
    for (const Line &l : got) {
        QCOMPARE(l.slot, 5);
        QCOMPARE(l.direction, Direction::Received);
    }
}

void tst_TTrafficMonitor::formatShowsTimeSlotAndDirection_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");
    // The expected layout is the time with milliseconds, "Slot", the slot right-aligned in two
    // places, then ">" for sent or "<" for received, then the text. Slot 3 becomes " 3".
    QTest::newRow("sent") << 3 << true << QByteArray("123EFFECT")
                          << QStringLiteral("12:34:56.789  Slot  3  >  123EFFECT");
    QTest::newRow("received, two-digit slot")
        << 12 << false << QByteArray("EFD37") << QStringLiteral("12:34:56.789  Slot 12  <  EFD37");
    // The text comes out exactly as recorded, "%1" included.
    QTest::newRow("text with a placeholder")
        << 0 << true << QByteArray("a%1b") << QStringLiteral("12:34:56.789  Slot  0  >  a%1b");
}

void tst_TTrafficMonitor::formatShowsTimeSlotAndDirection()
{
    QFETCH(int, slot);
    QFETCH(bool, sent);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    Line line;
    // A QDateTime built from a date and a time is in local time. The expected clock reading
    // 12:34:56.789 therefore holds on a machine in any time zone.
    line.msecs = QDateTime(QDate(2024, 5, 6), QTime(12, 34, 56, 789)).toMSecsSinceEpoch();
    line.slot = slot;
    line.direction = sent ? Direction::Sent : Direction::Received;
    line.text = text;
    QCOMPARE(TrafficLog::format(line), expected);
}

// --- the window ---------------------------------------------------------------------------------

void tst_TTrafficMonitor::recordsOnlyWhileShown()
{
    // Constructing the window starts nothing; recording begins only when it is shown.
    TTrafficMonitor w(noName);
    QCOMPARE(w.objectName(), QStringLiteral("TrafficMonitor"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Device Traffic"));
    QVERIFY(w.isWindow());
    QVERIFY(!TrafficLog::recording());

    w.show();
    QVERIFY(TrafficLog::recording());
    theLog().record(4, Direction::Sent, "1EFFECT\r\n");
    // The window's own timer brings the line in.
    QTRY_COMPARE(w.lineModel()->rowCount(), 1);
    // The row's display text is the log's format of the same line, with the line end already split
    // off.
    QCOMPARE(w.lineModel()->data(w.lineModel()->index(0)).toString(),
             TrafficLog::format(theLog().linesAfter(0).front()));

    // Hiding the only reader gives back its pair, which stops the log.
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QVERIFY(!TrafficLog::recording());
    // A record after close must leave lastNumber where it was.
    const quint64 last = theLog().lastNumber();
    theLog().record(4, Direction::Received, "1EFFECT\r\n");
    QCOMPARE(theLog().lastNumber(), last);
}

void tst_TTrafficMonitor::pauseActsFromEveryInput_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse") << QStringLiteral("mouse");
    QTest::newRow("keyboard") << QStringLiteral("keyboard");
    QTest::newRow("accessibility") << QStringLiteral("accessibility");
}

void tst_TTrafficMonitor::pauseActsFromEveryInput()
{
    // The same Pause button is pressed by a mouse click, by Space with focus, or by the accessible
    // toggle action. Each way must change both the checked state and recording.
    QFETCH(QString, how);
    TTrafficMonitor w(noName);
    w.show();
    auto *pause = w.findChild<QPushButton *>(QStringLiteral("PauseButton"));
    QVERIFY(pause);
    QCOMPARE(pause->text(), QStringLiteral("Pause"));
    QVERIFY(pause->isCheckable());
    auto press = [&] {
        if (how == QLatin1String("mouse")) {
            QTest::mouseClick(pause, Qt::LeftButton);
        } else if (how == QLatin1String("keyboard")) {
            pause->setFocus();
            QTest::keyClick(pause, Qt::Key_Space);
        } else {
            // This goes through QAccessible's action interface instead of sending an input event.
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(pause);
            QVERIFY(iface && iface->actionInterface());
            iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
    };

    press();
    QVERIFY(pause->isChecked());
    // A checked Pause means the window has given back its pair, so neither the window nor the log
    // records.
    QVERIFY(!w.isRecording());
    QVERIFY(!TrafficLog::recording());
    const quint64 last = theLog().lastNumber();
    theLog().record(1, Direction::Sent, "paused\r\n");
    QCOMPARE(theLog().lastNumber(), last);

    // Pressing again unchecks Pause and takes a new pair, so only lines recorded from now on are
    // shown.
    press();
    QVERIFY(!pause->isChecked());
    QVERIFY(TrafficLog::recording());
    theLog().record(1, Direction::Sent, "resumed\r\n");
    // takeNewLines pulls the new line at once instead of waiting for the timer.
    w.takeNewLines();
    QCOMPARE(w.lineModel()->rowCount(), 1);
    // "paused" was never kept, so the single row is "resumed".
    QCOMPARE(w.lineModel()->line(0).text, QByteArray("resumed"));
}

void tst_TTrafficMonitor::recordingPairsStayBalanced_data()
{
    // Steps: window A or B shown (+), hidden (-), Pause toggled (p), destroyed (x); R+ / R- another
    // reader of the log. `readers` is the count after each step.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("readers");
    QTest::newRow("two windows") << QStringList{"A+", "B+", "A-", "B-"} << QList<int>{1, 2, 1, 0};
    // A window holds at most one pair: showing it twice adds none, and a second close gives none
    // back.
    QTest::newRow("shown twice") << QStringList{"A+", "A+", "A-", "A-"} << QList<int>{1, 1, 0, 0};
    // Pausing and closing together give the pair back only once. Shown again while paused, the
    // window stays at 0 until Pause is toggled off.
    QTest::newRow("paused then closed, shown paused, resumed")
        << QStringList{"A+", "Ap", "A-", "A+", "Ap", "A-"} << QList<int>{1, 0, 0, 0, 1, 0};
    // Toggling Pause while hidden only flips the state. Once the window is shown, each toggle
    // moves the count between 0 and 1.
    QTest::newRow("paused while hidden")
        << QStringList{"Ap", "A+", "Ap", "Ap", "Ap", "A-"} << QList<int>{0, 0, 1, 0, 1, 0};
    // Destroying a shown window gives its pair back, just as closing does.
    QTest::newRow("destroyed while shown") << QStringList{"A+", "B+", "Ax"} << QList<int>{1, 2, 1};
    // Destroying a paused window gives nothing back, because pausing already did.
    QTest::newRow("destroyed while paused") << QStringList{"A+", "Ap", "Ax"} << QList<int>{1, 0, 0};
    // Pairs taken straight from the log count beside the windows' pairs, and the log records while
    // any reader remains.
    QTest::newRow("another reader") << QStringList{"R+", "A+", "A-", "R-", "A+", "R+", "Ax", "R-"}
                                    << QList<int>{1, 2, 1, 0, 1, 2, 1, 0};
}

void tst_TTrafficMonitor::recordingPairsStayBalanced()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, readers);
    // unique_ptr lets an "x" step destroy a window in the middle of the sequence. Windows are
    // keyed by the step's first letter.
    std::map<QChar, std::unique_ptr<TTrafficMonitor>> windows;
    windows[u'A'] = std::make_unique<TTrafficMonitor>(noName);
    windows[u'B'] = std::make_unique<TTrafficMonitor>(noName);
    int otherReaders = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const QString step = steps[i];
        if (step[0] == u'R') {
            if (step[1] == u'+') {
                theLog().startRecording();
                ++otherReaders;
            } else {
                theLog().stopRecording();
                --otherReaders;
            }
        } else {
            // After an "x" step the pointer is null, so any later step on that window fails at the
            // check below.
            TTrafficMonitor *w = windows[step[0]].get();
            QVERIFY(w);
            if (step[1] == u'+')
                w->show();
            else if (step[1] == u'-')
                w->close();
            else if (step[1] == u'p')
                w->findChild<QPushButton *>(QStringLiteral("PauseButton"))->click();
            else
                windows[step[0]].reset();
        }
        // The count is checked after every step, so a failure names the step where it went wrong.
        QVERIFY2(theLog().readers() == readers[i],
                 qPrintable(QStringLiteral("after step %1 (%2): %3 readers, expected %4")
                                .arg(i + 1)
                                .arg(step)
                                .arg(theLog().readers())
                                .arg(readers[i])));
        // The log records exactly while at least one reader is counted.
        QCOMPARE(TrafficLog::recording(), readers[i] > 0);
    }
    // Pairs that the steps took directly are given back, so cleanup sees zero readers.
    while (otherReaders-- > 0)
        theLog().stopRecording();
}

// A closed window holds nothing: a monitor opened now and then during a long show must not leave
// the log's rings filling up behind it. Another open window, paused or not, keeps the lines.
void tst_TTrafficMonitor::closingTheLastWindowLetsGoOfTheLines()
{
    TTrafficMonitor a(noName);
    TTrafficMonitor b(noName);
    a.show();
    b.show();
    // One record with two line ends becomes two lines in slot 3, and both windows take them.
    theLog().record(3, Direction::Received, "EFF3\r\nTAKE1\r\n");
    a.takeNewLines();
    b.takeNewLines();
    QCOMPARE(a.lineModel()->rowCount(), 2);

    // Pausing B gives back its pair but keeps it open, while A still holds a pair.
    b.findChild<QPushButton *>(QStringLiteral("PauseButton"))->click();
    QVERIFY(a.close());
    // Closing a window empties its own rows.
    QCOMPARE(a.lineModel()->rowCount(), 0);
    // B is paused but still open: what it shows stays, and so does the log behind it.
    QCOMPARE(theLog().keptLines(3), 2);
    QCOMPARE(b.lineModel()->rowCount(), 2);

    QVERIFY(b.close());
    // With no open window left, slot 3's ring is emptied and not merely stopped.
    QCOMPARE(theLog().keptLines(3), 0);
    QCOMPARE(b.lineModel()->rowCount(), 0);

    // Opened again, it shows what comes from now on, not what went before.
    a.show();
    // A is shown again with an empty model. The earlier lines are gone from the log, so only "1G"
    // arrives.
    theLog().record(3, Direction::Sent, "1G\r\n");
    a.takeNewLines();
    QCOMPARE(a.lineModel()->rowCount(), 1);
    QCOMPARE(a.lineModel()->line(0).text, QByteArray("1G"));
}

void tst_TTrafficMonitor::slotNamesAndFilter()
{
    // The non-Latin names check that the captions keep their Unicode text.
    QMap<int, QString> names{{1, QStringLiteral("Сцена 1")}, {3, QStringLiteral("舞台")}};
    TTrafficMonitor w([&names](int slot) { return names.value(slot); });
    auto *filter = w.findChild<QComboBox *>(QStringLiteral("SlotFilter"));
    QVERIFY(filter);
    // One "All slots" entry plus slots 1 to 16; slot 0 has no entry of its own.
    QCOMPARE(filter->count(), 17);
    QCOMPARE(filter->itemText(0), QStringLiteral("All slots"));
    QCOMPARE(filter->itemText(1), QStringLiteral("1: Сцена 1"));
    // A slot for which the callback returns no name shows "Slot n".
    QCOMPARE(filter->itemText(2), QStringLiteral("2: Slot 2"));
    QCOMPARE(filter->itemText(3), QStringLiteral("3: 舞台"));
    QCOMPARE(filter->itemText(16), QStringLiteral("16: Slot 16"));

    w.show();
    theLog().record(1, Direction::Sent, "to one\r\n");
    theLog().record(3, Direction::Received, "from three\r\n");
    theLog().record(2, Direction::Sent, "to two\r\n");
    w.takeNewLines();
    QCOMPARE(w.lineModel()->rowCount(), 3);

    auto shown = [&w] {
        QByteArrayList out;
        for (int row = 0; row < w.lineModel()->rowCount(); ++row)
            out << w.lineModel()->line(row).text;
        return out;
    };
    // Index 3 is slot 3, because index 0 is "All slots". The rows of other slots disappear at
    // once.
    filter->setCurrentIndex(3);
    QCOMPARE(w.filterSlot(), 3);
    QCOMPARE(shown(), QByteArrayList{"from three"});
    theLog().record(1, Direction::Sent, "to one again\r\n");
    theLog().record(3, Direction::Sent, "to three\r\n");
    // While filtered, lines of other slots are taken but not shown as rows.
    w.takeNewLines();
    QCOMPARE(shown(), (QByteArrayList{"from three", "to three"}));
    // Back on all slots, "to one again", which was taken while filtered, reappears in order. The
    // window keeps every line it took, not only the rows it shows.
    filter->setCurrentIndex(0);
    QCOMPARE(shown(),
             (QByteArrayList{"to one", "from three", "to two", "to one again", "to three"}));

    // New names, same choice, and the lines are not taken again.
    filter->setCurrentIndex(3);
    names[3] = QStringLiteral("Bühne");
    names.remove(1);
    // refreshSlotNames rewrites the captions from the callback and keeps the current index. The
    // rows are rebuilt from lines already held, with no second take from the log.
    w.refreshSlotNames();
    QCOMPARE(filter->currentIndex(), 3);
    QCOMPARE(filter->itemText(3), QStringLiteral("3: Bühne"));
    // Slot 1 lost its name, so it falls back to "Slot 1".
    QCOMPARE(filter->itemText(1), QStringLiteral("1: Slot 1"));
    // The filter is still on slot 3 and shows the same two rows, not duplicates.
    QCOMPARE(shown(), (QByteArrayList{"from three", "to three"}));
}

void tst_TTrafficMonitor::clearEmptiesLogAndView()
{
    TTrafficMonitor w(noName);
    w.show();
    theLog().record(2, Direction::Sent, "a\r\nb\r\n");
    w.takeNewLines();
    QCOMPARE(w.lineModel()->rowCount(), 2);
    auto *clear = w.findChild<QPushButton *>(QStringLiteral("ClearButton"));
    QVERIFY(clear);
    QCOMPARE(clear->text(), QStringLiteral("Clear"));
    // Clear empties the shared log as well as the view.
    clear->click();
    QCOMPARE(w.lineModel()->rowCount(), 0);
    QVERIFY(theLog().linesAfter(0).empty());
    // Recording goes on after a clear.
    theLog().record(2, Direction::Received, "c\r\n");
    w.takeNewLines();
    QCOMPARE(w.lineModel()->rowCount(), 1);
    QCOMPARE(w.lineModel()->line(0).text, QByteArray("c"));
}

void tst_TTrafficMonitor::rowsAreBoundedAndScrollFollowsOnlyAtBottom()
{
    TTrafficMonitor w(noName);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QListView *view = w.lineView();
    QScrollBar *bar = view->verticalScrollBar();
    // Number of the line at the top edge of the viewport, or 0 if no row is there. It is used to
    // tell whether the rows being read moved.
    auto topNumber = [&] {
        QCoreApplication::processEvents(); // the view's delayed layout
        const QModelIndex top = view->indexAt(QPoint(0, 0));
        return top.isValid() ? w.lineModel()->line(top.row()).number : 0;
    };
    // True when the last row's rectangle overlaps the viewport, meaning the newest line is in
    // sight.
    auto lastRowVisible = [&] {
        QCoreApplication::processEvents();
        const QModelIndex last = w.lineModel()->index(w.lineModel()->rowCount() - 1);
        return view->viewport()->rect().intersects(view->visualRect(last));
    };

    // 19,900 lines over five slots: the view follows them to the bottom.
    for (int slot = 1; slot <= 5; ++slot)
        recordLines(slot, 3980, "fill");
    // 3980 lines per slot stay under the 4096-line ring, so the log drops nothing and all 19,900
    // lines reach the model.
    w.takeNewLines();
    QCOMPARE(w.lineModel()->rowCount(), 19900);
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(lastRowVisible());

    // Scrolled up: new lines push out the oldest, and the rows being read stay where they are.
    view->scrollTo(w.lineModel()->index(10000), QAbstractItemView::PositionAtTop);
    // The top line's number is remembered rather than its row, because rows shift as old ones are
    // dropped.
    const quint64 reading = topNumber();
    QCOMPARE(reading, w.lineModel()->line(10000).number);
    for (int slot = 1; slot <= 5; ++slot)
        recordLines(slot, 100, "more");
    // 500 more lines make 20,400, so the oldest 400 rows go.
    w.takeNewLines();
    QCOMPARE(w.lineModel()->rowCount(), TrafficLineModel::MaxRows);
    // The first row is the 20,000th newest line: the model keeps the last MaxRows consecutive
    // numbers, ending at lastNumber.
    QCOMPARE(w.lineModel()->line(0).number, theLog().lastNumber() - 19999);
    // The same line stays at the top although 400 rows above it were removed.
    QCOMPARE(topNumber(), reading);
    QVERIFY(!lastRowVisible());

    // Back at the bottom, it follows again.
    view->scrollToBottom();
    recordLines(6, 10, "tail");
    // Ten more lines push out the ten oldest, and the view, now at the bottom, follows down to
    // "tail 9".
    w.takeNewLines();
    QCOMPARE(w.lineModel()->rowCount(), TrafficLineModel::MaxRows);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(lastRowVisible());
    QCOMPARE(w.lineModel()->line(TrafficLineModel::MaxRows - 1).text, QByteArray("tail 9"));
}

void tst_TTrafficMonitor::copyPutsSelectedRowsOnClipboard()
{
    TTrafficMonitor w(noName);
    w.show();
    // Waiting for activation lets the key events reach the window.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    theLog().record(1, Direction::Sent, "one\r\ntwo\r\nthree\r\nfour\r\n");
    w.takeNewLines();
    QListView *view = w.lineView();
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(view->uniformItemSizes());
    // The clipboard is cleared first, so leftover text cannot pass the check.
    QGuiApplication::clipboard()->clear();
    view->setFocus();
    // Rows 3 and 1 are selected out of order. Ctrl+C copies them in row order as formatted lines
    // joined by a newline, with none after the last.
    view->selectionModel()->select(w.lineModel()->index(3), QItemSelectionModel::Select);
    view->selectionModel()->select(w.lineModel()->index(1), QItemSelectionModel::Select);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QString expected = TrafficLog::format(w.lineModel()->line(1)) + u'\n' +
                             TrafficLog::format(w.lineModel()->line(3));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void tst_TTrafficMonitor::keyboardReachesEveryControlAndEscapeCloses()
{
    TTrafficMonitor w(noName);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The Tab order runs through the filter, Pause, Clear, Save and the line list, then wraps back
    // to the filter.
    const QStringList chain{"SlotFilter", "PauseButton", "ClearButton", "SaveLogButton",
                            "TrafficLines"};
    auto *first = w.findChild<QWidget *>(chain.front());
    QVERIFY(first);
    first->setFocus();
    QCOMPARE(QApplication::focusWidget(), first);
    // i runs up to chain.size(), so the last Tab is checked wrapping around to index 0.
    for (int i = 1; i <= chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), chain[i % chain.size()]);
    }
    // Escape closes the window, which also gives back its recording pair.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QVERIFY(!TrafficLog::recording());
}

void tst_TTrafficMonitor::saveWritesUtf8HeaderAndLines()
{
    // ScriptedPrompts answers the file prompt from fileNames in order and collects error messages
    // in errors, and the checks below rely on both.
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("traffic.log"));
    TTrafficMonitor w(
        [](int slot) { return slot == 3 ? QStringLiteral("舞台 Сцена") : QString(); });
    w.show();
    // Slot 3 gets two lines and slot 1 one line. With the filter on slot 3, only the two slot 3
    // lines may reach the file.
    theLog().record(3, Direction::Sent, "?\r\n");
    theLog().record(1, Direction::Sent, "elsewhere\r\n");
    theLog().record(3, Direction::Received, "12EFFECT\r\n");
    auto *filter = w.findChild<QComboBox *>(QStringLiteral("SlotFilter"));
    filter->setCurrentIndex(3);

    auto *save = w.findChild<QPushButton *>(QStringLiteral("SaveLogButton"));
    QVERIFY(save);
    QCOMPARE(save->text(), QStringLiteral("Save log..."));
    prompts.fileNames.push_back(path);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    save->click();
    QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join(u'\n')));
    // The save used up the one scripted file name.
    QVERIFY(prompts.fileNames.empty());

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Line ends are LF only; the recorded CR never reaches the file.
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(bytes.endsWith('\n'));
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    QCOMPARE(lines.size(), 4); // header, two lines, and the empty rest after the last line end
    const QString prefix = QStringLiteral("Scenora device traffic, saved ");
    const QString suffix = QStringLiteral(", 3: 舞台 Сцена");
    // The header is a fixed prefix, then the save time, then the filtered slot with its name.
    QVERIFY2(lines[0].startsWith(prefix) && lines[0].endsWith(suffix), qPrintable(lines[0]));
    // The text between the prefix and the suffix must parse as an ISO date-time within a second of
    // the save.
    const QDateTime saved = QDateTime::fromString(
        lines[0].mid(prefix.size(), lines[0].size() - prefix.size() - suffix.size()), Qt::ISODate);
    QVERIFY2(saved.isValid(), qPrintable(lines[0]));
    QVERIFY(saved >= before && saved <= QDateTime::currentDateTime().addSecs(1));
    // The two body lines are slot 3's kept lines, formatted as the window shows them.
    const std::vector<Line> kept = theLog().linesAfter(0, 3);
    QCOMPARE(lines.mid(1, 2),
             (QStringList{TrafficLog::format(kept[0]), TrafficLog::format(kept[1])}));
    QCOMPARE(lines[3], QString());

    // Cancelled: nothing asked further, nothing written.
    QVERIFY(QFile::remove(path));
    // The file was removed, and no file name is left in the script, so this click is the cancelled
    // case: nothing is reported and nothing is written.
    save->click();
    QVERIFY(prompts.errors.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void tst_TTrafficMonitor::saveIntoMissingFolderReportsAndWritesNothing()
{
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder does not exist, and saving must not create it.
    const QString missing = dir.filePath(QStringLiteral("no such folder"));
    const QString path = missing + QStringLiteral("/traffic.log");
    TTrafficMonitor w(noName);
    w.show();
    theLog().record(1, Direction::Sent, "line\r\n");
    prompts.fileNames.push_back(path);
    w.findChild<QPushButton *>(QStringLiteral("SaveLogButton"))->click();
    // There is exactly one error, and it must name the file.
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY2(prompts.errors[0].contains(QStringLiteral("traffic.log")),
             qPrintable(prompts.errors[0]));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFileInfo::exists(missing));
    // The temporary directory is still empty: neither the folder nor a file was made.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void tst_TTrafficMonitor::showsRealDriverTrafficOnlyWhileOpen()
{
    // The driver talks over TCP to the RivoDevice served on the endpoint's local port, so the log
    // sees the driver's own traffic.
    devsim::RivoDevice device;
    devsim::TcpEndpoint endpoint(&device);
    QString error;
    QVERIFY2(endpoint.open(&error), qPrintable(error));
    TRivo_d driver;
    // Tag 3 is the slot that every line of this driver is recorded under, as the loop below
    // checks.
    driver.setTag(3);
    driver.SetMinMax(RivoRegisterRanges, false);
    driver.setIpRemoteAddress(QStringLiteral("127.0.0.1"));
    driver.setIpRemotePort(endpoint.port());

    TTrafficMonitor w(noName);
    // The window is shown before the connection opens, so the whole exchange is recorded.
    w.show();
    driver.setConType(CON_TCP);
    QTRY_VERIFY(driver.transportOpen());
    driver.ConnectionTick(); // reset
    driver.ConnectionTick(); // identity query
    QTRY_VERIFY(driver.Connected());
    // The value set on the device is what the dump must bring back to the driver.
    device.setValue(Rivo::EFFDUR, 37);
    driver.ConnectionTick(); // dump request
    QTRY_COMPARE(driver.value(Rivo::EFFDUR), 37u);

    // What went both ways shows up, all of it under slot 3, in the order it happened.
    auto seen = [&w](Direction d, const QByteArray &text) {
        for (int row = 0; row < w.lineModel()->rowCount(); ++row) {
            const Line &l = w.lineModel()->line(row);
            if (l.direction == d && l.text == text)
                return true;
        }
        return false;
    };
    // QTRY is used because lines reach the model on the window's timer.
    QTRY_VERIFY(seen(Direction::Sent, "#"));
    QVERIFY(seen(Direction::Sent, "?"));
    QTRY_VERIFY(seen(Direction::Received, "EFD37"));
    // The rows must be in number order, every one under slot 3, and include more than ten received
    // lines.
    int received = 0;
    for (int row = 0; row < w.lineModel()->rowCount(); ++row) {
        const Line &l = w.lineModel()->line(row);
        QCOMPARE(l.slot, 3);
        if (row > 0)
            QVERIFY(l.number > w.lineModel()->line(row - 1).number);
        received += l.direction == Direction::Received;
    }
    QVERIFY(received > 10);

    // Closed: the driver keeps talking, nothing is recorded.
    w.close();
    // After close, the driver writes a value and reads it back, yet lastNumber and the row count
    // stay put.
    const quint64 last = theLog().lastNumber();
    const int rows = w.lineModel()->rowCount();
    driver.write(Rivo::EFFDUR, 12);
    QTRY_COMPARE(driver.value(Rivo::EFFDUR), 12u);
    QCOMPARE(theLog().lastNumber(), last);
    QCOMPARE(w.lineModel()->rowCount(), rows);
    driver.setConType(CON_NONE);
}

QTEST_MAIN(tst_TTrafficMonitor)
#include "tst_ttrafficmonitor.moc"
