#pragma once

#include "FuzzSupport.h"
#include "show/play/PlayCommands.h"

#include <QByteArray>

#include <fuzzer/FuzzedDataProvider.h>

#include <functional>
#include <optional>

// The play panel as the remote servers see it, for the fuzz targets of the remotes: its state,
// the calls a server makes into it, the stand-in the server drives and the rules a model of the
// server follows.

struct PanelState
{
    bool playing = false;
    std::optional<int> loaded; // position in the playlist, 0 when not in it
    int entries = 0;
    bool busy = false; // another page drives the devices
};

// The panel's state as the fuzzer's input sets it: up to five entries, the loaded one (if any),
// whether it plays and, for a server that asks, whether another page drives the devices.
inline PanelState consumePanelState(FuzzedDataProvider &input, bool withBusy)
{
    PanelState state;
    state.entries = input.ConsumeIntegralInRange(0, 5);
    const int loaded = input.ConsumeIntegralInRange(-1, state.entries);
    if (loaded >= 0)
        state.loaded = loaded;
    state.playing = input.ConsumeBool();
    state.busy = withBusy && input.ConsumeBool();
    return state;
}

// The calls into the panel, in order.
struct Calls
{
    QByteArray log;
    void add(char what, int entry = 0) { log += what + QByteArray::number(entry) + ' '; }
};

// What the panel does when asked, by the rules: a start only when stopped with a sequence
// loaded, a stop only while playing, a load only of an entry of the playlist, which is then
// selected and, when stopped and not the loaded one, loaded. Each returns whether the panel
// changed (for a load: whether it loaded).
struct PanelRules
{
    PanelState panel;
    Calls calls;

    bool start()
    {
        if (panel.playing || !panel.loaded)
            return false;
        calls.add('P');
        panel.playing = true;
        return true;
    }
    bool stop()
    {
        if (!panel.playing)
            return false;
        calls.add('S');
        panel.playing = false;
        return true;
    }
    bool load(int entry)
    {
        if (entry < 1 || entry > panel.entries)
            return false;
        calls.add('E', entry);
        if (panel.playing || panel.loaded == entry)
            return false;
        calls.add('L', entry);
        panel.loaded = entry;
        return true;
    }
};

// The stand-in a server drives: it checks that every call is one the panel allows, logs it,
// changes its state as the real panel does and tells the server through the two notifications.
struct PanelStandIn
{
    PanelState panel;
    Calls calls;
    int selected = 0;
    std::function<void(bool playing)> notifyPlay = [](bool) {};
    std::function<void(int position)> notifyLoad = [](int) {};

    void reset(const PanelState &state)
    {
        panel = state;
        calls = Calls();
        selected = 0;
    }
    void wire(PlayCommands &commands)
    {
        commands.IsPlaying = [this] { return panel.playing; };
        commands.LoadedEntry = [this] { return panel.loaded; };
        commands.EntryCount = [this] { return panel.entries; };
        commands.DevicesBusy = [this] { return panel.busy; };
        commands.OnPlay = [this] {
            check(!panel.playing && panel.loaded && !panel.busy);
            calls.add('P');
            panel.playing = true;
            notifyPlay(true);
        };
        commands.OnStop = [this] {
            check(panel.playing);
            calls.add('S');
            panel.playing = false;
            notifyPlay(false);
        };
        commands.OnSelectEntry = [this](int entry) {
            check(entry >= 1 && entry <= panel.entries && !panel.busy);
            calls.add('E', entry);
            selected = entry;
        };
        commands.OnLoadEntry = [this](int entry) {
            check(entry == selected && !panel.playing && panel.loaded != entry);
            calls.add('L', entry);
            panel.loaded = entry;
            notifyLoad(entry);
            notifyPlay(false);
        };
    }
};
