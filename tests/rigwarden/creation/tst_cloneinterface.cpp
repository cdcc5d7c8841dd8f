/*
 * Drives the clone-interface dialog against a fixture map holding an interface "X" whose two
 * lights share one fixture and sit on its second port. Each test builds the dialog over the map
 * model and a light view, picks a layout and sizes through the dialog's child widgets, then
 * presses OK or calls handleOkSelected and reads the copies back from the model by name. Hooks
 * capture the progress dialog, run modal dialogs and answer message boxes, and the grid spacing
 * comes from the stored "/grid" setting, so settings are cleared before each test. Teardown drops
 * the view, effect and engine before the model they point at.
 */
#include "cloneinterface.h"
#include "controller.h"
#include "effectengine.h"
#include "group.h"
#include "layoutview.h"
#include "light.h"
#include "lightview.h"
#include "lightviewinterface.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rigwardenresources.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The clone-interface dialog: the fields each layout uses, where the copies
// go and what they are called, what a copy carries, the progress Cancel,
// the redraw signals through the light view, and an interface gone from
// the map.
class TestCloneInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fieldsFollowTheLayout_data();
    void fieldsFollowTheLayout();
    void copiesAndPlaces_data();
    void copiesAndPlaces();
    void copyCarriesTheInterface();
    void gridSetting_data();
    void gridSetting();
    void interfaceWithoutLights();
    void cancelInTheProgress();
    void redrawSignalsThroughTheLightView();
    void cancelTheDialog();
    void interfaceNotInTheMap();

private:
    quint64 addInterface(const QString& name);
    quint64 addLight(quint64 controller, const QString& name, double x, double y, int channel);
    // Copies by name, in no order.
    QHash<QString, Controller*> copies() const;
    // Clicks the layout button, then sets the row and column counts and the hole box by object
    // name; every field is set even when the chosen layout ignores it, which lets copiesAndPlaces
    // show that an ignored value changes nothing.
    static void pick(CloneInterface& dialog, const QString& button, int rows, int columns,
                     bool hole);
    // Writes the grid spacing the dialog reads when placing copies; gridSetting shows a stored 20
    // widening both the margin and the gap between copies.
    static void storeGrid(const QVariant& value)
    {
        QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"))
            .setValue(QStringLiteral("/grid"), value);
    }

    // Built fresh in init and released in cleanup, so no test sees another's copies or signals.
    std::unique_ptr<MapModel> m_model;
    std::unique_ptr<EffectEngine> m_engine;
    std::unique_ptr<SelectionEffect> m_effect;
    std::unique_ptr<LightView> m_view;
    quint64 m_source = 0; // "X": lights at (100, 50) and (160, 80) sharing a fixture
    // The source lights' uids in the order they were added, used to find the originals and to
    // check that copies got new uids.
    QList<quint64> m_sourceLights;
};

void TestCloneInterface::initTestCase()
{
    // Settings are sent to an isolated folder before anything reads them; the fixture and
    // resources are set up once for every test.
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    initRigwardenResources();
}

void TestCloneInterface::init()
{
    ShellHooks::reset();
    // Cleared before each test so a grid value left by gridSetting cannot move the copies in the
    // next one.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    m_model = MapModelFixture::newModel();
    QList<Effect*> none;
    m_engine = std::make_unique<EffectEngine>(m_model.get(), &none, 100);
    m_effect = std::make_unique<SelectionEffect>(m_model.get(), 0xFFFFFFFFu, nullptr);
    // Wired before any clone runs, so lights that a copy adds reach the selection effect as well.
    connect(m_model.get(), &MapModel::newLight, m_effect.get(), &SelectionEffect::handleNewLight);
    m_view = std::make_unique<LightView>(m_model.get(), m_engine.get(), nullptr, "Light View",
                                         Qt::WindowFlags());
    m_view->setSelectionEffect(m_effect.get());
    // The controller is in the model before its lights are added, since addLight looks it up to
    // list each light on it.
    m_source = addInterface(QStringLiteral("X"));
    m_sourceLights = {addLight(m_source, QStringLiteral("a"), 100, 50, 0),
                      addLight(m_source, QStringLiteral("b"), 160, 80, 3)};
}

