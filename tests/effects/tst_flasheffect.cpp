/*
 * Exercises FlashEffect, which plays a folder of image files as frames over a group of lights,
 * each light sampling the pixel at its place within the group's bounds. initTestCase fills one
 * shared map model with a six-light grid set spanning 0..100 on both axes and a three-light set
 * whose lights share one x. Each test writes frames into the temporary directory with folderOf or
 * writeGrid, builds an effect (usually through playing()), draws with drawFrame at chosen
 * milliseconds and reads back light colours. The folder is read by init(), by Load or by loading
 * an element; setting a new folder alone leaves the old frames in play. cleanup restores the
 * default locale, which one data row switches to C.
 */
#include "effectfactory.h"
#include "fixedcoloreffect.h"
#include "flasheffect.h"
#include "layouttestmap.h"
#include "mapmodelfixture.h"
#include "showelement.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace EffectTestMap;
using namespace LayoutTestMap;

namespace {

// 11 x 11 pixels, red = 20 x column, green = 20 x row, blue = b.
bool writeGrid(const QString& path, int blue)
{
    // Each pixel is opaque ARGB; at column 10, row 7 it holds red 200 and green 140, so one
    // sampled colour names both its column and its row.
    QList<quint32> pixels;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x)
            pixels << (0xFF000000u | quint32(20 * x) << 16 | quint32(20 * y) << 8 | quint32(blue));
    }
    return writePng(path, 11, 11, pixels);
}

// Returns true only when the file opens and every byte is written; lets a test plant files that
// are not valid images.
bool writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// QtTest runs the private slots in declaration order, and each *_data slot feeds rows to the slot
// of the same name without the suffix.
class TestFlashEffect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void newEffectDefaultsAndFactory();
    void framesPlayInNaturalOrder_data();
    void framesPlayInNaturalOrder();
    void frameTimesAndRestart_data();
    void frameTimesAndRestart();
    void preloadSignalsInOrder_data();
    void preloadSignalsInOrder();
    void lightsSharingOneXAreBlack();
    void scaleAndOffsetsPlaceTheGroup();
    void transparentColourMatchesOnlyItsOwnForm();
    void smoothingBlendsMiddleFramesOnly_data();
    void smoothingBlendsMiddleFramesOnly();
    void newFolderWaitsForInit();
    void undecodableFileIsABlackFrame_data();
    void undecodableFileIsABlackFrame();
    void emptyOrMissingFolderLoadsNothing_data();
    void emptyOrMissingFolderLoadsNothing();
    void framesPerSecondHeldToRange_data();
    void framesPerSecondHeldToRange();
    void transparencyFadesTheLights();
    void elementsRoundTrip();
    void readFromAnElementItPlaysWithoutLoad_data();
    void readFromAnElementItPlaysWithoutLoad();
    void anElementReadsTheFramesOnce_data();
    void anElementReadsTheFramesOnce();
    void mapChangeReloadsTheFrames();

private:
    // A folder of frames named as given, each solid in the given red.
    QString folderOf(const QString& name, const QStringList& files, const QList<int>& reds);
    // Builds an effect on the given set that is ready to draw: folder read by init(), smoothing
    // off so each frame shows unblended, clock started at time 0.
    std::unique_ptr<FlashEffect> playing(const QString& folder, quint64 gid, bool preload = false);
    // Red channel, 0..255, of the grid light at that index in m_grid.
    int redAt(int index) const { return light(m_model.get(), m_grid.at(index))->getVtColor().red8(); }

    std::unique_ptr<MapModel> m_model;
    QTemporaryDir m_dir;
    // Bounds 0..100 square: an 11-pixel image maps x / 10 to the column.
    QList<quint64> m_grid;
    // Id of the set holding every m_grid light, the group most tests draw on.
    quint64 m_gridSet = 0;
    // Three lights all at x 5, so their set has zero width.
    QList<quint64> m_column;
    quint64 m_columnSet = 0;
};

// Frames with no entry in reds get red 0 through QList::value, so an empty list writes black
// frames. Returns the folder path.
QString TestFlashEffect::folderOf(const QString& name, const QStringList& files, const QList<int>& reds)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(path);
    for (int i = 0; i < files.size(); ++i)
        writeSolidPng(path + "/" + files.at(i), 11, 11, 0xFF000000u | quint32(reds.value(i)) << 16);
    return path;
}

