/*
 * Exercises ImageEffect, which scrolls one image across a group of lights: over each cycle the
 * image point under the group's centre moves from a start position to an end position while the
 * zoom moves from start scale to end scale, and each light samples the pixel at its offset from
 * that centre. initTestCase builds a row of six lights spanning 0..120 and a wide two-light set in
 * one shared map model, plus a 200 x 1 gradient whose red equals its column, so a sampled red
 * tells which column a light read. Tests set position, zoom, smoothing, transparency and
 * background, draw with drawFrame at given milliseconds and compare light colours. They also check
 * the factory defaults, the size labels, fallbacks for unreadable element text and a copy made
 * through a DOM element.
 */
#include "effectfactory.h"
#include "imageeffect.h"
#include "layouttestmap.h"
#include "mapmodelfixture.h"
#include "showelement.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <memory>

using namespace EffectTestMap;
using namespace LayoutTestMap;

namespace {

// Red of a light as a real 0..255 value, for checking fractional results such as 63.5.
double redOf(const Light* light)
{
    return light->getVtColor().redF() * 255.0;
}

} // namespace

class TestImageEffect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newEffectDefaultsAndFactory();
    void centreTravelsFromStartToEnd_data();
    void centreTravelsFromStartToEnd();
    void cellsLeftOfCentreStepDown_data();
    void cellsLeftOfCentreStepDown();
    void zoomTwoBlendsNeighbours();
    void backgroundBeyondTheImage_data();
    void backgroundBeyondTheImage();
    void transparentColourSharesTheAlpha();
    void transparentColourWithSmoothOff();
    void effectTransparencyFadesThePixels();
    void sizeTexts();
    void unreadableColoursGiveOpaqueBlack();
    void undecodableFileAfterGoodShowsBackground();
    void zoomZeroShowsBackground();
    void shortCycleDrawsNothing_data();
    void shortCycleDrawsNothing();
    void roundTrip();
    void noImageOrNoGroupDrawsNothing();

private:
    QString png(const QString& name, int width, int height, const QList<quint32>& pixels);
    // Makes an effect on the set with the image loaded, init() run and the clock at time 0, ready
    // to draw.
    std::unique_ptr<ImageEffect> scroll(const QString& file, quint64 gid);

    std::unique_ptr<MapModel> m_model;
    QTemporaryDir m_dir;
    // Bounds 0..120 on one row, centre 60: h = -5, 0, 1.5, -0.5, -1, 5.
    QList<quint64> m_row;
    // The h values equal (x - 60) / 12; e.g. x 78 gives 1.5.
    quint64 m_rowSet = 0;
    // Two lights spanning 100 by 40 units, used for the output size text.
    quint64 m_wideSet = 0;
    QString m_gradient; // 200 x 1, red = column
};

QString TestImageEffect::png(const QString& name, int width, int height, const QList<quint32>& pixels)
{
    const QString path = m_dir.filePath(name);
    // An empty path reports a failed write, which initTestCase checks for.
    if (!writePng(path, width, height, pixels))
        return QString();
    return path;
}

std::unique_ptr<ImageEffect> TestImageEffect::scroll(const QString& file, quint64 gid)
{
    auto e = std::make_unique<ImageEffect>(m_model.get(), gid, nullptr);
    e->setImageFile(file);
    e->init();
    e->setStartDateTime(at(0));
    return e;
}

void TestImageEffect::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_model = MapModelFixture::newModel();
    m_row = addLightsAt(m_model.get(), {{0, 0}, {60, 0}, {78, 0}, {54, 0}, {48, 0}, {120, 0}});
    m_rowSet = addSet(m_model.get(), m_row);
    m_wideSet = addSet(m_model.get(), addLightsAt(m_model.get(), {{10, 20}, {110, 60}}));
    QList<quint32> pixels;
    for (int x = 0; x < 200; ++x)
        pixels << (0xFF000000u | (quint32(qMin(x, 255)) << 16) | 0x0000FFu);
    m_gradient = png("gradient.png", 200, 1, pixels);
    QVERIFY(!m_gradient.isEmpty());
}

