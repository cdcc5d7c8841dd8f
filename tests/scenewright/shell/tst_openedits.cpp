#include "daroraredodu.h"
#include "effect.h"
#include "effectengine.h"
#include "filmshow.h"
#include "mapmodelfixture.h"
#include "metaeffect.h"
#include "metawidget.h"
#include "openedittesting.h"
#include "scenewrightresources.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showelement.h"
#include "showfixture.h"
#include "windowtesting.h"

#include <QAction>
#include <QClipboard>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace OpenEditTesting;
using namespace WindowTesting;

// An edit the user has not ended when a command runs from a toolbar button,
// a menu or a shortcut (none of which takes the focus): a box of the
// parameter form stepped or typed in, or a table cell's editor with typed
// text. The command sees it as if the user had left the box first: the
// file, the clipboard and the export hold it, the user is asked before it
// is dropped, and nothing of it comes later. An editor closed with Escape
// was abandoned: nothing of it is written.
class TestOpenEdits : public QObject
{
    Q_OBJECT

public:
    enum Command { Save, SaveAs, NewShow, OpenShow, LoadMap, WriteDmx, Cut, Copy, Paste, Delete, CloseWindow, Exit };
    Q_ENUM(Command)
    enum Route { Toolbar, Menu, Shortcut, WindowClose };
    Q_ENUM(Route)
    // Where the command's result shows the edited field.
    enum Expect { Edited, Held, NoEffect };
    Q_ENUM(Expect)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copiedAndPastedEffectHoldsTheSteppedOffset();
    void typedEndLandsThroughPasteAndReturn();
    void commandSeesTheOpenEdit_data();
    void commandSeesTheOpenEdit();

private:
    static QList<OpenEdit> openEdits();
    static OpenEdit openEdit(const QString& name);

    // A copy of the test show in a window on the fixture map, active, big
    // enough for every form.
    std::unique_ptr<DaroRaredodu> showWindow();
    // The command, as the route runs it.
    static void run(DaroRaredodu& window, Command command, Route route);
    static const char* actionName(Command command);
    static void chooseFromMenu(DaroRaredodu& window, QAction* action);
    QStringList questionsSeen() const;

    QTemporaryDir m_dir;
    QString m_baseShow;
    QString m_show;
    QString m_saveAs;
    QString m_dmxBase;
    // The edited effect's element and the show's length as the export
    // found them when it asked for its file.
    int m_exportEid = 0;
    QString m_exportSaw;
    int m_exportLength = -1;
    int m_exitCode = -1;
    QList<BoxSeen> m_boxes;
    int m_row = 0;
    // The window of the test running, for the hooks.
    DaroRaredodu* m_window = nullptr;
};

namespace {

const QString SaveQuestion = QStringLiteral("Do you want to save changes to your current show?\n");
const QString ClearQuestion = QStringLiteral("Remove all effects from current show?");

constexpr int AmberWashEid = 1;
constexpr int FilmEid = 2;

} // namespace

void TestOpenEdits::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initScenewrightResources();

    // The film show (an amber wash and the Animation "Film") and from
    // formnumbers.sho the kinds whose boxes cannot show what their effect
    // holds; the Sweep ends after no cycle at all, which its box cannot
    // show.
    const QString film = m_dir.filePath(QStringLiteral("film.sho"));
    QVERIFY(FilmShow::write(m_dir.path(), film));
    QDomDocument show;
    QVERIFY(show.setContent(fileText(film)));
    QDomDocument numbers;
    QVERIFY(numbers.setContent(fileText(ShowFixture::dataPath(QStringLiteral("formnumbers.sho")))));
    const QStringList kinds{QStringLiteral("Streak"), QStringLiteral("XY Burst"), QStringLiteral("Custom Rainbow"),
                            QStringLiteral("Sweep")};
    QList<QDomElement> taken;
    for (QDomElement e = numbers.documentElement().firstChildElement(QStringLiteral("effect")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("effect"))) {
        if (kinds.contains(e.firstChildElement(QStringLiteral("name")).text()))
            taken << e;
    }
    QCOMPARE(taken.size(), kinds.size());
    for (QDomElement e : taken) {
        if (e.firstChildElement(QStringLiteral("name")).text() == QLatin1String("Sweep")) {
            for (const QString& tag : {QStringLiteral("endcyclecount"), QStringLiteral("end")}) {
                QDomElement child = e.firstChildElement(tag);
                child.replaceChild(numbers.createTextNode(QStringLiteral("0")), child.firstChild());
            }
        }
        show.documentElement().appendChild(show.importNode(e, true));
    }
    m_baseShow = m_dir.filePath(QStringLiteral("base.sho"));
    QFile file(m_baseShow);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(show.toByteArray());
}