std::unique_ptr<FlashEffect> TestFlashEffect::playing(const QString& folder, quint64 gid, bool preload)
{
    auto e = std::make_unique<FlashEffect>(m_model.get(), gid, nullptr);
    e->setAnimationDir(folder);
    e->setSmooth(false);
    e->setPreload(preload);
    // init() reads the folder; without it the effect would hold no frames.
    e->init();
    // Every drawFrame time is counted from at(0).
    e->setStartDateTime(at(0));
    return e;
}

void TestFlashEffect::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_model = MapModelFixture::newModel();
    // Six lights whose bounds are 0..100 on both axes; the fifth, at 50,50, is the centre that
    // redAt(4) reads.
    m_grid = addLightsAt(m_model.get(), {{0, 0}, {100, 0}, {0, 100}, {100, 100}, {50, 50}, {20, 70}});
    m_gridSet = addSet(m_model.get(), m_grid);
    m_column = addLightsAt(m_model.get(), {{5, 0}, {5, 50}, {5, 100}});
    m_columnSet = addSet(m_model.get(), m_column);
}

void TestFlashEffect::cleanup()
{
    // framesPlayInNaturalOrder may set the default locale to C; restoring it keeps later tests on
    // the system locale.
    QLocale::setDefault(QLocale::system());
}

void TestFlashEffect::newEffectDefaultsAndFactory()
{
    // The factory maps the type name Animation to a FlashEffect.
    std::unique_ptr<Effect> made(EffectFactory::effectMaker("Animation", m_model.get(), nullptr));
    auto* e = qobject_cast<FlashEffect*>(made.get());
    QVERIFY(e);
    QCOMPARE(int(e->effectType()), 5);
    QCOMPARE(e->getType(), QStringLiteral("Animation"));
    QVERIFY(e->getAnimationDir().isNull());
    QVERIFY(!e->getPreload());
    // 40 frames per second by default, so each frame lasts 25 ms, which most later tests rely on.
    QCOMPARE(e->getFps(), 40u);
    QCOMPARE(e->getXOffset(), 0.0);
    QCOMPARE(e->getScale(), 1.0);
    QCOMPARE(e->getTransparentColor(), VtColor(Qt::black));
    QVERIFY(!e->getTransparencyEnabled());
    QVERIFY(e->getSmooth());
    // The frame count is kept as text; with no folder read it is 0, and so is the cycle time.
    QCOMPARE(e->getFrameCount(), QStringLiteral("0"));
    QCOMPARE(e->getCycleTime(), 0u);
}

void TestFlashEffect::framesPlayInNaturalOrder_data()
{
    // The ordering runs under both the default and the C locale, so it must not follow the locale.
    QTest::addColumn<bool>("cLocale");
    QTest::newRow("default locale") << false;
    QTest::newRow("C locale") << true;
}

void TestFlashEffect::framesPlayInNaturalOrder()
{
    QFETCH(bool, cLocale);
    if (cLocale)
        QLocale::setDefault(QLocale::c());
    // Numbers inside names compare by value: 2 comes before 10, although a plain text compare
    // would put frame10 first.
    QVERIFY(FlashEffect::compareFileNames("frame2.png", "frame10.png"));
    QVERIFY(!FlashEffect::compareFileNames("frame10.png", "frame2.png"));
    // The files are written out of order with reds equal to their numbers, so the red seen names
    // the frame; the row goes into the folder name so rows do not share files.
    const QString folder = folderOf(QStringLiteral("order%1").arg(cLocale),
                                    {"frame10.png", "frame2.png", "frame1.png"}, {10, 2, 1});
    std::unique_ptr<FlashEffect> e = playing(folder, m_gridSet);
    QList<int> shown;
    // At 25 ms a frame, 0, 25 and 50 ms fall on the first three frames.
    for (int ms : {0, 25, 50}) {
        drawFrame(*e, ms);
        shown << redAt(4);
    }
    QCOMPARE(shown, QList<int>({1, 2, 10}));
}

void TestFlashEffect::frameTimesAndRestart_data()
{
    QTest::addColumn<uint>("fps");
    QTest::addColumn<uint>("cycle");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("frames");
    // At 40 fps a frame lasts 1000 / 40 = 25 ms and ten frames make 250 ms: 24 ms is still frame
    // 0, 25 ms starts frame 1, 249 ms is frame 9.
    QTest::newRow("40 fps") << 40u << 250u << QList<int>{0, 24, 25, 100, 249} << QList<int>{0, 0, 1, 4, 9};
    // 33 ms a frame although the cycle reads 333.
    QTest::newRow("30 fps") << 30u << 333u << QList<int>{32, 33, 329, 300} << QList<int>{0, 1, 9, 9};
    // At 1 ms a frame the frame index equals the elapsed milliseconds.
    QTest::newRow("1000 fps") << 1000u << 10u << QList<int>{0, 1, 9} << QList<int>{0, 1, 9};
}

