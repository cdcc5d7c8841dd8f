#include "editortesting.h"
#include "filmshow.h"
#include "framecolours.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "transporttesting.h"
#include "windowtesting.h"

#include <QComboBox>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace TransportTesting;
using namespace WindowTesting;
using ShowFixture::examplePath;

// Seeking while the show is paused, as a user does it: the show played to a
// moment, the pause button clicked, the slider's handle dragged in one move.
// The frame the seek draws is the frame a fresh play draws at that time: in
// the simulation window, on the lights and on the wire.
class TestTransportSeek : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pausedSeekShowsTheFrameOfThatTime_data();
    void pausedSeekShowsTheFrameOfThatTime();
    void pausedSeekRestartsEffectsThatKeepTime();
    void seekInALoopingNestedShowShowsWhatPlayShows_data();
    void seekInALoopingNestedShowShowsWhatPlayShows();
    void seekInAnAnimationShowsWhatPlayShows_data();
    void seekInAnAnimationShowsWhatPlayShows();
    void everySeekAndResumeShowsWhatPlayShows_data();
    void everySeekAndResumeShowsWhatPlayShows();
    void resumeOnTheLastStepStartsTheShowOverAsPlayDoes_data();
    void resumeOnTheLastStepStartsTheShowOverAsPlayDoes();
    void anOpenedShowsFirstFrameIsItsOwn();
    void seekInAShowThatNeverPlayedDrawsItsFrame_data();
    void seekInAShowThatNeverPlayedDrawsItsFrame();
    void stepGoesOnFromTheSlidersNewPlace_data();
    void stepGoesOnFromTheSlidersNewPlace();

private:
    QList<BoxSeen> m_boxes;
};

namespace {

// The show loaded again and its first frame drawn: a fresh play whose next
// frame the caller draws.
void reload(DaroRaredodu& window, const QString& show)
{
    window.loadShow(show);
    window.engine()->handleTimer(window.rootEffect()->getStartDateTime());
    window.engine()->setPaused(true);
}

bool writeShow(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

std::unique_ptr<DaroRaredodu> exampleWindow(const QString& show)
{
    return TransportTesting::shownWindow(examplePath(QStringLiteral("example.map")), show);
}

// A seek as a user makes it on the shown window of a show (of 30 s unless
// told: a slider step is 60 ms), what its frames send and show, and play
// from the start to hold them against.
struct Seeking
{
    explicit Seeking(const QString& showFile) : show(showFile), window(exampleWindow(showFile))
    {
        if (window)
            seen = std::make_unique<FrameColours>(*window);
    }

    bool ready(int length = 30000) { return window && recorder.bind() && window->rootEffect()->getEnd() == length; }

    // Played to playedTo as the clock plays it, the pause button clicked
    // there unless still playing, then the slider's handle dragged to value.
    // Released while playing, the slider lets the clock run; it is stopped
    // again before it draws a frame of its own. seen counts from the seek.
    void seekAfterPlaying(int playedTo, bool pause, int value)
    {
        paused = pause;
        playTo(*window, playedTo, 1000);
        seen->frames = 0;
        if (paused) {
            QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
            QVERIFY(window->playbackWidget()->getPaused());
        }
        seekSent = sentBy(recorder, [this, value] {
            dragHandleTo(slider(*window), value);
            if (!paused)
                window->engine()->setPaused(true);
        });
        QCOMPARE(slider(*window)->value(), value);
    }

    // Resumed after the seek to ms: the pause button clicked again where it
    // was paused, then the clock's first frame, one period on.
    void resume(int ms)
    {
        if (paused) {
            QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
            QVERIFY(!window->playbackWidget()->getPaused());
            QVERIFY(!window->engine()->getPaused());
            window->engine()->setPaused(true);
        }
        resumeSent = sentBy(recorder, [this, ms] { frameAt(*window, ms + period()); });
    }

    // The show loaded again and played from its start, a frame every
    // period, up to its frames at ms and one period on.
    void playFromTheStart(int ms)
    {
        QVERIFY(period() > 0);
        reload(*window, show);
        playTo(*window, ms - period(), period());
        playSent = sentBy(recorder, [this, ms] { frameAt(*window, ms); });
        QVERIFY(!playSent.isEmpty());
        playNextSent = sentBy(recorder, [this, ms] { frameAt(*window, ms + period()); });
    }

    int period() const { return int(window->engine()->getPeriod()); }

    QString show;
    std::unique_ptr<DaroRaredodu> window;
    DatagramRecorder recorder;
    std::unique_ptr<FrameColours> seen;
    bool paused = false;
    Sent seekSent;
    Sent resumeSent;
    Sent playSent;
    Sent playNextSent;
};

// A film of 40 frames at 60 fps (16 ms a frame, 640 ms a loop) over all
// lights for the whole of a 12.5 s show: a slider step is 25 ms, one frame
// at 40 frames per second. Frame i has a colour of its own.
QColor shortFilmColour(int i)
{
    return QColor::fromHsv(i * 9, 255, 255);
}

// The short film's 40 frames in the folder's "frames".
QString writeShortFilm(const QString& folder)
{
    const QString frames = folder + QStringLiteral("/frames");
    if (!QDir().mkpath(frames))
        return QString();
    for (int i = 0; i < 40; ++i) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(shortFilmColour(i));
        if (!image.save(frames + QStringLiteral("/frame%1.png").arg(i + 1), "PNG"))
            return QString();
    }
    return frames;
}

// A show of one effect over all lights for the whole of the show, 12.5 s
// unless told (a slider step is 25 ms, one frame at 40 frames per second),
// its element's own fields given.
bool writeOneEffectShow(const QString& showFile, const QByteArray& fields, int length = 12500)
{
    const QByteArray end = QByteArray::number(length);
    return writeShow(showFile, "<effect><type>Meta Effect</type><name>Cycle show</name>"
                               "<effect><name>Cycle</name><eid>1</eid><gid>513</gid>"
                               "<priority>1</priority><begin>0</begin><end>"
                                   + end + "</end><endfixedtime>" + end + "</endfixedtime>" + fields
                                   + "</effect></effect>");
}

bool writeShortFilmShow(const QString& folder, const QString& showFile)
{
    const QString frames = writeShortFilm(folder);
    return !frames.isEmpty()
        && writeOneEffectShow(showFile, "<type>Animation</type><animationdir>" + frames.toUtf8()
                                            + "</animationdir><preload>0</preload><fps>60</fps><smooth>0</smooth>");
}

// A rainbow over all lights for the whole of a 50 s show (a slider step is
// 100 ms): red fading to blue in 0.3 s, blue back in 0.7 s. Its 1 s cycle
// starts in a fade, so every 100 ms of it has a colour of its own.
bool writeFadeFirstRainbowShow(const QString&, const QString& showFile)
{
    return writeShow(showFile, "<effect><type>Meta Effect</type><name>Rainbow show</name>"
                               "<effect><type>Custom Rainbow</type><name>Rainbow</name><eid>1</eid><gid>513</gid>"
                               "<priority>1</priority><begin>0</begin><end>50000</end>"
                               "<endfixedtime>50000</endfixedtime><groupoffset>0</groupoffset>"
                               "<color_0>aRgb;1;0;#ffffffff00000000</color_0><duration_0>0</duration_0>"
                               "<fade_0>0.3</fade_0>"
                               "<color_1>aRgb;1;0;#ffff00000000ffff</color_1><duration_1>0</duration_1>"
                               "<fade_1>0.7</fade_1></effect></effect>");
}

// The short film for 0.9 s in a show that loops: the film starts over at
// 650 ms inside it, the show at its own end, one interval short of it each
// time round.
bool writeFilmInALoopingShow(const QString& folder, const QString& showFile)
{
    const QString frames = writeShortFilm(folder);
    return !frames.isEmpty()
        && writeOneEffectShow(showFile, "<type>Meta Effect</type><loop>1</loop>"
                                        "<effect><type>Animation</type><name>Film</name><eid>1</eid><gid>513</gid>"
                                        "<priority>1</priority><begin>0</begin><end>900</end>"
                                        "<endfixedtime>900</endfixedtime><animationdir>"
                                            + frames.toUtf8()
                                            + "</animationdir><preload>0</preload><fps>60</fps>"
                                              "<smooth>0</smooth></effect>");
}

// An 8 x 8 image, every pixel another colour, scrolled across the lights
// once every 1.3 s.
bool writeImageScrollShow(const QString& folder, const QString& showFile)
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgb(x * 32, y * 32, 255 - (x + y) * 16));
    const QString file = folder + QStringLiteral("/image.png");
    return image.save(file, "PNG")
        && writeOneEffectShow(showFile, "<type>Image Scroll</type><imagefile>" + file.toUtf8()
                                            + "</imagefile><cycletime>1.3</cycletime><startx>0</startx>"
                                              "<starty>0</starty><endx>4</endx><endy>4</endy>");
}

