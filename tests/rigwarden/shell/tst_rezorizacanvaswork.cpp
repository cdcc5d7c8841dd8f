// Clicks go through the window system's path, where a modal window blocks
// the others and takes the release of a press held in them, as a user's do.
#define QTEST_QPA_MOUSE_HANDLING

#include "creategroupdialog.h"
#include "editgroupdialog.h"
#include "group.h"
#include "groupview.h"
#include "groupviewgroup.h"
#include "layoutview.h"
#include "layoutviewlight.h"
#include "light.h"
#include "lightview.h"
#include "lightviewlight.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "rezoriza.h"
#include "rigwardenresources.h"
#include "rigwardentesting.h"
#include "selectioneffect.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "undomanager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace RigwardenTesting;

// Rigwarden's map commands meeting work the user has not finished on the
// canvas or in the selection: a press still held (a light drag, a rubber
// band, an Alt line, the line of the interactive group mode), a group
// highlight, the interactive group mode, Select All's mark.
// example.map: 32 lights in four rows of eight, 24 apart from (0, 0); uids
// 0x100 + 8 x row + column. Its groups: Snake Chase (0x200), All Lights
// (0x201). other.map is a copy under another name.
class TestRezoRizaCanvasWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsMeetUnfinishedWork_data();
    void commandsMeetUnfinishedWork();
    void clickOrderAfterTheMarkWent_data();
    void clickOrderAfterTheMarkWent();
    void groupLineOrdersEveryLight_data();
    void groupLineOrdersEveryLight();

private:
    static constexpr quint64 FirstLight = 0x100;
    static constexpr quint64 DraggedLight = 0x109; // at (24, 24)
    static constexpr quint64 SnakeChase = 0x200;
    static constexpr quint64 AllLights = 0x201;
    static constexpr int LightCount = 32;

    QString path(const QString& name) const { return m_folder.filePath(name); }
    // The window, shown and active, on example.map, opened after other.map,
    // which is therefore the second of the recent maps.
    bool openWindow();
    // The main window active again, as the window system makes it when the
    // windows of a command are gone.
    bool activate();
    // Stands for the toolkit's file and print dialogs: a modal window, shown
    // and closed, which takes the release of a press held on the canvas.
    static void runModal(QWidget* parent);
    QPoint inWindow(QPointF scene) const;
    void press(QPointF scene, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void moveTo(QPointF scene);
    void release(QPointF scene);
    void click(QPointF scene, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QAction* action(const char* name) const;
    QAction* canvasCommand(const QString& text) const;
    QAction* recentMap(const QString& file) const;
    // Control and key, as a shortcut, where the focus is.
    void shortcut(Qt::Key key);
    // One frame of the selection effect, as the engine runs it.
    void frame();
    void highlightGroup(quint64 uid);
    QPointF lightAt(quint64 uid) const;
    QPointF squareOf(quint64 uid) const;
    QSet<quint64> selection() const;
    // Empty when every light's square stands where the map holds the light
    // and the scene holds nothing else but a background; else what differs.
    QString canvasDiffersFromMap() const;
    static QPointF lightInFile(const QString& file, quint64 uid);
    static QByteArray contentOf(const QString& file);
    static int pdfPages(const QString& file);

    QTemporaryDir m_folder;
    std::unique_ptr<RezoRiza> m_window;
    LayoutView* m_canvas = nullptr;
    QList<BoxSeen> m_boxes;
    QStringList m_dialogs;
};

void TestRezoRizaCanvasWork::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUpLoopbackOnly();
    initRigwardenResources();
    QVERIFY(m_folder.isValid());
}

