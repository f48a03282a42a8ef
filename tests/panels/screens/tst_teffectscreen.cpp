// The effect screen and the effect box as widgets: animation only while shown, cells reachable
// the same way from the mouse, the keyboard and the accessibility interface, drag and drop of
// effects between the two.
#include "panels/screens/AnimationStrips.h"
#include "panels/screens/EffectMime.h"
#include "panels/screens/EffectScreenAccessible.h"
#include "panels/screens/TEffectBox.h"
#include "panels/screens/TEffectScreen.h"
#include "show/TEffect.h"

#include <QAccessible>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page holding a screen and a box inside a tab widget, as the live show will hold them.
struct Page
{
    // The only owning member: addTab reparents page and other to it, and the layout puts screen
    // and box under page, so deleting tabs frees all four pointers.
    QTabWidget tabs;
    QWidget *page = new QWidget;
    QWidget *other = new QWidget;
    TEffectScreen *screen = new TEffectScreen;
    TEffectBox *box = new TEffectBox;

    // An empty names list replaces these three defaults, which is how drop() builds a page with no
    // screen.
    explicit Page(const QStringList &names = {QStringLiteral("Left"), QStringLiteral("Centre"),
                                              QStringLiteral("Right")})
    {
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(screen);
        layout->addWidget(box);
        tabs.addTab(page, QStringLiteral("Live Show"));
        tabs.addTab(other, QStringLiteral("Other"));
        for (int i = 0; i < names.size(); ++i)
            screen->AddScreen(names[i], i + 1, 0);
        // The size gives the cells room, and show() matters because the screen animates only while
        // it is really visible.
        tabs.resize(640, 480);
        tabs.show();
    }
    // The centre of a cell as the screen reports it, used as the point for mouse and drop events
    // on the viewport.
    QPoint centreOf(int cell) const { return screen->cellRect(cell).center(); }
};

// An effect whose every field differs from its default and from the others.
std::unique_ptr<TEffect> distinctEffect(const QString &name)
{
    // Built with make_unique so the caller owns it and can pass a reference or a copy where
    // needed.
    auto e = std::make_unique<TEffect>();
    e->setName(name);
    e->setEffectKind(Effects::DoublePip);
    // Each field from Device on gets 3 * f + 1, so no two fields share a value and a field copied
    // into the wrong place shows up. EffectKind keeps DoublePip and DeviceType keeps what the
    // constructor gave it.
    for (int f = TEffect::Device; f < TEffect::FieldCount; ++f) {
        const auto field = TEffect::Field(f);
        if (field != TEffect::EffectKind && field != TEffect::DeviceType)
            e->set(field, 3 * f + 1);
    }
    return e;
}

void compareEffects(const TEffect &actual, const TEffect &expected)
{
    // The name is compared apart because the field loop covers numbered fields only. A failed
    // QCOMPARE returns from this helper alone, and the test is already marked failed.
    QCOMPARE(actual.name(), expected.name());
    for (int f = TEffect::Device; f < TEffect::FieldCount; ++f)
        QCOMPARE(actual.get(TEffect::Field(f)), expected.get(TEffect::Field(f)));
}

// Which widget receives the drop in drop().
enum class Target { Screen, Box };

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry EffectMime::Source and Target.
Q_DECLARE_METATYPE(EffectMime::Source)
Q_DECLARE_METATYPE(Target)

class tst_TEffectScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void animatesOnlyWhileShown_data();
    void animatesOnlyWhileShown();
    void wakesOnlyWhenAFrameChanges();
    void framesDrawnWhenShownMatchTheWholeList();
    void cellsAreAccessibleByDevice();
    void everyWayOfActingOnACellRaisesTheSameSignal_data();
    void everyWayOfActingOnACellRaisesTheSameSignal();
    void dragFromTheBoxCarriesTheEffect();
    void drop_data();
    void drop();
    void boxKeepsItemsAndEffectsInStep();
};

void tst_TEffectScreen::animatesOnlyWhileShown_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the screen itself hidden") << "self";
    QTest::newRow("its page hidden") << "page";
    QTest::newRow("another tab chosen") << "tab";
    QTest::newRow("the window hidden") << "window";
}