bool writeXYBurstShow(const QString&, const QString& showFile)
{
    return writeOneEffectShow(showFile, "<type>XYBurst</type><cycletime>1.3</cycletime>");
}

bool writeCycleShow(const QString& kind, const QString& folder, const QString& showFile)
{
    using Writer = bool (*)(const QString&, const QString&);
    static const QHash<QString, Writer> writers{
        {QStringLiteral("film"), writeShortFilmShow},
        {QStringLiteral("rainbow"), writeFadeFirstRainbowShow},
        {QStringLiteral("film in a looping show"), writeFilmInALoopingShow},
        {QStringLiteral("image scroll"), writeImageScrollShow},
        {QStringLiteral("burst"), writeXYBurstShow},
    };
    const Writer write = writers.value(kind);
    return write && write(folder, showFile);
}

// The shows stepped while playing last 16.5 s: a slider step is 33 ms, one
// frame at 30 frames per second. Over all lights for the whole show: a
// rainbow, red fading to blue in 0.3 s and blue back in 0.7 s, or the short
// film.
constexpr int StepShowLength = 16500;

bool writeStepShow(const QString& kind, const QString& folder, const QString& showFile)
{
    if (kind == QLatin1String("rainbow"))
        return writeOneEffectShow(showFile,
                                  "<type>Custom Rainbow</type><groupoffset>0</groupoffset>"
                                  "<color_0>aRgb;1;0;#ffffffff00000000</color_0><duration_0>0</duration_0>"
                                  "<fade_0>0.3</fade_0>"
                                  "<color_1>aRgb;1;0;#ffff00000000ffff</color_1><duration_1>0</duration_1>"
                                  "<fade_1>0.7</fade_1>",
                                  StepShowLength);
    const QString frames = writeShortFilm(folder);
    return !frames.isEmpty()
        && writeOneEffectShow(showFile, "<type>Animation</type><animationdir>" + frames.toUtf8()
                                            + "</animationdir><preload>0</preload><fps>60</fps><smooth>0</smooth>",
                              StepShowLength);
}