void TestOpenEdits::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    // Fresh names each time: a file left by an earlier row would be asked
    // about before it is replaced.
    ++m_row;
    m_show = m_dir.filePath(QStringLiteral("show%1.sho").arg(m_row));
    m_saveAs = m_dir.filePath(QStringLiteral("saved%1.sho").arg(m_row));
    m_dmxBase = m_dir.filePath(QStringLiteral("export%1.dmx").arg(m_row));
    QVERIFY(QFile::copy(m_baseShow, m_show));
    QFile::setPermissions(m_show, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_exportEid = FilmEid;
    m_exportSaw.clear();
    m_exportLength = -1;
    m_exitCode = -1;

    // The save question answered Yes; "Clear Effects?" No, keeping the show.
    m_boxes.clear();
    recordBoxes(m_boxes, [](QMessageBox* box) -> QAbstractButton* {
        const auto role = box->text() == ClearQuestion ? QMessageBox::NoRole : QMessageBox::YesRole;
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == role)
                return button;
        }
        return nullptr;
    });
    ShellHooks::setSaveFileChooser([this](QWidget*, const QString& caption, const QString&, const QString&) {
        if (caption != QLatin1String("Choose base DMX filename"))
            return m_saveAs;
        if (Effect* effect = m_window ? effectWithEid(*m_window, m_exportEid) : nullptr)
            m_exportSaw = ShowElement::text(*effect);
        if (m_window)
            m_exportLength = m_window->rootEffect()->getEnd();
        return m_dmxBase;
    });
    // Load Map loads the same map again; Open Show is cancelled.
    ShellHooks::setOpenFileChooser([](QWidget*, const QString& caption, const QString&, const QString&) {
        return caption == QLatin1String("Select A Map File") ? ShowFixture::dataPath(QStringLiteral("fixture.map"))
                                                            : QString();
    });
    // One frame a second: the export is short.
    ShellHooks::setIntChooser([](QWidget*, const QString&, const QString&, int, int, int, int, bool* ok,
                                 Qt::WindowFlags) {
        *ok = true;
        return 1;
    });
    ShellHooks::setProgressShower([](QProgressDialog*) {});
    ShellHooks::setExitHandler([this](int code) { m_exitCode = code; });
    MetaWidget::setGroupPickerRunner([](GroupPicker&) { return int(QDialog::Accepted); });
}

void TestOpenEdits::cleanup()
{
    m_window = nullptr;
    ShellHooks::reset();
    MetaWidget::setGroupPickerRunner({});
}