void TestRezoRizaCanvasWork::init()
{
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden")).clear();
    ShellHooks::reset();
    m_boxes.clear();
    m_dialogs.clear();
    const QString example =
        QDir::cleanPath(QStringLiteral(RIGWARDEN_TEST_DATA "/../../../examples/example.map"));
    for (const char* name : {"example.map", "other.map", "saved.map", "layout.pdf"})
        QFile::remove(path(QLatin1String(name)));
    QVERIFY(QFile::copy(example, path(QStringLiteral("example.map"))));
    QVERIFY(QFile::copy(example, path(QStringLiteral("other.map"))));
    for (const char* name : {"example.map", "other.map"})
        QFile(path(QLatin1String(name)))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    recordBoxes(m_boxes, QMessageBox::No);
    recordDialogs(m_dialogs);
    ShellHooks::setOpenFileChooser(
        [this](QWidget* parent, const QString&, const QString&, const QString&) {
            runModal(parent);
            return path(QStringLiteral("other.map"));
        });
    ShellHooks::setSaveFileChooser(
        [this](QWidget* parent, const QString&, const QString&, const QString&) {
            runModal(parent);
            return path(QStringLiteral("saved.map"));
        });
    RezoRiza::setPrintDialogRunner([this](QPrinter& printer, QWidget* parent) {
        runModal(parent);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path(QStringLiteral("layout.pdf")));
        return true;
    });
}

void TestRezoRizaCanvasWork::cleanup()
{
    m_canvas = nullptr;
    m_window.reset();
    ShellHooks::reset();
    RezoRiza::setPrintDialogRunner({});
}

bool TestRezoRizaCanvasWork::openWindow()
{
    m_window = newWindow();
    m_canvas = m_window->layoutView();
    // Wide enough that the lights lie well inside the canvas, away from the
    // edges where a drag scrolls.
    m_window->resize(1500, 900);
    m_window->show();
    m_window->doLoadMap(path(QStringLiteral("other.map")));
    m_window->doLoadMap(path(QStringLiteral("example.map")));
    if (!activate())
        return false;
    // The canvas gets the focus from a click on empty ground.
    click(QPointF(12, 12));
    return QApplication::focusWidget() == m_canvas
           && m_window->mapModel()->getLights().size() == LightCount && !m_window->getDirty()
           && m_boxes.isEmpty();
}

bool TestRezoRizaCanvasWork::activate()
{
    QApplication::setActiveWindow(m_window.get());
    return QTest::qWaitForWindowActive(m_window.get());
}

void TestRezoRizaCanvasWork::runModal(QWidget* parent)
{
    QDialog dialog(parent);
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    dialog.exec();
}

QPoint TestRezoRizaCanvasWork::inWindow(QPointF scene) const
{
    return m_canvas->viewport()->mapTo(m_window.get(), m_canvas->mapFromScene(scene));
}

void TestRezoRizaCanvasWork::press(QPointF scene, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, modifiers, inWindow(scene));
}

void TestRezoRizaCanvasWork::moveTo(QPointF scene)
{
    QTest::mouseMove(m_window->windowHandle(), inWindow(scene));
}

void TestRezoRizaCanvasWork::release(QPointF scene)
{
    QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(scene));
}

void TestRezoRizaCanvasWork::click(QPointF scene, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, modifiers, inWindow(scene));
}

QAction* TestRezoRizaCanvasWork::action(const char* name) const
{
    return m_window->findChild<QAction*>(QLatin1String(name));
}

QAction* TestRezoRizaCanvasWork::canvasCommand(const QString& text) const
{
    for (QAction* command : m_canvas->popupMenu()->actions()) {
        if (command->text() == text)
            return command;
    }
    return nullptr;
}

QAction* TestRezoRizaCanvasWork::recentMap(const QString& file) const
{
    for (QAction* entry : m_window->recentMapsActionGroup()->actions()) {
        if (entry->data().toString() == file)
            return entry;
    }
    return nullptr;
}

void TestRezoRizaCanvasWork::shortcut(Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : m_window.get(), key, Qt::ControlModifier);
}

void TestRezoRizaCanvasWork::frame()
{
    m_window->selectionEffect()->internalUpdateLights();
}

void TestRezoRizaCanvasWork::highlightGroup(quint64 uid)
{
    // From the group tree's menu, as the user does.
    GroupView* tree = m_window->groupView();
    QMenu* menu = tree->groupPopupMenu();
    const auto connection = connect(menu, &QMenu::aboutToShow, this,
                                    [menu] { QTimer::singleShot(0, menu, &QMenu::close); });
    tree->handleContextMenuRequested(tree->visualItemRect(tree->findGroupByUID(uid)).center());
    disconnect(connection);
    for (QAction* entry : menu->actions()) {
        if (entry->text() == QLatin1String("Highlight Group"))
            entry->trigger();
    }
}

QPointF TestRezoRizaCanvasWork::lightAt(quint64 uid) const
{
    const Light* light = m_window->mapModel()->getLight(uid);
    return light ? QPointF(light->geometry().x, light->geometry().y) : QPointF(-1, -1);
}