// Moves the slider as a user does without taking its handle: keys, a click
// on the track beside the handle, the mouse wheel.
void stepSlider(QSlider* s, const QString& step)
{
    static const QHash<QString, QVector<Qt::Key>> keys{
        {QStringLiteral("Page Up three times"), {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp}},
        {QStringLiteral("Page Down"), {Qt::Key_PageDown}},
        {QStringLiteral("Right arrow"), {Qt::Key_Right}},
        {QStringLiteral("Left arrow"), {Qt::Key_Left}},
        {QStringLiteral("Home"), {Qt::Key_Home}},
        {QStringLiteral("End"), {Qt::Key_End}},
    };
    const QRect handle = sliderHandle(s);
    if (keys.contains(step)) {
        for (Qt::Key key : keys.value(step))
            QTest::keyClick(s, key);
    } else if (step.startsWith(QLatin1String("click on the track"))) {
        const int x = step.endsWith(QLatin1String("after the handle")) ? (handle.right() + s->width()) / 2
                                                                       : handle.left() / 2;
        QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(x, handle.center().y()));
    } else {
        const QPoint at = handle.center();
        QWheelEvent wheel(at, s->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(s, &wheel);
    }
}

// What a frame shows: each light's screen colour, and what it sends.
struct FrameSeen
{
    QHash<quint64, QString> colours;
    Sent sent;

    bool operator==(const FrameSeen& other) const { return colours == other.colours && sent == other.sent; }
};

// One frame drawn by frame(), once the port-out datagrams of all ports have
// arrived; nothing when frame() drew none.
FrameSeen seenOf(DatagramRecorder& recorder, const FrameColours& colours, int ports,
                 const std::function<void()>& frame)
{
    recorder.clear();
    const int frames = colours.frames;
    frame();
    FrameSeen seen;
    if (colours.frames == frames || !recorder.waitUntil([&] { return portOuts(recorder).size() >= ports; }))
        return seen;
    seen.colours = colours.colours;
    seen.sent = portOuts(recorder);
    return seen;
}

} // namespace

void TestTransportSeek::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestTransportSeek::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    m_boxes.clear();
    recordBoxes(m_boxes);
}

void TestTransportSeek::cleanup()
{
    ShellHooks::reset();
    MetaWidget::setGroupPickerRunner({});
}

void TestTransportSeek::pausedSeekShowsTheFrameOfThatTime_data()
{
    QTest::addColumn<int>("pausedAt");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("chase");
    QTest::addColumn<QString>("last");
    // The example show is 18 s long: a slider step is 36 ms.
    const QString amber = QStringLiteral("#ff9600");
    const QString white = QStringLiteral("#a0cca0");
    const QString red = QStringLiteral("#ff0000");
    const QString blue = QStringLiteral("#003cff");
    QTest::newRow("15 s back to 5 s: amber wash only") << 15000 << 139 << amber << amber << amber;
    QTest::newRow("15 s on to 16.7 s: chase, blue corner") << 15000 << 464 << white << white << blue;
    QTest::newRow("5 s on to 13 s: chase, red corner") << 5000 << 361 << red << white << white;
}

void TestTransportSeek::pausedSeekShowsTheFrameOfThatTime()
{
    QFETCH(int, pausedAt);
    QFETCH(int, value);
    QFETCH(QString, first);
    QFETCH(QString, chase);
    QFETCH(QString, last);
    const QString show = examplePath(QStringLiteral("example.sho"));
    auto window = exampleWindow(show);
    QVERIFY(window);
    QCOMPARE(window->rootEffect()->getEnd(), 18000);

    playTo(*window, pausedAt, 1000);
    QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
    QVERIFY(window->playbackWidget()->getPaused());

    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    FrameColours seen(*window);
    const auto seekSent = sentBy(recorder, [&] { dragHandleTo(slider(*window), value); });
    QCOMPARE(slider(*window)->value(), value);
    QCOMPARE(seen.frames, 1);
    QVERIFY(window->engine()->getPaused());

    QCOMPARE(seen.colours.value(FirstCorner), first);
    QCOMPARE(seen.colours.value(ChaseLight), chase);
    QCOMPARE(seen.colours.value(LastCorner), last);
    QCOMPARE(disc(*window, FirstCorner), first);
    QCOMPARE(disc(*window, ChaseLight), chase);
    QCOMPARE(disc(*window, LastCorner), last);

    const int at = int(qint64(value) * 18000 / 500);
    reload(*window, show);
    const auto freshSent = sentBy(recorder, [&] { frameAt(*window, at); });
    QVERIFY(!freshSent.isEmpty());
    QCOMPARE(seekSent, freshSent);
    QVERIFY(m_boxes.isEmpty());
}

void TestTransportSeek::pausedSeekRestartsEffectsThatKeepTime()
{
    // A rainbow that restarts its own clock at the end of each 4.5 s cycle:
    // red for 1 s, 0.5 s to blue, blue for 2 s, 1 s back to red.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString show = folder.filePath(QStringLiteral("rainbow.sho"));
    QVERIFY(writeShow(show, "<effect><type>Meta Effect</type><name>Rainbow show</name>"
                   "<effect><type>Custom Rainbow</type><name>Rainbow</name><eid>1</eid>"
                   "<gid>513</gid><begin>0</begin><end>60000</end><starttype>0</starttype><startfixedtime>0</startfixedtime>"
                   "<endtype>0</endtype><endfixedtime>60000</endfixedtime>"
                   "<groupoffset>0</groupoffset>"
                   "<color_0>aRgb;1;0;#ffffffff00000000</color_0><duration_0>1</duration_0>"
                   "<fade_0>0.5</fade_0>"
                   "<color_1>aRgb;1;0;#ffff00000000ffff</color_1><duration_1>2</duration_1>"
                   "<fade_1>1</fade_1></effect></effect>"));
    auto window = exampleWindow(show);
    QVERIFY(window);
    QCOMPARE(window->rootEffect()->getEnd(), 60000);

    // Past the first cycle's end, then back to 2.04 s (a step is 120 ms).
    playTo(*window, 7000, 250);
    QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    FrameColours seen(*window);
    const auto seekSent = sentBy(recorder, [&] { dragHandleTo(slider(*window), 17); });
    QCOMPARE(slider(*window)->value(), 17);
    QCOMPARE(seen.frames, 1);

    const QString blue = QStringLiteral("#0000ff");
    QCOMPARE(seen.colours.value(FirstCorner), blue);
    QCOMPARE(disc(*window, FirstCorner), blue);
    QCOMPARE(disc(*window, LastCorner), blue);

    reload(*window, show);
    const auto freshSent = sentBy(recorder, [&] { frameAt(*window, 2040); });
    QVERIFY(!freshSent.isEmpty());
    QCOMPARE(seekSent, freshSent);
}

