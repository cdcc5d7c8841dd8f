/*
 * Drives the main window, DaroRaredodu, through loading light maps and checks what each load
 * leaves behind: the modal progress dialog, the rebuilt LightSim window and its settings, the root
 * MetaEffect and its editor, the engine's pause state and timers, and the error box shown for
 * files that are no map. Each test either writes small maps with mapText into a temporary folder
 * or uses the fixture map, then calls loadMap or triggers an action. Message boxes never block.
 * The dialog runner installed through ShellHooks answers with the button named in m_answer and
 * records each box in m_boxes and m_details. init clears all stored settings before every test, so
 * each test stores only the keys it needs before building its window. cleanup then checks that no
 * progress dialog outlives the test.
 */
#include "daroraredodu.h"
#include "effectengine.h"
#include "fixedcoloreffect.h"
#include "light.h"
#include "lightsim.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "messagelog.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"
#include "simlight.h"
#include "vtcolorpickerutils.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTextStream>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using Values = QMap<QString, QVariant>;
using Positions = QVector<QPointF>;

namespace {

// Fixed base time for engine frames, so frame times never depend on the real clock; paintFrames
// places frame i at T0 plus 100 ms times i.
const QDateTime T0 = QDateTime(QDate(2024, 3, 1), QTime(20, 0), Qt::UTC);
// Uid of the first light and of its own single-light group; light i gets FirstLight + i, so three
// lights get 0x100, 0x101 and 0x102, which mapText writes as 100, 101 and 102.
constexpr quint64 FirstLight = 0x100;
// Uid of the all-lights group that mapText adds on request; tests bind FixedColorEffect to it, so
// in a map written without that group such an effect finds no lights to colour.
constexpr quint64 AllLightsGroup = 0x201;

// A map of lights at the positions (uids from 0x100), each in a group of
// its own (a single-light group shares its light's uid), and, when asked,
// one synchronized group of all of them.
QByteArray mapText(const Positions& lights, bool allLightsGroup)
{
    // Uids are written in hex without prefix, names as L0, G0 and so on, and coordinates through
    // QByteArray::number; light 0 at (1, 2) gives <l><s>100</s><n>L0</n><x>1</x><y>2</y></l>.
    QByteArray text = "<map>\n <!-- written by the test -->\n <version>2.3.1</version>\n";
    for (int i = 0; i < lights.size(); ++i) {
        text += " <l><s>" + QByteArray::number(FirstLight + i, 16) + "</s><n>L" + QByteArray::number(i)
                + "</n><x>" + QByteArray::number(lights.at(i).x()) + "</x><y>"
                + QByteArray::number(lights.at(i).y()) + "</y></l>\n";
    }
    // Groups come after all lights, one per light, each reusing its light's uid and naming that
    // light as its only <c> member.
    for (int i = 0; i < lights.size(); ++i) {
        text += " <g><t>3</t><s>" + QByteArray::number(FirstLight + i, 16) + "</s><n>G" + QByteArray::number(i)
                + "</n><c>" + QByteArray::number(FirstLight + i, 16) + "</c></g>\n";
    }
    // The shared group lists every light as a member, in light order; with no lights it is written
    // with no <c> at all.
    if (allLightsGroup) {
        text += " <g><t>2</t><s>" + QByteArray::number(AllLightsGroup, 16) + "</s><n>All</n>";
        for (int i = 0; i < lights.size(); ++i)
            text += "<c>" + QByteArray::number(FirstLight + i, 16) + "</c>";
        text += "</g>\n";
    }
    return text + "</map>\n";
}

// Paints every light of the map in one colour each frame.
class PaintEverything : public Effect
{
public:
    // Sets itself active on construction, because the tests hand it straight to the engine and
    // nothing else activates it.
    PaintEverything(MapModel* model, QColor colour) : Effect(model, 0), m_colour(colour)
    {
        setActive(true);
    }
    // Saving, loading and init do nothing: the effect lives only inside a test and is never
    // written into a show.
    QDomElement getDomElement(QDomDocument) override { return QDomElement(); }
    EffectType effectType() override { return FixedColorType; }
    unsigned int getCycleTime() const override { return 1000; }
    bool init() override { return true; }
    void load(QDomElement*) override {}
    // Each frame sets every light's colour twice, once as a colour property and once as the screen
    // colour; engineFrameRecoloursSimulation expects the discs to show exactly this colour.
    void internalUpdateLights() override
    {
        for (Light* light : getModel()->getLights()) {
            light->addVtColorProperty(VtColor(m_colour), 1, 1.0, 1.0);
            light->setScreenColor(m_colour, 1);
        }
    }

private:
    QColor m_colour;
};

// Reads each simulation disc's fill colour in the order of sim->lights(), so tests compare what
// the simulation actually draws rather than the lights' state.
QList<QColor> discColours(const LightSim* sim)
{
    QList<QColor> colours;
    for (const SimLight* light : sim->lights())
        colours << light->shape()->brush().color();
    return colours;
}

// Returns the first MetaWidget child of the window, which the tests treat as the show editor.
MetaWidget* editorOf(const DaroRaredodu& window)
{
    return window.findChild<MetaWidget*>();
}

// Counts top-level QProgressDialog widgets, hidden ones included. This lets cleanup and
// badFileKeepsPreviousMap catch a dialog that a load left behind without deleting it.
int progressDialogsAlive()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<QProgressDialog*>(widget) ? 1 : 0;
    return count;
}

} // namespace

