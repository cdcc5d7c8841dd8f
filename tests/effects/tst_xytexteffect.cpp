/*
 * Tests a text effect that renders a string into an image and scrolls it across a set of lights.
 * Each light shows the foreground colour when the image pixel under it is lit, and the background
 * colour otherwise. initTestCase builds one model with three light sets, and effectOver gives each
 * test a fresh effect started at time 0. Most tests inject a hand-made image through
 * setTextImageForTest so the sampled pixel can be traced exactly, then call drawFrame at a chosen
 * millisecond and read every light back with isRgb. The rest let the effect render real text and
 * check only its size and whether anything lights.
 */
#include "effectfactory.h"
#include "layouttestmap.h"
#include "mapmodelfixture.h"
#include "showelement.h"
#include "xytexteffect.h"

#include <QDomDocument>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace EffectTestMap;
using namespace LayoutTestMap;

namespace {

// True only when the light holds an RGB colour with exactly these 8-bit channels and its alpha at
// the full 32-bit value, so a translucent or non-RGB colour fails even when its channels match.
bool isRgb(const Light* light, int r, int g, int b)
{
    const VtColor c = light->getVtColor();
    return c.spec == VtColor::Rgb && c.red8() == r && c.green8() == g && c.blue8() == b
        && c.alpha == 0xFFFFFFFFu;
}

// A text image black but for one lit column.
QImage imageWithColumn(int width, int height, int column, QRgb lit)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < height; ++y)
        image.setPixel(column, y, lit);
    return image;
}

} // namespace

// Slots share only the model and its three light sets from initTestCase, and each builds its own
// effect; light colours persist between slots, so every check draws a frame before reading them.
class TestXYTextEffect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectDefaultsAndFactory();
    void commonElementsOnlyGiveOpaqueBlack();
    void colourAndSizeElements();
    void scrollPositionOverTheCycle_data();
    void scrollPositionOverTheCycle();
    void lightSamplesItsColumnPlusScroll();
    void redThresholdDecidesLit_data();
    void redThresholdDecidesLit();
    void smoothedPixelAveragesInside();
    void renderedLetterLightsSomeNeverAll();
    void renderedImageTakesTheFontBounds();
    void spaceAndClearedTextLightNothing();
    void shortCycleShowsBackground_data();
    void shortCycleShowsBackground();
    void lightsOnOneLineShowBackground();
    void fontSizeZeroOrHugeRendersNothing();
    void elementsRoundTrip();
    void transparencyFlagsOnlyChangeTheValue();

private:
    // The font is set before init() so the first rendering already uses it, and the start time is
    // 0 so drawFrame's millisecond argument is the elapsed time in the cycle.
    std::unique_ptr<XYTextEffect> effectOver(quint64 gid);

    std::unique_ptr<MapModel> m_model;
    // Bounds 0..99 square; at font size 100 a light's column is its x.
    QList<quint64> m_lights;
    quint64 m_set = 0;
    QList<quint64> m_grid; // 40 x 40 lights, one unit apart
    quint64 m_gridSet = 0;
    // All three lights sit at y = 5, so the set spans 0..99 in x but has no height.
    QList<quint64> m_line;
    quint64 m_lineSet = 0;
};

std::unique_ptr<XYTextEffect> TestXYTextEffect::effectOver(quint64 gid)
{
    auto e = std::make_unique<XYTextEffect>(m_model.get(), gid, nullptr);
    e->setFontName(QStringLiteral("DejaVu Sans"));
    e->init();
    e->setStartDateTime(at(0));
    return e;
}

void TestXYTextEffect::initTestCase()
{
    m_model = MapModelFixture::newModel();
    // Lights 1 and 3 share row 50 but sit in columns 10 and 60, so a single lit image column can
    // light one and not the other.
    m_lights = addLightsAt(m_model.get(), {{0, 0}, {10, 50}, {99, 99}, {60, 50}});
    m_set = addSet(m_model.get(), m_lights);
    QList<QPointF> points;
    // 1600 lights covering 0..39 on both axes, dense enough that a rendered letter lights only
    // part of them.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x)
            points << QPointF(x, y);
    }
    m_grid = addLightsAt(m_model.get(), points);
    m_gridSet = addSet(m_model.get(), m_grid);
    m_line = addLightsAt(m_model.get(), {{0, 5}, {50, 5}, {99, 5}});
    m_lineSet = addSet(m_model.get(), m_line);
}

