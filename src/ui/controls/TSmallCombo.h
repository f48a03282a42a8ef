#pragma once

#include "ui/controls/TSmallBitBtn.h"

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QAction;
class QLineEdit;

// A compact drop-down selector: a read-only edit field filling the control and a small arrow
// button at its right edge. Its list is either its own items (each with a visible and an enabled
// flag) or an assigned popup menu, whose item positions then serve as indices.
//
// Parts, by object name: "Edit" (the edit field), "Button" (the arrow) and, while the list
// built from the items exists, "DropDownMenu".
class TSmallCombo : public QWidget
{
    Q_OBJECT
public:
    enum TBorderStyle { bsNone, bsSingle };

    explicit TSmallCombo(QWidget *parent = nullptr);
    ~TSmallCombo() override;

    // Appends an item (visible and enabled) and returns its index. The current ItemIndex is
    // applied again, so an index set before the items existed stays -1.
    int AddItem(const QString &text);
    // Removes every item; ItemIndex is applied again (and so becomes -1 without a menu).
    void Clear();
    int Count() const { return int(m_items.size()); }
    QString Item(int index) const;
    // Out-of-range indices are ignored (false for the getters).
    bool ItemVisible(int index) const;
    void SetItemVisible(int index, bool visible);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);

    // -1 when nothing is selected. With a popup menu the index counts the menu's entries
    // (separators included), otherwise the items; anything out of range gives -1 and an empty
    // text. OnChange is raised only when the index changes.
    int ItemIndex() const { return m_itemIndex; }
    void setItemIndex(int index);
    // The text shown: the chosen item, or the chosen menu entry without its accelerator marks.
    QString Text() const;

    // The menu used as the list instead of the items (not owned). Assigning it discards the list
    // built from the items and selects entry 0.
    QMenu *PopUpMenu() const { return m_menu; }
    void setPopUpMenu(QMenu *menu);

    // True while the list is open; assigning true opens it just below the control.
    bool DroppedDown() const;
    void setDroppedDown(bool dropped);

    // bsSingle: framed edit field, arrow inset by 2 pixels with a frame of 2. bsNone: no frame,
    // arrow filling the height at the right edge with a frame of 1.
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(TBorderStyle style);

    // Background and text colour of the edit field. While disabled the text is drawn in the
    // button-shadow colour instead.
    QColor Color() const;
    void setColor(const QColor &color);
    QColor FontColor() const;
    void setFontColor(const QColor &color);

    QLineEdit *edit() const { return m_edit; }
    TSmallBitBtn *button() const { return m_button; }

    QSize sizeHint() const override { return {145, 21}; }

    TRRNotifyEvent OnChange;          // ItemIndex changed
    TRRNotifyEvent OnClick;           // an entry was chosen, even the current one
    TRRNotifyEvent OnDropDown;        // the list is about to open
    TRRNotifyEvent OnMouseMoveChange; // the mouse moved over the edit field or the arrow
    TRRNotifyEvent OnEnter;           // keyboard focus arrived
    TRRNotifyEvent OnExit;            // keyboard focus left

Q_SIGNALS:
    void itemIndexChanged(int index);
    void activated(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct ItemEntry
    {
        QString text;
        bool visible = true;
        bool enabled = true;
    };

    void dropDown();
    void choose(int index);
    void menuTriggered(QAction *action);
    void claimMenu();
    bool ownsMenu() const;
    QMenu *listMenu() const;
    QMenu *buildTemporaryMenu();
    void discardTemporaryMenu();
    static void discard(QMenu *menu);
    void layoutParts();
    void applyTextColour();
    static void fire(const TRRNotifyEvent &event, QObject *sender);

    QLineEdit *m_edit;
    TSmallBitBtn *m_button;
    std::vector<ItemEntry> m_items;
    QPointer<QMenu> m_menu;
    QPointer<QMenu> m_tempMenu;
    int m_itemIndex = -1;
    TBorderStyle m_borderStyle = bsSingle;
    QColor m_fontColour; // invalid: the palette's text colour
};
