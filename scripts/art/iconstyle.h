// The flat icon style both programs' toolbar pictures share: dark outlines,
// light paper, one accent colour per family, drawn antialiased on a
// transparent 32 x 32 canvas. Included by the drawing tools in this folder.
#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <functional>

namespace IconStyle {

constexpr int kSide = 32;

const QColor kInk(44, 48, 62);
const QColor kPaper(246, 247, 250);
const QColor kBlue(52, 120, 214);
const QColor kGreen(40, 160, 96);
const QColor kAmber(236, 150, 30);
const QColor kRed(212, 58, 58);
const QColor kMagenta(206, 60, 190);
const QColor kCyan(40, 190, 230);
const QColor kGrey(150, 154, 166);

inline QPen ink(double width = 1.6)
{
    QPen pen(kInk, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Draws one icon on a transparent canvas and writes it into the folder.
inline bool saveIcon(const QDir& folder, const QString& name,
                     const std::function<void(QPainter&)>& draw)
{
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return image.save(folder.filePath(name));
}

} // namespace IconStyle
