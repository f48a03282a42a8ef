/*
 * Checks TSmallCombo, a line edit with a TSmallBitBtn arrow that drops down either an assigned
 * QMenu or a temporary menu built from its own items, and also checks the arrow button on its own.
 * Events are plain callbacks such as OnChange, OnClick and OnDropDown that take the sender.
 * Counter records how often each one fires and from whom, while QSignalSpy watches the matching Qt
 * signals. The tests cover index range, when changes are raised, choosing from and sharing menus,
 * closing an open list from the arrow, the arrow's pixels, the disabled text colour, border
 * geometry, and mouse and focus events.
 */
#include "ui/controls/TSmallBitBtn.h"
#include "ui/controls/TSmallCombo.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts an event's raises and checks that the combo itself is the sender.
struct Counter
{
    int count = 0;
    QObject *lastSender = nullptr;

    // The returned lambda captures this, so the Counter must outlive every use of the callback;
    // each test keeps it on the stack for the whole test.
    TRRNotifyEvent handler()
    {
        return [this](QObject *sender) {
            ++count;
            lastSender = sender;
        };
    }
};

// The menu is owned by parent, and captions are used as given, so "&" marks an accelerator and
// "&&" stands for a literal ampersand.
QMenu *makeMenu(const QStringList &captions, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    for (const QString &caption : captions)
        menu->addAction(caption);
    return menu;
}

// The temporary drop-down menu is expected to be released through deferred deletion; sending the
// posted DeferredDelete events runs it now, so a QPointer to the menu can be checked for null.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_TSmallCombo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void itemIndex_data();
    void itemIndex();
    void changeRaisedOnlyOnChange();
    void choosingFromAssignedMenu();
    void sharedMenuAnswersToLastOpener();
    void temporaryMenuFromItems();
    void popUpMenuSelectsFirstEntry();
    void arrowClosesOpenList_data();
    void arrowClosesOpenList();
    void arrowPainting_data();
    void arrowPainting();
    void arrowClick();
    void disabledTextColour_data();
    void disabledTextColour();
    void borderStyle_data();
    void borderStyle();
    void mouseMoveAndFocusEvents();
};

void tst_TSmallCombo::itemIndex_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("menu"); // empty: no menu assigned
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<QString>("expectedText");

    const QStringList three{"Rivo", "Duna", "Aux"};
    const QStringList types{"&Rivo", "&Duna"};
    // Any index outside 0..count-1 gives -1 and empty text. With a menu assigned, the range comes
    // from the menu's entries and not the items: with three items and two entries, index 2 gives
    // -1. Captions are shown without accelerator marks, so "R&&D" displays as "R&D".
    QTest::newRow("items: 5 of three") << three << QStringList() << 5 << -1 << "";
    QTest::newRow("items: 3 of three") << three << QStringList() << 3 << -1 << "";
    QTest::newRow("items: first") << three << QStringList() << 0 << 0 << "Rivo";
    QTest::newRow("items: last") << three << QStringList() << 2 << 2 << "Aux";
    QTest::newRow("items: -1") << three << QStringList() << -1 << -1 << "";
    QTest::newRow("items: -2") << three << QStringList() << -2 << -1 << "";
    QTest::newRow("no items: 0") << QStringList() << QStringList() << 0 << -1 << "";
    QTest::newRow("menu: second entry") << QStringList() << types << 1 << 1 << "Duna";
    QTest::newRow("menu: 2 of two") << QStringList() << types << 2 << -1 << "";
    QTest::newRow("menu counts, not items") << three << types << 2 << -1 << "";
    QTest::newRow("menu: literal ampersand")
        << QStringList() << QStringList{"R&&D"} << 0 << 0 << "R&D";
}

void tst_TSmallCombo::itemIndex()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, menu);
    QFETCH(int, index);
    QFETCH(int, expectedIndex);
    QFETCH(QString, expectedText);

    TSmallCombo combo;
    for (const QString &item : items)
        combo.AddItem(item);
    if (!menu.isEmpty())
        combo.setPopUpMenu(makeMenu(menu, &combo));
    combo.setItemIndex(index);

    QCOMPARE(combo.ItemIndex(), expectedIndex);
    QCOMPARE(combo.Text(), expectedText);
    // The text is read both through Text() and from the edit field, and the two must agree.
    QCOMPARE(combo.edit()->text(), expectedText);
}