QPointF TestRezoRizaCanvasWork::squareOf(quint64 uid) const
{
    const LayoutViewLight* square = m_canvas->getLayoutViewLight(uid);
    return square ? square->pos() : QPointF(-1, -1);
}

QSet<quint64> TestRezoRizaCanvasWork::selection() const
{
    const QList<quint64> uids = m_canvas->selectedLights();
    return QSet<quint64>(uids.cbegin(), uids.cend());
}

QString TestRezoRizaCanvasWork::canvasDiffersFromMap() const
{
    const QHash<quint64, Light*> lights = m_window->mapModel()->getLights();
    int squares = 0;
    for (QGraphicsItem* item : m_window->layoutScene()->items()) {
        if (auto* square = dynamic_cast<LayoutViewLight*>(item)) {
            ++squares;
            const Light* light = lights.value(square->getUID());
            if (!light)
                return QStringLiteral("a square of no light");
            const QPointF held(std::trunc(light->geometry().x), std::trunc(light->geometry().y));
            if (square->pos() != held)
                return QStringLiteral("square %1 at (%2, %3), its light at (%4, %5)")
                    .arg(square->getUID(), 0, 16)
                    .arg(square->pos().x())
                    .arg(square->pos().y())
                    .arg(held.x())
                    .arg(held.y());
        } else if (!qgraphicsitem_cast<QGraphicsPixmapItem*>(item)) {
            return QStringLiteral("a tool left in the scene");
        }
    }
    if (squares != lights.size())
        return QStringLiteral("%1 squares for %2 lights").arg(squares).arg(lights.size());
    return QString();
}

QPointF TestRezoRizaCanvasWork::lightInFile(const QString& file, quint64 uid)
{
    auto model = MapModelFixture::newModel();
    if (!model->loadFromFile(file))
        return QPointF(-1, -1);
    const Light* light = model->getLight(uid);
    return light ? QPointF(light->geometry().x, light->geometry().y) : QPointF(-1, -1);
}

QByteArray TestRezoRizaCanvasWork::contentOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int TestRezoRizaCanvasWork::pdfPages(const QString& file)
{
    const QByteArray bytes = contentOf(file);
    if (!bytes.startsWith("%PDF-"))
        return -1;
    // Sized: the streams hold NUL bytes.
    return QString::fromLatin1(bytes.constData(), bytes.size())
        .count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
}

// ---- The sweep ----------------------------------------------------------------------

void TestRezoRizaCanvasWork::commandsMeetUnfinishedWork_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("work");
    // The save-changes question comes, and the map is then replaced, or the
    // window closed.
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("replaces");
    QTest::addColumn<bool>("closes");
    // The map keeps the dragged light's move, and differs from its file.
    QTest::addColumn<bool>("keepsTheMove");
    QTest::addColumn<bool>("changed");
    // What of the work goes on afterwards.
    QTest::addColumn<bool>("groupMode");
    QTest::addColumn<bool>("selectAllMark");
    QTest::addColumn<bool>("highlight");

    const QStringList replacing{"New Map", "New Map, Cancel", "Open Map", "a recent map"};
    const QStringList saving{"Save Map", "Save Map As"};
    for (const char* command : {"New Map", "New Map, Cancel", "Open Map", "a recent map",
                                "Save Map", "Save Map As", "Print to PDF", "close"}) {
        for (const char* work : {"light drag", "band", "Alt line", "group line", "group highlight",
                                 "group mode", "Select All"}) {
            const QString c = QLatin1String(command);
            const QString w = QLatin1String(work);
            // The drag is stored before the command: the map has changes.
            const bool drag = w == QLatin1String("light drag");
            const bool asks = drag && (replacing.contains(c) || c == QLatin1String("close"));
            // Both answered Cancel; the others No.
            const bool cancelled =
                asks && (c == QLatin1String("New Map, Cancel") || c == QLatin1String("close"));
            const bool replaces = replacing.contains(c) && !cancelled;
            const bool closes = c == QLatin1String("close") && !asks;
            const bool keepsTheMove = drag && !replaces;
            const bool changed = keepsTheMove && !saving.contains(c);
            // The group line held ends with the mode; the mode itself goes
            // with its map.
            const bool groupMode = w == QLatin1String("group mode") && !replaces;
            QTest::addRow("%s, %s", command, work)
                << c << w << asks << replaces << closes << keepsTheMove << changed << groupMode
                << (w == QLatin1String("Select All") && !replaces)
                << (w == QLatin1String("group highlight") && !replaces);
        }
    }
}

