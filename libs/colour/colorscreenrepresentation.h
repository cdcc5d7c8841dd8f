#pragma once

#include "cctcoordinatevalidator.h"
#include "vtcolor.h"

#include <QCache>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <array>

class QPainter;

namespace VtColorPickerLib {

// The colour with which any VtColor is drawn on screen, and the white
// picker's chromaticity images. Whites (Yxy colours, and N-channel colours
// shown as whites, near the valid white area) take the hue and saturation of
// a pre-rendered chromaticity image at their CCT and tint and their own Y as
// brightness; everything else is drawn as its 8-bit RGB conversion.
//
// One process-wide instance, built on the first call of instance() and
// never destroyed; GUI thread only, no locks. Where ":/RGBGamut.png" is not
// registered (the management program), the images start transparent and hold
// only the CCT gradients.
class ColorScreenRepresentation
{
public:
    using IsoLineAttributes = CCTCoordinateValidator::IsoLineAttributes;

    static constexpr int ImageWidth = 1600;
    static constexpr int StripHeight = 10;
    static constexpr int GamutImageWidth = 2400;
    // Screen colours of whites kept at most; older ones are dropped.
    static constexpr int MaxCachedScreenColours = 10000;

    static ColorScreenRepresentation *instance();

    ColorScreenRepresentation(const ColorScreenRepresentation &) = delete;
    ColorScreenRepresentation &operator=(const ColorScreenRepresentation &) = delete;

    // ---- Screen colours ------------------------------------------------
    QColor getScreenRepresentationColor(const VtColor &colour);
    // Drawn as the given spec: Yxy tests the colour's chromaticity for a
    // white, NChannel its white display flag (0 for a colour of another form).
    QColor getScreenRepresentationColor(const VtColor &colour, VtColor::Spec spec);
    // A white when the colour is within the valid area, whatever its flag.
    QColor getNChannelScreenRepresentationColor(const VtColor &colour);
    // Black colours count as within; others by their Yxy chromaticity
    // (own configuration and profile), within 0.001 (CIE 1960 uv).
    bool isNChannelColorWithinValidxyArea(const VtColor &colour);
    // Yxy with the colour's Y and alpha at the nearest valid chromaticity,
    // profile 0.
    VtColor getClosestValidxyColor(const VtColor &colour) const;
    static VtColor getDefaultRGBSwatchColor();
    static VtColor getDefaultxySwatchColor();

    // ---- Limits and tables (the validator's) ---------------------------
    static int getMinCCT();
    static int getMaxCCT();
    static int getCCTStepSize();
    static int getMinTint();
    static int getMaxTint();
    static int numIsoLines();
    int getMaxValidTintForCCT(int cct) const;
    static IsoLineAttributes getIsoLineAttributes(int index);

    // ---- Valid area ------------------------------------------------------
    bool xypointIsWithinValidxyArea(const QPointF &point, bool expanded) const;
    bool xyPointIsWithinExpandedValidxyArea(const QPointF &point) const;
    QPointF getClosestxyPointInValidxyArea(const QPointF &point) const;
    QPoint getClosestBasePointInValidxyScreenArea(const QPoint &point) const;
    bool pointIsWithinValidxyScreenArea(const QPoint &point) const;
    const CCTCoordinateValidator &validator() const { return m_validator; }

    // ---- Images and gradient ---------------------------------------------
    QRectF getxyRect() const { return m_xyRect; }
    QRectF getGamutRect() const { return m_gamutRect; }
    // The picker image; callers copy it before drawing on it.
    const QImage *getImage() const { return &m_image; }
    // The wider, paler image that screen colours are read from.
    const QImage *getSamplingImage() const { return &m_samplingImage; }
    const QImage *getBBCStrip() const { return &m_bbcStrip; }
    // From (0, 0) to (1, 0) in object-bounding coordinates.
    QLinearGradient getBBCGradient() const { return m_bbcGradient; }
    // The sampling image's pixel; CCT and tint are limited.
    QColor getColorForCCTTint(int cct, int tint) const;