void tst_TSmallCombo::changeRaisedOnlyOnChange()
{
    TSmallCombo combo;
    Counter changes;
    combo.OnChange = changes.handler();
    QSignalSpy spy(&combo, &TSmallCombo::itemIndexChanged);

    // An index set before the items exist is not remembered.
    combo.setItemIndex(1);
    QCOMPARE(changes.count, 0);
    combo.AddItem("a");
    combo.AddItem("b");
    combo.AddItem("c");
    // The index stays -1 after the items arrive because the earlier out-of-range index was already
    // turned into -1, not stored.
    QCOMPARE(combo.ItemIndex(), -1);
    QCOMPARE(changes.count, 0);

    combo.setItemIndex(1);
    // A real change raises OnChange exactly once, with the combo itself as sender.
    QCOMPARE(changes.count, 1);
    QCOMPARE(changes.lastSender, &combo);
    combo.setItemIndex(1);
    QCOMPARE(changes.count, 1);

    // Out of range: one change to -1, then nothing more.
    combo.setItemIndex(5);
    combo.setItemIndex(7);
    // The count is 2 because setting 5 moved the index from 1 to -1, and setting 7 left it at -1.
    QCOMPARE(changes.count, 2);
    QCOMPARE(combo.ItemIndex(), -1);

    // Adding applies the index again without changing it.
    combo.setItemIndex(2);
    combo.AddItem("d");
    // The third change comes only from setItemIndex(2), which moves -1 to 2; AddItem raises none,
    // and the text stays "c".
    QCOMPARE(changes.count, 3);
    QCOMPARE(combo.Text(), "c");

    // Clear resets the index to -1 and counts as a change. itemIndexChanged is emitted alongside
    // every OnChange and carries the new index.
    combo.Clear();
    QCOMPARE(combo.ItemIndex(), -1);
    QCOMPARE(combo.Text(), "");
    QCOMPARE(changes.count, 4);
    QCOMPARE(spy.count(), 4);
    QCOMPARE(spy.last().at(0).toInt(), -1);
}

void tst_TSmallCombo::choosingFromAssignedMenu()
{
    QWidget window;
    window.resize(300, 200);
    auto *combo = new TSmallCombo(&window);
    combo->move(20, 30);
    QMenu *menu = makeMenu({"&Rivo", "&Duna"}, &window);
    combo->setPopUpMenu(menu);
    window.show();

    Counter changes, dropDowns;
    int clicks = 0;
    int indexSeenByClick = -2;
    combo->OnChange = changes.handler();
    combo->OnDropDown = dropDowns.handler();
    combo->OnClick = [&](QObject *sender) {
        QCOMPARE(sender, combo);
        ++clicks;
        indexSeenByClick = combo->ItemIndex();
    };
    QSignalSpy activated(combo, &TSmallCombo::activated);

    // Opening shows the assigned menu at the global position of the combo's bottom-left corner and
    // raises OnDropDown once.
    combo->setDroppedDown(true);
    QVERIFY(combo->DroppedDown());
    QVERIFY(menu->isVisible());
    QCOMPARE(dropDowns.count, 1);
    QCOMPARE(menu->pos(), combo->mapToGlobal(QPoint(0, combo->height())));

    // Triggering an action stands in for the user choosing it. OnClick already sees index 1, so
    // the index is updated before the click callback runs.
    menu->actions().at(1)->trigger();
    QCOMPARE(combo->ItemIndex(), 1);
    QCOMPARE(combo->Text(), "Duna");
    QCOMPARE(clicks, 1);
    QCOMPARE(indexSeenByClick, 1);
    QCOMPARE(changes.count, 1);

    // The same entry again: a click, but no change.
    menu->actions().at(1)->trigger();
    QCOMPARE(clicks, 2);
    QCOMPARE(changes.count, 1);
    // activated is emitted for every choice, like OnClick, even when the index does not change.
    QCOMPARE(activated.count(), 2);

    combo->setDroppedDown(false);
    QVERIFY(!menu->isVisible());
    QVERIFY(!combo->DroppedDown());
}

