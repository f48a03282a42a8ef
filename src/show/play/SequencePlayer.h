#pragma once

#include <QList>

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
    // The sequence playing now, nullptr when none plays.
    virtual const TSequence *playingSequence() const = 0;
    // The editor drives these slots' devices for a live preview until it gives them back (an
    // empty list): the player leaves them alone meanwhile.
    virtual void lendSlots(const QList<int> &slots) = 0;

protected:
    ~SequencePlayer() = default;
};