void tst_TEffectScreen::animatesOnlyWhileShown()
{
    QFETCH(QString, how);
    Page p;
    // The screen starts its clock once it has images and screens and is shown; the box needs
    // StartTimer from its owner as well.
    p.screen->SetAnimationImages(AnimationStrips::render(QSize(16, 12)));
    p.box->SetImages(AnimationStrips::render(QSize(16, 12)));
    p.box->AddEffect(std::make_unique<TEffect>());
    QVERIFY(!p.box->isAnimating()); // the owner starts the box
    p.box->StartTimer();
    QVERIFY(p.screen->isAnimating());
    QVERIFY(p.box->isAnimating());
    // Both counters must first move on their own, proving each clock really ticked before anything
    // is hidden.
    const int screenStart = p.screen->frameCounter();
    const int boxStart = p.box->frameCounter();
    QTRY_VERIFY(p.screen->frameCounter() != screenStart);
    QTRY_VERIFY(p.box->frameCounter() != boxStart);

    // Each row hides the pair a different way: directly, through the parent page, by choosing the
    // other tab or by hiding the top window. All four must stop both clocks.
    const std::function<void(bool)> setShown = [&](bool shown) {
        if (how == "self") {
            p.screen->setVisible(shown);
            p.box->setVisible(shown);
        } else if (how == "page") {
            p.page->setVisible(shown);
        } else if (how == "tab") {
            p.tabs.setCurrentIndex(shown ? 0 : 1);
        } else {
            p.tabs.setVisible(shown);
        }
    };
    setShown(false);
    QVERIFY(!p.screen->isAnimating());
    QVERIFY(!p.box->isAnimating());
    // Hiding stops the box's clock but keeps its owner's start, which is what lets showing again
    // resume it.
    QVERIFY(p.box->timerStarted());
    setShown(true);
    QVERIFY(p.screen->isAnimating());
    QVERIFY(p.box->isAnimating());
    // A box the owner stopped stays still when shown again.
    p.box->StopTimer();
    setShown(false);
    setShown(true);
    QVERIFY(!p.box->isAnimating());
}

// A Cut only blinks at the middle and the end of the counter: the clock sleeps in between. A
// fade changes at every step. Nothing that moves (no images, no screens): no timer at all.
void tst_TEffectScreen::wakesOnlyWhenAFrameChanges()
{
    Page p;
    p.screen->SetAnimationImages(AnimationStrips::render(QSize(16, 12)));
    QVERIFY(p.screen->isAnimating());
    QTRY_COMPARE(p.screen->frameCounter(), 1); // the first look, one step after the change
    // On a cut no frame differs between the first look and the blink, so the next change is
    // checked against LastFrame / 2 + 1 rather than 2.
    QTRY_VERIFY(p.screen->frameCounter() != 1);
    QCOMPARE(p.screen->frameCounter(), AnimationStrips::LastFrame / 2 + 1); // straight to the blink

    // Turning this effect into a fade and refreshing makes every step change a frame, so the clock
    // must wake on each one.
    p.screen->Effect(1)->setEffectKind(Effects::Fading);
    p.screen->Refresh();
    QTRY_VERIFY(p.screen->frameCounter() != AnimationStrips::LastFrame / 2 + 1);
    for (int i = 0; i < 3; ++i) {
        const int before = p.screen->frameCounter();
        QTRY_VERIFY(p.screen->frameCounter() != before);
        // Each wake moves the counter by exactly one and wraps at FramesPerStrip.
        QCOMPARE(p.screen->frameCounter(), (before + 1) % AnimationStrips::FramesPerStrip);
    }

    // An empty image list stops the clock, and so does Clear, which leaves no screen; QTRY allows
    // the stop to come after the call returns.
    p.screen->SetAnimationImages(QList<QPixmap>{});
    QTRY_VERIFY(!p.screen->isAnimating());
    p.screen->SetAnimationImages(AnimationStrips::render(QSize(16, 12)));
    QVERIFY(p.screen->isAnimating());
    p.screen->Clear();
    QTRY_VERIFY(!p.screen->isAnimating());

    // The box alike: an empty box stands still even when started.
    p.box->SetImages(AnimationStrips::render(QSize(16, 12)));
    // Started yet empty, the box must not tick; its first effect, a fade, starts the clock at
    // once.
    p.box->StartTimer();
    QTRY_VERIFY(!p.box->isAnimating());
    auto fade = std::make_unique<TEffect>();
    fade->setEffectKind(Effects::Fading);
    p.box->AddEffect(std::move(fade));
    QVERIFY(p.box->isAnimating());
    const int before = p.box->frameCounter();
    QTRY_VERIFY(p.box->frameCounter() != before);
    QVERIFY(p.box->isAnimating());
}