void TestFlashEffect::frameTimesAndRestart()
{
    QFETCH(uint, fps);
    QFETCH(uint, cycle);
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, frames);
    QStringList files;
    QList<int> reds;
    // Ten frames with red 10 x index, so redAt reveals which frame was sampled.
    for (int i = 0; i < 10; ++i) {
        files << QStringLiteral("f%1.png").arg(i);
        reds << 10 * i;
    }
    const QString folder = folderOf(QStringLiteral("ten%1").arg(fps), files, reds);
    // The per-frame decoding path and the preloaded path must give the same timing.
    for (bool preload : {false, true}) {
        std::unique_ptr<FlashEffect> e = playing(folder, m_gridSet, preload);
        e->setFps(fps);
        QCOMPARE(e->getCycleTime(), cycle);
        for (int i = 0; i < times.size(); ++i) {
            drawFrame(*e, times.at(i));
            QCOMPARE(e->getCurrentFrame(), frames.at(i));
            // Light 0 sits at the image's top-left corner, which holds the frame's solid red.
            QCOMPARE(redAt(0), 10 * frames.at(i));
        }
        // Past the last frame: frame 0, the clock restarting at the previous frame.
        drawFrame(*e, times.last() + qint64(cycle));
        // For 40 fps: drawn at 249 + 250 = 499 ms, the effect wraps to frame 0 and its start
        // becomes at(249).
        QCOMPARE(e->getCurrentFrame(), 0);
        QCOMPARE(e->getStartDateTime(), at(times.last()));
    }
}

void TestFlashEffect::preloadSignalsInOrder_data()
{
    QTest::addColumn<int>("files");
    QTest::newRow("one file") << 1;
    // Twelve files give several progress steps between the progress setup and the final count.
    QTest::newRow("12 files") << 12;
}

void TestFlashEffect::preloadSignalsInOrder()
{
    QFETCH(int, files);
    QStringList names;
    for (int i = 0; i < files; ++i)
        names << QStringLiteral("p%1.png").arg(i);
    // Empty reds give black frames; only the signals and sizes matter here.
    const QString folder = folderOf(QStringLiteral("preload%1").arg(files), names, {});
    FlashEffect e(m_model.get(), m_gridSet, nullptr);
    e.setAnimationDir(folder);
    QStringList log;
    connect(&e, &FlashEffect::initializeProgressDialog, [&](int n) { log << QStringLiteral("init %1").arg(n); });
    connect(&e, &FlashEffect::updateProgressDialog, [&](int n) { log << QStringLiteral("progress %1").arg(n); });
    connect(&e, &FlashEffect::updateFrameCount, [&](const QString& s) { log << "frames " + s; });
    connect(&e, &FlashEffect::updateImageSize, [&](const QString& s) { log << "image " + s; });
    connect(&e, &FlashEffect::updateOutputSize, [&](const QString& s) { log << "output " + s; });
    connect(&e, &Effect::cycleTimeChanged, [&](uint t) { log << QStringLiteral("cycle %1").arg(t); });
    // With a folder already set, turning preload on decodes at once without init(), and every
    // logged signal arrives before setPreload returns.
    e.setPreload(true);

    // Expected order: output size from the group's 100 x 100 bounds, progress setup with the file
    // count, progress 1 to n, then frame count, image size and a cycle of n x 25 ms. With one file
    // the loop adds nothing: output, init 1, progress 1, frames 1, image, cycle 25.
    QStringList expected{"output 100 x 100", QStringLiteral("init %1").arg(files)};
    for (int i = 1; i < files; ++i)
        expected << QStringLiteral("progress %1").arg(i);
    expected << QStringLiteral("progress %1").arg(files) << QStringLiteral("frames %1").arg(files)
             << "image 11 x 11" << QStringLiteral("cycle %1").arg(files * 25);
    QCOMPARE(log, expected);
    QCOMPARE(e.getImageSize(), QStringLiteral("11 x 11"));
    QCOMPARE(e.getOutputSize(), QStringLiteral("100 x 100"));
}

