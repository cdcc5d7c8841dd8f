/*
 * Drives a window's Write DMX action from start to finish, with the file chooser, rate chooser,
 * progress dialog and message boxes replaced through ShellHooks and recordBoxes so that each
 * request is recorded and answered. Each test writes a map from ControllerSpec values with mapText
 * and opens a window on it through exportWindow, which adds a one-second red effect on the first
 * controller's lights. It then exports into a fresh temporary folder and compares the folder's
 * entries and file bytes with what headerOf and block build. init clears settings, hooks and
 * records before each test, so every test starts with no stored folder and with the default answer
 * park.dmx at rate 30.
 */
#include "controller.h"
#include "daroraredodu.h"
#include "datagramrecorder.h"
#include "dmxexportfiles.h"
#include "effectengine.h"
#include "effectfactory.h"
#include "fixedcoloreffect.h"
#include "lightsim.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "windowtesting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace WindowTesting;

namespace {

// One light of a controller. uid goes out as hex for both the light and its own one-light group.
// number becomes the ln field and is what the expected block lists for the light, for example 7
// and 9 for North in parkMap.
struct LightSpec
{
    quint64 uid;
    int number;
};

// A controller in the generated map. Its uid, in hex, is also the suffix expected when two file
// names collide (1A, 1B in fileNames). The order of lights sets their channels.
struct ControllerSpec
{
    QString name;
    quint64 uid;
    QString ip;
    QList<LightSpec> lights;
};

// The group the show plays on: North's lights, one node.
constexpr quint64 ShowGroup = 0x500;

// Builds one element with only the value HTML-escaped, so tag must be a plain name; text("n",
// "a<b") gives <n>a&lt;b</n>.
QString text(const char* tag, const QString& value)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), value.toHtmlEscaped());
}

// Upper-case hex with no prefix or padding: 0x1A gives "1A", the form expected in uid suffixes of
// file names.
QString hex(quint64 value)
{
    return QString::number(value, 16).toUpper();
}

// A map file of the controllers; the first controller's lights form the
// show's group. A single-light group shares its light's uid.
QString mapText(const QList<ControllerSpec>& controllers)
{
    // Controllers are appended here, then all lights, then all groups, so each section of the map
    // stays together.
    QString map = QStringLiteral("<map><version>2.3.1</version>");
    QString lights;
    QString groups;
    QStringList firstChildren;
    for (const ControllerSpec& c : controllers) {
        map += QStringLiteral("<c>") + text("t", QStringLiteral("2")) + text("s", hex(c.uid))
               + text("n", c.name) + text("ip", c.ip) + text("d", QStringLiteral("512"))
               + text("v", QStringLiteral("2"))
               + QStringLiteral("<pl><p><pn>1</pn><pt>1</pt><pf>0</pf></p></pl>");
        // Channels restart at 0 for each controller.
        int channel = 0;
        for (const LightSpec& l : c.lights) {
            map += text("l", hex(l.uid));
            lights += QStringLiteral("<l>") + text("s", hex(l.uid)) + text("n", QStringLiteral("L"))
                      + text("pn", QStringLiteral("0")) + text("ln", QString::number(l.number))
                      + text("f", QStringLiteral("1")) + text("c", hex(c.uid))
                      + text("ch", QString::number(channel)) + text("x", QString::number(channel * 8))
                      + text("y", QStringLiteral("0")) + QStringLiteral("</l>");
            // Each light takes three channels: North's lights sit at channels 0 and 3 with x 0 and
            // 24, and South's only light sits at channel 0.
            channel += 3;
            // Every light also gets a group of its own that shares its uid and names the light as
            // its child.
            groups += QStringLiteral("<g>") + text("t", QStringLiteral("3"))
                      + text("s", hex(l.uid)) + text("n", QStringLiteral("G"))
                      + text("c", hex(l.uid)) + QStringLiteral("</g>");
            // Compares addresses to find the first controller; with an empty list the loop never
            // runs, so first() is never reached.
            if (&c == &controllers.first())
                firstChildren << hex(l.uid);
        }
        map += QStringLiteral("</c>");
    }
    // The show group is appended even with no controllers and then has no children, which leaves
    // the red effect with no lights to drive.
    groups += QStringLiteral("<g>") + text("t", QStringLiteral("2")) + text("s", hex(ShowGroup))
              + text("n", QStringLiteral("Show"));
    for (const QString& child : firstChildren)
        groups += text("c", child);
    groups += QStringLiteral("</g>");
    return map + lights + groups + QStringLiteral("</map>");
}

// North (0x1A) holds lights 7 and 9, which form the show group. South (0x1B) holds light 1, which
// is outside the group, so its frames stay zero.
QList<ControllerSpec> parkMap()
{
    return {{QStringLiteral("North"), 0x1A, QStringLiteral("127.0.0.1"), {{0x101, 7}, {0x102, 9}}},
            {QStringLiteral("South"), 0x1B, QStringLiteral("127.0.0.2"), {{0x201, 1}}}};
}

// Little-endian bytes, lowest first: le32(31) gives 1F 00 00 00, which stateIsPutBack expects
// right after the block's leading marker.
QByteArray le32(quint32 v)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((v >> (8 * i)) & 0xFF));
    return bytes;
}

