// Draws Rigwarden's pictures: the fifteen toolbar icons and the window icon
// (32 x 32, transparent background, the flat style of Scenewright's icons)
// and the 600 x 600 splash picture, dark along the bottom where the version
// and legal lines go.
//
// Build and run from the repository root:
//   g++ -std=c++17 -fPIC scripts/art/draw_rigwarden_art.cpp -o /tmp/draw_rigwarden_art \
//       $(pkg-config --cflags --libs Qt5Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/draw_rigwarden_art apps/rigwarden/images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include "iconstyle.h"

#include <functional>

namespace {

using namespace IconStyle;

// A small light: a coloured dot with a dark rim.
void drawLight(QPainter& p, QPointF centre, double radius, const QColor& colour)
{
    // The rim is thinner than the default 1.6 so small dots keep most of their colour. Pen and
    // brush are set on every call, so earlier painter state does not matter.
    p.setPen(ink(1.0));
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

// An interface box with three ports along its bottom edge.
void drawInterfaceBox(QPainter& p, const QRectF& r)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(r.left() + 4, r.top() + 4), 1.6, 1.6);
    p.setBrush(kInk);
    // The three ports sit at the quarter points of the width. For the 17-wide box at x 3, the step
    // is 4.25 and the ports are centred at 7.25, 11.5 and 15.75, each 3 px square and starting 4
    // above the bottom.
    const double step = r.width() / 4;
    for (int i = 1; i <= 3; ++i)
        p.drawRect(QRectF(r.left() + i * step - 1.5, r.bottom() - 4, 3, 3));
}

// A plus badge in the lower right corner.
void drawPlus(QPainter& p)
{
    // The badge is fixed at (24.5, 24.5) with radius 7, so it reaches x 31.5, still inside the 32
    // px canvas. Callers draw it last so it covers whatever lies in that corner.
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(24.5, 24.5), 7, 7);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24.5, 20.5), QPointF(24.5, 28.5));
    p.drawLine(QPointF(20.5, 24.5), QPointF(28.5, 24.5));
}

// A magnifier over the lower left of the icon.
void drawLens(QPainter& p, QPointF centre, double radius)
{
    p.setPen(QPen(kInk, 3.2, Qt::SolidLine, Qt::RoundCap));
    // The handle starts 0.72 of the radius along each axis, about 1.02 radii from the centre, so
    // it begins right at the rim. The lens is drawn afterwards and hides its round cap.
    const QPointF handle = centre + QPointF(radius * 0.72, radius * 0.72);
    p.drawLine(handle, handle + QPointF(6, 6));
    p.setPen(ink(2.0));
    // Alpha 220 leaves the glass slightly translucent, so shapes beneath it show faintly.
    p.setBrush(QColor(220, 236, 252, 220));
    p.drawEllipse(centre, radius, radius);
}

// A map sheet: a light plan with a few lights on a grid.
void drawMapSheet(QPainter& p, const QRectF& r)
{
    p.setPen(ink());
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(QColor(190, 196, 210), 0.8));
    // Lines fall every 5 px while still short of the far edge. For the sheet at x 4 to 24 that
    // gives lines at 9, 14 and 19. Each line is inset 1 px so it stays inside the outline.
    for (double x = r.left() + 5; x < r.right(); x += 5)
        p.drawLine(QPointF(x, r.top() + 1), QPointF(x, r.bottom() - 1));
    for (double y = r.top() + 5; y < r.bottom(); y += 5)
        p.drawLine(QPointF(r.left() + 1, y), QPointF(r.right() - 1, y));
    p.setPen(Qt::NoPen);
    const QColor colours[3] = {kMagenta, kCyan, kAmber};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // The dots zigzag across grid crossings. On drawNewMap's sheet they land at (9, 8), (14,
        // 13) and (19, 8).
        p.drawEllipse(QPointF(r.left() + 5 + i * 5, r.top() + 5 + (i % 2) * 5), 2, 2);
    }
}

void drawNewMap(QPainter& p)
{
    drawMapSheet(p, QRectF(4, 3, 20, 24));
    drawPlus(p);
}

