/*
 * Runs the whole program start inside the test process and checks what it leaves behind. runWith
 * builds a C-style argument vector and hands it to ManagementProgram::run, which creates the
 * application and the main window. A window-shown hook, installed before the run, copies what only
 * exists while the application lives into the file-wide Seen record: the high-DPI attribute, two
 * resource files, the splash state, the title and the engine state. It then queues a close for
 * when the event loop starts. After run returns, the test checks the exit code, the recorded
 * values and the collected log, and that closing the window stored the options.
 */
#include "effectengine.h"
#include "managementprogram.h"
#include "mapmodelfixture.h"
#include "messagelog.h"
#include "rezoriza.h"
#include "settingsfolder.h"
#include "splashscreen.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <vector>

// The whole start, run in this process: no application object exists until
// ManagementProgram::run makes one; the window closes itself once the splash
// has gone.
class TestManagementProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startsAndEndsWithTheLastWindow_data();
    void startsAndEndsWithTheLastWindow();

private:
    static int runWith(const QStringList& arguments);
};

namespace {

// Values copied out inside the hook, while the application and its widgets exist, so they can be
// checked after run has returned.
struct Seen
{
    bool highDpiDisabled = false;
    bool resources = false;
    bool splashShownOnTop = false;
    QSize splashSize;
    bool splashClosedByItself = false;
    QString title;
    bool engineRunning = false;
};

// File-wide so the capture-less hook lambda can write to it; each row resets it before the run.
Seen s_seen;

} // namespace

void TestManagementProgram::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
}

void TestManagementProgram::cleanup()
{
    // Clears the hook so a later row does not run the previous row's lambda against a new window.
    ManagementProgram::setWindowShownHook({});
}

int TestManagementProgram::runWith(const QStringList& arguments)
{
    // storage owns the argument bytes and argv only points into them, so storage must stay alive
    // until run returns. The first entry stands as the program name: arguments {"-x"} give an argc
    // of 2.
    std::vector<QByteArray> storage{QByteArray("rigwarden")};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    // The vector ends in a null pointer as a real main's does, but the count passed to run leaves
    // that terminator out.
    argv.push_back(nullptr);
    return ManagementProgram::run(int(storage.size()), argv.data());
}

void TestManagementProgram::startsAndEndsWithTheLastWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("extra arguments ignored") << QStringList{"--map", "missing.map", "-x"};
}

void TestManagementProgram::startsAndEndsWithTheLastWindow()
{
    QFETCH(QStringList, arguments);
    s_seen = Seen();
    // Collects messages for the whole run; after run they are searched for the warning about an
    // attribute set after the application was created.
    MessageLog log;
    ManagementProgram::setWindowShownHook([](RezoRiza& window) {
        // Cleared from inside the run, after the program has started. The frame_rate key checked
        // at the end can then only have been written by the close.
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
        s_seen.highDpiDisabled = QCoreApplication::testAttribute(Qt::AA_DisableHighDpiScaling);
        s_seen.resources = QFile::exists(QStringLiteral(":/images/splash.png"))
                           && QFile::exists(QStringLiteral(":/images/icons/new_map.png"));
        SplashScreen* splash = nullptr;
        // Keeps the last SplashScreen among the top-level widgets. If there is none, splash stays
        // null, the splash fields keep their false or empty defaults, and the later checks on them
        // fail.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<SplashScreen*>(widget))
                splash = found;
        }
        if (splash) {
            s_seen.splashShownOnTop = splash->isVisible()
                                      && splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            s_seen.splashSize = splash->size();
        }
        s_seen.title = window.windowTitle();
        s_seen.engineRunning = !window.engine()->getPaused();
        // Once the event loop runs, the splash closes itself after its timer.
        QTimer::singleShot(0, &window, [&window, splash] {
            if (splash) {
                // Spins events for up to 10 seconds while waiting for the splash's own timer to
                // hide it.
                QTRY_VERIFY_WITH_TIMEOUT(!splash->isVisible(), 10000);
                s_seen.splashClosedByItself = !splash->isVisible();
            }
            // Closing the window is what lets run leave its event loop and return the code checked
            // below.
            window.close();
        });
    });

    const int code = runWith(arguments);
    // Restores the default message handler, as run may have installed its own.
    qInstallMessageHandler(nullptr);

    QCOMPARE(code, 0);
    QVERIFY(s_seen.highDpiDisabled);
    QVERIFY(s_seen.resources);
    QVERIFY(s_seen.splashShownOnTop);
    QCOMPARE(s_seen.splashSize, QSize(600, 600));
    QVERIFY(s_seen.splashClosedByItself);
    QCOMPARE(s_seen.title, QStringLiteral("Orvane Rigwarden "));
    QVERIFY(s_seen.engineRunning);
    for (const QString& message : qAsConst(log.messages))
        QVERIFY2(!message.contains(QLatin1String("must be set before QCoreApplication")),
                 qPrintable(message));
    // The close stored the options.
    QVERIFY(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"))
                .contains(QStringLiteral("frame_rate")));
}

// No application object is made before the tests, because run must create it. Attributes such as
// AA_DisableHighDpiScaling only take effect when set before that.
QTEST_APPLESS_MAIN(TestManagementProgram)
#include "tst_managementprogram.moc"
