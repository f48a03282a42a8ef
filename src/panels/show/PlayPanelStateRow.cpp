/*
 * Builds one slot's row of eight widgets into a shared grid and redraws them from a View snapshot.
 * The constructor creates the widgets under `owner`, places them left to right in grid row `row`,
 * and sends the two freeze toggles and the stop button to the row's callbacks, each used only if
 * it is set. show() is the only place the displayed state changes: it blanks the device fields of
 * an inactive slot and enables just the buttons the view allows.
 */
#include "panels/show/PlayPanelStateRow.h"
#include "ui/controls/OperatorToggle.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QToolButton>

namespace {
// A read-only cell that takes no focus, so the operator can neither type into it nor tab to it;
// the object name carries the slot, e.g. slot 3 gives "name_main_3".
QLineEdit *cell(QWidget *owner, const QString &name, int width)
{
    auto *e = new QLineEdit(owner);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setMinimumWidth(width);
    e->setFixedHeight(22);
    return e;
}

// Buttons start disabled; only show() enables them, once a view says the slot allows it.
QToolButton *button(QWidget *owner, const QString &name, const QString &text, bool checkable)
{
    auto *b = new QToolButton(owner);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(checkable);
    b->setFixedHeight(22);
    b->setMinimumWidth(64);
    b->setEnabled(false);
    return b;
}
} // namespace

PlayPanelStateRow::PlayPanelStateRow(int slot, QWidget *owner, QGridLayout *grid, int row)
    : m_name(cell(owner, QStringLiteral("name_kesh_%1").arg(slot), 90)),
      m_main(cell(owner, QStringLiteral("name_main_%1").arg(slot), 90)),
      m_freezeM(
          button(owner, QStringLiteral("SBFreezeM%1").arg(slot), QStringLiteral("Freeze M"), true)),
      m_prev(cell(owner, QStringLiteral("name_prev_%1").arg(slot), 90)),
      m_freezeP(
          button(owner, QStringLiteral("SBFreezeP%1").arg(slot), QStringLiteral("Freeze P"), true)),
      m_take(cell(owner, QStringLiteral("name_take_%1").arg(slot), 40)),
      m_effect(cell(owner, QStringLiteral("name_effect_%1").arg(slot), 120)),
      m_stop(button(owner, QStringLiteral("SBStop_H%1").arg(slot), QStringLiteral("Stop"), false))
{
    m_take->setAutoFillBackground(true);
    // Columns 0 to 7 in this order match the eight header labels the play panel puts in grid row
    // 0.
    int column = 0;
    for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_main),
                       static_cast<QWidget *>(m_freezeM), static_cast<QWidget *>(m_prev),
                       static_cast<QWidget *>(m_freezeP), static_cast<QWidget *>(m_take),
                       static_cast<QWidget *>(m_effect), static_cast<QWidget *>(m_stop)})
        grid->addWidget(w, row, column++);

    // show() sets the buttons from the device with their signals blocked: nothing is written back.
    onOperatorToggle(m_freezeM, m_freezeM, [this](bool down) {
        // An unset callback makes the button do nothing.
        if (OnFreezeMain)
            OnFreezeMain(down);
    });
    onOperatorToggle(m_freezeP, m_freezeP, [this](bool down) {
        if (OnFreezePreview)
            OnFreezePreview(down);
    });
    QObject::connect(m_stop, &QToolButton::clicked, m_stop, [this] {
        if (OnStop)
            OnStop();
    });
}

void PlayPanelStateRow::setName(const QString &name)
{
    m_name->setText(name);
}

QString PlayPanelStateRow::name() const
{
    return m_name->text();
}

void PlayPanelStateRow::show(const View &view)
{
    // An inactive slot shows empty main and preview, whatever the view holds.
    m_main->setText(view.active ? view.main : QString());
    m_prev->setText(view.active ? view.preview : QString());
    // A device that left the run shows as lost until it is back; one whose confirmation did not
    // come in time shows its effect as late.
    QString effect = view.active ? view.effect : QString();
    // Lost wins over late, and the late suffix is added only for an active slot: an effect "Wipe"
    // that is late shows "Wipe (late)", and an inactive late slot shows nothing.
    if (view.lost)
        effect = QStringLiteral("lost");
    else if (view.late && view.active)
        effect += QStringLiteral(" (late)");
    m_effect->setText(effect);
    QPalette ep = m_effect->palette();
    // Red for lost, orange for late; otherwise the name cell's own Base colour, so a plain row
    // keeps one colour.
    ep.setColor(QPalette::Base, view.lost   ? QColor(Qt::red)
                                : view.late ? QColor(255, 165, 0)
                                            : m_name->palette().color(QPalette::Base));
    m_effect->setPalette(ep);

    QPalette p = m_take->palette();
    p.setColor(QPalette::Base, view.active && view.taking
                                   ? QColor(Qt::green)
                                   : m_name->palette().color(QPalette::Base));
    m_take->setPalette(p);
    m_take->setProperty("taking", view.active && view.taking);

    m_freezeM->setEnabled(view.active);
    // Preview freeze exists only on a Rivo; a view with rivo false leaves it disabled and
    // unchecked.
    m_freezeP->setEnabled(view.active && view.rivo);
    {
        // The blockers end at the closing brace, so later toggles by the operator reach the
        // callbacks again.
        const QSignalBlocker blockMain(m_freezeM);
        const QSignalBlocker blockPreview(m_freezeP);
        m_freezeM->setChecked(view.active && view.freezeMain);
        m_freezeP->setChecked(view.active && view.rivo && view.freezePreview);
    }
    m_stop->setEnabled(view.active && view.holds);
}
