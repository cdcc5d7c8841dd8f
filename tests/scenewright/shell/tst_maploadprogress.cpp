// Keys and clicks go through the window system's path, where a modal window
// blocks the others, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING

#include "daroraredodu.h"
#include "lightsim.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"

#include <QAction>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <memory>

// A map load runs to its end under its progress dialog, whatever the user
// presses meanwhile: Escape, a click on the dialog, Load Map again.
class TestMapLoadProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void loadCannotBeInterrupted();

private:
    // The generated map holds this many lights, and the final checks expect exactly this count in
    // both the map model and the light simulator.
    static constexpr int LightCount = 15000;

    QTemporaryDir m_dir;
    QString m_bigMap;
};

void TestMapLoadProgress::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
    QVERIFY(m_dir.isValid());
    // The settings are cleared before live_play is written, so no value from an earlier run can
    // turn live output back on.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    // Never live output, not even to loopback.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).setValue(QStringLiteral("/live_play"), false);

    // Each light gets a unique hex value in s and a name L<i>. It sits on a grid 150 lights wide
    // with a 12-unit pitch, so i = 151 gives x = 12*(151%150) = 12 and y = 12*(151/150) = 12, and
    // the grid has 15000/150 = 100 rows.
    QByteArray text = "<map>\n <version>2.3.1</version>\n";
    for (int i = 0; i < LightCount; ++i) {
        text += " <l><s>" + QByteArray::number(0x100 + i, 16) + "</s><n>L" + QByteArray::number(i) + "</n><x>"
                + QByteArray::number(12 * (i % 150)) + "</x><y>" + QByteArray::number(12 * (i / 150))
                + "</y></l>\n";
    }
    text += "</map>\n";
    m_bigMap = m_dir.filePath(QStringLiteral("big.map"));
    QFile file(m_bigMap);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the written byte count catches a short write here, before any load test runs on a
    // truncated map.
    QCOMPARE(file.write(text), qint64(text.size()));
}

void TestMapLoadProgress::cleanup()
{
    // Resetting the hooks keeps the file chooser installed by the test from reaching later tests.
    ShellHooks::reset();
}

void TestMapLoadProgress::loadCannotBeInterrupted()
{
    // The chooser counts its calls, and the final check expects one. The second Load Map click,
    // made during the load, must not open it again.
    int chosen = 0;
    ShellHooks::setOpenFileChooser([this, &chosen](QWidget*, const QString&, const QString&, const QString&) {
        ++chosen;
        return m_bigMap;
    });
    auto window = std::make_unique<DaroRaredodu>(QString(), QString(), false);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("m_fileToolBar"));
    auto* loadMap = window->findChild<QAction*>(QStringLiteral("loadMapAction"));
    QVERIFY(toolbar && loadMap);

    bool armed = false;
    bool dialogWasShown = false;
    connect(window->mapModel(), &MapModel::progressUpdated, this, [&](int value) {
        QProgressDialog* dialog = window->progressDialog();
        // The lambda arms at most once, on the first progress update at or past half the dialog's
        // maximum. With a maximum of 100, the first value of 50 or more arms it.
        if (armed || !dialog || value < dialog->maximum() / 2)
            return;
        armed = true;
        // Fires in the event processing that the load lets through next.
        QTimer::singleShot(0, this, [&] {
            QProgressDialog* dialog = window->progressDialog();
            // Visibility is recorded before any input, so the check at the end shows that the
            // dialog was up when the user acted.
            dialogWasShown = dialog && dialog->isVisible();
            if (!dialog)
                return;
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->isVisible())
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            QTest::mouseClick(toolbar->widgetForAction(loadMap), Qt::LeftButton);
        });
    });

    // The checks that follow run straight after this click. They need the load, and the timer's
    // input during it, to have finished by the time the click returns.
    QTest::mouseClick(toolbar->widgetForAction(loadMap), Qt::LeftButton);
    QVERIFY(armed);
    QVERIFY(dialogWasShown);
    QCOMPARE(chosen, 1);
    // Once the load has finished, the window no longer holds a progress dialog.
    QVERIFY(!window->progressDialog());
    QCOMPARE(window->mapFile(), m_bigMap);
    QCOMPARE(window->mapModel()->getLights().size(), LightCount);
    QCOMPARE(window->lightSim()->lights().size(), LightCount);
}

QTEST_MAIN(TestMapLoadProgress)
#include "tst_maploadprogress.moc"
