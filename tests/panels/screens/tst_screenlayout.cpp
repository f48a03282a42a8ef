// The effect screen's geometry and animation frames, without widgets.
#include "panels/screens/AnimationStrips.h"
#include "panels/screens/ScreenLayout.h"
#include "show/TEffect.h"

#include <QTest>

using namespace ScreenLayout;

// Lets QTest::addColumn and QFETCH carry Span and lists of Span; without it the groups and outline
// columns below do not compile.
Q_DECLARE_METATYPE(ScreenLayout::Span)

namespace {

// Builds the expected group list from {first, last} pairs, one Span per screen in screen order;
// spans({{0, 1}, {0, 1}}) means two screens that both belong to the group running from screen 0 to
// screen 1.
QList<Span> spans(std::initializer_list<std::pair<int, int>> list)
{
    QList<Span> out;
    for (auto [first, last] : list)
        out << Span{first, last};
    return out;
}

} // namespace

class tst_ScreenLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void grid_data();
    void grid();
    void groups_data();
    void groups();
    void outlineFollowsTheGroup_data();
    void outlineFollowsTheGroup();
    void spanCoversTheGroup();
    void frames_data();
    void frames();
    void counterWrapsAndFlipsPhase();
};

void tst_ScreenLayout::grid_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("zoomH");
    QTest::addColumn<int>("zoomV");
    QTest::addColumn<QSize>("base");
    QTest::addColumn<QSize>("cell");
    QTest::addColumn<QSize>("content");

    // Worked from a 600 x 400 client: one screen gets a 4:3 base fitted to the height, 400 * 4 / 3
    // = 533 wide. Three side by side get 200-wide cells and a 200 x 150 base. Zoom scales the base
    // per axis and truncates: a 300-wide cell gives a 225-high base, and 225 * 150 / 100 = 337.
    const QSize c(600, 400);
    // Even with no screen the grid keeps one cell and every size equals the client, which the
    // columns * rows check in grid() also holds to.
    QTest::newRow("no screen: one empty cell") << 0 << 0 << c << 100 << 100 << c << c << c;
    QTest::newRow("one screen fills the control")
        << 1 << 0 << c << 100 << 100 << QSize(533, 400) << c << c;
    // Zoom moves the base only: 533 * 50 / 100 = 266 wide and 400 * 200 / 100 = 800 high, while
    // the single cell stays the size of the client.
    QTest::newRow("one screen zoomed keeps its cell")
        << 1 << 1 << c << 50 << 200 << QSize(266, 800) << c << c;
    QTest::newRow("three side by side")
        << 3 << 0 << c << 100 << 100 << QSize(200, 150) << QSize(200, 400) << QSize(600, 400);
    // At 50% H the base narrows to 100 and the cells follow it, so the content is 3 * 100 = 300
    // wide and no longer fills the 600 of the client.
    QTest::newRow("three side by side at 50% H")
        << 3 << 0 << c << 50 << 100 << QSize(100, 150) << QSize(100, 400) << QSize(300, 400);
    QTest::newRow("two side by side at 150% V")
        << 2 << 0 << c << 100 << 150 << QSize(300, 337) << QSize(300, 400) << QSize(600, 400);
    // Stacked cells take the full client width, and the base is fitted 4:3 to the 100-high cell:
    // 100 * 4 / 3 = 133.
    QTest::newRow("four stacked") << 4 << 1 << c << 100 << 100 << QSize(133, 100) << QSize(600, 100)
                                  << QSize(600, 400);
    // Stacked cells grow with the zoomed base height, 100 to 200, so four of them need 800 of
    // content, taller than the client, and the view has to scroll.
    QTest::newRow("four stacked at 200% V scroll")
        << 4 << 1 << c << 100 << 200 << QSize(133, 200) << QSize(600, 200) << QSize(600, 800);
    // Orientation 7 lays out like 1, so only 0 means side by side.
    QTest::newRow("any non-zero orientation stacks")
        << 2 << 7 << c << 100 << 100 << QSize(266, 200) << QSize(600, 200) << c;
}

void tst_ScreenLayout::grid()
{
    QFETCH(int, count);
    QFETCH(int, orientation);
    QFETCH(QSize, client);
    QFETCH(int, zoomH);
    QFETCH(int, zoomV);
    const Grid g = compute(count, orientation, client, zoomH, zoomV);
    QTEST(g.base, "base");
    QTEST(g.cell, "cell");
    QTEST(g.content(), "content");
    // The grid has exactly one cell per screen, and one cell when there is none.
    QCOMPARE(g.columns * g.rows, std::max(count, 1));
}