void TestXYTextEffect::newEffectDefaultsAndFactory()
{
    std::unique_ptr<Effect> made(EffectFactory::effectMaker("Text", m_model.get(), nullptr));
    auto* e = qobject_cast<XYTextEffect*>(made.get());
    QVERIFY(e);
    QCOMPARE(int(e->effectType()), 16);
    QCOMPARE(e->getType(), QStringLiteral("Text"));
    QCOMPARE(e->getText(), QStringLiteral("Hello"));
    // An empty font name is the default, and effectOver always sets a real font before init.
    QVERIFY(e->getFontName().isEmpty());
    QCOMPARE(e->getFontSize(), 100u);
    QVERIFY(!e->getFontBold());
    QVERIFY(!e->getFontItalic());
    QVERIFY(!e->getSmooth());
    QCOMPARE(e->getCycleTime(), 5000u);
    QCOMPARE(e->getFgColor(), QColor(Qt::red));
    QCOMPARE(e->getBgColor(), QColor(Qt::black));
    QVERIFY(!e->getFgTransparency());
    QVERIFY(!e->getBgTransparency());
    // Nothing rendered before init().
    QVERIFY(e->getTextImage().isNull());
}

void TestXYTextEffect::commonElementsOnlyGiveOpaqueBlack()
{
    // Only the elements every effect has, so text, font, colours and cycle all come from the
    // defaults and the background is black.
    const QString xml = QStringLiteral("<effect><type>Text</type><name>t</name><gid>%1</gid></effect>").arg(m_set);
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    QDomElement element = document.documentElement();
    std::unique_ptr<Effect> e(EffectFactory::getEffectFromDom(&element, m_model.get()));
    QVERIFY(e);
    auto* text = qobject_cast<XYTextEffect*>(e.get());
    // The text is rendered, but at elapsed 0 it lies beyond the lights.
    QVERIFY(!text->getTextImage().isNull());
    e->setStartDateTime(at(0));
    drawFrame(*e, 0);
    // The scroll starts at minus the image height, so the whole text lies before the lights and
    // only background shows in the first frame.
    QCOMPARE(text->getScrollPosition(), -double(text->getTextImage().height()));
    for (quint64 uid : m_lights)
        QVERIFY(isRgb(light(m_model.get(), uid), 0, 0, 0));
}

void TestXYTextEffect::colourAndSizeElements()
{
    std::unique_ptr<XYTextEffect> e = effectOver(m_set);
    // load returns true and applies each element it finds, so drawing at 0 ms gives every light
    // the new green background.
    QVERIFY(ShowElement::load(*e, QStringLiteral("<bgcolor>#00ff00</bgcolor><fgcolor>#0000ff</fgcolor>")));
    QCOMPARE(e->getBgColor(), QColor(0, 255, 0));
    QCOMPARE(e->getFgColor(), QColor(0, 0, 255));
    e->setStartDateTime(at(0));
    drawFrame(*e, 0);
    for (quint64 uid : m_lights)
        QVERIFY(isRgb(light(m_model.get(), uid), 0, 255, 0));
    // Unparsable values do not fail the load: they set the defaults back, which are a black
    // background, a red foreground and font size 100.
    QVERIFY(ShowElement::load(*e, QStringLiteral("<bgcolor>no colour</bgcolor><fgcolor>???" "</fgcolor>"
                                                 "<fontsize>abc</fontsize>")));
    QCOMPARE(e->getBgColor(), QColor(Qt::black));
    QCOMPARE(e->getFgColor(), QColor(Qt::red));
    QCOMPARE(e->getFontSize(), 100u);
    // Elements are applied in order, so the invalid -3 after 40 wins and the size goes back to
    // 100.
    QVERIFY(ShowElement::load(*e, QStringLiteral("<fontsize>40</fontsize><fontsize>-3</fontsize>")));
    QCOMPARE(e->getFontSize(), 100u);
}

void TestXYTextEffect::scrollPositionOverTheCycle_data()
{
    // For a 200 wide, 120 high image and a 5000 ms cycle, scroll = -120 + (200 + 120) * ms / 5000.
    // At 2500 ms that gives -120 + 160 = 40, at 4999 ms it gives 199.936, and at 5000 ms it wraps
    // back to -120.
    QTest::addColumn<int>("ms");
    QTest::addColumn<double>("scroll");
    QTest::newRow("0 ms") << 0 << -120.0;
    QTest::newRow("2.5 s") << 2500 << 40.0;
    QTest::newRow("4999 ms") << 4999 << 199.936;
    QTest::newRow("5 s") << 5000 << -120.0;
}

