/*
 * These tests check that the folders remembered for the map, the show and DMX export are saved as
 * absolute paths, however the file names were written. The data-driven test builds a window from
 * relative command-line names while a scoped WorkingFolder points the current directory elsewhere.
 * The other test switches the working folder before Save Show As and Write DMX, with hooks that
 * answer relative names. Both tests compare the window's folders and the values stored after
 * saveSettings against cleaned absolute paths. Each test expects that no message box was recorded.
 */
#include "daroraredodu.h"
#include "effectengine.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "windowtesting.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace WindowTesting;
using ShowFixture::examplePath;

// The folders the program remembers for its next run (map, show and DMX
// files) are stored absolute, whatever form the file names came in: the
// next run may start in another folder.
class TestRememberedFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandLineFilesGiveAbsoluteFolders_data();
    void commandLineFilesGiveAbsoluteFolders();
    void chosenFilesGiveAbsoluteFolders();

private:
    // Runs the window's work with the working folder at from.
    QString inFolder(const QString& from);
    // Reads one key from the program's settings as a string, which is empty when the key is unset.
    static QString stored(const char* key)
    {
        return QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"))
            .value(QLatin1String(key))
            .toString();
    }

    QTemporaryDir m_dir;
    QString m_shows;
    QList<BoxSeen> m_boxes;
};

namespace {

// Sets the working folder for its life.
class WorkingFolder
{
public:
    // The current path is captured before switching. ok stays false when the folder cannot be
    // entered.
    explicit WorkingFolder(const QString& folder) : m_before(QDir::currentPath())
    {
        ok = QDir::setCurrent(folder);
    }
    // The destructor restores the earlier folder even when a QVERIFY returns early from the scope.
    ~WorkingFolder() { QDir::setCurrent(m_before); }
    bool ok = false;

private:
    QString m_before;
};

} // namespace

void TestRememberedFolders::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
    // <test folder>/shows holds the example map and show; <test folder>/run
    // is where the program starts.
    const QDir dir(m_dir.path());
    QVERIFY(dir.mkpath(QStringLiteral("shows")));
    QVERIFY(dir.mkpath(QStringLiteral("run")));
    // The path is cleaned so that string comparisons against the folders the window reports see
    // one exact form.
    m_shows = QDir::cleanPath(dir.filePath(QStringLiteral("shows")));
    for (const char* name : {"example.map", "example.sho"}) {
        // The copy fails if the target already exists. initTestCase runs once per test run, so it
        // targets files that are not yet there.
        QVERIFY(QFile::copy(examplePath(QLatin1String(name)),
                            m_shows + QLatin1Char('/') + QLatin1String(name)));
    }
}

void TestRememberedFolders::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    m_boxes.clear();
    // Every message box shown is recorded, and each test ends by requiring that none appeared.
    recordBoxes(m_boxes);
}

void TestRememberedFolders::cleanup()
{
    ShellHooks::reset();
}

void TestRememberedFolders::commandLineFilesGiveAbsoluteFolders_data()
{
    QTest::addColumn<QString>("from"); // working folder, in the test folder
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("show");
    QTest::newRow("the files' own folder, bare names") << "shows" << "example.map" << "example.sho";
    QTest::newRow("the folder above") << "." << "shows/example.map" << "shows/example.sho";
    // Starting from run, the show name ./../shows/example.sho still resolves to <test
    // folder>/shows.
    QTest::newRow("a folder beside") << "run" << "../shows/example.map" << "./../shows/example.sho";
}

void TestRememberedFolders::commandLineFilesGiveAbsoluteFolders()
{
    QFETCH(QString, from);
    QFETCH(QString, map);
    QFETCH(QString, show);
    std::unique_ptr<DaroRaredodu> window;
    {
        // The window is built inside this scope, so the working folder is back to its earlier
        // value before the checks. The window's folders must therefore already be absolute.
        WorkingFolder working(QDir(m_dir.path()).filePath(from));
        QVERIFY(working.ok);
        window = newWindow(map, show);
        window->engine()->setPaused(true);
    }
    // Three top-level effects confirm that the show was actually found through the relative name.
    QCOMPARE(window->rootEffect()->getEffects().size(), 3);
    QCOMPARE(window->mapFolder(), m_shows);
    QCOMPARE(window->showPath(), m_shows);
    // saveSettings writes the remembered folders that stored() reads back.
    window->saveSettings();
    QCOMPARE(stored("map_path"), m_shows);
    QCOMPARE(stored("show_path"), m_shows);
    QVERIFY(m_boxes.isEmpty());
}

void TestRememberedFolders::chosenFilesGiveAbsoluteFolders()
{
    auto window = newWindow(m_shows + QStringLiteral("/example.map"),
                            m_shows + QStringLiteral("/example.sho"));
    window->engine()->setPaused(true);
    QString answer;
    // The chooser captures answer by reference, so each command below gets the value set just
    // before it.
    ShellHooks::setSaveFileChooser(
        [&answer](QWidget*, const QString&, const QString&, const QString&) { return answer; });
    // Any integer prompt is accepted with 1.
    ShellHooks::setIntChooser([](QWidget*, const QString&, const QString&, int, int, int, int,
                                 bool* ok, Qt::WindowFlags) {
        *ok = true;
        return 1;
    });
    {
        WorkingFolder working(QDir(m_dir.path()).filePath(QStringLiteral("run")));
        QVERIFY(working.ok);
        // Seen from run, this name points at the shows folder, so the remembered show folder must
        // be m_shows.
        answer = QStringLiteral("../shows/copy.sho");
        window->handleSaveShowAsAction();
        // The bare DMX name resolves against the working folder at that moment, which is run. The
        // file checked below carries a suffix after the base name.
        answer = QStringLiteral("park.dmx");
        window->handleWriteDMXAction();
    }
    // Cleaned in the same way as m_shows, so that it matches the absolute folder the window
    // remembers.
    const QString run = QDir::cleanPath(QDir(m_dir.path()).filePath(QStringLiteral("run")));
    QVERIFY(QFile::exists(m_shows + QStringLiteral("/copy.sho")));
    QVERIFY(QFile::exists(run + QStringLiteral("/park_Interface A.dmx")));
    QCOMPARE(window->showPath(), m_shows);
    QCOMPARE(window->dmxFolder(), run);
    window->saveSettings();
    QCOMPARE(stored("show_path"), m_shows);
    QCOMPARE(stored("dmx_path"), run);
    QVERIFY(m_boxes.isEmpty());
}

QTEST_MAIN(TestRememberedFolders)
#include "tst_rememberedfolders.moc"
