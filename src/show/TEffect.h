#pragma once

#include "show/EffectTables.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class TEffect;

// Change notification of one effect field. Like the drivers' events, each field has exactly one
// handler slot; an empty handler is skipped.
using TEffectNotifyEvent = std::function<void(TEffect *sender)>;

// One effect for one device: a transition or window on a Rivo mixer, a cut, fade or holding
// title on a Duna device, with its place on a sequence timeline.
//
// Every field has a setter that stores the value and then raises that field's notification,
// also when the value did not change. The integer fields are kept in one array indexed by Field
// so that the file reader and writer, Assign and the tests can walk them from tables.
class TEffect
{
public:
    // In declaration order; also the order of the notifications.
    enum Field : quint8 {
        Name,
        Device,
        DeviceType, // byte
        EffectKind, // byte
        PreviewChannel,
        StartTime,
        Duration,
        PipHpos,
        PipVpos,
        PipSize,
        PipHSize,
        PipHmp,
        PipVmp,
        PipHms,
        PipVms,
        ParamI,
        ParamJ,
        ParamK,
        ParamL,
        ParamM,
        ParamN,
        ParamO,
        ParamP,
        ParamQ,
        ParamR,
        ParamS,
        Open,
        Close,
        OpenDuration,
        CloseDuration,
        Option,
        EffectAdress,
        Detach, // byte
        FieldCount
    };
    static bool isByteField(Field f) { return f == DeviceType || f == EffectKind || f == Detach; }

    TEffect();
    ~TEffect();
    // Effects are held by pointer in lists and copied with Assign, never by value: a copy would
    // also have to decide what to do with the handlers.
    TEffect(const TEffect &) = delete;
    TEffect &operator=(const TEffect &) = delete;

    // --- fields -----------------------------------------------------------------------------
    const QString &name() const { return m_name; }
    void setName(const QString &name);

    // Any integer field (not Name). Byte fields keep the low 8 bits, as a byte property does;
    // EffectKind goes through setEffectKind and its animation fix-up.
    int get(Field f) const { return m_value[f]; }
    void set(Field f, int value);

    int device() const { return get(Device); }
    int deviceType() const { return get(DeviceType); }
    int effectKind() const { return get(EffectKind); }
    int previewChannel() const { return get(PreviewChannel); }
    int startTime() const { return get(StartTime); }
    int duration() const { return get(Duration); }
    int open() const { return get(Open); }
    int close() const { return get(Close); }
    int openDuration() const { return get(OpenDuration); }
    int closeDuration() const { return get(CloseDuration); }
    int option() const { return get(Option); }
    int effectAdress() const { return get(EffectAdress); }
    int detach() const { return get(Detach); }

    void setDevice(int v) { set(Device, v); }
    void setDeviceType(int v) { set(DeviceType, v); }
    // Stores the code, notifies, then fixes Open and Close for the new kind (through their
    // setters, so they notify too).
    void setEffectKind(int kind);
    void setPreviewChannel(int v) { set(PreviewChannel, v); }
    void setStartTime(int v) { set(StartTime, v); }
    void setDuration(int v) { set(Duration, v); }
    void setOpen(int v) { set(Open, v); }
    void setClose(int v) { set(Close, v); }
    void setOpenDuration(int v) { set(OpenDuration, v); }
    void setCloseDuration(int v) { set(CloseDuration, v); }
    void setOption(int v) { set(Option, v); }
    void setEffectAdress(int v) { set(EffectAdress, v); }
    void setDetach(int v) { set(Detach, v); }

    // The handler slot of a field's notification.
    TEffectNotifyEvent &onChange(Field f);

    // --- copying ----------------------------------------------------------------------------
    // Every field but Name, through the setters, kind first among the animation-related ones so
    // that the copied Open and Close win over the fix-up.
    void Assign(const TEffect &source);
    // The fields a detached member of a device group shares with its group: timing, kind,
    // border and Double PIP main window; the PIP window, preview input and animations stay.
    void AssignShared(const TEffect &source);

    // --- kind ---------------------------------------------------------------------------------
    bool isDuna() const { return deviceType() == Effects::Duna; }
    // Catalogue index of the kind (file value; the register value for Rivo).
    int KindIndex() const { return Effects::kindIndex(deviceType(), effectKind()); }
    int RegisterValue() const { return Effects::registerValue(deviceType(), effectKind()); }
    QString KindName() const { return Effects::kindName(deviceType(), KindIndex()); }
    QColor KindColor() const { return Effects::kindColor(deviceType(), KindIndex()); }
    int KindFromIndex(int index, int version) const
    {
        return Effects::kindFromIndex(deviceType(), index, version);
    }
    // Sets the kind chosen at a position of the kind list.
    void SetKindFromIndex(int index)
    {
        setEffectKind(KindFromIndex(index, Effects::FormatVersion2));
    }

    bool IsHolding() const { return duration() == Effects::HoldingDuration; }
    bool IsPip() const { return effectKind() == Effects::Pip || effectKind() == Effects::PipFade; }
    bool IsDoublePip() const { return effectKind() == Effects::DoublePip; }
    bool IsShadowTitle() const { return effectKind() == Effects::ShadowTitle; }
    bool IsTitle() const { return effectKind() == Effects::Title; }
    bool IsStopHolding() const { return effectKind() == Effects::StopHolding; }
    bool IsFullScreen() const;
    bool IsWindowed() const;

private:
    void notify(Field f);
    void store(Field f, int value);

    QString m_name;
    std::array<int, FieldCount> m_value{};
    // Allocated when the first handler is assigned: most effects (a 2,000-effect sequence) never
    // get one.
    std::unique_ptr<std::array<TEffectNotifyEvent, FieldCount>> m_events;
};