// The live show draws its frames one at a time as they are shown; each is the picture of the
// whole list drawn at once.
void tst_TEffectScreen::framesDrawnWhenShownMatchTheWholeList()
{
    const QSize size(16, 12);
    const QList<QPixmap> whole = AnimationStrips::render(size);
    // Frames::drawn holds the same frames as render() but draws each one when it is asked for.
    const AnimationStrips::Frames drawn = AnimationStrips::Frames::drawn(size);
    QCOMPARE(drawn.count(), int(whole.size()));
    QCOMPARE(drawn.frameSize(), size);
    // The indices cover the first frame, the last of the first strip, one inside the second strip
    // and the very last. They are compared as QImage because QPixmap has no equality operator.
    for (int index : {0, AnimationStrips::LastFrame, AnimationStrips::FramesPerStrip + 7,
                      AnimationStrips::FrameCount - 1})
        QCOMPARE(drawn.at(index).toImage(), whole[index].toImage());
    // An index outside the list gives a null pixmap rather than a failure, and a default Frames
    // holds nothing.
    QVERIFY(drawn.at(-1).isNull());
    QVERIFY(drawn.at(AnimationStrips::FrameCount).isNull());
    QVERIFY(AnimationStrips::Frames().isEmpty());
}

void tst_TEffectScreen::cellsAreAccessibleByDevice()
{
    Page p;
    // The screen's interface, whose children are its cells in order.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(p.screen);
    QVERIFY(iface);
    QCOMPARE(iface->childCount(), 3);
    const QStringList names{"Left", "Centre", "Right"};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface *cell = iface->child(i);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), names[i]);
        QCOMPARE(cell->role(), QAccessible::ListItem);
        QCOMPARE(iface->indexOfChild(cell), i);
        QCOMPARE(cell->parent(), iface);
        QVERIFY(cell->actionInterface());
        // childAt, given the centre of a cell's rect(), must return that same child, so hit
        // testing and the reported rectangles agree.
        QCOMPARE(iface->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }
    // A renamed or selected device reads afresh.
    p.screen->SetName(1, QStringLiteral("Middle"));
    p.screen->SetSelected(1, 1);
    // The name and the selection are read at the time of asking, so the change shows without
    // rebuilding the interface.
    QCOMPARE(iface->child(1)->text(QAccessible::Name), QStringLiteral("Middle"));
    QVERIFY(iface->child(1)->state().selected);
    QVERIFY(!iface->child(0)->state().selected);

    // A rebuilt wall with fewer devices leaves no stale child behind.
    QAccessibleInterface *third = iface->child(2);
    p.screen->Clear();
    p.screen->AddScreen(QStringLiteral("Solo"), 5, 0);
    // After the rebuild only one child exists, and index 2 returns null.
    QCOMPARE(iface->childCount(), 1);
    QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("Solo"));
    QVERIFY(!iface->child(2));
    QVERIFY(!third->isValid());
    third->actionInterface()->doAction(EffectScreenAccessibility::selectAction()); // no effect
}

