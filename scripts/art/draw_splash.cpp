// Draws Scenewright's 600 x 600 splash picture: a façade at night washed by
// coloured uplights, with a dark ground band where the version and legal lines go.
//
// Build and run from the repository root:
//   g++ -std=c++17 -fPIC scripts/art/draw_splash.cpp -o /tmp/draw_splash \
//       $(pkg-config --cflags --libs Qt5Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/draw_splash apps/scenewright/images/splash.png
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace {

constexpr int kSide = 600;
constexpr int kGroundTop = 470; // everything below is near black

void drawSky(QPainter& p)
{
    QLinearGradient sky(0, 0, 0, kGroundTop);
    sky.setColorAt(0.0, QColor(8, 12, 38));
    sky.setColorAt(0.7, QColor(20, 22, 58));
    sky.setColorAt(1.0, QColor(34, 26, 60));
    p.fillRect(0, 0, kSide, kGroundTop, sky);

    QRandomGenerator stars(7); // fixed seed: the picture is reproducible
    for (int i = 0; i < 90; ++i) {
        const int x = stars.bounded(kSide);
        const int y = stars.bounded(230);
        const int a = 60 + stars.bounded(150);
        p.fillRect(x, y, 1, 1, QColor(255, 255, 255, a));
    }
}

QPainterPath facadeOutline()
{
    QPainterPath outline;
    outline.addRect(110, 250, 380, kGroundTop - 250);
    QPainterPath roof;
    roof.moveTo(96, 252);
    roof.lineTo(300, 168);
    roof.lineTo(504, 252);
    roof.closeSubpath();
    return outline.united(roof);
}

// A soft elliptical pool of colour, fading out exactly at its rim.
void drawGlow(QPainter& p, const QRectF& bounds, QColor colour, int alpha)
{
    QRadialGradient glow(0.5, 0.5, 0.5);
    glow.setCoordinateMode(QGradient::ObjectBoundingMode);
    colour.setAlpha(alpha);
    glow.setColorAt(0.0, colour);
    colour.setAlpha(alpha / 3);
    glow.setColorAt(0.55, colour);
    colour.setAlpha(0);
    glow.setColorAt(1.0, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(bounds);
}

// A wash of coloured light climbing the façade from a fixture at its foot.
void drawUplight(QPainter& p, qreal x, const QColor& colour)
{
    p.save();
    p.setClipPath(facadeOutline());
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    drawGlow(p, QRectF(x - 130, kGroundTop - 270, 260, 540), colour, 170);
    p.restore();
}

void drawFacade(QPainter& p)
{
    const QRect body(110, 250, 380, kGroundTop - 250);
    QLinearGradient wall(0, body.top(), 0, body.bottom());
    wall.setColorAt(0.0, QColor(30, 30, 48));
    wall.setColorAt(1.0, QColor(46, 40, 64));
    p.fillRect(body, wall);

    // Gable and cornice.
    p.fillPath(facadeOutline().subtracted([] {
        QPainterPath body;
        body.addRect(110, 254, 380, kGroundTop - 254);
        return body;
    }()), QColor(26, 26, 44));
    p.fillRect(100, 246, 400, 8, QColor(52, 50, 76));

    // Windows: most dark, a few lit warm or cool.
    QRandomGenerator lit(11);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 7; ++col) {
            const QRect window(132 + col * 50, 278 + row * 58, 26, 38);
            QColor glass(14, 16, 28);
            const int pick = lit.bounded(10);
            if (pick == 0)
                glass = QColor(240, 190, 110);
            else if (pick == 1)
                glass = QColor(120, 200, 255);
            p.fillRect(window, glass);
        }
    }
    // Doorway.
    p.fillRect(278, 420, 44, kGroundTop - 420, QColor(10, 10, 18));
}

// A row of pixel lights along the cornice, sweeping through the hues.
void drawPixelRow(QPainter& p)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const int count = 24;
    for (int i = 0; i < count; ++i) {
        const qreal x = 110 + (380.0 * i) / (count - 1);
        const QColor hue = QColor::fromHsvF(i / qreal(count), 0.75, 1.0);
        QRadialGradient halo(QPointF(x, 250), 9);
        QColor h = hue;
        h.setAlpha(170);
        halo.setColorAt(0.0, h);
        h.setAlpha(0);
        halo.setColorAt(1.0, h);
        p.setBrush(halo);
        p.drawEllipse(QPointF(x, 250), 9, 9);
        p.setBrush(hue.lighter(130));
        p.drawEllipse(QPointF(x, 250), 2.2, 2.2);
    }
    p.restore();
}

void drawGround(QPainter& p)
{
    QLinearGradient ground(0, kGroundTop, 0, kSide);
    ground.setColorAt(0.0, QColor(16, 14, 24));
    ground.setColorAt(0.25, QColor(6, 6, 10));
    ground.setColorAt(1.0, QColor(0, 0, 0));
    p.fillRect(0, kGroundTop, kSide, kSide - kGroundTop, ground);

    // Faint reflections of the uplights on the wet ground.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    drawGlow(p, QRectF(110, kGroundTop - 30, 120, 90), QColor(230, 40, 200), 70);
    drawGlow(p, QRectF(240, kGroundTop - 30, 120, 90), QColor(30, 200, 255), 70);
    drawGlow(p, QRectF(370, kGroundTop - 30, 120, 90), QColor(255, 150, 30), 70);
    p.restore();
}

void drawTitle(QPainter& p)
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(50);
    title.setWeight(QFont::Light);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(title);
    p.setPen(QColor(236, 238, 255));
    p.drawText(QRect(0, 48, kSide, 64), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Scenewright"));

    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(15);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(sub);
    p.setPen(QColor(170, 176, 220));
    p.drawText(QRect(0, 112, kSide, 24), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("LIGHT SHOWS FOR ARCHITECTURE"));
    p.restore();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;

    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawSky(p);
    drawFacade(p);
    drawUplight(p, 170, QColor(230, 40, 200));
    drawUplight(p, 300, QColor(30, 200, 255));
    drawUplight(p, 430, QColor(255, 150, 30));
    drawPixelRow(p);
    drawGround(p);
    drawTitle(p);
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