void TestFlashEffect::lightsSharingOneXAreBlack()
{
    // A single white frame: any light that took a sample would turn white.
    const QString folder = folderOf("white", {"w.png"}, {255});
    std::unique_ptr<FlashEffect> e = playing(folder, m_columnSet);
    // With zero width every light gets opaque black, alpha all ones, instead of the white pixel.
    drawFrame(*e, 0);
    for (quint64 uid : m_column) {
        QVERIFY(light(m_model.get(), uid)->getVtColor().isBlack());
        QCOMPARE(light(m_model.get(), uid)->getVtColor().alpha, 0xFFFFFFFFu);
    }
}

void TestFlashEffect::scaleAndOffsetsPlaceTheGroup()
{
    // writeGrid gives each pixel a red from its column and a green from its row, so one sample
    // shows where a light landed.
    const QString folder = m_dir.filePath("grid");
    QDir().mkpath(folder);
    QVERIFY(writeGrid(folder + "/g.png", 7));
    std::unique_ptr<FlashEffect> e = playing(folder, m_gridSet);
    drawFrame(*e, 0);
    // Scale 1: x / 10, y / 10.
    QCOMPARE(redAt(3), 200);
    // Light 3 at 100,100 reads column 10, red 200; light 5 at 20,70 reads column 2 and row 7, red
    // 40 and green 140.
    QCOMPARE(redAt(5), 40);
    QCOMPARE(light(m_model.get(), m_grid.at(5))->getVtColor().green8(), 140);

    // Scale 0.5: columns 0 to (11 - 1) / 2.
    e->setScale(0.5);
    // The clock is restarted before each draw so the single frame is shown at time 0.
    e->setStartDateTime(at(0));
    drawFrame(*e, 0);
    // Half scale maps 0..100 onto columns 0..5: light 1 at x 100 reads column 5, red 100; light 3
    // at y 100 reads row 5, green 100; light 5 at x 20 reads column 1, red 20.
    QCOMPARE(redAt(0), 0);
    QCOMPARE(redAt(1), 100);
    QCOMPARE(light(m_model.get(), m_grid.at(3))->getVtColor().green8(), 100);
    QCOMPARE(redAt(5), 20);

    // Scale 0: every light at (x offset, y offset), truncated.
    e->setScale(0);
    // 3.7 and 4.2 truncate to column 3 and row 4, giving red 60 and green 80 at every light.
    e->setXOffset(3.7);
    e->setYOffset(4.2);
    e->setStartDateTime(at(0));
    drawFrame(*e, 0);
    for (quint64 uid : m_grid) {
        QCOMPARE(light(m_model.get(), uid)->getVtColor().red8(), 60);
        QCOMPARE(light(m_model.get(), uid)->getVtColor().green8(), 80);
    }

    // Offsets beyond the image: black.
    e->setXOffset(11);
    // An x offset of 11 lands one column past the last one, column 10.
    e->setStartDateTime(at(0));
    drawFrame(*e, 0);
    QVERIFY(light(m_model.get(), m_grid.at(0))->getVtColor().isBlack());
    // These extreme values must still leave light 0 black.
    e->setXOffset(-1e300);
    e->setScale(1e300);
    drawFrame(*e, 0);
    QVERIFY(light(m_model.get(), m_grid.at(0))->getVtColor().isBlack());
}

void TestFlashEffect::transparentColourMatchesOnlyItsOwnForm()
{
    // A single black frame; with transparency on and the default transparent colour black, every
    // pixel matches.
    const QString folder = folderOf("black", {"b.png"}, {0});
    std::unique_ptr<FlashEffect> e = playing(folder, m_gridSet);
    // Priority 1 puts the flash over the red FixedColorEffect on the same set, as the opaque case
    // below shows.
    e->setPriority(1);
    e->setTransparencyEnabled(true);
    FixedColorEffect below(m_model.get(), m_gridSet, nullptr);
    below.setColor(VtColor(Qt::red));
    below.init();
    // One frame: both effects are activated and updated at time 0, the red one first and then the
    // flash; returns the centre light's red.
    auto frame = [&] {
        startFrame(m_model.get());
        below.setActive(true);
        e->setActive(true);
        below.updateLights(at(0), 1);
        e->updateLights(at(0), 1);
        return light(m_model.get(), m_grid.at(4))->getVtColor().red8();
    };
    // The default black: the pixels have opacity 0, red shows through.
    QCOMPARE(frame(), 255);
    // The screen colour agrees with the mixed colour.
    QCOMPARE(light(m_model.get(), m_grid.at(4))->getScreenColor().red(), 255);

    // A black of another profile does not match.
    e->setTransparentColor(VtColor::fromRgb8(0, 0, 0, 255, ColorUtils::TintlockProfileID(1)));
    QCOMPARE(frame(), 0);
    // Neither does a black with the Tintlock flag set.
    e->setTransparentColor(VtColor(Qt::red));
    VtColor tintlocked(Qt::black);
    tintlocked.tintlockEnabled = true;
    e->setTransparentColor(tintlocked);
    // The setter keeps the Tintlock flag.
    QCOMPARE(e->getTransparentColor().tintlockEnabled, true);
    QCOMPARE(frame(), 0);
    // Disabled: opaque.
    e->setTransparentColor(VtColor(Qt::black));
    e->setTransparencyEnabled(false);
    // With transparency off the black frame covers the red: red 0.
    QCOMPARE(frame(), 0);
}

