// Draws Scenewright's toolbar icons (32 x 32, transparent background) in one
// flat style: dark outlines, light paper, one accent colour per family.
//
// Build and run from the repository root:
//   g++ -std=c++17 -fPIC scripts/art/draw_icons.cpp -o /tmp/draw_icons \
//       $(pkg-config --cflags --libs Qt5Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/draw_icons apps/scenewright/images/icons
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "iconstyle.h"

#include <functional>

namespace {

using namespace IconStyle;

// A sheet of paper with a folded top-right corner.
void drawSheet(QPainter& p, const QRectF& r)
{
    // The fold is 30% of the sheet's width. For drawNewShow's QRectF(6, 3, 19, 26) it is 5.7, so
    // the diagonal cut runs from (19.3, 3) to (25, 8.7).
    const double fold = r.width() * 0.3;
    QPainterPath sheet;
    sheet.moveTo(r.left(), r.top());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.right(), r.bottom());
    sheet.lineTo(r.left(), r.bottom());
    sheet.closeSubpath();
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    // The brush must be cleared first. A filled open path is closed implicitly, so the paper fill
    // would paint over the L-shaped crease. The painter is left with the ink pen and no brush.
    p.setBrush(Qt::NoBrush);
    p.drawPath(corner);
}

// Three coloured dots: the lights of a show.
void drawShowDots(QPainter& p, double x, double y, double step)
{
    // Colours run magenta, cyan, amber from left to right, one dot every step along x.
    // drawNewShow's x of 11 and step of 4.5 put the centres at 11, 15.5 and 20.
    const QColor colours[3] = {kMagenta, kCyan, kAmber};
    // With no pen the dots have no rim. The painter keeps this empty pen afterwards, so callers
    // that draw outlined shapes later set the ink pen again.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.drawEllipse(QPointF(x + i * step, y), 2.2, 2.2);
    }
}

// The back panel has a tab on the left rising to y 9 and a body from y 12 to 26. With open set, a
// front flap is added whose top edge sits 4 px right of its bottom, so it leans out and reaches x
// 30, past the back's edge at 27.
void drawFolder(QPainter& p, bool open)
{
    QPainterPath back;
    back.moveTo(3, 9);
    back.lineTo(11, 9);
    back.lineTo(13.5, 12);
    back.lineTo(27, 12);
    back.lineTo(27, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.setPen(ink());
    p.setBrush(kAmber.darker(115));
    p.drawPath(back);
    if (!open)
        return;
    QPainterPath front;
    front.moveTo(7, 16);
    front.lineTo(30, 16);
    front.lineTo(26, 26);
    front.lineTo(3, 26);
    front.closeSubpath();
    p.setBrush(kAmber);
    p.drawPath(front);
}

void drawOpenMap(QPainter& p)
{
    // A folded map of three panels with a location pin.
    QPolygonF map;
    // The top edge zigzags between y 9 and 6 and the bottom edge between 28 and 25, which makes
    // three panels at x 3 to 11, 11 to 20 and 20 to 29.
    map << QPointF(3, 9) << QPointF(11, 6) << QPointF(20, 9) << QPointF(29, 6)
        << QPointF(29, 25) << QPointF(20, 28) << QPointF(11, 25) << QPointF(3, 28);
    p.setPen(ink());
    p.setBrush(QColor(214, 232, 250));
    p.drawPolygon(map);
    p.setBrush(QColor(190, 216, 244));
    QPolygonF middle;
    middle << QPointF(11, 6) << QPointF(20, 9) << QPointF(20, 28) << QPointF(11, 25);
    p.drawPolygon(middle);
    QPainterPath pin;
    pin.moveTo(16, 22);
    // The two curves mirror each other about x 16. They run from the tip at (16, 22) up to (16,
    // 10.5) and back down, giving a teardrop pin.
    pin.cubicTo(11, 16, 11, 10.5, 16, 10.5);
    pin.cubicTo(21, 10.5, 21, 16, 16, 22);
    p.setBrush(kRed);
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 14.5), 1.8, 1.8);
}

void drawNewShow(QPainter& p)
{
    drawSheet(p, QRectF(6, 3, 19, 26));
    drawShowDots(p, 11, 21, 4.5);
    // A small star for "new".
    p.setPen(QPen(kAmber, 2.0, Qt::SolidLine, Qt::RoundCap));
    // The sparkle sits over the sheet's folded corner (x 19.3 to 25, y 3 to 8.7) and is drawn
    // last, so it covers the crease.
    const QPointF c(24.5, 8.5);
    p.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
    p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
    // The diagonal arms are thinner and shorter than the straight ones: 2.6 along each axis is
    // about 3.7 from the centre, against 4.
    p.setPen(QPen(kAmber, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-2.6, -2.6), c + QPointF(2.6, 2.6));
    p.drawLine(c + QPointF(-2.6, 2.6), c + QPointF(2.6, -2.6));
}

