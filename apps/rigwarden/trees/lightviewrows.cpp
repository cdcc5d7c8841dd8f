/*
 * Draws the 16 by 16 pixel icons of the interface and light rows and holds the one natural-order
 * collator they sort names with. Each public accessor builds its value on its first call and hands
 * back the same object after that. Interface icons in both states come from one drawing routine
 * fed with different inks; the light icon has its own.
 */
#include "lightviewrows.h"

#include "naturalcollator.h"

#include <QCollator>
#include <QPainter>
#include <QPixmap>

namespace LightViewRows {

namespace {

// The side of every icon, in pixels.
constexpr int Side = 16;

// A small interface box with a cable, in the given inks on the background.
QPixmap interfacePicture(const QColor& ink, const QColor& body, const QColor& face,
                         const QColor& light, const QColor& background)
{
    QPixmap pixmap(Side, Side);
    pixmap.fill(background);
    QPainter p(&pixmap);
    p.setPen(ink);
    p.setBrush(body);
    // The box body, outlined in ink; the face and its small lamp are drawn inside it without an
    // outline.
    p.drawRect(1, 4, 11, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRect(3, 6, 7, 3);
    p.setBrush(light);
    p.drawRect(4, 7, 2, 1);
    // The pen comes back here because the face and lamp were filled with no pen.
    p.setPen(ink);
    // The cable leaves on the right and runs down.
    p.drawLine(12, 7, 14, 7);
    p.drawLine(14, 7, 14, 14);
    return pixmap;
}

QPixmap lightPicture()
{
    QPixmap pixmap(Side, Side);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    // Four short ticks at the top, bottom, left and right edges, around the bulb drawn next.
    p.drawLine(8, 0, 8, 2);
    p.drawLine(8, 13, 8, 15);
    p.drawLine(0, 8, 2, 8);
    p.drawLine(13, 8, 15, 8);
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0x00));
    p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A wider black ring just outside the filled bulb.
    p.drawEllipse(QPointF(8, 8), 5.2, 5.2);
    return pixmap;
}

} // namespace

const QCollator& collator()
{
    // A function-local static, so it is built on the first call and every row then shares the same
    // collator.
    static const QCollator shared = naturalCollator();
    return shared;
}

const QPixmap& identifiedPixmap()
{
    // Built on the first call; the reference returned stays valid for the rest of the run, so
    // every row may keep it.
    static const QPixmap* pixmap =
        new QPixmap(interfacePicture(Qt::black, QColor(0xC0, 0xC0, 0xC0), QColor(0x80, 0x80, 0x80),
                                     Qt::black, Qt::white));
    return *pixmap;
}

const QPixmap& unknownPixmap()
{
    // The same drawing as the identified icon in paler inks, on a light grey background instead of
    // white.
    static const QPixmap* pixmap = new QPixmap(
        interfacePicture(QColor(0x7F, 0x7F, 0x7F), QColor(0xDF, 0xDF, 0xDF),
                         QColor(0xBF, 0xBF, 0xBF), QColor(0xEB, 0xEB, 0xEB), QColor(0xF0, 0xF0, 0xF0)));
    return *pixmap;
}

const QPixmap& lightPixmap()
{
    static const QPixmap* pixmap = new QPixmap(lightPicture());
    return *pixmap;
}

} // namespace LightViewRows
