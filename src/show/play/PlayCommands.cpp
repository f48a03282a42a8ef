/*
 * Turns remote play and load requests into calls of the panel's handlers; only a start or a load
 * while the devices are busy returns false.
 */
#include "PlayCommands.h"

bool PlayCommands::play(int argument) const
{
    if (argument > 0) {
        if (devicesBusy())
            return false;
        if (!playing() && loaded() && OnPlay)
            OnPlay();
    } else if (playing() && OnStop) {
        OnStop();
    }
    return true;
}

bool PlayCommands::load(int entry) const
{
    if (devicesBusy())
        return false;
    // An entry outside the playlist is not a refusal: it returns true with nothing done.
    if (entry < 1 || entry > entryCount())
        return true;
    if (OnSelectEntry)
        OnSelectEntry(entry);
    if (!playing() && loaded() != entry && OnLoadEntry)
        OnLoadEntry(entry);
    return true;
}
