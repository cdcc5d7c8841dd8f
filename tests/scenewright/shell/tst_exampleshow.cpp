#include "daroraredodu.h"
#include "effectengine.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showprogram.h"

#include <QDir>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <vector>

// The example map and show as scripts/run.sh opens them: the program's own
// start (command line, map, show, the root's first frame, init), then frames
// driven by hand at chosen show times, the lights read as the simulation
// window reads them.
class TestExampleShow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cornerAccentsPlayInTheirWindow_data();
    void cornerAccentsPlayInTheirWindow();

private:
    static QString examplePath(const QString& name);
};

namespace {

constexpr quint64 FirstCorner = 0x100;
constexpr quint64 LastCorner = 0x11F;

struct Seen
{
    bool started = false;
    QString failure;
    QColor first;
    QColor last;
    int nestedBegin = -1;
    int nestedEnd = -1;
};

Seen s_seen;

bool isRed(const QColor& c)
{
    return c.isValid() && c.red() > 150 && c.green() < 80 && c.blue() < 80;
}

bool isBlue(const QColor& c)
{
    return c.isValid() && c.blue() > 150 && c.red() < 80;
}

QString describe(const QColor& c)
{
    return c.isValid() ? c.name() : QStringLiteral("none");
}

} // namespace

void TestExampleShow::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    ShellHooks::setDialogRunner([](QMessageBox*) { return nullptr; });
    QVERIFY(QFile::exists(examplePath(QStringLiteral("example.map"))));
    QVERIFY(QFile::exists(examplePath(QStringLiteral("example.sho"))));
}

QString TestExampleShow::examplePath(const QString& name)
{
    return QDir::cleanPath(QStringLiteral(SCENEWRIGHT_TEST_DATA "/../../../examples/") + name);
}

void TestExampleShow::cornerAccentsPlayInTheirWindow_data()
{
    QTest::addColumn<int>("showMs");
    QTest::addColumn<bool>("firstRed");
    QTest::addColumn<bool>("lastBlue");
    // "Corner accents" opens 2 s after "White on the chase" (10 s) and runs
    // to its end (18 s); its red child has its first 3 s, the blue the next.
    QTest::newRow("11 s: white only") << 11000 << false << false;
    QTest::newRow("13 s: first corner red") << 13000 << true << false;
    QTest::newRow("16 s: last corner blue") << 16000 << false << true;
}

void TestExampleShow::cornerAccentsPlayInTheirWindow()
{
    QFETCH(int, showMs);
    QFETCH(bool, firstRed);
    QFETCH(bool, lastBlue);

    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    s_seen = Seen();
    ShowProgram::setWindowShownHook([showMs](DaroRaredodu& window) {
        s_seen.started = true;
        QTimer::singleShot(0, &window, &QWidget::close);
        MetaEffect* root = window.rootEffect();
        EffectEngine* engine = window.engine();
        Light* first = window.mapModel()->getLight(FirstCorner);
        Light* last = window.mapModel()->getLight(LastCorner);
        if (!root || root->getEffects().size() != 3 || !first || !last) {
            s_seen.failure = QStringLiteral("the example map or show did not load");
            return;
        }
        for (Effect* e : root->getEffects()) {
            if (qobject_cast<MetaEffect*>(e)) {
                s_seen.nestedBegin = e->getBegin();
                s_seen.nestedEnd = e->getEnd();
            }
        }
        // The show's clock started when it was loaded; the frames run at
        // chosen times after that start, one second apart up to the time
        // asked for, so that every window opens as it does in real time.
        engine->setPaused(true);
        const QDateTime start = root->getStartDateTime();
        const QMetaObject::Connection read
            = QObject::connect(engine, &EffectEngine::propertiesCompiled, [&] {
                  s_seen.first = first->getScreenColor();
                  s_seen.last = last->getScreenColor();
              });
        for (int ms = 1000; ms < showMs; ms += 1000) {
            engine->handleTimer(start.addMSecs(ms));
            engine->setPaused(true);
        }
        engine->handleTimer(start.addMSecs(showMs));
        engine->setPaused(true);
        QObject::disconnect(read);
    });

    std::vector<QByteArray> storage{
        QByteArray("scenewright"), QByteArray("-m"),
        examplePath(QStringLiteral("example.map")).toLocal8Bit(), QByteArray("-s"),
        examplePath(QStringLiteral("example.sho")).toLocal8Bit()};
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int code = ShowProgram::run(int(storage.size()), argv.data());
    ShowProgram::setWindowShownHook({});

    QCOMPARE(code, 0);
    QVERIFY(s_seen.started);
    QVERIFY2(s_seen.failure.isEmpty(), qPrintable(s_seen.failure));
    // The nested show keeps the window its start and end links give it.
    QCOMPARE(s_seen.nestedBegin, 12000);
    QCOMPARE(s_seen.nestedEnd, 18000);
    QVERIFY2(isRed(s_seen.first) == firstRed, qPrintable(describe(s_seen.first)));
    QVERIFY2(isBlue(s_seen.last) == lastBlue, qPrintable(describe(s_seen.last)));
    // Neither corner shows the other's accent.
    QVERIFY2(!isBlue(s_seen.first), qPrintable(describe(s_seen.first)));
    QVERIFY2(!isRed(s_seen.last), qPrintable(describe(s_seen.last)));
}

QTEST_APPLESS_MAIN(TestExampleShow)
#include "tst_exampleshow.moc"