void TestFlashEffect::smoothingBlendsMiddleFramesOnly_data()
{
    QTest::addColumn<bool>("preload");
    QTest::newRow("decoded per frame") << false;
    QTest::newRow("preloaded") << true;
}

void TestFlashEffect::smoothingBlendsMiddleFramesOnly()
{
    QFETCH(bool, preload);
    // Frames red 100, 200 and 0, 25 ms each.
    const QString folder = folderOf("smooth", {"s1.png", "s2.png", "s3.png"}, {100, 200, 0});
    std::unique_ptr<FlashEffect> e = playing(folder, m_gridSet, preload);
    e->setSmooth(true);
    // The first frame shows unblended at 100 and the last at 0; only the middle frame at 25 ms
    // mixes, to 125.
    drawFrame(*e, 0);
    QCOMPARE(redAt(0), 100);
    drawFrame(*e, 25);
    QCOMPARE(redAt(0), 125);
    drawFrame(*e, 50);
    QCOMPARE(redAt(0), 0);
    // With smoothing off the middle frame shows as stored, red 200.
    e->setSmooth(false);
    drawFrame(*e, 25);
    QCOMPARE(redAt(0), 200);
}

void TestFlashEffect::newFolderWaitsForInit()
{
    // Empty reds: only the frame counts matter.
    const QString three = folderOf("three", {"a.png", "b.png", "c.png"}, {});
    const QString five = folderOf("five", {"a.png", "b.png", "c.png", "d.png", "e.png"}, {});
    std::unique_ptr<FlashEffect> e = playing(three, m_gridSet);
    QCOMPARE(e->getFrameCount(), QStringLiteral("3"));
    QSignalSpy spy(e.get(), &Effect::cycleTimeChanged);
    // A new folder announces a cycle change once, but the three frames already read stay in play
    // until init().
    e->setAnimationDir(five);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(e->getFrameCount(), QStringLiteral("3"));
    // Setting the same folder again emits nothing.
    e->setAnimationDir(five);
    QCOMPARE(spy.count(), 1);
    e->init();
    QCOMPARE(e->getFrameCount(), QStringLiteral("5"));
    // Five frames at 25 ms give 125 ms.
    QCOMPARE(e->getCycleTime(), 125u);
}

void TestFlashEffect::undecodableFileIsABlackFrame_data()
{
    QTest::addColumn<bool>("preload");
    QTest::newRow("decoded per frame") << false;
    QTest::newRow("preloaded") << true;
}

void TestFlashEffect::undecodableFileIsABlackFrame()
{
    QFETCH(bool, preload);
    // Files 1 and 3 are red 90; 2.png between them starts with the PNG signature but cannot be
    // decoded.
    const QString folder = folderOf(QStringLiteral("broken%1").arg(preload), {"1.png", "3.png"}, {90, 90});
    QVERIFY(writeText(folder + "/2.png", "\x89PNG\r\n broken"));
    std::unique_ptr<FlashEffect> e = playing(folder, m_gridSet, preload);
    // The broken file still counts as a frame.
    QCOMPARE(e->getFrameCount(), QStringLiteral("3"));
    // At 25 ms frame 1, the broken file, shows opaque black.
    drawFrame(*e, 25);
    QVERIFY(redAt(4) == 0 && light(m_model.get(), m_grid.at(4))->getVtColor().alpha == 0xFFFFFFFFu);
    drawFrame(*e, 50);
    QCOMPARE(redAt(4), 90);
    // A file removed after loading is black when shown.
    QVERIFY(QFile::remove(folder + "/3.png"));
    drawFrame(*e, 50);
    // Preloaded frames were decoded at load and keep red 90; decoding per frame finds the file
    // gone and shows black.
    QCOMPARE(redAt(4), preload ? 90 : 0);

    // A folder of files that are no images: black frames of size 0 x 0.
    const QString junk = m_dir.filePath(QStringLiteral("junk%1").arg(preload));
    QDir().mkpath(junk);
    QVERIFY(writeText(junk + "/readme.txt", "text"));
    QVERIFY(writeText(junk + "/empty.png", ""));
    // Both files count as frames though neither is an image, and the image size reads 0 x 0.
    e->setAnimationDir(junk);
    e->setSmooth(true);
    e->init();
    QCOMPARE(e->getFrameCount(), QStringLiteral("2"));
    QCOMPARE(e->getImageSize(), QStringLiteral("0 x 0"));
    // Drawing these with smoothing on, including at 30 ms between frames, leaves the centre black.
    drawFrame(*e, 0);
    drawFrame(*e, 30);
    QVERIFY(light(m_model.get(), m_grid.at(4))->getVtColor().isBlack());
}

