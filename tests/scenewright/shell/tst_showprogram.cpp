/*
 * Starts the whole program inside this process through ShowProgram::run, once for each argument
 * list. A hook that runs when the window is shown records the state at that moment, then closes
 * the window so that run returns. The test then checks the exit code and the recorded state. It
 * also checks that no message warned about attributes set after the application object was made,
 * and that closing wrote frame_rate to the settings.
 */
#include "colorscreenrepresentation.h"
#include "daroraredodu.h"
#include "effectengine.h"
#include "mapmodelfixture.h"
#include "messagelog.h"
#include "metaeffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showprogram.h"
#include "splashscreen.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <vector>

// The whole start, run in this process: no application object exists
// until ShowProgram::run makes one, and the window closes itself once shown.
class TestShowProgram : public QObject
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

// Filled by the window-shown hook while ShowProgram::run is still running, and read only after run
// returns. It is kept at file scope because the hook lambda captures nothing.
struct Seen
{
    bool highDpiDisabled = false;
    bool resources = false;
    bool splashVisible = false;
    QString title;
    bool rootEmpty = false;
    bool engineRunning = false;
};

Seen s_seen;

} // namespace

void TestShowProgram::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    // A map that does not load is reported in a box; nobody is there to
    // answer it.
    ShellHooks::setDialogRunner([](QMessageBox*) { return nullptr; });
}

void TestShowProgram::cleanup()
{
    ShowProgram::setWindowShownHook({});
}

int TestShowProgram::runWith(const QStringList& arguments)
{
    // The program name goes first as argv[0]. The storage vector keeps each byte array alive for
    // as long as run holds pointers into it.
    std::vector<QByteArray> storage{QByteArray("scenewright")};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    // argv ends with a null pointer, as main expects, but argc counts only the real arguments. For
    // example, the "no options" row gives an argc of 1.
    argv.push_back(nullptr);
    return ShowProgram::run(int(storage.size()), argv.data());
}

void TestShowProgram::startsAndEndsWithTheLastWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no options") << QStringList();
    QTest::newRow("missing map and show") << QStringList{"-m", "missing.map", "-s", "missing.sho"};
    QTest::newRow("long names and demo") << QStringList{"--map", "missing.map", "--demoMode"};
    QTest::newRow("extra positional arguments ignored") << QStringList{"one", "two", "-d"};
}

void TestShowProgram::startsAndEndsWithTheLastWindow()
{
    QFETCH(QStringList, arguments);
    // The settings are cleared first, so the frame_rate check at the end can pass only if closing
    // the window wrote it.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    s_seen = Seen();
    MessageLog log;
    ShowProgram::setWindowShownHook([](DaroRaredodu& window) {
        s_seen.highDpiDisabled = QCoreApplication::testAttribute(Qt::AA_DisableHighDpiScaling);
        s_seen.resources = QFile::exists(QStringLiteral(":/RGBGamut.png"))
                           && QFile::exists(QStringLiteral(":/images/splash.png"))
                           && QFile::exists(QStringLiteral(":/images/icons/open_map.png"));
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<SplashScreen*>(widget))
                s_seen.splashVisible = widget->isVisible();
        }
        s_seen.title = window.windowTitle();
        s_seen.rootEmpty = window.rootEffect() && window.rootEffect()->getEffects().isEmpty();
        s_seen.engineRunning = !window.engine()->getPaused();
        // The close is queued on the event loop so the hook returns before the window goes.
        // Closing the last window ends run with its exit code.
        QTimer::singleShot(0, &window, &QWidget::close);
    });

    const int code = runWith(arguments);
    // Puts back Qt's default message handler before the checks, since run has returned.
    qInstallMessageHandler(nullptr);

    QCOMPARE(code, 0);
    QVERIFY(s_seen.highDpiDisabled);
    QVERIFY(s_seen.resources);
    // The window is built while the splash is up.
    QVERIFY(s_seen.splashVisible);
    QCOMPARE(s_seen.title, QStringLiteral("Orvane Scenewright"));
    QVERIFY(s_seen.rootEmpty);
    QVERIFY(s_seen.engineRunning);
    for (const QString& message : qAsConst(log.messages))
        QVERIFY2(!message.contains(QLatin1String("must be set before QCoreApplication")),
                 qPrintable(message));
    // The close stored the settings.
    QVERIFY(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"))
                .contains(QStringLiteral("frame_rate")));
}

// No application object is made here, because ShowProgram::run must set its attributes before it
// creates one.
QTEST_APPLESS_MAIN(TestShowProgram)
#include "tst_showprogram.moc"