// When one menu is assigned to two combos, a choice goes only to the combo that last dropped the
// menu down.
void tst_TSmallCombo::sharedMenuAnswersToLastOpener()
{
    QWidget window;
    window.resize(300, 200);
    auto *first = new TSmallCombo(&window);
    auto *second = new TSmallCombo(&window);
    second->move(0, 40);
    QMenu *menu = makeMenu({"Rivo", "Duna"}, &window);
    first->setPopUpMenu(menu);
    second->setPopUpMenu(menu);
    window.show();
    int firstClicks = 0;
    first->OnClick = [&](QObject *) { ++firstClicks; };

    first->setDroppedDown(true);
    QVERIFY(first->DroppedDown());
    QVERIFY(!second->DroppedDown());
    menu->actions().at(1)->trigger();
    menu->hide();
    QCOMPARE(first->ItemIndex(), 1);
    // The second combo is still at 0, the first entry selected when the menu was assigned; the
    // first combo's choice does not reach it.
    QCOMPARE(second->ItemIndex(), 0);

    second->setDroppedDown(true);
    menu->actions().at(1)->trigger();
    menu->hide();
    QCOMPARE(second->ItemIndex(), 1);
    // After the second combo opens the shared menu, the choice goes to it alone, so the first
    // combo's click count stays at 1.
    QCOMPARE(firstClicks, 1);
}

void tst_TSmallCombo::temporaryMenuFromItems()
{
    QWidget window;
    window.resize(300, 200);
    auto *combo = new TSmallCombo(&window);
    combo->move(10, 10);
    const QStringList texts{"Rivo", "Rack", "Duna", "Hidden"};
    for (const QString &text : texts)
        combo->AddItem(text);
    combo->SetItemEnabled(2, false);
    combo->SetItemVisible(3, false);
    combo->SetItemVisible(9, false); // ignored
    // Disabling or hiding an item keeps it in the list, and index 9 is out of range, so the count
    // stays 4.
    QCOMPARE(combo->Count(), 4);
    window.show();

    Counter changes, clicks, dropDowns;
    combo->OnChange = changes.handler();
    combo->OnClick = clicks.handler();
    combo->OnDropDown = dropDowns.handler();

    // The temporary menu is built anew for each drop-down, so the second round checks that nothing
    // carries over from the first.
    for (int round = 1; round <= 2; ++round) {
        // Clicking the arrow opens a temporary menu created as a child of the combo, named
        // "DropDownMenu".
        QTest::mouseClick(combo->button(), Qt::LeftButton);
        QVERIFY(combo->DroppedDown());
        QCOMPARE(dropDowns.count, round);
        QPointer<QMenu> menu = combo->findChild<QMenu *>("DropDownMenu");
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), combo->mapToGlobal(QPoint(0, combo->height())));

        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), texts.size());
        QSet<QKeyCombination> accelerators;
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->iconText(), texts[i]); // the caption without accelerator marks
            QCOMPARE(actions[i]->isVisible(), i != 3);
            // A hidden action also reports itself disabled.
            QCOMPARE(actions[i]->isEnabled(), i != 2 && i != 3);
        }
        // Each usable entry gets its own accelerator.
        for (int i : {0, 1}) {
            // mnemonic() returns the key after "&" in an action's text. The two usable entries,
            // "Rivo" and "Rack", share the first letter R, so the set reaching size 2 shows that
            // one of them got a different key.
            const QKeySequence key = QKeySequence::mnemonic(actions[i]->text());
            QVERIFY2(!key.isEmpty(), qPrintable(actions[i]->text()));
            accelerators.insert(key[0]);
        }
        QCOMPARE(accelerators.size(), 2);

        // Choosing the same entry twice: two clicks, one change, a fresh list each time.
        actions[1]->trigger();
        QCOMPARE(combo->ItemIndex(), 1);
        QCOMPARE(combo->Text(), "Rack");
        // One click is raised per choice, so the click count equals the round; changes stays 1
        // because round 2 chooses index 1 again.
        QCOMPARE(clicks.count, round);
        QCOMPARE(changes.count, 1);
        // After the choice the temporary menu is scheduled for deletion; once deletes are flushed,
        // the pointer is null and the combo reports that it is closed.
        flushDeletes();
        QVERIFY(menu.isNull());
        QVERIFY(!combo->DroppedDown());
    }
}

