/*
 * Exercises the Edit Preferences dialog on its own and through the window's Preferences command.
 * Dialog-level tests build EditPreferencesDialog directly. Window-level tests use runPreferences,
 * which installs a modal runner that hands the dialog to a callback instead of showing it, along
 * with a colour-chooser hook that returns a fixed colour. Each test starts from cleared settings
 * and reset hooks. It then checks the engine period, the simulation refresh count, the background
 * colour and the stored keys after OK or Cancel.
 */
#include "daroraredodu.h"
#include "editpreferencesdialog.h"
#include "effectengine.h"
#include "lightsim.h"
#include "mapmodelfixture.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "windowtesting.h"

#include <QGraphicsScene>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

using namespace WindowTesting;

// The preferences dialog and the command that fills it from the window,
// applies its answers and writes every setting.
class TestEditPreferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formLooksAsItShould();
    void spinBoxesHoldValuesInRange_data();
    void spinBoxesHoldValuesInRange();
    void colourButtonKeepsACancelledChoice();
    void opensFilledFromTheWindow();
    void storedRateAboveTheRangeShowsAndStoresTheLimit();
    void okAppliesAndWritesEverySetting();
    void cancelChangesNothing();
    void okBeforeAnyMapIsUsedByTheNextLoad();

private:
    // Uses the same organisation and application names as the settings the window's values are
    // checked in, so every read here sees what the command wrote.
    static QSettings store()
    {
        return QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"));
    }
    // The Preferences command answered by answer, which gets the dialog.
    static int runPreferences(DaroRaredodu& window, std::function<int(EditPreferencesDialog*)> answer);
    // Looks a widget up by object name among all descendants; returns null when no descendant has
    // that name and type.
    template<typename T>
    static T* child(QWidget* dialog, const char* name)
    {
        return dialog->findChild<T*>(QLatin1String(name));
    }
    QList<QColor> m_colourInitials;
};

void TestEditPreferences::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
}

void TestEditPreferences::init()
{
    // Settings are cleared and synced before each test, so a value stored by one test, such as the
    // 150 frame rate, cannot reach the next.
    QSettings s(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"));
    s.clear();
    s.sync();
    ShellHooks::reset();
    m_colourInitials.clear();
}

void TestEditPreferences::cleanup()
{
    ShellHooks::reset();
}

int TestEditPreferences::runPreferences(DaroRaredodu& window,
                                        std::function<int(EditPreferencesDialog*)> answer)
{
    int runs = 0;
    // Every modal dialog the command runs goes through this runner, and any dialog that is not the
    // preferences one is rejected. The count lets a test check that the command ran exactly one
    // dialog.
    ShellHooks::setModalRunner([&runs, answer](QDialog* dialog) {
        ++runs;
        auto* preferences = qobject_cast<EditPreferencesDialog*>(dialog);
        return preferences ? answer(preferences) : int(QDialog::Rejected);
    });
    window.handleEditPreferencesAction();
    return runs;
}

void TestEditPreferences::formLooksAsItShould()
{
    QWidget parent;
    EditPreferencesDialog dialog(&parent);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Preferences"));
    QCOMPARE(dialog.size(), QSize(499, 337));
    QVERIFY(!dialog.isSizeGripEnabled());
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog.parentWidget(), &parent);

    auto* tabs = child<QTabWidget>(&dialog, "m_tabWidget");
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Simulation"));
    const QStringList labels{"Live Play Frame Rate:", "fps", "Live Play Frames per Simulation Update:",
                             "Simulation Background Color:"};
    // Each label must carry one of the four texts. Only membership is checked, so which name holds
    // which text is not pinned down.
    for (const char* name : {"textLabel1", "textLabel2", "textLabel3", "textLabel1_2"}) {
        auto* label = child<QLabel>(&dialog, name);
        QVERIFY2(label, name);
        QVERIFY(labels.contains(label->text()));
        QVERIFY(!label->wordWrap());
    }
    for (const char* name : {"m_frameRateSpinBox", "m_simFrameCountSpinBox"}) {
        auto* spin = child<QSpinBox>(&dialog, name);
        QVERIFY2(spin, name);
        QCOMPARE(spin->minimum(), 1);
        QCOMPARE(spin->maximum(), 100);
    }
    QCOMPARE(child<QPushButton>(&dialog, "m_colorButton")->text(), QStringLiteral("Set..."));
    auto* ok = child<QPushButton>(&dialog, "buttonOk");
    auto* cancel = child<QPushButton>(&dialog, "buttonCancel");
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    // OK is the default button, so Enter accepts the dialog.
    QVERIFY(ok->isDefault());
    QVERIFY(ok->autoDefault());
    QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
    QVERIFY(cancel->autoDefault());
    QCOMPARE(dialog.getBackgroundColor(), QColor(Qt::white));

    // The buttons close the dialog with their answers.
    dialog.show();
    ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Shown again so that Cancel acts on a visible dialog and sets a fresh result.
    dialog.show();
    cancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestEditPreferences::spinBoxesHoldValuesInRange_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("held");
    // Both spin boxes clamp to 1..100: 0 becomes 1, 150 becomes 100, and values inside the range
    // pass unchanged.
    QTest::newRow("below") << 0 << 1;
    QTest::newRow("lowest") << 1 << 1;
    QTest::newRow("inside") << 57 << 57;
    QTest::newRow("highest") << 100 << 100;
    QTest::newRow("above") << 150 << 100;
}