QList<OpenEdit> TestOpenEdits::openEdits()
{
    using K = QList<Qt::Key>;
    return {
        {"offset stepped", FilmEid, "m_xOffsetSpinBox", 0, K{Qt::Key_Up, Qt::Key_Up}, nullptr, false, "xoffset", "2"},
        {"end typed", FilmEid, nullptr, MetaWidget::EndColumn, K{}, "40", false, "end", "40000"},
        {"nothing open", FilmEid, nullptr, -1, K{}, nullptr, false, "end", nullptr},
        {"end typed, Escape", FilmEid, nullptr, MetaWidget::EndColumn, K{}, "40", true, "end", nullptr},
        // Siblings: other boxes of the form, boxes of other kinds whose
        // digit typed as shown is written when editing ends, a box only
        // visited, a cell of a form's table (and its editor closed with
        // Escape), the editor's cycles box, and the table's other cells.
        {"y offset stepped", FilmEid, "m_yOffsetSpinBox", 0, K{Qt::Key_Down}, nullptr, false, "yoffset", "-1"},
        // Leaving the scale entry writes nothing: only Return does.
        {"scale typed without Return", FilmEid, "m_scaleFactorEdit", 0, K{}, "1.5", false, "scale", nullptr},
        {"Streak width typed as shown", 8, "m_widthSpinBox", 0, K{}, "=", false, "width", "="},
        {"XY Burst centre typed as shown", 5, "m_centerXSpinBox", 0, K{}, "=", false, "centerx", "="},
        {"XY Burst centre visited", 5, "m_centerXSpinBox", 0, K{}, nullptr, false, "centerx", nullptr},
        {"Custom Rainbow duration cell typed", 12, "m_colorTable:1", 0, K{}, "3", false, "duration_0", "3"},
        {"Custom Rainbow duration cell typed, Escape", 12, "m_colorTable:1", 0, K{}, "3", true, "duration_0", nullptr},
        {"Sweep cycles typed as shown", 9, "m_endCyclesSpinBox", 0, K{}, "=", false, "endcyclecount", "="},
        {"name typed", FilmEid, nullptr, MetaWidget::NameColumn, K{}, "Reel", false, "name", "Reel"},
        {"priority typed", FilmEid, nullptr, MetaWidget::PriorityColumn, K{}, "7", false, "priority", "7"},
        {"start typed", FilmEid, nullptr, MetaWidget::StartColumn, K{}, "6", false, "begin", "6000"},
        {"fade in typed", FilmEid, nullptr, MetaWidget::FadeInColumn, K{}, "1.5", false, "fadein", "1500"},
        {"fade out typed", FilmEid, nullptr, MetaWidget::FadeOutColumn, K{}, "0.5", false, "fadeout", "500"},
    };
}

OpenEdit TestOpenEdits::openEdit(const QString& name)
{
    for (const OpenEdit& edit : openEdits()) {
        if (name == QLatin1String(edit.name))
            return edit;
    }
    return {};
}

std::unique_ptr<DaroRaredodu> TestOpenEdits::showWindow()
{
    auto window = newWindow(ShowFixture::dataPath(QStringLiteral("fixture.map")), m_show);
    window->resize(1600, 1200);
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    if (window->metaWidget()->effectTable()->rowCount() != 6 || window->hasUnsavedChanges())
        return nullptr;
    m_window = window.get();
    return window;
}

const char* TestOpenEdits::actionName(Command command)
{
    switch (command) {
    case Save: return "saveShowAction";
    case SaveAs: return "saveShowAsAction";
    case NewShow: return "newShowAction";
    case OpenShow: return "openShowAction";
    case LoadMap: return "loadMapAction";
    case WriteDmx: return "writeDMXAction";
    case Cut: return "cutEffectAction";
    case Copy: return "copyEffectAction";
    case Paste: return "pasteEffectAction";
    case Delete: return "deleteEffectAction";
    case Exit: return "exitAction";
    case CloseWindow: break;
    }
    return nullptr;
}

void TestOpenEdits::chooseFromMenu(DaroRaredodu& window, QAction* action)
{
    // The menu bar's title opens the menu, a click on the entry chooses.
    QMenuBar* bar = window.menuBar();
    for (QAction* title : bar->actions()) {
        QMenu* menu = title->menu();
        if (!menu || !menu->actions().contains(action))
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        return;
    }
    QFAIL("no menu holds the action");
}

void TestOpenEdits::run(DaroRaredodu& window, Command command, Route route)
{
    if (command == CloseWindow) {
        window.close();
        return;
    }
    auto* action = window.findChild<QAction*>(QLatin1String(actionName(command)));
    QVERIFY(action);
    switch (route) {
    case Toolbar:
        for (QToolBar* bar : window.findChildren<QToolBar*>()) {
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                return;
            }
        }
        QFAIL("no toolbar button");
        break;
    case Menu:
        chooseFromMenu(window, action);
        break;
    case Shortcut:
        // Through the window system, to whatever has the focus.
        QVERIFY(!action->shortcut().isEmpty());
        QTest::keySequence(window.windowHandle(), action->shortcut());
        break;
    case WindowClose:
        QFAIL("only closing closes");
    }
    // A cell editor commits, and a form's watch looks, by queued calls.
    QCoreApplication::processEvents();
}

QStringList TestOpenEdits::questionsSeen() const
{
    QStringList texts;
    for (const BoxSeen& box : m_boxes)
        texts << box.text;
    return texts;
}