void TestXYTextEffect::scrollPositionOverTheCycle()
{
    QFETCH(int, ms);
    QFETCH(double, scroll);
    std::unique_ptr<XYTextEffect> e = effectOver(m_set);
    // Pixel content does not matter here; only the image's width and height feed the scroll.
    e->setTextImageForTest(QImage(200, 120, QImage::Format_RGB32));
    drawFrame(*e, ms);
    QVERIFY2(qAbs(e->getScrollPosition() - scroll) < 1e-9, qPrintable(QString::number(e->getScrollPosition())));
    // Setting the frame time and calling updateSettings directly must give the same scroll as
    // drawFrame, so the position depends on the current time alone.
    e->setCurrentFrameTime(at(ms));
    e->updateSettings();
    QVERIFY(qAbs(e->getScrollPosition() - scroll) < 1e-9);
}

void TestXYTextEffect::lightSamplesItsColumnPlusScroll()
{
    // Column 10 at 2.5 s: x = int(10 + 40) + (120 - 100) = 70; row 50 + 20.
    std::unique_ptr<XYTextEffect> e = effectOver(m_set);
    e->setTextImageForTest(imageWithColumn(200, 120, 70, qRgb(255, 255, 255)));
    drawFrame(*e, 2500);
    QVERIFY(isRgb(light(m_model.get(), m_lights.at(1)), 255, 0, 0));
    // Light 3, in column 60, reads int(60 + 40) + 20 = 120, which is off the lit column, so it
    // keeps the default black background.
    QVERIFY(isRgb(light(m_model.get(), m_lights.at(3)), 0, 0, 0));
    // At 0 ms, scroll -120 (not above 0): x = int(10 - 120) - 1 + 20 < 0.
    drawFrame(*e, 0);
    QVERIFY(isRgb(light(m_model.get(), m_lights.at(1)), 0, 0, 0));
    // Scroll -56 at 1 s (not above 0): column 60 reads int(60 - 56) - 1 + 20 = 23.
    e->setTextImageForTest(imageWithColumn(200, 120, 23, qRgb(255, 255, 255)));
    drawFrame(*e, 1000);
    QCOMPARE(e->getScrollPosition(), -56.0);
    QVERIFY(isRgb(light(m_model.get(), m_lights.at(3)), 255, 0, 0));
    // Moving the lit column one pixel right turns light 3 back to background, which pins the extra
    // -1 used while the scroll is not above 0.
    e->setTextImageForTest(imageWithColumn(200, 120, 24, qRgb(255, 255, 255)));
    drawFrame(*e, 1000);
    QVERIFY(isRgb(light(m_model.get(), m_lights.at(3)), 0, 0, 0));
}

void TestXYTextEffect::redThresholdDecidesLit_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<bool>("lit");
    // A pixel counts as lit only when its red channel exceeds 64. Green and blue play no part, as
    // the last row shows with both at 255 and the light still unlit.
    QTest::newRow("64") << 64 << false;
    QTest::newRow("65") << 65 << true;
    QTest::newRow("green only") << 0 << false;
}

void TestXYTextEffect::redThresholdDecidesLit()
{
    QFETCH(int, red);
    QFETCH(bool, lit);
    std::unique_ptr<XYTextEffect> e = effectOver(m_set);
    // Colours far from the defaults, so each outcome is told apart from the other and from the
    // default red and black.
    e->setFgColor(QColor(10, 20, 30));
    e->setBgColor(QColor(200, 100, 50));
    e->setTextImageForTest(imageWithColumn(200, 120, 70, qRgb(red, 255, 255)));
    e->setStartDateTime(at(0));
    drawFrame(*e, 2500);
    const Light* l = light(m_model.get(), m_lights.at(1));
    QVERIFY(lit ? isRgb(l, 10, 20, 30) : isRgb(l, 200, 100, 50));
}

void TestXYTextEffect::smoothedPixelAveragesInside()
{
    std::unique_ptr<XYTextEffect> e = effectOver(m_set);
    // Red is 10 * (x + 4y), green is 3x and blue is 100, a gradient whose 3 by 3 means are easy to
    // trace.
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(10 * (x + 4 * y), 3 * x, 100));
    }
    e->setTextImageForTest(image);
    // At the border: the pixel itself.
    QCOMPARE(e->getSmoothedPixel(0, 1), image.pixel(0, 1));
    QCOMPARE(e->getSmoothedPixel(3, 3), image.pixel(3, 3));
    QCOMPARE(e->getSmoothedPixel(1, 0), image.pixel(1, 0));
    // Inside: the truncated 3 by 3 mean (reds 0..100 around (1, 1): 50).
    const QRgb mean = e->getSmoothedPixel(1, 1);
    QCOMPARE(qRed(mean), 50);
    // Greens 0, 3 and 6 average to 3, and blue is 100 everywhere, so the mean keeps it.
    QCOMPARE(qGreen(mean), 3);
    QCOMPARE(qBlue(mean), 100);
    QCOMPARE(qAlpha(mean), 255);
    // Around (2, 2) both x and y run over 1..3, so the mean red is 10 * (2 + 4 * 2) = 100.
    QCOMPARE(qRed(e->getSmoothedPixel(2, 2)), 100);
}