// Expected controller block: a fixed marker, the frame count, the count of numbers, a second fixed
// marker, each light number, then frame repeated frames times. Its size is 16 + 4 × numbers +
// frames × frame size; for North that is 16 + 8 + 31 × 6 = 210.
QByteArray block(quint32 frames, const QList<quint32>& numbers, const QByteArray& frame)
{
    QByteArray bytes = QByteArray::fromHex("EDFEEBBE") + le32(frames) + le32(quint32(numbers.size()))
                       + QByteArray::fromHex("EFBEADDE");
    for (quint32 n : numbers)
        bytes += le32(n);
    for (quint32 f = 0; f < frames; ++f)
        bytes += frame;
    return bytes;
}

// Expected text header with CRLF line ends. The creation line must match the time PinnedClock
// gives, rate matches the 30 answered, total_time matches the 1000 ms show, and show_file_name is
// the file's own full path in local 8-bit encoding.
QByteArray headerOf(const QString& fileName)
{
    return QByteArrayLiteral("dmx_file_version = 1 \r\n"
                             "file_creation = March 5, 2017 3:04:05 PM\r\n")
           + "show_file_name = " + QFile::encodeName(fileName)
           + QByteArrayLiteral("\r\nrate = 30.000000\r\n"
                               "num_dmx_channels = 512\r\n"
                               "total_time = 1000\r\n");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, which fails against any non-empty
    // expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only when the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString& dir)
{
    // Hidden entries are included and sorted case-sensitively by name, so any leftover temporary
    // or dot file shows up in comparisons, and upper-case names sort before lower-case ones.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Time returned by the window clock set in exportWindow, so the header's creation line is the same
// on every run.
const QDateTime PinnedClock(QDate(2017, 3, 5), QTime(15, 4, 5));

// Every file descriptor of this process open on a name starting with
// prefix now writes to /dev/full: its next write fails.
int failWritesTo(const QString& prefix)
{
    int replaced = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Each entry of /proc/self/fd is a symbolic link named by a descriptor number, and its target
    // is the path that descriptor is open on.
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (!target.startsWith(prefix))
            continue;
        // A fresh /dev/full descriptor is dup2'd over the matched number, so the writer keeps its
        // descriptor but its writes fail with no space left; the spare descriptor is then closed.
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0)
            continue;
        if (::dup2(full, fd.toInt()) >= 0)
            ++replaced;
        ::close(full);
    }
    // Count of descriptors swapped; failedBlockKeepsOlderFiles expects exactly one.
    return replaced;
}

} // namespace

// Lets QList<ControllerSpec> serve as a QTest data column in oddMaps_data.
Q_DECLARE_METATYPE(QList<ControllerSpec>)

// Write DMX renders the whole show into one file per controller: a text
// header, then the controller's frame block; a failure leaves no file
// behind and is reported.
class TestWriteDmx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writesEachControllersFileByteForByte();
    void fileNames_data();
    void fileNames();
    void dialogsAskAsTheyShould();
    void cancelledDialogsWriteNothing_data();
    void cancelledDialogsWriteNothing();
    void olderFilesAreReplacedOnlyWhenAgreed_data();
    void olderFilesAreReplacedOnlyWhenAgreed();
    void stateIsPutBack_data();
    void stateIsPutBack();
    void nothingToExport_data();
    void nothingToExport();
    void progressRange_data();
    void progressRange();
    void missingFolderIsReported();
    void folderInTheWayStopsBeforeAnything();
    void failedBlockKeepsOlderFiles();
    void oddMaps_data();
    void oddMaps();
    void showLongerThanADayIsRefused_data();
    void showLongerThanADayIsRefused();

private:
    // A window on a map of the controllers playing the red show, engine
    // paused, clock pinned.
    std::unique_ptr<DaroRaredodu> exportWindow(const QList<ControllerSpec>& controllers,
                                               bool withShow = true);
    void answer(const QString& chosen, int rate = 30, bool rateOk = true);
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Recreated by init for each test. Exports, and briefly the map file, are made in it, and
    // entries compares its whole contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Filled with each message box shown, through recordBoxes.
    QList<BoxSeen> m_boxes;
    struct Asked
    {
        QString caption, folder, filter;
    };
    // One record per call of the save-file chooser installed by answer.
    QList<Asked> m_fileAsks;
    struct RateAsked
    {
        QString title, label;
        int value = 0, minimum = 0, maximum = 0, step = 0;
        QWidget* parent = nullptr;
    };
    // One record per call of the integer chooser, including the parent widget, so tests can check
    // the dialog's owner.
    QList<RateAsked> m_rateAsks;
    struct ProgressSeen
    {
        int minimum = -1, maximum = -1;
        QString label;
    };
    // Range and label of each progress dialog at the moment it was shown.
    QList<ProgressSeen> m_progress;
    // Optional callback run right after a progress dialog is recorded; failedBlockKeepsOlderFiles
    // uses it to break writes while frames are made.
    std::function<void()> m_onProgress;
};