// Loading a light map into the main window: progress, the rebuilt
// simulation window, binding the show, the engine's state, files that are
// no map.
class TestMapLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsProgressAndBuildsSimulation();
    void engineFrameRecoloursSimulation();
    void simulationFollowsSettings_data();
    void simulationFollowsSettings();
    void mapFolderIsStoredAbsolute_data();
    void mapFolderIsStoredAbsolute();
    void emptyShowGetsFreshRootWithoutQuestion();
    void clearEffectsYesEmptiesShow();
    void clearEffectsYesKeepsModifiedFlag_data();
    void clearEffectsYesKeepsModifiedFlag();
    void clearEffectsNoKeepsAndRebindsEffects();
    void oldRootDiesAfterNewRootIsInstalled();
    void engineStateSurvivesLoad_data();
    void engineStateSurvivesLoad();
    void storedMapLoadsBeforeCommandLineMap();
    void loadMapActionAsksForFile();
    void cancelledChoiceChangesNothing();
    void badFileKeepsPreviousMap_data();
    void badFileKeepsPreviousMap();
    void oddMapsBuildAndFit_data();
    void oddMapsBuildAndFit();
    void effectsPastedBeforeTheFirstMapPlay();

private:
    // Writes each given key and value into the application's settings, leaving other keys as they
    // are.
    static void store(const Values& values);
    // Builds a window with no show file. A map given here is the one the window ends up with, even
    // when the settings name another.
    std::unique_ptr<DaroRaredodu> newWindow(const QString& mapFile = QString());
    // Returns the full path, or an empty string when the file cannot be opened for writing.
    QString writeFile(const QString& name, const QByteArray& bytes);
    // Answers every question box with the button whose text is answer
    // (empty: no button); records the boxes' titles and texts.
    void answerBoxes(const QString& answer);
    // Drives the engine by hand at 100 ms steps, without the real timer.
    void paintFrames(DaroRaredodu& window, int frames);

    // Holds every file and folder the tests write; it is removed together with the test object.
    QTemporaryDir m_dir;
    // Path of the fixture map, which the tests expect to hold ten lights; it is resolved once in
    // initTestCase.
    QString m_fixtureMap;
    // One entry per box shown, in order, as title|text|buttons with the buttons joined by commas.
    QStringList m_boxes;
    QStringList m_details; // each box's detailed text
    // Button text the dialog runner picks. It is read anew for each box, so answerBoxes can change
    // it between loads of the same window.
    QString m_answer;
};

// Runs once: the fixture setup and resources must exist before any window is built, and a missing
// fixture map fails here rather than in every test.
void TestMapLoading::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
    QVERIFY(m_dir.isValid());
    m_fixtureMap = ShowFixture::dataPath(QStringLiteral("fixture.map"));
    QVERIFY(QFile::exists(m_fixtureMap));
}

void TestMapLoading::init()
{
    // Removes every stored key, so no test sees a previous test's map, folder or simulation
    // choices.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    // Never live output, not even to the fixture's loopback interfaces.
    store({{"/live_play", false}});
    // Drops any file chooser or dialog runner a previous test installed, then installs a runner
    // that picks no button, which the tests count as closing the box.
    ShellHooks::reset();
    answerBoxes(QString());
}

// The hooks are reset first because their lambdas capture locals of the finished test; after that,
// no progress dialog may remain.
void TestMapLoading::cleanup()
{
    ShellHooks::reset();
    QCOMPARE(progressDialogsAlive(), 0);
}

void TestMapLoading::store(const Values& values)
{
    QSettings settings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
}

std::unique_ptr<DaroRaredodu> TestMapLoading::newWindow(const QString& mapFile)
{
    return std::make_unique<DaroRaredodu>(mapFile, QString(), false);
}

QString TestMapLoading::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // An open failure shows only as an empty path; the callers that depend on the file check it
    // with isEmpty.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    return path;
}

void TestMapLoading::answerBoxes(const QString& answer)
{
    m_boxes.clear();
    m_details.clear();
    m_answer = answer;
    // The runner replaces running the box. Its return value is the button the box reports as
    // clicked, and null stands for a box closed without a button.
    ShellHooks::setDialogRunner([this](QMessageBox* box) -> QAbstractButton* {
        QStringList buttons;
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            // The box's own "Show Details..." button is no answer.
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                continue;
            // Button texts are kept in the box's order, so the recorded string also fixes the
            // order, for example Yes,No.
            buttons << button->text();
            // When several buttons share the text, the last one matching wins.
            if (button->text() == m_answer)
                chosen = button;
        }
        // Example record: Clear Effects?|Remove all effects from current show?|Yes,No.
        m_boxes << box->windowTitle() + QLatin1Char('|') + box->text() + QLatin1Char('|')
                       + buttons.join(QLatin1Char(','));
        // Stored even when empty, so m_details stays index-aligned with m_boxes.
        m_details << box->detailedText();
        return chosen;
    });
}