void TestOpenEdits::copiedAndPastedEffectHoldsTheSteppedOffset()
{
    auto window = showWindow();
    QVERIFY(window);
    QCOMPARE(makeEdit(*window, openEdit(QStringLiteral("offset stepped"))), QStringLiteral("0"));
    run(*window, Copy, Toolbar);
    run(*window, Paste, Toolbar);
    Effect* copy = effectNamed(*window, QStringLiteral("Copy of Film"));
    QVERIFY(copy);
    QCOMPARE(ShowElement::child(ShowElement::text(*copy), QStringLiteral("xoffset")), QStringLiteral("2"));
    QCOMPARE(ShowElement::child(ShowElement::text(*effectWithEid(*window, FilmEid)), QStringLiteral("xoffset")),
             QStringLiteral("2"));
}

void TestOpenEdits::typedEndLandsThroughPasteAndReturn()
{
    auto window = showWindow();
    QVERIFY(window);
    QGuiApplication::clipboard()->setText(QStringLiteral("<EFFECT-ENTRY>\n")
                                          + ShowElement::saved(*effectWithEid(*window, AmberWashEid)));
    QVERIFY(!makeEdit(*window, openEdit(QStringLiteral("end typed"))).isEmpty());
    run(*window, Paste, Toolbar);
    QVERIFY(effectNamed(*window, QStringLiteral("Copy of Amber wash")));
    // Return where the user was typing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    Effect* film = effectWithEid(*window, FilmEid);
    QCOMPARE(film->getEnd(), 40000);
    QCOMPARE(film->getEndFixedTime(), 35000u);
    QVERIFY(window->hasUnsavedChanges());
}

void TestOpenEdits::commandSeesTheOpenEdit_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<Expect>("expect");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("runs");

    // Every route a command has: its toolbar button, its menu entry, its
    // shortcut; closing the window is its own.
    const QList<QPair<Command, QList<Route>>> commands{
        {Save, {Toolbar, Menu, Shortcut}},     {SaveAs, {Menu}},
        {NewShow, {Toolbar, Menu, Shortcut}},  {OpenShow, {Toolbar, Menu, Shortcut}},
        {LoadMap, {Toolbar, Menu, Shortcut}},  {WriteDmx, {Toolbar, Menu}},
        {Cut, {Toolbar, Menu, Shortcut}},      {Copy, {Toolbar, Menu, Shortcut}},
        {Paste, {Toolbar, Menu, Shortcut}},    {Delete, {Toolbar, Menu}},
        {CloseWindow, {WindowClose}},          {Exit, {Menu}},
    };
    const QList<OpenEdit> edits = openEdits();
    for (const auto& [command, routes] : commands) {
        for (int e = 0; e < edits.size(); ++e) {
            const OpenEdit& edit = edits.at(e);
            // The first four edits take every route while the show plays,
            // the first two the first route paused as well; the siblings
            // the first route while it plays.
            QList<QPair<Route, bool>> ways;
            for (Route route : e < 4 ? routes : routes.mid(0, 1))
                ways.append({route, false});
            if (e < 2)
                ways.append({routes.first(), true});
            for (const auto& [route, paused] : ways) {
                const bool lands = edit.edited != nullptr;
                const bool inField = !edit.escape && (edit.box || edit.column >= 0);
                // A text field's own Cut, Copy and Paste keys are its own:
                // the command does not run and the edit stays open.
                const bool fieldKeeps =
                    route == Shortcut && inField && (command == Cut || command == Copy || command == Paste);
                Expect expect = lands ? Edited : Held;
                if (command == Delete || (fieldKeeps && command != Paste))
                    expect = NoEffect;
                else if (fieldKeeps)
                    expect = Held;
                QStringList questions;
                if (!fieldKeeps && lands
                    && (command == NewShow || command == OpenShow || command == CloseWindow || command == Exit))
                    questions << SaveQuestion;
                if (command == LoadMap)
                    questions << ClearQuestion;
                QTest::addRow("%s, %s, %s%s", QMetaEnum::fromType<Command>().valueToKey(command),
                              QMetaEnum::fromType<Route>().valueToKey(route), edit.name, paused ? ", paused" : "")
                    << command << route << QString::fromLatin1(edit.name) << paused << expect << questions
                    << !fieldKeeps;
            }
        }
    }
}

