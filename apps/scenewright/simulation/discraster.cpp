#include "discraster.h"

#include <QColor>

#include <algorithm>

namespace {

// The fill colour that names disc i (opaque, so QPainter writes it as it
// is); transparency is no disc at all.
QRgb nameOf(int disc)
{
    return 0xFF000000u | QRgb(disc + 1);
}

constexpr QRgb OpaqueBlack = 0xFF000000u;

// x * share / 255 as QPainter rounds it when it blends.
inline uint times(uint x, uint share)
{
    const uint t = x * share + 128;
    return (t + (t >> 8)) >> 8;
}

// What a black outline that leaves share of 255 makes of an opaque colour
// below it.
QRgb share(QRgb colour, uint part)
{
    return qRgba(int(times(qRed(colour), part)), int(times(qGreen(colour), part)),
                 int(times(qBlue(colour), part)), qAlpha(colour));
}

} // namespace

bool DiscRaster::fits(const QTransform& toDevice, const QSize& size, int discCount) const
{
    return !m_picture.isNull() && m_picture.size() == size && m_toDevice == toDevice
           && m_fills.size() == discCount;
}

void DiscRaster::clear()
{
    m_picture = QImage();
    m_firstPixel.clear();
    m_pixels.clear();
    m_shares.clear();
    m_fills.clear();
}

bool DiscRaster::build(const QVector<QRectF>& discs, const QPen& pen, const QTransform& toDevice,
                       const QSize& size, QPainter::RenderHints hints, qreal devicePixelRatio)
{
    clear();
    if (discs.size() > MaxDiscs || size.isEmpty() || hints.testFlag(QPainter::Antialiasing))
        return false;
    // A black outline only darkens what lies below it, by a share that does
    // not depend on the colour there; any other outline would need its own
    // colour mixed in.
    if (pen.style() != Qt::NoPen
        && (pen.brush().style() != Qt::SolidPattern || pen.color().rgba() != OpaqueBlack))
        return false;

    QImage names(size, QImage::Format_ARGB32_Premultiplied);
    QImage shades(size, QImage::Format_ARGB32_Premultiplied);
    if (names.isNull() || shades.isNull())
        return false;
    const QRectF visible = toDevice.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
    // The pen reaches half its width beyond a disc's rectangle.
    const double reach = std::max(1.0, pen.widthF());
    auto shown = [&](const QRectF& disc) {
        return disc.adjusted(-reach, -reach, reach, reach).intersects(visible);
    };

    // Which disc's fill lies on top at each pixel: the fills alone, each in
    // the colour that names its disc.
    names.fill(Qt::transparent);
    {
        QPainter painter(&names);
        painter.setRenderHints(hints);
        painter.setWorldTransform(toDevice);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < discs.size(); ++i) {
            if (!shown(discs.at(i)))
                continue;
            painter.setBrush(QColor::fromRgb(nameOf(i)));
            painter.drawEllipse(discs.at(i));
        }
    }
    // How much the outlines leave of each pixel, out of 255: white fills on
    // white under the real pen. An outline thinner than a device pixel is
    // drawn partly transparent, so it only darkens what it crosses; a later
    // disc's fill covers an earlier outline.
    shades.fill(Qt::white);
    {
        QPainter painter(&shades);
        painter.setRenderHints(hints);
        painter.setWorldTransform(toDevice);
        painter.setPen(pen);
        painter.setBrush(Qt::white);
        for (int i = 0; i < discs.size(); ++i) {
            if (shown(discs.at(i)))
                painter.drawEllipse(discs.at(i));
        }
    }

    // Sort the pixels by the disc whose fill shows there.
    const int count = discs.size();
    const int pixelCount = size.width() * size.height();
    const QRgb* named = reinterpret_cast<const QRgb*>(names.constBits());
    const QRgb* shaded = reinterpret_cast<const QRgb*>(shades.constBits());
    auto discAt = [&](int p) { return qAlpha(named[p]) == 255 ? int(named[p] & 0xFFFFFFu) - 1 : -1; };
    m_firstPixel.fill(0, count + 1);
    for (int p = 0; p < pixelCount; ++p) {
        const int disc = discAt(p);
        if (disc >= 0 && disc < count && qBlue(shaded[p]) > 0)
            ++m_firstPixel[disc + 1];
    }
    for (int i = 0; i < count; ++i)
        m_firstPixel[i + 1] += m_firstPixel[i];
    m_pixels.resize(m_firstPixel[count]);
    m_shares.resize(m_firstPixel[count]);
    QVector<int> next(m_firstPixel.constBegin(), m_firstPixel.constEnd() - 1);

    // What lies over the scene: black fills as yet, outlines over nothing
    // as black that leaves the scene's share below.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull()) {
        clear();
        return false;
    }
    QRgb* out = reinterpret_cast<QRgb*>(picture.bits());
    for (int p = 0; p < pixelCount; ++p) {
        const int left = qBlue(shaded[p]);
        const int disc = discAt(p);
        if (disc >= 0 && disc < count) {
            out[p] = OpaqueBlack;
            if (left > 0) {
                const int at = next[disc]++;
                m_pixels[at] = p;
                m_shares[at] = uchar(left);
            }
        } else {
            out[p] = QRgb(255 - left) << 24;
        }
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    m_picture = picture;
    m_toDevice = toDevice;
    m_fills.fill(OpaqueBlack, count);
    return true;
}

void DiscRaster::setFill(int disc, QRgb premultiplied)
{
    if (disc < 0 || disc >= m_fills.size() || m_fills.at(disc) == premultiplied)
        return;
    m_fills[disc] = premultiplied;
    const int first = m_firstPixel.at(disc);
    const int last = m_firstPixel.at(disc + 1);
    if (first == last)
        return;
    QRgb* picture = reinterpret_cast<QRgb*>(m_picture.bits());
    const int* pixels = m_pixels.constData();
    const uchar* shares = m_shares.constData();
    for (int i = first; i < last; ++i)
        picture[pixels[i]] = shares[i] == 255 ? premultiplied : share(premultiplied, shares[i]);
}

int DiscRaster::fillPixelCount(int disc) const
{
    if (disc < 0 || disc >= m_fills.size())
        return 0;
    return m_firstPixel.at(disc + 1) - m_firstPixel.at(disc);
}
