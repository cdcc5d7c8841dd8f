/*
 * Plays a folder of image files as an animation on the lights of a group. loadFrames lists and
 * sorts the files, and setupGeometry maps each light's place within the group's bounds to one
 * pixel. getFrameData samples those pixels into three bytes per light. internalUpdateLights picks
 * a frame from the elapsed time, may blend it with its neighbours, and paints it. With preload
 * every frame is decoded up front, and without it frames are decoded on each draw. Setters that
 * move the sampling points rerun init.
 */
#include "flasheffect.h"

#include "effectparameters.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "naturalcollator.h"

#include <QCollator>
#include <QDir>
#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {

// A light whose image position could not be computed.
constexpr int NoPosition = -1;

// Whole pixels of a position, or NoPosition when it is not a number or
// does not fit 32 bits.
int pixelOf(double position)
{
    // The bounds are the nearest whole doubles just outside the int range. Values that truncate
    // into range, such as -2147483648.5, are kept, and negative results are later treated as
    // off-image.
    if (!std::isfinite(position) || position <= -2147483649.0 || position >= 2147483648.0)
        return NoPosition;
    return int(position);
}

inline int byteAt(const QByteArray& buffer, int index)
{
    // A read past the end, as from an empty neighbour buffer, gives 0.
    return index < buffer.size() ? quint8(buffer.at(index)) : 0;
}

} // namespace

FlashEffect::FlashEffect(MapModel* model, quint64 gid, QDomElement* element)
    : Effect(model, gid)
    , m_transcolor(Qt::black)
{
    m_type = QStringLiteral("Animation");
    load(element);
}

unsigned int FlashEffect::getCycleTime() const
{
    // For example, 120 frames at 40 fps give 120 x 1000 / 40 = 3000 ms. divisor keeps an fps of 0
    // from dividing by zero.
    return EffectParameters::toUInt32(double(m_frameCount) * 1000.0 / double(EffectParameters::divisor(m_fps)));
}

void FlashEffect::setAnimationDir(const QString& folder)
{
    // Only the cycle time is announced here. The files of the new folder are read at the next init
    // or load.
    if (folder == m_animationdir)
        return;
    m_animationdir = folder;
    announceCycleTime();
}

void FlashEffect::setPreload(bool preload)
{
    if (preload == m_preload)
        return;
    m_preload = preload;
    // Outside load, init rereads the whole folder, so turning preload on decodes every frame at
    // once.
    init();
}

void FlashEffect::setFps(uint fps)
{
    // The value is clamped before the comparison, so a value beyond a bound that already equals
    // the current fps changes nothing.
    fps = qBound(MinFps, fps, MaxFps);
    if (fps == m_fps)
        return;
    m_fps = fps;
    announceCycleTime();
}

void FlashEffect::setXOffset(double pixels)
{
    // A non-finite offset is ignored. A change reruns init so that the pixel of every light is
    // computed again.
    if (!std::isfinite(pixels) || pixels == m_xoffset)
        return;
    m_xoffset = pixels;
    init();
}

void FlashEffect::setYOffset(double pixels)
{
    if (!std::isfinite(pixels) || pixels == m_yoffset)
        return;
    m_yoffset = pixels;
    init();
}

void FlashEffect::setScale(double scale)
{
    if (!std::isfinite(scale) || scale == m_scale)
        return;
    m_scale = scale;
    init();
}

void FlashEffect::setTransparentColor(const VtColor& colour)
{
    if (colour.aName() != m_transcolor.aName())
        m_transcolor = colour;
}

bool FlashEffect::compareFileNames(const QString& a, const QString& b)
{
    // Uses the same collator order that loadFrames applies to the frame files.
    return naturalCollator().compare(a, b) < 0;
}

void FlashEffect::handleLoadClicked()
{
    // Clearing m_loaded stops drawing until init's loadFrames has read the folder again.
    m_loaded = false;
    init();
}

void FlashEffect::takeLights()
{
    Group* group = findGroup();
    // Reset first, so that a missing group leaves neither a stale pointer nor a stale count.
    m_lights = nullptr;
    m_lightCount = 0;
    if (group)
        m_lights = group->getFlatLightArray(m_lightCount);
}

