// Keys and clicks go through the window system's path, where a modal window
// blocks the others, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING

#include "cloneinterface.h"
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
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace LightCreationTesting;

// The two light-creation dialogs and the clone-interface dialog run
// modally, as their callers run them, and are driven with clicks and keys
// while their run goes on: a second OK starts nothing, and Cancel of the
// run's progress takes a click.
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
        int lights = 0;      // in the map once the run is done
        int interfaces = 1;  // likewise
        int lightsPerStep = 10;  // made between two looks at the events, at most
        std::function<bool()> underWay;  // the run has made a few steps
    };
    // The row's dialog on the model, set to make a run of lights (or of
    // copies of an interface with 16 lights).
    static Run makeRun(const QString& kind, MapModel* model);
    // Runs the dialog under exec(), clicks its OK, and calls during the run,
    // once it is under way, with its progress dialog (null when not shown).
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
    run.underWay = [] {
        QProgressDialog* progress = shownProgress();
        return progress && progress->value() >= 10;
    };
    if (kind == QLatin1String("run of lights")) {
        run.dialog = std::make_unique<CreateLights>(model, nullptr);
        // One-channel lights within one universe, so that nothing is asked
        // about the channels.
        selectType(*run.dialog, QStringLiteral("Linear White Fixed"));
        run.lights = 500;
        child<QSpinBox>(*run.dialog, "m_countSpinBox")->setValue(run.lights);
        run.ok = child<QPushButton>(*run.dialog, "buttonOk");
    } else if (kind == QLatin1String("string")) {
        run.dialog = std::make_unique<CreateStringDialog>(model, nullptr);
        // Within one universe, so that nothing is asked about the channels.
        run.lights = 150;
        child<QSpinBox>(*run.dialog, "m_numColumnsSpinBox")->setValue(run.lights);
        run.ok = child<QPushButton>(*run.dialog, "buttonAddRight");
    } else {
        // A column of 20 copies of an interface with 16 lights.
        Controller* source = addInterface(*model, model->getUniqueID(), QStringLiteral("Source"));
        for (int i = 0; i < 16; ++i)
            addLight(*model, source, 0, 3 * i, QPointF(24.0 * i, 0.0));
        auto clone = std::make_unique<CloneInterface>(source->uid(), model, nullptr);
        child<QToolButton>(*clone, "m_columnButton")->setChecked(true);
        clone->handleOrderSelected();
        child<QSpinBox>(*clone, "m_rowSpin")->setValue(20);
        run.ok = child<QPushButton>(*clone, "buttonOk");
        run.dialog = std::move(clone);
        run.interfaces = 21;
        run.lights = 16 * run.interfaces;
        run.lightsPerStep = 16;
        // Three copies made.
        run.underWay = [model] { return model->getControllers().size() >= 4; };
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
    QObject::connect(&watcher, &QTimer::timeout, [&watcher, &during, &run] {
        if (!run.underWay())
            return;
        watcher.stop();
        during(shownProgress());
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
    QTest::newRow("clone interface") << QStringLiteral("clone interface");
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
    QCOMPARE(model->getControllers().size(), run.interfaces);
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
        QVERIFY(progress);
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        madeWhenClicked = model->getLights().size();
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QVERIFY(madeWhenClicked >= 10);
    // The run stops at its next look at the events: at most one step more.
    QVERIFY2(model->getLights().size() <= madeWhenClicked + run.lightsPerStep,
             qPrintable(QStringLiteral("%1 made, %2 when Cancel was clicked")
                            .arg(model->getLights().size())
                            .arg(madeWhenClicked)));
    QVERIFY(model->getControllers().size() < run.interfaces || run.interfaces == 1);
}

QTEST_MAIN(TestLightRunClicks)
#include "tst_lightrunclicks.moc"