void TestCloneInterface::cleanup()
{
    // The progress and shell hooks are set through static calls, so they are reset here or a later
    // test would keep using them; the objects go in reverse of creation, the model last because
    // the others were given its pointer.
    CloneInterface::setProgressHook({});
    ShellHooks::reset();
    m_view.reset();
    m_effect.reset();
    m_engine.reset();
    m_model.reset();
}

quint64 TestCloneInterface::addInterface(const QString& name)
{
    // Every interface made here has two ports, version 2 and universe 7, which
    // copyCarriesTheInterface expects to find again on the copy; its uid comes from the same
    // getUniqueID as the lights'.
    Controller* controller = m_model->createController(PulsorController);
    controller->setUID(m_model->getUniqueID());
    controller->setName(name);
    controller->setVersion(2);
    controller->setUniverseNumber(7);
    controller->setPortCount(2);
    const quint64 uid = controller->uid();
    m_model->addController(controller);
    return uid;
}

quint64 TestCloneInterface::addLight(quint64 controller, const QString& name, double x, double y,
                                     int channel)
{
    auto* light = new Light(nullptr);
    light->setUID(m_model->getUniqueID());
    light->setName(name);
    // Stored from 0, so this is port 2, the last of the interface's two ports.
    light->setPortNumber(1);
    light->setChannel(channel);
    light->setControllerUID(controller);
    // Both lights share one fixture uid, so a copy can be checked for a new fixture that its
    // lights still share.
    light->setFixtureUID(0xF1F1);
    light->setResolution(1);
    light->setLedChemistry(2);
    Geometry position;
    position.x = x;
    position.y = y;
    position.z = 4;
    position.q2 = 0.5;
    light->setGeometry(position);
    const quint64 uid = light->uid();
    // The light goes into the model's table and onto its controller's list; copies are found
    // through the list, geometry through the table.
    m_model->addLight(light);
    m_model->getController(controller)->addLight(uid);
    return uid;
}

// Every controller except the source counts as a copy; if two had the same name only one would be
// kept.
QHash<QString, Controller*> TestCloneInterface::copies() const
{
    QHash<QString, Controller*> byName;
    for (Controller* controller : m_model->getControllers()) {
        if (controller->uid() != m_source)
            byName.insert(controller->name(), controller);
    }
    return byName;
}

void TestCloneInterface::pick(CloneInterface& dialog, const QString& button, int rows,
                              int columns, bool hole)
{
    QTest::mouseClick(dialog.findChild<QToolButton*>(button), Qt::LeftButton);
    dialog.findChild<QSpinBox*>("m_rowSpin")->setValue(rows);
    dialog.findChild<QSpinBox*>("m_columnSpin")->setValue(columns);
    dialog.findChild<QCheckBox*>("m_includeBox")->setChecked(hole);
}

void TestCloneInterface::fieldsFollowTheLayout_data()
{
    QTest::addColumn<QString>("button");
    // The three bool columns say whether the rows field, the columns field and the hole box are
    // enabled under that layout.
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("columns");
    QTest::addColumn<bool>("hole");
    QTest::newRow("row") << "m_rowButton" << false << true << false;
    QTest::newRow("column") << "m_columnButton" << true << false << false;
    QTest::newRow("grid") << "m_gridButton" << true << true << true;
}