void TestMapLoading::paintFrames(DaroRaredodu& window, int frames)
{
    // Frame i runs at T0 + 100·i ms, so four frames run at 0, 100, 200 and 300 ms; every call
    // starts again from T0.
    for (int i = 0; i < frames; ++i)
        window.engine()->handleTimer(T0.addMSecs(100 * i));
}

void TestMapLoading::loadShowsProgressAndBuildsSimulation()
{
    QFile file(m_fixtureMap);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    // Counts the top-level child nodes under the fixture's root element; the dialog's maximum and
    // its final value must both equal this number.
    const int children = document.documentElement().childNodes().count();

    auto window = newWindow();
    // QPointer turns null once the dialog is deleted, which shows the load removed it rather than
    // only hiding it.
    QPointer<QProgressDialog> seen;
    bool shownAtStart = false;
    bool modalAtStart = false;
    QString titleAtStart;
    int maximumAtStart = -1;
    int lastValue = -1;
    int valueWhenDeleted = -1;
    // Connected before the window's own slots: a phase's first update sees
    // the dialog its start made.
    connect(window->mapModel(), &MapModel::progressUpdated, this, [&](int value) {
        QProgressDialog* dialog = window->progressDialog();
        // Only the first dialog seen is recorded; later updates only track the last value.
        if (dialog && !seen) {
            seen = dialog;
            shownAtStart = dialog->isVisible();
            modalAtStart = dialog->isModal();
            titleAtStart = dialog->windowTitle();
            maximumAtStart = dialog->maximum();
            // Captures the last reported value at destruction; it must equal the maximum, which
            // means the load ran to the end before removing the dialog.
            connect(dialog, &QObject::destroyed, this, [&] { valueWhenDeleted = lastValue; });
        }
        lastValue = value;
    });

    window->loadMap(m_fixtureMap);
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(shownAtStart);
    QVERIFY(modalAtStart);
    QCOMPARE(titleAtStart, QStringLiteral("Loading Map"));
    QCOMPARE(maximumAtStart, children);
    QVERIFY(seen.isNull());
    QCOMPARE(valueWhenDeleted, children);
    QVERIFY(!window->progressDialog());

    QCOMPARE(window->mapModel()->getLights().size(), 10);
    QCOMPARE(window->mapFile(), m_fixtureMap);
    LightSim* sim = window->lightSim();
    QVERIFY(sim);
    int discs = 0;
    // Counts ellipse items in the scene: one disc per light, ten for the fixture.
    for (QGraphicsItem* item : sim->scene()->items())
        discs += qgraphicsitem_cast<QGraphicsEllipseItem*>(item) ? 1 : 0;
    QCOMPARE(discs, 10);
    QCOMPARE(sim->lights().size(), 10);
}

void TestMapLoading::engineFrameRecoloursSimulation()
{
    auto window = newWindow();
    window->loadMap(m_fixtureMap);
    PaintEverything paint(window->mapModel(), QColor(0, 0, 255));
    // Added straight to the engine beside the root effect, and removed before the test returns,
    // since the engine would otherwise keep a pointer to this local object.
    window->engine()->addEffect(&paint);
    LightSim* sim = window->lightSim();
    QCOMPARE(sim->refreshCount(), 1);
    // The empty show's first frame, drawn by the load, gives the lights no
    // colour: the discs paint black.
    const QList<QColor> black = discColours(sim);
    QVERIFY(!black.isEmpty());
    for (const QColor& c : black)
        QCOMPARE(c.rgb(), QColor(Qt::black).rgb());

    // Refresh count 1: the first frame counts, the second draws.
    paintFrames(*window, 1);
    QCOMPARE(discColours(sim), black);
    // The second frame, at T0 + 100 ms, redraws and the discs take the effect's blue.
    window->engine()->handleTimer(T0.addMSecs(100));
    for (const QColor& c : discColours(sim))
        QCOMPARE(c, QColor(0, 0, 255));
    window->engine()->removeEffect(&paint);
}

void TestMapLoading::simulationFollowsSettings_data()
{
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<QString>("background");
    QTest::addColumn<int>("rate");

    // Rows cover on-top and shown in all four combinations, paused, several backgrounds and rates,
    // and a rate of 0 that must come out as a refresh count of 1.
    QTest::newRow("defaults") << true << true << false << "#ffffff" << 1;
    QTest::newRow("own window") << false << true << false << "#102030" << 3;
    QTest::newRow("hidden, running") << true << false << false << "#000000" << 5;
    QTest::newRow("hidden, paused") << false << false << true << "#abcdef" << 2;
    QTest::newRow("shown, paused") << true << true << true << "#ffffff" << 100;
    QTest::newRow("rate 0") << true << true << false << "#ffffff" << 0;
}