void TestImageEffect::newEffectDefaultsAndFactory()
{
    // The factory maps Image Scroll to an ImageEffect.
    std::unique_ptr<Effect> made(EffectFactory::effectMaker("Image Scroll", m_model.get(), nullptr));
    auto* e = qobject_cast<ImageEffect*>(made.get());
    QVERIFY(e);
    QCOMPARE(int(e->effectType()), 6);
    QCOMPARE(e->getType(), QStringLiteral("Image Scroll"));
    QCOMPARE(e->getCycleTime(), 5000u);
    QCOMPARE(e->getStartScale(), 1.0);
    QCOMPARE(e->getEndScale(), 1.0);
    QVERIFY(e->getSmooth());
    QVERIFY(!e->getTransparencyEnabled());
    QCOMPARE(e->getTransparentColor(), VtColor(Qt::black));
    QCOMPARE(e->getBackgroundColor(), VtColor(Qt::black));
    QCOMPARE(e->getImageSize(), QStringLiteral("0 x 0"));
    QCOMPARE(e->getOutputSize(), QStringLiteral("0 x 0"));
    // Nothing loaded: nothing drawn.
    e->setGid(m_rowSet);
    e->init();
    drawFrame(*e, 100);
    QCOMPARE(light(m_model.get(), m_row.at(1))->getVtColor().spec, VtColor::Rgb);
    QVERIFY(!light(m_model.get(), m_row.at(1))->getVtColor().blue8());
}

void TestImageEffect::centreTravelsFromStartToEnd_data()
{
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("column");
    // Start X stays at 0 and end X is 100 over 5000 ms: 2.5 s puts the centre at column 50, at 5 s
    // the cycle restarts at 0, and 6 s is 1 s into the next cycle, 100 x 1000 / 5000 = 20.
    QTest::newRow("smooth, 0 ms") << true << 0 << 0;
    QTest::newRow("smooth, 2.5 s") << true << 2500 << 50;
    QTest::newRow("smooth, 5 s") << true << 5000 << 0;
    QTest::newRow("smooth, 6 s") << true << 6000 << 20;
    QTest::newRow("sharp, 2.5 s") << false << 2500 << 50;
    QTest::newRow("sharp, 5 s") << false << 5000 << 0;
}

void TestImageEffect::centreTravelsFromStartToEnd()
{
    QFETCH(bool, smooth);
    QFETCH(int, ms);
    QFETCH(int, column);
    std::unique_ptr<ImageEffect> e = scroll(m_gradient, m_rowSet);
    e->setEndX(100);
    e->setSmooth(smooth);
    drawFrame(*e, ms);
    const Light* centre = light(m_model.get(), m_row.at(1));
    QCOMPARE(centre->getVtColor().red8(), column);
    // Blue 255 and full alpha show the pixel drew opaque.
    QCOMPARE(centre->getVtColor().blue8(), 255);
    QCOMPARE(centre->getVtColor().alpha, 0xFFFFFFFFu);
    QCOMPARE(centre->getScreenColor().blue(), 255);
    // h = 1.5: one pixel right of the centre at zoom 1.
    QCOMPARE(light(m_model.get(), m_row.at(2))->getVtColor().red8(), column + 1);
}

void TestImageEffect::cellsLeftOfCentreStepDown_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("column");
    // With the centre at column 10 and zoom 1: h -0.5 reads column 9, h -1 reads 8, h -5 reads 4
    // and h 5 reads 15; a whole negative h still steps one cell further down.
    QTest::newRow("h = -0.5: cell -1") << 3 << 9;
    QTest::newRow("h = -1.0: cell -2") << 4 << 8;
    QTest::newRow("h = -5: cell -6") << 0 << 4;
    QTest::newRow("h = 5: cell 5") << 5 << 15;
}

void TestImageEffect::cellsLeftOfCentreStepDown()
{
    QFETCH(int, index);
    QFETCH(int, column);
    std::unique_ptr<ImageEffect> e = scroll(m_gradient, m_rowSet);
    e->setStartX(10);
    e->setEndX(10);
    drawFrame(*e, 0);
    QCOMPARE(light(m_model.get(), m_row.at(index))->getVtColor().red8(), column);
}

void TestImageEffect::zoomTwoBlendsNeighbours()
{
    // Centre pixel red 100, its right neighbour red 200.
    const QString file = png("pair.png", 3, 1, {0xFF000000u, 0xFF640000u, 0xFFC80000u});
    std::unique_ptr<ImageEffect> e = scroll(file, m_rowSet);
    e->setStartX(1);
    e->setEndX(1);
    // Zoom 2 puts the light at h 1.5 between the red 100 and red 200 pixels: smooth blends them to
    // 150, sharp picks 100.
    e->setStartScale(2);
    e->setEndScale(2);
    drawFrame(*e, 0);
    QCOMPARE(light(m_model.get(), m_row.at(1))->getVtColor().red8(), 100);
    QCOMPARE(light(m_model.get(), m_row.at(2))->getVtColor().red8(), 150);
    e->setSmooth(false);
    drawFrame(*e, 0);
    QCOMPARE(light(m_model.get(), m_row.at(2))->getVtColor().red8(), 100);
}