void TestTransportSeek::seekInALoopingNestedShowShowsWhatPlayShows_data()
{
    QTest::addColumn<int>("playedTo");
    QTest::addColumn<bool>("paused");
    QTest::newRow("paused at 15 s") << 15000 << true;
    QTest::newRow("paused at 17 s") << 17000 << true;
    QTest::newRow("paused at 20 s, back") << 20000 << true;
    QTest::newRow("playing at 15 s") << 15000 << false;
    QTest::newRow("playing at 17 s") << 17000 << false;
}

void TestTransportSeek::seekInALoopingNestedShowShowsWhatPlayShows()
{
    // An amber wash for 30 s and, from 5 s to 25 s, a looping nested show on
    // the first corner: red for 1.5 s, blue for 3 s. At 18 s play is 4 s into
    // the nested show's third loop: blue. A seek there, and the first frame
    // after resuming, show what play shows, wherever the show was before.
    QFETCH(int, playedTo);
    QFETCH(bool, paused);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString show = folder.filePath(QStringLiteral("pulse.sho"));
    QVERIFY(writeShow(show, "<effect><type>Meta Effect</type><name>Pulse show</name>"
                            "<effect><type>Fixed Color</type><name>Amber wash</name><eid>1</eid><gid>513</gid>"
                            "<priority>1</priority><begin>0</begin><end>30000</end>"
                            "<endfixedtime>30000</endfixedtime><color>aRgb;1;0;#ffffffff96960000</color></effect>"
                            "<effect><type>Meta Effect</type><name>Pulse</name><eid>2</eid><priority>2</priority>"
                            "<begin>5000</begin><end>25000</end><startfixedtime>5000</startfixedtime>"
                            "<endfixedtime>20000</endfixedtime><loop>1</loop>"
                            "<effect><type>Fixed Color</type><name>Red</name><eid>1</eid><gid>256</gid>"
                            "<begin>0</begin><end>1500</end><endfixedtime>1500</endfixedtime>"
                            "<color>aRgb;1;0;#ffffffff00000000</color></effect>"
                            "<effect><type>Fixed Color</type><name>Blue</name><eid>2</eid><gid>256</gid>"
                            "<begin>1500</begin><end>4500</end><startfixedtime>1500</startfixedtime>"
                            "<endfixedtime>3000</endfixedtime><color>aRgb;1;0;#ffff00003c3cffff</color></effect>"
                            "</effect></effect>"));
    Seeking seeking(show);
    QVERIFY(seeking.ready());
    DaroRaredodu& window = *seeking.window;
    const FrameColours& seen = *seeking.seen;
    // 300 is 18 s.
    seeking.seekAfterPlaying(playedTo, paused, 300);
    QCOMPARE(seen.frames, 1);

    const QString amber = QStringLiteral("#ff9600");
    const QString blue = QStringLiteral("#003cff");
    QCOMPARE(seen.colours.value(FirstCorner), blue);
    QCOMPARE(seen.colours.value(LastCorner), amber);
    QCOMPARE(disc(window, FirstCorner), blue);
    QCOMPARE(disc(window, LastCorner), amber);

    seeking.resume(18000);
    QCOMPARE(seen.frames, 2);
    QCOMPARE(seen.colours.value(FirstCorner), blue);
    QCOMPARE(seen.colours.value(LastCorner), amber);

    seeking.playFromTheStart(18000);
    QCOMPARE(seeking.seekSent, seeking.playSent);
    QCOMPARE(seeking.resumeSent, seeking.playNextSent);
    QVERIFY(m_boxes.isEmpty());
}

void TestTransportSeek::seekInAnAnimationShowsWhatPlayShows_data()
{
    QTest::addColumn<int>("playedTo");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<int>("value");
    // A step is 60 ms. Play starts the film over from its previous frame,
    // one frame interval early each loop: from 14.4 s on, some targets show
    // the next frame of the film than whole loops from its begin would.
    QTest::newRow("paused at 17 s, back into the second loop") << 17000 << true << 130;
    QTest::newRow("paused at 17 s, on into the seventh loop") << 17000 << true << 300;
    QTest::newRow("paused at 17 s, on a loop boundary") << 17000 << true << 150;
    QTest::newRow("paused at 6 s, on into the last loop") << 6000 << true << 400;
    QTest::newRow("paused at 3 s, before the film") << 3000 << true << 175;
    QTest::newRow("playing at 17 s, back") << 17000 << false << 130;
    QTest::newRow("playing at 17 s, on") << 17000 << false << 345;
    QTest::newRow("paused at 17 s, back over a loop's drift") << 17000 << true << 240;
    QTest::newRow("paused at 17 s, on over a loop's drift") << 17000 << true << 290;
    QTest::newRow("paused at 20 s, on over a loop boundary's drift") << 20000 << true << 315;
    QTest::newRow("playing at 17 s, on over a loop's drift") << 17000 << false << 380;
}