void TestCloneInterface::fieldsFollowTheLayout()
{
    QFETCH(QString, button);
    QFETCH(bool, rows);
    QFETCH(bool, columns);
    QFETCH(bool, hole);
    CloneInterface dialog(m_source, m_model.get(), m_view.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Clone Interface"));
    QCOMPARE(dialog.size(), QSize(328, 241));
    QVERIFY(dialog.isSizeGripEnabled());
    QVERIFY(dialog.findChild<QToolButton*>("m_rowButton")->isChecked());
    QCOMPARE(dialog.findChild<QToolButton*>("m_rowButton")->icon().pixmap(24, 24).size(),
             QSize(24, 24));
    QCOMPARE(dialog.findChild<QSpinBox*>("m_rowSpin")->value(), 5);
    QCOMPARE(dialog.findChild<QSpinBox*>("m_columnSpin")->maximum(), 1000);
    QVERIFY(dialog.findChild<QCheckBox*>("m_includeBox")->isChecked());
    // Start from another layout, so that every state changes.
    QTest::mouseClick(dialog.findChild<QToolButton*>(
                          button == QLatin1String("m_gridButton") ? "m_rowButton" : "m_gridButton"),
                      Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QToolButton*>(button), Qt::LeftButton);
    QVERIFY(dialog.findChild<QToolButton*>(button)->isChecked());
    QCOMPARE(dialog.findChild<QLabel*>("m_rowsLabel")->isEnabled(), rows);
    QCOMPARE(dialog.findChild<QSpinBox*>("m_rowSpin")->isEnabled(), rows);
    QCOMPARE(dialog.findChild<QLabel*>("m_columnsLabel")->isEnabled(), columns);
    QCOMPARE(dialog.findChild<QSpinBox*>("m_columnSpin")->isEnabled(), columns);
    QCOMPARE(dialog.findChild<QCheckBox*>("m_includeBox")->isEnabled(), hole);
}

void TestCloneInterface::copiesAndPlaces_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("hole");
    // Place number, then the top-left corner of the copy's lights.
    QTest::addColumn<QList<QPoint>>("corners");
    QTest::addColumn<QList<int>>("places");
    // dx = 159 - 100 + 24 = 83, dy = 79 - 50 + 24 = 53, first row at 79 + 24.
    QTest::newRow("row of five, hole ignored")
        << "m_rowButton" << 3 << 5 << true
        << QList<QPoint>{{12, 103}, {95, 103}, {178, 103}, {261, 103}, {344, 103}}
        << QList<int>{1, 2, 3, 4, 5};
    // Down a column each step is 53, the source's 29 height plus 24; 24 is twice the default grid
    // of 12 and the first copy sits at x = 12, as gridSetting shows with 20 giving a gap of 40.
    QTest::newRow("column of three") << "m_columnButton" << 3 << 4 << true
                                     << QList<QPoint>{{12, 103}, {12, 156}, {12, 209}}
                                     << QList<int>{1, 2, 3};
    // With the hole the top-left place stays empty, yet places are still numbered across rows from
    // it, so names run from clone 2 to clone 6 and place 4 opens the second row at x = 12.
    QTest::newRow("grid 2 x 3 with the hole")
        << "m_gridButton" << 2 << 3 << true
        << QList<QPoint>{{95, 103}, {178, 103}, {12, 156}, {95, 156}, {178, 156}}
        << QList<int>{2, 3, 4, 5, 6};
    QTest::newRow("grid 2 x 2 without hole")
        << "m_gridButton" << 2 << 2 << false
        << QList<QPoint>{{12, 103}, {95, 103}, {12, 156}, {95, 156}} << QList<int>{1, 2, 3, 4};
    // The single place is the hole, so nothing is made.
    QTest::newRow("grid 1 x 1 with the hole")
        << "m_gridButton" << 1 << 1 << true << QList<QPoint>{} << QList<int>{};
}