void tst_TSmallCombo::popUpMenuSelectsFirstEntry()
{
    QWidget window;
    window.resize(300, 200);
    auto *combo = new TSmallCombo(&window);
    combo->AddItem("a");
    combo->AddItem("b");
    combo->setItemIndex(1);
    window.show();

    // Opening with items creates the temporary menu, and assigning a menu while it is open must
    // discard that menu and close the list.
    combo->setDroppedDown(true);
    QPointer<QMenu> temporary = combo->findChild<QMenu *>("DropDownMenu");
    QVERIFY(temporary);

    Counter changes;
    combo->OnChange = changes.handler();
    QMenu *menu = makeMenu({"Rivo", "Duna"}, &window);
    combo->setPopUpMenu(menu);
    QCOMPARE(combo->PopUpMenu(), menu);
    // Assigning a menu moves the index from 1 to 0, raises one change and shows the menu's first
    // caption.
    QCOMPARE(combo->ItemIndex(), 0);
    QCOMPARE(combo->Text(), "Rivo");
    QCOMPARE(changes.count, 1);
    flushDeletes();
    QVERIFY(temporary.isNull());
    QVERIFY(!combo->DroppedDown());

    combo->setItemIndex(1);
    combo->setPopUpMenu(menu);
    // Assigning the same menu again still resets the index to 0.
    QCOMPARE(combo->ItemIndex(), 0);

    // Without a menu the items are the list again.
    combo->setPopUpMenu(nullptr);
    QCOMPARE(combo->ItemIndex(), 0);
    // The index 0 is kept, but the text now comes from the items, "a", instead of the menu.
    QCOMPARE(combo->Text(), "a");
}

// Every row is checked for both list kinds: the temporary menu built from items and an assigned
// menu.
void tst_TSmallCombo::arrowClosesOpenList_data()
{
    QTest::addColumn<bool>("assignedMenu");
    QTest::addColumn<bool>("onArrow");
    QTest::newRow("items, press on the arrow") << false << true;
    QTest::newRow("items, press on the text") << false << false;
    QTest::newRow("menu, press on the arrow") << true << true;
    QTest::newRow("menu, press on the text") << true << false;
}

// A press outside an open list closes it and is then replayed to the widget under the mouse.
// On the arrow that replay would open the list again at once, so the list asks Qt not to replay
// it there. (The offscreen platform never replays, so the request itself is what is checked.)
void tst_TSmallCombo::arrowClosesOpenList()
{
    QFETCH(bool, assignedMenu);
    QFETCH(bool, onArrow);

    QWidget window;
    window.resize(300, 200);
    auto *combo = new TSmallCombo(&window);
    combo->move(10, 10);
    combo->AddItem("a");
    if (assignedMenu)
        combo->setPopUpMenu(makeMenu({"Rivo", "Duna"}, &window));
    window.show();

    for (int round = 0; round < 2; ++round) {
        combo->setDroppedDown(true);
        QMenu *menu = assignedMenu ? combo->PopUpMenu() : combo->findChild<QMenu *>("DropDownMenu");
        QVERIFY(menu && menu->isVisible());
        // The attribute must start clear on every opening, so a press on the arrow in one round
        // does not affect a press on the text in the next.
        QVERIFY(!menu->testAttribute(Qt::WA_NoMouseReplay));

        QWidget *target = onArrow ? static_cast<QWidget *>(combo->button()) : combo->edit();
        const QPoint global = target->mapToGlobal(target->rect().center());
        // The press is aimed at the centre of the target and given in menu coordinates, so the
        // menu receives a press that lies outside itself.
        QMouseEvent press(QEvent::MouseButtonPress, menu->mapFromGlobal(global), global,
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
        QVERIFY(!combo->DroppedDown());
        QCOMPARE(menu->testAttribute(Qt::WA_NoMouseReplay), onArrow);
    }
}

// The triangle is 7 pixels wide and 4 tall, so it needs at least 8x6; the 7x6 and 8x5 rows draw
// none. frameWidth sets the thickness of the bevel.
void tst_TSmallCombo::arrowPainting_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<bool>("triangle");

    QTest::newRow("17x17 up") << QSize(17, 17) << false << 2 << true;
    QTest::newRow("17x17 pressed") << QSize(17, 17) << true << 2 << true;
    QTest::newRow("17x17 frame 1") << QSize(17, 17) << false << 1 << true;
    QTest::newRow("30x20 frame 3") << QSize(30, 20) << false << 3 << true;
    QTest::newRow("8x6 smallest") << QSize(8, 6) << false << 2 << true;
    QTest::newRow("7x6 too narrow") << QSize(7, 6) << false << 2 << false;
    QTest::newRow("8x5 too low") << QSize(8, 5) << false << 2 << false;
}