void drawOpenMap(QPainter& p)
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
    p.setBrush(QColor(246, 204, 110));
    p.drawPath(back);
    // The sheet goes between the folder's back and front. It ends at y 18, and the flap's top edge
    // at y 16 hides its last 2 px, so the map looks tucked into the folder.
    drawMapSheet(p, QRectF(8, 5, 16, 13));
    QPainterPath front;
    front.moveTo(3, 26);
    front.lineTo(7, 16);
    front.lineTo(30, 16);
    front.lineTo(27, 26);
    front.closeSubpath();
    p.setBrush(kAmber);
    p.drawPath(front);
}

void drawSaveMap(QPainter& p)
{
    p.setPen(ink());
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2.5, 2.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(30, 70, 140));
    p.drawRect(QRectF(8, 18, 16, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(13, 23), 1.8, 1.8);
    p.setBrush(kCyan);
    p.drawEllipse(QPointF(19, 23), 1.8, 1.8);
}

// Radio waves going out of a source at the upper left.
void drawWaves(QPainter& p, QPointF source)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i <= 3; ++i) {
        const double r = 3.5 * i;
        // Qt arc angles are in sixteenths of a degree, and negative spans run clockwise on screen.
        // Each arc starts 10 degrees below three o'clock and sweeps 70 more degrees downward, with
        // radii of 3.5, 7 and 10.5.
        p.drawArc(QRectF(source.x() - r, source.y() - r, 2 * r, 2 * r), -10 * 16, -70 * 16);
    }
}

void drawDiscoverInterfaces(QPainter& p)
{
    drawInterfaceBox(p, QRectF(3, 5, 17, 12));
    drawWaves(p, QPointF(11, 11));
    drawLens(p, QPointF(18, 20), 5.5);
}

void drawDiscoverLights(QPainter& p)
{
    drawLight(p, QPointF(7, 7), 3.5, kMagenta);
    drawLight(p, QPointF(16, 6), 3.5, kCyan);
    drawLight(p, QPointF(7, 16), 3.5, kAmber);
    drawLens(p, QPointF(18, 18), 6);
}

void drawSync(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlue, 2.6, Qt::SolidLine, Qt::RoundCap));
    // Both arcs lie on the same circle of radius 10 around (16, 16), each spanning 150 degrees.
    // This leaves gaps from 0 to 30 and from 180 to 210 degrees where the arrowheads sit.
    p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 150 * 16);
    p.drawArc(QRectF(6, 6, 20, 20), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    QPolygonF top;
    top << QPointF(25.5, 6) << QPointF(26.5, 14.5) << QPointF(18.5, 12);
    p.drawPolygon(top);
    QPolygonF bottom;
    // The lower head is the upper one turned half a circle about (16, 16): each point (x, y) maps
    // to (32 − x, 32 − y).
    bottom << QPointF(6.5, 26) << QPointF(5.5, 17.5) << QPointF(13.5, 20);
    p.drawPolygon(bottom);
}

void drawAddInterface(QPainter& p)
{
    drawInterfaceBox(p, QRectF(2, 6, 22, 14));
    drawPlus(p);
}

void drawAddString(QPainter& p)
{
    p.setPen(ink(1.4));
    p.drawLine(QPointF(3, 22), QPointF(21, 6));
    const QColor colours[4] = {kRed, kAmber, kGreen, kCyan};
    // The light centres step 5.5 right and 4.8 up, from (4.5, 20.5) to (21, 6.1). This tracks the
    // cable's slope closely, so the lights, drawn after it, sit along the line.
    for (int i = 0; i < 4; ++i)
        drawLight(p, QPointF(4.5 + i * 5.5, 20.5 - i * 4.8), 2.6, colours[i]);
    drawPlus(p);
}

void drawAddLights(QPainter& p)
{
    drawLight(p, QPointF(7, 8), 4, kRed);
    drawLight(p, QPointF(17, 8), 4, kGreen);
    drawLight(p, QPointF(7, 18), 4, kBlue);
    drawPlus(p);
}

void drawAddGroup(QPainter& p)
{
    p.setPen(QPen(kInk, 1.4, Qt::DashLine, Qt::RoundCap));
    // The fill uses kMagenta's colour values at alpha 40, so the group area is a faint tint of its
    // lights' colour.
    p.setBrush(QColor(206, 60, 190, 40));
    p.drawRoundedRect(QRectF(2.5, 3.5, 21, 19), 4, 4);
    drawLight(p, QPointF(8, 9), 3, kMagenta);
    drawLight(p, QPointF(17, 9), 3, kMagenta);
    drawLight(p, QPointF(8, 17), 3, kMagenta);
    drawPlus(p);
}