void TestMapLoading::simulationFollowsSettings()
{
    QFETCH(bool, onTop);
    QFETCH(bool, show);
    QFETCH(bool, pause);
    QFETCH(QString, background);
    QFETCH(int, rate);
    store({{"/sim_on_top", onTop},
           {"/show_sim", show},
           {"/pause_sim", pause},
           {"/sim_background", background},
           {"/sim_rate", rate}});
    auto window = newWindow();
    QVERIFY(!window->lightSim());
    window->loadMap(m_fixtureMap);
    LightSim* sim = window->lightSim();
    QVERIFY(sim);
    // On top means parented to the main window; either way the simulation stays a window of its
    // own.
    QCOMPARE(sim->parentWidget(), onTop ? static_cast<QWidget*>(window.get()) : nullptr);
    QVERIFY(sim->isWindow());
    QCOMPARE(sim->isVisible(), show);
    QCOMPARE(sim->isPaused(), pause);
    QCOMPARE(sim->scene()->backgroundBrush(), QBrush(QColor(background), Qt::SolidPattern));
    // A stored rate below 1 is raised to 1: rate 0 gives a refresh count of 1, while rate 100
    // stays 100.
    QCOMPARE(sim->refreshCount(), qMax(rate, 1));

    // Zoom actions reach the new window.
    const double zoom = sim->zoom();
    // Zooming in divides the zoom by 0.75, so 1.5 becomes 2.0; zooming out must bring it back to
    // the value before.
    window->findChild<QAction*>(QStringLiteral("zoomInAction"))->trigger();
    QVERIFY(qFuzzyCompare(sim->zoom(), zoom / 0.75));
    window->findChild<QAction*>(QStringLiteral("zoomOutAction"))->trigger();
    QVERIFY(qFuzzyCompare(sim->zoom(), zoom));
}

void TestMapLoading::mapFolderIsStoredAbsolute_data()
{
    QTest::addColumn<QString>("from"); // the working folder, in the test folder
    QTest::addColumn<QString>("name"); // the map's name as given
    // An empty name means the full path is passed; %1 becomes the temporary folder's own name, so
    // loading from its parent folder names the map through that folder.
    QTest::newRow("full name") << "." << "";
    QTest::newRow("name without slash") << "." << "park.map";
    QTest::newRow("relative name") << ".." << "%1/park.map";
    QTest::newRow("relative name with dots") << "sub" << "../park.map";
}

// A folder remembered as given would name another place once the program
// starts elsewhere.
void TestMapLoading::mapFolderIsStoredAbsolute()
{
    QFETCH(QString, from);
    QFETCH(QString, name);
    const QString path = writeFile(QStringLiteral("park.map"), mapText({{1, 2}}, false));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("sub")));
    const QString before = QDir::currentPath();
    // The working folder changes only for the load and is restored before the checks, so the
    // folder the window kept must already be absolute to match.
    QVERIFY(QDir::setCurrent(QDir(m_dir.path()).filePath(from)));
    auto window = newWindow();
    window->loadMap(name.isEmpty() ? path : name.arg(QFileInfo(m_dir.path()).fileName()));
    QDir::setCurrent(before);

    QCOMPARE(window->mapModel()->getLights().size(), 1);
    const QString folder = QFileInfo(path).absolutePath();
    QCOMPARE(window->mapFolder(), folder);
    // saveSettings writes the folder under /map_path, and it must equal the absolute folder
    // whichever working folder the load used.
    window->saveSettings();
    QCOMPARE(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"))
                 .value(QStringLiteral("/map_path"))
                 .toString(),
             folder);
}

void TestMapLoading::emptyShowGetsFreshRootWithoutQuestion()
{
    auto window = newWindow();
    // A root effect exists before any map, but it is not in the engine, and the editor stays
    // disabled until a map loads.
    QPointer<MetaEffect> first = window->rootEffect();
    QVERIFY(!window->engine()->getEffects().contains(first.data()));
    MetaWidget* editor = editorOf(*window);
    QVERIFY(editor);
    QVERIFY(!editor->isEnabled());
    window->loadMap(m_fixtureMap);
    QVERIFY(editor->isEnabled());
    QVERIFY(m_boxes.isEmpty());
    // The empty show's root is deleted and replaced without a Clear Effects box.
    QVERIFY(first.isNull());
    MetaEffect* root = window->rootEffect();
    QVERIFY(root);
    QVERIFY(root->getActive());
    QVERIFY(root->getEffects().isEmpty());
    QCOMPARE(window->engine()->getEffects(), QList<Effect*>{root});
    QCOMPARE(editor->metaEffect(), root);
    // A fresh root does not count as an unsaved change.
    QVERIFY(!editor->m_modified);

    // Every load with an empty show replaces it again.
    QPointer<MetaEffect> second = root;
    window->loadMap(m_fixtureMap);
    QVERIFY(second.isNull());
    QCOMPARE(window->engine()->getEffects(), QList<Effect*>{window->rootEffect()});
    QVERIFY(m_boxes.isEmpty());
}