void TestFlashEffect::emptyOrMissingFolderLoadsNothing_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("empty folder") << "emptyfolder";
    QTest::newRow("missing folder") << "nowhere/at/all";
    QTest::newRow("no folder") << "";
    // The parent folder holds only a file inside a subfolder and a dot-file, and neither is
    // counted as a frame.
    QTest::newRow("only a subfolder") << "parent";
}

void TestFlashEffect::emptyOrMissingFolderLoadsNothing()
{
    QFETCH(QString, folder);
    // Made on every row so each row finds the folders it names.
    QDir().mkpath(m_dir.filePath("emptyfolder"));
    QDir().mkpath(m_dir.filePath("parent/child"));
    writeSolidPng(m_dir.filePath("parent/child/x.png"), 2, 2, 0xFFFFFFFFu);
    writeSolidPng(m_dir.filePath("parent/.hidden.png"), 2, 2, 0xFFFFFFFFu);
    FlashEffect e(m_model.get(), m_gridSet, nullptr);
    QSignalSpy frames(&e, &FlashEffect::updateFrameCount);
    QSignalSpy image(&e, &FlashEffect::updateImageSize);
    QSignalSpy output(&e, &FlashEffect::updateOutputSize);
    QSignalSpy progress(&e, &FlashEffect::initializeProgressDialog);
    e.setPreload(true);
    // The empty row becomes a null folder.
    e.setAnimationDir(folder.isEmpty() ? QString() : m_dir.filePath(folder));
    e.init();
    // Load with nothing to read behaves as init() does: no frames, no signals.
    e.handleLoadClicked();
    QCOMPARE(e.getFrameCount(), QStringLiteral("0"));
    QCOMPARE(e.getCycleTime(), 0u);
    drawFrame(e, 0);
    // The centre light stays an RGB black after drawing with no frames.
    QCOMPARE(light(m_model.get(), m_grid.at(4))->getVtColor().spec, VtColor::Rgb);
    QVERIFY(light(m_model.get(), m_grid.at(4))->getVtColor().isBlack());
    // None of the load signals fire, not even the progress setup.
    QCOMPARE(frames.count(), 0);
    QCOMPARE(image.count(), 0);
    QCOMPARE(output.count(), 0);
    QCOMPARE(progress.count(), 0);
}

void TestFlashEffect::framesPerSecondHeldToRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("fps");
    // Text is clamped: 0 becomes 1 fps and 5000 becomes 1000; unreadable or negative text gives
    // the default 40, not the 7 set before.
    QTest::newRow("0") << "0" << 1u;
    QTest::newRow("5000") << "5000" << 1000u;
    QTest::newRow("not a number") << "abc" << 40u;
    QTest::newRow("negative") << "-3" << 40u;
    QTest::newRow("25") << "25" << 25u;
}

void TestFlashEffect::framesPerSecondHeldToRange()
{
    QFETCH(QString, text);
    QFETCH(uint, fps);
    const QString folder = folderOf("fpsfolder", {"a.png", "b.png"}, {10, 20});
    std::unique_ptr<FlashEffect> e = playing(folder, m_gridSet);
    e->setFps(7);
    QVERIFY(ShowElement::load(*e, QStringLiteral("<fps>%1</fps>").arg(text)));
    QCOMPARE(e->getFps(), fps);
    // Two frames: the cycle is 2 x 1000 / fps, e.g. 2000 ms at 1 fps, 2 ms at 1000 fps and 50 ms
    // at 40 fps.
    QCOMPARE(e->getCycleTime(), uint(2 * 1000 / fps));
    // Drawing at 0 and far past the cycle must work at every rate; no colour is checked.
    drawFrame(*e, 0);
    drawFrame(*e, 999999);
    // The setter clamps to the same 1..1000 range, even for the largest uint.
    e->setFps(0);
    QCOMPARE(e->getFps(), 1u);
    e->setFps(4294967295u);
    QCOMPARE(e->getFps(), 1000u);
}

