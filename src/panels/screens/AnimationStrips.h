#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>

class TEffect;

// The animated preview of an effect's transition, shared by the effect screen and the effect
// box. An image list holds strips of 33 frames one after the other: the Cut strip, the fade
// strip, then one strip per animation code 0..15, each showing the new picture coming in with
// that code's opening motion. A 40 ms step counter runs 0..32 and flips a phase flag each time
// it starts again; frameOf() picks the frame an effect shows at a counter and phase.
namespace AnimationStrips {

constexpr int FramesPerStrip = 33;
constexpr int LastFrame = FramesPerStrip - 1;
constexpr int CutStrip = 0;
constexpr int FadeStrip = 1;
constexpr int FirstCodeStrip = 2;
constexpr int StripCount = FirstCodeStrip + 16;
constexpr int FrameCount = StripCount * FramesPerStrip;
constexpr int IntervalMs = 40;

// The image index of an effect's frame. Cut (and Stop Holding) blink between the old and the
// new picture; Fading and PIP Fade fade in and out; wipes run their opening strip; the other
// windowed kinds open in one phase and close in the other. A closing code names the same motion
// as the opening code with the swapped list position (a window sliding in from the right leaves
// to the left), so it runs that strip backwards. Codes out of range read as Cut.
int frameOf(const TEffect &effect, int counter, bool phase);

// Advances a step counter; true when the phase flips.
inline bool advance(int &counter)
{
    if (++counter <= LastFrame)
        return false;
    counter = 0;
    return true;
}

// A complete image list drawn in code, for owners without image resources of their own: the new
// picture is an opaque panel, the rest transparent so the screen's background shows through.
QList<QPixmap> render(QSize size);

// The image list a screen or the box draws from: either given whole, or drawn in code (as
// render() draws it) one frame at a time, the first time that frame is shown, so a wall of
// blinking Cuts keeps two small pictures and not the whole list.
class Frames
{
public:
    Frames() = default;
    // Images without an alpha channel get white made transparent.
    explicit Frames(const QList<QPixmap> &images);
    static Frames drawn(QSize size);

    bool isEmpty() const { return count() == 0; }
    int count() const;
    QSize frameSize() const;
    // A null pixmap outside 0..count() - 1.
    QPixmap at(int index) const;

private:
    QSize m_drawnSize;
    mutable QList<QPixmap> m_images; // drawn frames are filled in as they are asked for
};

// White is the transparent colour of an image list: images without an alpha channel get it
// masked out once here, so painting them costs no more than painting any pixmap.
QList<QPixmap> withWhiteTransparent(const QList<QPixmap> &images);

} // namespace AnimationStrips
