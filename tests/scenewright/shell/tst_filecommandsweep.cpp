#include "filmshow.h"
#include "framecolours.h"
#include "mapmodelfixture.h"
#include "openedittesting.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showelement.h"
#include "showfixture.h"
#include "sliderhandle.h"
#include "transporttesting.h"
#include "windowtesting.h"

#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace OpenEditTesting;
using namespace TransportTesting;
using namespace WindowTesting;
using ShowFixture::examplePath;

// Every File command and closing, run from the window as a user runs them,
// while the show is paused or playing and with an edit of the show editor
// left open or not, the questions answered as a user answers them. Each
// checks what the files hold, what the user was asked, and where the show
// stands afterwards:
// - a show that replaces the current one starts at its beginning: slider
//   and time at 0, its first frame drawn; paused, it stays paused there and
//   Play starts it from 0; playing, it plays from 0;
// - work that keeps the show keeps its place: paused, the same slider, time
//   and frame, and Play goes on from there; playing, it plays on, on its
//   clock.
class TestFileCommandSweep : public QObject
{
    Q_OBJECT

public:
    enum Command { NewShow, OpenShow, Save, SaveAs, LoadMapKeeping, LoadMapClearing, WriteDmx, CloseWindow, Exit };
    Q_ENUM(Command)
    // The answer to "save changes?".
    enum Answer { NotAsked, SaveIt, DontSave, CancelIt };
    Q_ENUM(Answer)
    // What else goes its own way: the show file chooser of Open Show given
    // up; the show's folder gone before a save; the slider's handle held
    // down when the command comes from its shortcut, the release then taken
    // by the command's window; the simulation window minimised during the
    // command and restored after it; a DMX export written just before.
    enum Twist { Plain, OpenGivenUp, SaveFails, SliderHeld, SimMinimised, AfterWriteDmx };
    Q_ENUM(Twist)
    enum Outcome { Kept, Replaced, Closed };
    Q_ENUM(Outcome)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandWritesAsksAndPlacesTheShow_data();
    void commandWritesAsksAndPlacesTheShow();

private:
    static QList<OpenEdit> openEdits();
    static OpenEdit openEdit(const QString& name);
    static const char* actionName(Command command);
    // The command from its toolbar button, or its menu entry when it has
    // none, or from its shortcut when asked and it has one; closing as the
    // window's close button does.
    static void run(DaroRaredodu& window, Command command, bool shortcut = false);
    QStringList questionsSeen() const;

    QTemporaryDir m_dir;
    QString m_baseShow;
    QString m_showFolder;
    QString m_show;
    QString m_saveAs;
    QString m_dmxBase;
    Answer m_answer = NotAsked;
    bool m_clearShow = false;
    bool m_openGivenUp = false;
    int m_exitCode = -1;
    QList<BoxSeen> m_boxes;
    int m_row = 0;
};

namespace {

// The film show (FilmShow): 30 s, an amber wash on every light and over it
// the Animation "Film" from 5 s to 25 s. A slider step is 60 ms: paused at
// step 300, the label reads 18.036072 and the show stands at 18 s.
constexpr int FilmEid = 2;
constexpr int ShowLength = 30000;
constexpr int PausedStep = 300;
constexpr int PausedAt = 18000;
const QString PausedTime = QStringLiteral("18.036072");
const QString ZeroTime = QStringLiteral("0.000000");

const QString SaveQuestion = QStringLiteral("Do you want to save changes to your current show?\n");
const QString ClearQuestion = QStringLiteral("Remove all effects from current show?");
const QString SaveFailedTitle = QStringLiteral("Save Failed");

// The DMX export's frame count, after its six header lines; -1.
int exportFrames(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (int i = 0; i < 6; ++i)
        file.readLine();
    const QByteArray block = file.read(8);
    if (block.size() != 8 || block.left(4) != QByteArray::fromHex("EDFEEBBE"))
        return -1;
    quint32 frames = 0;
    for (int i = 7; i >= 4; --i)
        frames = frames << 8 | quint8(block.at(i));
    return int(frames);
}

// The port-outs sent while work runs that may send nothing.
Sent sentDuring(DatagramRecorder& recorder, const std::function<void()>& work)
{
    recorder.settle(50);
    recorder.clear();
    work();
    recorder.settle(200);
    return portOuts(recorder);
}

} // namespace