// Each map command while work is unfinished. The release of a press held
// comes only after the command, and is lost where the command's window took
// it. What the map, its file and the title say, what the canvas shows, what
// of the work goes on, and that the next clicks, band and Select All work.
void TestRezoRizaCanvasWork::commandsMeetUnfinishedWork()
{
    QFETCH(QString, command);
    QFETCH(QString, work);
    QFETCH(bool, asks);
    QFETCH(bool, replaces);
    QFETCH(bool, closes);
    QFETCH(bool, keepsTheMove);
    QFETCH(bool, changed);
    QFETCH(bool, groupMode);
    QFETCH(bool, selectAllMark);
    QFETCH(bool, highlight);
    QVERIFY(openWindow());
    const QString example = path(QStringLiteral("example.map"));
    const QByteArray exampleBytes = contentOf(example);

    // The work, with the point where the pointer is when the command comes.
    QPointF pointer;
    if (work == QLatin1String("light drag")) {
        press(QPointF(27, 27));
        for (const QPointF& p :
             {QPointF(39, 39), QPointF(51, 51), QPointF(63, 57), QPointF(75, 63)})
            moveTo(pointer = p);
        QCOMPARE(squareOf(DraggedLight), QPointF(72, 60));
    } else if (work == QLatin1String("band") || work == QLatin1String("Alt line")) {
        press(QPointF(162, 63), work == QLatin1String("band") ? Qt::NoModifier : Qt::AltModifier);
        for (const QPointF& p : {QPointF(140, 63), QPointF(110, 40), QPointF(110, 15)})
            moveTo(pointer = p);
        QVERIFY(!m_canvas->selectedLights().isEmpty());
    } else if (work == QLatin1String("group line")) {
        canvasCommand(QStringLiteral("Create Group Interactively..."))->trigger();
        press(QPointF(12, 12));
        for (const QPointF& p : {QPointF(60, 12), QPointF(100, 12), QPointF(150, 12)})
            moveTo(pointer = p);
    } else if (work == QLatin1String("group highlight")) {
        highlightGroup(SnakeChase);
        QVERIFY(activate());
        // Running: every frame takes back what Select All selected.
        m_window->selectionEffect()->selectAll();
        frame();
        QVERIFY(m_canvas->selectedLights().isEmpty());
    } else if (work == QLatin1String("group mode")) {
        canvasCommand(QStringLiteral("Create Group Interactively..."))->trigger();
        QVERIFY(m_canvas->interactiveGroupMode());
    } else {
        shortcut(Qt::Key_A);
        QVERIFY(m_canvas->selectAllLights());
    }
    const bool held = !pointer.isNull();
    QCOMPARE(m_canvas->pressHeld(), held);
    const QPointF moved = squareOf(DraggedLight);
    if (command == QLatin1String("New Map, Cancel") || command == QLatin1String("close"))
        recordBoxes(m_boxes, QMessageBox::Cancel);

    if (command.startsWith(QLatin1String("New Map")))
        shortcut(Qt::Key_N);
    else if (command == QLatin1String("Open Map"))
        shortcut(Qt::Key_O);
    else if (command == QLatin1String("a recent map"))
        recentMap(path(QStringLiteral("other.map")))->trigger();
    else if (command == QLatin1String("Save Map"))
        shortcut(Qt::Key_S);
    else if (command == QLatin1String("Save Map As"))
        action("saveMapAsAction")->trigger();
    else if (command == QLatin1String("Print to PDF"))
        shortcut(Qt::Key_P);
    else
        m_window->close();
    QCOMPARE(m_window->isVisible(), !closes);
    if (!closes)
        QVERIFY(activate());
    // The user lets go only now: a release the command's window did not
    // take, or none at all where it did.
    if (held)
        release(pointer);

    // Asked about the changes only where the drag made some; no editor.
    QCOMPARE(m_boxes.size(), asks ? 1 : 0);
    if (asks)
        QCOMPARE(m_boxes.first().text,
                 QStringLiteral("Do you want to save changes to your current map?\n"));
    QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(QLatin1Char(','))));

    // The map and its title.
    const bool emptied = replaces && command.startsWith(QLatin1String("New Map"));
    if (replaces)
        QCOMPARE(m_window->mapFile(), emptied ? QString() : path(QStringLiteral("other.map")));
    else
        QCOMPARE(m_window->mapFile(), command == QLatin1String("Save Map As")
                                          ? path(QStringLiteral("saved.map"))
                                          : example);
    QCOMPARE(m_window->mapModel()->getLights().size(), emptied ? 0 : LightCount);
    if (!emptied)
        QCOMPARE(lightAt(DraggedLight), keepsTheMove ? moved : QPointF(24, 24));
    QCOMPARE(m_window->undoManager()->undoCount(), keepsTheMove ? 1 : 0);
    QCOMPARE(m_window->getDirty(), changed);
    QCOMPARE(m_window->windowTitle().endsWith(QLatin1String(" *")), changed);

    // The files.
    const QPointF saved = keepsTheMove ? moved : QPointF(24, 24);
    if (command == QLatin1String("Save Map"))
        QCOMPARE(lightInFile(example, DraggedLight), saved);
    else
        QCOMPARE(contentOf(example), exampleBytes);
    if (command == QLatin1String("Save Map As"))
        QCOMPARE(lightInFile(path(QStringLiteral("saved.map")), DraggedLight), saved);
    QCOMPARE(QFile::exists(path(QStringLiteral("saved.map"))),
             command == QLatin1String("Save Map As"));
    QCOMPARE(pdfPages(path(QStringLiteral("layout.pdf"))),
             command == QLatin1String("Print to PDF") ? 1 : -1);

    // The canvas, and what goes on of the work.
    const QString differs = canvasDiffersFromMap();
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QVERIFY(!m_canvas->pressHeld());
    QCOMPARE(m_canvas->interactiveGroupMode(), groupMode);
    QCOMPARE(m_canvas->selectAllLights(), selectAllMark);
    m_window->selectionEffect()->selectAll();
    frame();
    QCOMPARE(m_canvas->selectedLights().size(),
             highlight ? 0 : m_window->mapModel()->getLights().size());
    if (closes)
        return;

    // The next clicks, band and Select All, on example.map again where the
    // command left an empty map.
    if (groupMode)
        QTest::keyClick(m_canvas, Qt::Key_Escape);
    if (emptied) {
        m_window->doLoadMap(example);
        QVERIFY(activate());
    }
    click(QPointF(12, 12));
    QVERIFY(m_canvas->selectedLights().isEmpty());
    click(QPointF(3, 3));
    QCOMPARE(selection(), QSet<quint64>{FirstLight});
    press(QPointF(108, 12));
    moveTo(QPointF(130, 30));
    moveTo(QPointF(156, 60));
    moveTo(QPointF(156, 61));
    release(QPointF(156, 61));
    QCOMPARE(selection(), (QSet<quint64>{0x10D, 0x10E, 0x115, 0x116}));
    shortcut(Qt::Key_A);
    frame();
    QCOMPARE(m_canvas->selectedLights().size(), LightCount);
    QVERIFY(m_dialogs.isEmpty());
    const QString after = canvasDiffersFromMap();
    QVERIFY2(after.isEmpty(), qPrintable(after));
}