// Runs once before all tests, before any window exists.
void TestWriteDmx::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestWriteDmx::init()
{
    // Clearing settings means no DMX folder is stored, so the first file dialog of a test starts
    // at "./".
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    m_fileAsks.clear();
    m_rateAsks.clear();
    m_progress.clear();
    m_onProgress = nullptr;
    // Boxes are recorded from the start; tests that need a particular button pressed call
    // recordBoxes again with a chooser.
    recordBoxes(m_boxes);
    // Every progress dialog is recorded before the optional callback runs, so the callback sees
    // the record already in m_progress.
    ShellHooks::setProgressShower([this](QProgressDialog* dialog) {
        m_progress << ProgressSeen{dialog->minimum(), dialog->maximum(), dialog->labelText()};
        if (m_onProgress)
            m_onProgress();
    });
    // Default answer for tests that don't call answer themselves: park.dmx in the temporary folder
    // at rate 30, accepted.
    answer(path(QStringLiteral("park.dmx")));
}

void TestWriteDmx::cleanup()
{
    // The installed hooks capture this test object and its lists; resetting them keeps none of
    // them installed past the test.
    ShellHooks::reset();
}

// The file chooser records its arguments and returns chosen; an empty chosen is how tests cancel
// it. The integer chooser records the request, sets *ok to rateOk and returns rate, or the offered
// default value when rateOk is false.
void TestWriteDmx::answer(const QString& chosen, int rate, bool rateOk)
{
    ShellHooks::setSaveFileChooser(
        [this, chosen](QWidget*, const QString& caption, const QString& folder, const QString& filter) {
            m_fileAsks << Asked{caption, folder, filter};
            return chosen;
        });
    ShellHooks::setIntChooser([this, rate, rateOk](QWidget* parent, const QString& title,
                                                   const QString& label, int value, int minimum,
                                                   int maximum, int step, bool* ok, Qt::WindowFlags) {
        m_rateAsks << RateAsked{title, label, value, minimum, maximum, step, parent};
        *ok = rateOk;
        return rateOk ? rate : value;
    });
}

std::unique_ptr<DaroRaredodu> TestWriteDmx::exportWindow(const QList<ControllerSpec>& controllers,
                                                         bool withShow)
{
    const QString mapFile = path(QStringLiteral("map.xml.map"));
    // Returns null when the map can't be written; every caller checks with QVERIFY.
    if (!writeFile(mapFile, mapText(controllers).toUtf8()))
        return nullptr;
    auto window = newWindow(mapFile);
    // Map files live beside the exports in these tests.
    QFile::remove(mapFile);
    // A paused engine keeps the show from running on its own while the test drives the export.
    window->engine()->setPaused(true);
    window->setClock([] { return PinnedClock; });

    MetaEffect* root = window->rootEffect();
    // A start time is set even with no show, which nothingToExport relies on.
    root->setStartDateTime(QDateTime::currentDateTime());
    if (!withShow)
        return window;
    // Assumes the factory's "Fixed Color" maker returns a FixedColorEffect.
    auto* red = static_cast<FixedColorEffect*>(
        EffectFactory::effectMaker(QStringLiteral("Fixed Color"), window->mapModel(), nullptr));
    // Full red on the show group from 0 to a fixed end of 1000 ms with no fades, so every frame of
    // North's block is FF0000 for each light.
    red->setGid(ShowGroup);
    red->setColor(VtColor::fromRgb8(255, 0, 0));
    red->setBegin(0);
    red->setFadeIn(0);
    red->setFadeOut(0);
    red->setEndType(Effect::EndFixed);
    red->setEndFixedTime(1000);
    red->setEnd(1000);
    // The effect is added before init and initChildren, and the start time is set again after them
    // so it is current once the show is built.
    root->addChild(red);
    root->init();
    root->initChildren();
    root->setStartDateTime(QDateTime::currentDateTime());
    return window;
}

void TestWriteDmx::writesEachControllersFileByteForByte()
{
    auto window = exportWindow(parkMap());
    QVERIFY(window);
    Controller* north = window->mapModel()->getController(0x1A);
    QVERIFY(north);
    // North lists its lights in map order, which is the order of the numbers expected in its
    // block.
    QCOMPARE(north->getLights(), (QList<quint64>{0x101, 0x102}));

    DatagramRecorder recorder;
    // The recorder is bound and left to settle for 50 ms, then cleared, so only datagrams sent
    // during or after the export are checked.
    QVERIFY(recorder.bind());
    recorder.settle(50);
    recorder.clear();

    window->handleWriteDMXAction();
    // No older files and no failure, so no box is expected.
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(entries(m_dir->path()), (QStringList{"park_North.dmx", "park_South.dmx"}));

    const QString northFile = path(QStringLiteral("park_North.dmx"));
    const QString southFile = path(QStringLiteral("park_South.dmx"));
    // 31 frames for a 1000 ms show at rate 30, while the progress range below is 30. South's light
    // is outside the show group, so each of its frames is three zero bytes.
    const QByteArray northBlock = block(31, {7, 9}, QByteArray::fromHex("FF0000FF0000"));
    QCOMPARE(northBlock.size(), 210);
    QCOMPARE(readAll(northFile), headerOf(northFile) + northBlock);
    QCOMPARE(readAll(southFile), headerOf(southFile) + block(31, {1}, QByteArray(3, '\0')));

    QCOMPARE(m_progress.size(), 1);
    QCOMPARE(m_progress.first().minimum, 0);
    QCOMPARE(m_progress.first().maximum, 30);
    QCOMPARE(m_progress.first().label, QStringLiteral("Saving DMX file..."));

    recorder.settle(200);
    // Any datagram of at least 8 bytes with 0x08 and 0x01 at offsets 6 and 7 counts as a frame
    // sent out during the export.
    for (const DatagramRecorder::Datagram& d : recorder.datagrams()) {
        const bool portOut = d.bytes.size() >= 8 && quint8(d.bytes.at(6)) == 0x08
                             && quint8(d.bytes.at(7)) == 0x01;
        QVERIFY2(!portOut, "a frame of the export went to the network");
    }
}

