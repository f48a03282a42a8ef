/*
 * Gives a register slider a loose write policy: a drag sends its first step and its release
 * position, and a device echo mid-drag resends only a position the bar has moved to since.
 */
#include "panels/duna/DunaPanelContext.h"

#include "ui/controls/RegisterSlider.h"

#include <QScrollBar>

#include <memory>
#include <utility>

void DunaPanelContext::writeLoosely(RegisterSlider *control, Duna::Register reg)
{
    struct Drag
    {
        bool started = false;
        quint32 sent = 0;
    };
    // Shared by the three lambdas so the drag state outlives this call.
    auto drag = std::make_shared<Drag>();
    auto send = [this, reg, drag](quint32 value) {
        drag->sent = value;
        multi().write(reg, value);
    };
    control->onWrite = [control, drag, send](quint32 value) {
        if (control->dragged()) {
            // Later drag steps are dropped here; the release or an echo sends them.
            if (drag->started)
                return;
            drag->started = true;
        }
        send(value);
    };
    QObject::connect(control->bar(), &QScrollBar::sliderReleased, control, [control, drag, send] {
        if (std::exchange(drag->started, false))
            send(quint32(control->bar()->value()));
    });
    // Every selected device echoes: only a position not sent yet goes out again.
    bind(reg, [control, drag, send] {
        const quint32 position = quint32(control->bar()->value());
        if (drag->started && control->dragged() && position != drag->sent)
            send(position);
    });
}
