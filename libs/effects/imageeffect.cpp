/*
 * Runs the Image Scroll effect by decoding one image file and mapping the group's lights onto it
 * once per frame. init() takes the group's lights, decodes the file unless an image is already
 * loaded, and turns each light's position into a cell column and row counted from the group's
 * centre. refreshFromMap() redoes the lights and cells only. internalUpdateLights() needs those
 * cells and a decoded image: it maps each cell to an image point that pans and zooms with the
 * cycle's progress, then colours the light from that point. load() and getDomElement() read and
 * write the settings as child elements of an effect element.
 */
#include "imageeffect.h"

#include "effectparameters.h"
#include "geometry.h"
#include "group.h"
#include "layoutcells.h"
#include "light.h"
#include "mapmodel.h"
#include "vtcolorpickerutils.h"

#include <cmath>

namespace {

// Image positions beyond this many pixels lie outside any image; keeping
// them small keeps the integer arithmetic exact.
constexpr double FarOutside = 1e15;

// The pixel at or below a position and the one after it (negative
// positions step down one more), and the fraction between them.
// False for a position that is not a usable number.
bool pixelSpan(double f, qint64& below, qint64& after, double& fraction)
{
    // Positions that are NaN, infinite or beyond FarOutside are refused, so the qint64 conversion
    // below cannot overflow.
    if (!std::isfinite(f) || std::fabs(f) > FarOutside)
        return false;
    const qint64 whole = qint64(std::trunc(f));
    // Example: f = 2.3 gives below 2, after 3, fraction 0.3; f = -0.5 truncates to 0, so below -1,
    // after 0, fraction 0.5. A negative whole number such as -2.0 gives below -3, after -2 and
    // fraction 1.0.
    below = f < 0.0 ? whole - 1 : whole;
    after = f >= 0.0 ? whole + 1 : whole;
    fraction = f - double(below);
    return true;
}

inline int channel(QRgb value, int shift)
{
    return int((value >> shift) & 0xFFu);
}

} // namespace

ImageEffect::ImageEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_transcolor(Qt::black)
    , m_bgcolor(Qt::black)
{
    m_type = QStringLiteral("Image Scroll");
    // load() returns at once on a null element, so a new effect keeps the defaults.
    load(element);
}

unsigned int ImageEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_cycletime);
}

void ImageEffect::setCycleTime(double seconds)
{
    // The notice is only sent when the new value was stored.
    if (!EffectParameters::storeFinite(m_cycletime, seconds))
        return;
    announceCycleTime();
}

// clang-format off
void ImageEffect::setStartX(double pixels) { EffectParameters::storeFinite(m_startx, pixels); }
void ImageEffect::setStartY(double pixels) { EffectParameters::storeFinite(m_starty, pixels); }
void ImageEffect::setEndX(double pixels) { EffectParameters::storeFinite(m_endx, pixels); }
void ImageEffect::setEndY(double pixels) { EffectParameters::storeFinite(m_endy, pixels); }
void ImageEffect::setStartScale(double scale) { EffectParameters::storeFinite(m_startscale, scale); }
void ImageEffect::setEndScale(double scale) { EffectParameters::storeFinite(m_endscale, scale); }
// clang-format on

void ImageEffect::setImageFile(const QString& path)
{
    m_imagefile = path;
    // Because the decode happens here, a show file's imagefile entry decodes the image while
    // load() is still reading the element.
    loadImage();
}

QString ImageEffect::getImageSize() const
{
    return QString::number(m_imageWidth) + QStringLiteral(" x ") + QString::number(m_imageHeight);
}

QString ImageEffect::getOutputSize() const
{
    if (!m_boundsKnown)
        return LayoutCells::emptySizeText();
    return LayoutCells::sizeText(m_minX, m_minY, m_maxX, m_maxY);
}