void TestXYTextEffect::renderedLetterLightsSomeNeverAll()
{
    // The rendered glyph has dark pixels around it, so no frame may light all 1600 lights. A frame
    // with some lit lights proves that real rendering reaches the lights.
    std::unique_ptr<XYTextEffect> e = effectOver(m_gridSet);
    e->setText(QStringLiteral("I"));
    e->setFontSize(40);
    e->setStartDateTime(at(0));
    int framesWithText = 0;
    for (int ms = 0; ms < 5000; ms += 25) {
        drawFrame(*e, ms);
        int lit = 0;
        for (quint64 uid : m_grid)
            lit += isRgb(light(m_model.get(), uid), 255, 0, 0) ? 1 : 0;
        QVERIFY2(lit < m_grid.size(), qPrintable(QString::number(ms)));
        framesWithText += lit > 0 ? 1 : 0;
    }
    QVERIFY(framesWithText > 0);
}

void TestXYTextEffect::renderedImageTakesTheFontBounds()
{
    std::unique_ptr<XYTextEffect> e = effectOver(m_set);
    // setText, setFontSize and setFontBold after init() re-render at once, since the image below
    // is read without drawing any frame.
    e->setText(QStringLiteral("Hi"));
    e->setFontSize(40);
    e->setFontBold(true);
    // The font the effect should build, with bold as weight 75 and the font size as a pixel size;
    // its bounding rectangle must match the rendered image exactly.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setWeight(75);
    font.setPixelSize(40);
    const QRect bounds = QFontMetrics(font).boundingRect(QStringLiteral("Hi"));
    QCOMPARE(e->getTextImage().width(), bounds.width());
    QCOMPARE(e->getTextImage().height(), bounds.height());
    // White text on black: some pixels lit, not all.
    const QImage image = e->getTextImage();
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            lit += qRed(image.pixel(x, y)) > 64 ? 1 : 0;
    }
    QVERIFY(lit > 0);
    QVERIFY(lit < image.width() * image.height());
}

void TestXYTextEffect::spaceAndClearedTextLightNothing()
{
    std::unique_ptr<XYTextEffect> e = effectOver(m_gridSet);
    e->setFontSize(40);
    e->setBgColor(QColor(Qt::green));
    for (const QString& text : {QStringLiteral(" "), QStringLiteral("I")}) {
        e->setText(text);
        // Setting "I" and then clearing it checks that a cleared text drops the earlier rendering
        // instead of keeping it, so every frame shows green.
        e->setText(text == QStringLiteral("I") ? QString() : text);
        e->setStartDateTime(at(0));
        for (int ms = 0; ms < 5000; ms += 50) {
            drawFrame(*e, ms);
            for (quint64 uid : m_grid)
                QVERIFY(isRgb(light(m_model.get(), uid), 0, 255, 0));
        }
    }
}

void TestXYTextEffect::shortCycleShowsBackground_data()
{
    QTest::addColumn<QString>("cycle");
    QTest::addColumn<uint>("length");
    // Cycle times are read in seconds and kept in milliseconds. 0.0005 s comes out as 0, a
    // negative value gives 0, and "inf" leaves the default 5000 ms in place.
    QTest::newRow("0") << "0" << 0u;
    QTest::newRow("0.0005") << "0.0005" << 0u;
    QTest::newRow("-1") << "-1" << 0u;
    QTest::newRow("inf") << "inf" << 5000u;
}

void TestXYTextEffect::shortCycleShowsBackground()
{
    QFETCH(QString, cycle);
    QFETCH(uint, length);
    std::unique_ptr<XYTextEffect> e = effectOver(m_set);
    e->setBgColor(QColor(Qt::blue));
    QImage lit(200, 120, QImage::Format_RGB32);
    lit.fill(Qt::white);
    e->setTextImageForTest(lit);
    QVERIFY(ShowElement::load(*e, QStringLiteral("<cycletime>%1</cycletime>").arg(cycle)));
    QCOMPARE(e->getCycleTime(), length);
    e->setStartDateTime(at(0));
    // Scrolling (the default 5 s kept for "inf"), every light lies on the lit image.
    drawFrame(*e, 2500);
    for (quint64 uid : m_lights)
        QVERIFY(length ? isRgb(light(m_model.get(), uid), 255, 0, 0) : isRgb(light(m_model.get(), uid), 0, 0, 255));
}