void TestOpenEdits::commandSeesTheOpenEdit()
{
    QFETCH(Command, command);
    QFETCH(Route, route);
    QFETCH(QString, edit);
    QFETCH(bool, paused);
    QFETCH(Expect, expect);
    QFETCH(QStringList, questions);
    QFETCH(bool, runs);
    const OpenEdit open = openEdit(edit);
    QVERIFY(open.name);

    auto window = showWindow();
    QVERIFY(window);
    Effect* effect = effectWithEid(*window, open.eid);
    QVERIFY(effect);
    const QString element = QLatin1String(open.element);
    const QString held = ShowElement::child(ShowElement::text(*effect), element);
    QVERIFY(!held.isEmpty());
    m_exportEid = open.eid;
    // Paste has an effect to paste; Cut and Copy put their own.
    const QString clip = command == Paste ? QStringLiteral("<EFFECT-ENTRY>\n")
                                                + ShowElement::saved(*effectWithEid(*window, AmberWashEid))
                                          : QString();
    QGuiApplication::clipboard()->setText(clip);
    const int rows = window->metaWidget()->effectTable()->rowCount();
    if (paused) {
        auto* pause = window->findChild<QPushButton*>(QStringLiteral("m_pauseButton"));
        QVERIFY(pause);
        QTest::mouseClick(pause, Qt::LeftButton);
        QVERIFY(window->engine()->getPaused());
    } else {
        QVERIFY(!window->engine()->getPaused());
    }

    const QString shown = makeEdit(*window, open);
    QVERIFY2(!shown.isEmpty() || (!open.box && open.column < 0), "the edit is not open");
    const QPointer<QWidget> field = QApplication::focusWidget();
    QString edited = QLatin1String(open.edited);
    if (edited == QLatin1String("="))
        edited = shown;
    QVERIFY2(expect != Edited || edited != held, "the edit changes nothing");

    run(*window, command, route);

    QCOMPARE(questionsSeen(), questions);
    QString seen;
    switch (command) {
    case Save:
    case NewShow:
    case OpenShow:
    case CloseWindow:
    case Exit:
        seen = fieldIn(fileText(m_show), open.eid, element);
        break;
    case SaveAs:
        seen = fieldIn(fileText(m_saveAs), open.eid, element);
        break;
    case WriteDmx: {
        // The files hold the show as it was when they were asked for.
        seen = ShowElement::child(m_exportSaw, element);
        QString base = m_dmxBase;
        base.chop(4);
        for (const char* controller : {"_North.dmx", "_South.dmx"})
            QCOMPARE(exportTotalTime(base + QLatin1String(controller)), QString::number(m_exportLength));
        break;
    }
    case Cut:
    case Copy:
        seen = fieldIn(QGuiApplication::clipboard()->text(), open.eid, element);
        break;
    case LoadMap:
    case Paste:
    case Delete:
        if (Effect* now = effectWithEid(*window, open.eid))
            seen = ShowElement::child(ShowElement::text(*now), element);
        break;
    }
    const QString expected = expect == Edited ? edited : expect == Held ? held : QString();
    // Numbers compare as numbers: the file writes them its own way.
    bool numeric = false;
    const double expectedNumber = expected.toDouble(&numeric);
    if (numeric && !seen.isEmpty())
        QCOMPARE(seen.toDouble(), expectedNumber);
    else
        QCOMPARE(seen, expected);

    if (command == Paste)
        QCOMPARE(window->metaWidget()->effectTable()->rowCount(), rows + (runs ? 1 : 0));
    if (command == Exit)
        QCOMPARE(m_exitCode, 0);
    // No editor is left open, and the show counts as changed by what the
    // edit changed, so that closing later asks.
    QCOMPARE(editorOpen(*window), !runs && !open.box);
    if (command == LoadMap || command == Copy || command == WriteDmx)
        QCOMPARE(window->hasUnsavedChanges(), expect == Edited);
    // With the show kept, the user goes on in the box they were in.
    if ((command == Save || command == SaveAs || command == Copy || command == WriteDmx) && field
        && field->isVisible())
        QCOMPARE(QApplication::focusWidget(), field.data());
    // Saved, the show stays saved: nothing of the edit comes afterwards.
    if (command == Save || command == SaveAs) {
        QVERIFY(!window->hasUnsavedChanges());
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QVERIFY(!window->hasUnsavedChanges());
    }
}

QTEST_MAIN(TestOpenEdits)
#include "tst_openedits.moc"