void tst_TSmallCombo::arrowPainting()
{
    QFETCH(QSize, size);
    QFETCH(bool, pressed);
    QFETCH(int, frameWidth);
    QFETCH(bool, triangle);

    const QColor face(200, 180, 160), light(250, 250, 240), shadow(100, 90, 80);
    TSmallBitBtn button;
    QPalette palette = button.palette();
    palette.setColor(QPalette::Button, face);
    palette.setColor(QPalette::Light, light);
    palette.setColor(QPalette::Dark, shadow);
    button.setPalette(palette);
    button.resize(size);
    button.setPressed(pressed);
    button.setFrameWidth(frameWidth);

    // Filling the image with magenta first makes any pixel the button leaves unpainted differ from
    // every expected colour.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    button.render(&image);
    const auto at = [&](int x, int y) { return image.pixelColor(x, y); };
    const auto black = [&](int x, int y) {
        return image.rect().contains(x, y) && at(x, y) == QColor(Qt::black);
    };

    int blackPixels = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            blackPixels += black(x, y);
    // A triangle has 7 + 5 + 3 + 1 = 16 black pixels, one row per step.
    QCOMPARE(blackPixels, triangle ? 7 + 5 + 3 + 1 : 0);

    if (triangle) {
        // For 17x17, left = (17-7)/2 = 5 and top = (17-4)/2 = 6. Row r covers x from 5+r to 11-r,
        // so row 0 spans 5..11 and row 3 is the single pixel at x 8.
        const int left = (size.width() - 7) / 2;
        const int top = (size.height() - 4) / 2;
        for (int row = 0; row < 4; ++row) {
            const int first = left + row, last = left + 6 - row;
            QVERIFY2(black(first, top + row) && black(last, top + row),
                     qPrintable(QString::number(row)));
            // The pixels just outside each row must not be black; black() answers false outside
            // the image, so checks at the edge stay valid.
            QVERIFY(!black(first - 1, top + row));
            QVERIFY(!black(last + 1, top + row));
        }
    }

    // When up, the top-left corner is light and the bottom-right corner is shadow, a raised bevel;
    // when pressed, both corners are the face colour.
    QCOMPARE(at(0, 0), pressed ? face : light);
    QCOMPARE(at(size.width() - 1, size.height() - 1), pressed ? face : shadow);
    // The bevel is frameWidth pixels thick. For 30x20 with frame 3, the light band ends at x 2 and
    // the face starts at x 3, while on the right the shadow starts at x 27 and the face ends at x
    // 26.
    if (size.width() >= 17) {
        const int y = size.height() / 2;
        QCOMPARE(at(frameWidth - 1, y), pressed ? face : light);
        QCOMPARE(at(frameWidth, y), face);
        QCOMPARE(at(size.width() - frameWidth, y), pressed ? face : shadow);
        QCOMPARE(at(size.width() - frameWidth - 1, y), face);
    }
}

void tst_TSmallCombo::arrowClick()
{
    TSmallBitBtn button;
    button.resize(17, 17);
    button.show();
    Counter clicks;
    button.OnClick = clicks.handler();
    QSignalSpy clicked(&button, &TSmallBitBtn::clicked);

    // A press sets Pressed; a release over the button clears it, raises OnClick with the button as
    // sender and emits clicked once.
    QTest::mousePress(&button, Qt::LeftButton);
    QVERIFY(button.Pressed());
    QTest::mouseRelease(&button, Qt::LeftButton);
    QVERIFY(!button.Pressed());
    QCOMPARE(clicks.count, 1);
    QCOMPARE(clicks.lastSender, &button);
    QCOMPARE(clicked.count(), 1);

    // Released away from the button: no click.
    QTest::mousePress(&button, Qt::LeftButton);
    // (40, 40) lies outside the 17x17 button.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(!button.Pressed());
    QCOMPARE(clicks.count, 1);

    button.setPressed(true);
    // Click() raises a click directly and also clears the pressed state.
    button.Click();
    QVERIFY(!button.Pressed());
    QCOMPARE(clicks.count, 2);
}

void tst_TSmallCombo::disabledTextColour_data()
{
    QTest::addColumn<bool>("throughParent");
    QTest::newRow("combo disabled") << false;
    QTest::newRow("parent disabled") << true;
}