void drawSnapToGrid(QPainter& p)
{
    p.setPen(QPen(kGrey, 1.0));
    for (int i = 0; i < 4; ++i) {
        // The grid lines fall at 5, 12.3, 19.6 and 26.9 in both directions, and each iteration
        // draws one vertical and one horizontal line.
        const double v = 5 + i * 7.3;
        p.drawLine(QPointF(v, 3), QPointF(v, 29));
        p.drawLine(QPointF(3, v), QPointF(29, v));
    }
    p.setPen(ink(1.2));
    p.setBrush(kInk);
    p.drawRect(QRectF(9.6, 9.6, 6, 6));
    p.setBrush(kRed);
    p.drawRect(QRectF(16.9, 16.9, 6, 6));
}

void drawZoom(QPainter& p, bool in)
{
    drawLens(p, QPointF(13, 13), 9);
    p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 13), QPointF(17, 13));
    if (in)
        p.drawLine(QPointF(13, 9), QPointF(13, 17));
}

// A lamp with rays: lit (live play on) or dark and crossed out (off).
void drawSimulation(QPainter& p, bool on)
{
    if (on) {
        // The glow is painted first so the bulb sits on top. It is centred 1 px below the bulb and
        // fades to alpha 0 at radius 14.
        QRadialGradient glow(QPointF(16, 14), 14);
        glow.setColorAt(0, QColor(255, 220, 90, 200));
        glow.setColorAt(1, QColor(255, 220, 90, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(16, 14), 14, 14);
    }
    p.setPen(ink());
    p.setBrush(on ? QColor(255, 214, 60) : QColor(170, 174, 184));
    p.drawEllipse(QPointF(16, 13), 7.5, 7.5);
    p.setBrush(kGrey);
    // The base spans y 20 to 26 and is drawn after the bulb, so it covers the bulb's lowest half
    // pixel, which ends at 20.5.
    p.drawRect(QRectF(12.5, 20, 7, 6));
    p.drawLine(QPointF(12.5, 23), QPointF(19.5, 23));
    if (!on) {
        p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(27, 27));
    }
}

// The program's mark: a lantern-shaped interface with a light on each side.
void drawWindowIcon(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 24, 46));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    drawLight(p, QPointF(8, 9), 3.6, kMagenta);
    drawLight(p, QPointF(24, 9), 3.6, kCyan);
    drawLight(p, QPointF(16, 5.5), 3.0, kAmber);
    p.setPen(QPen(kPaper, 1.2));
    // The wires run from each light down to the box. The box is drawn afterwards with its top at y
    // 17, so it covers the wire ends.
    p.drawLine(QPointF(8, 12.5), QPointF(13, 18));
    p.drawLine(QPointF(24, 12.5), QPointF(19, 18));
    p.drawLine(QPointF(16, 8.5), QPointF(16, 17));
    p.setPen(ink(1.2));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(9, 17, 14, 10), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(12, 20), 1.4, 1.4);
}


