/*
 * Works out the screen colour of picker colours. A process-wide instance holds the white picker's
 * xy window, a CCT validator built over that window, the images and two caches. Whites (Yxy
 * colours, or NChannel colours flagged for white display) whose chromaticity lies in the expanded
 * valid area take their hue and saturation from the sampling image at their CCT and tint, and
 * their own Y as brightness. Every other colour falls back to its own QColor. Area verdicts and
 * finished screen colours are cached by exact bit pattern, so repeated requests skip the polygon
 * test and the CCT search. The remaining members forward limits, area tests and pixel mapping to
 * the validator and CCTImageUtils.
 */
#include "colorscreenrepresentation.h"

#include "cctimageutils.h"
#include "cctutils.h"

#include <QHashFunctions>

#include <cmath>
#include <cstring>

namespace VtColorPickerLib {

namespace {

// Dividing alpha by this turns a 32-bit alpha word into a 0..1 fraction.
constexpr double WordMax = 4294967295.0;

// The Yxy form that getY, getx and gety read, converted once.
VtColor yxyOf(const VtColor &colour)
{
    // No conversion for a colour already in Yxy form, or for an Invalid one.
    if (colour.spec == VtColor::Yxy || colour.spec == VtColor::Invalid)
        return colour;
    return colour.toYxy(ColorUtils::ChannelConfiguration(0), ColorUtils::TintlockProfileID(-1), -1);
}

// QColor::fromHsvF refuses values outside 0..1.
double unitFraction(double value)
{
    // NaN is mapped to 0 explicitly, and other values are limited: Y = 1.2 becomes 1.0.
    if (std::isnan(value))
        return 0.0;
    return qBound(0.0, value, 1.0);
}

quint64 bitsOf(double value)
{
    quint64 bits = 0;
    // Copies the exact bits, so +0.0 and -0.0 count as different keys, while a NaN matches its own
    // bit pattern.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// Created on the first call to instance().
ColorScreenRepresentation *ColorScreenRepresentation::m_instance = nullptr;

uint qHash(const ColorScreenRepresentation::ScreenColourKey &key, uint seed)
{
    // Hashes every word, unused ones included, which is why screenColourKey zeroes them first.
    return qHashBits(key.words.data(), sizeof key.words, seed);
}

ColorScreenRepresentation *ColorScreenRepresentation::instance()
{
    if (!m_instance)
        m_instance = new ColorScreenRepresentation();
    return m_instance;
}

// The window spans x 0.235..0.54 and y 0.475 down to 0.245; its height is stored negative.
ColorScreenRepresentation::ColorScreenRepresentation()
    : m_xyRect(0.235, 0.475, 0.305, -0.23)
    , m_gamutRect(gamutWindow())
    , m_screenColourCache(MaxCachedScreenColours)
{
    // Must come first, because the valid area is mapped onto m_image's rectangle on the next line.
    createScreenImage();
    m_validator.calculateValidxyArea(m_xyRect, m_image.rect());
}

// ---- Screen colours ------------------------------------------------------

QColor ColorScreenRepresentation::getScreenRepresentationColor(const VtColor &colour)
{
    return getScreenRepresentationColor(colour, colour.spec);
}

QColor ColorScreenRepresentation::getScreenRepresentationColor(const VtColor &colour, VtColor::Spec spec)
{
    // The spec argument picks the path and may differ from colour.spec; the Yxy path converts
    // first, so it works for colours of any form.
    switch (spec) {
    case VtColor::NChannel: {
        // The flag's slot holds other data in colours of other forms.
        const bool shownAsWhite = colour.spec == VtColor::NChannel && colour.ct.nch.nChannelDisplay == 1;
        return shownAsWhite ? getNChannelScreenRepresentationColor(colour) : colour.getQColor(true);
    }
    case VtColor::Yxy: {
        const VtColor yxy = yxyOf(colour);
        if (chromaticityIsWithinValidArea(yxy.ct.yxy.x, yxy.ct.yxy.y))
            return getxyScreenRepresentationColor(colour);
        return colour.getQColor(true);
    }
    default:
        return colour.getQColor(true);
    }
}

QColor ColorScreenRepresentation::getNChannelScreenRepresentationColor(const VtColor &colour)
{
    if (isNChannelColorWithinValidxyArea(colour))
        return getxyScreenRepresentationColor(colour);
    return colour.getQColor(true);
}

bool ColorScreenRepresentation::isNChannelColorWithinValidxyArea(const VtColor &colour)
{
    // Black counts as inside without being converted to Yxy.
    if (colour.isBlack())
        return true;
    const VtColor yxy =
        colour.toYxy(ColorUtils::ChannelConfiguration(0), ColorUtils::TintlockProfileID(-1), -1);
    return chromaticityIsWithinValidArea(yxy.ct.yxy.x, yxy.ct.yxy.y);
}

// Effects ask for the same few whites every frame, so the verdict of the
// area test is kept per chromaticity; a slot holds the latest one.
bool ColorScreenRepresentation::chromaticityIsWithinValidArea(double x, double y)
{
    const quint64 xBits = bitsOf(x);
    const quint64 yBits = bitsOf(y);
    const quint64 both[2] = {xBits, yBits};
    // Direct-mapped table: two chromaticities that hash to the same slot replace each other's
    // verdict, and the cost of a replacement is only a recomputation.
    AreaVerdict &slot = m_areaVerdicts[qHashBits(both, sizeof both) % AreaVerdictSlots];
    if (slot.known && slot.xBits == xBits && slot.yBits == yBits)
        return slot.within;
    slot.xBits = xBits;
    slot.yBits = yBits;
    slot.within = m_validator.xyPointIsWithinExpandedValidxyArea(QPointF(x, y));
    // The flag tells a filled slot from an empty one whose bits happen to be zero.
    slot.known = true;
    return slot.within;
}

ColorScreenRepresentation::ScreenColourKey ColorScreenRepresentation::screenColourKey(const VtColor &colour)
{
    ScreenColourKey key;
    // Zeroed so that words the switch leaves unused are equal for equal colours, since the hash
    // and the key comparison read all of them.
    key.words.fill(0);
    // Form, channel setup, tint lock and alpha come first, so colours differing in any of them
    // never share a key.
    key.words[0] = quint32(colour.spec);
    key.words[1] = quint32(colour.channelConfiguration);
    key.words[2] = quint32(colour.tintlockProfile);
    key.words[3] = colour.tintlockEnabled ? 1u : 0u;
    key.words[4] = colour.alpha;
    switch (colour.spec) {
    case VtColor::Rgb:
        key.words[5] = colour.ct.rgb.red;
        key.words[6] = colour.ct.rgb.green;
        key.words[7] = colour.ct.rgb.blue;
        break;
    case VtColor::Hsv:
        key.words[5] = quint32(colour.ct.hsv.hue);
        key.words[6] = colour.ct.hsv.saturation;
        key.words[7] = colour.ct.hsv.value;
        break;
    case VtColor::NChannel: {
        // The loop reads at most MaxChannels channels, while the raw count is still stored in word
        // 5.
        const quint32 count = qMin<quint32>(colour.ct.nch.count, VtColor::MaxChannels);
        key.words[5] = colour.ct.nch.count;
        key.words[6] = colour.ct.nch.nChannelDisplay;
        for (quint32 i = 0; i < count; ++i)
            key.words[7 + i] = colour.ct.nch.channels[i];
        break;
    }
    default: // Yxy and Invalid: the three doubles as stored
        static_assert(sizeof colour.ct.yxy <= 6 * sizeof(quint32), "three doubles fit six words");
        // The raw bytes of the three doubles, so only bit-identical values share a key.
        std::memcpy(&key.words[5], &colour.ct.yxy, sizeof colour.ct.yxy);
        break;
    }
    return key;
}

// A white drawn with the hue and saturation of the sampling image at its
// CCT and tint, and its own Y as brightness.
QColor ColorScreenRepresentation::getxyScreenRepresentationColor(const VtColor &colour)
{
    const ScreenColourKey key = screenColourKey(colour);
    if (const QColor *cached = m_screenColourCache.object(key)) {
        ++m_screenColourCacheHits;
        return *cached;
    }

    const VtColor yxy = yxyOf(colour);
    // If the conversion fails, cct and tint stay 0; CCT 0 then reads the 2000 K max-tint entry and
    // is drawn at 1900 K after getPointFromCCTAndTint limits it.
    int cct = 0; // kept when the CCT cannot be computed
    int tint = 0;
    CCTUtils::getCCTAndTintFromxy(yxy.ct.yxy.x, yxy.ct.yxy.y, cct, tint);
    // Limited from above only: tints below the area are drawn as they are.
    tint = qMin(tint, getMaxValidTintForCCT(cct));
    const QPoint point = CCTImageUtils::getPointFromCCTAndTint(cct, tint, m_xyRect, m_samplingImage.rect());
    // Converted to HSV so that only the pixel's hue and saturation are kept; its brightness is
    // replaced by Y.
    const QColor pixel = samplingPixel(point).toHsv();

    const QColor result = QColor::fromHsvF(pixel.hsvHueF(), pixel.hsvSaturationF(), unitFraction(yxy.ct.yxy.Y),
                                           unitFraction(colour.alpha / WordMax));
    m_screenColourCache.insert(key, new QColor(result));
    return result;
}

// The pixel as an opaque colour (a transparent pixel reads as black); a
// point outside the image takes the nearest edge pixel.
QColor ColorScreenRepresentation::samplingPixel(const QPoint &point) const
{
    const int column = qBound(0, point.x(), m_samplingImage.width() - 1);
    const int row = qBound(0, point.y(), m_samplingImage.height() - 1);
    // Built from the packed RGB value, which drops the pixel's alpha.
    return QColor(m_samplingImage.pixel(column, row));
}

VtColor ColorScreenRepresentation::getClosestValidxyColor(const VtColor &colour) const
{
    const VtColor yxy = yxyOf(colour);
    // Keeps Y and alpha and replaces only the chromaticity: the point itself when inside the area,
    // otherwise the nearest vertex.
    const QPointF closest = m_validator.getClosestxyPointInValidxyArea(QPointF(yxy.ct.yxy.x, yxy.ct.yxy.y));
    VtColor result;
    result.setYxyF(yxy.ct.yxy.Y, closest.x(), closest.y(), colour.alpha / WordMax,
                   ColorUtils::ProfileGenericRgb);
    return result;
}

VtColor ColorScreenRepresentation::getDefaultRGBSwatchColor()
{
    return VtColor(QColor(Qt::white));
}

VtColor ColorScreenRepresentation::getDefaultxySwatchColor()
{
    double x = 0.0;
    double y = 0.0;
    // 4000 K lies in the CCT range, so this call fills x and y, at tint 0 on the locus.
    CCTUtils::getxyFromCCT(4000, x, y);
    VtColor colour;
    colour.setx(x);
    colour.sety(y);
    colour.setY(1.0);
    return colour;
}

// ---- Limits, tables and area ---------------------------------------------

int ColorScreenRepresentation::getMinCCT() { return CCTCoordinateValidator::getMinCCT(); }
int ColorScreenRepresentation::getMaxCCT() { return CCTCoordinateValidator::getMaxCCT(); }
int ColorScreenRepresentation::getCCTStepSize() { return CCTCoordinateValidator::getCCTStepSize(); }
int ColorScreenRepresentation::getMinTint() { return CCTCoordinateValidator::getMinTint(); }
int ColorScreenRepresentation::getMaxTint() { return CCTCoordinateValidator::getMaxTint(); }
int ColorScreenRepresentation::numIsoLines() { return CCTCoordinateValidator::numIsoLines(); }

int ColorScreenRepresentation::getMaxValidTintForCCT(int cct) const
{
    return m_validator.getMaxValidTintForCCT(cct);
}

ColorScreenRepresentation::IsoLineAttributes ColorScreenRepresentation::getIsoLineAttributes(int index)
{
    return CCTCoordinateValidator::getIsoLineAttributes(index);
}

bool ColorScreenRepresentation::xypointIsWithinValidxyArea(const QPointF &point, bool expanded) const
{
    return m_validator.xypointIsWithinValidxyArea(point, expanded);
}

bool ColorScreenRepresentation::xyPointIsWithinExpandedValidxyArea(const QPointF &point) const
{
    return m_validator.xyPointIsWithinExpandedValidxyArea(point);
}

QPointF ColorScreenRepresentation::getClosestxyPointInValidxyArea(const QPointF &point) const
{
    return m_validator.getClosestxyPointInValidxyArea(point);
}

QPoint ColorScreenRepresentation::getClosestBasePointInValidxyScreenArea(const QPoint &point) const
{
    return m_validator.getClosestBasePointInValidxyScreenArea(point);
}

bool ColorScreenRepresentation::pointIsWithinValidxyScreenArea(const QPoint &point) const
{
    return m_validator.pointIsWithinValidxyScreenArea(point);
}

// ---- Pixel mapping ---------------------------------------------------------

namespace {

QRect rectOf(const QImage *image)
{
    // A null image gives an empty rectangle of width and height 0, so getPointFromxy maps every
    // chromaticity to (0, 0).
    return image ? image->rect() : QRect();
}

} // namespace

QColor ColorScreenRepresentation::getColorForCCTTint(int cct, int tint) const
{
    const QPoint point = CCTImageUtils::getPointFromCCTAndTint(cct, tint, m_xyRect, m_samplingImage.rect());
    const int column = qBound(0, point.x(), m_samplingImage.width() - 1);
    const int row = qBound(0, point.y(), m_samplingImage.height() - 1);
    // Unlike samplingPixel, pixelColor keeps the pixel's alpha; points outside the image take the
    // nearest edge pixel.
    return m_samplingImage.pixelColor(column, row);
}

QPoint ColorScreenRepresentation::getPointFromCCT(int cct, const QImage *image) const
{
    // The same xy window is mapped onto the size of whichever image is passed, so the result
    // depends on that image's dimensions.
    return CCTImageUtils::getPointFromCCT(cct, m_xyRect, rectOf(image));
}

QPoint ColorScreenRepresentation::getPointFromCCTAndTint(int cct, int tint, const QImage *image) const
{
    return CCTImageUtils::getPointFromCCTAndTint(cct, tint, m_xyRect, rectOf(image));
}

QPoint ColorScreenRepresentation::getPointFromCCTAndUnboundedTint(int cct, int tint, const QImage *image) const
{
    return CCTImageUtils::getPointFromCCTAndUnboundedTint(cct, tint, m_xyRect, rectOf(image));
}

QPoint ColorScreenRepresentation::getPointFromxy(double x, double y, const QImage *image) const
{
    return CCTImageUtils::getPointFromxy(x, y, m_xyRect, rectOf(image));
}

void ColorScreenRepresentation::getxyFromPoint(const QPoint &point, double &x, double &y,
                                               const QImage *image) const
{
    CCTImageUtils::getxyFromPoint(x, y, m_xyRect, point, rectOf(image));
}

bool ColorScreenRepresentation::getxyFromCCTAndTint(int cct, int tint, double &x, double &y)
{
    return CCTUtils::getxyFromCCTAndTint(cct, tint, x, y);
}

double ColorScreenRepresentation::getxyRectWidth(const QRectF &xyRect)
{
    return CCTImageUtils::getxyRectWidth(xyRect);
}

double ColorScreenRepresentation::getxyRectHeight(const QRectF &xyRect)
{
    return CCTImageUtils::getxyRectHeight(xyRect);
}

} // namespace VtColorPickerLib
