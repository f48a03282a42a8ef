#include "panels/screens/AnimationStrips.h"

#include "show/TEffect.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QRegion>

namespace AnimationStrips {

namespace {

int codeStrip(int code)
{
    return FirstCodeStrip + ((code >= 0 && code < Effects::AnimationCount) ? code : 0);
}

int at(int strip, int frame)
{
    return strip * FramesPerStrip + frame;
}

// The part of a w × h picture the new picture covers at progress t (0..1) of an opening code.
QRegion revealed(int code, int w, int h, double t)
{
    const int tw = int(w * t), th = int(h * t);
    const QRect all(0, 0, w, h);
    switch (code) {
    case 0: // cut
        return t >= 0.5 ? QRegion(all) : QRegion();
    case 1: // fade: drawn with opacity instead
        return QRegion(all);
    case 2: // slide from left
        return QRegion(all.translated(tw - w, 0));
    case 3: // slide from right
        return QRegion(all.translated(w - tw, 0));
    case 4: // slide from bottom
        return QRegion(all.translated(0, h - th));
    case 5: // slide from top
        return QRegion(all.translated(0, th - h));
    case 6: // wipe from left
        return QRegion(0, 0, tw, h);
    case 7: // wipe from right
        return QRegion(w - tw, 0, tw, h);
    case 8: // wipe horizontally to the centre
        return QRegion(0, 0, tw / 2, h) + QRegion(w - tw / 2, 0, tw / 2, h);
    case 9: // wipe horizontally from the centre
        return QRegion((w - tw) / 2, 0, tw, h);
    case 10: // wipe up from the bottom
        return QRegion(0, h - th, w, th);
    case 11: // wipe down from the top
        return QRegion(0, 0, w, th);
    case 12: // wipe vertically to the centre
        return QRegion(0, 0, w, th / 2) + QRegion(0, h - th / 2, w, th / 2);
    case 13: // wipe vertically from the centre
        return QRegion(0, (h - th) / 2, w, th);
    case 14: // both ways to the centre
        return QRegion(all) - QRegion((tw) / 2, (th) / 2, w - tw, h - th);
    case 15: // both ways from the centre
        return QRegion((w - tw) / 2, (h - th) / 2, tw, th);
    default:
        return QRegion();
    }
}

// Drawn on an image, whose painting engine goes with it, then kept as a pixmap.
QPixmap frame(QSize size, int code, double t)
{
    QImage pix(size, QImage::Format_ARGB32_Premultiplied);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    if (code == 1)
        p.setOpacity(t);
    p.setClipRegion(revealed(code, size.width(), size.height(), t));
    const QRect all(QPoint(0, 0), size);
    p.fillRect(all, QColor(30, 50, 150));
    p.setPen(QPen(QColor(250, 220, 60), 2));
    p.drawRect(all.adjusted(1, 1, -2, -2));
    p.drawLine(all.topLeft(), all.bottomRight());
    p.end();
    return QPixmap::fromImage(pix);
}

QPixmap frameAt(QSize size, int index)
{
    const int strip = index / FramesPerStrip;
    const int code = strip == CutStrip ? 0 : strip == FadeStrip ? 1 : strip - FirstCodeStrip;
    return frame(size, code, double(index % FramesPerStrip) / LastFrame);
}

} // namespace

int frameOf(const TEffect &effect, int counter, bool phase)
{
    const int forwards = qBound(0, counter, LastFrame);
    const int backwards = LastFrame - forwards;
    const int kind = effect.effectKind();
    if (kind == Effects::Fading || kind == Effects::PipFade)
        return at(FadeStrip, phase ? backwards : forwards);
    if (kind == Effects::Cut || kind == Effects::StopHolding || kind >= Effects::KindCodeCount)
        return at(CutStrip, forwards <= LastFrame / 2 ? 0 : LastFrame);
    if (effect.IsFullScreen())
        return at(codeStrip(effect.open()), forwards);
    if (!phase)
        return at(codeStrip(effect.open()), forwards);
    return at(codeStrip(Effects::closingPosition(effect.close())), backwards);
}

QList<QPixmap> render(QSize size)
{
    QList<QPixmap> images;
    images.reserve(FrameCount);
    for (int index = 0; index < FrameCount; ++index)
        images << frameAt(size, index);
    return images;
}

QList<QPixmap> withWhiteTransparent(const QList<QPixmap> &images)
{
    QList<QPixmap> out;
    out.reserve(images.size());
    for (QPixmap pix : images) {
        if (!pix.isNull() && !pix.hasAlphaChannel())
            pix.setMask(pix.createMaskFromColor(Qt::white));
        out << pix;
    }
    return out;
}

Frames::Frames(const QList<QPixmap> &images) : m_images(withWhiteTransparent(images)) {}

Frames Frames::drawn(QSize size)
{
    Frames frames;
    if (!size.isEmpty()) {
        frames.m_drawnSize = size;
        frames.m_images.resize(FrameCount);
    }
    return frames;
}

int Frames::count() const
{
    return int(m_images.size());
}

QSize Frames::frameSize() const
{
    if (m_drawnSize.isValid())
        return m_drawnSize;
    return m_images.isEmpty() ? QSize() : m_images.first().size();
}

QPixmap Frames::at(int index) const
{
    if (index < 0 || index >= count())
        return {};
    QPixmap &image = m_images[index];
    if (image.isNull() && m_drawnSize.isValid())
        image = frameAt(m_drawnSize, index);
    return image;
}

} // namespace AnimationStrips
