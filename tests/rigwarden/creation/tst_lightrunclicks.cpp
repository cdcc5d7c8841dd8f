// Keys and clicks go through the window system's path, where a modal window
// blocks the others, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING

#include "cloneinterface.h"
#include "creategroupdialog.h"
#include "createlights.h"
#include "createstringdialog.h"
#include "group.h"
#include "lightcreationtesting.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "quickkeys.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace LightCreationTesting;

// The two light-creation dialogs, the clone-interface dialog and the group
// dialog run modally, as their callers run them, and are driven with clicks
// and keys while their run goes on: a second OK starts nothing, keys typed
// twice in quick succession neither cancel the run nor start another, and
// Cancel of the run's progress takes a click or Escape.
class TestLightRunClicks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void secondOkDuringARunStartsNothing_data();
    void secondOkDuringARunStartsNothing();
    void cancelTakesAClickOrEscape_data();
    void cancelTakesAClickOrEscape();
    void quickKeysMakeAllThatWasAsked_data();
    void quickKeysMakeAllThatWasAsked();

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
    // What a dialog of the row makes of five: lights in a row on the third
    // port of a supply, copies of an interface in a row, or a group of five
    // lights; made() counts what is there.
    struct SmallRun
    {
        std::unique_ptr<QDialog> dialog;
        QPushButton* ok = nullptr;
        std::function<int()> made;
    };
    static SmallRun makeRunOfFive(const QString& kind, MapModel* model);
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

void TestLightRunClicks::cancelTakesAClickOrEscape_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("escape");
    for (const char* kind : {"run of lights", "string", "clone interface"}) {
        QTest::addRow("%s, click", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s, Escape", kind) << QString::fromLatin1(kind) << true;
    }
}

void TestLightRunClicks::cancelTakesAClickOrEscape()
{
    QFETCH(QString, kind);
    QFETCH(bool, escape);
    auto model = MapModelFixture::newModel();
    Run run = makeRun(kind, model.get());
    int madeWhenClicked = -1;
    runAndClickDuring(run, [&model, &madeWhenClicked, escape](QProgressDialog* progress) {
        QVERIFY(progress);
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        madeWhenClicked = model->getLights().size();
        if (escape)
            QTest::keyClick(progress->windowHandle(), Qt::Key_Escape);
        else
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

TestLightRunClicks::SmallRun TestLightRunClicks::makeRunOfFive(const QString& kind, MapModel* model)
{
    SmallRun run;
    if (kind == QLatin1String("run of lights")) {
        run.dialog = std::make_unique<CreateLights>(model, nullptr);
        selectType(*run.dialog, QStringLiteral("Linear White Fixed"));
        child<QSpinBox>(*run.dialog, "m_countSpinBox")->setValue(5);
        run.ok = child<QPushButton>(*run.dialog, "buttonOk");
        run.made = [model] { return model->getLights().size(); };
    } else if (kind == QLatin1String("string")) {
        addInterface(*model, 0x39020001, QStringLiteral("Facade supply"), 3);
        auto string = std::make_unique<CreateStringDialog>(model, nullptr);
        string->pressLayoutButton(CreateStringDialog::Horizontal);
        child<QRadioButton>(*string, "m_existingInterfaceRadioButton")->setChecked(true);
        auto* box = child<QComboBox>(*string, "m_controllerComboBox");
        box->setCurrentIndex(box->findText(QStringLiteral("39020001 Facade supply")));
        string->handleControllerChanged();
        child<QSpinBox>(*string, "m_portNumberSpinBox")->setValue(3);
        child<QSpinBox>(*string, "m_numColumnsSpinBox")->setValue(5);
        run.ok = child<QPushButton>(*string, "buttonAddRight");
        run.dialog = std::move(string);
        run.made = [model] {
            int onPortThree = 0;
            for (const Light* light : model->getLights())
                onPortThree += light->portNumber() == 2 ? 1 : 0;
            return onPortThree;
        };
    } else if (kind == QLatin1String("clone interface")) {
        Controller* source = addInterface(*model, model->getUniqueID(), QStringLiteral("Source"));
        for (int i = 0; i < 4; ++i)
            addLight(*model, source, 0, 3 * i, QPointF(24.0 * i, 0.0));
        auto clone = std::make_unique<CloneInterface>(source->uid(), model, nullptr);
        child<QToolButton>(*clone, "m_rowButton")->setChecked(true);
        clone->handleOrderSelected();
        child<QSpinBox>(*clone, "m_columnSpin")->setValue(5);
        run.ok = child<QPushButton>(*clone, "buttonOk");
        run.dialog = std::move(clone);
        run.made = [model] { return model->getControllers().size() - 1; };
    } else {
        Controller* bay = addInterface(*model, model->getUniqueID(), QStringLiteral("Bay"));
        QList<quint64> clicked;
        for (int i = 0; i < 5; ++i)
            clicked << addLight(*model, bay, 0, 3 * i, QPointF(24.0 * i, 0.0))->uid();
        const QList<quint64> before = model->getGroups().keys();
        run.dialog = std::make_unique<CreateGroupDialog>(model, clicked, false, nullptr);
        child<QLineEdit>(*run.dialog, "m_nameLineEdit")->setText(QStringLiteral("Sweep"));
        run.ok = child<QPushButton>(*run.dialog, "buttonOk");
        run.made = [model, before] {
            int children = 0;
            for (const Group* group : model->getGroups()) {
                if (!before.contains(group->uid()) && group->name() == QLatin1String("Sweep"))
                    children += group->getChildList().size();
            }
            return children;
        };
    }
    return run;
}

void TestLightRunClicks::quickKeysMakeAllThatWasAsked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    for (const char* kind : {"run of lights", "string", "clone interface", "group"}) {
        const QString name = QString::fromLatin1(kind);
        QTest::addRow("%s, Return twice", kind) << name << int(Qt::Key_Return) << 2;
        QTest::addRow("%s, Return three times", kind) << name << int(Qt::Key_Return) << 3;
        QTest::addRow("%s, Enter twice", kind) << name << int(Qt::Key_Enter) << 2;
        // Space presses the button that has the focus: OK, then the
        // progress window's.
        QTest::addRow("%s, Space twice", kind) << name << int(Qt::Key_Space) << 2;
    }
}

// Keys typed a moment apart, the first confirming the dialog and the others
// reaching the progress window that came up meanwhile: all five are made,
// once.
void TestLightRunClicks::quickKeysMakeAllThatWasAsked()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    QFETCH(int, presses);
    auto model = MapModelFixture::newModel();
    SmallRun run = makeRunOfFive(kind, model.get());
    if (key == Qt::Key_Space)
        run.ok->setFocus();
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QuickKeys keys(Qt::Key(key), modifiers, presses);
    QCOMPARE(run.dialog->exec(), int(QDialog::Accepted));
    QCOMPARE(run.made(), 5);
    QCOMPARE(keys.pressed(), presses);
}

QTEST_MAIN(TestLightRunClicks)
#include "tst_lightrunclicks.moc"
