// Keys and clicks go through the window system's path, where a modal window
// blocks the others, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING

#include "controller.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace RigwardenTesting;

// A map load or save runs to its end under its progress dialog, whatever the
// user presses meanwhile: Escape, a click on the dialog, New Map.
class TestMapProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mapWorkCannotBeInterrupted_data();
    void mapWorkCannotBeInterrupted();

private:
    // Lights in the big map; at 170 per port they fill ports 0 to 88, and at 150 per row they fill
    // rows 0 to 99.
    static constexpr int LightCount = 15000;

    // Half way through the model's next operation, presses Escape on its
    // progress dialog, clicks every button in it and then New Map on the
    // toolbar; what the dialog was then goes into the members below.
    void interfereHalfWay(RezoRiza& window);
    static int lightsInFile(const QString& path);

    QTemporaryDir m_folder;
    // Written once in initTestCase and never changed afterwards; each row works on a fresh copy of
    // it.
    QString m_bigMap;
    // Returned by the open and save choosers that init installs, so a row sets these before it
    // triggers a command.
    QString m_openAnswer;
    QString m_saveAnswer;
    // Message boxes seen during a row, recorded through recordBoxes in init; a row passes only
    // while this stays empty.
    QList<BoxSeen> m_boxes;
    // Made by interfereHalfWay and cut in cleanup, so a later row's progress reports never reach
    // this row's lambda, which captures this row's window by reference.
    QMetaObject::Connection m_interference;
    // Set at the first report past half way, so the interference is scheduled only once per
    // operation.
    bool m_armed = false;
    bool m_dialogWasShown = false;
};

void TestMapProgress::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
    QVERIFY(m_folder.isValid());

    auto model = MapModelFixture::newModel();
    Controller* controller = model->createController(PulsorController);
    controller->setUID(model->getUniqueID());
    controller->setName(QStringLiteral("Interface"));
    controller->setIPAddress(QHostAddress(QStringLiteral("127.0.0.2")));
    model->addController(controller);
    // Each light gets port i / 170 and channel (i % 170) * 3, e.g. light 171 lands on port 1 at
    // channel 3; positions step 12 units along rows of 150, so light 151 sits at (12, 12).
    for (int i = 0; i < LightCount; ++i) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        light->setName(QStringLiteral("Light %1").arg(i));
        light->setControllerUID(controller->uid());
        light->setPortNumber(uchar(i / 170));
        light->setChannel((i % 170) * 3);
        Geometry g;
        g.x = 12 * (i % 150);
        g.y = 12 * (i / 150);
        light->setGeometry(g);
        model->addLight(light);
        controller->addLight(light->uid());
    }
    m_bigMap = m_folder.filePath(QStringLiteral("big.map"));
    QVERIFY(model->saveToFile(m_bigMap));
    // Reloading proves the file holds every light before any row relies on it.
    QCOMPARE(lightsInFile(m_bigMap), LightCount);
}

void TestMapProgress::init()
{
    // Clears stored settings so each row starts from the defaults.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
    m_boxes.clear();
    m_dialogWasShown = false;
    recordBoxes(m_boxes, QMessageBox::No);
    ShellHooks::setOpenFileChooser(
        [this](QWidget*, const QString&, const QString&, const QString&) { return m_openAnswer; });
    ShellHooks::setSaveFileChooser(
        [this](QWidget*, const QString&, const QString&, const QString&) { return m_saveAnswer; });
}

void TestMapProgress::cleanup()
{
    disconnect(m_interference);
    ShellHooks::reset();
}

int TestMapProgress::lightsInFile(const QString& path)
{
    auto model = MapModelFixture::newModel();
    // -1 marks a failed load, which no real count can equal.
    return model->loadFromFile(path) ? model->getLights().size() : -1;
}

void TestMapProgress::interfereHalfWay(RezoRiza& window)
{
    m_armed = false;
    m_interference = connect(window.mapModel(), &MapModel::progressUpdated, this, [this, &window](int value) {
        QProgressDialog* dialog = window.progressDialog();
        // Waits until a dialog exists and the value reaches half its maximum; with a maximum of
        // 10, reports 0 to 4 pass by and 5 arms it.
        if (m_armed || !dialog || value < dialog->maximum() / 2)
            return;
        m_armed = true;
        // Fires in the event processing that the work lets through next.
        QTimer::singleShot(0, this, [this, &window] {
            QProgressDialog* dialog = window.progressDialog();
            m_dialogWasShown = dialog && dialog->isVisible();
            if (!dialog)
                return;
            // Sent to the dialog's window handle, so on the window-system path it goes where a
            // user's key press would.
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
            // Clicks each visible button, so a Cancel button, if the dialog shows one, is pressed
            // too.
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->isVisible())
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("m_fileToolbar"));
            auto* newMap = window.findChild<QAction*>(QStringLiteral("newMapAction"));
            // The New Map click is aimed at the main window while the modal dialog is still up.
            QTest::mouseClick(toolbar->widgetForAction(newMap), Qt::LeftButton);
        });
    });
}

void TestMapProgress::mapWorkCannotBeInterrupted_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("open") << QStringLiteral("openMapAction");
    QTest::newRow("save") << QStringLiteral("saveMapAction");
    QTest::newRow("save as") << QStringLiteral("saveMapAsAction");
}

void TestMapProgress::mapWorkCannotBeInterrupted()
{
    QFETCH(QString, command);
    auto window = newWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    const QString copy = m_folder.filePath(QStringLiteral("copy.map"));
    QFile::remove(copy);
    QVERIFY(QFile::copy(m_bigMap, copy));
    m_openAnswer = copy;
    m_saveAnswer = m_folder.filePath(QStringLiteral("other.map"));
    QFile::remove(m_saveAnswer);
    // For the save rows the map is loaded first and marked dirty, so saving has every light to
    // write and the clean flag afterwards shows the save finished.
    if (command != QLatin1String("openMapAction")) {
        window->doLoadMap(copy);
        QCOMPARE(window->mapModel()->getLights().size(), LightCount);
        window->setDirty(true);
    }

    interfereHalfWay(*window);
    // The checks below run right after trigger returns, so the whole operation, interference
    // included, has run inside this call.
    window->findChild<QAction*>(command)->trigger();

    QVERIFY(m_dialogWasShown);
    QVERIFY(!window->progressDialog());
    QCOMPARE(window->mapModel()->getLights().size(), LightCount);
    QCOMPARE(window->nodeCount(), LightCount);
    QCOMPARE(window->getDirty(), false);
    // Only Save As writes to the chosen path; Open and Save leave the map on the copy.
    const QString written = command == QLatin1String("saveMapAsAction") ? m_saveAnswer : copy;
    QCOMPARE(window->mapFile(), written);
    QCOMPARE(lightsInFile(written), LightCount);
    QVERIFY(m_boxes.isEmpty());
}

QTEST_MAIN(TestMapProgress)
#include "tst_mapprogress.moc"