void tst_TEffectScreen::everyWayOfActingOnACellRaisesTheSameSignal_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("press"); // cellPressed, else cellDoubleClicked
    QTest::addColumn<int>("modifiers");

    QTest::newRow("mouse click") << "click" << true << int(Qt::NoModifier);
    QTest::newRow("Ctrl click") << "ctrl-click" << true << int(Qt::ControlModifier);
    QTest::newRow("Enter on the current cell") << "enter" << true << int(Qt::NoModifier);
    QTest::newRow("Ctrl Enter") << "ctrl-enter" << true << int(Qt::ControlModifier);
    QTest::newRow("accessible Select") << "select" << true << int(Qt::NoModifier);
    QTest::newRow("accessible Press") << "a11y-press" << true << int(Qt::NoModifier);
    // A Toggle arrives as a press with Ctrl held, like a Ctrl click.
    QTest::newRow("accessible Toggle") << "toggle" << true << int(Qt::ControlModifier);
    QTest::newRow("double click") << "double" << false << 0;
    QTest::newRow("accessible Edit") << "edit" << false << 0;
}

void tst_TEffectScreen::everyWayOfActingOnACellRaisesTheSameSignal()
{
    QFETCH(QString, way);
    QFETCH(bool, press);
    QFETCH(int, modifiers);
    // The last of the three cells, so the keyboard path has to walk all the way to the end.
    constexpr int Cell = 2;
    Page p;
    // The key clicks below go to the focused screen.
    p.screen->setFocus();
    QSignalSpy pressed(p.screen, &TEffectScreen::cellPressed);
    QSignalSpy doubled(p.screen, &TEffectScreen::cellDoubleClicked);
    // The action interface is taken before any input, so every way acts on the same child.
    QAccessibleActionInterface *actions =
        QAccessible::queryAccessibleInterface(p.screen)->child(Cell)->actionInterface();

    if (way == "click" || way == "ctrl-click") {
        // Mouse input goes to the viewport, where the screen takes its mouse events, aimed at the
        // cell's centre.
        QTest::mouseClick(p.screen->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers),
                          p.centreOf(Cell));
    } else if (way == "enter" || way == "ctrl-enter") {
        // Three Right presses from the first cell; the third must leave the current cell at 2.
        QTest::keyClick(p.screen, Qt::Key_Right);
        QTest::keyClick(p.screen, Qt::Key_Right);
        QTest::keyClick(p.screen, Qt::Key_Right); // stops at the last screen
        QCOMPARE(p.screen->currentCell(), Cell);
        QTest::keyClick(p.screen, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    } else if (way == "select") {
        actions->doAction(EffectScreenAccessibility::selectAction());
    } else if (way == "a11y-press") {
        actions->doAction(QAccessibleActionInterface::pressAction());
    } else if (way == "toggle") {
        actions->doAction(QAccessibleActionInterface::toggleAction());
    } else if (way == "double") {
        QTest::mouseDClick(p.screen->viewport(), Qt::LeftButton, {}, p.centreOf(Cell));
    } else {
        actions->doAction(EffectScreenAccessibility::editAction());
    }

    if (press) {
        // A press way gives exactly one cellPressed carrying the cell and the modifiers, no
        // cellDoubleClicked, and makes the pressed cell current.
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pressed[0][0].toInt(), Cell);
        QCOMPARE(int(pressed[0][1].value<Qt::KeyboardModifiers>()), modifiers);
        QCOMPARE(doubled.count(), 0);
        QCOMPARE(p.screen->currentCell(), Cell);
    } else {
        // A double way raises cellDoubleClicked once with the cell index.
        QCOMPARE(doubled.count(), 1);
        QCOMPARE(doubled[0][0].toInt(), Cell);
    }
}

