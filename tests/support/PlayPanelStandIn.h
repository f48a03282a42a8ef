#pragma once

#include "show/play/PlayCommands.h"

#include <QStringList>

#include <functional>
#include <optional>

// The play panel as the remote servers see it: it notes what it is asked ("play", "stop",
// "select n", "load n"), starts, stops and loads at once, and reports each change through
// notifyPlay / notifyLoad, as the real panel tells its servers.
struct PlayPanelStandIn
{
    bool playing = false;
    std::optional<int> loaded = 1;
    int entries = 3;
    bool busy = false; // another page drives the devices
    QStringList calls;
    std::function<void(bool playing)> notifyPlay;
    std::function<void(int position)> notifyLoad;

    void wire(PlayCommands &commands)
    {
        commands.IsPlaying = [this] { return playing; };
        commands.LoadedEntry = [this] { return loaded; };
        commands.EntryCount = [this] { return entries; };
        commands.DevicesBusy = [this] { return busy; };
        commands.OnPlay = [this] { setPlaying(true, QStringLiteral("play")); };
        commands.OnStop = [this] { setPlaying(false, QStringLiteral("stop")); };
        commands.OnSelectEntry = [this](int entry) {
            calls << QStringLiteral("select %1").arg(entry);
        };
        commands.OnLoadEntry = [this](int entry) {
            calls << QStringLiteral("load %1").arg(entry);
            loaded = entry;
            if (notifyLoad)
                notifyLoad(entry);
        };
    }

private:
    void setPlaying(bool now, const QString &call)
    {
        calls << call;
        playing = now;
        if (notifyPlay)
            notifyPlay(now);
    }
};