void TestWriteDmx::fileNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("files");

    const QStringList park{"North", "South"};
    // A single trailing lower-case ".dmx" is dropped from the chosen name, and a missing extension
    // gives the same files.
    QTest::newRow("extension") << "park.dmx" << park
                               << QStringList{"park_North.dmx", "park_South.dmx"};
    QTest::newRow("no extension") << "park" << park
                                  << QStringList{"park_North.dmx", "park_South.dmx"};
    // Only one ".dmx" is removed, and an upper-case ".DMX" is kept as part of the base.
    QTest::newRow("extension twice") << "park.dmx.dmx" << park
                                     << QStringList{"park.dmx_North.dmx", "park.dmx_South.dmx"};
    QTest::newRow("upper-case extension") << "park.DMX" << park
                                          << QStringList{"park.DMX_North.dmx", "park.DMX_South.dmx"};
    // Slashes become underscores, so "a/../b" stays inside the chosen folder. The expected order
    // is case-sensitive, which puts park_South before park_a.
    QTest::newRow("slashes") << "park.dmx" << QStringList{"a/../b", "South"}
                             << QStringList{"park_South.dmx", "park_a_.._b.dmx"};
    // Each control character becomes one underscore: "a\nb\tc" gives "a_b_c".
    QTest::newRow("control characters") << "park.dmx" << QStringList{QStringLiteral("a\nb\tc"), "South"}
                                        << QStringList{"park_South.dmx", "park_a_b_c.dmx"};
    // Equal names are told apart by "_" plus the controller's uid in hex.
    QTest::newRow("equal names") << "park.dmx" << QStringList{"North", "North"}
                                 << QStringList{"park_North_1A.dmx", "park_North_1B.dmx"};
    // "x/y" and "x_y" only collide after slashes are replaced, and the collision is still
    // detected.
    QTest::newRow("equal once made safe") << "park.dmx" << QStringList{"x/y", "x_y"}
                                          << QStringList{"park_x_y_1A.dmx", "park_x_y_1B.dmx"};
    // An empty name still gives a file, and dots are kept, so "." and ".." turn into ordinary file
    // names after the prefix.
    QTest::newRow("empty") << "park.dmx" << QStringList{"", "South"}
                           << QStringList{"park_.dmx", "park_South.dmx"};
    QTest::newRow("dot") << "park.dmx" << QStringList{".", "South"}
                         << QStringList{"park_..dmx", "park_South.dmx"};
    QTest::newRow("dot dot") << "park.dmx" << QStringList{"..", "South"}
                             << QStringList{"park_...dmx", "park_South.dmx"};
}

void TestWriteDmx::fileNames()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, names);
    QFETCH(QStringList, files);
    QList<ControllerSpec> map = parkMap();
    map[0].name = names.at(0);
    map[1].name = names.at(1);
    auto window = exportWindow(map);
    QVERIFY(window);
    // Overrides the default answer from init before the export runs.
    answer(path(chosen));
    window->handleWriteDMXAction();
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(entries(m_dir->path()), files);
    for (const QString& file : files) {
        const QByteArray bytes = readAll(path(file));
        // Each file's header names that file's own full path, not the chosen base name.
        QVERIFY(bytes.contains("show_file_name = " + QFile::encodeName(path(file)) + "\r\n"));
    }
}

void TestWriteDmx::dialogsAskAsTheyShould()
{
    auto window = exportWindow(parkMap());
    QVERIFY(window);
    window->handleWriteDMXAction();
    QCOMPARE(m_fileAsks.size(), 1);
    QCOMPARE(m_fileAsks.first().caption, QStringLiteral("Choose base DMX filename"));
    // Settings were cleared in init, so there is no stored folder yet.
    QCOMPARE(m_fileAsks.first().folder, QStringLiteral("./"));
    QCOMPARE(m_fileAsks.first().filter, QStringLiteral("DMX Files (*.dmx)"));
    QCOMPARE(m_rateAsks.size(), 1);
    const RateAsked& rate = m_rateAsks.first();
    QCOMPARE(rate.title, QStringLiteral("Frame Rate"));
    QCOMPARE(rate.label, QStringLiteral("Please enter the frame rate for your DMX file."));
    QCOMPARE(rate.parent, window.get());
    // The offered default rate is 40, even though the installed chooser answers 30.
    QCOMPARE(rate.value, 40);
    QCOMPARE(rate.minimum, 1);
    QCOMPARE(rate.maximum, 1000);
    QCOMPARE(rate.step, 1);

    // The folder chosen is where the next export starts, and is stored.
    QCOMPARE(window->dmxFolder(), m_dir->path());
    // The second export starts in the folder taken from the first chosen file.
    window->handleWriteDMXAction();
    QCOMPARE(m_fileAsks.last().folder, m_dir->path());
    // saveSettings stores that folder under "/dmx_path".
    window->saveSettings();
    QCOMPARE(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"))
                 .value(QStringLiteral("/dmx_path"))
                 .toString(),
             m_dir->path());
}