void TestEditPreferences::spinBoxesHoldValuesInRange()
{
    QFETCH(int, given);
    QFETCH(int, held);
    // Both setters get the same value, so one row checks both boxes.
    EditPreferencesDialog dialog(nullptr);
    dialog.setFrameRate(given);
    dialog.setSimFrameRateCount(given);
    QCOMPARE(dialog.getFrameRate(), held);
    QCOMPARE(dialog.getSimFrameCount(), held);
}

void TestEditPreferences::colourButtonKeepsACancelledChoice()
{
    EditPreferencesDialog dialog(nullptr);
    QColor answer(0x10, 0x20, 0x30);
    struct Asked
    {
        QColor initial;
        QWidget* parent;
        QString title;
        QColorDialog::ColorDialogOptions options;
    };
    QList<Asked> asked;
    // Every call is recorded, so the arguments the button passes and the number of times it asks
    // can both be checked.
    ShellHooks::setColorChooser([&](const QColor& initial, QWidget* parent, const QString& title,
                                    QColorDialog::ColorDialogOptions options) {
        asked << Asked{initial, parent, title, options};
        return answer;
    });
    auto* button = child<QPushButton>(&dialog, "m_colorButton");
    button->click();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).initial, QColor(Qt::white));
    QCOMPARE(asked.at(0).parent, &dialog);
    QCOMPARE(asked.at(0).title, QStringLiteral("color dialog"));
    QCOMPARE(asked.at(0).options, QColorDialog::ColorDialogOptions());
    // A valid answer replaces the background colour.
    QCOMPARE(dialog.getBackgroundColor(), QColor(0x10, 0x20, 0x30));

    answer = QColor(); // cancelled
    button->click();
    // The second ask starts from the colour accepted before, and an invalid answer leaves that
    // colour in place.
    QCOMPARE(asked.at(1).initial, QColor(0x10, 0x20, 0x30));
    QCOMPARE(dialog.getBackgroundColor(), QColor(0x10, 0x20, 0x30));
}

void TestEditPreferences::opensFilledFromTheWindow()
{
    // A window with no map; the values read are the window's defaults: 40 fps, one frame per
    // simulation update and a white background.
    auto window = newWindow();
    int rate = 0, count = 0;
    QColor colour;
    QWidget* parent = nullptr;
    QCOMPARE(runPreferences(*window,
                            [&](EditPreferencesDialog* dialog) {
                                rate = dialog->getFrameRate();
                                count = dialog->getSimFrameCount();
                                colour = dialog->getBackgroundColor();
                                parent = dialog->parentWidget();
                                // Rejected, so reading the values changes nothing.
                                return int(QDialog::Rejected);
                            }),
             1);
    QCOMPARE(rate, 40);
    QCOMPARE(count, 1);
    QCOMPARE(colour, QColor(Qt::white));
    QCOMPARE(parent, window.get());
}

void TestEditPreferences::storedRateAboveTheRangeShowsAndStoresTheLimit()
{
    // Written before the window exists, so it is read at start-up.
    store().setValue(QStringLiteral("/frame_rate"), 150);
    auto window = newWindow();
    int shown = 0;
    runPreferences(*window, [&](EditPreferencesDialog* dialog) {
        shown = dialog->getFrameRate();
        return int(QDialog::Accepted);
    });
    QCOMPARE(shown, 100);
    QCOMPARE(store().value(QStringLiteral("/frame_rate")).toInt(), 100);
    // Across these tests the expected period is 1000 divided by the frame rate: 100 gives 10, 50
    // gives 20 and 40 gives 25.
    QCOMPARE(window->engine()->getPeriod(), 10u);
}