// The splash: a plan of an installation seen from above at night, lights on
// a grid with cables back to their interfaces; the bottom band is near black.
bool saveSplash(const QString& path)
{
    constexpr int side = 600;
    constexpr int bandTop = 470;
    // The image format has no alpha, so every pixel gets painted. The gradient covers the top 470
    // rows and a near-black fill covers the band below.
    QImage image(side, side, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient back(0, 0, 0, bandTop);
    back.setColorAt(0, QColor(10, 18, 40));
    back.setColorAt(1, QColor(18, 26, 52));
    p.fillRect(0, 0, side, bandTop, back);
    p.fillRect(0, bandTop, side, side - bandTop, QColor(6, 7, 12));

    // The plan's grid.
    p.setPen(QPen(QColor(40, 56, 96), 1));
    // Vertical lines stop 20 px above the band, at y 450. Horizontal lines are drawn only for y
    // below 450, so the last one is at 420.
    for (int v = 30; v < side; v += 30) {
        p.drawLine(v, 0, v, bandTop - 20);
        if (v < bandTop - 20)
            p.drawLine(0, v, side, v);
    }

    // Three interfaces with their strings of lights.
    const QColor colours[6] = {kMagenta, kCyan, kAmber, kGreen, kRed, kBlue};
    QRandomGenerator random(11); // fixed seed: the picture is reproducible
    for (int box = 0; box < 3; ++box) {
        const QPointF origin(90 + box * 180, 380);
        p.setPen(QPen(QColor(120, 130, 160), 1.5));
        QPointF previous = origin;
        for (int i = 0; i < 9; ++i) {
            // The nine lights form three columns 60 apart around the box's x, in rows near y 330,
            // 240 and 150. Each row is lifted by 0 to 19 px of random jitter. The cable is a
            // chain: the first segment starts at the box, and each later one starts at the
            // previous light.
            const QPointF light(origin.x() - 60 + (i % 3) * 60,
                                330 - (i / 3) * 90 - random.bounded(20));
            p.setPen(QPen(QColor(90, 100, 130), 1.2));
            p.drawLine(previous, light);
            previous = light;
            // Each box starts two colours further along: box 0 begins at magenta, box 1 at amber
            // and box 2 at red, then each continues through the list.
            const QColor colour = colours[(box * 2 + i) % 6];
            QRadialGradient glow(light, 26);
            QColor halo = colour;
            halo.setAlpha(120);
            glow.setColorAt(0, halo);
            halo.setAlpha(0);
            glow.setColorAt(1, halo);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(light, 26, 26);
            p.setBrush(colour.lighter(130));
            p.drawEllipse(light, 6, 6);
        }
        p.setPen(QPen(QColor(200, 206, 220), 2));
        p.setBrush(QColor(36, 44, 72));
        // The box, 52 × 28 and centred on origin, is drawn after the lights, so it hides the first
        // cable's starting end.
        p.drawRoundedRect(QRectF(origin.x() - 26, origin.y() - 14, 52, 28), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(origin.x() - 16, origin.y() - 4), 3, 3);
    }

    // The program's name above the dark band.
    QFont font(QStringLiteral("DejaVu Sans"), 34, QFont::Bold);
    p.setFont(font);
    p.setPen(QColor(235, 238, 246));
    // The name's 60 px text rectangle ends at y 465, just above the dark band at 470.
    p.drawText(QRect(0, 405, side, 60), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Rigwarden"));
    p.end();
    // QImage::save picks the file format from the path's suffix. It returns false if the file
    // cannot be written, and main folds that into its exit code.
    return image.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    // Without an argument the current folder is used. Icons go to its icons subfolder, which
    // mkpath creates along with any missing parents, and the splash goes beside that subfolder.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(folder.filePath(QStringLiteral("icons")));
    const QDir icons(folder.filePath(QStringLiteral("icons")));

    bool ok = true;
    ok &= saveIcon(icons, QStringLiteral("new_map.png"), drawNewMap);
    ok &= saveIcon(icons, QStringLiteral("open_map.png"), drawOpenMap);
    ok &= saveIcon(icons, QStringLiteral("save_map.png"), drawSaveMap);
    ok &= saveIcon(icons, QStringLiteral("discover_interfaces.png"), drawDiscoverInterfaces);
    ok &= saveIcon(icons, QStringLiteral("discover_lights.png"), drawDiscoverLights);
    ok &= saveIcon(icons, QStringLiteral("sync.png"), drawSync);
    ok &= saveIcon(icons, QStringLiteral("add_interfaces.png"), drawAddInterface);
    ok &= saveIcon(icons, QStringLiteral("add_string.png"), drawAddString);
    ok &= saveIcon(icons, QStringLiteral("add_lights.png"), drawAddLights);
    ok &= saveIcon(icons, QStringLiteral("add_group.png"), drawAddGroup);
    ok &= saveIcon(icons, QStringLiteral("snaptogrid.png"), drawSnapToGrid);
    ok &= saveIcon(icons, QStringLiteral("zoom_in.png"), [](QPainter& p) { drawZoom(p, true); });
    ok &= saveIcon(icons, QStringLiteral("zoom_out.png"), [](QPainter& p) { drawZoom(p, false); });
    ok &= saveIcon(icons, QStringLiteral("show_simulation_on.png"),
                   [](QPainter& p) { drawSimulation(p, true); });
    ok &= saveIcon(icons, QStringLiteral("show_simulation_off.png"),
                   [](QPainter& p) { drawSimulation(p, false); });
    ok &= saveIcon(icons, QStringLiteral("rigwarden.png"), drawWindowIcon);
    ok &= saveSplash(folder.filePath(QStringLiteral("splash.png")));
    return ok ? 0 : 1;
}