void TestXYTextEffect::lightsOnOneLineShowBackground()
{
    std::unique_ptr<XYTextEffect> e = effectOver(m_lineSet);
    QImage lit(200, 120, QImage::Format_RGB32);
    lit.fill(Qt::white);
    e->setBgColor(QColor(Qt::blue));
    e->setTextImageForTest(lit);
    e->setStartDateTime(at(0));
    // The image is white everywhere, yet for a set whose bounds have zero height every light must
    // show the blue background.
    drawFrame(*e, 2500);
    for (quint64 uid : m_line)
        QVERIFY(isRgb(light(m_model.get(), uid), 0, 0, 255));
}

void TestXYTextEffect::fontSizeZeroOrHugeRendersNothing()
{
    std::unique_ptr<XYTextEffect> e = effectOver(m_set);
    e->setBgColor(QColor(Qt::blue));
    // Zero, the largest uint and 100000 each leave the text image null, and a null image shows the
    // background at every point of the cycle.
    for (uint size : {0u, 4294967295u, 100000u}) {
        e->setFontSize(size);
        QVERIFY(e->getTextImage().isNull());
        e->setStartDateTime(at(0));
        for (int ms : {0, 2500, 4999}) {
            drawFrame(*e, ms);
            for (quint64 uid : m_lights)
                QVERIFY(isRgb(light(m_model.get(), uid), 0, 0, 255));
        }
    }
    // A lit image with a huge font size: lights far outside it.
    QImage lit(200, 120, QImage::Format_RGB32);
    lit.fill(Qt::white);
    e->setTextImageForTest(lit);
    e->setStartDateTime(at(0));
    drawFrame(*e, 2500);
    QVERIFY(isRgb(light(m_model.get(), m_lights.at(1)), 0, 0, 255));
}

void TestXYTextEffect::elementsRoundTrip()
{
    // Built without init(), so the non-null image on the restored copy shows that loading from the
    // DOM renders the text.
    XYTextEffect e(m_model.get(), m_set, nullptr);
    // Markup characters and a non-ASCII letter must survive writing and reading the XML.
    e.setText(QStringLiteral("Ab <&> ü"));
    e.setFontName(QStringLiteral("DejaVu Sans"));
    e.setFontSize(33);
    e.setFontBold(true);
    e.setFontItalic(true);
    e.setSmooth(true);
    e.setFgColor(QColor(1, 2, 3));
    e.setFgTransparency(true);
    e.setBgColor(QColor(4, 5, 6));
    e.setBgTransparency(true);
    // Set in seconds and read back in milliseconds, so 12.5 s becomes 12500.
    e.setCycleTime(12.5);
    QDomDocument document;
    QDomElement element = e.getDomElement(document);
    std::unique_ptr<Effect> made(EffectFactory::getEffectFromDom(&element, m_model.get()));
    auto* back = qobject_cast<XYTextEffect*>(made.get());
    QVERIFY(back);
    QCOMPARE(back->getText(), QStringLiteral("Ab <&> ü"));
    QCOMPARE(back->getFontName(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(back->getFontSize(), 33u);
    QVERIFY(back->getFontBold());
    QVERIFY(back->getFontItalic());
    QVERIFY(back->getSmooth());
    QCOMPARE(back->getFgColor(), QColor(1, 2, 3));
    QVERIFY(back->getFgTransparency());
    QCOMPARE(back->getBgColor(), QColor(4, 5, 6));
    QVERIFY(back->getBgTransparency());
    QCOMPARE(back->getCycleTime(), 12500u);
    QVERIFY(!back->getTextImage().isNull());
}

void TestXYTextEffect::transparencyFlagsOnlyChangeTheValue()
{
    // The light ignores the value: the colours stay opaque whatever the flags.
    std::unique_ptr<XYTextEffect> e = effectOver(m_set);
    e->setFgTransparency(true);
    e->setBgTransparency(true);
    e->setTextImageForTest(imageWithColumn(200, 120, 70, qRgb(255, 255, 255)));
    e->setTransparency(0.5);
    e->setStartDateTime(at(0));
    drawFrame(*e, 2500);
    // isRgb rejects any alpha below full, so these checks also prove the colours stayed opaque.
    QVERIFY(isRgb(light(m_model.get(), m_lights.at(1)), 255, 0, 0));
    QVERIFY(isRgb(light(m_model.get(), m_lights.at(3)), 0, 0, 0));
}

QTEST_MAIN(TestXYTextEffect)
#include "tst_xytexteffect.moc"
