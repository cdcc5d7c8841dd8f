#pragma once

#include "cataloguenames.h"
#include "controller.h"
#include "geometry.h"
#include "light.h"
#include "mapmodel.h"
#include "rigwardentesting.h"
#include "shellhooks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPointF>
#include <QProgressDialog>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

// Helpers for the tests of the two light-creation dialogs (the run of lights
// and the string): the stored choices, the dialogs' widgets, interfaces and
// lights already in the map, and the checks both dialogs pass alike.
namespace LightCreationTesting {

inline void store(const QString& key, const QVariant& value)
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).setValue(key, value);
}

inline void clearSettings()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
}

template <typename T>
T* child(QWidget& dialog, const char* name)
{
    T* widget = dialog.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

inline void selectType(QWidget& dialog, const QString& type)
{
    auto* box = child<QComboBox>(dialog, "m_fixtureType");
    const int index = box->findText(type);
    QVERIFY2(index >= 0, qPrintable(type));
    box->setCurrentIndex(index);
}

inline Controller* addInterface(MapModel& model, quint64 uid, const QString& name, int ports = 1)
{
    Controller* controller = model.createController(PulsorController);
    controller->setUID(uid);
    controller->setName(name);
    controller->setPortCount(uchar(ports));
    model.addController(controller);
    return controller;
}

// A light of the generic three-channel type on the interface.
inline Light* addLight(MapModel& model, Controller* controller, int port, int channel,
                       QPointF at = QPointF())
{
    auto* light = new Light(nullptr);
    const quint64 uid = model.getUniqueID();
    light->setUID(uid);
    light->setControllerUID(controller->uid());
    light->setSerialNumber(CatalogueNames::GenericThreeChannelBase);
    light->setPortNumber(uchar(port));
    light->setChannel(channel);
    Geometry g;
    g.x = at.x();
    g.y = at.y();
    light->setGeometry(g);
    model.addLight(light);
    controller->addLight(uid);
    return light;
}

// Runs a creation and presses Cancel once its progress shows 10 lights;
// whether a progress dialog was shown.
inline bool cancelAtTen(const std::function<void()>& run)
{
    QProgressDialog* shown = nullptr;
    ShellHooks::setProgressShower([&shown](QProgressDialog* progress) { shown = progress; });
    QTimer presser;
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&]() {
        if (shown && shown->value() == 10)
            shown->cancel();
    });
    presser.start();
    run();
    presser.stop();
    return shown != nullptr;
}

// The auto-set address the dialog shows: on an empty port, after a
// three-channel or a one-channel light at address 1, and on a new interface.
inline void addAutoSetRows()
{
    QTest::addColumn<int>("existingLight"); // 0 none, 1 three channels, 2 one channel
    QTest::addColumn<bool>("newInterface");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty port") << 0 << false << "1";
    QTest::newRow("three-channel light at 1") << 1 << false << "4";
    QTest::newRow("one-channel light at 1") << 2 << false << "2";
    QTest::newRow("new interface") << 1 << true << "1";
}

// Interface 10ABCD "Atrium" with the row's light at address 1 on its first
// port; a Dialog makes the one-channel light.
template <class Dialog>
void addAutoSetInterface(MapModel& model, int existingLight)
{
    Controller* controller = addInterface(model, 0x10ABCD, QStringLiteral("Atrium"));
    if (!existingLight)
        return;
    Light* light = addLight(model, controller, 0, 0);
    if (existingLight == 2) {
        Dialog maker(&model, nullptr);
        selectType(maker, QStringLiteral("Linear White Fixed"));
        maker.setFixtureProperties(light);
        QCOMPARE(light->getChannelCount(), 1);
    }
}

inline void addBadInterfaceChoiceRows()
{
    QTest::addColumn<bool>("removeController");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("unparsable") << false << "Parse Error"
                                << "Unable to parse serial number of selected controller";
    QTest::newRow("removed") << true << "Find Failure"
                             << "Unable to find specified controller in map";
}

// The dialog lists interface 10ABCD of the map; the choice is spoilt as the
// row says (the interface gone from the map, or an entry that is no uid)
// and run creates: one critical box with the row's title and text, nothing
// made, the dialog left open.
inline void checkBadInterfaceChoice(MapModel& model, QDialog& dialog, const std::function<void()>& run)
{
    QFETCH(bool, removeController);
    QFETCH(QString, title);
    QFETCH(QString, text);
    auto* box = child<QComboBox>(dialog, "m_controllerComboBox");
    if (removeController) {
        model.deleteController(0x10ABCD, true);
    } else {
        box->addItem(QStringLiteral("XYZ Hall"));
        box->setCurrentIndex(1);
    }
    QList<RigwardenTesting::BoxSeen> boxes;
    RigwardenTesting::recordBoxes(boxes);
    run();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, title);
    QCOMPARE(boxes[0].text, text);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(model.getLights().size(), 0);
    QCOMPARE(model.getControllers().size(), removeController ? 0 : 1);
    QCOMPARE(dialog.result(), 0);
}

// With the dialog shown and each fixture type chosen in turn, the shown rows
// of the "Fixture Properties" box lie apart, each its grid's spacing below
// the one above: two rows sharing one cell of the grid would lie on top of
// each other, or lose the spacing between them and the row above.
inline void checkFixtureRowsApart(QDialog& dialog)
{
    auto* types = child<QComboBox>(dialog, "m_fixtureType");
    auto* grid = qobject_cast<QGridLayout*>(types->parentWidget()->layout());
    QVERIFY(grid);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (int i = 0; i < types->count(); ++i) {
        types->setCurrentIndex(i);
        dialog.layout()->activate();
        grid->activate();
        QList<QWidget*> shown;
        for (QComboBox* row : types->parentWidget()->findChildren<QComboBox*>()) {
            if (row->isVisible())
                shown << row;
        }
        QVERIFY2(shown.size() > 1, qPrintable(types->currentText()));
        std::sort(shown.begin(), shown.end(),
                  [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        for (int k = 1; k < shown.size(); ++k) {
            const int gap = shown[k]->geometry().top() - shown[k - 1]->geometry().bottom() - 1;
            QVERIFY2(gap >= grid->verticalSpacing(),
                     qPrintable(QStringLiteral("%1: %2 and %3 %4 pixels apart")
                                    .arg(types->currentText(), shown[k - 1]->objectName(),
                                         shown[k]->objectName())
                                    .arg(gap)));
        }
    }
}

} // namespace LightCreationTesting