void TestTransportSeek::seekInAnAnimationShowsWhatPlayShows()
{
    // The film plays 5-25 s, 2 s a loop. A seek shows the frame play shows
    // there, and play goes on from it, wherever the show was before.
    QFETCH(int, playedTo);
    QFETCH(bool, paused);
    QFETCH(int, value);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString show = folder.filePath(QStringLiteral("film.sho"));
    QVERIFY(FilmShow::write(folder.path(), show));
    Seeking seeking(show);
    QVERIFY(seeking.ready());
    const FrameColours& seen = *seeking.seen;
    seeking.seekAfterPlaying(playedTo, paused, value);
    QCOMPARE(seen.frames, 1);
    const int at = value * 60;
    for (quint64 uid : {FirstCorner, ChaseLight, LastCorner}) {
        QCOMPARE(seen.colours.value(uid), FilmShow::colourAt(at, seeking.period()));
        QCOMPARE(disc(*seeking.window, uid), FilmShow::colourAt(at, seeking.period()));
    }

    seeking.resume(at);
    QCOMPARE(seen.frames, 2);
    QCOMPARE(seen.colours.value(LastCorner), FilmShow::colourAt(at + seeking.period(), seeking.period()));

    seeking.playFromTheStart(at);
    QCOMPARE(seeking.seekSent, seeking.playSent);
    QCOMPARE(seeking.resumeSent, seeking.playNextSent);
    QVERIFY(m_boxes.isEmpty());
}

void TestTransportSeek::everySeekAndResumeShowsWhatPlayShows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<int>("length");
    // A frame where play starts the cycle over, and the colour it shows
    // there; 0 where the test names none.
    QTest::addColumn<int>("restartAt");
    QTest::addColumn<QString>("restartColour");
    // Seeks made while playing, by dragging the slider's handle, rather
    // than with the arrow key while paused.
    QTest::addColumn<bool>("playing");
    for (bool playing : {false, true}) {
        const QString how = playing ? QStringLiteral(", dragged while playing") : QStringLiteral(", paused");
        // The film's first loop ends at 640 ms: the frame at 650 ms shows
        // frame 0, and the film counts on from 625 ms.
        QTest::newRow(qPrintable(QStringLiteral("40-frame film at 60 fps, 25 ms frames") + how))
            << QStringLiteral("film") << 40 << 12500 << 650 << shortFilmColour(0).name() << playing;
        // Play starts the cycle over every 900 ms after the first 1 s: at
        // 5.5 s it shows the cycle's start, red.
        QTest::newRow(qPrintable(QStringLiteral("rainbow starting in a fade, 100 ms frames") + how))
            << QStringLiteral("rainbow") << 10 << 50000 << 5500 << QStringLiteral("#ff0000") << playing;
        // The show of 900 ms starts over at 900 ms, then every 875 ms.
        QTest::newRow(qPrintable(QStringLiteral("film in a looping show, 25 ms frames") + how))
            << QStringLiteral("film in a looping show") << 40 << 12500 << 900 << shortFilmColour(0).name()
            << playing;
        // Cycles of 1.3 s follow the time since the begin; none starts over.
        QTest::newRow(qPrintable(QStringLiteral("image scroll, 25 ms frames") + how))
            << QStringLiteral("image scroll") << 40 << 12500 << 0 << QString() << playing;
        QTest::newRow(qPrintable(QStringLiteral("XY burst, 25 ms frames") + how))
            << QStringLiteral("burst") << 40 << 12500 << 0 << QString() << playing;
    }
}