// ---- Select All's mark and the group line -------------------------------------------

void TestRezoRizaCanvasWork::clickOrderAfterTheMarkWent_data()
{
    QTest::addColumn<QString>("after");
    QTest::newRow("another map opened") << "Open Map";
    QTest::newRow("a recent map") << "a recent map";
    QTest::newRow("the selection deleted") << "Delete Selection";
}

// Select All, then another map, or a deletion that empties the selection:
// three lights Ctrl-clicked bottom, top, middle, and Create Group from
// Selection keeping the click order makes the group in that order.
void TestRezoRizaCanvasWork::clickOrderAfterTheMarkWent()
{
    QFETCH(QString, after);
    QVERIFY(openWindow());
    shortcut(Qt::Key_A);
    QVERIFY(m_canvas->selectAllLights());
    if (after == QLatin1String("Open Map")) {
        shortcut(Qt::Key_O);
    } else if (after == QLatin1String("a recent map")) {
        recentMap(path(QStringLiteral("other.map")))->trigger();
    } else {
        // A light picked in the light tree keeps the mark; the deletion
        // takes it.
        LightView* tree = m_window->lightView();
        QTreeWidgetItem* row = tree->findLightByUID(0x107);
        tree->scrollToItem(row);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(row).center());
        QCOMPARE(m_canvas->selectedLights(), QList<quint64>{0x107});
        QVERIFY(m_canvas->selectAllLights());
        recordBoxes(m_boxes, QMessageBox::Yes);
        canvasCommand(QStringLiteral("Delete Selection"))->trigger();
        QCOMPARE(m_window->mapModel()->getLights().size(), LightCount - 1);
        QVERIFY(m_canvas->selectedLights().isEmpty());
    }
    QVERIFY(activate());
    QVERIFY(!m_canvas->selectAllLights());

    const QList<quint64> clicked{0x118, 0x100, 0x110};
    for (QPointF at : {QPointF(3, 75), QPointF(3, 3), QPointF(3, 51)})
        click(at, Qt::ControlModifier);
    QCOMPARE(m_canvas->selectedLights(), clicked);
    recordDialogs(m_dialogs, [](QDialog* dialog) {
        if (!qobject_cast<CreateGroupDialog*>(dialog))
            return int(QDialog::Rejected);
        dialog->findChild<QLineEdit*>(QStringLiteral("m_nameLineEdit"))
            ->setText(QStringLiteral("Clicked"));
        dialog->findChild<QCheckBox*>(QStringLiteral("m_cbKeepClickOrder"))->setChecked(true);
        // Not shown: the runner stands for its exec.
        dialog->findChild<QPushButton*>(QStringLiteral("buttonOk"))->click();
        return dialog->result();
    });
    action("addGroupAction")->trigger();
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("CreateGroupDialog")});
    const Group* made = nullptr;
    for (const Group* group : m_window->mapModel()->getGroups()) {
        if (group->name() == QLatin1String("Clicked"))
            made = group;
    }
    QVERIFY(made);
    QCOMPARE(made->getChildList(), clicked);
}