void ImageEffect::handleLoadClicked()
{
    // Clearing the flag makes init() decode the file again instead of keeping the earlier image.
    m_loaded = false;
    init();
}

void ImageEffect::loadImage()
{
    QImage image;
    if (m_imagefile.isEmpty() || !image.load(m_imagefile)) {
        // An effect that had an image shows every light as outside it.
        m_image = QImage();
        return;
    }
    // ARGB32 lets pixelOr read each row as QRgb words.
    m_image = image.convertToFormat(QImage::Format_ARGB32);
    // Set only on success; init() skips decoding while it is true.
    m_loaded = true;
    m_imageWidth = m_image.width();
    m_imageHeight = m_image.height();
    emit updateImageSizeLabel(getImageSize());
}

void ImageEffect::takeLights()
{
    Group* group = findGroup();
    // Cleared first so that an effect without a group has no lights, and internalUpdateLights
    // returns early.
    m_lights = nullptr;
    m_lightCount = 0;
    if (group)
        m_lights = group->getFlatLightArray(m_lightCount);
}

bool ImageEffect::init()
{
    takeLights();
    // Without a group, the clock, image and cells stay as they were, yet the effect still counts
    // as initialised and init() returns true.
    if (findGroup()) {
        setStartDateTime(m_currentFrameTime);
        if (!m_loaded)
            loadImage();
        setupGeometry();
    }
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void ImageEffect::refreshFromMap()
{
    takeLights();
    // Neither setStartDateTime nor a new decode happens here: only the lights and their cells are
    // taken again.
    setupGeometry();
    noteMapGeneration();
}

void ImageEffect::setupGeometry()
{
    Group* group = findGroup();
    const size_t count = size_t(qMax(m_lightCount, 0));
    // Both vectors are sized to the light count before the group check, so they always match
    // m_lightCount and internalUpdateLights can index them.
    m_cellColumns.assign(count, 0);
    m_cellRows.assign(count, 0);
    if (!group)
        return;
    group->getBounds(m_minX, m_minY, m_maxX, m_maxY);
    m_boundsKnown = true;
    const double halfWidth = (m_maxX - m_minX) * 0.5;
    const double halfHeight = (m_maxY - m_minY) * 0.5;
    // Cells count from the centre; left of it, h - 1 truncated (-0.5 is -1).
    auto cellOf = [](double h) { return truncateToInt(h >= 0.0 ? h : h - 1.0); };
    for (size_t i = 0; i < count; ++i) {
        const Light* light = m_lights[i];
        if (!light)
            continue;
        const Geometry g = light->geometry();
        // Example: a group spanning x 0 to 48 has halfWidth 24; a light at x 30 gives (30 - 24) /
        // 12 = 0.5, which is column 0; a light at x 0 gives -2, and -2 - 1 = -3, which is column
        // -3.
        m_cellColumns[i] = cellOf(((g.x - m_minX) - halfWidth) / LayoutCells::CellSize);
        m_cellRows[i] = cellOf(((g.y - m_minY) - halfHeight) / LayoutCells::CellSize);
    }
    emit updateOutputSizeLabel(getOutputSize());
}

bool ImageEffect::insideImage(qint64 x, qint64 y) const
{
    return x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height();
}

QRgb ImageEffect::pixelOr(qint64 x, qint64 y, QRgb fallback) const
{
    if (!insideImage(x, y))
        return fallback;
    // The bounds check comes first, so the int cast of y and the index x stay within the row.
    return reinterpret_cast<const QRgb*>(m_image.constScanLine(int(y)))[x];
}

void ImageEffect::internalUpdateLights()
{
    if (!m_loaded || m_lightCount <= 0 || !m_lights)
        return;
    const quint32 length = EffectParameters::periodMs(m_cycletime);
    // A length below 1 ms is skipped before the modulo below, which would otherwise divide by
    // zero.
    if (length < 1)
        return;
    const size_t count = qMin(size_t(m_lightCount), m_cellColumns.size());

    // An opaque 0xFFRRGGBB form of the background; pixelOr returns it for pixels outside the image
    // in the smooth blend.
    const QRgb background = 0xFF000000u | (quint32(m_bgcolor.red8()) << 16) | (quint32(m_bgcolor.green8()) << 8)
        | quint32(m_bgcolor.blue8());
    const QColor backgroundScreen = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(m_bgcolor);
    // Pixels are opaque generic RGB colours: only a transparent colour of
    // that form, at 8 bits, can equal one of them.
    const quint32 transRgb = (quint32(m_transcolor.red8()) << 16) | (quint32(m_transcolor.green8()) << 8)
        | quint32(m_transcolor.blue8());
    const bool transUsable = m_transenabled && VtColor(transRgb) == m_transcolor;
    auto isTransparent = [&](QRgb value) { return transUsable && (value & 0xFFFFFFu) == transRgb; };
    const double keep = 1.0 - m_transparency;
    auto faded = [&](VtColor& colour) {
        if (m_transparency > 0.0)
            colour.setAlphaF(qBound(0.0, alphaOf(colour) * keep, 1.0));
    };

    // Progress through the current cycle, from 0 up to just below 1. Example: a 5000 ms cycle at
    // 12500 ms elapsed gives 2500 / 5000 = 0.5, so scale and centre lie halfway between their
    // start and end values.
    const double p = double(quint32(getTotalElapsedTime()) % length) / double(length);
    const double scale = m_startscale + (m_endscale - m_startscale) * p;
    const double centreX = m_startx + (m_endx - m_startx) * p;
    const double centreY = m_starty + (m_endy - m_starty) * p;
    const int priority = int(m_priority);

    const bool screens = wantsScreenColours();
    for (size_t i = 0; i < count; ++i) {
        Light* light = m_lights[i];
        if (!light)
            continue;
        // Each cell step covers 1 / scale image pixels around the moving centre. Example: column
        // 3, scale 2 and centreX 10 give fx 11.5, so x0 is 11, x1 is 12 and dx is 0.5.
        const double fx = m_cellColumns[i] / scale + centreX;
        const double fy = m_cellRows[i] / scale + centreY;
        qint64 x0 = -1, x1 = -1, y0 = -1, y1 = -1;
        double dx = 0.0, dy = 0.0;
        if (!pixelSpan(fx, x0, x1, dx) || !pixelSpan(fy, y0, y1, dy)) {
            // Not a position (zoom 0): as far outside as can be.
            x0 = x1 = y0 = y1 = -1;
            dx = dy = 0.0;
        }

        // Bilinear blend of the four pixels around the point, where each pixel outside the image
        // counts as the background. The image's own alpha channel is not used; only the
        // transparent colour lowers alpha.
        if (m_smooth) {
            const QRgb c00 = pixelOr(x0, y0, background);
            const QRgb c01 = pixelOr(x0, y1, background);
            const QRgb c10 = pixelOr(x1, y0, background);
            const QRgb c11 = pixelOr(x1, y1, background);
            auto blend = [&](double v00, double v01, double v10, double v11) {
                return v00 * (1.0 - dx) * (1.0 - dy) + v01 * (1.0 - dx) * dy + v10 * dx * (1.0 - dy)
                    + v11 * dx * dy;
            };
            auto blendChannel = [&](int shift) {
                return int(blend(channel(c00, shift), channel(c01, shift), channel(c10, shift), channel(c11, shift)));
            };
            const int r = blendChannel(16);
            const int g = blendChannel(8);
            const int b = blendChannel(0);
            // share is the blend weight that falls on transparent pixels. With dx and dy at 0.5
            // and two of the four pixels transparent, share is 0.5 and alpha is 0.5. The colour
            // channels still include those transparent pixels.
            const double share = m_transenabled ? blend(isTransparent(c00), isTransparent(c01), isTransparent(c10),
                                                        isTransparent(c11))
                                                : 0.0;
            VtColor colour(quint32((r << 16) | (g << 8) | b));
            colour.setAlphaF(qBound(0.0, 1.0 - share, 1.0));
            faded(colour);
            QColor screen(r, g, b);
            screen.setAlphaF(alphaOf(colour));
            light->addVtColorProperty(colour, priority, m_transparency, 1.0);
            if (screens)
                light->setScreenColor(screen, priority);
        } else if (insideImage(x0, y0)) {
            const QRgb value = pixelOr(x0, y0, background);
            VtColor colour(quint32(value & 0xFFFFFFu));
            double opacity = 1.0;
            if (isTransparent(value)) {
                opacity = 0.0;
                colour.setAlphaF(0.0);
            } else if (m_transparency > 0.0) {
                faded(colour);
                opacity = alphaOf(colour);
            }
            QColor screen(channel(value, 16), channel(value, 8), channel(value, 0));
            screen.setAlphaF(alphaOf(colour));
            light->addVtColorProperty(colour, priority, opacity, 1.0);
            if (screens)
                light->setScreenColor(screen, priority);
        } else {
            // A light outside the image, or with no usable position, shows the background colour.
            VtColor colour = m_bgcolor;
            faded(colour);
            QColor screen = backgroundScreen;
            screen.setAlphaF(alphaOf(colour));
            light->addVtColorProperty(colour, priority, m_transparency, 1.0);
            if (screens)
                light->setScreenColor(screen, priority);
        }
    }
}

void ImageEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    // Each known child tag is applied as it is met. Unknown tags are ignored, and tags missing
    // from the element leave the current values.
    baseClassLoad(element);
    // Colour texts that do not parse give opaque black.
    const VtColor black(Qt::black);
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagImageFile:
            setImageFile(text);
            break;
        case TagCycleTime:
            m_cycletime = readDouble(text, 5.0);
            announceCycleTime();
            break;
        case TagStartX:
            m_startx = readDouble(text, 0.0);
            break;
        case TagStartY:
            m_starty = readDouble(text, 0.0);
            break;
        case TagEndX:
            m_endx = readDouble(text, 0.0);
            break;
        case TagEndY:
            m_endy = readDouble(text, 0.0);
            break;
        case TagStartScale:
            m_startscale = readDouble(text, 1.0);
            break;
        case TagEndScale:
            m_endscale = readDouble(text, 1.0);
            break;
        case TagSmooth:
            m_smooth = readFlag(text, true);
            break;
        case TagTransColor:
            m_transcolor = readColour(text, black);
            break;
        case TagTransEnabled:
            m_transenabled = readFlag(text, false);
            break;
        case TagBgColor:
            m_bgcolor = readColour(text, black);
            break;
        default:
            break;
        }
    }
}

QDomElement ImageEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("imagefile"), m_imagefile);
    appendTextElement(element, QStringLiteral("cycletime"), numberText(m_cycletime));
    appendTextElement(element, QStringLiteral("startx"), numberText(m_startx));
    appendTextElement(element, QStringLiteral("starty"), numberText(m_starty));
    appendTextElement(element, QStringLiteral("endx"), numberText(m_endx));
    appendTextElement(element, QStringLiteral("endy"), numberText(m_endy));
    appendTextElement(element, QStringLiteral("startscale"), numberText(m_startscale));
    appendTextElement(element, QStringLiteral("endscale"), numberText(m_endscale));
    appendTextElement(element, QStringLiteral("smooth"), QString::number(m_smooth ? 1 : 0));
    appendTextElement(element, QStringLiteral("transcolor"), m_transcolor.aName());
    appendTextElement(element, QStringLiteral("transenabled"), QString::number(m_transenabled ? 1 : 0));
    appendTextElement(element, QStringLiteral("bgcolor"), m_bgcolor.aName());
    return element;
}