void tst_ScreenLayout::groups_data()
{
    QTest::addColumn<QList<int>>("addresses");
    QTest::addColumn<QList<Span>>("expected");

    // The row names pair 16 with 17 as a 2x1, 32 to 34 as a 3x1 and 240 to 255 as a group of
    // sixteen, while 0 is a lone screen; each expected Span is the first and last screen index of
    // the group the screen at that position ends up in.
    QTest::newRow("single screens") << QList<int>{0, 0, 0} << spans({{0, 0}, {1, 1}, {2, 2}});
    QTest::newRow("2x1") << QList<int>{16, 17} << spans({{0, 1}, {0, 1}});
    QTest::newRow("3x1 after a lone screen")
        << QList<int>{0, 32, 33, 34} << spans({{0, 0}, {1, 3}, {1, 3}, {1, 3}});
    QTest::newRow("two 2x1 groups side by side")
        << QList<int>{16, 17, 16, 17} << spans({{0, 1}, {0, 1}, {2, 3}, {2, 3}});
    // 32 and 33 begin a 3x1 but the list ends before its third member, so neither forms a group
    // and both fall back to single screens.
    QTest::newRow("group reaching past the last screen stands alone")
        << QList<int>{0, 32, 33} << spans({{0, 0}, {1, 1}, {2, 2}});
    // The 17 at position 0 has no screen before it to pair with, so it stands alone; the 16, 17
    // after it still pair up as screens 1 and 2.
    QTest::newRow("place before the first screen stands alone")
        << QList<int>{17, 16, 17} << spans({{0, 0}, {1, 2}, {1, 2}});
    QTest::newRow("members of groups of different sizes do not merge")
        << QList<int>{16, 33, 34} << spans({{0, 0}, {1, 1}, {2, 2}});
    // The 0 after 32 breaks that 3x1 and leaves 34 without its start, yet the 16, 17 at the end
    // still form their own group at 3 to 4.
    QTest::newRow("a gap breaks the group, the rest still forms one")
        << QList<int>{32, 0, 34, 16, 17} << spans({{0, 0}, {1, 1}, {2, 2}, {3, 4}, {3, 4}});
    QTest::newRow("a group of sixteen") << QList<int>{240, 241, 242, 243, 244, 245, 246, 247,
                                                      248, 249, 250, 251, 252, 253, 254, 255}
                                        << QList<Span>(16, Span{0, 15});
}

void tst_ScreenLayout::groups()
{
    QFETCH(QList<int>, addresses);
    QTEST(ScreenLayout::groups(addresses), "expected");
}

void tst_ScreenLayout::outlineFollowsTheGroup_data()
{
    // Three 100 x 100 cells with a 100 x 75 base: screens from x+10 to x+90, y 22 to 78
    // (side by side); stacked the same grid turned: 300 x 300 client, cells 300 x 100 with a
    // 133 x 100 base, screens from x 93 to 207, y+10 to y+90.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("index");
    QTest::addColumn<Span>("span");
    QTest::addColumn<QList<QLine>>("lines");

    // Each expected list is compared in order: top, bottom, then the closing sides. A lone screen
    // gets all four lines, and group members drop the side that faces another member.
    QTest::newRow("lone, side by side")
        << 0 << 1 << Span{1, 1}
        << QList<QLine>{
               {110, 22, 190, 22}, {110, 78, 190, 78}, {110, 22, 110, 78}, {190, 22, 190, 78}};
    QTest::newRow("first, open to the right")
        << 0 << 0 << Span{0, 2}
        << QList<QLine>{{10, 22, 100, 22}, {10, 78, 100, 78}, {10, 22, 10, 78}};
    // A middle member gets only top and bottom lines, and they run across its whole cell, 100 to
    // 200, so they meet the lines of both neighbours.
    QTest::newRow("middle, lines across the cell")
        << 0 << 1 << Span{0, 2} << QList<QLine>{{100, 22, 200, 22}, {100, 78, 200, 78}};
    QTest::newRow("last, open to the left")
        << 0 << 2 << Span{0, 2}
        << QList<QLine>{{200, 22, 290, 22}, {200, 78, 290, 78}, {290, 22, 290, 78}};
    // Stacked groups turn the picture: the side lines run down to the cell edge at y 100, and only
    // the first member closes its top.
    QTest::newRow("stacked first, open downwards")
        << 1 << 0 << Span{0, 1}
        << QList<QLine>{{93, 10, 93, 100}, {207, 10, 207, 100}, {93, 10, 207, 10}};
    QTest::newRow("stacked last, open upwards")
        << 1 << 1 << Span{0, 1}
        << QList<QLine>{{93, 100, 93, 190}, {207, 100, 207, 190}, {93, 190, 207, 190}};
}

void tst_ScreenLayout::outlineFollowsTheGroup()
{
    QFETCH(int, orientation);
    QFETCH(int, index);
    QFETCH(Span, span);
    // Both grids match the geometry in the comment above, and the orientation column picks which
    // one is built.
    const Grid g = orientation == 0 ? compute(3, 0, QSize(300, 100), 100, 100)
                                    : compute(3, 1, QSize(300, 300), 100, 100);
    QTEST(outline(g, orientation, index, span), "lines");
}