void TestWriteDmx::cancelledDialogsWriteNothing_data()
{
    QTest::addColumn<QString>("cancelled");
    QTest::newRow("file dialog") << "file";
    QTest::newRow("replace question") << "replace";
    QTest::newRow("rate dialog") << "rate";
}

void TestWriteDmx::cancelledDialogsWriteNothing()
{
    QFETCH(QString, cancelled);
    auto window = exportWindow(parkMap());
    QVERIFY(window);
    // An older export stays as it is.
    const QString older = path(QStringLiteral("park_North.dmx"));
    QVERIFY(writeFile(older, "older"));
    // An empty chosen name cancels at the file dialog; for the rate case the rate chooser reports
    // not ok.
    if (cancelled == QLatin1String("file"))
        answer(QString());
    else
        answer(path(QStringLiteral("park.dmx")), 30, cancelled != QLatin1String("rate"));
    // No declines the replace question; Yes lets the rate case get past that question to the rate
    // dialog.
    const QMessageBox::StandardButton reply =
        cancelled == QLatin1String("replace") ? QMessageBox::No : QMessageBox::Yes;
    recordBoxes(m_boxes, [reply](QMessageBox* box) { return box->button(reply); });
    window->handleWriteDMXAction();
    // The rate is asked only when the earlier steps were accepted, which fixes the order: file,
    // replace question, rate.
    QCOMPARE(m_rateAsks.size(), cancelled == QLatin1String("rate") ? 1 : 0);
    QCOMPARE(entries(m_dir->path()), QStringList{"park_North.dmx"});
    QCOMPARE(readAll(older), QByteArray("older"));
    QVERIFY(m_progress.isEmpty());
    // Only the question about the older file.
    QCOMPARE(m_boxes.size(), cancelled == QLatin1String("file") ? 0 : 1);
    // After any cancel the light simulation runs again and the engine stays paused as it was
    // found.
    QVERIFY(!window->lightSim()->isPaused());
    QVERIFY(window->engine()->getPaused());
}

void TestWriteDmx::olderFilesAreReplacedOnlyWhenAgreed_data()
{
    QTest::addColumn<QStringList>("older");
    QTest::addColumn<int>("reply"); // the button clicked; NoButton: the box closed
    QTest::addColumn<bool>("asked");
    // With no older export, no question is asked and the export goes ahead.
    QTest::newRow("none: nothing asked") << QStringList{} << int(QMessageBox::NoButton) << false;
    QTest::newRow("one, replaced") << QStringList{"park_South.dmx"} << int(QMessageBox::Yes) << true;
    QTest::newRow("one, kept") << QStringList{"park_South.dmx"} << int(QMessageBox::No) << true;
    QTest::newRow("two, replaced") << QStringList{"park_North.dmx", "park_South.dmx"}
                                   << int(QMessageBox::Yes) << true;
    // NoButton means the box was closed without a choice, and the tests expect that to count as
    // declining.
    QTest::newRow("two, question closed") << QStringList{"park_North.dmx", "park_South.dmx"}
                                          << int(QMessageBox::NoButton) << true;
    // The dialog asked about its own answer, which the export never writes.
    QTest::newRow("the answer itself") << QStringList{"park.dmx"} << int(QMessageBox::NoButton) << false;
}

void TestWriteDmx::olderFilesAreReplacedOnlyWhenAgreed()
{
    QFETCH(QStringList, older);
    QFETCH(int, reply);
    QFETCH(bool, asked);
    auto window = exportWindow(parkMap());
    QVERIFY(window);
    QStringList olderPaths;
    for (const QString& name : older) {
        olderPaths << path(name);
        QVERIFY(writeFile(olderPaths.last(), "older"));
    }
    recordBoxes(m_boxes, [reply](QMessageBox* box) {
        return box->button(QMessageBox::StandardButton(reply));
    });
    window->handleWriteDMXAction();

    QCOMPARE(m_boxes.size(), asked ? 1 : 0);
    if (asked) {
        const BoxSeen& box = m_boxes.first();
        QCOMPARE(box.title, QStringLiteral("Orvane Scenewright"));
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.parent, window.get());
        // One older file gets a one-line question naming it; several are listed one per line
        // between a heading and the question.
        if (older.size() == 1) {
            QCOMPARE(box.text, QStringLiteral("The file %1 already exists.\nDo you want to replace it?")
                                   .arg(olderPaths.first()));
        } else {
            QStringList lines = box.text.split(QLatin1Char('\n'));
            QCOMPARE(lines.takeFirst(), QStringLiteral("These files already exist:"));
            QCOMPARE(lines.takeLast(), QStringLiteral("Do you want to replace them?"));
            // The order of the listed files is not relied on, so the lines are sorted; olderPaths
            // is already in sorted order.
            lines.sort();
            QCOMPARE(lines, olderPaths);
        }
    }
    // Declining is cancelling: no rate asked, nothing rendered or written.
    const bool written = !asked || reply == QMessageBox::Yes;
    QCOMPARE(m_rateAsks.size(), written ? 1 : 0);
    QCOMPARE(m_progress.size(), written ? 1 : 0);
    const QString north = path(QStringLiteral("park_North.dmx"));
    const QString south = path(QStringLiteral("park_South.dmx"));
    if (written) {
        // When written, both files are replaced in full, including one that was older.
        QCOMPARE(readAll(north), headerOf(north) + block(31, {7, 9}, QByteArray::fromHex("FF0000FF0000")));
        QCOMPARE(readAll(south), headerOf(south) + block(31, {1}, QByteArray(3, '\0')));
    } else {
        for (const QString& name : olderPaths)
            QCOMPARE(readAll(name), QByteArray("older"));
        // When declined, the folder holds only the older files, each unchanged.
        QCOMPARE(entries(m_dir->path()), older);
    }
}

