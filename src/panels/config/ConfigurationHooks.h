#pragma once

#include <QString>

#include <functional>

// What the configuration page tells the other panels. Each panel fills in its part when it
// exists; an empty hook does nothing.
struct ConfigurationHooks
{
    enum Family { Rivo = 0, Duna = 1, None = -1 };

    // The play panel stops: timer off, sequence dropped, display reset.
    std::function<void()> stopPlay;
    // The play panel keeps playing when a device drops or comes back: a change of a slot's
    // state then leaves the run alone (the operator's "valid" / "not valid" still stops it).
    std::function<bool()> keepPlaying;
    // The play panel and the about window look at slot n again.
    std::function<void(int slot)> refreshPlaySlot;
    std::function<void(int slot)> refreshAboutVersions;
    // The n-th device selector of the control panels, the matrix panel and the play panel
    // takes the new name.
    std::function<void(int slot, const QString &name)> renameSelectors;
    // The n-th selector is enabled on the panels of `family` and disabled and unchecked on
    // the others (None: everywhere).
    std::function<void(int slot, Family family)> setSelectorFamily;
    // The multi-screen page and the live show re-read the names / rebuild their device lists.
    std::function<void()> rereadDeviceNames;
    std::function<void()> rebuildDeviceLists;
};
