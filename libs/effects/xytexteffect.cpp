/*
 * Renders a text once into a white-on-black image and scrolls that image across the lights of a
 * group. init(), which every setter runs, renders the image, takes the group's lights and maps
 * each light's x and y onto a column and row of a square of font-size pixels. On each frame,
 * internalUpdateLights() moves the scroll on from the elapsed time and reads the image pixel under
 * each light. It then adds the foreground or background colour to the light, with a transparency
 * chosen by the two transparency flags. refreshFromMap() redoes the lights and their places but
 * keeps the image; load() and getDomElement() read and write the settings as child elements.
 */
#include "xytexteffect.h"

#include "effectparameters.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "vtcolor.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// A light whose place in the square could not be computed.
constexpr int NoPlace = std::numeric_limits<int>::min();

// Font sizes beyond this are not rendered (the font engine's fixed-point
// sizes would overflow), nor are text images of more pixels than this.
constexpr uint MaxFontPixels = 4096;
constexpr qint64 MaxTextPixels = qint64(16) * 1024 * 1024;

// Whole pixels of a place, or NoPlace when it is not a number or does not
// fit 32 bits.
int placeOf(double value)
{
    // The bounds are plus and minus 2^31, so -2147483648.0 itself is refused too; that way
    // NoPlace, the int minimum, is never also a real place.
    if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483648.0)
        return NoPlace;
    return int(value);
}

inline quint32 rgbOf(int r, int g, int b)
{
    // Callers pass channels in 0..255, and each lands in its own byte of 0xRRGGBB, so (255, 128,
    // 0) gives 0xFF8000; no alpha byte is set.
    return (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
}

} // namespace

XYTextEffect::XYTextEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
{
    m_type = QStringLiteral("Text");
    // Each setter that load() calls runs init(), so the text is rendered and the lights are taken
    // while the element is read.
    load(element);
}

unsigned int XYTextEffect::getCycleTime() const
{
    return EffectParameters::periodMs(m_cycletime);
}

void XYTextEffect::setCycleTime(double seconds)
{
    // The cycle notice goes out only when storeFinite reports that the value was stored.
    if (!EffectParameters::storeFinite(m_cycletime, seconds))
        return;
    announceCycleTime();
}

// clang-format off
void XYTextEffect::setText(const QString& text) { m_text = text; init(); }
// Like setText, each of these setters runs init() even when the value is unchanged, which renders
// the text again and takes the lights again.
void XYTextEffect::setFontName(const QString& family) { m_fontName = family; init(); }
void XYTextEffect::setFontSize(uint pixels) { m_fontSize = pixels; init(); }
void XYTextEffect::setFontBold(bool bold) { m_bold = bold; init(); }
void XYTextEffect::setFontItalic(bool italic) { m_italic = italic; init(); }
void XYTextEffect::setFgColor(const QColor& colour) { m_fgColor = colour; init(); }
void XYTextEffect::setFgTransparency(bool transparent) { m_fgTrans = transparent; init(); }
void XYTextEffect::setBgColor(const QColor& colour) { m_bgColor = colour; init(); }
void XYTextEffect::setBgTransparency(bool transparent) { m_bgTrans = transparent; init(); }
// clang-format on