    // Pixels of an image covering the xy window (a null image counts as
    // empty). CCTs are limited to 1900..11000 K; tints as the name says.
    QPoint getPointFromCCT(int cct, const QImage *image) const;
    QPoint getPointFromCCTAndTint(int cct, int tint, const QImage *image) const;
    QPoint getPointFromCCTAndUnboundedTint(int cct, int tint, const QImage *image) const;
    QPoint getPointFromxy(double x, double y, const QImage *image) const;
    void getxyFromPoint(const QPoint &point, double &x, double &y, const QImage *image) const;
    static bool getxyFromCCTAndTint(int cct, int tint, double &x, double &y);

    // Gradient colour of the CCT gradients: the hue and value of the white
    // at the CCT and tint, its saturation scaled by the factor; opaque.
    static QColor getCCTGradientColor(int cct, int tint, double saturationFactor);
    static QColor getMaxCCTGradientColor(int cct, int tint, double saturationFactor);
    // The black-body strip's colour of a CCT (limited to 2000..10000).
    QColor getMinCCTGradientColor(int cct) const;
    static QImage createBaseImage(int width, const QRectF &xyRect);
    // The part of a gamut image that shows the xy window.
    static QRectF getGamutSubImageRect(const QImage &gamutImage);
    static double getxyRectWidth(const QRectF &xyRect);
    static double getxyRectHeight(const QRectF &xyRect);
    static int getGradientStepSize();
    static int getGradientWidth();
    static int getGradientEdgeTint();

    // ---- Gamut image generator (build-time tool only) --------------------
    // Full-intensity colour of a chromaticity, moved into the gamut.
    static QColor getGamutColor(double x, double y);
    // Sets the pixel of an image covering the gamut window to its gamut
    // colour, unless that is black. Pixels outside the image are ignored.
    static void setGamutColor(QImage &image, int column, int row);
    // Writes the 2400 x 2600 gamut image as PNG; false if it cannot be saved.
    static bool createAndSaveGamutImage(const QString &fileName);

    // ---- Cache of white screen colours (observable for tests) ------------
    int screenColourCacheSize() const { return m_screenColourCache.size(); }
    quint64 screenColourCacheHits() const { return m_screenColourCacheHits; }

private:
    // Every stored field of a colour that its white screen colour depends
    // on, compared bit for bit: equal keys give equal screen colours.
    struct ScreenColourKey
    {
        std::array<quint32, 16> words;
        bool operator==(const ScreenColourKey &other) const { return words == other.words; }
    };
    friend uint qHash(const ScreenColourKey &key, uint seed);

    // The verdict of the within-area test of one chromaticity.
    struct AreaVerdict
    {
        quint64 xBits = 0;
        quint64 yBits = 0;
        bool known = false;
        bool within = false;
    };
    static constexpr int AreaVerdictSlots = 4096;

    ColorScreenRepresentation();

    // The chromaticities the gamut image covers.
    static QRectF gamutWindow();
    void createScreenImage();
    void createBBCStrip();
    void drawGamutSubImage(QImage &image, const QImage &gamutImage) const;
    void drawCCTGradients(QImage &image, int lowCCT, int highCCT, double saturationFactor) const;
    void drawCCTInteriorGradient(QPainter &painter, const QRect &imageRect, int cctA, int cctB,
                                 int tint, double saturationFactor) const;

    QColor getxyScreenRepresentationColor(const VtColor &colour);
    bool chromaticityIsWithinValidArea(double x, double y);
    QColor samplingPixel(const QPoint &point) const;
    static ScreenColourKey screenColourKey(const VtColor &colour);

    static ColorScreenRepresentation *m_instance;

    CCTCoordinateValidator m_validator;
    QRectF m_xyRect;
    QRectF m_gamutRect;
    QImage m_image;
    QImage m_samplingImage;
    QLinearGradient m_bbcGradient;
    QImage m_bbcStrip;
    QCache<ScreenColourKey, QColor> m_screenColourCache;
    quint64 m_screenColourCacheHits = 0;
    std::array<AreaVerdict, AreaVerdictSlots> m_areaVerdicts;
};

} // namespace VtColorPickerLib