void TestMapLoading::clearEffectsYesEmptiesShow()
{
    auto window = newWindow();
    window->loadMap(m_fixtureMap);
    QPointer<MetaEffect> root = window->rootEffect();
    // Any child makes the show non-empty, which is what makes the next load ask before clearing.
    QPointer<Effect> child = new FixedColorEffect(window->mapModel(), AllLightsGroup, nullptr);
    root->addChild(child);
    MetaWidget* editor = editorOf(*window);
    // Refreshed by hand so its table lists the child that was added directly to the root.
    editor->refreshMetaWidget();
    QCOMPARE(editor->effectTable()->rowCount(), 1);
    const QString title = window->windowTitle();

    answerBoxes(QStringLiteral("Yes"));
    window->loadMap(m_fixtureMap);
    // Exactly one box, with Yes listed before No.
    QCOMPARE(m_boxes, QStringList{"Clear Effects?|Remove all effects from current show?|Yes,No"});
    QVERIFY(root.isNull());
    QVERIFY(child.isNull());
    QVERIFY(window->rootEffect());
    QVERIFY(window->rootEffect()->getEffects().isEmpty());
    QVERIFY(window->rootEffect()->getActive());
    QVERIFY(!window->rootEffect()->signalsBlocked());
    QCOMPARE(window->engine()->getEffects(), QList<Effect*>{window->rootEffect()});
    // Clearing the show during a map load leaves the window title as it was.
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(editor->metaEffect(), window->rootEffect());
    QCOMPARE(editor->effectTable()->rowCount(), 0);
    QVERIFY(editor->isEnabled());
}

void TestMapLoading::clearEffectsYesKeepsModifiedFlag_data()
{
    QTest::addColumn<bool>("modified");
    QTest::newRow("unsaved changes") << true;
    QTest::newRow("saved") << false;
}

void TestMapLoading::clearEffectsYesKeepsModifiedFlag()
{
    QFETCH(bool, modified);
    auto window = newWindow();
    window->loadMap(m_fixtureMap);
    window->rootEffect()->addChild(new FixedColorEffect(window->mapModel(), AllLightsGroup, nullptr));
    // m_modified is set directly. Clearing with Yes must leave it untouched either way, so a show
    // with unsaved changes still counts as unsaved.
    editorOf(*window)->m_modified = modified;
    answerBoxes(QStringLiteral("Yes"));
    window->loadMap(m_fixtureMap);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(editorOf(*window)->m_modified, modified);
}

void TestMapLoading::clearEffectsNoKeepsAndRebindsEffects()
{
    const Positions lights{{0, 0}, {20, 0}, {40, 0}};
    const QString withGroup = writeFile(QStringLiteral("with.map"), mapText(lights, true));
    const QString withoutGroup = writeFile(QStringLiteral("without.map"), mapText(lights, false));
    auto window = newWindow();
    window->loadMap(withGroup);
    MetaEffect* root = window->rootEffect();
    auto* effect = new FixedColorEffect(window->mapModel(), AllLightsGroup, nullptr);
    effect->setColor(VtColor::fromRgb8(255, 0, 0));
    effect->setEndFixedTime(600000);
    root->addChild(effect);
    // The root's times are updated and the effect initialised here, before any frame paints it.
    root->updateEffectTimes();
    effect->init();
    // The discs are compared with the screen representation of the red, not with plain red.
    const QColor red = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(
        VtColor::fromRgb8(255, 0, 0));

    // The same map again, effects kept: they still light.
    answerBoxes(QStringLiteral("No"));
    window->loadMap(withGroup);
    QCOMPARE(m_boxes.size(), 1);
    // Answering No keeps the same root object, both in the window and as the engine's only effect.
    QCOMPARE(window->rootEffect(), root);
    QCOMPARE(root->getEffects(), QList<Effect*>{effect});
    QCOMPARE(window->engine()->getEffects(), QList<Effect*>{root});
    // Four frames after the load, so the discs are redrawn at least once at the default refresh
    // count.
    paintFrames(*window, 4);
    for (const QColor& c : discColours(window->lightSim()))
        QCOMPARE(c, red);
    MetaWidget* editor = editorOf(*window);
    QCOMPARE(editor->effectTable()->rowCount(), 1);
    // The group column shows All, the group name from the map just loaded.
    QCOMPARE(editor->effectTable()->item(0, MetaWidget::GroupColumn)->text(), QStringLiteral("All"));

    // A map without the group: the effect stays and lights nothing.
    answerBoxes(QString()); // a box closed without a button counts as No
    window->loadMap(withoutGroup);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(window->rootEffect(), root);
    QCOMPARE(root->getEffects(), QList<Effect*>{effect});
    // The effect keeps its group uid although the new map lacks that group; the editor then shows
    // None and all three discs stay black.
    QCOMPARE(effect->getGid(), AllLightsGroup);
    QCOMPARE(editor->effectTable()->rowCount(), 1);
    QCOMPARE(editor->effectTable()->item(0, MetaWidget::GroupColumn)->text(), QStringLiteral("None"));
    paintFrames(*window, 4);
    const QList<QColor> colours = discColours(window->lightSim());
    QCOMPARE(colours.size(), 3);
    for (const QColor& c : colours)
        QCOMPARE(c, QColor(Qt::black));
}

