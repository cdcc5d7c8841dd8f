/*
 * Checks how the main window leaves, through the exit action or a close event, when the map is
 * clean or dirty and the save question gets each answer. Hooks stand in for the message box, the
 * save dialog and the process exit. Leaving by exit therefore shows as a recorded exit code, and
 * leaving by close as an accepted event.
 */
#include "mapmodelfixture.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace RigwardenTesting;

// Exit and window close: the settings are written first, a changed map is
// asked about, and a save that did not happen keeps the window.
class TestRezoRizaLeaving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void leaving_data();
    void leaving();
    void questionText();

private:
    // Lives for the whole run; rows that save write left.map here.
    QTemporaryDir m_folder;
};

void TestRezoRizaLeaving::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
    QVERIFY(m_folder.isValid());
}

void TestRezoRizaLeaving::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
}

void TestRezoRizaLeaving::cleanup()
{
    ShellHooks::reset();
}

void TestRezoRizaLeaving::leaving_data()
{
    // Each row gives the answer to the save question and the save path, then whether the window
    // leaves, how many boxes appear and whether the file was saved. A failed save shows a second
    // box and keeps the window. A cancelled save dialog keeps it with no second box, and a clean
    // map asks nothing.
    QTest::addColumn<bool>("byExit");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<int>("answer");
    // The save dialog's answer: a file in the temporary folder, a path in a
    // missing folder (the save fails), or nothing (cancelled).
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("saved");

    for (bool byExit : {true, false}) {
        // Each of the six cases is made twice, once per way of leaving, with the way in the row
        // name.
        const QByteArray how = byExit ? "exit, " : "close, ";
        QTest::newRow((how + "cancel").constData()) << byExit << true << int(QMessageBox::Cancel) << QString()
                                      << false << 1 << false;
        QTest::newRow((how + "no").constData()) << byExit << true << int(QMessageBox::No) << QString() << true
                                  << 1 << false;
        QTest::newRow((how + "yes, saved").constData()) << byExit << true << int(QMessageBox::Yes)
                                          << QStringLiteral("left") << true << 1 << true;
        QTest::newRow((how + "yes, save cancelled").constData()) << byExit << true << int(QMessageBox::Yes)
                                                   << QString() << false << 1 << false;
        QTest::newRow((how + "yes, save failed").constData())
            << byExit << true << int(QMessageBox::Yes) << QStringLiteral("missing/folder/left")
            << false << 2 << false;
        QTest::newRow((how + "clean").constData()) << byExit << false << int(QMessageBox::Cancel) << QString()
                                     << true << 0 << false;
    }
}

void TestRezoRizaLeaving::leaving()
{
    QFETCH(bool, byExit);
    QFETCH(bool, dirty);
    QFETCH(int, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, leaves);
    QFETCH(int, questions);
    QFETCH(bool, saved);

    // An empty answer makes the chooser return an empty name, which is taken as a cancelled save.
    // The name left has no ending, yet left.map is the file checked, so the save is expected to
    // add it. Removing that file first means its presence shows this row saved.
    const QString target = saveAs.isEmpty() ? QString() : m_folder.filePath(saveAs);
    QFile::remove(m_folder.filePath(QStringLiteral("left.map")));
    QList<BoxSeen> boxes;
    recordBoxes(boxes, QMessageBox::StandardButton(answer));
    ShellHooks::setSaveFileChooser(
        [&target](QWidget*, const QString&, const QString&, const QString&) { return target; });
    QList<int> exits;
    // Exit codes are recorded instead of ending the process.
    ShellHooks::setExitHandler([&exits](int code) { exits << code; });

    auto window = newWindow();
    window->setDirty(dirty);
    bool accepted = false;
    if (byExit) {
        window->handleExitAction();
        // Leaving by exit counts only if the handler was reached, and then with code 0.
        accepted = !exits.isEmpty();
        if (accepted)
            QCOMPARE(exits, QList<int>{0});
    } else {
        // A close event sent straight to the window is accepted when the window agrees to close;
        // this way must not reach the exit handler.
        QCloseEvent event;
        QCoreApplication::sendEvent(window.get(), &event);
        accepted = event.isAccepted();
        QVERIFY(exits.isEmpty());
    }
    QCOMPARE(accepted, leaves);
    QCOMPARE(boxes.size(), questions);
    QCOMPARE(QFile::exists(m_folder.filePath(QStringLiteral("left.map"))), saved);
    // The map stays dirty unless the save happened.
    QCOMPARE(window->getDirty(), dirty && !saved);
    // The options are written before the question.
    QVERIFY(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"))
                .contains(QStringLiteral("frame_rate")));
}

void TestRezoRizaLeaving::questionText()
{
    QList<BoxSeen> boxes;
    recordBoxes(boxes, QMessageBox::Cancel);
    // The exit handler fails the test if reached, since answering Cancel must keep the window
    // open.
    ShellHooks::setExitHandler([](int) { QFAIL("left"); });
    auto window = newWindow();
    window->setDirty(true);
    window->handleExitAction();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).title, QStringLiteral("Orvane Rigwarden"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("Do you want to save changes to your current map?\n"));
    QCOMPARE(boxes.at(0).icon, QMessageBox::Warning);
    QCOMPARE(boxes.at(0).buttons.size(), 3);
}

QTEST_MAIN(TestRezoRizaLeaving)
#include "tst_rezorizaleaving.moc"