void TestTransportSeek::everySeekAndResumeShowsWhatPlayShows()
{
    // Every frame of play reached by a seek, as a user makes it: paused,
    // the slider stepped with the arrow key, the show resumed and paused
    // again after each step; or playing, the slider's handle dragged to
    // each step and let go. Every seek frame, and the first frame after
    // the show goes on, shows and sends what play from the start shows and
    // sends on that frame; the frames where play starts a cycle over are
    // among them.
    QFETCH(QString, kind);
    QFETCH(int, frameRate);
    QFETCH(int, length);
    QFETCH(int, restartAt);
    QFETCH(QString, restartColour);
    QFETCH(bool, playing);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString show = folder.filePath(QStringLiteral("cycle.sho"));
    QVERIFY(writeCycleShow(kind, folder.path(), show));
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"))
        .setValue(QStringLiteral("/frame_rate"), frameRate);
    auto window = exampleWindow(show);
    QVERIFY(window);
    QCOMPARE(window->rootEffect()->getEnd(), length);
    const int period = 1000 / frameRate;
    QCOMPARE(int(window->engine()->getPeriod()), period);
    const int step = length / 500;
    QCOMPARE(step, period);
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    const FrameColours colours(*window);

    // Play from the start, a frame every period, the transport moving the
    // slider after each.
    reload(*window, show);
    QHash<int, FrameSeen> played;
    played[0].sent = sentBy(recorder, [&] { frameAt(*window, 0); });
    played[0].colours = colours.colours;
    const int ports = played.value(0).sent.size();
    QVERIFY(ports > 0);
    QSet<QByteArray> pictures;  // what the ports were sent, one after the other
    for (int ms = period; ms <= length; ms += period) {
        played.insert(ms, seenOf(recorder, colours, ports, [&] {
            frameAt(*window, ms);
            window->sliderUpdate();
            window->engine()->setPaused(true);
        }));
        QVERIFY(played.value(ms).sent.size() == ports);
        QByteArray picture;
        for (const QByteArray& bytes : played.value(ms).sent)
            picture += bytes;
        pictures.insert(picture);
    }
    // The show draws something else as time goes on.
    QVERIFY2(pictures.size() >= 10, qPrintable(QString::number(pictures.size())));
    if (restartAt > 0) {
        QCOMPARE(played.value(restartAt).colours.value(FirstCorner), restartColour);
        QCOMPARE(played.value(restartAt).colours.value(LastCorner), restartColour);
    }

    // Played to a third of the show; paused there, or left playing.
    reload(*window, show);
    playTo(*window, length / 3, 1000);
    QPushButton* pause = pauseButton(*window);
    if (!playing) {
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(window->playbackWidget()->getPaused());
    }
    QSlider* showSlider = slider(*window);
    QStringList differ;
    QSet<int> sought;
    for (int value = 0; value < 500; ++value) {
        const int frames = colours.frames;
        FrameSeen seek;
        if (playing) {
            // The handle lands on the step under the mouse: a pixel may
            // hold more than one step, so a few steps are passed over.
            window->engine()->setPaused(false);
            seek = seenOf(recorder, colours, ports, [&] {
                dragHandleTo(showSlider, value);
                QVERIFY(!window->engine()->getPaused());
                window->engine()->setPaused(true);
            });
            if (colours.frames == frames || sought.contains(showSlider->value()))
                continue;
        } else {
            seek = seenOf(recorder, colours, ports, [&] {
                QTest::keyClick(showSlider, value == 0 ? Qt::Key_Home : Qt::Key_Right);
            });
            QCOMPARE(showSlider->value(), value);
        }
        QCOMPARE(colours.frames, frames + 1);
        const int ms = showSlider->value() * step;
        sought.insert(showSlider->value());
        if (!(seek == played.value(ms)))
            differ << QStringLiteral("seek to %1 ms").arg(ms);
        if (disc(*window, FirstCorner) != played.value(ms).colours.value(FirstCorner))
            differ << QStringLiteral("simulation at %1 ms").arg(ms);

        // Paused, resumed there; the clock's first frame one period on.
        if (!playing) {
            QTest::mouseClick(pause, Qt::LeftButton);
            QVERIFY(!window->engine()->getPaused());
            window->engine()->setPaused(true);
        }
        const FrameSeen resumed = seenOf(recorder, colours, ports, [&] { frameAt(*window, ms + period); });
        if (!(resumed == played.value(ms + period)))
            differ << QStringLiteral("%1 at %2 ms").arg(playing ? QLatin1String("let go") : QLatin1String("resumed"))
                          .arg(ms + period);
        if (!playing) {
            QTest::mouseClick(pause, Qt::LeftButton);
            QVERIFY(window->playbackWidget()->getPaused());
        }
        QCOMPARE(showSlider->value(), ms / step);
    }
    // Every step with the arrow key; nearly every step by dragging, the
    // frame where the cycle starts over among them.
    QVERIFY2(sought.size() >= (playing ? 450 : 500), qPrintable(QString::number(sought.size())));
    if (restartAt > 0)
        QVERIFY(sought.contains(restartAt / step));
    QVERIFY2(differ.isEmpty(), qPrintable(QString::number(differ.size()) + QLatin1String(": ")
                                          + differ.join(QLatin1String(", "))));
    QVERIFY(m_boxes.isEmpty());
}

void TestTransportSeek::resumeOnTheLastStepStartsTheShowOverAsPlayDoes_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("paused, then Play") << true;
    QTest::newRow("dragged while playing") << false;
}

void TestTransportSeek::resumeOnTheLastStepStartsTheShowOverAsPlayDoes()
{
    // A show of 12.5 s (a slider step is one 25 ms frame): an amber wash,
    // and red on the first corner fading in over its first 100 ms. Resumed
    // from the slider's last step, the show loops at the first frame, which
    // plays the show's first 25 ms as play's loop does: red a quarter in.
    QFETCH(bool, paused);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString show = folder.filePath(QStringLiteral("fade.sho"));
    QVERIFY(writeShow(show, "<effect><type>Meta Effect</type><name>Fade show</name>"
                            "<effect><type>Fixed Color</type><name>Amber wash</name><eid>1</eid><gid>513</gid>"
                            "<priority>1</priority><begin>0</begin><end>12500</end>"
                            "<endfixedtime>12500</endfixedtime><color>aRgb;1;0;#ffffffff96960000</color></effect>"
                            "<effect><type>Fixed Color</type><name>Red</name><eid>2</eid><gid>256</gid>"
                            "<priority>2</priority><begin>0</begin><end>12500</end><endfixedtime>12500</endfixedtime>"
                            "<fadein>100</fadein><color>aRgb;1;0;#ffffffff00000000</color></effect>"
                            "</effect>"));
    Seeking seeking(show);
    QVERIFY(seeking.ready(12500));
    QCOMPARE(seeking.period(), 25);
    const FrameColours& seen = *seeking.seen;
    seeking.seekAfterPlaying(5000, paused, 499);
    seeking.resume(12475);
    const QString resumedCorner = seen.colours.value(FirstCorner);

    seeking.playFromTheStart(12475);
    QCOMPARE(seeking.seekSent, seeking.playSent);
    QCOMPARE(resumedCorner, seen.colours.value(FirstCorner));
    QCOMPARE(seeking.resumeSent, seeking.playNextSent);
    QVERIFY(resumedCorner != QLatin1String("#ff9600"));
    QVERIFY(resumedCorner != QLatin1String("#ff0000"));
    QVERIFY(m_boxes.isEmpty());
}