void TestFlashEffect::transparencyFadesTheLights()
{
    const QString folder = folderOf("fade", {"a.png"}, {200});
    std::unique_ptr<FlashEffect> e = playing(folder, m_gridSet);
    // Transparency 0.5 halves the frame's red 200 to 100 on the light.
    e->setTransparency(0.5);
    drawFrame(*e, 0);
    const double red = light(m_model.get(), m_grid.at(0))->getVtColor().redF() * 255.0;
    QVERIFY2(qAbs(red - 100.0) < 1e-6, qPrintable(QString::number(red)));
}

void TestFlashEffect::elementsRoundTrip()
{
    const QString folder = folderOf("trip", {"a.png", "b.png"}, {});
    FlashEffect e(m_model.get(), m_gridSet, nullptr);
    e.setAnimationDir(folder);
    // Each property is set away from its default, so the copy shows that each one was written and
    // read.
    e.setPreload(true);
    e.setFps(25);
    e.setXOffset(1.5);
    e.setYOffset(-2);
    e.setScale(0.25);
    e.setTransparentColor(VtColor::fromRgb8(1, 2, 3));
    e.setTransparencyEnabled(true);
    e.setSmooth(false);
    QDomDocument document;
    // The element is written and read back through the factory, which picks the class from the
    // stored type.
    QDomElement element = e.getDomElement(document);
    std::unique_ptr<Effect> made(EffectFactory::getEffectFromDom(&element, m_model.get()));
    auto* back = qobject_cast<FlashEffect*>(made.get());
    QVERIFY(back);
    QCOMPARE(back->getAnimationDir(), folder);
    QVERIFY(back->getPreload());
    QCOMPARE(back->getFps(), 25u);
    QCOMPARE(back->getXOffset(), 1.5);
    QCOMPARE(back->getYOffset(), -2.0);
    QCOMPARE(back->getScale(), 0.25);
    QCOMPARE(back->getTransparentColor().aName(), VtColor::fromRgb8(1, 2, 3).aName());
    QVERIFY(back->getTransparencyEnabled());
    QVERIFY(!back->getSmooth());
    // The folder is read with the element.
    QCOMPARE(back->getFrameCount(), QStringLiteral("2"));
    // Two frames at 25 fps, 40 ms each, give 80 ms.
    QCOMPARE(back->getCycleTime(), 80u);

    // Unreadable values: the bad colour keeps the previous colour, smooth and scale fall back to
    // true and 1, the NaN offset to 0, and the empty folder element clears the folder.
    QVERIFY(ShowElement::load(*back, QStringLiteral("<transcolor>#zz</transcolor><smooth>?</smooth>"
                                                    "<scale>inf</scale><xoffset>nan</xoffset><animationdir/>")));
    QCOMPARE(back->getTransparentColor().aName(), VtColor::fromRgb8(1, 2, 3).aName());
    QVERIFY(back->getSmooth());
    QCOMPARE(back->getScale(), 1.0);
    QCOMPARE(back->getXOffset(), 0.0);
    QVERIFY(back->getAnimationDir().isEmpty());
}

void TestFlashEffect::readFromAnElementItPlaysWithoutLoad_data()
{
    QTest::addColumn<QString>("elements");
    // What a show file or the clipboard holds: the group before the folder.
    QTest::newRow("as saved") << "<gid>%1</gid><animationdir>%2</animationdir><preload>0</preload>"
                                 "<xoffset>0</xoffset><yoffset>0</yoffset><scale>1</scale><smooth>0</smooth>";
    // Rows vary which elements appear and in what order, so loading must not depend on the group
    // coming first.
    QTest::newRow("only the folder") << "<gid>%1</gid><animationdir>%2</animationdir><smooth>0</smooth>";
    QTest::newRow("folder before the group") << "<animationdir>%2</animationdir><gid>%1</gid><smooth>0</smooth>";
    QTest::newRow("preloaded") << "<gid>%1</gid><animationdir>%2</animationdir><preload>1</preload><smooth>0</smooth>";
}