void TestCloneInterface::copiesAndPlaces()
{
    QFETCH(QString, button);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, hole);
    QFETCH(QList<QPoint>, corners);
    QFETCH(QList<int>, places);
    QSignalSpy newControllers(m_model.get(), &MapModel::newController);
    const QList<quint64> sourceList = m_model->getController(m_source)->getLights();
    CloneInterface dialog(m_source, m_model.get(), m_view.get());
    pick(dialog, button, rows, columns, hole);
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // One newController signal per copy, so the number of places is also the number of signals.
    QCOMPARE(newControllers.count(), places.size());

    const QHash<QString, Controller*> made = copies();
    QCOMPARE(made.size(), places.size());
    for (int k = 0; k < places.size(); ++k) {
        const QString name = QStringLiteral("X - clone %1").arg(places.at(k));
        Controller* copy = made.value(name);
        QVERIFY2(copy, qPrintable(name));
        const QList<quint64> lights = copy->getLights();
        QCOMPARE(lights.size(), 2);
        const Geometry first = m_model->getLight(lights.at(0))->geometry();
        const Geometry second = m_model->getLight(lights.at(1))->geometry();
        QCOMPARE(QPoint(int(first.x), int(first.y)), corners.at(k));
        // The second light keeps its offset of (60, 30) from the first, as in the source.
        QCOMPARE(QPoint(int(second.x), int(second.y)), corners.at(k) + QPoint(60, 30));
        QCOMPARE(first.z, 4.0);
        QCOMPARE(first.q2, 0.5);
    }
    // The copied interface stays where it is.
    QCOMPARE(m_model->getLight(m_sourceLights.at(0))->geometry().x, 100.0);
    QCOMPARE(m_model->getController(m_source)->getLights(), sourceList);
}

void TestCloneInterface::copyCarriesTheInterface()
{
    Controller* source = m_model->getController(m_source);
    source->setProperty(QStringLiteral("Firmware"), QStringLiteral("4.2"));
    QSignalSpy newLights(m_model.get(), &MapModel::newLight);
    QSignalSpy newGroups(m_model.get(), &MapModel::newGroup);
    CloneInterface dialog(m_source, m_model.get(), m_view.get());
    pick(dialog, QStringLiteral("m_rowButton"), 1, 1, false);
    // Called directly rather than through the OK button; the outcome is read from the model, not
    // from the dialog.
    dialog.handleOkSelected();
    Controller* copy = copies().value(QStringLiteral("X - clone 1"));
    QVERIFY(copy);
    QVERIFY(copy->uid() != m_source);
    QCOMPARE(copy->type(), source->type());
    QCOMPARE(copy->getVersion(), source->getVersion());
    QCOMPARE(copy->getUniverseNumber(), 7u);
    QCOMPARE(copy->getPortCount(), source->getPortCount());
    QCOMPARE(copy->getProperty(QStringLiteral("Firmware")), QStringLiteral("4.2"));
    QCOMPARE(newLights.count(), 2);
    // Two lights and two groups: each copied light gets a group under its own uid, checked below
    // with getGroup.
    QCOMPARE(newGroups.count(), 2);
    quint64 fixture = 0;
    for (int i = 0; i < 2; ++i) {
        Light* original = m_model->getLight(m_sourceLights.at(i));
        Light* light = m_model->getLight(copy->getLights().at(i));
        QVERIFY(!m_sourceLights.contains(light->uid()));
        QCOMPARE(light->name(), original->name());
        QCOMPARE(light->channel(), original->channel());
        QCOMPARE(light->portNumber(), original->portNumber());
        QCOMPARE(light->getResolution(), 1u);
        QCOMPARE(light->getLedChemistry(), 2u);
        QVERIFY(m_model->getGroup(light->uid()));
        // The copies' fixture differs from the source's 0xF1F1, but both copied lights share it,
        // as the originals shared theirs.
        QVERIFY(light->fixtureUID() != original->fixtureUID());
        if (i == 0)
            fixture = light->fixtureUID();
        QCOMPARE(light->fixtureUID(), fixture);
    }
    // The light view lists the copy through the model's signals.
    QVERIFY(m_view->findInterfaceByUID(copy->uid()));
}

