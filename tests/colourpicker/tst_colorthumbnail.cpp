/*
 * Checks the pixels ColorThumbnail paints for a colour. The 13x13 icon has a dark grey one-pixel
 * border and shows a checkerboard under translucent colours. White colours get a top-right
 * triangle marker, and n-channel colours get vertical bars near the bottom-right, drawn white on
 * dark fills and grey on light, unsaturated ones. Expected fill colours come from
 * ColorScreenRepresentation rather than fixed values. The 22x22 drag-size thumbnail and the
 * channel indicator drawn on its own are checked too.
 */
#include "colorscreenrepresentation.h"
#include "colorthumbnail.h"
#include "colourpickerresources.h"
#include "imagecompare.h"
#include "vtcolorpickerutils.h"

#include <QPainter>
#include <QtTest>

// Lets VtColor sit in QTest data columns.
Q_DECLARE_METATYPE(VtColor)

using VtColorPickerLib::ColorScreenRepresentation;
using VtColorPickerLib::ColorThumbnail;

namespace {

// DarkGray is the grey of the border and of the marker's edge. LightGray and White are the
// checkerboard squares, and BarGray is the bar colour on light, unsaturated fills.
const QRgb DarkGray = qRgb(0x80, 0x80, 0x80);
const QRgb LightGray = qRgb(0xc0, 0xc0, 0xc0);
const QRgb White = qRgb(255, 255, 255);
const QRgb BarGray = qRgb(96, 96, 96);

QImage icon(const VtColor& colour)
{
    return ColorThumbnail::iconFromColor(colour).toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb rgbOf(const VtColor& colour)
{
    // OR-ing in 0xff000000 forces full alpha so the value matches pixels read from an RGB32 image.
    return ColorScreenRepresentation::instance()->getScreenRepresentationColor(colour).rgb() | 0xff000000u;
}

VtColor nChannel(QVector<int> values, int display)
{
    // Configuration 3 with profile 6: a three-channel fixture.
    VtColor colour = VtColor::fromNChannel8(values, ColorUtils::ChannelConfiguration(3),
                                            ColorUtils::TintlockProfileID(6), false);
    // A display of 1 adds the white triangle marker to the channel bars; see
    // nChannelWhiteGetsBothMarkers.
    colour.ct.nch.nChannelDisplay = quint32(display);
    return colour;
}

// A Yxy colour that gets the white marker, as whiteMarkerOnYxyWhite shows.
VtColor yxyWhite()
{
    VtColor colour;
    colour.setYxyF(1.0, 0.3804, 0.3768);
    return colour;
}

} // namespace

class TestColorThumbnail : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opaqueRgbHasBorderAndNoMarker();
    void transparentShowsCheckerboard();
    void whiteMarkerOnYxyWhite();
    void channelMarker_data();
    void channelMarker();
    void nChannelWhiteGetsBothMarkers();
    void dragSizeOutline();
    void markerColours_data();
    void markerColours();
    void channelIndicatorDrawsNothingWithoutLines();
};

void TestColorThumbnail::initTestCase()
{
    initColourPickerResources();
}

void TestColorThumbnail::opaqueRgbHasBorderAndNoMarker()
{
    // The border covers row and column 0 and 12. The interior from 1 to 11 is the colour,
    // including the marker spots (11, 1) and (9, 2), so an opaque RGB colour gets no marker.
    const QImage image = icon(VtColor::fromRgb8(0, 128, 255));
    QCOMPARE(image.size(), QSize(13, 13));
    const QRgb colour = qRgb(0, 128, 255);
    for (const QPoint& p : {QPoint(0, 0), QPoint(0, 6), QPoint(12, 12), QPoint(12, 0), QPoint(6, 12)})
        COMPARE_PIXELS(image.pixel(p), DarkGray);
    for (const QPoint& p : {QPoint(1, 1), QPoint(6, 6), QPoint(11, 11), QPoint(11, 1), QPoint(9, 2), QPoint(10, 9)})
        COMPARE_PIXELS(image.pixel(p), colour);
}