void drawOpenShow(QPainter& p)
{
    // The sheet looks tucked in because of the drawing order: back panel, then sheet, then front
    // flap. drawFolder(p, true) would paint the flap before the sheet, so the flap's path is
    // repeated below instead.
    drawFolder(p, false);
    drawSheet(p, QRectF(8, 5, 15, 16));
    // Dots centred at y 15 reach down to 17.2, so the flap's top edge at y 16 covers their lower
    // rims.
    drawShowDots(p, 11.5, 15, 4);
    QPainterPath front;
    front.moveTo(7, 16);
    front.lineTo(30, 16);
    front.lineTo(26, 26);
    front.lineTo(3, 26);
    front.closeSubpath();
    p.setPen(ink());
    p.setBrush(kAmber);
    p.drawPath(front);
}

void drawSaveShow(QPainter& p)
{
    // A disk: body, shutter and label.
    QPainterPath body;
    body.moveTo(4, 4);
    body.lineTo(24, 4);
    body.lineTo(28, 8);
    body.lineTo(28, 28);
    body.lineTo(4, 28);
    body.closeSubpath();
    p.setPen(ink());
    p.setBrush(kBlue);
    p.drawPath(body);
    p.setBrush(QColor(210, 222, 240));
    p.drawRect(QRectF(9, 4, 13, 8));
    p.setBrush(kInk);
    p.drawRect(QRectF(17, 5.5, 3, 5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 16, 16, 12));
    drawShowDots(p, 11.5, 22, 4.5);
}

void drawWriteDmx(QPainter& p)
{
    // A five-pin connector face with an arrow into a file.
    drawSheet(p, QRectF(15, 9, 14, 19));
    // The sheet was drawn first, so the connector face overlaps its left edge at x 15. The face
    // has radius 8 around (10, 11) and spans x 2 to 18.
    p.setPen(ink());
    p.setBrush(QColor(120, 128, 146));
    p.drawEllipse(QPointF(10, 11), 8, 8);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(10, 11), 5.6, 5.6);
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    const QPointF pins[5] = {QPointF(10, 11), QPointF(7, 9), QPointF(13, 9), QPointF(7.6, 13.6),
                             QPointF(12.4, 13.6)};
    for (const QPointF& pin : pins)
        p.drawEllipse(pin, 1.0, 1.0);
    // The arrow is four separate segments whose round caps meet cleanly at shared ends. It goes
    // down from (10, 21), right to the tip at (21, 25) inside the sheet, then two head strokes
    // come in from (18, 22) and (18, 28).
    p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(10, 21), QPointF(10, 25));
    p.drawLine(QPointF(10, 25), QPointF(21, 25));
    p.drawLine(QPointF(18, 22), QPointF(21, 25));
    p.drawLine(QPointF(18, 28), QPointF(21, 25));
}

void drawShowSimulation(QPainter& p)
{
    // A monitor showing coloured lights on a dark stage.
    p.setPen(ink());
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 19), 2, 2);
    p.setBrush(QColor(20, 22, 40));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(5, 7, 22, 14));
    const QColor colours[5] = {kMagenta, kCyan, kAmber, kGreen, kBlue};
    for (int i = 0; i < 5; ++i) {
        // Glow centres fall at x 7.5, 11.75, 16, 20.25 and 24.5. A spacing of 4.25 against a
        // diameter of 6.4 makes neighbouring glows overlap across the screen.
        QRadialGradient glow(QPointF(7.5 + i * 4.25, 14), 3.2);
        glow.setColorAt(0, colours[i].lighter(130));
        glow.setColorAt(1, QColor(colours[i].red(), colours[i].green(), colours[i].blue(), 0));
        p.setBrush(glow);
        p.drawEllipse(QPointF(7.5 + i * 4.25, 14), 3.2, 3.2);
    }
    p.setPen(ink());
    p.setBrush(QColor(120, 128, 146));
    p.drawRect(QRectF(13, 23.5, 6, 3));
    p.drawRoundedRect(QRectF(8, 26.5, 16, 2.5), 1, 1);
}

