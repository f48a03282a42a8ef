/*
 * A tool window that places the logo by mouse. LogoPlacementView reads the four position and size
 * registers through the Item table, the mode from LMODE, and whether the input is wide screen, and
 * it sends drags back through its queue as register writes. registerChanged routes device updates:
 * one of the four item registers echoes that item, and any other register refreshes the whole
 * view.
 */
#include "Tduna_Cadre_logo.h"

#include "devices/duna/TMultiDuna.h"
#include "panels/common/LogoPlacementView.h"

#include <QVBoxLayout>

using namespace Duna;

namespace {
// Index n is LogoDragQueue::Item n, so one table serves the reads, the writes and the echo lookup.
constexpr Register Item[LogoDragQueue::ItemCount] = {LHPOS, LVPOS, LHSIZ, LVSIZ};
} // namespace

Tduna_Cadre_logo::Tduna_Cadre_logo(TMultiDuna &multi, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_multi(multi)
{
    setObjectName(QStringLiteral("duna_Cadre_logo"));
    setWindowTitle(QStringLiteral("Logo mouse driver"));

    LogoPlacementRules rules;
    rules.zones = LogoPlacementRules::Zones::Quarters;
    rules.value = [this](LogoDragQueue::Item item) { return m_multi.value(Item[item]); };
    rules.mode = [this] { return m_multi.value(LMODE); };
    rules.wideScreen = [this] {
        // XGA shown 16:9, or any HDTV format.
        const quint32 family = m_multi.value(IFAMM);
        return (family == 19 && m_multi.value(IASP) == 2) || family >= 24;
    };
    m_view = new LogoPlacementView(std::move(rules), this);
    m_view->queue().send = [this](LogoDragQueue::Item item, int value) {
        m_multi.write(Item[item], quint32(value));
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_view);
    hide();
}

void Tduna_Cadre_logo::registerChanged(Register reg)
{
    // For example, an LVPOS change echoes item 1 only, while an LMODE or IFAMM change redraws
    // everything.
    for (int item = 0; item < LogoDragQueue::ItemCount; ++item) {
        if (Item[item] == reg) {
            m_view->echo(LogoDragQueue::Item(item));
            return;
        }
    }
    m_view->refresh();
}

void Tduna_Cadre_logo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_view->windowShown(this);
}
