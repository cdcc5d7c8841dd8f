/*
 * Runs the whole program in this process through ShowProgram::run, after initTestCase has written
 * a map with one mixed group and two shows of Fixed Color effects on that group. A pre-routine
 * arms a polling timer on each new application object while s_watch is set; the timer finds the
 * modal colour dialog, records what inspect sees into s_seen and closes the dialog with Escape.
 * The window-shown hook then records the first effect's colour and closes the window, which ends
 * the run. Before calling runWith, a test must store the map in the settings, reset s_seen and set
 * s_watch.
 */
#include "colorpickerwidget.h"
#include "colourdialogdriver.h"
#include "daroraredodu.h"
#include "editortesting.h"
#include "fixedcoloreffect.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "nchannelpickerwidget.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showprogram.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <vector>

// `scenewright -d -s <show>` run in this process, as a user starts it: the
// map comes from the settings, the show from the command line, and demo
// mode opens the fixed-colour form's colour dialog while the window is
// built. The dialog is watched for from a timer made with the application.
class TestDemoMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void opensTheDialogOnTheGroupsProfiles();
    void showOfTwoEffectsOpensNothing();

private:
    static int runWith(const QStringList& arguments);
    static VtColor firstColour(DaroRaredodu& window);

    // Lives for the whole test case, so the map and show files written in initTestCase stay on
    // disk for every test.
    QTemporaryDir m_folder;
    QString m_map;
    QString m_oneEffectShow;
    QString m_twoEffectShow;
};

namespace {

// Every Fixed Color effect that is written gets this colour; a test passes only if the window
// still shows it after the dialog's live pick is cancelled.
const VtColor ShowColour = VtColor::fromRgb8(60, 120, 180);

// Holds everything the watch and the window-shown hook observe, read by the test body after run()
// returns. contextHelp starts true, so a dialog that was never inspected cannot pass the
// help-button check.
struct Seen
{
    bool dialog = false;
    bool maximised = false;
    bool ordinaryWindow = false;
    bool contextHelp = true;
    QSize pickerMinimum;
    QString records;
    bool windowShown = false;
    VtColor afterwards;
};

Seen s_seen;
// Set by a test just before runWith and cleared by watchForTheDialog once it has armed a timer, so
// only the next application object is watched.
bool s_watch = false;

void inspect(QDialog* dialog, ColorPickerWidget* body)
{
    s_seen.dialog = true;
    s_seen.maximised = dialog->windowState() & Qt::WindowMaximized;
    // Masking with WindowType_Mask separates the window type from the hint flags, so
    // ordinaryWindow is true only for a plain Qt::Window.
    s_seen.ordinaryWindow = (dialog->windowFlags() & Qt::WindowType_Mask) == Qt::Window;
    s_seen.contextHelp = dialog->windowFlags() & Qt::WindowContextHelpButtonHint;
    s_seen.pickerMinimum = body->minimumSize();
    QStringList records;
    // Builds one profile:state pair per record on the RGB channel page, joined with spaces, for
    // example "7:0 5:2" as the first test expects.
    for (const VtColorPickerLib::FixtureData& record :
         ColourDialogDriver::picker(body)->body()->rgbChannelPage()->fixtureDataList())
        records << QStringLiteral("%1:%2").arg(int(record.profile)).arg(record.state);
    s_seen.records = records.join(QLatin1Char(' '));
    // A live pick, then Escape: the colour goes back.
    ColourDialogDriver::pickMain(body, VtColor(Qt::red));
    ColourDialogDriver::end(dialog, body, ColourDialogDriver::Close::Escape);
}

// Made with each application object: the dialog opens inside the main
// window's constructor, before any hook of the program runs.
void watchForTheDialog()
{
    if (!s_watch)
        return;
    s_watch = false;
    // The timer is parented to the application so it is destroyed with it. Polling is needed
    // because the dialog runs its own modal loop before control returns to any code of the test.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        // Any other modal widget, or none, is skipped until a colour picker appears; after the
        // first match the timer stops, so inspect runs once per application.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ColorPickerWidget* body = dialog ? dialog->findChild<ColorPickerWidget*>() : nullptr;
        if (!body)
            return;
        timer->stop();
        inspect(dialog, body);
    });
    timer->start();
}

} // namespace

