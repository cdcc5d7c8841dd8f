// The white picker's chromaticity images, the black-body strip and the
// generator of the gamut image.
#include "colorscreenrepresentation.h"

#include "cctimageutils.h"
#include "cctutils.h"

#include <QFile>
#include <QPainter>
#include <QPolygon>

namespace VtColorPickerLib {

namespace {

const QString GamutImagePath = QStringLiteral(":/RGBGamut.png");

// drawCCTGradients steps by this many kelvin, and getGradientStepSize and getGradientWidth derive
// from it.
constexpr int GradientStepSize = 10;
// The row of the 10-pixel black-body strip that getMinCCTGradientColor reads.
constexpr int StripSampleRow = 5;

// Low and high CCTs and saturation factors of the two images' gradients.
// The sampling image's reach past the picker's range keeps whites at the
// range's ends on gradient pixels.
constexpr int PickerLowCCT = 2000 + GradientStepSize;
constexpr int PickerHighCCT = 10000;
constexpr double PickerSaturation = 0.85;
// 2000 - 50 = 1950 K and 10000 + 500 = 10500 K, so the sampling image reaches 50 K below and 500 K
// above the picker's range.
constexpr int SamplingLowCCT = 2000 - 5 * GradientStepSize;
constexpr int SamplingHighCCT = 10000 + 50 * GradientStepSize;
constexpr double SamplingSaturation = 0.25;

// A stop of the black-body gradient: a CCT and its 8-bit RGB.
struct BlackBodyStop
{
    int cct;
    int red;
    int green;
    int blue;
};

// createBBCStrip places each stop at (max - cct) / range. With 2000..10000, 10000 lands at 0, 4000
// at 0.75, 2700 at 0.9125 and 2000 at 1.
const BlackBodyStop BlackBodyStops[] = {
    {10000, 204, 229, 255},
    {4000, 255, 255, 255},
    {2700, 255, 229, 202},
    {2000, 255, 175, 102},
};

// A full-intensity (Y 1.0) Yxy colour of the chromaticity in profile 0. Its QColor conversion
// gives the gradient and gamut colours.
VtColor probeColour(double x, double y)
{
    VtColor colour;
    colour.setYxyF(1.0, x, y, 1.0, ColorUtils::ProfileGenericRgb);
    return colour;
}

// Sums in double so an odd sum keeps its half: (3, 0) and (4, 0) give (3.5, 0).
QPointF midpoint(const QPoint &a, const QPoint &b)
{
    return QPointF((double(a.x()) + b.x()) / 2.0, (double(a.y()) + b.y()) / 2.0);
}

} // namespace

QRectF ColorScreenRepresentation::gamutWindow()
{
    // The negative height puts y = 0.65 at the top and 0 at the bottom, across x 0.1..0.7.
    return QRectF(0.1, 0.65, 0.6, -0.65);
}

int ColorScreenRepresentation::getGradientStepSize() { return GradientStepSize; }
// int(10 * 1.2) = 12 K.
int ColorScreenRepresentation::getGradientWidth() { return int(GradientStepSize * 1.2); }
// int(32767 * 0.03) = 983, the tint margin that strips reach past the valid limits.
int ColorScreenRepresentation::getGradientEdgeTint() { return int(32767 * 0.03); }

QImage ColorScreenRepresentation::createBaseImage(int width, const QRectF &xyRect)
{
    // Keeps the window's aspect ratio. The gamut window is 0.6 wide and 0.65 tall, so width 2400
    // gives height 2600.
    const int height = int(width * getxyRectHeight(xyRect) / getxyRectWidth(xyRect));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // Pixels that no layer covers stay transparent.
    image.fill(Qt::transparent);
    return image;
}

QRectF ColorScreenRepresentation::getGamutSubImageRect(const QImage &gamutImage)
{
    const double width = gamutImage.width();
    const double height = gamutImage.height();
    // For a 2400 x 2600 image this is the rectangle at (540, 700) of size 1220 x 920.
    return QRectF(width * 0.225, height - height * (0.475 / 0.65), width * (0.305 / 0.6),
                  height * (0.23 / 0.65));
}

void ColorScreenRepresentation::createScreenImage()
{
    // Builds everything once; later calls return here.
    if (!m_image.isNull())
        return;
    // Only the show program bundles the gamut image.
    QImage gamutImage;
    // Without the resource gamutImage stays null and drawGamutSubImage draws nothing.
    if (QFile::exists(GamutImagePath))
        gamutImage.load(GamutImagePath);

    m_image = createBaseImage(ImageWidth, m_xyRect);
    drawGamutSubImage(m_image, gamutImage);
    // Must come after m_image exists, since the strip takes its width. Must come before both
    // drawCCTGradients calls, since their locus colours are read from the strip.
    createBBCStrip();
    drawCCTGradients(m_image, PickerLowCCT, PickerHighCCT, PickerSaturation);

    // Same gamut layer as the picker image, but with the wider, paler gradients of 1950..10500 K
    // at saturation 0.25.
    m_samplingImage = createBaseImage(ImageWidth, m_xyRect);
    drawGamutSubImage(m_samplingImage, gamutImage);
    drawCCTGradients(m_samplingImage, SamplingLowCCT, SamplingHighCCT, SamplingSaturation);
}

void ColorScreenRepresentation::drawGamutSubImage(QImage &image, const QImage &gamutImage) const
{
    if (gamutImage.isNull())
        return;
    QPainter painter(&image);
    // Scales the part of the gamut image that shows the xy window onto the whole target image.
    painter.drawImage(QRectF(image.rect()), gamutImage, getGamutSubImageRect(gamutImage));
}

void ColorScreenRepresentation::createBBCStrip()
{
    // m_bbcGradient is set only past this check, so it keeps its default until the strip is built.
    if (!m_bbcStrip.isNull())
        return;
    const double range = getMaxCCT() - getMinCCT();
    // Object-bounding coordinates let getBBCGradient's copy fill any shape it brushes: maximum CCT
    // on the left, minimum on the right.
    m_bbcGradient = QLinearGradient(0.0, 0.0, 1.0, 0.0);
    m_bbcGradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    for (const BlackBodyStop &stop : BlackBodyStops)
        m_bbcGradient.setColorAt((getMaxCCT() - stop.cct) / range, QColor(stop.red, stop.green, stop.blue));

    m_bbcStrip = QImage(m_image.width(), StripHeight, QImage::Format_ARGB32_Premultiplied);
    m_bbcStrip.fill(Qt::transparent);
    QLinearGradient stretched = m_bbcGradient;
    // The copy stretches across the whole 1600 x 10 strip.
    stretched.setCoordinateMode(QGradient::StretchToDeviceMode);
    QPainter painter(&m_bbcStrip);
    painter.fillRect(m_bbcStrip.rect(), QBrush(stretched));
}

QColor ColorScreenRepresentation::getMinCCTGradientColor(int cct) const
{
    const int limited = qBound(getMinCCT(), cct, getMaxCCT());
    const double position = double(getMaxCCT() - limited) / double(getMaxCCT() - getMinCCT());
    const int width = m_bbcStrip.width();
    // With 2000..10000 and width 1600, 6000 K gives position 0.5 and column 800. The bound keeps
    // reads off the outermost columns.
    const int column = qBound(2, int(position * width), width - 2);
    return m_bbcStrip.pixelColor(column, StripSampleRow);
}

QColor ColorScreenRepresentation::getCCTGradientColor(int cct, int tint, double saturationFactor)
{
    double x = 0.0;
    double y = 0.0;
    CCTUtils::getxyFromCCTAndTint(cct, tint, x, y);
    const QColor colour = probeColour(x, y).getQColor(true);
    // Only saturation is scaled: saturation 200 with factor 0.25 becomes 50, while hue and value
    // stay those of the full-intensity white.
    return QColor::fromHsv(colour.hsvHue(), int(colour.hsvSaturation() * saturationFactor), colour.value());
}

QColor ColorScreenRepresentation::getMaxCCTGradientColor(int cct, int tint, double saturationFactor)
{
    return getCCTGradientColor(cct, tint, saturationFactor);
}

// Strips of 10 K, each 12 K wide so neighbours overlap, from the black-body
// colour on the locus out to the white at the strip's tint ends.
void ColorScreenRepresentation::drawCCTGradients(QImage &image, int lowCCT, int highCCT,
                                                 double saturationFactor) const
{
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    // The negative edge is the same for every CCT. The positive edge follows the CCT's largest
    // valid tint, so strips reach 983 past both limits.
    const int negativeTint = getMinTint() - getGradientEdgeTint();
    // For the picker, a runs 10000, 9990, … 2020, and the last strip spans 2020 to 2008. For the
    // sampling image, a runs from 10500 down to 1960.
    for (int a = highCCT; a > lowCCT; a -= getGradientStepSize()) {
        const int b = a - getGradientWidth();
        const int positiveTint = getMaxValidTintForCCT(a) + getGradientEdgeTint();
        drawCCTInteriorGradient(painter, image.rect(), a, b, positiveTint, saturationFactor);
        drawCCTInteriorGradient(painter, image.rect(), a, b, negativeTint, saturationFactor);
    }
}

void ColorScreenRepresentation::drawCCTInteriorGradient(QPainter &painter, const QRect &imageRect, int cctA,
                                                        int cctB, int tint, double saturationFactor) const
{
    // Corners at cctA and cctB, each on the locus (tint 0) and at the edge tint. The unbounded
    // form keeps edge tints beyond the valid limit.
    const QPoint p0 = CCTImageUtils::getPointFromCCTAndUnboundedTint(cctA, 0, m_xyRect, imageRect);
    const QPoint p1 = CCTImageUtils::getPointFromCCTAndUnboundedTint(cctA, tint, m_xyRect, imageRect);
    const QPoint p2 = CCTImageUtils::getPointFromCCTAndUnboundedTint(cctB, 0, m_xyRect, imageRect);
    const QPoint p3 = CCTImageUtils::getPointFromCCTAndUnboundedTint(cctB, tint, m_xyRect, imageRect);

    QPolygon strip;
    // Walks the corners in order around the quadrilateral so the polygon does not cross itself.
    strip << p0 << p1 << p3 << p2 << p0;
    // Runs from the edge's midpoint, coloured as cctA's white at the tint, to the locus's
    // midpoint, coloured by cctB's black-body strip colour.
    QLinearGradient gradient(CCTImageUtils::roundPoint(midpoint(p1, p3)),
                             CCTImageUtils::roundPoint(midpoint(p0, p2)));
    gradient.setColorAt(0.0, getCCTGradientColor(cctA, tint, saturationFactor));
    gradient.setColorAt(1.0, getMinCCTGradientColor(cctB));
    painter.setBrush(gradient);
    painter.drawPolygon(strip, Qt::OddEvenFill);
}

// ---- Gamut image generator -----------------------------------------------

QColor ColorScreenRepresentation::getGamutColor(double x, double y)
{
    return probeColour(x, y).getQColor(true);
}

void ColorScreenRepresentation::setGamutColor(QImage &image, int column, int row)
{
    if (!image.valid(column, row))
        return;
    const QRectF gamutRect = gamutWindow();
    double x = 0.0;
    double y = 0.0;
    // Maps over the gamut window, not m_xyRect, so the generated image covers x 0.1..0.7 and y
    // 0..0.65.
    CCTImageUtils::getxyFromPoint(x, y, gamutRect, QPoint(column, row), image.rect());
    const QColor colour = getGamutColor(x, y);
    // Black results leave the white fill that createAndSaveGamutImage starts from.
    if (colour != QColor(Qt::black))
        image.setPixel(column, row, colour.rgb());
}

bool ColorScreenRepresentation::createAndSaveGamutImage(const QString &fileName)
{
    const QRectF gamutRect = gamutWindow();
    const int height = int(GamutImageWidth * getxyRectHeight(gamutRect) / getxyRectWidth(gamutRect));
    // No alpha channel, so pixels that are never set stay white.
    QImage image(GamutImageWidth, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int row = 0; row < image.height(); ++row) {
        for (int column = 0; column < image.width(); ++column)
            setGamutColor(image, column, row);
    }
    return image.save(fileName, "PNG", 75);
}

} // namespace VtColorPickerLib