void tst_ScreenLayout::spanCoversTheGroup()
{
    const Grid g = compute(3, 0, QSize(300, 100), 100, 100);
    // The picture of a group runs from the first screen's left edge to the last one's right
    // edge, across the gaps between the cells.
    QCOMPARE(spanRect(g, 0, {0, 2}), QRect(QPoint(10, 22), QPoint(290, 78)));
    // A span of one screen gives exactly that cell's screen rectangle.
    QCOMPARE(spanRect(g, 0, {1, 1}), screenRect(g, cellRect(g, 0, 1)));
    const Grid s = compute(2, 1, QSize(300, 200), 100, 100);
    // Two stacked 300 x 100 cells, so the picture runs from y 10 in the first cell to y 190 in the
    // second, and x stays at the base's 93 to 207.
    QCOMPARE(spanRect(s, 1, {0, 1}), QRect(QPoint(93, 10), QPoint(207, 190)));
}

void tst_ScreenLayout::frames_data()
{
    using namespace AnimationStrips;
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("open");
    QTest::addColumn<int>("close");
    QTest::addColumn<int>("counter");
    QTest::addColumn<bool>("phase");
    QTest::addColumn<int>("frame");

    // strip(s, f) is the index of frame f of strip s in the flat frame list; code(c, f) is the
    // same for strips counted from FirstCodeStrip, as the opening and closing codes pick them.
    const auto strip = [](int s, int f) { return s * FramesPerStrip + f; };
    const auto code = [&](int c, int f) { return strip(FirstCodeStrip + c, f); };
    // Cut rows follow the counter's half rather than the phase: counter 16 gives frame 0 and
    // counters 17 and 20 give frame 32, the stop-holding kind included.
    QTest::newRow("cut, first half: old picture") << 0 << 0 << 0 << 16 << false << strip(0, 0);
    QTest::newRow("cut, second half: new picture") << 0 << 0 << 0 << 17 << true << strip(0, 32);
    QTest::newRow("stop holding blinks like a cut") << 15 << 0 << 0 << 20 << false << strip(0, 32);
    QTest::newRow("fading forwards") << 1 << 1 << 1 << 5 << false << strip(FadeStrip, 5);
    // Going backwards reads the strip from its end. Counter 5 gives frame 27, counter 9 gives 23
    // and counter 4 gives 28, each 32 minus the counter.
    QTest::newRow("fading backwards") << 1 << 1 << 1 << 5 << true << strip(FadeStrip, 27);
    QTest::newRow("PIP fade fades") << 13 << 1 << 1 << 9 << true << strip(FadeStrip, 23);
    // A wipe plays its opening strip forwards in both phases, so phase true still gives frame 7 at
    // counter 7.
    QTest::newRow("wipe runs its opening, both phases") << 4 << 2 << 0 << 7 << true << code(2, 7);
    QTest::newRow("title opening") << 2 << 3 << 2 << 4 << false << code(3, 4);
    // On a title the closing code 2 plays opening strip 3 backwards, so counter 4 gives frame 28
    // of code strip 3.
    QTest::newRow("title closing to the right: slide from the right backwards")
        << 2 << 3 << 2 << 4 << true << code(3, 28);
    QTest::newRow("PIP closing wipe to centre: from-centre strip backwards")
        << 12 << 0 << 9 << 0 << true << code(8, 32);
    QTest::newRow("fade out runs fade in backwards") << 14 << 1 << 1 << 32 << true << code(1, 0);
    // Opening code 99 has no strip and falls back to code strip 0, the cut's.
    QTest::newRow("damaged opening code reads as cut") << 6 << 99 << 0 << 3 << false << code(0, 3);
    // Counter 40 lies past the strip and is held at its frame 32.
    QTest::newRow("damaged counter is clamped") << 1 << 1 << 1 << 40 << false << strip(1, 32);
}

void tst_ScreenLayout::frames()
{
    QFETCH(int, kind);
    QFETCH(int, open);
    QFETCH(int, close);
    QFETCH(int, counter);
    QFETCH(bool, phase);
    // Only the kind, the opening and the closing are set; every other field keeps its default.
    TEffect e;
    e.setEffectKind(kind);
    e.setOpen(open);
    e.setClose(close);
    const int frame = AnimationStrips::frameOf(e, counter, phase);
    QTEST(frame, "frame");
    // Whatever the inputs, the frame must index into the list that render() draws.
    QVERIFY(frame >= 0 && frame < AnimationStrips::FrameCount);
}

void tst_ScreenLayout::counterWrapsAndFlipsPhase()
{
    int counter = 0;
    int flips = 0;
    QList<int> seen;
    for (int step = 0; step < 2 * AnimationStrips::FramesPerStrip; ++step) {
        // advance() moves the counter one step and returns true on the step that wraps it, so
        // flips counts the wraps.
        flips += AnimationStrips::advance(counter) ? 1 : 0;
        seen << counter;
    }
    // Over 2 * FramesPerStrip steps the counter wraps twice, reaches LastFrame, passes 0 once per
    // wrap and ends back at 0.
    QCOMPARE(flips, 2);
    QCOMPARE(*std::max_element(seen.begin(), seen.end()), AnimationStrips::LastFrame);
    QCOMPARE(seen.count(0), 2);
    QCOMPARE(counter, 0);
    // The drawn image list has a frame for every index frameOf can give.
    QCOMPARE(AnimationStrips::render(QSize(8, 6)).size(), AnimationStrips::FrameCount);
}

QTEST_MAIN(tst_ScreenLayout)
#include "tst_screenlayout.moc"