void tst_TEffectScreen::dragFromTheBoxCarriesTheEffect()
{
    TEffectBox box;
    // A plain first item puts the dragged one at row 1, so the test shows that the row travels
    // with the drag.
    box.AddEffect(std::make_unique<TEffect>());
    const std::unique_ptr<TEffect> expected = distinctEffect(QStringLiteral("Wall PIP = 2"));
    auto copy = std::make_unique<TEffect>();
    // A separate copy goes into the box, and expected stays as the reference for comparison.
    copy->Assign(*expected);
    copy->setName(expected->name());
    box.AddEffect(std::move(copy));

    // The data a drag of the second item takes, through the path the view's drag uses.
    QVERIFY(box.model()->mimeTypes().contains(QLatin1String(EffectMime::Format)));
    // The model's mimeData is what the view's drag calls; the returned QMimeData is the caller's
    // to delete, as the unique_ptr does.
    std::unique_ptr<QMimeData> data(box.model()->mimeData({box.model()->index(1, 0)}));
    QVERIFY(data);
    // decode gives an empty optional when the data lacks the effect format, which QVERIFY catches.
    std::optional<EffectMime::Dragged> dragged = EffectMime::decode(data.get());
    QVERIFY(dragged);
    QCOMPARE(dragged->source, EffectMime::Source::Box);
    QCOMPARE(dragged->index, 1);
    compareEffects(*dragged->effect, *expected);

    // And back from a screen, whose drag the box takes.
    TEffectScreen screen;
    screen.AddScreen(QStringLiteral("A"), 1, 0);
    // Only cell 0 exists, so mimeForCell(1) returns null.
    screen.PutEffect(0, *expected);
    std::unique_ptr<QMimeData> back(screen.mimeForCell(0));
    dragged = EffectMime::decode(back.get());
    QVERIFY(dragged);
    QCOMPARE(dragged->source, EffectMime::Source::Screen);
    compareEffects(*dragged->effect, *expected);
    QVERIFY(!screen.mimeForCell(1));
}

void tst_TEffectScreen::drop_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<EffectMime::Source>("source");
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("cell");     // where the drop lands on the screen
    QTest::addColumn<int>("expected"); // the cell of the signal, -1: no signal

    QTest::newRow("box effect on the first cell")
        << Target::Screen << EffectMime::Source::Box << 3 << 0 << 0;
    QTest::newRow("box effect on the last cell")
        << Target::Screen << EffectMime::Source::Box << 3 << 2 << 2;
    QTest::newRow("screen effect refused by the screen")
        << Target::Screen << EffectMime::Source::Screen << 3 << 1 << -1;
    // With no screen there is no cell to land on, so even a box effect is refused.
    QTest::newRow("no screen, no drop")
        << Target::Screen << EffectMime::Source::Box << 0 << 0 << -1;
    // For a drop on the box, the expected value is the index the screen drag carries, the 7 given
    // to encode below.
    QTest::newRow("screen effect into the box")
        << Target::Box << EffectMime::Source::Screen << 3 << 0 << 7;
    QTest::newRow("box refuses its own items")
        << Target::Box << EffectMime::Source::Box << 3 << 0 << -1;
}

void tst_TEffectScreen::drop()
{
    QFETCH(Target, target);
    QFETCH(EffectMime::Source, source);
    QFETCH(int, screens);
    QFETCH(int, cell);
    QFETCH(int, expected);
    QStringList names;
    for (int i = 0; i < screens; ++i)
        names << QStringLiteral("Screen %1").arg(i + 1);
    Page p(names);
    const std::unique_ptr<TEffect> effect = distinctEffect(QStringLiteral("Dropped"));
    // The 7 is the box row when a screen receives the drop and the screen index when the box does.
    std::unique_ptr<QMimeData> data(EffectMime::encode(*effect, source, 7));
    // Counted by hand: a spy cannot keep the effect, which is valid during the signal only.
    int onScreen = 0, onBox = 0;
    std::unique_ptr<TEffect> received;
    int receivedIndex = -1;
    int boxRow = -1;
    // The widget is the context object, so the lambda is disconnected when the widget goes.
    connect(p.screen, &TEffectScreen::effectDropped, p.screen,
            [&](int index, const TEffect &e, int row) {
                ++onScreen;
                boxRow = row;
                receivedIndex = index;
                received = std::make_unique<TEffect>();
                received->Assign(e);
                received->setName(e.name());
            });
    connect(p.box, &TEffectBox::effectDropped, p.box, [&](const TEffect &e, int screenIndex) {
        ++onBox;
        receivedIndex = screenIndex;
        received = std::make_unique<TEffect>();
        received->Assign(e);
        received->setName(e.name());
    });

    // Drags reach the viewport, where these views take their drag events.
    QWidget *viewport = target == Target::Screen ? p.screen->viewport() : p.box->viewport();
    const QPoint at = target == Target::Screen ? p.centreOf(cell) : viewport->rect().center();
    // The same data goes through enter, move and drop, in the order a real drag sends them.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent dropped(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &dropped);

    // Move and drop are accepted only where a signal is expected, and at most one signal fires in
    // all.
    QCOMPARE(move.isAccepted(), expected >= 0);
    QCOMPARE(dropped.isAccepted(), expected >= 0);
    QCOMPARE(onScreen + onBox, expected >= 0 ? 1 : 0);
    if (expected < 0)
        return;
    QCOMPARE(target == Target::Screen ? onScreen : onBox, 1);
    QCOMPARE(receivedIndex, expected);
    if (target == Target::Screen)
        QCOMPARE(boxRow, 7); // the box item the drag came from
    compareEffects(*received, *effect);
}

