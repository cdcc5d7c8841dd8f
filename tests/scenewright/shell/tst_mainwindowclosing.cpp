/*
 * Tests that closing the main window, or triggering its Exit action, asks the save question only
 * while the show editor's metaWidget is marked modified, and that what happens next follows the
 * answer and the save outcome. ShellHooks swaps in lambdas for the save file chooser, the
 * message-box runner and the exit handler, so no modal dialog opens and the process never quits.
 * newWindow wires these hooks to a Run record that counts questions and failure boxes and collects
 * exit codes. Each data row then compares those counts and the window's state with the expected
 * ones. init and cleanup reset the hooks, so one test's lambdas never reach the next.
 */
#include "daroraredodu.h"
#include "mapmodelfixture.h"
#include "metawidget.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The save question on closing and on Exit, asked when the show editor has
// unsaved changes. After "Yes" the save itself runs: its file chooser is
// cancelled, names a file in a missing folder (the save fails), or names a
// file in a temporary folder.
class TestMainWindowClosing : public QObject
{
    Q_OBJECT

public:
    // How the stubbed runner answers the question. Dismissed returns no button, as when the box is
    // closed without a choice.
    enum Answer { Yes, No, Cancel, Dismissed };
    Q_ENUM(Answer)
    enum Save { NoSave, SaveCancelled, SaveFails, SaveDone };
    Q_ENUM(Save)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void questionHasTitleTextAndButtons();
    void settingsAreWrittenBeforeTheQuestion();
    void closeFollowsTheAnswer_data();
    void closeFollowsTheAnswer();
    void closeWithoutChangesAsksNothing();
    void exitFollowsTheAnswer_data();
    void exitFollowsTheAnswer();
    void exitWithoutChangesQuitsAtOnce();

private:
    // Counters filled by the hooks of one newWindow call. The lambdas capture it by reference, so
    // it must outlive the window's close and exit.
    struct Run
    {
        int questions = 0;
        int saveFailures = 0;
        QList<int> exitCodes;
    };
    // A window with unsaved changes, whose question gets answer and whose
    // save goes as save says.
    std::unique_ptr<DaroRaredodu> newWindow(Run& run, Answer answer, Save save);

    // Shared by every test, so each SaveDone row writes over the same park.sho.
    QTemporaryDir m_folder;
};