void TestImageEffect::backgroundBeyondTheImage_data()
{
    QTest::addColumn<bool>("smooth");
    QTest::addColumn<double>("red");
    QTest::addColumn<quint32>("screenAlpha");
    // Sharp: the background itself, half transparent, over black.
    QTest::newRow("sharp") << false << 127.5 << 0u;
    // Smooth: the missing pixels count as opaque red.
    QTest::newRow("smooth") << true << 255.0 << 0u;
}

void TestImageEffect::backgroundBeyondTheImage()
{
    QFETCH(bool, smooth);
    QFETCH(double, red);
    std::unique_ptr<ImageEffect> e = scroll(m_gradient, m_rowSet);
    // Background red at alpha 0.5.
    e->setBackgroundColor(VtColor::fromRgbF(1.0, 0.0, 0.0, 0.5));
    e->setSmooth(smooth);
    // 200 wide; the centre at 195: cell 5 reads column 200.
    e->setStartX(195);
    e->setEndX(195);
    drawFrame(*e, 0);
    const Light* beyond = light(m_model.get(), m_row.at(5));
    // Sharp mixes the half-transparent red over black, 255 x 0.5 = 127.5; smooth gives 255.
    QVERIFY2(qAbs(redOf(beyond) - red) < 0.01, qPrintable(QString::number(redOf(beyond))));
    QCOMPARE(beyond->getVtColor().green8(), 0);
    QCOMPARE(beyond->getVtColor().blue8(), 0);
    // The centre light still reads the gradient, column 195.
    QCOMPARE(light(m_model.get(), m_row.at(1))->getVtColor().red8(), 195);
}

void TestImageEffect::transparentColourSharesTheAlpha()
{
    // Black then white; at start X 0.5 the centre falls between the two pixels.
    const QString file = png("blackwhite.png", 2, 1, {0xFF000000u, 0xFFFFFFFFu});
    std::unique_ptr<ImageEffect> e = scroll(file, m_rowSet);
    e->setTransparencyEnabled(true);
    e->setStartX(0.5);
    e->setEndX(0.5);
    e->setBackgroundColor(VtColor(Qt::white));
    drawFrame(*e, 0);
    // Grey 127 at alpha 0.5, over the frame's black.
    const Light* centre = light(m_model.get(), m_row.at(1));
    QVERIFY2(qAbs(redOf(centre) - 63.5) < 1e-6, qPrintable(QString::number(redOf(centre))));
    QVERIFY(qAbs(centre->getVtColor().blueF() * 255.0 - 63.5) < 1e-6);

    // Disabled: grey 127, opaque.
    e->setTransparencyEnabled(false);
    drawFrame(*e, 0);
    QCOMPARE(light(m_model.get(), m_row.at(1))->getVtColor().red8(), 127);
}

void TestImageEffect::transparentColourWithSmoothOff()
{
    const QString file = png("blackwhite2.png", 2, 1, {0xFF000000u, 0xFFFFFFFFu});
    std::unique_ptr<ImageEffect> e = scroll(file, m_rowSet);
    e->setSmooth(false);
    e->setTransparencyEnabled(true);
    e->setTransparentColor(VtColor(Qt::white));
    e->setStartX(1);
    e->setEndX(1);
    // A lower-priority opaque blue below shows through the white pixel.
    drawFrame(*e, 0);
    const Light* centre = light(m_model.get(), m_row.at(1));
    // With smoothing off the centre reads the white pixel, which matches the transparent colour,
    // and the light is left black.
    QVERIFY(centre->getVtColor().isBlack());
    // The black pixel left of it stays opaque black; a profile's white
    // does not equal the pixel.
    e->setTransparentColor(VtColor::fromRgb8(255, 255, 255, 255, ColorUtils::TintlockProfileID(1)));
    // A profile's white no longer matches, so the pixel shows opaque, red 255.
    drawFrame(*e, 0);
    QCOMPARE(light(m_model.get(), m_row.at(1))->getVtColor().red8(), 255);
}

void TestImageEffect::effectTransparencyFadesThePixels()
{
    std::unique_ptr<ImageEffect> e = scroll(m_gradient, m_rowSet);
    e->setStartX(100);
    e->setEndX(100);
    // At column 100, transparency 0.5 halves red 100 to 50 and blue 255 to 0.5, smooth or sharp.
    e->setTransparency(0.5);
    for (bool smooth : {true, false}) {
        e->setSmooth(smooth);
        drawFrame(*e, 0);
        const Light* centre = light(m_model.get(), m_row.at(1));
        QVERIFY2(qAbs(redOf(centre) - 50.0) < 1e-6, qPrintable(QString::number(redOf(centre))));
        QVERIFY(qAbs(centre->getVtColor().blueF() - 0.5) < 1e-6);
    }
}