void TestColorThumbnail::transparentShowsCheckerboard()
{
    const QImage half = icon(VtColor::fromRgb8(0, 0, 0, 128));
    // Half-transparent black lets the checkerboard through: (3, 3) lies on a white square and (9,
    // 3) on a light grey one, so the first has more red.
    QVERIFY(!ImageCompare::closeTo(half.pixel(3, 3), half.pixel(9, 3)));
    QVERIFY(qRed(half.pixel(3, 3)) > qRed(half.pixel(9, 3)));
    // An opaque colour hides the checkerboard, so both squares match.
    const QImage opaque = icon(VtColor::fromRgb8(0, 0, 0));
    COMPARE_PIXELS(opaque.pixel(3, 3), opaque.pixel(9, 3));

    // Fully transparent: the plain checkerboard.
    const QImage clear = icon(VtColor::fromRgb8(0, 0, 0, 0));
    COMPARE_PIXELS(clear.pixel(3, 3), White);
    COMPARE_PIXELS(clear.pixel(9, 3), LightGray);
    COMPARE_PIXELS(clear.pixel(3, 9), LightGray);
    COMPARE_PIXELS(clear.pixel(9, 9), White);
}

void TestColorThumbnail::whiteMarkerOnYxyWhite()
{
    const VtColor white = yxyWhite();
    const QImage image = icon(white);
    // The triangle fills the corner at (11, 1) in white and has a dark grey edge through (9, 2)
    // and (10, 3).
    COMPARE_PIXELS(image.pixel(11, 1), White);
    COMPARE_PIXELS(image.pixel(9, 2), DarkGray);
    COMPARE_PIXELS(image.pixel(10, 3), DarkGray);
    // Outside the triangle the colour stays.
    COMPARE_PIXELS(image.pixel(6, 6), rgbOf(white));
    COMPARE_PIXELS(image.pixel(8, 3), rgbOf(white));
    // No channel bars.
    COMPARE_PIXELS(image.pixel(8, 9), rgbOf(white));

    // The same pixels keep the fill on an RGB colour, so the triangle is drawn for white colours
    // only.
    const QImage rgb = icon(VtColor::fromRgb8(200, 100, 50));
    COMPARE_PIXELS(rgb.pixel(9, 2), qRgb(200, 100, 50));
    COMPARE_PIXELS(rgb.pixel(10, 3), qRgb(200, 100, 50));
}

void TestColorThumbnail::channelMarker_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<QRgb>("bar");
    // A dark fill gets white bars; all channels at 255 give a light, unsaturated fill with grey
    // bars.
    QTest::newRow("dark") << nChannel({255, 40, 10, 10}, 0) << White;
    QTest::newRow("light unsaturated") << nChannel({255, 255, 255, 255}, 0) << BarGray;
}

void TestColorThumbnail::channelMarker()
{
    QFETCH(VtColor, colour);
    QFETCH(QRgb, bar);
    const QImage image = icon(colour);
    const QRgb fill = rgbOf(colour);
    QVERIFY(fill != bar);
    // The bars occupy columns 8 and 10 over rows 7 to 10. The fill shows between them in column 9
    // and above and below them in column 10.
    for (int row = 7; row <= 10; ++row) {
        COMPARE_PIXELS(image.pixel(8, row), bar);
        COMPARE_PIXELS(image.pixel(10, row), bar);
    }
    COMPARE_PIXELS(image.pixel(9, 9), fill);
    COMPARE_PIXELS(image.pixel(10, 6), fill);
    COMPARE_PIXELS(image.pixel(10, 11), fill);
    // Display 0 draws no triangle at (11, 1).
    COMPARE_PIXELS(image.pixel(11, 1), fill);
}