void TestMapLoading::oldRootDiesAfterNewRootIsInstalled()
{
    auto window = newWindow();
    window->loadMap(m_fixtureMap);
    MetaEffect* oldRoot = window->rootEffect();
    auto* child = new FixedColorEffect(window->mapModel(), AllLightsGroup, nullptr);
    oldRoot->addChild(child);

    QStringList events;
    // Notes, as each object is destroyed, whether the new root was already in place in the window,
    // as the engine's only effect and in the editor.
    const auto check = [&](const QString& who) {
        MetaEffect* now = window->rootEffect();
        const bool installed = now && now != oldRoot
                               && window->engine()->getEffects() == QList<Effect*>{now}
                               && editorOf(*window)->metaEffect() == now;
        events << who + (installed ? QStringLiteral(" after") : QStringLiteral(" before"));
    };
    connect(oldRoot, &QObject::destroyed, this, [&] { check(QStringLiteral("root")); });
    connect(child, &QObject::destroyed, this, [&] { check(QStringLiteral("child")); });
    answerBoxes(QStringLiteral("Yes"));
    window->loadMap(m_fixtureMap);
    // The child dies before its root, and both die only after the new root is installed
    // everywhere.
    QCOMPARE(events, (QStringList{"child after", "root after"}));
}

void TestMapLoading::engineStateSurvivesLoad_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("running") << false;
    QTest::newRow("paused") << true;
}

void TestMapLoading::engineStateSurvivesLoad()
{
    QFETCH(bool, paused);
    auto window = newWindow();
    window->engine()->setPaused(paused);
    bool pausedDuringLoad = false;
    // clearedMap fires partway through the load; the engine must be paused at that moment whatever
    // its state before.
    connect(window->mapModel(), &MapModel::clearedMap, this,
            [&] { pausedDuringLoad = window->engine()->getPaused(); });
    // Running at 100 ms since construction; stopped to see the load start it.
    window->transportTimer()->stop();
    window->loadMap(m_fixtureMap);
    QVERIFY(pausedDuringLoad);
    QCOMPARE(window->engine()->getPaused(), paused);
    QVERIFY(window->transportTimer()->isActive());
    // The load restarts the transport timer at 500 ms and puts the paused flag back as it found
    // it.
    QCOMPARE(window->transportTimer()->interval(), 500);
}

void TestMapLoading::storedMapLoadsBeforeCommandLineMap()
{
    const QString stored = writeFile(QStringLiteral("stored.map"), mapText({{1, 1}, {2, 2}}, false));
    const QString given = writeFile(QStringLiteral("given.map"), mapText({{5, 5}}, false));
    int choosers = 0;
    // Counts file chooser calls; neither the given map nor the stored one may ask for a file.
    ShellHooks::setOpenFileChooser([&](QWidget*, const QString&, const QString&, const QString&) {
        ++choosers;
        return QString();
    });
    store({{"/map_file_name", stored}});
    QStringList loaded;
    auto window = std::make_unique<DaroRaredodu>(given, QString(), false);
    QCOMPARE(choosers, 0);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(window->mapFile(), given);
    QCOMPARE(window->mapModel()->getLights().size(), 1);
    QCOMPARE(window->lightSim()->lights().size(), 1);
    // After close, the stored map file name reads empty, so the given map's path is not kept in
    // the settings.
    QVERIFY(window->close());
    QCOMPARE(QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright"))
                 .value(QStringLiteral("/map_file_name"))
                 .toString(),
             QString());

    // Alone, the stored map loads.
    store({{"/map_file_name", stored}});
    auto alone = newWindow();
    QCOMPARE(alone->mapFile(), stored);
    QCOMPARE(alone->mapModel()->getLights().size(), 2);
}

void TestMapLoading::loadMapActionAsksForFile()
{
    const QString path = writeFile(QStringLiteral("chosen.map"), mapText({{1, 1}, {2, 2}, {3, 3}}, false));
    // The chooser must start in the stored folder, even though that folder was never created.
    store({{"/map_path", m_dir.path() + QStringLiteral("/start")}});
    QStringList asked;
    ShellHooks::setOpenFileChooser(
        [&](QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
            // Records caption, folder and filter, plus 1 when the parent is the main window, then
            // returns the written map as the choice.
            asked << caption << folder << filter
                  << QString::number(parent && parent->inherits("DaroRaredodu"));
            return path;
        });
    auto window = newWindow();
    window->findChild<QAction*>(QStringLiteral("loadMapAction"))->trigger();
    QCOMPARE(asked, (QStringList{"Select A Map File", m_dir.path() + QStringLiteral("/start"),
                                 "Map Files (*.map);;All Files (*.*)", "1"}));
    QCOMPARE(window->mapFile(), path);
    QCOMPARE(window->mapModel()->getLights().size(), 3);
    // The folder now comes from the chosen file and replaces the stored one.
    QCOMPARE(window->mapFolder(), m_dir.path());
}

void TestMapLoading::cancelledChoiceChangesNothing()
{
    auto window = newWindow();
    window->loadMap(m_fixtureMap);
    LightSim* sim = window->lightSim();
    QPointer<MetaEffect> root = window->rootEffect();
    bool pausedOnce = false;
    // A pause would stop the frame timer; watch it through the engine.
    const QTimer* frameTimer = window->engine()->getFrameTimer();
    QVERIFY(frameTimer->isActive());
    QObject watcher;
    // Returns an empty string, as a cancelled choice does, and notes whether the frame timer
    // stopped while the chooser was open.
    ShellHooks::setOpenFileChooser([&](QWidget*, const QString&, const QString&, const QString&) {
        pausedOnce = pausedOnce || !frameTimer->isActive();
        return QString();
    });
    // Called directly rather than through the action, so only the handler itself is exercised.
    window->handleLoadMapAction();
    QVERIFY(!pausedOnce);
    QVERIFY(frameTimer->isActive());
    QCOMPARE(window->lightSim(), sim);
    QCOMPARE(window->rootEffect(), root.data());
    QCOMPARE(window->mapFile(), m_fixtureMap);
    QVERIFY(m_boxes.isEmpty());
}

