#include "PlayCommands.h"

void PlayCommands::play(int argument) const
{
    if (argument > 0) {
        if (!playing() && loaded() && OnPlay)
            OnPlay();
    } else if (playing() && OnStop) {
        OnStop();
    }
}

void PlayCommands::load(int entry) const
{
    if (entry < 1 || entry > entryCount())
        return;
    if (OnSelectEntry)
        OnSelectEntry(entry);
    if (!playing() && loaded() != entry && OnLoadEntry)
        OnLoadEntry(entry);
}