void tst_TSmallCombo::disabledTextColour()
{
    QFETCH(bool, throughParent);

    QWidget panel;
    auto *combo = new TSmallCombo(&panel);
    combo->setFontColor(Qt::blue);
    QWidget *switched = throughParent ? &panel : static_cast<QWidget *>(combo);
    // The Normal-group Dark colour is captured before disabling and must differ from blue, so the
    // comparisons below prove that the colour really changes.
    const QColor buttonShadow = combo->palette().color(QPalette::Normal, QPalette::Dark);
    QVERIFY(buttonShadow != QColor(Qt::blue));

    // palette() answers in the colour group the edit field paints with in its current state.
    QCOMPARE(combo->edit()->palette().color(QPalette::Text), QColor(Qt::blue));
    switched->setEnabled(false);
    // While disabled, directly or through its parent, the text uses the combo's Dark colour
    // instead of the font colour; enabling again restores blue.
    QCOMPARE(combo->edit()->palette().color(QPalette::Text), buttonShadow);
    switched->setEnabled(true);
    QCOMPARE(combo->edit()->palette().color(QPalette::Text), QColor(Qt::blue));
}

void tst_TSmallCombo::borderStyle_data()
{
    QTest::addColumn<TSmallCombo::TBorderStyle>("style");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("buttonRect");
    QTest::addColumn<int>("frameWidth");

    // With bsSingle the button is inset 2 px and is square with side height - 4: 145x21 gives 17
    // at x 145-2-17 = 126, and 200x30 gives 26 at x 172. With bsNone it fills the full height
    // flush right, at x 145-21 = 124 with frame width 1.
    QTest::newRow("single") << TSmallCombo::bsSingle << QSize(145, 21) << QRect(126, 2, 17, 17)
                            << 2;
    QTest::newRow("none") << TSmallCombo::bsNone << QSize(145, 21) << QRect(124, 0, 21, 21) << 1;
    QTest::newRow("single, larger")
        << TSmallCombo::bsSingle << QSize(200, 30) << QRect(172, 2, 26, 26) << 2;
}

void tst_TSmallCombo::borderStyle()
{
    QFETCH(TSmallCombo::TBorderStyle, style);
    QFETCH(QSize, size);
    QFETCH(QRect, buttonRect);
    QFETCH(int, frameWidth);

    TSmallCombo combo;
    // A new combo starts at 145x21 with bsSingle.
    QCOMPARE(combo.size(), QSize(145, 21));
    QCOMPARE(combo.BorderStyle(), TSmallCombo::bsSingle);
    combo.resize(size);
    combo.setBorderStyle(style);

    QCOMPARE(combo.button()->geometry(), buttonRect);
    QCOMPARE(combo.button()->FrameWidth(), frameWidth);
    // The edit always covers the whole combo and the button lies over its right end; the edit
    // draws a frame only for bsSingle.
    QCOMPARE(combo.edit()->geometry(), combo.rect());
    QCOMPARE(combo.edit()->hasFrame(), style == TSmallCombo::bsSingle);
    QCOMPARE(combo.findChild<QLineEdit *>("Edit"), combo.edit());
    QCOMPARE(combo.findChild<TSmallBitBtn *>("Button"), combo.button());
}

void tst_TSmallCombo::mouseMoveAndFocusEvents()
{
    QWidget window;
    window.resize(300, 200);
    auto *combo = new TSmallCombo(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 50);
    combo->AddItem("a");
    window.show();
    window.activateWindow();
    // The window must be active before focus changes take effect and raise OnEnter or OnExit.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();

    Counter moves, enters, exits;
    combo->OnMouseMoveChange = moves.handler();
    combo->OnEnter = enters.handler();
    combo->OnExit = exits.handler();

    QTest::mouseMove(combo->edit(), QPoint(10, 10));
    // A mouse move over either child raises the combo's OnMouseMoveChange with the combo as
    // sender; a move can produce more than one event, so only a lower bound is checked.
    QVERIFY(moves.count >= 1);
    const int overEdit = moves.count;
    QTest::mouseMove(combo->button(), QPoint(5, 5));
    QVERIFY(moves.count > overEdit);
    QCOMPARE(moves.lastSender, combo);

    combo->setFocus();
    // Focus entering the combo raises OnEnter once, with the combo as sender.
    QCOMPARE(enters.count, 1);
    QCOMPARE(enters.lastSender, combo);

    // The list taking the keyboard while open is not the focus leaving.
    combo->setDroppedDown(true);
    combo->setDroppedDown(false);
    QCOMPARE(exits.count, 0);
    QCOMPARE(enters.count, 1);

    other->setFocus();
    // Moving focus to another widget is what raises OnExit.
    QCOMPARE(exits.count, 1);
}

// QTEST_MAIN supplies main(), and the .moc include is needed for the Q_OBJECT class declared in
// this file.
QTEST_MAIN(tst_TSmallCombo)
#include "tst_tsmallcombo.moc"