void TestMapLoading::badFileKeepsPreviousMap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // null: do not write
    // The engine state set before the failed load; the load must leave it as it found it.
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("reason"); // the box's detailed text and the log's

    const QByteArray map = mapText({{1, 1}}, false);
    const QString xmlError = QStringLiteral("The file is not well-formed XML: %1 at line %2, column %3.");
    // The first three rows write nothing: a missing file, a name below a plain file, and a folder,
    // each failing with the system's reason.
    QTest::newRow("missing") << "missing.map" << QByteArray() << false
                             << "The file cannot be read: No such file or directory.";
    QTest::newRow("below a file") << "plain.map/inside.map" << QByteArray() << false
                                  << "The file cannot be read: Not a directory.";
    QTest::newRow("folder") << "folder.map" << QByteArray() << true
                            << "The file cannot be read: file to open is a directory.";
    QTest::newRow("unreadable") << "unreadable.map" << map << false
                                << "The file cannot be read: Permission denied.";
    QTest::newRow("empty") << "empty.map" << QByteArray("") << false
                           << xmlError.arg("unexpected end of file").arg(1).arg(1);
    QTest::newRow("not xml") << "text.map" << QByteArray("not xml") << true
                             << xmlError.arg("error occurred while parsing element").arg(1).arg(1);
    QTest::newRow("tag mismatch") << "mismatch.map" << QByteArray("<map>\n <l><s>1</s></x>\n</map>\n") << false
                                  << xmlError.arg("tag mismatch").arg(2).arg(16);
    // A leading XML declaration counts as a second top-level node, so the file is refused even
    // though the map itself is well formed.
    QTest::newRow("xml declaration")
        << "declared.map" << QByteArray("<?xml version=\"1.0\"?>\n") + map << false
        << "The file holds 2 nodes at its top level; only one \"map\" element may stand there.";
    QTest::newRow("other root") << "show.map" << QByteArray("<show><l><s>1</s></l></show>") << false
                                << "The root element is \"show\", not \"map\".";
    QTest::newRow("two roots") << "two.map" << map + "<map/>" << false
                               << xmlError.arg("unexpected character").arg(7).arg(2);
    // The explicit length of 9 keeps the leading NUL byte in the array.
    QTest::newRow("binary") << "binary.map" << QByteArray("\x00\xff\x01<map>\xfe", 9) << false
                            << "Line 1 of the file holds bytes that are not valid UTF-8 text.";
    // Three hundred nested <l> elements, past the limit of 256 levels that the error names.
    QTest::newRow("nested too deep")
        << "deep.map" << "<map>" + QByteArray("<l>").repeated(300) + QByteArray("</l>").repeated(300) + "</map>"
        << false << "Elements are nested deeper than 256 levels.";
    // Nesting that would exhaust the parser's stack, behind bytes a strict
    // reader refuses and a lenient one takes.
    const QByteArray deep = QByteArray("<g>").repeated(200000);
    // The invalid byte must be reported before the deep nesting is ever parsed.
    QTest::newRow("byte ff, then deep") << "deep-ff.map" << "<map>\xff" + deep << false
                                        << "Line 1 of the file holds bytes that are not valid UTF-8 text.";
    // The control byte passes the encoding check, so here the depth limit is what refuses the
    // file.
    QTest::newRow("control character, then deep")
        << "deep-01.map" << "<map>\x01" + deep << false << "Elements are nested deeper than 256 levels.";
}

void TestMapLoading::badFileKeepsPreviousMap()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, paused);
    QFETCH(QString, reason);

    QString path = m_dir.filePath(name);
    // Each row prepares its path: a folder, a plain file with a name below it, or a file holding
    // the row's bytes. A row with null bytes and no slash leaves the path missing.
    if (name == QLatin1String("folder.map"))
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    else if (name.contains(QLatin1Char('/')))
        QVERIFY(!writeFile(name.section(QLatin1Char('/'), 0, 0), mapText({{1, 1}}, false)).isEmpty());
    else if (!bytes.isNull())
        path = writeFile(name, bytes);
    // Only the owner's write permission is left; where this user can still read the file, the row
    // is skipped.
    if (name == QLatin1String("unreadable.map")) {
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QFile probe(path);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("Permissions do not keep this user from reading");
    }

    store({{"/map_path", QStringLiteral("/somewhere")}});
    auto window = newWindow();
    window->loadMap(m_fixtureMap);
    window->engine()->setPaused(paused);
    const QString folder = window->mapFolder();
    LightSim* sim = window->lightSim();
    MetaEffect* root = window->rootEffect();
    // Snapshots taken after the good load; each one must be unchanged after the failed load.
    const QList<Light*> lights = window->mapModel()->getLights().values();
    const int simLights = sim->lights().size();
    const bool simPaused = sim->isPaused();

    // MessageLog collects warnings while it lives; the failure must log exactly one line that ends
    // with the reason.
    MessageLog log;
    window->loadMap(path);
    const QString text = QStringLiteral("Unable to load map file %1.").arg(path);
    // One box with OK as its only button; its detailed text carries the reason.
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Load Map Failed|%1|OK").arg(text)});
    QCOMPARE(m_details, QStringList{reason});
    QCOMPARE(log.warnings, QStringList{QStringLiteral("Load Map Failed: ") + text + QLatin1Char(' ') + reason});
    QCOMPARE(window->mapModel()->getLights().values(), lights);
    QCOMPARE(window->lightSim(), sim);
    QCOMPARE(sim->lights().size(), simLights);
    QCOMPARE(sim->isPaused(), simPaused);
    QCOMPARE(window->rootEffect(), root);
    QCOMPARE(window->mapFile(), m_fixtureMap);
    QCOMPARE(window->mapFolder(), folder);
    QCOMPARE(window->engine()->getPaused(), paused);
    QVERIFY(!window->progressDialog());
    QCOMPARE(progressDialogsAlive(), 0);
}