void TestWriteDmx::stateIsPutBack_data()
{
    QTest::addColumn<bool>("enginePaused");
    QTest::addColumn<bool>("livePlay");
    QTest::newRow("running, live") << false << true;
    QTest::newRow("running, not live") << false << false;
    QTest::newRow("paused, live") << true << true;
    QTest::newRow("paused, not live") << true << false;
}

void TestWriteDmx::stateIsPutBack()
{
    QFETCH(bool, enginePaused);
    QFETCH(bool, livePlay);
    auto window = exportWindow(parkMap());
    QVERIFY(window);
    // Live play is set as given and the simulation is paused through its action before the export,
    // so the export has both states to put back.
    window->findChild<QAction*>(QStringLiteral("livePlayAction"))->setChecked(livePlay);
    window->findChild<QAction*>(QStringLiteral("pauseSimAction"))->setChecked(true);
    QVERIFY(window->lightSim()->isPaused());
    window->engine()->setPaused(enginePaused);
    const QDateTime start = window->rootEffect()->getStartDateTime();

    window->handleWriteDMXAction();
    QVERIFY(m_boxes.isEmpty());
    // The engine keeps its pause, the map's sim flag is the opposite of live play, and every
    // controller is live again.
    QCOMPARE(window->engine()->getPaused(), enginePaused);
    QCOMPARE(window->mapModel()->getSim(), !livePlay);
    for (Controller* c : window->mapModel()->getControllers())
        QCOMPARE(c->getMode(), ControllerLive);
    // The simulation ends up unpaused even though it was paused before, and the engine period is
    // 25.
    QVERIFY(!window->lightSim()->isPaused());
    QCOMPARE(window->engine()->getPeriod(), 25u);
    // The show's clock is the one the export found, not the export's own;
    // its effects open anew where play has them at the next frame.
    QCOMPARE(window->rootEffect()->getStartDateTime(), start);
    for (Effect* effect : window->rootEffect()->getEffects())
        QVERIFY(!effect->getActive());
    // Frames reached the files also with live play off.
    const QByteArray north = readAll(path(QStringLiteral("park_North.dmx")));
    // The file ends with North's red frame, and the frame count 31 (1F000000) follows the block's
    // leading marker, with live play on or off.
    QVERIFY(north.endsWith(QByteArray::fromHex("FF0000FF0000")));
    QVERIFY(north.contains(QByteArray::fromHex("EDFEEBBE1F000000")));
}

void TestWriteDmx::nothingToExport_data()
{
    QTest::addColumn<bool>("withMap");
    QTest::addColumn<bool>("enginePaused");
    QTest::addColumn<bool>("simPaused");
    QTest::newRow("no map") << false << false << false;
    QTest::newRow("empty show, running") << true << false << false;
    QTest::newRow("empty show, paused, simulation paused") << true << true << true;
}

void TestWriteDmx::nothingToExport()
{
    QFETCH(bool, withMap);
    QFETCH(bool, enginePaused);
    QFETCH(bool, simPaused);
    std::unique_ptr<DaroRaredodu> window;
    if (withMap) {
        // With no show the root ends at 0, which counts as nothing to export.
        window = exportWindow(parkMap(), false);
        QVERIFY(window);
        QCOMPARE(window->rootEffect()->getEnd(), 0);
        window->lightSim()->pause(simPaused);
    } else {
        // A window with no map; its light simulation may be absent, which is why the check below
        // tests for it.
        window = newWindow();
    }
    window->engine()->setPaused(enginePaused);
    window->handleWriteDMXAction();
    // Nothing is asked or written, and both pause states are left as given.
    QVERIFY(m_fileAsks.isEmpty());
    QVERIFY(m_rateAsks.isEmpty());
    QVERIFY(entries(m_dir->path()).isEmpty());
    QCOMPARE(window->engine()->getPaused(), enginePaused);
    if (window->lightSim())
        QCOMPARE(window->lightSim()->isPaused(), simPaused);
}