void TestFileCommandSweep::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();
    m_baseShow = m_dir.filePath(QStringLiteral("film.sho"));
    QVERIFY(FilmShow::write(m_dir.path(), m_baseShow));
}

void TestFileCommandSweep::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    // A folder of its own each time: a save failing takes it away, and a
    // file left by an earlier row would be asked about before it is
    // replaced.
    ++m_row;
    m_showFolder = m_dir.filePath(QStringLiteral("row%1").arg(m_row));
    QVERIFY(QDir().mkpath(m_showFolder));
    m_show = m_showFolder + QStringLiteral("/film.sho");
    m_saveAs = m_dir.filePath(QStringLiteral("saved%1.sho").arg(m_row));
    m_dmxBase = m_dir.filePath(QStringLiteral("export%1.dmx").arg(m_row));
    QVERIFY(QFile::copy(m_baseShow, m_show));
    QFile::setPermissions(m_show, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_answer = NotAsked;
    m_clearShow = false;
    m_openGivenUp = false;
    m_exitCode = -1;

    m_boxes.clear();
    recordBoxes(m_boxes, [this](QMessageBox* box) -> QAbstractButton* {
        if (box->text() == ClearQuestion)
            return buttonNamed(box, m_clearShow ? QStringLiteral("Yes") : QStringLiteral("No"));
        if (box->text() == SaveQuestion) {
            const QMessageBox::ButtonRole role = m_answer == SaveIt     ? QMessageBox::YesRole
                                                 : m_answer == DontSave ? QMessageBox::NoRole
                                                                        : QMessageBox::RejectRole;
            for (QAbstractButton* button : box->buttons()) {
                // Closing and Exit ask with standard buttons.
                const QMessageBox::StandardButton standard = box->standardButton(button);
                if (box->buttonRole(button) == role
                    || (standard == QMessageBox::Yes && m_answer == SaveIt)
                    || (standard == QMessageBox::No && m_answer == DontSave)
                    || (standard == QMessageBox::Cancel && m_answer == CancelIt))
                    return button;
            }
            return nullptr;
        }
        return box->buttons().size() == 1 ? box->buttons().first() : nullptr;
    });
    ShellHooks::setSaveFileChooser([this](QWidget*, const QString& caption, const QString&, const QString&) {
        return caption == QLatin1String("Choose base DMX filename") ? m_dmxBase : m_saveAs;
    });
    ShellHooks::setOpenFileChooser([this](QWidget*, const QString& caption, const QString&, const QString&) {
        if (caption == QLatin1String("Select A Map File"))
            return examplePath(QStringLiteral("example.map"));
        return m_openGivenUp ? QString() : examplePath(QStringLiteral("example.sho"));
    });
    // One frame a second: the export is short.
    ShellHooks::setIntChooser([](QWidget*, const QString&, const QString&, int, int, int, int, bool* ok,
                                 Qt::WindowFlags) {
        *ok = true;
        return 1;
    });
    ShellHooks::setProgressShower([](QProgressDialog*) {});
    ShellHooks::setExitHandler([this](int code) { m_exitCode = code; });
}

void TestFileCommandSweep::cleanup()
{
    ShellHooks::reset();
}

QList<OpenEdit> TestFileCommandSweep::openEdits()
{
    using K = QList<Qt::Key>;
    // The End typed keeps the show's length, so that the slider's place
    // means the same time before and after it.
    return {
        {"nothing open", FilmEid, nullptr, -1, K{}, nullptr, false, "end", nullptr},
        {"offset stepped", FilmEid, "m_xOffsetSpinBox", 0, K{Qt::Key_Up, Qt::Key_Up}, nullptr, false, "xoffset",
         "2"},
        {"end typed", FilmEid, nullptr, MetaWidget::EndColumn, K{}, "20", false, "end", "20000"},
        {"end typed, Escape", FilmEid, nullptr, MetaWidget::EndColumn, K{}, "20", true, "end", nullptr},
    };
}