void TestCloneInterface::gridSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QPoint>("first");
    QTest::addColumn<QPoint>("second");
    // A stored 20 puts the first copy at x = 20 and the second at 20 + 59 + 40 = 119, with y = 79
    // + 40 = 119; a stored 5 and a non-number give the same places as no value.
    QTest::newRow("none") << QVariant() << QPoint(12, 103) << QPoint(95, 103);
    QTest::newRow("5 read as 12") << QVariant(5) << QPoint(12, 103) << QPoint(95, 103);
    QTest::newRow("20") << QVariant(20) << QPoint(20, 119) << QPoint(119, 119);
    QTest::newRow("not a number") << QVariant(QStringLiteral("wide")) << QPoint(12, 103)
                                  << QPoint(95, 103);
}

void TestCloneInterface::gridSetting()
{
    QFETCH(QVariant, stored);
    QFETCH(QPoint, first);
    QFETCH(QPoint, second);
    if (stored.isValid())
        storeGrid(stored);
    CloneInterface dialog(m_source, m_model.get(), m_view.get());
    pick(dialog, QStringLiteral("m_rowButton"), 1, 2, false);
    dialog.handleOkSelected();
    const QHash<QString, Controller*> made = copies();
    for (int k = 0; k < 2; ++k) {
        Controller* copy = made.value(QStringLiteral("X - clone %1").arg(k + 1));
        QVERIFY(copy);
        const Geometry g = m_model->getLight(copy->getLights().first())->geometry();
        QCOMPARE(QPoint(int(g.x), int(g.y)), k == 0 ? first : second);
    }
}

void TestCloneInterface::interfaceWithoutLights()
{
    const quint64 empty = addInterface(QStringLiteral("Empty"));
    const int lightsBefore = m_model->getLights().size();
    CloneInterface dialog(empty, m_model.get(), m_view.get());
    pick(dialog, QStringLiteral("m_gridButton"), 2, 2, false);
    dialog.handleOkSelected();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    int made = 0;
    for (Controller* controller : m_model->getControllers()) {
        if (controller->name().startsWith(QLatin1String("Empty - clone "))) {
            ++made;
            QVERIFY(controller->getLights().isEmpty());
        }
    }
    QCOMPARE(made, 4);
    // Four copies are made with no lights, and the model gains no lights at all.
    QCOMPARE(m_model->getLights().size(), lightsBefore);
}

void TestCloneInterface::cancelInTheProgress()
{
    CloneInterface dialog(m_source, m_model.get(), m_view.get());
    pick(dialog, QStringLiteral("m_gridButton"), 3, 3, false);
    QPointer<QProgressDialog> shown;
    QString label;
    int maximum = 0;
    // The hook hands over the progress dialog the clone shows; a QPointer holds it so the timer
    // sees null once it is gone.
    CloneInterface::setProgressHook([&](QProgressDialog* progress) {
        shown = progress;
        label = progress->labelText();
        maximum = progress->maximum();
    });
    QTimer presser;
    presser.setInterval(0);
    // A zero-interval timer fires only when events are processed, which happens inside
    // handleOkSelected while copying; it cancels once four of the nine copies are done.
    connect(&presser, &QTimer::timeout, this, [&]() {
        if (shown && shown->value() == 4)
            shown->cancel();
    });
    presser.start();
    dialog.handleOkSelected();
    presser.stop();
    QCOMPARE(label, QStringLiteral("Cloning Interface"));
    QCOMPARE(maximum, 9);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QHash<QString, Controller*> made = copies();
    // The cancel keeps the copies already made, places 1 to 4, and the dialog still ends accepted.
    QCOMPARE(made.size(), 4);
    for (int place = 1; place <= 4; ++place)
        QVERIFY(made.contains(QStringLiteral("X - clone %1").arg(place)));
}