bool FlashEffect::init()
{
    takeLights();
    if (findGroup()) {
        // Playback restarts at frame 0 only when the group exists.
        setStartDateTime(m_currentFrameTime);
        m_currentFrame = 0;
    }
    // Skipped while load reads the element. load then reads the frames once at its end.
    if (!m_readingElement)
        loadFrames();
    noteMapGeneration();
    m_initialised = true;
    return true;
}

void FlashEffect::refreshFromMap()
{
    // Unlike init, this neither restarts the frame clock nor checks m_readingElement.
    takeLights();
    loadFrames();
    noteMapGeneration();
}

void FlashEffect::clearFrames()
{
    m_frameNames.clear();
    m_frames.clear();
    m_frameCount = 0;
    m_loaded = false;
}

void FlashEffect::loadFrames()
{
    m_currentFrame = 0;
    // An empty text names no folder (not the working folder).
    if (m_animationdir.isEmpty()) {
        clearFrames();
        return;
    }
    const QDir folder(m_animationdir);
    // Only plain files are listed. Each counts as a frame, whether or not it decodes as an image.
    QStringList names = folder.exists() ? folder.entryList(QDir::Files) : QStringList();
    if (names.isEmpty()) {
        clearFrames();
        return;
    }

    m_frameCount = names.size();
    // One slot per file. Without preload only slot 0 is filled, and the other frames are decoded
    // when drawn.
    m_frames.assign(size_t(m_frameCount), QByteArray());
    const QCollator collator = naturalCollator();
    std::sort(names.begin(), names.end(),
              [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    m_frameNames = names;
    // folder.path() has no trailing separator, so one is added before each file name.
    m_prefix = folder.path() + QLatin1Char('/');

    const QImage first(m_prefix + m_frameNames.first());
    // The geometry comes from the first image only. Later frames of another size are sampled at
    // the same pixels, and pixels outside them stay black.
    setupGeometry(first);
    m_frames[0] = getFrameData(first);
    // Drawing stays off while the remaining frames are decoded.
    m_loaded = false;

    if (m_preload) {
        // The progress dialog counts from 1 to the frame count, because frame 0 was already
        // sampled above.
        emit initializeProgressDialog(m_frameCount);
        for (int i = 1; i < m_frameCount; ++i) {
            emit updateProgressDialog(i);
            m_frames[size_t(i)] = decodeAndSample(i);
        }
        emit updateProgressDialog(m_frameCount);
    }

    m_loaded = true;
    emit updateFrameCount(getFrameCount());
    m_imageWidth = first.width();
    m_imageHeight = first.height();
    m_imageSizeText = QString::number(m_imageWidth) + QStringLiteral(" x ") + QString::number(m_imageHeight);
    emit updateImageSize(m_imageSizeText);
    emit cycleTimeChanged(getCycleTime());
}

void FlashEffect::setupGeometry(const QImage& image)
{
    Group* group = findGroup();
    if (m_frameCount == 0 || !group)
        return;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    group->getBounds(minX, minY, maxX, maxY);
    m_imageWidth = image.width();
    m_imageHeight = image.height();

    // A negative light count is treated as no lights.
    const size_t count = size_t(qMax(m_lightCount, 0));
    m_columns.assign(count, NoPosition);
    m_rows.assign(count, NoPosition);
    const double spanX = maxX - minX;
    const double spanY = maxY - minY;
    // For example, a 100-pixel-wide image, a light at a quarter of the span, scale 1 and offset 10
    // give 99 x 0.25 + 10 = 34.75, which is column 34.
    for (size_t i = 0; i < count; ++i) {
        const Light* light = m_lights[i];
        if (!light)
            continue;
        const Geometry g = light->geometry();
        // An extent of 0 gives 0 / 0: no position.
        m_columns[i] = pixelOf(double(m_imageWidth - 1) * (((g.x - minX) / spanX) * m_scale) + m_xoffset);
        m_rows[i] = pixelOf(double(m_imageHeight - 1) * (((g.y - minY) / spanY) * m_scale) + m_yoffset);
    }

    // A group without lights has no extent.
    const bool empty = !(spanX >= 0.0) || !(spanY >= 0.0);
    // Shows the group's extent in map units, truncated to whole numbers.
    m_outputSizeText = QString::number(empty ? 0 : EffectParameters::toInt32(spanX)) + QStringLiteral(" x ")
        + QString::number(empty ? 0 : EffectParameters::toInt32(spanY));
    emit updateOutputSize(m_outputSizeText);
}

QByteArray FlashEffect::getFrameData(const QImage& image) const
{
    // Capped by the number of computed positions, so a light count that grew after setupGeometry
    // never reads past them.
    const size_t count = qMin(size_t(qMax(m_lightCount, 0)), m_columns.size());
    // The buffer starts all black, so lights without a usable pixel stay at 0, 0, 0.
    QByteArray buffer(int(count) * 3, '\0');
    if (image.isNull())
        return buffer;
    // RGB32 holds one QRgb per pixel, so a scan line can be indexed by x directly.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const int width = pixels.width();
    const int height = pixels.height();
    char* out = buffer.data();
    for (size_t i = 0; i < count; ++i) {
        const int x = m_columns[i];
        const int y = m_rows[i];
        if (!m_lights[i] || x < 0 || y < 0 || x >= width || y >= height)
            continue;
        const QRgb value = reinterpret_cast<const QRgb*>(pixels.constScanLine(y))[x];
        out[3 * i] = char(qRed(value));
        out[3 * i + 1] = char(qGreen(value));
        out[3 * i + 2] = char(qBlue(value));
    }
    return buffer;
}

QByteArray FlashEffect::decodeAndSample(int frame) const
{
    // A file that does not decode (or is gone) samples black.
    return getFrameData(QImage(m_prefix + m_frameNames.value(frame)));
}

quint32 FlashEffect::framePeriod() const
{
    // Whole milliseconds per frame, at least 1. For example, 40 fps gives 25, and 1000 / fps
    // truncated to 0 becomes 1.
    return EffectParameters::divisor(quint32(1000u / EffectParameters::divisor(m_fps)));
}

quint64 FlashEffect::ownCycleLength() const
{
    // The frame index reaches the frame count there.
    return m_loaded && m_frameCount > 0 ? quint64(m_frameCount) * framePeriod() : 0;
}

void FlashEffect::internalUpdateLights()
{
    if (!m_loaded || m_frameCount <= 0)
        return;
    const quint32 period = framePeriod();
    // For example, 1010 elapsed at a period of 25 gives frame 40.
    quint32 index = quint32(getTotalElapsedTime()) / period;
    // Past the last frame, playback wraps to frame 0 and the clock restarts, so the animation
    // loops.
    if (index >= quint32(m_frameCount)) {
        index = 0;
        setStartDateTime();
    }
    m_currentFrame = int(index);
    const size_t frame = index;
    const bool hasBefore = frame > 0;
    const bool hasAfter = frame + 1 < size_t(m_frameCount);
    // Blending needs both neighbours, so the first and the last frame are always shown unblended.
    const bool blend = m_smooth && hasBefore && hasAfter;

    QByteArray current;
    QByteArray before;
    QByteArray after;
    // Preloaded frames are copied from the cache. Otherwise the current frame, and each neighbour
    // when smoothing, are decoded from disk on this draw.
    if (m_preload) {
        current = m_frames[frame];
        if (blend) {
            before = m_frames[frame - 1];
            after = m_frames[frame + 1];
        }
    } else {
        current = decodeAndSample(int(frame));
        if (m_smooth && hasBefore)
            before = decodeAndSample(int(frame) - 1);
        if (m_smooth && hasAfter)
            after = decodeAndSample(int(frame) + 1);
    }

    // Pixels are opaque generic RGB colours: only a transparent colour of
    // that form, at 8 bits, can equal one of them.
    const quint32 transRgb = (quint32(m_transcolor.red8()) << 16) | (quint32(m_transcolor.green8()) << 8)
        | quint32(m_transcolor.blue8());
    const bool transUsable = m_transenabled && VtColor(transRgb) == m_transcolor;
    const int priority = int(m_priority);
    const bool screens = wantsScreenColours();
    for (int i = 0; i < m_lightCount; ++i) {
        Light* light = m_lights[i];
        if (!light)
            continue;
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            const int k = 3 * i + c;
            rgb[c] = byteAt(current, k);
            if (blend)
                rgb[c] = int((rgb[c] * 0.5 + byteAt(before, k) * 0.25) + byteAt(after, k) * 0.25);
        }
        const quint32 value = (quint32(rgb[0]) << 16) | (quint32(rgb[1]) << 8) | quint32(rgb[2]);
        VtColor colour(value);
        double opacity = 1.0;
        // A pixel that exactly matches the transparent colour is hidden completely. Otherwise any
        // effect transparency scales down the colour's alpha.
        if (transUsable && value == transRgb) {
            opacity = 0.0;
            colour.setAlphaF(0.0);
        } else if (m_transparency > 0.0) {
            opacity = qBound(0.0, alphaOf(colour) * (1.0 - m_transparency), 1.0);
            colour.setAlphaF(opacity);
        }
        // The screen preview uses the sampled bytes directly, with the same opacity.
        QColor screen(rgb[0], rgb[1], rgb[2]);
        screen.setAlphaF(opacity);
        light->addVtColorProperty(colour, priority, opacity, 1.0);
        if (screens)
            light->setScreenColor(screen, priority);
    }
}

void FlashEffect::load(QDomElement* element)
{
    if (!element || element->isNull())
        return;
    {
        // The init() of the "gid" element comes before the folder is known,
        // and each later element that runs init() would read every frame
        // again: the frames are read once, below, from the folder read.
        const QScopedValueRollback<bool> reading(m_readingElement, true);
        readElement(element);
    }
    // Without a folder or a group, no frames are read here.
    if (!m_animationdir.isEmpty() && findGroup())
        loadFrames();
}

void FlashEffect::readElement(QDomElement* element)
{
    baseClassLoad(element);
    // Children are matched by tag, so their order in the element does not matter.
    for (QDomNode node = element->firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString text = textOf(node);
        switch (tagOf(node)) {
        case TagAnimationDir:
            // The setters run as they would from the editor. Those that call init skip reading
            // frames here because m_readingElement is set.
            setAnimationDir(text);
            break;
        case TagPreload:
            setPreload(readFlag(text, false));
            break;
        case TagFps:
            setFps(readUInt(text, 40));
            break;
        case TagXOffset:
            setXOffset(readDouble(text, 0.0));
            break;
        case TagYOffset:
            setYOffset(readDouble(text, 0.0));
            break;
        case TagScale:
            setScale(readDouble(text, 1.0));
            break;
        case TagTransColor:
            // The transparent colour and the flags are stored directly, without setters, so they
            // trigger no init.
            m_transcolor = readColour(text, m_transcolor);
            break;
        case TagTransEnabled:
            m_transenabled = readFlag(text, false);
            break;
        case TagSmooth:
            m_smooth = readFlag(text, true);
            break;
        default:
            break;
        }
    }
}

QDomElement FlashEffect::getDomElement(QDomDocument document)
{
    QDomElement element = document.createElement(QStringLiteral("effect"));
    baseClassGetDomElement(element);
    appendTextElement(element, QStringLiteral("animationdir"), m_animationdir);
    // Flags are written as 1 or 0, and the offsets and the scale go through numberText.
    appendTextElement(element, QStringLiteral("preload"), QString::number(m_preload ? 1 : 0));
    appendTextElement(element, QStringLiteral("fps"), QString::number(m_fps));
    appendTextElement(element, QStringLiteral("xoffset"), numberText(m_xoffset));
    appendTextElement(element, QStringLiteral("yoffset"), numberText(m_yoffset));
    appendTextElement(element, QStringLiteral("scale"), numberText(m_scale));
    appendTextElement(element, QStringLiteral("transcolor"), m_transcolor.aName());
    appendTextElement(element, QStringLiteral("transenabled"), QString::number(m_transenabled ? 1 : 0));
    appendTextElement(element, QStringLiteral("smooth"), QString::number(m_smooth ? 1 : 0));
    return element;
}