void TestColorThumbnail::nChannelWhiteGetsBothMarkers()
{
    const VtColor colour = nChannel({255, 40, 10, 10}, 1);
    const QImage image = icon(colour);
    COMPARE_PIXELS(image.pixel(11, 1), White);
    COMPARE_PIXELS(image.pixel(9, 2), DarkGray);
    // The bars are white on this dark fill, and the triangle appears as well.
    COMPARE_PIXELS(image.pixel(8, 8), White);
    COMPARE_PIXELS(image.pixel(10, 8), White);
    COMPARE_PIXELS(image.pixel(9, 9), rgbOf(colour));
}

void TestColorThumbnail::dragSizeOutline()
{
    QPixmap pixmap(22, 22);
    // At 22 pixels the outline is still one pixel all around, and the diagonal inside it is the
    // colour.
    ColorThumbnail::drawColorThumbnailOnPixmap(pixmap, VtColor::fromRgb8(10, 20, 30), 22, 0);
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < 22; ++i) {
        COMPARE_PIXELS(image.pixel(i, 0), DarkGray);
        COMPARE_PIXELS(image.pixel(i, 21), DarkGray);
        COMPARE_PIXELS(image.pixel(0, i), DarkGray);
        COMPARE_PIXELS(image.pixel(21, i), DarkGray);
    }
    for (int i = 1; i < 21; ++i)
        COMPARE_PIXELS(image.pixel(i, i), qRgb(10, 20, 30));
}

void TestColorThumbnail::markerColours_data()
{
    QTest::addColumn<VtColor>("colour");
    QTest::addColumn<QColor>("expected");
    // White for dark fills and for light saturated pink; grey 96 for white, light saturated green
    // and orange.
    QTest::newRow("dark") << VtColor::fromRgb8(20, 20, 20) << QColor(Qt::white);
    QTest::newRow("white") << VtColor::fromRgb8(255, 255, 255) << QColor(96, 96, 96);
    QTest::newRow("light saturated green") << VtColor::fromRgb8(0, 255, 0) << QColor(96, 96, 96);
    QTest::newRow("light saturated pink") << VtColor::fromRgb8(255, 100, 255) << QColor(Qt::white);
    QTest::newRow("light saturated orange") << VtColor::fromRgb8(255, 240, 0) << QColor(96, 96, 96);
}

void TestColorThumbnail::markerColours()
{
    QFETCH(VtColor, colour);
    QFETCH(QColor, expected);
    QCOMPARE(ColorThumbnail::getNChannelIndicatorColor(colour), expected);
    // The two fixed indicator colours are checked on every row.
    QCOMPARE(ColorThumbnail::getNChannelIndicatorLowIntensityColor(), QColor(Qt::white));
    QCOMPARE(ColorThumbnail::getNChannelIndicatorLowSaturationColor(), QColor(96, 96, 96));
}

void TestColorThumbnail::channelIndicatorDrawsNothingWithoutLines()
{
    QImage image(13, 13, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        // A size with zero lines draws nothing.
        ColorThumbnail::drawColorThumbnailNChannelIndicator(painter, QSize(13, 13), 0, QSize(0, 4),
                                                            VtColor::fromRgb8(0, 0, 0));
        // Two lines per group, one empty column between the groups.
        ColorThumbnail::drawColorThumbnailNChannelIndicator(painter, QSize(13, 13), 0, QSize(2, 2),
                                                            VtColor::fromRgb8(0, 0, 0));
    }
    // Columns 10, 9 and 7, 6 are the two groups at row 10, column 8 is the gap between them, and
    // row 8 lies above the bars' top.
    for (int x : {10, 9, 7, 6})
        COMPARE_PIXELS(image.pixel(x, 10), White);
    COMPARE_PIXELS(image.pixel(8, 10), qRgb(0, 0, 0));
    COMPARE_PIXELS(image.pixel(10, 8), qRgb(0, 0, 0));
}

QTEST_MAIN(TestColorThumbnail)
#include "tst_colorthumbnail.moc"
