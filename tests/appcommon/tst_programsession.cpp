/*
 * Tests a session object that creates the application, can show a splash, shows a given window and
 * runs the event loop until that window closes or exit is called. A hook set per window class runs
 * once that window is shown. The tests use the hook to record what was true at that moment, and to
 * schedule the close or exit that ends the loop. initTestCase writes a picture and points
 * SplashContent at it, because sessions load the splash from that path. cleanup clears both hooks,
 * because they outlive a single test.
 */
#include "programsession.h"
#include "splashcontent.h"
#include "splashscreen.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <vector>

// The start-up steps both programs share, each test a whole session in this
// process: no application object exists until the session makes one.
class TstProgramSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void loopEndsWithTheLastWindowOrItsExitCode_data();
    void loopEndsWithTheLastWindowOrItsExitCode();
    void hooksBelongToTheirWindowClass();

private:
    // Kept for the whole test case so the splash picture path stays valid for every session run.
    QTemporaryDir m_dir;
};

namespace {

class FirstWindow : public QWidget
{
};

class SecondWindow : public QWidget
{
};

// Filled in by the hook while the loop runs, and read only after exec has returned.
struct Seen
{
    int calls = 0;
    bool windowVisible = false;
    bool highDpiDisabled = false;
    bool splashVisible = false;
};

// Runs a session the way a program's start-up does, with argv owned here.
template <typename Window>
int runSession(bool withSplash)
{
    // The bytes live in storage so the char pointers in argv stay valid for as long as the session
    // holds them; argv ends with a null entry as main's does.
    std::vector<QByteArray> storage{QByteArray("session")};
    std::vector<char*> argv{storage.front().data(), nullptr};
    int argc = 1;
    ProgramSession session(argc, argv.data());
    if (withSplash)
        session.showSplash();
    // Declared after the session so it is built once the application exists, and destroyed before
    // the session at the end of scope.
    Window window;
    return session.exec(window);
}

} // namespace

void TstProgramSession::initTestCase()
{
    // The library bundles no picture: stand in for a program's own.
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("splash.png"));
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QVERIFY(picture.save(path));
    SplashContent::setPicturePath(path);
}

void TstProgramSession::cleanup()
{
    // A hook left set would still hold lambdas that capture locals of an ended test, and later
    // sessions of that class would run it.
    ProgramSession::WindowShownHook<FirstWindow>::set({});
    ProgramSession::WindowShownHook<SecondWindow>::set({});
}

void TstProgramSession::loopEndsWithTheLastWindowOrItsExitCode_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::addColumn<int>("expectedCode");
    // Closing the only window ends the loop with 0; the other row leaves the window open and ends
    // the loop with 7 through exit.
    QTest::newRow("last window closed") << true << 0;
    QTest::newRow("exit with a code") << false << 7;
}

void TstProgramSession::loopEndsWithTheLastWindowOrItsExitCode()
{
    QFETCH(bool, closeWindow);
    QFETCH(int, expectedCode);
    Seen seen;
    // seen is captured by reference; it lives until after runSession has returned, which is after
    // every call of the hook.
    ProgramSession::WindowShownHook<FirstWindow>::set([&seen, closeWindow](FirstWindow& window) {
        ++seen.calls;
        seen.windowVisible = window.isVisible();
        // Read inside the hook because the attribute is only set once the session is running.
        seen.highDpiDisabled = QCoreApplication::testAttribute(Qt::AA_DisableHighDpiScaling);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<SplashScreen*>(widget) && widget->isVisible())
                seen.splashVisible = true;
        // Queued with a zero delay so the close or exit runs inside the loop that exec starts; the
        // window as context drops the call if the window is gone first.
        QTimer::singleShot(0, &window, [&window, closeWindow] {
            if (closeWindow)
                window.close();
            else
                QCoreApplication::exit(7);
        });
    });

    QCOMPARE(runSession<FirstWindow>(true), expectedCode);
    QCOMPARE(seen.calls, 1);
    QVERIFY(seen.windowVisible);
    QVERIFY(seen.highDpiDisabled);
    QVERIFY(seen.splashVisible);
    // After exec returns the session has already destroyed the application it made.
    QVERIFY(!QCoreApplication::instance());
}

void TstProgramSession::hooksBelongToTheirWindowClass()
{
    int firstCalls = 0;
    ProgramSession::WindowShownHook<FirstWindow>::set([&firstCalls](FirstWindow&) { ++firstCalls; });
    ProgramSession::WindowShownHook<SecondWindow>::set(
        [](SecondWindow& window) { QTimer::singleShot(0, &window, &QWidget::close); });

    // The SecondWindow hook closes its window, so the loop ends with 0, and the FirstWindow hook
    // must not run for a SecondWindow.
    QCOMPARE(runSession<SecondWindow>(false), 0);
    QCOMPARE(firstCalls, 0);
}

// No application is made by the test main, so each session creates and destroys its own.
QTEST_APPLESS_MAIN(TstProgramSession)
#include "tst_programsession.moc"
