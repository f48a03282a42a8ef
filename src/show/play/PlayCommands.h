#pragma once

#include <functional>
#include <optional>

// What a remote may ask of the play panel, whatever it speaks: start or stop the loaded
// sequence, load a playlist entry, and the state it answers with. The TCP and the OSC remote
// servers both go through one object of this class, so a request has the same effect whichever
// way it arrives.
//
// The object knows nothing of the panel's widgets: the panel assigns the single-handler members
// below. An empty handler is skipped; an empty query counts as "not playing", "nothing loaded",
// "empty playlist".
class PlayCommands
{
public:
    // --- What the commands ask of the play panel ----------------------------------------------
    std::function<bool()> IsPlaying;
    // Position of the loaded sequence in the playlist from 1, 0 when it is not in the
    // playlist, nothing when no sequence is loaded.
    std::function<std::optional<int>()> LoadedEntry;
    // Number of playlist entries.
    std::function<int()> EntryCount;
    // True while the devices are driven from elsewhere than the play panel (another page, or
    // an edit previewing on them): a sequence must not start or load then.
    std::function<bool()> DevicesBusy;

    // --- What they tell the play panel to do ---------------------------------------------------
    // Start the loaded sequence as a start from the timer does: without the busy-device
    // warning. Called only while a sequence is loaded and not playing.
    std::function<void()> OnPlay;
    // Request a stop; called only while playing. The stop completes when the devices allow.
    std::function<void()> OnStop;
    // Select playlist entry `entry` (from 1, within the playlist).
    std::function<void(int entry)> OnSelectEntry;
    // Load entry `entry` and reset for play, as a double click on it does. Called right after
    // OnSelectEntry, only while not playing and when the entry is not the loaded one.
    std::function<void(int entry)> OnLoadEntry;

    // --- The commands ---------------------------------------------------------------------------
    // `argument` > 0 starts the loaded sequence when it is not playing; <= 0 stops it when
    // playing. Anything else does nothing. False, and nothing done, when a start is asked for
    // while the devices are busy.
    bool play(int argument) const;
    // Selects entry `entry` (from 1) and, when not playing and it is not the loaded entry,
    // loads it; an entry outside the playlist does nothing. False, and nothing done, while the
    // devices are busy.
    bool load(int entry) const;

    bool playing() const { return IsPlaying ? IsPlaying() : false; }
    std::optional<int> loaded() const { return LoadedEntry ? LoadedEntry() : std::optional<int>(); }
    int entryCount() const { return EntryCount ? EntryCount() : 0; }
    bool devicesBusy() const { return DevicesBusy && DevicesBusy(); }
};