OpenEdit TestFileCommandSweep::openEdit(const QString& name)
{
    for (const OpenEdit& edit : openEdits()) {
        if (name == QLatin1String(edit.name))
            return edit;
    }
    return {};
}

const char* TestFileCommandSweep::actionName(Command command)
{
    switch (command) {
    case NewShow: return "newShowAction";
    case OpenShow: return "openShowAction";
    case Save: return "saveShowAction";
    case SaveAs: return "saveShowAsAction";
    case LoadMapKeeping:
    case LoadMapClearing: return "loadMapAction";
    case WriteDmx: return "writeDMXAction";
    case Exit: return "exitAction";
    case CloseWindow: break;
    }
    return nullptr;
}

void TestFileCommandSweep::run(DaroRaredodu& window, Command command, bool shortcut)
{
    if (command == CloseWindow) {
        window.close();
        return;
    }
    auto* action = window.findChild<QAction*>(QLatin1String(actionName(command)));
    QVERIFY(action);
    if (shortcut && !action->shortcut().isEmpty()) {
        // Through the window system, to whatever has the focus.
        QTest::keySequence(window.windowHandle(), action->shortcut());
        return;
    }
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    // Save As and Exit are in the File menu only.
    QMenu* menu = window.findChild<QMenu*>(QStringLiteral("m_fileMenu"));
    QVERIFY(menu && menu->actions().contains(action));
    menu->popup(window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
}

QStringList TestFileCommandSweep::questionsSeen() const
{
    QStringList texts;
    for (const BoxSeen& box : m_boxes)
        texts << box.title + QStringLiteral(": ") + box.text.trimmed();
    return texts;
}

void TestFileCommandSweep::commandWritesAsksAndPlacesTheShow_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Twist>("twist");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<Outcome>("outcome");
    // Whether the show file (Save As: the file chosen) holds the edit.
    QTest::addColumn<bool>("written");
    // Whether the show counts as changed afterwards.
    QTest::addColumn<bool>("changed");

    struct Way
    {
        const char* edit;
        Answer answer;
        Twist twist;
    };
    const QList<Way> plain{{"nothing open", NotAsked, Plain},
                           {"offset stepped", NotAsked, Plain},
                           {"end typed", NotAsked, Plain},
                           {"end typed, Escape", NotAsked, Plain}};
    // Where "save changes?" comes, each answer for the stepped offset.
    const QList<Way> asked{{"nothing open", NotAsked, Plain},   {"offset stepped", SaveIt, Plain},
                           {"offset stepped", DontSave, Plain}, {"offset stepped", CancelIt, Plain},
                           {"end typed", SaveIt, Plain},        {"end typed, Escape", NotAsked, Plain}};
    QList<QPair<Command, QList<Way>>> commands{
        {NewShow, asked},        {OpenShow, asked},        {Save, plain},     {SaveAs, plain},
        {LoadMapKeeping, plain}, {LoadMapClearing, plain}, {WriteDmx, plain}, {CloseWindow, asked},
        {Exit, asked},
    };
    // Open Show given up in its file chooser after the edit was ended; a
    // save that fails, alone and on the way to a new show or to closing.
    commands.append({OpenShow,
                     {{"nothing open", NotAsked, OpenGivenUp},
                      {"offset stepped", SaveIt, OpenGivenUp},
                      {"offset stepped", DontSave, OpenGivenUp}}});
    commands.append({Save, {{"offset stepped", NotAsked, SaveFails}}});
    commands.append({NewShow, {{"offset stepped", SaveIt, SaveFails}}});
    commands.append({CloseWindow, {{"end typed", SaveIt, SaveFails}}});
    for (Command command : {NewShow, OpenShow, Save, LoadMapKeeping, LoadMapClearing})
        commands.append({command, {{"nothing open", NotAsked, SliderHeld}}});
    for (Command command : {NewShow, OpenShow, Save, WriteDmx})
        commands.append({command, {{"nothing open", NotAsked, SimMinimised}}});
    commands.append(
        {LoadMapKeeping, {{"nothing open", NotAsked, AfterWriteDmx}, {"offset stepped", NotAsked, AfterWriteDmx}}});

    for (const auto& [command, ways] : commands) {
        for (const Way& way : ways) {
            const OpenEdit edit = openEdit(QLatin1String(way.edit));
            const bool lands = edit.edited != nullptr;
            const bool asks = way.answer != NotAsked;
            const bool saves = command == Save || command == SaveAs || way.answer == SaveIt;
            const bool saved = saves && way.twist != SaveFails;
            const bool goesOn = way.answer != CancelIt && !(saves && !saved) && way.twist != OpenGivenUp;
            Outcome outcome = Kept;
            if (command == LoadMapClearing || ((command == NewShow || command == OpenShow) && goesOn))
                outcome = Replaced;
            else if ((command == CloseWindow || command == Exit) && goesOn)
                outcome = Closed;
            QStringList questions;
            if (asks) {
                const bool fullName = command == CloseWindow || command == Exit;
                questions << (fullName ? QStringLiteral("Orvane Scenewright: ") : QStringLiteral("Scenewright: "))
                                 + SaveQuestion.trimmed();
            }
            if (saves && way.twist == SaveFails)
                questions << SaveFailedTitle + QStringLiteral(": Unable to save file ") + QStringLiteral("%1.");
            if (command == LoadMapKeeping || command == LoadMapClearing)
                questions << QStringLiteral("Clear Effects?: ") + ClearQuestion;
            // A new show and an opened one are what they are; a cleared
            // one keeps the changes of the show it replaced.
            const bool changed = lands && !saved && !(outcome == Replaced && command != LoadMapClearing);
            for (const bool paused : {true, false}) {
                // A minimised simulation matters while nothing plays.
                if (way.twist == SimMinimised && !paused)
                    continue;
                QString name = QStringLiteral("%1, %2, %3")
                                   .arg(QLatin1String(QMetaEnum::fromType<Command>().valueToKey(command)),
                                        paused ? QStringLiteral("paused") : QStringLiteral("playing"),
                                        QLatin1String(way.edit));
                if (asks)
                    name += QLatin1String(", ")
                            + QLatin1String(QMetaEnum::fromType<Answer>().valueToKey(way.answer));
                if (way.twist != Plain)
                    name += QLatin1String(", ")
                            + QLatin1String(QMetaEnum::fromType<Twist>().valueToKey(way.twist));
                QTest::newRow(qPrintable(name)) << command << paused << QString::fromLatin1(way.edit) << way.answer
                                                << way.twist << questions << outcome << (lands && saved)
                                                << changed;
            }
        }
    }
}