void tst_TEffectScreen::boxKeepsItemsAndEffectsInStep()
{
    TEffectBox box;
    // Shows each item's text, adding the effect's name when it differs, so a box whose items and
    // effects drift apart fails with a readable list.
    const auto captions = [&box] {
        QStringList out;
        for (int i = 0; i < box.count(); ++i) {
            out << box.item(i)->text();
            if (box.Effect(i)->name() != out.last())
                out.last() += QStringLiteral(" (effect: %1)").arg(box.Effect(i)->name());
        }
        return out;
    };
    // Cut appears twice, to check that IndexOfName gives the first match.
    for (const char *name : {"Cut", "Fade", "Cut"}) {
        auto e = std::make_unique<TEffect>();
        e->setName(QString::fromLatin1(name));
        box.AddEffect(std::move(e));
    }
    QCOMPARE(box.IndexOfName(QStringLiteral("Cut")), 0);
    QCOMPARE(box.IndexOfName(QStringLiteral("Wipe")), -1);
    box.RenameItem(0, QStringLiteral("Wipe"));
    // After item 0 is renamed, the only Cut is at 2, so IndexOfName reads the renamed name.
    QCOMPARE(box.IndexOfName(QStringLiteral("Cut")), 2);
    const std::unique_ptr<TEffect> other = distinctEffect(QStringLiteral("Other name"));
    // StoreEffect takes the other effect's content (its kind becomes DoublePip) but keeps the
    // item's name Fade.
    box.StoreEffect(1, *other);
    QCOMPARE(box.Effect(1)->name(), QStringLiteral("Fade")); // storing keeps the item's name
    QCOMPARE(box.Effect(1)->effectKind(), int(Effects::DoublePip));
    // Deleting item 0 leaves Fade and Cut; index 5 lies outside and changes nothing.
    box.DeleteItem(0);
    box.DeleteItem(5); // outside: nothing
    QCOMPARE(captions(), (QStringList{"Fade", "Cut"}));
    // Past the last item Effect returns null.
    QVERIFY(!box.Effect(2));

    QTemporaryDir dir;
    box.SetFileName(dir.filePath(QStringLiteral("live.ebx")));
    box.list().setName(QStringLiteral("live"));
    QVERIFY(box.Save());
    TEffectBox loaded;
    // An item already there shows that Load replaces the list rather than appending to it.
    loaded.AddEffect(std::make_unique<TEffect>()); // replaced by the load
    loaded.SetFileName(box.FileName());
    QVERIFY(loaded.Load());
    // Loading into a second box leaves the saved one as it was.
    QCOMPARE(captions(), (QStringList{"Fade", "Cut"}));
    QCOMPARE(loaded.count(), 2);
    QCOMPARE(loaded.item(0)->text(), QStringLiteral("Fade"));
    compareEffects(*loaded.Effect(0), *box.Effect(0));
    loaded.SetFileName(dir.filePath(QStringLiteral("missing.ebx")));
    // A missing file fails and leaves the box empty.
    QVERIFY(!loaded.Load());
    QCOMPARE(loaded.count(), 0);
    QVERIFY(!loaded.Effect(0));
}

QTEST_MAIN(tst_TEffectScreen)
#include "tst_teffectscreen.moc"