void TestCloneInterface::redrawSignalsThroughTheLightView()
{
    QGraphicsScene scene;
    scene.setSceneRect(0, 0, 10000, 10000);
    // Wired to the light view's pauseUpdate and updateNow, so the redraw reaches the layout only
    // through the light view.
    LayoutView layout(m_model.get(), m_effect.get(), &scene, nullptr, "Layout View",
                      Qt::WindowFlags());
    connect(m_view.get(), &LightView::pauseUpdate, &layout, &LayoutView::setUpdatePaused);
    connect(m_view.get(), &LightView::updateNow, &layout, &LayoutView::updateCanvas);
    QStringList seen;
    connect(m_view.get(), &LightView::pauseUpdate, this,
            [&](bool paused) { seen << (paused ? "pause" : "resume"); });
    connect(m_view.get(), &LightView::updateNow, this, [&]() { seen << "update"; });
    QList<bool> pausedWhileCopying;
    connect(m_model.get(), &MapModel::newController, this,
            [&](quint64) { pausedWhileCopying << layout.updatePaused(); });

    // Replaces the modal run of the dialog the light view opens: it picks a row of two, presses OK
    // and returns the dialog's result; any other dialog is rejected.
    ShellHooks::setModalRunner([&](QDialog* dialog) {
        auto* clone = qobject_cast<CloneInterface*>(dialog);
        if (!clone)
            return int(QDialog::Rejected);
        pick(*clone, QStringLiteral("m_rowButton"), 1, 2, false);
        QTest::mouseClick(clone->findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
        return clone->result();
    });
    m_view->setContextItem(m_view->findInterfaceByUID(m_source));
    m_view->handleCloneInterface();

    // Two copies give two rounds of pause, resume and update, and each newController arrives while
    // the layout is paused.
    QCOMPARE(seen, (QStringList{"pause", "resume", "update", "pause", "resume", "update"}));
    QCOMPARE(pausedWhileCopying, (QList<bool>{true, true}));
    QVERIFY(!layout.updatePaused());
    // By the end the layout view has picked up every copied light.
    for (Controller* copy : copies()) {
        for (quint64 uid : copy->getLights())
            QVERIFY(layout.getLayoutViewLight(uid));
    }
}

void TestCloneInterface::cancelTheDialog()
{
    CloneInterface dialog(m_source, m_model.get(), m_view.get());
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(copies().isEmpty());
}

void TestCloneInterface::interfaceNotInTheMap()
{
    QStringList boxes;
    ShellHooks::setDialogRunner([&boxes](QMessageBox* box) -> QAbstractButton* {
        boxes << box->windowTitle() << box->text();
        // QCOMPARE returns from the function it sits in when it fails; wrapping it in a lambda
        // keeps the runner able to return a button.
        [&] { QCOMPARE(box->icon(), QMessageBox::Critical); }();
        return box->buttons().value(0);
    });
    // Deleted after the dialog was opened, and never there.
    CloneInterface dialog(m_source, m_model.get(), m_view.get());
    // Deleted while the dialog is open, so OK finds no controller to copy.
    m_model->deleteController(m_source, true);
    const int before = m_model->getControllers().size();
    QSignalSpy pauses(&dialog, &CloneInterface::pauseUpdate);
    QTest::mouseClick(dialog.findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(boxes, (QStringList{"Find Failure", "Unable to find specified controller in map"}));
    QCOMPARE(m_model->getControllers().size(), before);
    // The failure comes before any copying, so the dialog never asks for the redraw to pause.
    QCOMPARE(pauses.count(), 0);

    // A uid never in the map and no light view: the direct call fails the same way.
    CloneInterface never(0x123456789ull, m_model.get(), nullptr);
    never.handleOkSelected();
    QCOMPARE(never.result(), int(QDialog::Rejected));
    // Two boxes, each adding a title and a text.
    QCOMPARE(boxes.size(), 4);
    QCOMPARE(m_model->getControllers().size(), before);
}

QTEST_MAIN(TestCloneInterface)
#include "tst_cloneinterface.moc"