void TestImageEffect::sizeTexts()
{
    ImageEffect e(m_model.get(), m_wideSet, nullptr);
    QSignalSpy imageSpy(&e, &ImageEffect::updateImageSizeLabel);
    QSignalSpy outputSpy(&e, &ImageEffect::updateOutputSizeLabel);
    // Setting the file decodes it at once and emits the image size label.
    e.setImageFile(png("size.png", 7, 3, {}));
    QCOMPARE(imageSpy.count(), 1);
    QCOMPARE(imageSpy.at(0).at(0).toString(), QStringLiteral("7 x 3"));
    QCOMPARE(e.getImageSize(), QStringLiteral("7 x 3"));
    // init() works out the output size from the group's extent and emits it once.
    e.init();
    // 100 by 40 units
    QCOMPARE(outputSpy.count(), 1);
    QCOMPARE(outputSpy.at(0).at(0).toString(), QStringLiteral("9 x 4"));
    QCOMPARE(e.getOutputSize(), QStringLiteral("9 x 4"));
    // init() keeps a loaded image; the load button decodes it again.
    QCOMPARE(imageSpy.count(), 1);
    e.handleLoadClicked();
    QCOMPARE(imageSpy.count(), 2);
}

void TestImageEffect::unreadableColoursGiveOpaqueBlack()
{
    ImageEffect e(m_model.get(), m_rowSet, nullptr);
    // Red first, so the loads below must replace it.
    e.setTransparentColor(VtColor(Qt::red));
    e.setBackgroundColor(VtColor(Qt::red));
    // Unreadable and empty colour text both give opaque black, not the previous red.
    QVERIFY(ShowElement::load(e, QStringLiteral("<transcolor>no colour</transcolor><bgcolor></bgcolor>")));
    QCOMPARE(e.getTransparentColor(), VtColor(Qt::black));
    QCOMPARE(e.getBackgroundColor(), VtColor(Qt::black));
    // A valid colour is read as written.
    QVERIFY(ShowElement::load(e, QStringLiteral("<bgcolor>#00ff00</bgcolor>")));
    QCOMPARE(e.getBackgroundColor().green8(), 255);
}

void TestImageEffect::undecodableFileAfterGoodShowsBackground()
{
    const QString broken = m_dir.filePath("broken.png");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG not really");
    file.close();
    std::unique_ptr<ImageEffect> e = scroll(m_gradient, m_rowSet);
    e->setBackgroundColor(VtColor(Qt::green));
    QSignalSpy spy(e.get(), &ImageEffect::updateImageSizeLabel);
    // An undecodable file emits no size label.
    e->setImageFile(broken);
    QCOMPARE(spy.count(), 0);
    for (bool smooth : {true, false}) {
        e->setSmooth(smooth);
        // With no usable image every light shows the green background, smooth or sharp.
        drawFrame(*e, 1000);
        for (quint64 uid : m_row) {
            QCOMPARE(light(m_model.get(), uid)->getVtColor().green8(), 255);
            QCOMPARE(light(m_model.get(), uid)->getVtColor().red8(), 0);
        }
    }
    // A missing file behaves the same way.
    e->setImageFile(m_dir.filePath("missing.png"));
    drawFrame(*e, 1000);
    QCOMPARE(light(m_model.get(), m_row.at(0))->getVtColor().green8(), 255);
}

void TestImageEffect::zoomZeroShowsBackground()
{
    std::unique_ptr<ImageEffect> e = scroll(m_gradient, m_rowSet);
    e->setBackgroundColor(VtColor(Qt::green));
    // Zoom 0 at both ends: every light shows the background.
    e->setStartScale(0);
    e->setEndScale(0);
    e->setStartX(20);
    for (bool smooth : {true, false}) {
        e->setSmooth(smooth);
        drawFrame(*e, 1000);
        for (quint64 uid : m_row)
            QCOMPARE(light(m_model.get(), uid)->getVtColor().green8(), 255);
    }
    // Passing through 0 half-way, and far beyond the image.
    e->setStartScale(-1);
    e->setEndScale(1);
    e->setEndX(1e300);
    // The scale runs from -1 to 1, so 2500 ms is the zero point and 2499 just before it; these
    // draws have no checks and must simply complete.
    drawFrame(*e, 2500);
    drawFrame(*e, 2499);
}

