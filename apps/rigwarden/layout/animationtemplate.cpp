/*
 * Turns light positions into the animation template picture. The constructor holds every position
 * to a finite range; build() then finds their extent, makes an image of one pixel per grid cell,
 * paints it black and marks each light's cell. A given progress dialog is relabelled and reranged
 * for each of those three passes. An empty or oversized extent returns its outcome and leaves the
 * image null.
 */
#include "animationtemplate.h"

#include "layoutcoordinates.h"

#include <QProgressDialog>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb Background = 0xFF000000u;
constexpr QRgb LightCell = 0x00FFFFFFu;

// Non-finite positions count as 0 and far ones are held, so the extent and
// the cell arithmetic stay finite.
double held(double position)
{
    return qBound(-LayoutCoordinates::PositionLimit, LayoutCoordinates::finite(position),
                  LayoutCoordinates::PositionLimit);
}

} // namespace

AnimationTemplate::AnimationTemplate(const QVector<QPointF>& positions, int grid)
    : m_positions(positions), m_grid(std::max(1, grid))
{
    for (QPointF& p : m_positions)
        p = QPointF(held(p.x()), held(p.y()));
}

AnimationTemplate::Outcome AnimationTemplate::build(QProgressDialog* progress)
{
    const int count = m_positions.size();
    if (progress) {
        progress->setLabelText(QObject::tr("Analyzing Map Geometry..."));
        progress->setRange(0, count);
    }
    // Both axes start at 1000000 and 0, so the extent always reaches them.
    double minX = 1000000.0, maxX = 0.0, minY = 1000000.0, maxY = 0.0;
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress->setValue(i);
        const QPointF& p = m_positions.at(i);
        minX = std::min(p.x(), minX);
        maxX = std::max(p.x(), maxX);
        minY = std::min(p.y(), minY);
        maxY = std::max(p.y(), maxY);
    }

    // Cells cover both ends: lights at x 10 and 40 with grid 10 give trunc(30 / 10 + 1) = 4
    // columns. An empty list leaves minX above maxX, so the size drops below 1.
    m_width = std::trunc((maxX - minX) / m_grid + 1.0);
    m_height = std::trunc((maxY - minY) / m_grid + 1.0);
    m_image = QImage();
    if (m_width < 1.0 || m_height < 1.0)
        return Outcome::NoLights;
    // Compared as doubles before any int conversion, so a huge extent never overflows width or
    // height.
    if (m_width > MaxSide || m_height > MaxSide || m_width * m_height > MaxPixels)
        return Outcome::TooLarge;
    const int width = int(m_width);
    const int height = int(m_height);
    // Not premultiplied: that would turn the light cells' white into 0.
    m_image = QImage(width, height, QImage::Format_ARGB32);
    // Allocation can still fail within the limits; that case is reported as too large.
    if (m_image.isNull())
        return Outcome::TooLarge;

    if (progress) {
        progress->setLabelText(QObject::tr("Initializing Image Buffer..."));
        progress->setRange(0, width * height);
    }
    uchar* bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = Background;
        // Once a column: a value per pixel would cost more than the fill.
        if (progress)
            progress->setValue((x + 1) * height);
    }

    if (progress) {
        progress->setLabelText(QObject::tr("Creating Template..."));
        progress->setRange(0, count);
    }
    for (int i = 0; i < count; ++i) {
        const QPointF& p = m_positions.at(i);
        // Offsets from the minimum, divided by the grid and truncated, stay below the measured
        // width and height; lights that share a cell mark it once.
        const int column = int((p.x() - minX) / m_grid);
        const int row = int((p.y() - minY) / m_grid);
        reinterpret_cast<QRgb*>(bits + row * stride)[column] = LightCell;
        if (progress)
            progress->setValue(i);
    }
    return Outcome::Made;
}