void TestTransportSeek::anOpenedShowsFirstFrameIsItsOwn()
{
    // Opening a show draws its first frame and sends it, as play does; no
    // frame the lights never showed blends into the frames played after it.
    const QString show = examplePath(QStringLiteral("example.sho"));
    auto window = exampleWindow(show);
    QVERIFY(window);
    playTo(*window, 13000, 1000);

    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    FrameColours seen(*window);
    const auto openedSent = sentBy(recorder, [&] { window->loadShow(show); });
    QCOMPARE(seen.frames, 1);
    QVERIFY(!openedSent.isEmpty());
    QCOMPARE(disc(*window, FirstCorner), seen.colours.value(FirstCorner));
    const auto firstSent = sentBy(recorder, [&] { frameAt(*window, 5000); });
    QVERIFY(!firstSent.isEmpty());
    const QString amber = QStringLiteral("#ff9600");
    QCOMPARE(seen.colours.value(FirstCorner), amber);
    QCOMPARE(seen.colours.value(ChaseLight), amber);
    QCOMPARE(seen.colours.value(LastCorner), amber);

    const auto secondSent = sentBy(recorder, [&] { frameAt(*window, 5000); });
    QCOMPARE(firstSent, secondSent);
    // The simulation draws every second frame.
    QCOMPARE(disc(*window, FirstCorner), amber);
    QVERIFY(m_boxes.isEmpty());
}

void TestTransportSeek::seekInAShowThatNeverPlayedDrawsItsFrame_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("value");
    // The amber wash alone lasts 10 s: step 250 is 5 s.
    QTest::newRow("New Show, paste") << "New Show, paste" << 250;
    QTest::newRow("New Show, New Effect") << "New Show, New Effect" << 250;
    QTest::newRow("Load Map clearing the show, paste") << "Load Map clearing the show, paste" << 250;
    QTest::newRow("first map loaded while paused, paste") << "first map loaded while paused, paste" << 250;
    // An opened show has its start: 5.004 s of the 18 s example.
    QTest::newRow("Open Show") << "Open Show" << 139;
}

void TestTransportSeek::seekInAShowThatNeverPlayedDrawsItsFrame()
{
    // A show that never played, reached while the show before it was
    // paused, draws the frame at the slider as a show that has played does:
    // in the simulation, on the lights and on the wire.
    QFETCH(QString, route);
    QFETCH(int, value);
    const QString map = examplePath(QStringLiteral("example.map"));
    const QString exampleShow = examplePath(QStringLiteral("example.sho"));
    recordBoxes(m_boxes, [](QMessageBox* box) { return buttonNamed(box, QStringLiteral("Yes")); });
    ShellHooks::setOpenFileChooser([&](QWidget*, const QString& caption, const QString&, const QString&) {
        return caption.contains(QLatin1String("Map")) ? map : exampleShow;
    });
    MetaWidget::setGroupPickerRunner([](GroupPicker& picker) {
        return int(EditorTesting::clickGroup(picker, QStringLiteral("All Lights")) ? QDialog::Accepted
                                                                                  : QDialog::Rejected);
    });

    // Played, the amber wash copied, paused.
    auto window = exampleWindow(exampleShow);
    QVERIFY(window);
    clickCell(*window, QStringLiteral("Amber wash"), MetaWidget::NameColumn);
    runAction(*window, "copyEffectAction");
    playTo(*window, 15000, 1000);
    if (route.startsWith(QLatin1String("first map"))) {
        window = TransportTesting::shownWindow(QString());
        QVERIFY(window);
    }
    QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
    QVERIFY(window->playbackWidget()->getPaused());

    if (route.startsWith(QLatin1String("New Show")))
        runAction(*window, "newShowAction");
    else if (route.contains(QLatin1String("map"), Qt::CaseInsensitive))
        runAction(*window, "loadMapAction");
    else
        runAction(*window, "openShowAction");
    if (route.endsWith(QLatin1String("paste"))) {
        runAction(*window, "pasteEffectAction");
    } else if (route.endsWith(QLatin1String("New Effect"))) {
        window->metaWidget()->findChild<QComboBox*>(QStringLiteral("m_effectComboBox"))
            ->setCurrentText(QStringLiteral("Fixed Color"));
        QTest::mouseClick(window->metaWidget()->findChild<QPushButton*>(QStringLiteral("m_newEffectButton")),
                          Qt::LeftButton);
    }
    QCOMPARE(window->rootEffect()->getEffects().size(), route == QLatin1String("Open Show") ? 3 : 1);
    QVERIFY(window->engine()->getPaused());

    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    FrameColours seen(*window);
    const Sent seekSent = sentBy(recorder, [&] { dragHandleTo(slider(*window), value); });
    QCOMPARE(slider(*window)->value(), value);
    QCOMPARE(seen.frames, 1);
    QVERIFY(!seekSent.isEmpty());
    QVERIFY(window->engine()->getPaused());
    const auto drawn = seen.colours;
    if (route != QLatin1String("New Show, New Effect"))
        QCOMPARE(drawn.value(FirstCorner), QStringLiteral("#ff9600"));
    for (quint64 uid : {FirstCorner, ChaseLight, LastCorner})
        QCOMPARE(disc(*window, uid), drawn.value(uid));

    // The frame there once the show has played: Play from the slider.
    QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
    QVERIFY(!window->engine()->getPaused());
    window->engine()->setPaused(true);
    const int at = int(qint64(value) * window->rootEffect()->getEnd() / 500);
    const Sent playSent = sentBy(recorder, [&] { frameAt(*window, at); });
    QCOMPARE(seekSent, playSent);
    QCOMPARE(seen.colours, drawn);
    const int boxes = route.startsWith(QLatin1String("Load Map")) ? 1 : 0;
    QCOMPARE(m_boxes.size(), boxes);
}