void TestFlashEffect::readFromAnElementItPlaysWithoutLoad()
{
    // Opening a show and pasting build the effect from its element: it
    // plays its film at once, as it did when it was saved or copied.
    QFETCH(QString, elements);
    // Reds 30, 60 and 90 let each drawn frame be recognised.
    const QString folder = folderOf("opened", {"a.png", "b.png", "c.png"}, {30, 60, 90});
    QDomDocument document;
    // The template's %1 takes the set id and %2 the folder.
    QVERIFY(document.setContent("<effect><type>Animation</type>" + elements.arg(m_gridSet).arg(folder)
                                + "</effect>"));
    QDomElement element = document.documentElement();
    std::unique_ptr<Effect> made(EffectFactory::getEffectFromDom(&element, m_model.get()));
    auto* e = qobject_cast<FlashEffect*>(made.get());
    QVERIFY(e);
    QCOMPARE(e->getFrameCount(), QStringLiteral("3"));
    // Three frames at the default 25 ms make 75 ms.
    QCOMPARE(e->getCycleTime(), 75u);
    e->setStartDateTime(at(0));
    for (int frame : {0, 1, 2}) {
        // Frame f, drawn at 25 x f ms, shows red 30 x (f + 1).
        drawFrame(*e, 25 * frame);
        QCOMPARE(redAt(4), 30 * (frame + 1));
    }
}

void TestFlashEffect::anElementReadsTheFramesOnce_data()
{
    QTest::addColumn<bool>("groupInMap");
    QTest::addColumn<int>("reads");
    // With the group in the map the folder is read exactly once, giving three frames.
    QTest::newRow("group in the map") << true << 1;
    // Read by the init() that a map with the group brings, or by Load.
    QTest::newRow("group not in the map") << false << 0;
}

void TestFlashEffect::anElementReadsTheFramesOnce()
{
    // Every element that runs init() would read every frame again; with
    // preload on, each reading decodes them all.
    QFETCH(bool, groupInMap);
    QFETCH(int, reads);
    const QString folder = folderOf("once", {"a.png", "b.png", "c.png"}, {});
    FlashEffect e(m_model.get(), 0, nullptr);
    QSignalSpy frames(&e, &FlashEffect::updateFrameCount);
    QSignalSpy decoded(&e, &FlashEffect::initializeProgressDialog);
    // The other row uses a group id that is not in the map.
    QVERIFY(ShowElement::load(e, QStringLiteral("<gid>%1</gid><animationdir>%2</animationdir><preload>1</preload>"
                                                "<xoffset>1</xoffset><yoffset>1</yoffset><scale>0.5</scale>")
                                     .arg(groupInMap ? m_gridSet : quint64(0xABCDEF))
                                     .arg(folder)));
    // The frame count and the decode start each fire once per read, and the count text is 3 per
    // read: 3 or 0.
    QCOMPARE(frames.count(), reads);
    QCOMPARE(decoded.count(), reads);
    QCOMPARE(e.getFrameCount(), QString::number(3 * reads));
}

void TestFlashEffect::mapChangeReloadsTheFrames()
{
    const QString folder = folderOf("change", {"a.png", "b.png"}, {120, 130});
    for (bool preload : {false, true}) {
        // Fresh lights on each pass, so deleting one leaves m_grid alone; bounds are 0..10 with
        // the third light at the centre.
        QList<quint64> lights = addLightsAt(m_model.get(), {{0, 0}, {10, 10}, {5, 5}});
        const quint64 set = addSet(m_model.get(), lights);
        std::unique_ptr<FlashEffect> e = playing(folder, set, preload);
        drawFrame(*e, 0);
        // Frame 0, red 120, at the centre light.
        QCOMPARE(light(m_model.get(), lights.at(2))->getVtColor().red8(), 120);
        QSignalSpy spy(e.get(), &FlashEffect::updateFrameCount);
        // Deleting the corner light shrinks the group's bounds.
        m_model->deleteLight(lights.takeFirst());
        // The next draw reloads the frames once, seen as one frame count update, and still plays
        // frame 1 at 30 ms; after takeFirst, lights.at(1) is the centre light.
        drawFrame(*e, 30);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(e->getCurrentFrame(), 1);
        QCOMPARE(light(m_model.get(), lights.at(1))->getVtColor().red8(), 130);
    }
}

QTEST_GUILESS_MAIN(TestFlashEffect)
#include "tst_flasheffect.moc"