void TestWriteDmx::progressRange_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<quint32>("length");
    QTest::addColumn<int>("range");
    // Expected range is length × rate / 1000 truncated and capped at 2147483647: 1000 ms at 30
    // gives 30, and 86400000 ms at 1000 gives 86400000.
    QTest::newRow("one second at 30") << 30 << 1000u << 30;
    QTest::newRow("one day at 1000") << 1000 << 86400000u << 86400000;
    // 4294967295 × 1000 / 1000 exceeds 2147483647, so the range is capped.
    QTest::newRow("longest length at 1000") << 1000 << 4294967295u << 2147483647;
    // 4294967295 × 1 / 1000 = 4294967.295, truncated to 4294967.
    QTest::newRow("longest length at 1") << 1 << 4294967295u << 4294967;
}

void TestWriteDmx::progressRange()
{
    QFETCH(int, rate);
    QFETCH(quint32, length);
    QFETCH(int, range);
    // Calls the range function directly, with no window or dialog.
    QCOMPARE(DmxExportFiles::progressRange(rate, length), range);
}

void TestWriteDmx::missingFolderIsReported()
{
    auto window = exportWindow(parkMap());
    QVERIFY(window);
    // The simulation is paused before the export, to check that a failure still unpauses it.
    window->findChild<QAction*>(QStringLiteral("pauseSimAction"))->setChecked(true);
    const QString missing = path(QStringLiteral("missing"));
    // The chosen file lies in a folder that doesn't exist.
    answer(missing + QStringLiteral("/park.dmx"));
    window->handleWriteDMXAction();

    QCOMPARE(m_boxes.size(), 1);
    const BoxSeen& box = m_boxes.first();
    QCOMPARE(box.title, QStringLiteral("Write DMX Failed"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.parent, window.get());
    QCOMPARE(box.buttons, QStringList{"OK"});
    // Both controllers' failures appear in one box, and their order is not relied on, so the lines
    // are sorted.
    QStringList lines = box.text.split(QLatin1Char('\n'));
    lines.sort();
    QCOMPARE(lines, (QStringList{"Unable to write DMX file " + missing + "/park_North.dmx.",
                                 "Unable to write DMX file " + missing + "/park_South.dmx."}));
    QStringList details = box.details.split(QLatin1Char('\n'));
    details.sort();
    QCOMPARE(details, (QStringList{missing + "/park_North.dmx: The folder " + missing + " does not exist.",
                                   missing + "/park_South.dmx: The folder " + missing + " does not exist."}));
    // The failure is found before any frame is made: no file and no progress dialog.
    QVERIFY(entries(m_dir->path()).isEmpty());
    QVERIFY(m_progress.isEmpty());
    // After the failure the engine stays paused, the simulation runs again, the period is 25 and
    // every controller is live.
    QVERIFY(window->engine()->getPaused());
    QVERIFY(!window->lightSim()->isPaused());
    QCOMPARE(window->engine()->getPeriod(), 25u);
    for (Controller* c : window->mapModel()->getControllers())
        QCOMPARE(c->getMode(), ControllerLive);
}

void TestWriteDmx::folderInTheWayStopsBeforeAnything()
{
    auto window = exportWindow(parkMap());
    QVERIFY(window);
    // A folder takes the place of North's file.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("park_North.dmx")));
    const QDateTime start = window->rootEffect()->getStartDateTime();
    window->handleWriteDMXAction();

    // Only the failure box appears, with no replace question, and South's file is not written
    // either.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text,
             "Unable to write DMX file " + path(QStringLiteral("park_North.dmx")) + ".");
    QCOMPARE(m_boxes.first().details, path(QStringLiteral("park_North.dmx")) + ": "
                                          + path(QStringLiteral("park_North.dmx")) + " is a folder.");
    QCOMPARE(entries(m_dir->path()), QStringList{"park_North.dmx"});
    QVERIFY(QFileInfo(path(QStringLiteral("park_North.dmx"))).isDir());
    // Nothing was rendered: the show was not restarted.
    QVERIFY(m_progress.isEmpty());
    // The start time is unchanged because no frames were rendered.
    QCOMPARE(window->rootEffect()->getStartDateTime(), start);
}

void TestWriteDmx::failedBlockKeepsOlderFiles()
{
    // Skipped where the system offers neither /dev/full nor /proc/self/fd.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")) || !QFileInfo::exists(QStringLiteral("/proc/self/fd")))
        QSKIP("needs /dev/full and /proc/self/fd");
    auto window = exportWindow(parkMap());
    QVERIFY(window);
    const QString northFile = path(QStringLiteral("park_North.dmx"));
    const QString southFile = path(QStringLiteral("park_South.dmx"));
    QVERIFY(writeFile(northFile, "older north"));
    QVERIFY(writeFile(southFile, "older south"));
    // North's file is open for its block while the frames are made.
    int replaced = 0;
    // The callback runs when the progress dialog appears. Adding a dot to the prefix matches only
    // names that extend North's final path, not the final file that holds the older bytes.
    m_onProgress = [&] { replaced = failWritesTo(northFile + QLatin1Char('.')); };
    // Replacing the older files is agreed to; the failure box has one button.
    recordBoxes(m_boxes, [](QMessageBox* box) {
        // Picks Yes on the replace question, and the only button on the failure box.
        return box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->buttons().value(0);
    });

    window->handleWriteDMXAction();
    // Exactly one open descriptor matched North's prefix.
    QCOMPARE(replaced, 1);
    // Two boxes are expected: the replace question, then the failure.
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_boxes.last().title, QStringLiteral("Write DMX Failed"));
    QCOMPARE(m_boxes.last().text, "Unable to write DMX file " + northFile + ".");
    QVERIFY2(m_boxes.last().details.contains(QStringLiteral("No space left on device")),
             qPrintable(m_boxes.last().details));
    // Both older files keep their bytes, including South's, and no partial or temporary file
    // remains.
    QCOMPARE(readAll(northFile), QByteArray("older north"));
    QCOMPARE(readAll(southFile), QByteArray("older south"));
    QCOMPARE(entries(m_dir->path()), (QStringList{"park_North.dmx", "park_South.dmx"}));
    // Period and controller modes are restored after a failure during writing.
    QCOMPARE(window->engine()->getPeriod(), 25u);
    for (Controller* c : window->mapModel()->getControllers())
        QCOMPARE(c->getMode(), ControllerLive);
}