void drawScissors(QPainter& p)
{
    // The blades are drawn first so the handle rings cover their lower ends. The end at (21, 21)
    // lies about 3.9 from the ring centre at (23.5, 24), which is inside the ring's 4.2 radius.
    p.setPen(QPen(kInk, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 4), QPointF(21, 21));
    p.drawLine(QPointF(22, 4), QPointF(11, 21));
    p.setPen(ink(2.0));
    p.setBrush(kRed);
    p.drawEllipse(QPointF(8.5, 24), 4.2, 4.2);
    p.drawEllipse(QPointF(23.5, 24), 4.2, 4.2);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8.5, 24), 1.8, 1.8);
    p.drawEllipse(QPointF(23.5, 24), 1.8, 1.8);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16, 12.5), 1.4, 1.4);
}

void drawCopy(QPainter& p)
{
    drawSheet(p, QRectF(4, 3, 16, 20));
    drawSheet(p, QRectF(12, 9, 16, 20));
    drawShowDots(p, 16, 22, 4);
}

void drawPaste(QPainter& p)
{
    p.setPen(ink());
    p.setBrush(QColor(176, 124, 74));
    p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
    p.setBrush(QColor(170, 176, 190));
    p.drawRoundedRect(QRectF(9, 2.5, 10, 5), 1.5, 1.5);
    drawSheet(p, QRectF(13, 11, 15, 18));
    drawShowDots(p, 16.5, 22, 4);
}

void drawDelete(QPainter& p)
{
    // A bin with a lid.
    p.setPen(ink());
    p.setBrush(QColor(200, 206, 218));
    QPolygonF bin;
    bin << QPointF(8, 9) << QPointF(24, 9) << QPointF(22.5, 29) << QPointF(9.5, 29);
    p.drawPolygon(bin);
    p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap));
    for (double x : {12.5, 16.0, 19.5})
        p.drawLine(QPointF(x, 12.5), QPointF(x, 26));
    p.setPen(ink());
    p.setBrush(kRed);
    p.drawRoundedRect(QRectF(5, 5.5, 22, 3.5), 1, 1);
    p.drawRoundedRect(QRectF(12.5, 2.5, 7, 3), 1, 1);
}

void drawMagnifier(QPainter& p, bool plus)
{
    // The handle is drawn first. It starts about 9.9 from the lens centre, just past the 9.5 rim,
    // and its round cap of radius 2.1 reaches under the lens, which is then painted over it.
    p.setPen(QPen(kInk, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(27.5, 27.5));
    p.setPen(ink(2.2));
    p.setBrush(QColor(222, 236, 252));
    p.drawEllipse(QPointF(13, 13), 9.5, 9.5);
    // Zoom in is green and adds a vertical bar to make a plus. Zoom out is blue and keeps only the
    // horizontal bar.
    p.setPen(QPen(plus ? kGreen : kBlue, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
    if (plus)
        p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
}

void drawPause(QPainter& p)
{
    p.setPen(ink());
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(8, 5, 6, 22), 1.5, 1.5);
    p.drawRoundedRect(QRectF(18, 5, 6, 22), 1.5, 1.5);
}


} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Exit code 2 marks a missing folder argument, separate from 1 for a failed save.
    if (argc < 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    // Using &= runs every later save even after one fails, unlike &&, so a single bad file does
    // not stop the rest.
    bool ok = true;
    ok &= saveIcon(folder, QStringLiteral("open_map.png"), drawOpenMap);
    ok &= saveIcon(folder, QStringLiteral("new_show.png"), drawNewShow);
    ok &= saveIcon(folder, QStringLiteral("open_show.png"), drawOpenShow);
    ok &= saveIcon(folder, QStringLiteral("save_show.png"), drawSaveShow);
    ok &= saveIcon(folder, QStringLiteral("write_DMX.png"), drawWriteDmx);
    ok &= saveIcon(folder, QStringLiteral("show_simulation.png"), drawShowSimulation);
    ok &= saveIcon(folder, QStringLiteral("cut_effect.png"), drawScissors);
    ok &= saveIcon(folder, QStringLiteral("copy_effect.png"), drawCopy);
    ok &= saveIcon(folder, QStringLiteral("paste_effect.png"), drawPaste);
    ok &= saveIcon(folder, QStringLiteral("delete_effect.png"), drawDelete);
    // The lambdas fit the two-argument drawMagnifier to the one-argument drawing callback that
    // saveIcon takes.
    ok &= saveIcon(folder, QStringLiteral("zoom_in.png"), [](QPainter& p) { drawMagnifier(p, true); });
    ok &= saveIcon(folder, QStringLiteral("zoom_out.png"), [](QPainter& p) { drawMagnifier(p, false); });
    ok &= saveIcon(folder, QStringLiteral("pause.png"), drawPause);
    return ok ? 0 : 1;
}
