#include "simlight.h"

#include "colorutils.h"
#include "geometry.h"
#include "light.h"
#include "vtcolorpickerutils.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPen>

#include <algorithm>
#include <new>

namespace {

// The shape's corner sits this far right of and below the light.
constexpr double ShapeOffset = 10.0;

// Profile and chemistry of the four-channel white fixtures, which show as
// grey unless their colour is a Yxy white.
constexpr int Tallo4Profile = 26;
constexpr uint Tallo4Chemistry = 15;

QColor opaqueGrey(int red, int green, int blue)
{
    const int value = qGray(red, green, blue);
    return QColor(value, value, value);
}

QColor fillFor(const Light& light)
{
    if (!light.hasScreenColor()) {
        if (light.hasVtColor())
            return VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(light.getVtColor());
        return QColor();
    }

    const QColor screen = light.getScreenColor();
    const bool yxy = light.getVtColor().spec == VtColor::Yxy;
    if (light.getRawChannelCount() == 1)
        return opaqueGrey(screen.red(), screen.green(), screen.blue());

    const int ioMode = light.getTintlockIoMode();
    if (ioMode == ColorUtils::IOModeTallo2 || ioMode == ColorUtils::IOModeTallo2Alt) {
        if (yxy)
            return screen;
        // Two white channels: half the green stands for what they can mix.
        const int half = screen.green() / 2;
        return opaqueGrey(std::max(screen.red(), half), half, std::max(screen.blue(), half));
    }

    if (light.getTintlockProfileId() == Tallo4Profile || light.getLedChemistry() == Tallo4Chemistry) {
        if (yxy)
            return screen;
        return opaqueGrey(screen.red(), screen.green(), screen.blue());
    }
    return screen;
}

// Every disc has the same outline: one pen whose data all items share.
const QPen& outline()
{
    static const QPen pen(Qt::black, 1);
    return pen;
}

// One brush per colour, shared by every disc of that colour, so a recolour
// makes no new brush for a colour seen before. Only plain RGB colours are
// kept (a colour keeps its own spec, which its comparisons see). Once the
// table holds as many colours as a large map has discs it keeps what it
// has: a show of ever new colours (fades) would otherwise empty and refill
// it every frame.
QBrush fillBrush(const QColor& colour)
{
    static QHash<QRgb, QBrush> brushes;
    if (colour.spec() != QColor::Rgb)
        return QBrush(colour, Qt::SolidPattern);
    const QRgb key = colour.rgba();
    auto found = brushes.constFind(key);
    if (found != brushes.constEnd())
        return *found;
    if (brushes.size() >= 16384)
        return QBrush(colour, Qt::SolidPattern);
    return *brushes.insert(key, QBrush(colour, Qt::SolidPattern));
}

} // namespace

SimLight::SimLight(Light* light, QGraphicsScene* scene, int shape, double width, double height)
    : m_light(light)
{
    Q_UNUSED(shape);
    m_shape = new QGraphicsEllipseItem(0, 0, truncateToInt(width), truncateToInt(height));
    const Geometry position = light->geometry();
    m_shape->setPos(position.x + ShapeOffset, position.y + ShapeOffset);
    m_shape->setPen(outline());
    m_brush = fillBrush(m_fill);
    m_shape->setBrush(m_brush);
    scene->addItem(m_shape);
    m_shape->setVisible(true);
}

SimLight::~SimLight() = default;

static_assert(sizeof(SimLight) <= 64, "a simulation record outgrew its cache line");

void* SimLight::operator new(std::size_t size)
{
    return ::operator new(size, std::align_val_t(64));
}

void SimLight::operator delete(void* pointer) noexcept
{
    ::operator delete(pointer, std::align_val_t(64));
}

bool SimLight::updateLight()
{
    if (!takeFill())
        return false;
    giveBrush();
    return true;
}

bool SimLight::takeFill()
{
    // The outline never changes and the disc stays visible from the start:
    // only a new fill touches the item, so a steady colour costs neither a
    // new brush nor a repaint, nor even a look at the item. The fill is
    // compared with the one last given, kept here.
    const QColor fill = fillFor(*m_light);
    if (fill == m_fill)
        return false;
    m_fill = fill;
    m_brush = fillBrush(fill);
    // As the raster engine takes a solid brush's colour; an invalid colour
    // paints opaque black.
    m_paintedFill = qPremultiply(fill.rgba64()).toArgb32();
    return true;
}

void SimLight::giveBrush()
{
    m_shape->setBrush(m_brush);
}
