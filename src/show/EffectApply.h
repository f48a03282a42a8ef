#pragma once

class TEffect;
class TRivo_d;
class TDuna_d;

// Turning an effect into device settings. Only registers whose stored value differs from the
// effect's are written, so applying the same effect twice sends nothing the second time. The
// caller checks the slot, puts the preview input first when it wants it, and triggers the
// transition afterwards (TAKE on a Rivo, the preview input on a Duna).

// Whether the effect's duration goes out with a holding effect: the play panel leaves EFFDUR
// alone for a holding effect, the live show always sends it.
enum class ApplyDuration { Always, SkipWhenHolding };

// EFFECT, EFFDUR, EFFADR, the animations, then the window registers the kind uses. A Stop
// Holding writes nothing.
void ApplyToRivo(const TEffect &effect, TRivo_d &driver,
                 ApplyDuration duration = ApplyDuration::Always);

// EFFOUT, then the fade time (Fading) or the shadow switch and shadow window (holding titles).
// A Stop Holding writes nothing.
void ApplyToDuna(const TEffect &effect, TDuna_d &driver);
