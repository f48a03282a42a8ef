#pragma once

class TSequence;

// What the sequence editor asks of the page that plays sequences, without knowing that page:
// the editor sits beside the play page, not above it.
class SequencePlayer
{
public:
    // `saved` was just written to its file: the player forgets an older copy it has loaded and
    // every playlist entry of that file becomes a copy of it (the last one selected).
    virtual void sequenceSaved(const TSequence &saved) = 0;
    // While a sequence plays its runner drives the devices; nobody else writes to them.
    virtual bool isPlaying() const = 0;

protected:
    ~SequencePlayer() = default;
};