void XYTextEffect::repaintText()
{
    // Without a text to show (or a way to render it) the image is empty, so
    // that a cleared text does not keep showing the old words.
    m_textImage = QImage();
    m_textWidth = 0;
    m_textHeight = 0;
    // Painting text needs a GUI application. Under a plain QCoreApplication, or with no
    // application at all, the image stays empty and both sizes stay zero.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    m_font = QFont();
    m_font.setFamily(m_fontName);
    // 75 and 50 are Qt's bold and normal weights on its 0..99 weight scale.
    m_font.setWeight(m_bold ? 75 : 50);
    m_font.setItalic(m_italic);
    // A size of zero, or one above MaxFontPixels, leaves the image empty, although the font still
    // keeps its family, weight and italic.
    if (m_fontSize < 1 || m_fontSize > MaxFontPixels)
        return;
    m_font.setPixelSize(int(m_fontSize));

    const QRect bounds = QFontMetrics(m_font).boundingRect(m_text);
    // QRect's right() and bottom() are inclusive, hence the +1: a rect from left 0 to right 99 is
    // 100 pixels wide.
    const int width = bounds.right() - bounds.left() + 1;
    const int height = bounds.bottom() - bounds.top() + 1;
    // An empty text gives no positive extent. An image above MaxTextPixels, for example 8192 by
    // 2049, is not drawn.
    if (width <= 0 || height <= 0 || qint64(width) * height > MaxTextPixels)
        return;
    m_textWidth = width;
    m_textHeight = height;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    // The bounding rect's top is negative above the baseline. For example, with top -80 the
    // baseline goes to y 81, and the tallest glyphs start at row 1.
    painter.drawText(0, 1 - bounds.top(), m_text);
    painter.end();
    m_textImage = image;
}

void XYTextEffect::setTextImageForTest(const QImage& image)
{
    // The image is converted so that its scan lines can be read as QRgb words, as getSmoothedPixel
    // does.
    m_textImage = image.convertToFormat(QImage::Format_RGB32);
    m_textWidth = m_textImage.width();
    m_textHeight = m_textImage.height();
    setupGeometry();
}

void XYTextEffect::takeLights()
{
    // The list is cleared first, so that without a group the effect has no lights rather than its
    // old ones.
    m_lights.clear();
    Group* group = findGroup();
    if (!group)
        return;
    const QList<quint64> uids = group->getAllLights();
    m_lights.reserve(size_t(uids.size()));
    for (quint64 uid : uids)
        m_lights.push_back(m_model->getLight(uid));
}

