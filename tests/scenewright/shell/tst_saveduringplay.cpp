#include "daroraredodu.h"
#include "effectengine.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "windowtesting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace WindowTesting;
using ShowFixture::examplePath;

// Saving while the show plays: the file holds the show, not the moment of
// its play at which it was saved.
class TestSaveDuringPlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unchangedShowSavesAlikeAtAnyMoment();

private:
    QTemporaryDir m_dir;
    QList<BoxSeen> m_boxes;
};

namespace {

QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One frame at ms into the show, the clock stopped after.
void frameAt(DaroRaredodu& window, int ms)
{
    window.engine()->handleTimer(window.rootEffect()->getStartDateTime().addMSecs(ms));
    window.engine()->setPaused(true);
}

} // namespace

void TestSaveDuringPlay::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestSaveDuringPlay::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    m_boxes.clear();
    recordBoxes(m_boxes);
}

void TestSaveDuringPlay::cleanup()
{
    ShellHooks::reset();
}

void TestSaveDuringPlay::unchangedShowSavesAlikeAtAnyMoment()
{
    auto window = newWindow(examplePath(QStringLiteral("example.map")),
                            examplePath(QStringLiteral("example.sho")));
    window->engine()->setPaused(true);
    QString answer;
    ShellHooks::setSaveFileChooser(
        [&answer](QWidget*, const QString&, const QString&, const QString&) { return answer; });
    QAction* saveAs = window->findChild<QAction*>(QStringLiteral("saveShowAsAction"));
    QVERIFY(saveAs);

    // Saved before any frame; while amber wash fades in over its first
    // second; while white on the chase fades out over its last half second.
    const QStringList names{QStringLiteral("before"), QStringLiteral("early"), QStringLiteral("late")};
    const QList<int> moments{-1, 400, 17800};
    for (int i = 0; i < names.size(); ++i) {
        for (int ms = 0; ms < moments.at(i); ms += 1000)
            frameAt(*window, ms);
        if (moments.at(i) >= 0)
            frameAt(*window, moments.at(i));
        answer = m_dir.filePath(names.at(i) + QStringLiteral(".sho"));
        saveAs->trigger();
    }
    const QByteArray before = fileBytes(m_dir.filePath(QStringLiteral("before.sho")));
    QVERIFY(before.contains("<name>Amber wash</name>"));
    QCOMPARE(fileBytes(m_dir.filePath(QStringLiteral("early.sho"))), before);
    QCOMPARE(fileBytes(m_dir.filePath(QStringLiteral("late.sho"))), before);
    // The example's effects are opaque.
    QCOMPARE(before.count("<transparency>0</transparency>"), 6);
    QVERIFY(m_boxes.isEmpty());
}

QTEST_MAIN(TestSaveDuringPlay)
#include "tst_saveduringplay.moc"
