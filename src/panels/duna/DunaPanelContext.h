#pragma once

#include "devices/duna/TMultiDuna.h"
#include "panels/duna/DunaChannelCache.h"
#include "panels/duna/DunaModels.h"
#include "panels/duna/DunaUserFile.h"

#include <functional>
#include <initializer_list>
#include <optional>

class QWidget;
class RegisterSlider;

// What the setting pages of the Duna-range panel need from the panel frame: the aggregator
// every control writes through, the fan-out of its register events, the disagreement marks,
// the channel cache, the operator's labels and the model layout. The frame implements it; the
// pages never reach the frame otherwise.
class DunaPanelContext
{
public:
    virtual ~DunaPanelContext() = default;

    virtual TMultiDuna &multi() = 0;
    // `view` runs at every change event of `reg` (after the channel cache took the value).
    virtual void bind(Duna::Register reg, std::function<void()> view) = 0;
    // `widget` is marked while the selected devices disagree on any of `regs`; with `channel`
    // 1..8, on that input's value only. Marks are repainted on the panel's one-second timer.
    virtual void markSame(QWidget *widget, std::initializer_list<Duna::Register> regs,
                          int channel = 0) = 0;
    // `widget` is marked while the selected devices disagree on input `channel`'s logo
    // assignment `slot` (LPLOGO under LINDEX `slot`).
    virtual void markSameLogo(QWidget *widget, int channel, int slot) = 0;
    virtual const DunaChannelCache &channels() const = 0;
    virtual const DunaCustomisation &labels() const = 0;
    // `view` runs whenever a label changes (rename, file opened, defaults).
    virtual void onLabelsChanged(std::function<void()> view) = 0;
    // The layout of the model the devices reported last (nothing before any report).
    virtual std::optional<DunaModels::Layout> layout() const = 0;
    // `view` runs whenever the layout is applied again (DEV, VERI or OPAT reported).
    virtual void onLayoutChanged(std::function<void()> view) = 0;
    // Writes a per-input setting: PCHAN := channel first, then the register.
    void writeChannel(int channel, Duna::Register reg, quint32 value)
    {
        multi().write(Duna::PCHAN, quint32(channel));
        multi().write(reg, value);
    }
    // A slider that follows a drag loosely (pattern, shadow title): the first step and the end
    // of a drag are written, and an echo during the drag sends where the bar has moved since,
    // so the devices are never flooded. Other writes (typed values) go out as they come.
    void writeLoosely(RegisterSlider *control, Duna::Register reg);
};