void TestRezoRizaCanvasWork::groupLineOrdersEveryLight_data()
{
    QTest::addColumn<QString>("selected");
    QTest::newRow("nothing selected") << "";
    QTest::newRow("Select All") << "Select All";
    QTest::newRow("a group picked in the tree") << "tree";
}

// "Create Group Interactively...", lights selected before the line or not,
// the line drawn along the second row to the right: the group's lights go
// column by column, and in a column by their offset across the line
// (bottom row first), whatever was selected.
void TestRezoRizaCanvasWork::groupLineOrdersEveryLight()
{
    QFETCH(QString, selected);
    QVERIFY(openWindow());
    canvasCommand(QStringLiteral("Create Group Interactively..."))->trigger();
    if (selected == QLatin1String("Select All")) {
        shortcut(Qt::Key_A);
    } else if (selected == QLatin1String("tree")) {
        GroupView* tree = m_window->groupView();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(tree->findGroupByUID(AllLights)).center());
    }
    QCOMPARE(m_canvas->selectedLights().size(), selected.isEmpty() ? 0 : LightCount);

    QList<quint64> children;
    recordDialogs(m_dialogs, [&children](QDialog* dialog) {
        if (auto* editor = qobject_cast<EditGroupDialog*>(dialog))
            children = editor->group()->getChildList();
        return int(QDialog::Rejected);
    });
    // Both ends on one pixel row: the line runs exactly along the row.
    const QPoint from = inWindow(QPointF(12, 27));
    const QPoint to = inWindow(QPointF(156, 27));
    QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(m_window->windowHandle(), (from + to) / 2);
    QTest::mouseMove(m_window->windowHandle(), to);
    QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);

    QList<quint64> expected;
    for (quint64 column = 0; column < 8; ++column) {
        for (quint64 row : {3, 2, 1, 0})
            expected << FirstLight + 8 * row + column;
    }
    QCOMPARE(m_dialogs, QStringList{QStringLiteral("EditGroupDialog")});
    QCOMPARE(children, expected);
}

QTEST_MAIN(TestRezoRizaCanvasWork)
#include "tst_rezorizacanvaswork.moc"
