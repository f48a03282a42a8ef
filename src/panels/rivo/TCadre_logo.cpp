/*
 * Binds one logo-placement window to the mixer's registers. A table indexed by the kind gives each
 * window its object name, its caption, the four rectangle registers and the mode register. The
 * constructor gives a LogoPlacementView callbacks that read those registers, plus the family and
 * aspect registers for the wide-screen test, and a send hook that writes each dragged item back
 * through TMultiRivo. The panel forwards changes to the registers listed by watched() to
 * registerChanged(), which either echoes one rectangle item or redraws the whole view. The window
 * starts hidden and tells the view when it is shown.
 */
#include "TCadre_logo.h"

#include "devices/rivo/TMultiRivo.h"
#include "panels/common/LogoPlacementView.h"

#include <QVBoxLayout>

#include <array>

using namespace Rivo;

namespace {

struct Window
{
    const char *name;
    const char *caption;
    std::array<Register, LogoDragQueue::ItemCount> rect; // positions, then sizes
    Register mode;
};

// The capture windows of a store move the capture position and size logo 1's rectangle.
constexpr std::array<Window, 6> Windows{{
    {"Cadre_logo_1M",
     "Logo mouse driver (Main logo 1)",
     {LHPOS1M, LVPOS1M, LHSIZ1M, LVSIZ1M},
     LMODEM},
    {"Cadre_logo_1P",
     "Logo mouse driver (Preview logo 1)",
     {LHPOS1P, LVPOS1P, LHSIZ1P, LVSIZ1P},
     LMODEP},
    {"Cadre_logo_2M",
     "Logo mouse driver (Main logo 2)",
     {LHPOS2M, LVPOS2M, LHSIZ2M, LVSIZ2M},
     LMODEM},
    {"Cadre_logo_2P",
     "Logo mouse driver (Preview logo 2)",
     {LHPOS2P, LVPOS2P, LHSIZ2P, LVSIZ2P},
     LMODEP},
    {"Cadre_logo_Memo_MAIN",
     "Logo mouse driver (Main logo 1)",
     {LHPCAPM, LVPCAPM, LHSIZ1M, LVSIZ1M},
     LMODEM},
    {"Cadre_logo_Memo_PREVIEW",
     "Logo mouse driver (Preview logo 1)",
     {LHPCAPP, LVPCAPP, LHSIZ1P, LVSIZ1P},
     LMODEP},
}};

// Indexes Windows by the kind's enum value, so the table's rows must stay in Kind's order (Logo1M
// … MemoPreview).
const Window &windowOf(TCadre_logo::Kind kind)
{
    return Windows[size_t(kind)];
}

} // namespace

TCadre_logo::TCadre_logo(Kind kind, TMultiRivo &multi, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_kind(kind), m_multi(multi)
{
    const Window &w = windowOf(kind);
    setObjectName(QLatin1String(w.name));
    setWindowTitle(QLatin1String(w.caption));
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));

    LogoPlacementRules rules;
    rules.zones = LogoPlacementRules::Zones::Open;
    rules.dragThreshold = 7;
    rules.value = [this](LogoDragQueue::Item item) {
        return m_multi.value(windowOf(m_kind).rect[size_t(item)]);
    };
    rules.mode = [this] { return m_multi.value(windowOf(m_kind).mode); };
    // The mixers take preview logo 2's size under the command codes of preview logo 1's: a
    // size written here would resize logo 1 instead. This window only places its logo.
    rules.sizes = kind != Logo2P;
    // Wide screen for family 17 only when the aspect register reads 2, and for every family from
    // 25 up; for example, family 17 with aspect 1 is not wide.
    rules.wideScreen = [this] {
        const quint32 family = m_multi.value(IFAMM);
        return (family == 17 && m_multi.value(IASPM) == 2) || family >= 25;
    };
    m_view = new LogoPlacementView(std::move(rules), this);
    // Each dragged item is written to the register at the same index in rect: positions at 0 and
    // 1, sizes at 2 and 3.
    m_view->queue().send = [this](LogoDragQueue::Item item, int value) {
        m_multi.write(windowOf(m_kind).rect[size_t(item)], quint32(value));
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_view);
    hide();
}

QList<Register> TCadre_logo::watched(Kind kind)
{
    const Window &w = windowOf(kind);
    return {w.rect[0], w.rect[1], w.rect[2], w.rect[3], w.mode, IFAMM, IASPM};
}

void TCadre_logo::registerChanged(Register reg)
{
    const auto &rect = windowOf(m_kind).rect;
    // A rectangle register echoes only its own item; any other watched register (mode, IFAMM,
    // IASPM) redraws the whole view.
    for (size_t item = 0; item < rect.size(); ++item) {
        if (rect[item] == reg) {
            m_view->echo(LogoDragQueue::Item(item));
            return;
        }
    }
    m_view->refresh();
}

void TCadre_logo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_view->windowShown(this);
}
