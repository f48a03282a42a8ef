#include "panels/rivo/EmbeddedLayout.h"

#include "panels/rivo/RivoLogoTabs.h"
#include "panels/rivo/TForm_Settings_Matrix.h"
#include "panels/rivo/TMatrixMode.h"
#include "panels/rivo/TRivo_main.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace {

// The layout, possibly nested, that holds `widget` directly, with the widget's index in it.
QLayout *holder(QLayout *layout, QWidget *widget, int &index)
{
    if (!layout)
        return nullptr;
    const int found = layout->indexOf(widget);
    if (found >= 0 && layout->itemAt(found)->widget() == widget) {
        index = found;
        return layout;
    }
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = holder(layout->itemAt(i)->layout(), widget, index))
            return inner;
    }
    return nullptr;
}

} // namespace

void EmbeddedLayout::lend(const std::vector<Loan> &loans)
{
    if (m_lent)
        return;
    m_lent = true;
    for (const Loan &loan : loans) {
        QWidget *widget = loan.widget;
        if (!widget || !loan.into)
            continue;
        Home home;
        home.widget = widget;
        home.parent = widget->parentWidget();
        home.hidden = widget->isHidden();
        if (home.parent) {
            home.layout = holder(home.parent->layout(), widget, home.index);
            if (auto *grid = qobject_cast<QGridLayout *>(home.layout.data())) {
                grid->getItemPosition(home.index, &home.row, &home.column, &home.rowSpan,
                                      &home.columnSpan);
            } else if (auto *box = qobject_cast<QBoxLayout *>(home.layout.data())) {
                home.stretch = box->stretch(home.index);
            }
            if (home.layout)
                home.alignment = home.layout->itemAt(home.index)->alignment();
        }
        // Recorded one at a time, just before each leaves: giving back in reverse order puts
        // every widget at the index it had, however many left the same layout.
        m_homes.push_back(home);
        if (home.layout)
            home.layout->removeWidget(widget);
        loan.into->addWidget(widget); // reparents to the borrowing form
        widget->setVisible(!home.hidden);
    }
}

void EmbeddedLayout::giveBack()
{
    if (!m_lent)
        return;
    m_lent = false;
    for (auto it = m_homes.rbegin(); it != m_homes.rend(); ++it) {
        QWidget *widget = it->widget;
        if (!widget || !it->parent)
            continue;
        if (QLayout *current =
                widget->parentWidget() ? widget->parentWidget()->layout() : nullptr) {
            int index = -1;
            if (QLayout *in = holder(current, widget, index))
                in->removeWidget(widget);
        }
        if (auto *grid = qobject_cast<QGridLayout *>(it->layout.data())) {
            grid->addWidget(widget, it->row, it->column, it->rowSpan, it->columnSpan,
                            it->alignment);
        } else if (auto *box = qobject_cast<QBoxLayout *>(it->layout.data())) {
            box->insertWidget(it->index, widget, it->stretch, it->alignment);
        } else if (it->layout) {
            it->layout->addWidget(widget);
        }
        // A nested layout hands the widget to its own parent; a parent without layout gets it
        // back as a plain child.
        if (widget->parentWidget() != it->parent)
            widget->setParent(it->parent);
        widget->setVisible(!it->hidden);
    }
    m_homes.clear();
}

// --- the mixer panel's side ---------------------------------------------------------------------

void TRivo_main::setEmbeddedHosts(QWidget *inputs, QWidget *mainTab, QWidget *previewTab)
{
    // The parts go back before the page that held them can change or go away.
    m_embeddedLayout.giveBack();
    if (inputs != m_embeddedInputs) {
        m_embeddedInputs = inputs;
        m_embeddedRows = {};
        // One row per output on the page: its input buttons, then its freeze button.
        if (auto *column = inputs ? qobject_cast<QBoxLayout *>(inputs->layout()) : nullptr) {
            for (auto &row : m_embeddedRows) {
                row = new QHBoxLayout;
                column->addLayout(row);
            }
        }
    }
    m_embeddedMain = mainTab;
    m_embeddedPreview = previewTab;
    applyEmbeddedLayout();
}

bool TRivo_main::embeddedLayout() const
{
    return m_embeddedLayout.lent();
}

QWidget *TRivo_main::storingAnchor()
{
    return m_embeddedLayout.lent() && m_embeddedInputs ? m_embeddedInputs.data() : this;
}

void TRivo_main::applyEmbeddedLayout()
{
    const bool embedded = m_multi.value(Rivo::EDSEB) != 0;
    auto into = [](QWidget *host) {
        return host ? qobject_cast<QBoxLayout *>(host->layout()) : nullptr;
    };
    if (embedded && m_embeddedRows[0] && m_embeddedRows[1]) {
        m_embeddedLayout.lend({{m_matrix->inputRow(1), m_embeddedRows[0]},
                               {m_matrix->freezeBox(1), m_embeddedRows[0]},
                               {m_matrix->inputRow(2), m_embeddedRows[1]},
                               {m_matrix->freezeBox(2), m_embeddedRows[1]},
                               {m_logos->assignmentStrip(false), into(m_embeddedMain)},
                               {m_matrix->assignmentGrid(), into(m_embeddedPreview)}});
    } else if (!embedded) {
        m_embeddedLayout.giveBack();
    }
    // The effect display belongs to the panel's own keys, not to the page's.
    m_effectKeyLabel->setVisible(!embedded);
    m_effectName->setVisible(!embedded);
    if (embedded) {
        m_matrix->hide();
        m_matrixSettings->hide();
    } else {
        m_matrix->setVisible(m_matrixShown);
    }
    QAction *checked = action(embedded        ? QStringLiteral("Embedded1")
                              : m_matrixShown ? QStringLiteral("Matrix1")
                                              : QStringLiteral("Mixer1"));
    if (checked)
        checked->setChecked(true); // the mode items are exclusive: the others uncheck
    if (onEmbeddedLayout)
        onEmbeddedLayout(embedded);
}