void TestTransportSeek::stepGoesOnFromTheSlidersNewPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("step");
    // Where the step leaves the slider, from step 151 (5 s); -1: anywhere
    // else.
    QTest::addColumn<int>("value");
    // How many times the slider's value changes on the way.
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("playing");
    struct Step
    {
        const char* name;
        int value;
        int moves;
    };
    const Step steps[] = {
        {"Page Up three times", 181, 3},
        {"Page Down", 141, 1},
        {"Right arrow", 152, 1},
        {"Left arrow", 150, 1},
        {"Home", 0, 1},
        {"End", 499, 1},
        {"click on the track after the handle", 161, 1},
        {"click on the track before the handle", 141, 1},
        {"mouse wheel", -1, 1},
    };
    for (const char* kind : {"rainbow", "film"}) {
        for (bool playing : {true, false}) {
            for (const Step& step : steps) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(QLatin1String(kind), QLatin1String(step.name),
                                                  playing ? QLatin1String("playing") : QLatin1String("paused"))))
                    << QString::fromLatin1(kind) << QString::fromLatin1(step.name) << step.value << step.moves
                    << playing;
            }
        }
    }
}

void TestTransportSeek::stepGoesOnFromTheSlidersNewPlace()
{
    // A slider step made without taking the handle: keys, a click on the
    // track, the wheel. Playing, the show goes on from the slider's new
    // place, as after a drag's release: its clock reads that place now, and
    // the next 60 frames of the clock are play's from there, the slider and
    // the time following. Paused, the step is a seek, and Play goes on from
    // there the same way.
    QFETCH(QString, kind);
    QFETCH(QString, step);
    QFETCH(int, value);
    QFETCH(int, moves);
    QFETCH(bool, playing);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString show = folder.filePath(QStringLiteral("step.sho"));
    QVERIFY(writeStepShow(kind, folder.path(), show));
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).setValue(QStringLiteral("/frame_rate"), 30);
    auto window = exampleWindow(show);
    QVERIFY(window);
    QCOMPARE(window->rootEffect()->getEnd(), StepShowLength);
    constexpr int period = 33;
    QCOMPARE(int(window->engine()->getPeriod()), period);
    EffectEngine* engine = window->engine();
    QSlider* showSlider = slider(*window);
    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    const FrameColours colours(*window);
    // A frame of the clock at ms into the show, and the transport's update
    // after it.
    const auto frameOfPlay = [&](int ms) {
        engine->handleTimer(window->rootEffect()->getStartDateTime().addMSecs(ms));
        window->sliderUpdate();
        engine->setPaused(true);
    };

    // Play from the start, a frame every period, the transport moving the
    // slider after each, on through the show's loop.
    constexpr int lastStep = 499 * period;
    constexpr int framesAfter = 60;
    reload(*window, show);
    QHash<int, FrameSeen> played;
    QHash<int, int> playedSlider;
    QHash<int, QString> playedTime;
    int ports = 0;
    for (int ms = 0; ms <= lastStep + framesAfter * period; ms += period) {
        played.insert(ms, seenOf(recorder, colours, qMax(ports, 1), [&] { frameOfPlay(ms); }));
        if (ports == 0)
            ports = played.value(ms).sent.size();
        QVERIFY(ports > 0);
        QCOMPARE(played.value(ms).sent.size(), ports);
        playedSlider.insert(ms, showSlider->value());
        playedTime.insert(ms, currentTimeText(*window));
    }

    // Played to 5 s; left playing, or paused there.
    reload(*window, show);
    playTo(*window, 5000, 1000);
    QCOMPARE(showSlider->value(), 151);
    MetaEffect* root = window->rootEffect();
    if (playing) {
        engine->setPaused(false);
    } else {
        QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
        QVERIFY(window->playbackWidget()->getPaused());
    }
    const QDateTime pausedStart = root->getStartDateTime();
    const int frames = colours.frames;
    QDateTime before = QDateTime::currentDateTime();
    const FrameSeen stepped = seenOf(recorder, colours, ports, [&] { stepSlider(showSlider, step); });
    QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(engine->getPaused(), !playing);
    engine->setPaused(true);
    if (value >= 0)
        QCOMPARE(showSlider->value(), value);
    else
        QVERIFY(showSlider->value() != 151);
    const int at = showSlider->value() * period;

    // Each change of the slider drew its frame; the last one is play's at
    // the slider's place, in the simulation too.
    QCOMPARE(colours.frames, frames + moves);
    QVERIFY(stepped == played.value(at));
    for (quint64 uid : {FirstCorner, ChaseLight, LastCorner})
        QCOMPARE(disc(*window, uid), played.value(at).colours.value(uid));

    if (!playing) {
        // A seek: the show's clock is as it was until Play.
        QCOMPARE(root->getStartDateTime(), pausedStart);
        before = QDateTime::currentDateTime();
        QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
        after = QDateTime::currentDateTime();
        QVERIFY(!engine->getPaused());
        engine->setPaused(true);
    }
    // The clock reads the slider's place now: the show stands there.
    QVERIFY(root->getStartDateTime() >= before.addMSecs(-at));
    QVERIFY(root->getStartDateTime() <= after.addMSecs(-at));

    QStringList differ;
    for (int k = 1; k <= framesAfter; ++k) {
        const int ms = at + k * period;
        const FrameSeen next = seenOf(recorder, colours, ports, [&] { frameOfPlay(ms); });
        if (!(next == played.value(ms)))
            differ << QStringLiteral("frame at %1 ms").arg(ms);
        if (showSlider->value() != playedSlider.value(ms) || currentTimeText(*window) != playedTime.value(ms))
            differ << QStringLiteral("transport at %1 ms").arg(ms);
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(QLatin1String(", "))));
    QVERIFY(m_boxes.isEmpty());
}

QTEST_MAIN(TestTransportSeek)
#include "tst_transportseek.moc"