void TestImageEffect::shortCycleDrawsNothing_data()
{
    QTest::addColumn<QString>("cycle");
    // Cycle text is in seconds: 0, 0.0005 and -1 all give 0 ms.
    QTest::newRow("0") << "0";
    QTest::newRow("0.0005") << "0.0005";
    QTest::newRow("-1") << "-1";
}

void TestImageEffect::shortCycleDrawsNothing()
{
    QFETCH(QString, cycle);
    std::unique_ptr<ImageEffect> e = scroll(m_gradient, m_rowSet);
    e->setStartX(50);
    QVERIFY(ShowElement::load(*e, QStringLiteral("<cycletime>%1</cycletime>").arg(cycle)));
    QCOMPARE(e->getCycleTime(), 0u);
    // With a zero cycle nothing is drawn, so the centre stays black though start X is 50.
    drawFrame(*e, 0);
    drawFrame(*e, 7);
    QVERIFY(light(m_model.get(), m_row.at(1))->getVtColor().isBlack());
    // Infinite text falls back to the 5000 ms default.
    QVERIFY(ShowElement::load(*e, QStringLiteral("<cycletime>inf</cycletime>")));
    QCOMPARE(e->getCycleTime(), 5000u);
}

void TestImageEffect::roundTrip()
{
    ImageEffect e(m_model.get(), m_rowSet, nullptr);
    e.setImageFile(m_gradient);
    // The cycle time is set in seconds: 7.5 reads back as 7500 ms.
    e.setCycleTime(7.5);
    e.setStartX(1.5);
    e.setStartY(-2);
    e.setEndX(30);
    e.setEndY(40.25);
    e.setStartScale(0.5);
    e.setEndScale(3);
    e.setSmooth(false);
    e.setTransparentColor(VtColor::fromRgb8(1, 2, 3));
    e.setTransparencyEnabled(true);
    e.setBackgroundColor(VtColor::fromRgb8(9, 8, 7, 100));
    QSignalSpy spy(&e, &Effect::cycleTimeChanged);
    QDomDocument document;
    // The placeholder element is replaced by the one getDomElement returns.
    QDomElement element = document.createElement("x");
    element = e.getDomElement(document);
    std::unique_ptr<Effect> made(EffectFactory::getEffectFromDom(&element, m_model.get()));
    auto* back = qobject_cast<ImageEffect*>(made.get());
    QVERIFY(back);
    QCOMPARE(back->getImageFile(), m_gradient);
    // The copy decodes the image as it is read: 200 x 1.
    QCOMPARE(back->getImageSize(), QStringLiteral("200 x 1"));
    QCOMPARE(back->getCycleTime(), 7500u);
    QCOMPARE(back->getStartX(), 1.5);
    QCOMPARE(back->getStartY(), -2.0);
    QCOMPARE(back->getEndX(), 30.0);
    QCOMPARE(back->getEndY(), 40.25);
    QCOMPARE(back->getStartScale(), 0.5);
    QCOMPARE(back->getEndScale(), 3.0);
    QVERIFY(!back->getSmooth());
    QCOMPARE(back->getTransparentColor().aName(), VtColor::fromRgb8(1, 2, 3).aName());
    QVERIFY(back->getTransparencyEnabled());
    QCOMPARE(back->getBackgroundColor().aName(), VtColor::fromRgb8(9, 8, 7, 100).aName());

    // Bad text gives defaults: start X 0, start scale 1, smooth true and transparency off.
    QVERIFY(ShowElement::load(*back, QStringLiteral("<startx>x</startx><startscale>nan</startscale>"
                                                    "<smooth>?</smooth><transenabled>?</transenabled>")));
    QCOMPARE(back->getStartX(), 0.0);
    QCOMPARE(back->getStartScale(), 1.0);
    QVERIFY(back->getSmooth());
    QVERIFY(!back->getTransparencyEnabled());
}

void TestImageEffect::noImageOrNoGroupDrawsNothing()
{
    // lost has an image but is given a fixed group id instead of one returned by addSet.
    ImageEffect lost(m_model.get(), 0x7777777777ULL, nullptr);
    lost.setImageFile(m_gradient);
    lost.init();
    drawFrame(lost, 10);
    // orphan has no map model and no image; it is driven through updateLights directly.
    ImageEffect orphan(nullptr, m_rowSet, nullptr);
    orphan.init();
    orphan.setActive(true);
    orphan.updateLights(at(0), 1);
    // Neither effect changes the row, which stays black.
    for (quint64 uid : m_row)
        QVERIFY(light(m_model.get(), uid)->getVtColor().isBlack());
}

QTEST_GUILESS_MAIN(TestImageEffect)
#include "tst_imageeffect.moc"