void TestFileCommandSweep::commandWritesAsksAndPlacesTheShow()
{
    QFETCH(Command, command);
    QFETCH(bool, paused);
    QFETCH(QString, edit);
    QFETCH(Answer, answer);
    QFETCH(Twist, twist);
    QFETCH(QStringList, questions);
    QFETCH(Outcome, outcome);
    QFETCH(bool, written);
    QFETCH(bool, changed);
    const OpenEdit open = openEdit(edit);
    QVERIFY(open.name);
    m_answer = answer;
    m_clearShow = command == LoadMapClearing;
    m_openGivenUp = twist == OpenGivenUp;

    // The film show on example.map, the clock driven by hand; active and
    // big enough for the Animation's form.
    auto window = shownWindow(examplePath(QStringLiteral("example.map")), m_show);
    QVERIFY(window);
    window->resize(1600, 1200);
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(window->rootEffect()->getEnd(), ShowLength);
    QVERIFY(!window->hasUnsavedChanges());
    EffectEngine* engine = window->engine();
    const QString element = QLatin1String(open.element);
    const QString held = fieldIn(fileText(m_show), open.eid, element);
    QVERIFY(!held.isEmpty());
    const QString edited = open.edited ? QLatin1String(open.edited) : held;

    // Played to 20 s; paused there and dragged to step 300, or playing on
    // the clock from here.
    playTo(*window, 20000, 1000);
    if (paused) {
        QTest::mouseClick(pauseButton(*window), Qt::LeftButton);
        dragHandleTo(slider(*window), PausedStep);
        QCOMPARE(slider(*window)->value(), PausedStep);
        QCOMPARE(currentTimeText(*window), PausedTime);
        QVERIFY(engine->getPaused());
    } else {
        engine->setPaused(false);
    }

    QVERIFY2(!makeEdit(*window, open).isEmpty() || open.column < 0, "the edit is not open");
    QCOMPARE(engine->getPaused(), paused);
    LightSim* sim = window->lightSim();
    QSlider* transport = slider(*window);
    // Where a release of the held slider would play on from.
    qint64 sliderPlace = 0;
    switch (twist) {
    case SaveFails:
        // The show's folder is gone: nothing can be written there.
        QVERIFY(QDir(m_showFolder).removeRecursively());
        break;
    case SliderHeld:
        QTest::mousePress(transport, Qt::LeftButton, Qt::NoModifier, sliderHandle(transport).center());
        QVERIFY(transport->isSliderDown());
        QVERIFY(engine->getPaused());
        sliderPlace = qint64(transport->value()) * (ShowLength / 500);
        break;
    case SimMinimised:
        QVERIFY(QTest::qWaitForWindowExposed(sim));
        sim->showMinimized();
        QVERIFY(sim->isMinimized());
        break;
    case AfterWriteDmx:
        run(*window, WriteDmx);
        QCOMPARE(engine->getPaused(), paused);
        break;
    default:
        break;
    }

    DatagramRecorder recorder;
    QVERIFY(recorder.bind());
    FrameColours seen(*window);
    MetaEffect* root = window->rootEffect();
    const QDateTime start = root->getStartDateTime();
    const auto discsBefore = discs(*window);
    QDateTime before;
    QDateTime after;
    bool playedOn = false;
    int framesDrawn = 0;
    const Sent sent = sentDuring(recorder, [&] {
        seen.frames = 0;
        before = QDateTime::currentDateTime();
        run(*window, command, twist == SliderHeld);
        after = QDateTime::currentDateTime();
        // Playing, the clock ran until the command was done; from here it
        // is driven by hand.
        playedOn = !engine->getPaused();
        engine->setPaused(true);
        framesDrawn = seen.frames;
    });
    QCoreApplication::processEvents();
    if (twist == SliderHeld) {
        // The press has ended; the release, when it comes, ends nothing more.
        QVERIFY(!transport->isSliderDown());
        const QDateTime started = window->rootEffect()->getStartDateTime();
        QTest::mouseRelease(transport, Qt::LeftButton, Qt::NoModifier, sliderHandle(transport).center());
        QVERIFY(engine->getPaused());
        QCOMPARE(window->rootEffect()->getStartDateTime(), started);
    }
    if (twist == SimMinimised && window->lightSim() == sim) {
        // Restored, the simulation shows the frame where the show stands,
        // as a seek there draws it.
        sim->showNormal();
        QVERIFY(!sim->isMinimized());
        QCoreApplication::processEvents();
        const auto restored = discs(*window);
        window->stepChanged();
        QCOMPARE(restored, discs(*window));
    }

    // Asked, and written.
    QStringList expectedQuestions = questions;
    expectedQuestions.replaceInStrings(QStringLiteral("%1"), m_show);
    QCOMPARE(questionsSeen(), expectedQuestions);
    if (twist == SaveFails) {
        QVERIFY(!QFile::exists(m_show));
    } else {
        QCOMPARE(fieldIn(fileText(m_show), open.eid, element), command != SaveAs && written ? edited : held);
    }
    if (command == SaveAs)
        QCOMPARE(fieldIn(fileText(m_saveAs), open.eid, element), written ? edited : held);
    if (command == WriteDmx) {
        QString base = m_dmxBase;
        base.chop(4);
        for (const char* controller : {"_Interface A.dmx", "_Interface B.dmx"}) {
            QCOMPARE(exportTotalTime(base + QLatin1String(controller)), QString::number(ShowLength));
            QCOMPARE(exportFrames(base + QLatin1String(controller)), ShowLength / 1000);
        }
    }

    if (outcome == Closed) {
        if (command == CloseWindow)
            QVERIFY(!window->isVisible());
        else
            QCOMPARE(m_exitCode, 0);
        return;
    }
    QVERIFY(window->isVisible());
    QCOMPARE(m_exitCode, -1);
    QCOMPARE(window->hasUnsavedChanges(), changed);
    QVERIFY(!editorOpen(*window));
    QCOMPARE(playedOn, !paused);
    QCOMPARE(window->playbackWidget()->getPaused(), paused);

    if (outcome == Replaced) {
        QCOMPARE(window->rootEffect()->getEffects().size(), command == OpenShow ? 3 : 0);
        // It starts now, at its beginning, and its first frame is drawn.
        QVERIFY(window->rootEffect()->getStartDateTime() >= before);
        QVERIFY(window->rootEffect()->getStartDateTime() <= after);
        QCOMPARE(slider(*window)->value(), 0);
        QCOMPARE(currentTimeText(*window), ZeroTime);
        QCOMPARE(framesDrawn, 1);
        QCOMPARE(discs(*window), seen.colours);
        if (paused)
            QVERIFY(!sent.isEmpty());
        if (command != OpenShow) {
            for (const QString& colour : seen.colours)
                QCOMPARE(colour, QStringLiteral("#000000"));
        }
        // Paused, the transport's updates leave it at 0 and Play starts it
        // from there; playing, it goes on from 0 on its new clock.
        if (paused) {
            updatesLeaveItPaused(*window, 0, ZeroTime);
            if (QTest::currentTestFailed())
                return;
            playGoesOnFrom(*window, 0);
        } else if (window->rootEffect()->getEnd() > 0) {
            frameAt(*window, 1000);
            engine->setPaused(false);
            window->sliderUpdate();
            engine->setPaused(true);
            QCOMPARE(slider(*window)->value(), 1000 * 500 / window->rootEffect()->getEnd());
            QCOMPARE(currentTimeText(*window), QStringLiteral("1.000000"));
        }
        return;
    }

    // Kept: the show as it was, with the edit where it landed.
    QCOMPARE(window->rootEffect(), root);
    QCOMPARE(ShowElement::child(ShowElement::text(*effectWithEid(*window, open.eid)), element),
             open.edited ? edited : held);
    if (!paused) {
        // On the clock it had; after a release of the slider, from the
        // slider's place.
        if (twist == SliderHeld) {
            QVERIFY(root->getStartDateTime() >= before.addMSecs(-sliderPlace));
            QVERIFY(root->getStartDateTime() <= after.addMSecs(-sliderPlace));
        } else {
            QCOMPARE(root->getStartDateTime(), start);
        }
        return;
    }
    QCOMPARE(slider(*window)->value(), PausedStep);
    QCOMPARE(currentTimeText(*window), PausedTime);
    if (command == LoadMapKeeping) {
        // The new map's lights show the frame where the show stands, as a
        // seek there draws it.
        QCOMPARE(framesDrawn, 1);
        QVERIFY(!sent.isEmpty());
        const auto drawn = discs(*window);
        QCOMPARE(drawn, seen.colours);
        const Sent seek = sentBy(recorder, [&] { window->stepChanged(); });
        QCOMPARE(sent, seek);
        QCOMPARE(discs(*window), drawn);
    } else {
        // Nothing drawn, or only the export's frames into its files: the
        // lights keep the frame they had.
        if (command != WriteDmx)
            QCOMPARE(framesDrawn, 0);
        QVERIFY(sent.isEmpty());
        QCOMPARE(discs(*window), discsBefore);
    }
    updatesLeaveItPaused(*window, PausedStep, PausedTime);
    if (QTest::currentTestFailed())
        return;
    // Play goes on from 18 s.
    playGoesOnFrom(*window, PausedAt);
}

QTEST_MAIN(TestFileCommandSweep)
#include "tst_filecommandsweep.moc"
