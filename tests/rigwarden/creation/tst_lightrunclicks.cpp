// Keys and clicks go through the window system's path, where a modal window
// blocks the others, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING

#include "createlights.h"
#include "createstringdialog.h"
#include "lightcreationtesting.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace LightCreationTesting;

// The two light-creation dialogs run modally, as the main window runs them,
// and are driven with clicks and keys while their run of lights goes on: a
// second OK starts nothing, and Cancel of the run's progress takes a click.
class TestLightRunClicks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void secondOkDuringARunStartsNothing_data();
    void secondOkDuringARunStartsNothing();
    void cancelTakesAClick_data();
    void cancelTakesAClick();

private:
    struct Run
    {
        std::unique_ptr<QDialog> dialog;
        QPushButton* ok = nullptr;
        int lights = 0;
    };
    // The row's dialog on the model, set to make a run of lights.
    static Run makeRun(const QString& kind, MapModel* model);
    // Runs the dialog under exec(), clicks its OK, and calls during the run,
    // once its progress shows ten lights, with that progress dialog.
    static void runAndClickDuring(Run& run, const std::function<void(QProgressDialog*)>& during);
    static QProgressDialog* shownProgress();
    static void addDialogRows();
};

void TestLightRunClicks::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
}

void TestLightRunClicks::init()
{
    clearSettings();
    store(QStringLiteral("/grid"), 12);
    ShellHooks::reset();
}

void TestLightRunClicks::cleanup()
{
    ShellHooks::reset();
    clearSettings();
}

TestLightRunClicks::Run TestLightRunClicks::makeRun(const QString& kind, MapModel* model)
{
    Run run;
    if (kind == QLatin1String("run of lights")) {
        run.dialog = std::make_unique<CreateLights>(model, nullptr);
        // One-channel lights within one universe, so that nothing is asked
        // about the channels.
        selectType(*run.dialog, QStringLiteral("Linear White Fixed"));
        run.lights = 500;
        child<QSpinBox>(*run.dialog, "m_countSpinBox")->setValue(run.lights);
        run.ok = child<QPushButton>(*run.dialog, "buttonOk");
    } else {
        run.dialog = std::make_unique<CreateStringDialog>(model, nullptr);
        // Within one universe, so that nothing is asked about the channels.
        run.lights = 150;
        child<QSpinBox>(*run.dialog, "m_numColumnsSpinBox")->setValue(run.lights);
        run.ok = child<QPushButton>(*run.dialog, "buttonAddRight");
    }
    return run;
}

QProgressDialog* TestLightRunClicks::shownProgress()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<QProgressDialog*>(widget);
        if (progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

void TestLightRunClicks::runAndClickDuring(Run& run, const std::function<void(QProgressDialog*)>& during)
{
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&watcher, &during] {
        QProgressDialog* progress = shownProgress();
        if (!progress || progress->value() < 10)
            return;
        watcher.stop();
        during(progress);
    });
    QTimer::singleShot(0, run.dialog.get(), [&run, &watcher] {
        watcher.start();
        QTest::mouseClick(run.ok, Qt::LeftButton);
    });
    QCOMPARE(run.dialog->exec(), int(QDialog::Accepted));
    QVERIFY(!watcher.isActive());
}

void TestLightRunClicks::addDialogRows()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("run of lights") << QStringLiteral("run of lights");
    QTest::newRow("string") << QStringLiteral("string");
}

void TestLightRunClicks::secondOkDuringARunStartsNothing_data()
{
    addDialogRows();
}

void TestLightRunClicks::secondOkDuringARunStartsNothing()
{
    QFETCH(QString, kind);
    auto model = MapModelFixture::newModel();
    Run run = makeRun(kind, model.get());
    runAndClickDuring(run, [&run](QProgressDialog*) {
        QTest::mouseClick(run.ok, Qt::LeftButton);
        QTest::keyClick(run.dialog->windowHandle(), Qt::Key_Return);
    });
    QCOMPARE(model->getLights().size(), run.lights);
    QCOMPARE(model->getControllers().size(), 1);
}

void TestLightRunClicks::cancelTakesAClick_data()
{
    addDialogRows();
}

void TestLightRunClicks::cancelTakesAClick()
{
    QFETCH(QString, kind);
    auto model = MapModelFixture::newModel();
    Run run = makeRun(kind, model.get());
    int madeWhenClicked = -1;
    runAndClickDuring(run, [&model, &madeWhenClicked](QProgressDialog* progress) {
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        madeWhenClicked = model->getLights().size();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QVERIFY(madeWhenClicked >= 10);
    // The run stops at its next look at the events: at most one step more.
    QVERIFY2(model->getLights().size() <= madeWhenClicked + 10,
             qPrintable(QStringLiteral("%1 made, %2 when Cancel was clicked")
                            .arg(model->getLights().size())
                            .arg(madeWhenClicked)));
    QCOMPARE(model->getControllers().size(), 1);
}

QTEST_MAIN(TestLightRunClicks)
#include "tst_lightrunclicks.moc"
