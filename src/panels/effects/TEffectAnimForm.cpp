/*
 * Builds the "Effect Animation" dialog as two halves, opening and closing, each a group box with
 * an exclusive button group of radio entries and a duration scroll bar with its label. Showing the
 * dialog runs FillLists, which rebuilds both lists for the bound effect's kind and selects its
 * current codes with signals blocked. Hiding deletes the entries. Choices flow back through
 * entryToggled and durationChanged, which write straight into the bound effect and emit the
 * matching signal.
 */
#include "TEffectAnimForm.h"

#include "show/TEffect.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

TEffectAnimForm::TEffectAnimForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EffectAnimForm"));
    setWindowTitle(QStringLiteral("Effect Animation"));

    m_open = buildHalf(QStringLiteral("Opening"), "RGOpening", "SBOpenDuration", "LOpenDuration");
    m_close =
        buildHalf(QStringLiteral("Closing"), "RGClosing", "SBCloseDuration", "LCloseDuration");

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_open.group);
    layout->addWidget(m_close.group);
}

TEffectAnimForm::Half TEffectAnimForm::buildHalf(const QString &title, const char *listName,
                                                 const char *barName, const char *labelName)
{
    // The half is chosen by its title text: any title other than "Closing" builds an opening half.
    const bool closing = title == QLatin1String("Closing");
    Half half;
    half.group = new QGroupBox(title, this);
    half.group->setObjectName(QLatin1String(listName));
    auto *column = new QVBoxLayout(half.group);
    half.entries = new QVBoxLayout;
    column->addLayout(half.entries);

    // The group is parented to the dialog, while its buttons belong to the group box, so
    // ClearLists must delete them itself.
    half.list = new QButtonGroup(this);
    half.list->setObjectName(QLatin1String(listName) + QLatin1String("List"));
    half.list->setExclusive(true);
    // idToggled fires for every way of choosing an entry: mouse, arrow keys, accessibility.
    connect(half.list, &QButtonGroup::idToggled, this,
            [this, closing](int id, bool checked) { entryToggled(closing, id, checked); });

    half.durationRow = new QWidget(half.group);
    auto *row = new QHBoxLayout(half.durationRow);
    row->setContentsMargins(0, 0, 0, 0);
    half.bar = new QScrollBar(Qt::Horizontal, half.durationRow);
    half.bar->setObjectName(QLatin1String(barName));
    half.bar->setAccessibleName(title + QLatin1String(" duration"));
    half.bar->setRange(0, MaxDuration);
    half.bar->setPageStep(5);
    // Placeholder until fillHalf sets the bound effect's duration.
    half.value = new QLabel(durationText(0), half.durationRow);
    half.value->setObjectName(QLatin1String(labelName));
    half.value->setMinimumWidth(40);
    row->addWidget(half.bar, 1);
    row->addWidget(half.value);
    column->addWidget(half.durationRow);
    column->addStretch();
    connect(half.bar, &QScrollBar::valueChanged, this,
            [this, closing](int) { durationChanged(closing); });
    return half;
}

QString TEffectAnimForm::durationText(int tenths)
{
    // The 'g' format drops trailing zeros: 5 tenths gives "0.5s", 100 gives "10s", 15 gives
    // "1.5s".
    return QString::number(tenths / 10.0, 'g', 3) + QLatin1Char('s');
}

void TEffectAnimForm::SetEffect(TEffect *effect)
{
    m_effect = effect;
    // A hidden dialog has no entries; showEvent fills them when it next appears.
    if (isVisible())
        FillLists();
}

void TEffectAnimForm::showEvent(QShowEvent *event)
{
    FillLists();
    QDialog::showEvent(event);
}

void TEffectAnimForm::hideEvent(QHideEvent *event)
{
    ClearLists();
    QDialog::hideEvent(event);
}

void TEffectAnimForm::ClearLists()
{
    // Each button is removed from its group before deletion so the group keeps no pointer to it.
    for (Half *half : {&m_open, &m_close}) {
        const auto buttons = half->list->buttons();
        for (QAbstractButton *b : buttons) {
            half->list->removeButton(b);
            delete b;
        }
    }
}

void TEffectAnimForm::FillLists()
{
    // Clearing first keeps a rebind while visible from stacking a second set of entries.
    ClearLists();
    fillHalf(m_open, false);
    fillHalf(m_close, true);

    // A Stop Holding has no animation; a full-screen transition only its opening motion, which
    // takes the effect's own duration.
    const bool stop = !m_effect || m_effect->IsStopHolding();
    const bool windowed = m_effect && m_effect->IsWindowed();
    m_open.group->setVisible(!stop);
    m_open.durationRow->setVisible(windowed);
    // With no effect both groups hide.
    m_close.group->setVisible(!stop && windowed);
    m_close.durationRow->setVisible(windowed);
}

void TEffectAnimForm::fillHalf(Half &half, bool closing)
{
    // With no effect, kind 0 and code 0 are used.
    const int row = m_effect ? m_effect->KindIndex() : 0;
    const int code = m_effect ? (closing ? m_effect->close() : m_effect->open()) : 0;
    // A closing code is mapped to its list position. An unselectable position falls back to the
    // kind's default, mapped the same way.
    int selected = closing ? Effects::closingPosition(code) : code;
    if (!Effects::isSelectablePosition(row, selected)) {
        const int fallback = Effects::defaultAnimation(row);
        selected = closing ? Effects::closingPosition(fallback) : fallback;
    }

    // Without the blocker, setChecked would fire idToggled and write the shown value back into the
    // effect.
    const QSignalBlocker block(half.list);
    for (int position = 0; position < Effects::AnimationCount; ++position) {
        const int entryCode = closing ? Effects::closingCodeAt(position) : position;
        // The names carry "&&" for an ampersand, which is also how a button shows one.
        auto *button = new QRadioButton(closing ? Effects::closingName(entryCode)
                                                : Effects::openingName(entryCode),
                                        half.group);
        button->setEnabled(Effects::isSelectablePosition(row, position));
        // The id is the list position, which entryToggled receives.
        half.list->addButton(button, position);
        half.entries->addWidget(button);
        // Entries added while the dialog is up would otherwise appear only on the next pass of
        // the event loop.
        button->setVisible(true);
        button->setChecked(position == selected);
    }

    // Blocked so setValue does not run durationChanged. setValue clamps to 0..MaxDuration, so a
    // stored 150 shows "10s" while the effect keeps 150.
    const QSignalBlocker blockBar(half.bar);
    const int tenths =
        m_effect ? (closing ? m_effect->closeDuration() : m_effect->openDuration()) : 0;
    half.bar->setValue(tenths);
    half.value->setText(durationText(half.bar->value()));
}

void TEffectAnimForm::entryToggled(bool closing, int position, bool checked)
{
    // The exclusive group also reports the entry losing its check; only the newly checked one
    // acts.
    if (!checked || !m_effect)
        return;
    if (closing) {
        // A closing position is turned back into its code; an opening position is the code itself.
        m_effect->setClose(Effects::closingCodeAt(position));
        Q_EMIT closeChanged();
    } else {
        m_effect->setOpen(position);
        Q_EMIT openChanged();
    }
}

void TEffectAnimForm::durationChanged(bool closing)
{
    Half &half = closing ? m_close : m_open;
    // The label follows the bar even with no effect bound.
    half.value->setText(durationText(half.bar->value()));
    if (!m_effect)
        return;
    if (closing) {
        m_effect->setCloseDuration(half.bar->value());
        Q_EMIT closeDurationChanged();
    } else {
        m_effect->setOpenDuration(half.bar->value());
        Q_EMIT openDurationChanged();
    }
}