void TestDemoMode::initTestCase()
{
    QVERIFY(m_folder.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    ShellHooks::setDialogRunner([](QMessageBox*) { return nullptr; });
    // Qt calls each pre-routine as a QCoreApplication is constructed, including the one built just
    // below; s_watch is still false then, so that call does nothing.
    qAddPreRoutine(watchForTheDialog);

    // The map and shows are written by the program's own classes, under an
    // application object of their own.
    int argc = 1;
    char name[] = "tst_demomode";
    char* argv[] = {name, nullptr};
    // This application is destroyed at the end of initTestCase, before any test builds its own
    // inside ShowProgram::run.
    QApplication application(argc, argv);
    initScenewrightResources();
    auto model = MapModelFixture::newModel();
    // (serial number, LED chemistry, colour control mode): wash fixtures
    // use profile 5, graze fixtures 7; a control mode above 1 is Tintlock.
    const QList<std::tuple<quint64, uint, uint>> lights{
        {0x70120001u, 1, 2}, {0x70010001u, 0, 0}, {0x70120002u, 1, 0}};
    QList<quint64> uids;
    for (const auto& [serial, chemistry, mode] : lights) {
        auto* light = new Light(nullptr);
        light->setUID(model->getUniqueID());
        light->setSerialNumber(serial);
        light->setLedChemistry(chemistry);
        light->setColorControlMode(mode);
        light->recomputeLightConfiguration();
        model->addLight(light);
        uids << light->uid();
    }
    auto* group = new Group(SynchronizedGroup, model->getUniqueID(), QStringLiteral("Mixed"));
    group->appendChildren(uids);
    model->addGroup(group);
    const QList<FixtureProfile> expected{{ColorUtils::TintlockProfileID(5), true},
                                         {ColorUtils::TintlockProfileID(7), false},
                                         {ColorUtils::TintlockProfileID(5), false}};
    // Checked before saving, so a wrong group setup fails here rather than later in the dialog's
    // record list.
    QCOMPARE(group->getLightProfiles(), expected);
    m_map = m_folder.filePath(QStringLiteral("mixed.map"));
    QVERIFY(model->saveToFile(m_map));

    // Writes a show whose effects all target the group; returns false if the file cannot be opened
    // or nothing is written.
    const auto writeShow = [&](const QString& file, int effects) {
        auto root = std::make_unique<MetaEffect>(model.get(), 0, nullptr);
        for (int i = 1; i <= effects; ++i) {
            Effect* effect = EditorTesting::makeEffect(model.get(), QStringLiteral("Fixed Color"), i,
                                                       QStringLiteral("Wash %1").arg(i), i, group->uid());
            static_cast<FixedColorEffect*>(effect)->setColor(ShowColour);
            root->addChild(effect);
        }
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(EditorTesting::showText(root.get()).toUtf8()) > 0;
    };
    m_oneEffectShow = m_folder.filePath(QStringLiteral("one.sho"));
    m_twoEffectShow = m_folder.filePath(QStringLiteral("two.sho"));
    QVERIFY(writeShow(m_oneEffectShow, 1));
    QVERIFY(writeShow(m_twoEffectShow, 2));
}

void TestDemoMode::cleanup()
{
    // Clearing both here keeps a test that failed mid-run from leaving a hook or an armed watch
    // behind for the next test.
    ShowProgram::setWindowShownHook({});
    s_watch = false;
}

int TestDemoMode::runWith(const QStringList& arguments)
{
    // The byte arrays own the argument text for the whole call, and argv only points into them.
    // argv ends with a null, as C argument vectors do, and the count passed excludes that null.
    std::vector<QByteArray> storage{QByteArray("scenewright")};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return ShowProgram::run(int(storage.size()), argv.data());
}

VtColor TestDemoMode::firstColour(DaroRaredodu& window)
{
    const QList<Effect*> effects = window.rootEffect()->getEffects();
    // An invalid VtColor is returned when the show has no effects or its first effect is not a
    // Fixed Color effect, which makes the colour comparison fail.
    auto* fixed = effects.isEmpty() ? nullptr : qobject_cast<FixedColorEffect*>(effects.first());
    return fixed ? fixed->getColor() : VtColor();
}

void TestDemoMode::opensTheDialogOnTheGroupsProfiles()
{
    // The map is taken from the stored setting, not from the command line, so it is written before
    // each run.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).setValue(QStringLiteral("/map_file_name"), m_map);
    s_seen = Seen();
    s_watch = true;
    ShowProgram::setWindowShownHook([](DaroRaredodu& window) {
        s_seen.windowShown = true;
        s_seen.afterwards = firstColour(window);
        // Closing on a later event-loop pass lets the hook return before the window goes, and the
        // closed window then ends the run.
        QTimer::singleShot(0, &window, &QWidget::close);
    });

    QCOMPARE(runWith({QStringLiteral("-d"), QStringLiteral("-s"), m_oneEffectShow}), 0);

    QVERIFY(s_seen.dialog);
    QVERIFY(s_seen.maximised);
    QVERIFY(s_seen.ordinaryWindow);
    QVERIFY(!s_seen.contextHelp);
    QVERIFY(s_seen.pickerMinimum != QSize(800, 600));
    // The group has three lights, yet only two records are expected, in this order.
    QCOMPARE(s_seen.records, QStringLiteral("7:0 5:2"));
    QVERIFY(s_seen.windowShown);
    // Compared by name, so a pass shows that Escape rolled back the red picked in inspect.
    QCOMPARE(s_seen.afterwards.aName(), ShowColour.aName());
}

void TestDemoMode::showOfTwoEffectsOpensNothing()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).setValue(QStringLiteral("/map_file_name"), m_map);
    s_seen = Seen();
    s_watch = true;
    ShowProgram::setWindowShownHook([](DaroRaredodu& window) {
        s_seen.windowShown = true;
        s_seen.afterwards = firstColour(window);
        // Long enough for the watch to see a dialog, were one open.
        QTimer::singleShot(100, &window, &QWidget::close);
    });

    // The long option forms are used here, so they are checked to act as -d and -s do.
    QCOMPARE(runWith({QStringLiteral("--demoMode"), QStringLiteral("--show"), m_twoEffectShow}), 0);

    QVERIFY(s_seen.windowShown);
    // With two effects, the watch must find no colour dialog during the 100 ms the window stays
    // open.
    QVERIFY(!s_seen.dialog);
    QCOMPARE(s_seen.afterwards.aName(), ShowColour.aName());
}

// No application object is made here, because initTestCase and ShowProgram::run each build their
// own.
QTEST_APPLESS_MAIN(TestDemoMode)
#include "tst_demomode.moc"