void TestMainWindowClosing::initTestCase()
{
    // Every SaveDone row depends on this folder existing.
    QVERIFY(m_folder.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestMainWindowClosing::init()
{
    // Clearing the store lets the tests that read settings see only the keys written by the window
    // under test.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
}

void TestMainWindowClosing::cleanup()
{
    ShellHooks::reset();
}

std::unique_ptr<DaroRaredodu> TestMainWindowClosing::newWindow(Run& run, Answer answer, Save save)
{
    auto window = std::make_unique<DaroRaredodu>(QString(), QString(), false);
    // Sets the flag directly, so the question comes up without editing a show.
    window->metaWidget()->m_modified = true;
    const QString folder = m_folder.path();
    // The lambda copies save and the folder path, so it holds no reference to the test object.
    ShellHooks::setSaveFileChooser([save, folder](QWidget*, const QString&, const QString&,
                                                  const QString&) {
        switch (save) {
        case SaveFails:
            return folder + QStringLiteral("/missing/park");
        case SaveDone:
            // With its extension: an earlier test's park.sho is replaced
            // without the question about a name the dialog did not confirm.
            return folder + QStringLiteral("/park.sho");
        default:
            return QString();
        }
    });
    ShellHooks::setDialogRunner([&run, answer](QMessageBox* box) -> QAbstractButton* {
        // The report after a failed save goes through the same runner. It is told apart by its
        // title, counted on its own and acknowledged with Ok, so run.questions counts only the
        // save question.
        if (box->windowTitle() == QLatin1String("Save Failed")) {
            ++run.saveFailures;
            return box->button(QMessageBox::Ok);
        }
        ++run.questions;
        switch (answer) {
        case Yes:
            return box->button(QMessageBox::Yes);
        case No:
            return box->button(QMessageBox::No);
        case Cancel:
            return box->button(QMessageBox::Cancel);
        case Dismissed:
            // nullptr stands for a box closed without pressing any button.
            return nullptr;
        }
        return nullptr;
    });
    // Codes are recorded instead of quitting, so the tests can check for no exit or a single 0.
    ShellHooks::setExitHandler([&run](int code) { run.exitCodes << code; });
    return window;
}

void TestMainWindowClosing::questionHasTitleTextAndButtons()
{
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool onTop = false;
    // The runner records the box's properties into these locals. It answers Cancel, which keeps
    // the window open, so close() returns false.
    ShellHooks::setDialogRunner([&](QMessageBox* box) -> QAbstractButton* {
        title = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        icon = box->icon();
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        return box->button(QMessageBox::Cancel);
    });
    DaroRaredodu window(QString(), QString(), false);
    window.metaWidget()->m_modified = true;
    window.show();
    QVERIFY(!window.close());
    QCOMPARE(title, QStringLiteral("Orvane Scenewright"));
    QCOMPARE(text, QStringLiteral("Do you want to save changes to your current show?\n"));
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(onTop);
}

void TestMainWindowClosing::settingsAreWrittenBeforeTheQuestion()
{
    bool writtenFirst = false;
    // The store is read from inside the runner, that is, while the question is open. Finding both
    // keys proves the settings were written before asking.
    ShellHooks::setDialogRunner([&writtenFirst](QMessageBox* box) -> QAbstractButton* {
        QSettings settings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"));
        writtenFirst = settings.contains(QStringLiteral("frame_rate"))
                       && settings.contains(QStringLiteral("appheight"));
        return box->button(QMessageBox::Cancel);
    });
    DaroRaredodu window(QString(), QString(), false);
    window.metaWidget()->m_modified = true;
    window.show();
    QVERIFY(!window.close());
    QVERIFY(writtenFirst);
}

void TestMainWindowClosing::closeFollowsTheAnswer_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Save>("save");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("saveFailures");
    // Only No and a completed save let the window close. saveFailures is 1 only for the row whose
    // path lies in the missing folder.
    QTest::newRow("cancel keeps the window") << Cancel << NoSave << false << 0;
    QTest::newRow("box dismissed keeps the window") << Dismissed << NoSave << false << 0;
    QTest::newRow("no closes") << No << NoSave << true << 0;
    QTest::newRow("yes, save cancelled: kept") << Yes << SaveCancelled << false << 0;
    QTest::newRow("yes, save failed: kept") << Yes << SaveFails << false << 1;
    QTest::newRow("yes, save done: closes") << Yes << SaveDone << true << 0;
}

void TestMainWindowClosing::closeFollowsTheAnswer()
{
    QFETCH(Answer, answer);
    QFETCH(Save, save);
    QFETCH(bool, closes);
    QFETCH(int, saveFailures);
    Run run;
    auto window = newWindow(run, answer, save);
    window->show();
    QCOMPARE(window->close(), closes);
    QCOMPARE(window->isVisible(), !closes);
    QCOMPARE(run.questions, 1);
    QCOMPARE(run.saveFailures, saveFailures);
    // The flag stays set whenever the window stays open, and also after No because nothing was
    // saved. It is cleared only after a completed save.
    QCOMPARE(window->metaWidget()->m_modified, !closes || answer == No);
    // Closing the window never calls the exit handler.
    QVERIFY(run.exitCodes.isEmpty());
}

void TestMainWindowClosing::closeWithoutChangesAsksNothing()
{
    Run run;
    auto window = newWindow(run, Cancel, NoSave);
    // newWindow marks the window modified, so the flag is cleared here. The Cancel answer must
    // then never be used.
    window->metaWidget()->m_modified = false;
    window->show();
    QVERIFY(window->close());
    QCOMPARE(run.questions, 0);
}

void TestMainWindowClosing::exitFollowsTheAnswer_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Save>("save");
    QTest::addColumn<bool>("quits");
    QTest::newRow("cancel goes on") << Cancel << NoSave << false;
    QTest::newRow("no quits") << No << NoSave << true;
    QTest::newRow("yes, save cancelled: goes on") << Yes << SaveCancelled << false;
    QTest::newRow("yes, save failed: goes on") << Yes << SaveFails << false;
    QTest::newRow("yes, save done: quits") << Yes << SaveDone << true;
}

void TestMainWindowClosing::exitFollowsTheAnswer()
{
    QFETCH(Answer, answer);
    QFETCH(Save, save);
    QFETCH(bool, quits);
    Run run;
    auto window = newWindow(run, answer, save);
    window->show();
    // Exit is reached through the action's object name, so renaming that objectName breaks these
    // tests.
    window->findChild<QAction*>(QStringLiteral("exitAction"))->trigger();
    QCOMPARE(run.questions, 1);
    // Quitting calls the exit handler once with 0. Every other answer leaves the list empty.
    QCOMPARE(run.exitCodes, quits ? QList<int>{0} : QList<int>{});
    // Settings are written whatever the answer.
    QVERIFY(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"))
                .contains(QStringLiteral("sim_background")));
}

void TestMainWindowClosing::exitWithoutChangesQuitsAtOnce()
{
    Run run;
    auto window = newWindow(run, Cancel, NoSave);
    window->metaWidget()->m_modified = false;
    // The window is never shown, yet Exit still skips the question and reports 0.
    window->findChild<QAction*>(QStringLiteral("exitAction"))->trigger();
    QCOMPARE(run.questions, 0);
    QCOMPARE(run.exitCodes, QList<int>{0});
}

QTEST_MAIN(TestMainWindowClosing)
#include "tst_mainwindowclosing.moc"