void TestWriteDmx::oddMaps_data()
{
    QTest::addColumn<QList<ControllerSpec>>("map");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("southBlock");
    QTest::addColumn<bool>("reported");

    QList<ControllerSpec> noLights = parkMap();
    noLights[1].lights.clear();
    QTest::newRow("controller without lights")
        << noLights << QStringList{"park_North.dmx", "park_South.dmx"} << block(0, {}, QByteArray())
        << false;
    // With no controllers nothing is written and nothing is reported, but the rate is still asked.
    QTest::newRow("no controllers") << QList<ControllerSpec>{} << QStringList{} << QByteArray() << false;
    QList<ControllerSpec> longName = parkMap();
    // A 300-character name is longer than common file systems allow for one name, and nothing is
    // written at all, not even North's file.
    longName[1].name = QString(300, QLatin1Char('s'));
    QTest::newRow("name too long for a file") << longName << QStringList{} << QByteArray() << true;
}

void TestWriteDmx::oddMaps()
{
    QFETCH(QList<ControllerSpec>, map);
    QFETCH(QStringList, files);
    QFETCH(QByteArray, southBlock);
    QFETCH(bool, reported);
    auto window = exportWindow(map);
    QVERIFY(window);
    window->handleWriteDMXAction();
    // The rate is asked in every row, so these failures surface only after the rate dialog.
    QCOMPARE(m_rateAsks.size(), 1);
    QCOMPARE(entries(m_dir->path()), files);
    QCOMPARE(m_boxes.size(), reported ? 1 : 0);
    if (reported) {
        QVERIFY(m_boxes.first().text.startsWith(QStringLiteral("Unable to write DMX file ")
                                                + path(QStringLiteral("park_sss"))));
        // A failure on the long name stops the export before any progress dialog.
        QVERIFY(m_progress.isEmpty());
    }
    // Rows without a South file give an empty southBlock and skip this check.
    if (!southBlock.isEmpty()) {
        const QString southFile = path(QStringLiteral("park_South.dmx"));
        QCOMPARE(readAll(southFile), headerOf(southFile) + southBlock);
    }
    for (Controller* c : window->mapModel()->getControllers())
        QCOMPARE(c->getMode(), ControllerLive);
}

void TestWriteDmx::showLongerThanADayIsRefused_data()
{
    QTest::addColumn<quint32>("duration");
    QTest::addColumn<bool>("refused");
    // Exactly one day (86400000 ms) is accepted; one millisecond more is refused.
    QTest::newRow("one day") << 86400000u << false;
    QTest::newRow("one day and 1 ms") << 86400001u << true;
    QTest::newRow("longest duration") << 4294967295u << true;
}

// The export renders without events to its end: a show the transport calls
// invalid is refused with the transport's message before anything is asked.
void TestWriteDmx::showLongerThanADayIsRefused()
{
    QFETCH(quint32, duration);
    QFETCH(bool, refused);
    auto window = exportWindow(parkMap());
    QVERIFY(window);
    // The red effect from exportWindow is the root's first effect.
    Effect* red = window->rootEffect()->getEffects().first();
    red->setEndFixedTime(duration);
    // Effect times are recomputed so the root's end follows the new duration.
    window->rootEffect()->updateEffectTimes();
    QVERIFY(window->rootEffect()->getEnd() > 0);
    // An accepted show then stops at the file dialog, so none of the rows writes anything.
    answer(QString());

    // Triggered through the action, so the check also covers the action's connection to the
    // handler.
    window->findChild<QAction*>(QStringLiteral("writeDMXAction"))->trigger();
    QCOMPARE(m_fileAsks.size(), refused ? 0 : 1);
    QCOMPARE(m_boxes.size(), refused ? 1 : 0);
    if (refused) {
        // isOneDayError decides whether the box carries the one-day message.
        QVERIFY(isOneDayError(m_boxes.first()));
        QCOMPARE(m_boxes.first().parent, window.get());
    }
    QVERIFY(m_rateAsks.isEmpty());
    QVERIFY(m_progress.isEmpty());
    QVERIFY(entries(m_dir->path()).isEmpty());
    QVERIFY(window->engine()->getPaused());
    QVERIFY(!window->lightSim()->isPaused());
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestWriteDmx)
#include "tst_writedmx.moc"