void TestEditPreferences::okAppliesAndWritesEverySetting()
{
    // Loading the fixture map gives the window a light simulation, which is needed to check the
    // refresh count and the scene background.
    auto window = newWindow(ShowFixture::dataPath(QStringLiteral("fixture.map")));
    QVERIFY(window->lightSim());
    // The key is absent until OK, so its presence afterwards shows the command also writes the
    // window's geometry, not only the three preferences.
    QVERIFY(!store().contains(QStringLiteral("/appwidth")));
    ShellHooks::setColorChooser(
        [](const QColor&, QWidget*, const QString&, QColorDialog::ColorDialogOptions) {
            return QColor(QStringLiteral("#102030"));
        });
    runPreferences(*window, [](EditPreferencesDialog* dialog) {
        child<QSpinBox>(dialog, "m_frameRateSpinBox")->setValue(50);
        child<QSpinBox>(dialog, "m_simFrameCountSpinBox")->setValue(3);
        child<QPushButton>(dialog, "m_colorButton")->click();
        // Shown so that clicking OK sets the dialog's result, which the runner then returns to the
        // command.
        dialog->show();
        child<QPushButton>(dialog, "buttonOk")->click();
        return dialog->result();
    });
    QCOMPARE(window->engine()->getPeriod(), 20u);
    QCOMPARE(window->frameRate(), 50);
    QCOMPARE(window->lightSim()->refreshCount(), 3);
    QCOMPARE(window->lightSim()->scene()->backgroundBrush().color(), QColor(QStringLiteral("#102030")));

    QSettings settings = store();
    QCOMPARE(settings.value(QStringLiteral("/frame_rate")).toInt(), 50);
    QCOMPARE(settings.value(QStringLiteral("/sim_rate")).toInt(), 3);
    QCOMPARE(settings.value(QStringLiteral("/sim_background")).toString(), QStringLiteral("#102030"));
    // Keys that are not on the form must still be written by OK, so the store holds every setting
    // afterwards.
    for (const char* key : {"/map_path", "/map_file_name", "/show_path", "/dmx_path", "/live_play",
                            "/show_sim", "/pause_sim", "/sim_on_top", "/appmaximized", "/appx",
                            "/appy", "/appwidth", "/appheight"})
        QVERIFY2(settings.contains(QLatin1String(key)), key);
}

void TestEditPreferences::cancelChangesNothing()
{
    auto window = newWindow(ShowFixture::dataPath(QStringLiteral("fixture.map")));
    {
        QSettings s = store();
        s.clear();
        s.sync();
    }
    const QColor before = window->lightSim()->scene()->backgroundBrush().color();
    ShellHooks::setColorChooser(
        [](const QColor&, QWidget*, const QString&, QColorDialog::ColorDialogOptions) {
            return QColor(QStringLiteral("#102030"));
        });
    runPreferences(*window, [](EditPreferencesDialog* dialog) {
        child<QSpinBox>(dialog, "m_frameRateSpinBox")->setValue(50);
        child<QSpinBox>(dialog, "m_simFrameCountSpinBox")->setValue(3);
        child<QPushButton>(dialog, "m_colorButton")->click();
        dialog->show();
        child<QPushButton>(dialog, "buttonCancel")->click();
        return dialog->result();
    });
    // 25 is the period for the default 40 fps, so the 50 set in the form was not applied.
    QCOMPARE(window->engine()->getPeriod(), 25u);
    QCOMPARE(window->frameRate(), 40);
    QCOMPARE(window->simulationBackground(), QColor(Qt::white));
    QCOMPARE(window->lightSim()->refreshCount(), 1);
    QCOMPARE(window->lightSim()->scene()->backgroundBrush().color(), before);
    QVERIFY(store().allKeys().isEmpty());
}

void TestEditPreferences::okBeforeAnyMapIsUsedByTheNextLoad()
{
    auto window = newWindow();
    // No map is loaded yet, so no simulation exists to take the refresh count or the background.
    QVERIFY(!window->lightSim());
    ShellHooks::setColorChooser(
        [](const QColor&, QWidget*, const QString&, QColorDialog::ColorDialogOptions) {
            return QColor(QStringLiteral("#102030"));
        });
    // Accepted without showing the dialog; the runner's return value alone is the answer the
    // command acts on.
    runPreferences(*window, [](EditPreferencesDialog* dialog) {
        dialog->setFrameRate(50);
        dialog->setSimFrameRateCount(3);
        child<QPushButton>(dialog, "m_colorButton")->click();
        return int(QDialog::Accepted);
    });
    QCOMPARE(store().value(QStringLiteral("/sim_rate")).toInt(), 3);
    // The frame rate reaches the engine at once, even without a map.
    QCOMPARE(window->engine()->getPeriod(), 20u);

    // The simulation built by this load must pick up the stored refresh count and background.
    window->loadMap(ShowFixture::dataPath(QStringLiteral("fixture.map")));
    QVERIFY(window->lightSim());
    QCOMPARE(window->lightSim()->refreshCount(), 3);
    QCOMPARE(window->lightSim()->scene()->backgroundBrush().color(), QColor(QStringLiteral("#102030")));
}

// QTEST_MAIN creates the application object that the widgets and the window need.
QTEST_MAIN(TestEditPreferences)
#include "tst_editpreferences.moc"