void TestMapLoading::oddMapsBuildAndFit_data()
{
    QTest::addColumn<Positions>("lights");
    // The empty and single-point rows give the lights a bounding area of zero size, and the
    // negative row lies wholly below the origin.
    QTest::newRow("no lights") << Positions{};
    QTest::newRow("negative") << Positions{{-100, -50}, {-10, -300}};
    QTest::newRow("one point") << Positions{{40, 40}, {40, 40}};
}

void TestMapLoading::oddMapsBuildAndFit()
{
    QFETCH(Positions, lights);
    const QString path = writeFile(QStringLiteral("odd.map"), mapText(lights, false));
    auto window = newWindow();
    // Shown first so that the simulation window can be visible when it is checked.
    window->show();
    window->loadMap(path);
    QVERIFY(m_boxes.isEmpty());
    LightSim* sim = window->lightSim();
    QVERIFY(sim->isVisible());
    QVERIFY(sim->fitted());
    QCOMPARE(sim->lights().size(), lights.size());
    // The view's horizontal scale must be finite and positive after fitting, even when the lights
    // span no area.
    const double scale = sim->view()->transform().m11();
    QVERIFY(std::isfinite(scale) && scale > 0.0);
}

// Effects pasted with Edit > Paste Effect before any map, kept when the
// first map loads ("No" to clearing them): the show editor takes them and
// they play.
void TestMapLoading::effectsPastedBeforeTheFirstMapPlay()
{
    const Positions lights{{0, 0}, {20, 0}, {40, 0}};
    const QString map = writeFile(QStringLiteral("pasted.map"), mapText(lights, true));
    auto window = newWindow();
    window->show();
    // The window must be active for Ctrl+V to reach its paste action.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    MetaWidget* editor = editorOf(*window);
    QVERIFY(!editor->isEnabled());

    // A local object: only its saved text is used, so it never joins the show itself.
    FixedColorEffect red(window->mapModel(), AllLightsGroup, nullptr);
    red.setColor(VtColor::fromRgb8(255, 0, 0));
    red.setEndFixedTime(600000);
    red.setEnd(600000);
    QString element;
    QTextStream stream(&element);
    red.save(stream);
    stream.flush();
    // The saved effect follows an <EFFECT-ENTRY> line, the clipboard form this test relies on for
    // pasting.
    QGuiApplication::clipboard()->setText(QStringLiteral("<EFFECT-ENTRY>\n") + element);
    // The paste lands in the root effect while no map exists and the editor is still disabled.
    QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
    MetaEffect* root = window->rootEffect();
    QCOMPARE(root->getEffects().size(), 1);

    answerBoxes(QStringLiteral("No"));
    window->loadMap(map);
    QCOMPARE(m_boxes.size(), 1);
    // Answering No keeps the root that holds the pasted effect.
    QCOMPARE(window->rootEffect(), root);
    QCOMPARE(root->getEffects().size(), 1);
    QCOMPARE(window->engine()->getEffects(), QList<Effect*>{root});
    QVERIFY(root->getActive());
    paintFrames(*window, 4);
    const QColor shown = VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(
        VtColor::fromRgb8(255, 0, 0));
    for (const QColor& c : discColours(window->lightSim()))
        QCOMPARE(c, shown);
    // The show never played before: it takes its start now and its clock
    // runs from there, rather than stand at 0.
    const QDateTime start = root->getStartDateTime();
    QVERIFY(start.isValid());
    // A frame at start + 1500 ms must give an elapsed time of exactly 1500, measured from the
    // start taken at load rather than from T0.
    window->engine()->handleTimer(start.addMSecs(1500));
    QCOMPARE(root->getTotalElapsedTime(), qint64(1500));
    QVERIFY(editor->isEnabled());
    QCOMPARE(editor->effectTable()->rowCount(), 1);
    // Selectable in the editor like any effect of the show.
    editor->effectTable()->selectRow(0);
    // One selected row confirms the pasted effect is an ordinary row of the editor's table.
    QCOMPARE(editor->effectTable()->selectionModel()->selectedRows().size(), 1);
}

QTEST_MAIN(TestMapLoading)
#include "tst_maploading.moc"