bool XYTextEffect::init()
{
    // The geometry takes the size of the image rendered here.
    repaintText();
    takeLights();
    if (findGroup()) {
        // The start time and places are set only when there is a group; without one, takeLights
        // has left the light list empty.
        setStartDateTime(m_currentFrameTime);
        setupGeometry();
    }
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void XYTextEffect::refreshFromMap()
{
    takeLights();
    setupGeometry();
    noteMapGeneration();
}

void XYTextEffect::setupGeometry()
{
    // The extremes start at the int limits so that the first light replaces them. With no usable
    // lights they stay there, but then the placing loop has nothing to place.
    int minX = 2147483647, minY = 2147483647;
    int maxX = -2147483647, maxY = -2147483647;
    for (const Light* light : m_lights) {
        if (!light)
            continue;
        const Geometry g = light->geometry();
        if (g.y < minY)
            minY = EffectParameters::toInt32(g.y);
        if (g.y > maxY)
            maxY = EffectParameters::toInt32(g.y);
        if (g.x < minX)
            minX = EffectParameters::toInt32(g.x);
        if (g.x > maxX)
            maxX = EffectParameters::toInt32(g.x);
    }
    m_imageWidth = m_textImage.width();
    m_imageHeight = m_textImage.height();
    // Every light first gets place (0, 0), so that an empty image or a null light still leaves an
    // entry for each index.
    m_columns.assign(m_lights.size(), 0);
    m_rows.assign(m_lights.size(), 0);
    // With no text image there is no square to spread the lights over. internalUpdateLights then
    // finds every light outside the image and shows the background.
    if (m_imageHeight == 0)
        return;
    // The square runs from 0 to fontSize - 1 on both axes. With font size 100, the light at maxX
    // gets column 99, and one midway gets trunc(99 * 0.5) = 49.
    const double side = double(m_fontSize) - 1.0;
    const double spanX = double(maxX) - double(minX);
    const double spanY = double(maxY) - double(minY);
    for (size_t i = 0; i < m_lights.size(); ++i) {
        const Light* light = m_lights[i];
        if (!light)
            continue;
        const Geometry g = light->geometry();
        // All lights on one x (or y) give 0 / 0: no place.
        m_columns[i] = placeOf(std::trunc(side * ((g.x - minX) / spanX)));
        m_rows[i] = placeOf(std::trunc(side * ((g.y - minY) / spanY)));
    }
}

void XYTextEffect::updateSettings()
{
    const quint32 length = EffectParameters::periodMs(m_cycletime);
    if (length < 1) {
        // With no cycle, the scroll is parked at minus the image height, and internalUpdateLights
        // shows only the background.
        m_scroll = -double(m_imageHeight);
        return;
    }
    // The elapsed time is cut to 32 bits before the modulo, so r is the number of milliseconds
    // into the current cycle.
    const double r = double(quint32(getTotalElapsedTime()) % length);
    // For a 5 s cycle and a 400 by 100 image, at 2500 ms the scroll is 500 * 0.5 - 100 = 150. Over
    // each cycle it climbs from -100 towards 400.
    m_scroll = double(m_imageHeight + m_imageWidth) * (r / (m_cycletime * 1000.0)) - double(m_imageHeight);
}

QRgb XYTextEffect::getSmoothedPixel(int x, int y) const
{
    const QRect area = m_textImage.rect();
    // A point outside the image reads as opaque black, which counts as unlit.
    if (!area.contains(x, y))
        return 0xFF000000u;
    // Both corners of the 3 by 3 square must lie inside the image; on the border rows and columns
    // the pixel is returned as it is.
    if (!area.contains(x - 1, y - 1) || !area.contains(x + 1, y + 1))
        return m_textImage.pixel(x, y);
    int sum[3] = {0, 0, 0};
    for (int v = y - 1; v <= y + 1; ++v) {
        // The rows are read directly as QRgb words, which relies on the image being RGB32.
        const QRgb* line = reinterpret_cast<const QRgb*>(m_textImage.constScanLine(v));
        for (int u = x - 1; u <= x + 1; ++u) {
            sum[0] += qRed(line[u]);
            sum[1] += qGreen(line[u]);
            sum[2] += qBlue(line[u]);
        }
    }
    // Integer division truncates: three white pixels among nine give 765 / 9 = 85 per channel.
    return 0xFF000000u | rgbOf(sum[0] / 9, sum[1] / 9, sum[2] / 9);
}

void XYTextEffect::internalUpdateLights()
{
    // The scroll is updated even when there are no lights, so getScrollPosition still follows the
    // clock.
    updateSettings();
    if (m_lights.empty())
        return;
    const bool scrolling = EffectParameters::periodMs(m_cycletime) >= 1;
    const int priority = int(m_priority);
    const double t = m_transparency;
    const QColor fg = m_fgColor.toRgb();
    const QColor bg = m_bgColor.toRgb();
    // The colours' alpha is dropped; only their RGB goes into VtColor.
    const VtColor background(rgbOf(bg.red(), bg.green(), bg.blue()));
    // lift shifts both axes by the image height minus the font size, which seats the square
    // against the bottom of the image. For example, an image height of 120 and a font of 100 give
    // lift 20 and rows 20..119.
    const qint64 lift = qint64(m_imageHeight) - qint64(m_fontSize);
    // Only the indexes present in both vectors are drawn.
    const size_t count = qMin(m_lights.size(), m_columns.size());

    for (size_t i = 0; i < count; ++i) {
        Light* light = m_lights[i];
        if (!light)
            continue;
        bool inside = false;
        qint64 x = 0;
        qint64 y = 0;
        if (scrolling && m_columns[i] != NoPlace && m_rows[i] != NoPlace) {
            // x grows with the scroll, so the image passes the lights from right to left. When the
            // scroll is zero or below, one more is subtracted: column 10 with scroll -0.5 and lift
            // 0 gives trunc(9.5) = 9, minus 1, which is 8.
            x = qint64(std::trunc(double(m_columns[i]) + m_scroll)) - (m_scroll > 0.0 ? 0 : 1) + lift;
            y = qint64(m_rows[i]) + lift;
            inside = x >= 0 && y >= 0 && x < m_imageWidth && y < m_imageHeight;
        }
        if (!inside) {
            // Lights that are off the image, or that have no place, show the background at the
            // base transparency, whatever the transparency flags say.
            light->addVtColorProperty(background, priority, t, 1.0);
            continue;
        }
        const QRgb pixel = m_smooth ? getSmoothedPixel(int(x), int(y)) : m_textImage.pixel(int(x), int(y));
        // Only red decides, with lit meaning above 64; the image is white on black, so red stands
        // for all three channels. A smoothed pixel of 85 counts as lit, while one of 56 does not.
        const int lit = qRed(pixel) > 64 ? 1 : 0;
        // Because lit is 0 or 1, this picks the background channel or the foreground channel
        // outright.
        auto mixChannel = [lit](int f, int b) { return int((f - b) * lit + b); };
        const VtColor colour(rgbOf(mixChannel(fg.red(), bg.red()), mixChannel(fg.green(), bg.green()),
                                   mixChannel(fg.blue(), bg.blue())));
        // For opaque colours the value passed on is t, and a transparent side gets 1. With only
        // bgTrans set, lit gives t and unlit gives 1; with only fgTrans set, lit gives 1 and unlit
        // gives t.
        double value = t;
        if (m_fgTrans && m_bgTrans)
            value = 1.0;
        else if (m_bgTrans)
            value = 1.0 - lit * (1.0 - t);
        else if (m_fgTrans)
            value = 1.0 - (1.0 - t) * (1.0 - lit);
        light->addVtColorProperty(colour, priority, value, 1.0);
    }
}

void XYTextEffect::load(QDomElement* element)
{
    // A null or empty element leaves every setting as it is.
    if (!element || element->isNull())
        return;
    baseClassLoad(element);
    auto readColour = [](const QString& text, Qt::GlobalColor fallback) {
        const QColor colour(text);
        // A colour name that does not parse falls back to red for the foreground and black for the
        // background, which are the same as the defaults.
        return colour.isValid() ? colour : QColor(fallback);
    };
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagText:
            setText(text);
            break;
        case TagFont:
            setFontName(text);
            break;
        case TagFontSize:
            setFontSize(readUInt(text, 100));
            break;
        case TagBold:
            setFontBold(readFlag(text, false));
            break;
        case TagItalic:
            setFontItalic(readFlag(text, false));
            break;
        case TagSmooth:
            // Smooth is stored directly, as setSmooth does, without init(), because it changes
            // only how pixels are read.
            m_smooth = readFlag(text, false);
            break;
        case TagFgColor:
            setFgColor(readColour(text, Qt::red));
            break;
        case TagFgTrans:
            setFgTransparency(readFlag(text, false));
            break;
        case TagBgColor:
            setBgColor(readColour(text, Qt::black));
            break;
        case TagBgTrans:
            setBgTransparency(readFlag(text, false));
            break;
        case TagCycleTime:
            m_cycletime = readDouble(text, 5.0);
            announceCycleTime();
            break;
        default:
            break;
        }
    }
}

QDomElement XYTextEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("text"), m_text);
    appendTextElement(element, QStringLiteral("font"), m_fontName);
    appendTextElement(element, QStringLiteral("fontsize"), QString::number(m_fontSize));
    // Flags are written as 1 or 0. Colours are written by QColor::name() in #rrggbb form, without
    // alpha.
    appendTextElement(element, QStringLiteral("bold"), QString::number(m_bold ? 1 : 0));
    appendTextElement(element, QStringLiteral("italic"), QString::number(m_italic ? 1 : 0));
    appendTextElement(element, QStringLiteral("smooth"), QString::number(m_smooth ? 1 : 0));
    appendTextElement(element, QStringLiteral("fgcolor"), m_fgColor.name());
    appendTextElement(element, QStringLiteral("fgtrans"), QString::number(m_fgTrans ? 1 : 0));
    appendTextElement(element, QStringLiteral("bgcolor"), m_bgColor.name());
    appendTextElement(element, QStringLiteral("bgtrans"), QString::number(m_bgTrans ? 1 : 0));
    appendTextElement(element, QStringLiteral("cycletime"), numberText(m_cycletime));
    return element;
}
