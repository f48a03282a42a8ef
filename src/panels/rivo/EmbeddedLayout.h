#pragma once

#include <QPointer>
#include <Qt>

#include <vector>

class QBoxLayout;
class QLayout;
class QWidget;

// Lends widgets of one form to another and gives them back exactly where they were: the same
// parent, the same layout cell or position, the same shown or hidden state. Lending twice or
// giving back twice does nothing. A widget is only ever moved between living parents, so it is
// never left without an owner; a widget or home that went away is skipped.
class EmbeddedLayout
{
public:
    struct Loan
    {
        QWidget *widget;
        QBoxLayout *into; // a layout of the borrowing form
    };

    EmbeddedLayout() = default;
    EmbeddedLayout(const EmbeddedLayout &) = delete;
    EmbeddedLayout &operator=(const EmbeddedLayout &) = delete;

    // Moves the widgets, in order, to the end of their target layouts.
    void lend(const std::vector<Loan> &loans);
    void giveBack();
    bool lent() const { return m_lent; }

private:
    struct Home
    {
        QPointer<QWidget> widget;
        QPointer<QWidget> parent;
        QPointer<QLayout> layout; // the layout holding the widget (may be a nested one)
        int index = -1;
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        int stretch = 0;
        Qt::Alignment alignment;
        bool hidden = false;
    };
    std::vector<Home> m_homes; // in lending order; given back in reverse
    bool m_lent = false;
};
