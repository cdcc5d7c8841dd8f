/*
 * Drives the main window's close path and its Exit action, with the show editor's modified flag
 * set or clear. The message box runner and the exit call are replaced through ShellHooks.
 * newWindow builds a window whose dialog runner counts each question in a Run and answers it as
 * the data row asks, and whose exit handler records each exit code. The tests then compare the
 * close result, the window's visibility, the question count and the recorded exit codes with what
 * each answer should lead to. init clears the application settings and resets the hooks before
 * every test, so no answer or stored value carries over.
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
#include <QtTest>

#include <memory>

// The save question on closing and on Exit, asked when the show editor has
// unsaved changes: "save clears" drops the flag once the save ran.
class TestMainWindowClosing : public QObject
{
    Q_OBJECT

public:
    // How the stubbed dialog runner answers: one of the three standard buttons, or Dismissed for a
    // box closed without any button, which the runner gives as a null button.
    enum Answer { Yes, No, Cancel, Dismissed };
    // Registers Answer with the meta-object system, so it can be a QTest data column and can show
    // up in failure messages.
    Q_ENUM(Answer)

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
    // The hooks' lambdas hold a reference to it, so it must outlive every close or trigger in the
    // test. exitCodes keeps each call, so a second exit would show up as a second entry.
    struct Run
    {
        int questions = 0;
        int saves = 0;
        QList<int> exitCodes;
    };
    // A window whose flag is set until a save clears it, when saveClears.
    std::unique_ptr<DaroRaredodu> newWindow(Run& run, Answer answer, bool saveClears);
};

void TestMainWindowClosing::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestMainWindowClosing::init()
{
    // Clears the settings each window writes on closing, so the frame_rate, appheight and
    // sim_background checks see only what the current test's window wrote.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
}

void TestMainWindowClosing::cleanup()
{
    // Reset after each test as well, because the installed lambdas refer to a Run or to locals
    // that are gone once the test returns.
    ShellHooks::reset();
}

std::unique_ptr<DaroRaredodu> TestMainWindowClosing::newWindow(Run& run, Answer answer,
                                                               bool saveClears)
{
    auto window = std::make_unique<DaroRaredodu>(QString(), QString(), false);
    MetaWidget* editor = window->metaWidget();
    // Marks the show as changed directly, so both close and Exit must ask the question.
    editor->m_modified = true;
    // run is captured by reference and editor by pointer, so both the window and run must outlive
    // the last question asked.
    ShellHooks::setDialogRunner([&run, answer, saveClears, editor](QMessageBox* box) -> QAbstractButton* {
        ++run.questions;
        switch (answer) {
        case Yes:
            // The save itself is not built yet: one that succeeds is played
            // by clearing the editor's flag along with the answer.
            if (saveClears)
                editor->m_modified = false;
            return box->button(QMessageBox::Yes);
        case No:
            return box->button(QMessageBox::No);
        case Cancel:
            return box->button(QMessageBox::Cancel);
        case Dismissed:
            // A null button stands for a box closed without choosing; the data rows expect it to
            // keep the window, as Cancel does.
            return nullptr;
        }
        return nullptr;
    });
    // Each exit is recorded instead of carried out, so the test can compare the list of codes
    // afterwards.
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
    // close returns false because the runner answers Cancel, and by then it has already read every
    // property of the box.
    QVERIFY(!window.close());
    QCOMPARE(title, QStringLiteral("Orvane Scenewright"));
    // The trailing newline is part of the expected text.
    QCOMPARE(text, QStringLiteral("Do you want to save changes to your current show?\n"));
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY(onTop);
}

void TestMainWindowClosing::settingsAreWrittenBeforeTheQuestion()
{
    bool writtenFirst = false;
    ShellHooks::setDialogRunner([&writtenFirst](QMessageBox* box) -> QAbstractButton* {
        QSettings settings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"));
        // Checked inside the runner, so it proves the window wrote frame_rate and appheight before
        // asking the question, not after the answer.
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
    QTest::addColumn<bool>("saveClears");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel keeps the window") << Cancel << false << false;
    QTest::newRow("box dismissed keeps the window") << Dismissed << false << false;
    QTest::newRow("no closes") << No << false << true;
    // After Yes with saveClears false the flag stays set, as after a cancelled or failed save, and
    // the window must stay open.
    QTest::newRow("yes, save cancelled or failed: kept") << Yes << false << false;
    QTest::newRow("yes, save done: closes") << Yes << true << true;
}

void TestMainWindowClosing::closeFollowsTheAnswer()
{
    QFETCH(Answer, answer);
    QFETCH(bool, saveClears);
    QFETCH(bool, closes);
    Run run;
    auto window = newWindow(run, answer, saveClears);
    window->show();
    QCOMPARE(window->close(), closes);
    QCOMPARE(window->isVisible(), !closes);
    QCOMPARE(run.questions, 1);
    // Closing the window never goes through the exit handler, whatever the answer.
    QVERIFY(run.exitCodes.isEmpty());
}

void TestMainWindowClosing::closeWithoutChangesAsksNothing()
{
    Run run;
    auto window = newWindow(run, Cancel, false);
    // Cleared after newWindow so the hooks stay installed: any question asked now would be counted
    // and answered with Cancel, keeping the window open.
    window->metaWidget()->m_modified = false;
    window->show();
    QVERIFY(window->close());
    QCOMPARE(run.questions, 0);
}

void TestMainWindowClosing::exitFollowsTheAnswer_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("saveClears");
    QTest::addColumn<bool>("quits");
    QTest::newRow("cancel goes on") << Cancel << false << false;
    QTest::newRow("no quits") << No << false << true;
    QTest::newRow("yes, save cancelled or failed: goes on") << Yes << false << false;
    QTest::newRow("yes, save done: quits") << Yes << true << true;
}

void TestMainWindowClosing::exitFollowsTheAnswer()
{
    QFETCH(Answer, answer);
    QFETCH(bool, saveClears);
    QFETCH(bool, quits);
    Run run;
    auto window = newWindow(run, answer, saveClears);
    window->show();
    // Exit goes through the action rather than close(), and it reports quitting only through the
    // exit handler.
    window->findChild<QAction*>(QStringLiteral("exitAction"))->trigger();
    QCOMPARE(run.questions, 1);
    // Either one exit with code 0, or none at all when the answer keeps the program running.
    QCOMPARE(run.exitCodes, quits ? QList<int>{0} : QList<int>{});
    // Settings are written whatever the answer.
    QVERIFY(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"))
                .contains(QStringLiteral("sim_background")));
}

void TestMainWindowClosing::exitWithoutChangesQuitsAtOnce()
{
    Run run;
    auto window = newWindow(run, Cancel, false);
    window->metaWidget()->m_modified = false;
    // The window is never shown here; with no changes, Exit still asks nothing and calls the exit
    // handler once with code 0.
    window->findChild<QAction*>(QStringLiteral("exitAction"))->trigger();
    QCOMPARE(run.questions, 0);
    QCOMPARE(run.exitCodes, QList<int>{0});
}

QTEST_MAIN(TestMainWindowClosing)
#include "tst_mainwindowclosing.moc"
