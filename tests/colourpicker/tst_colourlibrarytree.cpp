/*
 * Drives the colour-library panel (tree view, filter box and tool buttons) with simulated mouse,
 * keyboard, drag and clipboard input, then checks the results through the shared VtColorLibrary
 * model and the view. Each test builds lists with the helpers in the anonymous namespace, opens a
 * panel through newPanel, and reads results back by model index. Menus, warnings, file choosers,
 * save commits and drags go through ColorTreeHooks and ColorDrag runners that tests replace with
 * capturing lambdas. init and cleanup reset settings, the static filter text, the clipboard, those
 * runners and the library, so each test starts from the same state. A manual animation driver,
 * installed once, lets tests end the filter box's fades on demand.
 */
#include "colordrag.h"
#include "colortreeandfilterwidget.h"
#include "colortreehooks.h"
#include "colorthumbnail.h"
#include "colourpickerresources.h"
#include "filterbox.h"
#include "messagelog.h"
#include "settingsfolder.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibraryitem.h"
#include "vtcolorlibrarytreeview.h"
#include "vtcolorlibrarytreeviewdelegate.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFileDialog>
#include <QDrag>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QAnimationDriver>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

using namespace VtColorPickerLib;

// Registers VtColor with Qt's meta-type system so its values can be carried in QVariant.
Q_DECLARE_METATYPE(VtColor)

namespace {

// Colour values shared by the tests. Picked colours are compared by aName() against these strings,
// so each must already be in the form the library gives back.
const QString Red = QStringLiteral("aRgb;1;0;#ffffffff00000000");
const QString Green = QStringLiteral("aRgb;1;0;#ffff0000ffff0000");
const QString Blue = QStringLiteral("aRgb;1;0;#ffff00000000ffff");

// Every helper goes through this singleton, so colours and lists added in a test stay until
// cleanup calls VtColorLibrary::cleanup.
VtColorLibrary* lib()
{
    return VtColorLibrary::Instance();
}

// Lists are looked up by id, and the tests pass their names, e.g. "My Reds". The tests treat an
// invalid result as "no such list", as importThroughPanel does before importing.
QModelIndex listIndex(const QString& name)
{
    return lib()->getIndexOfListId(name);
}

// Column 0 of a colour row under the given list; row 0 is the first colour.
QModelIndex colourIndex(const QString& list, int row)
{
    return lib()->index(row, 0, listIndex(list));
}

// Display names of a list's rows in model order; the view's hidden rows are still counted because
// this reads the model, not the view.
QStringList colourNames(const QString& list)
{
    QStringList names;
    for (int row = 0; row < lib()->rowCount(listIndex(list)); ++row)
        names << colourIndex(list, row).data().toString();
    return names;
}

// Names of every top-level row in the model, including rows the view hides; importRefusalIsTold
// compares two snapshots to prove no list was added.
QStringList listNames()
{
    QStringList names;
    for (int row = 0; row < lib()->rowCount(lib()->rootIndex()); ++row)
        names << lib()->index(row, 0, lib()->rootIndex()).data().toString();
    return names;
}

// Appends a colour and returns its uid by reading the list's last row, so it relies on
// createColorWithName adding at the end. Lists not made beforehand, such as "Reds" or "P", are
// created by this call, as the later listIndex lookups show. The value defaults to Red and the
// vendor to empty.
QString addNamed(const QString& list, const QString& name, const QString& value = Red, const QString& vendor = {})
{
    lib()->createColorWithName(VtColor(value), name, QString(), list, vendor);
    return colourIndex(list, lib()->rowCount(listIndex(list)) - 1).data(VtColorLibraryItem::UidRole).toString();
}

// Records what the style is asked to draw for list rows.
class RecordingStyle : public QProxyStyle
{
public:
    // Rectangle and state flags of one drawn element, enough to check placement and raised or open
    // state.
    struct Primitive
    {
        QRect rect;
        QStyle::State state;
    };
    // Branch indicators only for rows that have children, i.e. list rows with colours.
    QList<Primitive> branches;
    // Push-button controls; delegateGeometry expects a list row painted as a raised button over
    // the row's whole rect.
    QList<Primitive> buttons;
    // Only 16x16 pixmaps are kept, so delegateGeometry can expect exactly one icon draw.
    QList<QRect> pixmaps;
    // Every drawn string, in draw order; textRects holds the matching rectangles at the same
    // positions.
    QStringList texts;
    QList<QRect> textRects;

    // The QStyle draw methods are const, so recording needs const_cast. Each override forwards to
    // QProxyStyle afterwards so painting still happens.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorBranch && option->state.testFlag(State_Children))
            const_cast<RecordingStyle*>(this)->branches << Primitive{option->rect, option->state};
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_PushButton)
            const_cast<RecordingStyle*>(this)->buttons << Primitive{option->rect, option->state};
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // The size filter keeps thumbnails and other pixmap sizes out of the record.
    void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const override
    {
        if (pixmap.size() == QSize(16, 16))
            const_cast<RecordingStyle*>(this)->pixmaps << rect;
        QProxyStyle::drawItemPixmap(painter, rect, alignment, pixmap);
    }
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        auto* self = const_cast<RecordingStyle*>(this);
        self->texts << text;
        self->textRects << rect;
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
};

// The filter box's clear button fades in and out. Animations here run on
// a clock the tests drive: a test that types a filter ends them all while
// its panel lives, so Qt's fade objects are freed, not left running.
class ManualAnimationDriver : public QAnimationDriver
{
public:
    // Time only moves when finishAll adds to it, so no animation advances by itself during a test.
    qint64 elapsed() const override { return m_elapsed; }
    // Animations start through a queued call, so pending events go first.
    void finishAll()
    {
        // Lets queued animation starts register before the clock jumps; an animation started
        // afterwards would keep running.
        QCoreApplication::processEvents();
        // A one-minute jump is far past any fade, so the single advance() below brings every
        // running animation to its end.
        m_elapsed += 60000;
        advance();
        QCoreApplication::processEvents();
        // Finished fades free their objects with deleteLater, so flushing deferred deletes here
        // releases them while the panel still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    // Milliseconds reported to Qt's animation system; starts at 0 and only grows.
    qint64 m_elapsed = 0;
};

} // namespace

// A QtTest fixture: each private slot is one test, init runs before and cleanup after every one,
// and each _data slot supplies the rows for the test of the same name.
class TestColourLibraryTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rowsAndStoredExpansion();
    void clickTogglesListAndSavesState();
    void addedColourExpandsList();
    void filterByNameOrVendor();
    void filterKeptForLaterPanels();
    void pickingAndKeys();
    void unreadableColoursAreNeverPicked();
    void copyAndPaste();
    void drops_data();
    void drops();
    void pasteOfBareTextForms();
    void dragStartsWithPayloadAndSwatch();
    void deleteMovesCurrentRow();
    void deleteSkipsUnmodifiableAndSavesOnce();
    void contextMenus_data();
    void contextMenus();
    void renameThroughEditor();
    void returnInNameEditorOnlyCommits_data();
    void returnInNameEditorOnlyCommits();
    void exportList();
    void exportCancelledOrFailing();
    void exportAddsSuffix_data();
    void exportAddsSuffix();
    void exportDialogAddsSuffix();
    void importThroughPanel();
    void importRefusalIsTold();
    void setAsideFileIsToldOnceShown();
    void panelButtons();
    void delegateGeometry();
    void badInput();

private:
    // Builds the panel every test uses; see its definition for size and visibility.
    std::unique_ptr<ColorTreeAndFilterWidget> newPanel();

    // Temporary folder used as HOME, so QDir::homePath(), the settings folder and the user colour
    // file all point inside it. It is removed when the fixture is destroyed.
    QTemporaryDir m_home;
    // Owned by the fixture through its QObject parent; kept as a plain pointer so tests can call
    // finishAll.
    ManualAnimationDriver* m_animations = nullptr;
};

void TestColourLibraryTree::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME is set before SettingsFolder::isolate and before any path lookup, so later
    // QDir::homePath() calls, as in exportList and importThroughPanel, see the temporary folder.
    qputenv("HOME", m_home.path().toUtf8());
    SettingsFolder::isolate();
    initColourPickerResources();
    m_animations = new ManualAnimationDriver;
    m_animations->setParent(this);
    // From here on, Qt's animations take their time from this driver rather than the real clock.
    m_animations->install();
}

void TestColourLibraryTree::init()
{
    // Removes stored expansion flags and colorPickerExportDir, so checks such as "L_expanded is
    // absent" and "no export folder stored" hold at the start of every test.
    QSettings().clear();
    // The filter text is static and outlives panels, as filterKeptForLaterPanels shows, so it must
    // be emptied or one test's filter would hide rows in the next.
    ColorTreeAndFilterWidget::m_filterText.clear();
    QApplication::clipboard()->clear();
    // Restores the default thumbnail maker; unreadableColoursAreNeverPicked compares thumbnails
    // against iconFromColor's output.
    lib()->setThumbnailGenerator(ColorThumbnail::iconFromColor);
}

void TestColourLibraryTree::cleanup()
{
    // Ends any fade a test left running before the library and hooks are torn down.
    m_animations->finishAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hooks and the drag runner hold lambdas that capture test locals by reference; resetting them
    // keeps a later test from calling into a finished test's stack frame.
    ColorTreeHooks::reset();
    ColorDrag::setDragRunner({});
    // Drops the library's state. The second flush frees anything queued for deletion during that
    // reset.
    VtColorLibrary::cleanup();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The fixed 364x510 size keeps row rects and hit points the same in every test. show() is needed
// for visualRect, clicks and painting, and the unique_ptr destroys the panel when the test's scope
// ends.
std::unique_ptr<ColorTreeAndFilterWidget> TestColourLibraryTree::newPanel()
{
    auto panel = std::make_unique<ColorTreeAndFilterWidget>();
    panel->resize(364, 510);
    panel->show();
    return panel;
}

void TestColourLibraryTree::rowsAndStoredExpansion()
{
    // createColorList makes an empty list, unlike addNamed, which makes one only if it is missing.
    lib()->createColorList("My Reds", true);
    addNamed("My Reds", "Red");
    addNamed("Project Swatches", "Swatch");
    // A list with an empty name; the view is expected to hide it.
    lib()->createColorList(QString(), true);
    lib()->createColorList("Closed", true);
    addNamed("Closed", "Inside");
    // After this lookup the test expects an "Explicit Colors" list to exist; the view must hide
    // it, and the later row() calls depend on it being present.
    lib()->get(Green);
    // Spaces become underscores and "_expanded" is appended, e.g. "Project Swatches" gives
    // "Project_Swatches_expanded".
    QCOMPARE(VtColorLibraryTreeView::expansionKey("My Reds"), QStringLiteral("My_Reds_expanded"));
    QCOMPARE(VtColorLibraryTreeView::expansionKey("Project Swatches"), QStringLiteral("Project_Swatches_expanded"));
    // Only My Reds has a stored flag; Closed and Project Swatches have none and so open collapsed.
    QSettings().setValue("My_Reds_expanded", true);

    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    const QModelIndex root = lib()->rootIndex();
    QCOMPARE(view->rootIndex(), root);
    QVERIFY(view->isHeaderHidden());
    // The view's own indentation, fixed at 10 pixels.
    QCOMPARE(view->indentation(), 10);
    QVERIFY(view->isRowHidden(listIndex("Explicit Colors").row(), root));
    QVERIFY(view->isRowHidden(listIndex(QString()).row(), root));
    QVERIFY(!view->isRowHidden(listIndex("My Reds").row(), root));
    // List rows span all columns so their name is drawn across the full width.
    QVERIFY(view->isFirstColumnSpanned(listIndex("My Reds").row(), root));
    QVERIFY(view->isExpanded(listIndex("My Reds")));
    QVERIFY(!view->isExpanded(listIndex("Closed")));
    QVERIFY(!view->isExpanded(listIndex("Project Swatches")));

    // A list made while the panel is open follows the same rules.
    lib()->createNewLibraryIfNecessary("Hidden later", true);
    // Lists created while the panel is open must get the same hiding and spanning as lists present
    // when it opened.
    lib()->createColorList("Later", true);
    QVERIFY(view->isRowHidden(listIndex("Hidden later").row(), root));
    QVERIFY(!view->isRowHidden(listIndex("Later").row(), root));
    QVERIFY(view->isFirstColumnSpanned(listIndex("Later").row(), root));
    // Adding lists does not change the visibility of existing ones.
    QVERIFY(!view->isRowHidden(listIndex("Closed").row(), root));
}

void TestColourLibraryTree::clickTogglesListAndSavesState()
{
    lib()->createColorList("My Reds", true);
    addNamed("My Reds", "Red");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    const QModelIndex list = listIndex("My Reds");
    // The centre of the list's own row, where a click toggles it.
    const QPoint at = view->visualRect(list).center();

    // Each plain left click toggles the list and writes the new state under its expansion key.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(view->isExpanded(list));
    QCOMPARE(QSettings().value("My_Reds_expanded").toBool(), true);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(!view->isExpanded(list));
    QCOMPARE(QSettings().value("My_Reds_expanded").toBool(), false);
    // After a Shift click, a Control click and a right click, the list is still collapsed.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QVERIFY(!view->isExpanded(list));
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QVERIFY(!view->isExpanded(list));
}

void TestColourLibraryTree::addedColourExpandsList()
{
    // "L" starts with one colour and is collapsed, since it has no stored flag.
    lib()->createColorList("L", true);
    addNamed("L", "A");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    QVERIFY(!view->isExpanded(listIndex("L")));
    // Adding a colour to the collapsed list while the panel is open expands it.
    addNamed("L", "B");
    QVERIFY(view->isExpanded(listIndex("L")));
    // Not saved: only a click saves.
    QVERIFY(!QSettings().contains("L_expanded"));
}

void TestColourLibraryTree::filterByNameOrVendor()
{
    // "Crimson" does not contain "red", but its vendor "RED" does, so it is the one colour the
    // filter below keeps.
    addNamed("Reds", "Crimson", Red, "RED");
    addNamed("Reds", "Other", Red);
    addNamed("Greens", "Leaf", Green);
    // A list whose name matches but which holds no colours; it must stay visible under the filter.
    lib()->createColorList("Empty red list", true);
    lib()->createColorList("Empty", true);
    // Expected to bring in the Explicit Colors list, which must stay hidden with or without a
    // filter.
    lib()->get(Red);
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    const QModelIndex root = lib()->rootIndex();

    // With the filter "red", Crimson matches by vendor case-insensitively, while Other is hidden
    // even though its list name matches. Reds is shown and expanded, and Greens is hidden because
    // neither it nor its colours match.
    panel->getFilterBox()->setText("red");
    QCOMPARE(view->filterText(), QStringLiteral("red"));
    QVERIFY(!view->isRowHidden(0, listIndex("Reds")));
    QVERIFY(view->isRowHidden(1, listIndex("Reds")));
    QVERIFY(view->isExpanded(listIndex("Reds")));
    QVERIFY(view->isRowHidden(listIndex("Greens").row(), root));
    QVERIFY(!view->isRowHidden(listIndex("Empty red list").row(), root));
    QVERIFY(view->isRowHidden(listIndex("Empty").row(), root));
    QVERIFY(view->isRowHidden(listIndex("Explicit Colors").row(), root));

    // Clearing the filter shows every list and colour again, except Explicit Colors.
    panel->getFilterBox()->setText(QString());
    for (const char* list : {"Reds", "Greens", "Empty red list", "Empty", "Project Swatches"})
        QVERIFY2(!view->isRowHidden(listIndex(list).row(), root), list);
    QVERIFY(!view->isRowHidden(1, listIndex("Reds")));
    QVERIFY(!view->isRowHidden(0, listIndex("Greens")));
    QVERIFY(view->isRowHidden(listIndex("Explicit Colors").row(), root));
    // Typing into the filter box started the clear button's fade; it is ended while the panel is
    // still alive.
    m_animations->finishAll();
}

void TestColourLibraryTree::filterKeptForLaterPanels()
{
    addNamed("Reds", "Crimson");
    addNamed("Greens", "Leaf", Green);
    {
        auto first = newPanel();
        // keyClicks types one character at a time, as a user would, instead of setting the text in
        // one step.
        QTest::keyClicks(first->getFilterBox(), "red");
        // Fades end inside the scope, before the first panel is destroyed.
        m_animations->finishAll();
    }
    // The destroyed panel's filter has been kept in the static field.
    QCOMPARE(ColorTreeAndFilterWidget::m_filterText, QStringLiteral("red"));
    auto second = newPanel();
    // A new panel starts with the kept text in its box and applies it at once, so Greens is
    // already hidden.
    QCOMPARE(second->getFilterBox()->text(), QStringLiteral("red"));
    QCOMPARE(second->getFilterBox()->placeholderText(), QStringLiteral("Filter"));
    QVERIFY(second->getFilterBox()->isClearButtonEnabled());
    QVERIFY(second->getTreeView()->isRowHidden(listIndex("Greens").row(), lib()->rootIndex()));
    m_animations->finishAll();
}

void TestColourLibraryTree::pickingAndKeys()
{
    const QString first = addNamed("L", "A", Red);
    const QString second = addNamed("L", "B", Green);
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("L"));
    // Each pick is recorded as (aName, uid) so both the value and the source row are checked.
    QList<QPair<QString, QString>> picked;
    connect(view, &VtColorLibraryTreeView::colorItemClicked, this,
            [&](const VtColor& colour, const QString& id) { picked << qMakePair(colour.aName(), id); });

    // A click on a colour row picks it exactly once, with the colour's value and uid.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(colourIndex("L", 0)).center());
    QCOMPARE(picked, (QList<QPair<QString, QString>>{{Red, first}}));
    // Clicking the list's own row toggles it but picks nothing, so the count stays 1.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(listIndex("L")).center());
    QCOMPARE(picked.size(), 1);

    // With a modifier held and one two-column row selected: nothing.
    view->selectionModel()->select(colourIndex("L", 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A Control click on the selected colour row must not pick it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(colourIndex("L", 0)).center());
    QCOMPARE(picked.size(), 1);

    view->setCurrentIndex(colourIndex("L", 0));
    view->setFocus();
    // Moving the current row with an arrow key picks the colour it lands on and moves pressedIndex
    // too. Down goes from A to B and gives (Green, second).
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(picked.last(), qMakePair(Green, second));
    QCOMPARE(view->pressedIndex(), colourIndex("L", 1));
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(picked.last(), qMakePair(Red, first));

    // The event is marked accepted first, so the check proves the view actively ignores Return;
    // that lets a dialog's default button receive it, as returnInNameEditorOnlyCommits relies on.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    enter.accept();
    QCoreApplication::sendEvent(view, &enter);
    QVERIFY(!enter.isAccepted());
}

// The delegate's style option, as the view paints a row with it.
class OpenDelegate : public VtColorLibraryTreeViewDelegate
{
public:
    using VtColorLibraryTreeViewDelegate::VtColorLibraryTreeViewDelegate;
    using VtColorLibraryTreeViewDelegate::initStyleOption;
};

// A colour whose value cannot be read (empty, not finite, out of range) is
// never handed to the picker, by click, arrow key or the move after a
// deletion; the tree marks it and tells why.
void TestColourLibraryTree::unreadableColoursAreNeverPicked()
{
    // One empty value, then four values that differ only in one field, set to inf, 1e30, -0.2 or
    // nan.
    const QStringList values{"", "aYxy;0;0;65535;inf;0.3;0.3", "aYxy;0;0;65535;1e30;0.3;0.3",
                             "aYxy;0;0;65535;-0.2;0.3;0.3", "aYxy;0;0;65535;nan;0.3;0.3"};
    // Rows are Good at 0, Bad 0 to Bad 4 at 1 to 5, and Last at 6.
    lib()->createColorList("L", true);
    addNamed("L", "Good", Green);
    {
        // A MessageLog in scope for the inserts only, so the warnings they log go to it.
        MessageLog quiet;
        for (int i = 0; i < values.size(); ++i)
            lib()->handleInsertColor(QString(), QStringLiteral("Bad %1").arg(i), values.at(i), QString(), "L", QString());
    }
    addNamed("L", "Last", Blue);
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("L"));
    QStringList picked;
    connect(view, &VtColorLibraryTreeView::colorItemClicked, this,
            [&](const VtColor& colour, const QString&) { picked << colour.aName(); });

    // Clicking each unreadable row still makes it the pressed row, but no colour is announced.
    for (int row = 1; row <= values.size(); ++row) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(colourIndex("L", row)).center());
        QCOMPARE(view->pressedIndex(), colourIndex("L", row));
    }
    QCOMPARE(picked, QStringList());

    view->setCurrentIndex(colourIndex("L", 0));
    view->setFocus();
    // From Good, five Down presses cross the five unreadable rows without a pick; the sixth
    // reaches Last and picks Blue.
    for (int row = 1; row <= values.size(); ++row)
        QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(picked, QStringList());
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(picked, QStringList({Blue}));

    // Deleting the good colour moves to an unreadable one: nothing is picked.
    view->selectionModel()->setCurrentIndex(colourIndex("L", 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(view, Qt::Key_Delete);
    // Frees what the delete scheduled with deleteLater before the rows are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With Good gone, rows shift up by one: Bad 0 is now row 0 and Last is row 5, which equals
    // values.size().
    QCOMPARE(colourNames("L").first(), QStringLiteral("Bad 0"));
    QCOMPARE(picked, QStringList({Blue}));

    // Shown as unreadable: tool tip, thumbnail and a greyed, slanted name.
    QCOMPARE(colourIndex("L", 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Bad 0\nThis color has no value."));
    QCOMPARE(colourIndex("L", 1).data(Qt::ToolTipRole).toString(),
             "Bad 1\nThis color cannot be read from its value \"" + values.at(1) + "\".");
    QCOMPARE(colourIndex("L", values.size()).data(Qt::ToolTipRole).toString(), QStringLiteral("Last"));
    QCOMPARE(colourIndex("L", 1).data(Qt::DisplayRole).toString(), QStringLiteral("Bad 1"));
    // The unreadable row's thumbnail has the normal thumbnail size but must differ from a black
    // swatch, so it is not drawn as black.
    const QImage unreadable = colourIndex("L", 1).data(Qt::DecorationRole).value<QPixmap>().toImage();
    const QImage black = ColorThumbnail::iconFromColor(VtColor(Qt::black)).toImage();
    QCOMPARE(unreadable.size(), black.size());
    QVERIFY(unreadable != black);
    QVERIFY(VtColorLibraryTreeView::isUnreadableColour(colourIndex("L", 1)));
    QVERIFY(!VtColorLibraryTreeView::isUnreadableColour(colourIndex("L", values.size())));
    // A list row is never reported as unreadable.
    QVERIFY(!VtColorLibraryTreeView::isUnreadableColour(listIndex("L")));
    // OpenDelegate exposes initStyleOption, so the style option the view would paint with can be
    // inspected directly.
    OpenDelegate delegate(view);
    QStyleOptionViewItem option;
    option.initFrom(view);
    delegate.initStyleOption(&option, colourIndex("L", 1));
    QVERIFY(option.font.italic());
    // Unreadable names use the view's disabled Text brush together with an italic font.
    QCOMPARE(option.palette.brush(QPalette::Text), view->palette().brush(QPalette::Disabled, QPalette::Text));
    QStyleOptionViewItem readable;
    readable.initFrom(view);
    delegate.initStyleOption(&readable, colourIndex("L", values.size()));
    QVERIFY(!readable.font.italic());
}

void TestColourLibraryTree::copyAndPaste()
{
    lib()->createColorList("A", true);
    const QString id = addNamed("A", "Red", Red, "V1");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("A"));
    const QPoint at = view->visualRect(colourIndex("A", 0)).center();
    // The click makes A's only colour the pressed row for both copy and paste.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    view->setFocus();
    // Control+C writes three formats. The colour format holds the uid joined directly to the value
    // (id + Red), and the other two hold the name and the vendor id.
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    QCOMPARE(QString::fromUtf8(clip->data("data/x-vtcolor")), id + Red);
    QCOMPARE(clip->data("data/x-vtcolor-name"), QByteArray("Red"));
    QCOMPARE(clip->data("data/x-vtcolor-vendorid"), QByteArray("V1"));

    // Control+V adds a copy to the same list. The name gets " 2" because "Red" is taken, the
    // origin is recorded as "A/Red", and the vendor id is kept.
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(colourNames("A"), QStringList({"Red", "Red 2"}));
    QCOMPARE(colourIndex("A", 1).data(VtColorLibraryItem::OriginatingPresetRole).toString(), QStringLiteral("A/Red"));
    QCOMPARE(colourIndex("A", 1).data(VtColorLibraryItem::VendorIdRole).toString(), QStringLiteral("V1"));
    // C and V without Control do nothing.
    QTest::keyClick(view, Qt::Key_V);
    QCOMPARE(lib()->rowCount(listIndex("A")), 2);
}

void TestColourLibraryTree::drops_data()
{
    // payload picks the drag content, and target picks where it lands: a list name, "B0" for B's
    // first colour, or "space" for the empty area.
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("enterAccepted");
    // addedToB lists the names expected after B's own first colour, Gb. rowsOfA is always 1
    // because a drop copies and never moves from A.
    QTest::addColumn<QStringList>("addedToB");
    QTest::addColumn<int>("rowsOfA");
    // Dropping a colour onto its own list adds nothing.
    QTest::newRow("own list") << "A" << "A" << true << QStringList() << 1;
    QTest::newRow("colour row of B") << "A" << "B0" << true << QStringList({"Ra"}) << 1;
    QTest::newRow("list B") << "A" << "B" << true << QStringList({"Ra"}) << 1;
    // P is made only through addNamed and is treated as a preset list in these tests; drops onto
    // it add nothing.
    QTest::newRow("preset list") << "A" << "P" << true << QStringList() << 1;
    QTest::newRow("empty space") << "A" << "space" << true << QStringList() << 1;
    // Only an unknown format carrying A's uid, so even the drag enter is refused.
    QTest::newRow("foreign only") << "foreign" << "B" << false << QStringList() << 1;
    // Plain Qt colour data is let in on enter but adds nothing to B.
    QTest::newRow("qt colour data") << "qcolor" << "B" << true << QStringList() << 1;
    // A, B's own Gb and A again, dropped on B, add Ra exactly once: the repeat is not doubled and
    // Gb is not copied into its own list.
    QTest::newRow("A, B, A onto B") << "ABA" << "B" << true << QStringList({"Ra"}) << 1;
}

void TestColourLibraryTree::drops()
{
    QFETCH(QString, payload);
    QFETCH(QString, target);
    QFETCH(bool, enterAccepted);
    QFETCH(QStringList, addedToB);
    QFETCH(int, rowsOfA);
    lib()->createColorList("A", true);
    lib()->createColorList("B", true);
    const QString idA = addNamed("A", "Ra", Red);
    addNamed("B", "Gb", Green);
    // P holds one preset colour; it must still hold exactly one after every drop.
    addNamed("P", "Preset", Blue);
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    for (const char* list : {"A", "B", "P"})
        view->expand(listIndex(list));

    // Model mimeData returns an object owned by the caller; the unique_ptr frees it after the
    // three events use it.
    std::unique_ptr<QMimeData> data;
    if (payload == "A") {
        data.reset(lib()->mimeData({colourIndex("A", 0)}));
    } else if (payload == "ABA") {
        data.reset(lib()->mimeData({colourIndex("A", 0), colourIndex("B", 0), colourIndex("A", 0)}));
    } else if (payload == "foreign") {
        data.reset(new QMimeData);
        data->setData("x-tintora3/color", idA.toUtf8());
    } else {
        data.reset(new QMimeData);
        data->setColorData(QColor(Qt::red));
    }
    // Five pixels from the left and three above the viewport's bottom, below the few rows shown
    // here, so the default point is empty space.
    QPoint at(5, view->viewport()->height() - 3);
    if (target == "B0")
        at = view->visualRect(colourIndex("B", 0)).center();
    else if (target != "space")
        at = view->visualRect(listIndex(target)).center();

    // Enter, move and drop are sent straight to the viewport in the order a real drag produces
    // them; no QDrag is started.
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QCOMPARE(enter.isAccepted(), enterAccepted);
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    const bool moveAccepted = move.isAccepted();
    // Presets, empty space and foreign data must refuse the move, so no drop indicator is offered
    // there.
    if (target == "P" || target == "space" || payload == "foreign")
        QVERIFY(!moveAccepted);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);

    // mid(1) skips Gb, B's original row, so only added names are compared.
    QCOMPARE(colourNames("B").mid(1), addedToB);
    QCOMPARE(lib()->rowCount(listIndex("A")), rowsOfA);
    QCOMPARE(lib()->rowCount(listIndex("P")), 1);
}

void TestColourLibraryTree::pasteOfBareTextForms()
{
    lib()->createColorList("L", true);
    addNamed("L", "First");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("L"));
    auto* data = new QMimeData;
    // Two bare values joined by a comma, with no uid and no name formats.
    data->setData("data/x-vtcolor", (Red + "," + Green).toUtf8());
    // The clipboard takes ownership of the QMimeData passed to it, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
    // The click makes L's row the pressed one, so the paste goes into L.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(colourIndex("L", 0)).center());
    view->handleContextMenuPasteEvent();
    // Values without names get generated ones after First: "Color 2" for row 1 and "Color 3" for
    // row 2.
    QCOMPARE(colourNames("L"), QStringList({"First", "Color 2", "Color 3"}));
    QCOMPARE(lib()->get(colourIndex("L", 2).data(VtColorLibraryItem::UidRole).toString()).aName(), Green);
}

void TestColourLibraryTree::dragStartsWithPayloadAndSwatch()
{
    const QString id = addNamed("L", "A", Red);
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("L"));
    QByteArray payload;
    QSize picture;
    Qt::DropActions actions;
    int drags = 0;
    // Replaces running the drag: records the payload, the pixmap size and the allowed actions,
    // counts calls and answers CopyAction as if the drop succeeded.
    ColorDrag::setDragRunner([&](QDrag* drag, Qt::DropActions allowed) {
        ++drags;
        payload = drag->mimeData()->data("data/x-vtcolor");
        picture = drag->pixmap().size();
        actions = allowed;
        return Qt::CopyAction;
    });
    const QPoint at = view->visualRect(colourIndex("L", 0)).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // A move of a single pixel with the left button held is expected to start exactly one drag.
    QMouseEvent move(QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(drags, 1);
    QCOMPARE(QString::fromUtf8(payload), id + Red);
    // The drag shows a 13x13 swatch of the colour.
    QCOMPARE(picture, QSize(13, 13));
    QCOMPARE(actions, Qt::DropActions(Qt::CopyAction));
}

void TestColourLibraryTree::deleteMovesCurrentRow()
{
    lib()->createColorList("L", true);
    const QString a = addNamed("L", "A", Red);
    addNamed("L", "B", Green);
    lib()->createColorList("One", true);
    addNamed("One", "Only");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("L"));
    view->expand(listIndex("One"));
    QList<QString> announced;
    // Records the uid of each colour announced after a deletion moves the current row.
    connect(view, &VtColorLibraryTreeView::colorItemClicked, this,
            [&](const VtColor&, const QString& id) { announced << id; });

    view->selectionModel()->setCurrentIndex(colourIndex("L", 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->setFocus();
    // Deleting B, the last row of L, moves the current row up to A and announces A once.
    QTest::keyClick(view, Qt::Key_Delete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(colourNames("L"), QStringList({"A"}));
    QCOMPARE(announced, QStringList({a}));
    // The current index may lie in another column of the two-column row, so it is compared through
    // its column-0 sibling.
    QCOMPARE(view->currentIndex().sibling(view->currentIndex().row(), 0), colourIndex("L", 0));

    view->selectionModel()->setCurrentIndex(colourIndex("One", 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Backspace deletes as Delete does. With no colour left in One, nothing is announced and there
    // is no current index.
    QTest::keyClick(view, Qt::Key_Backspace);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(colourNames("One"), QStringList());
    QCOMPARE(announced.size(), 1);
    QVERIFY(!view->currentIndex().isValid());
}

void TestColourLibraryTree::deleteSkipsUnmodifiableAndSavesOnce()
{
    // Loads the user colours from an empty path before lists are made; userColorsWriteCount then
    // counts the saves checked below.
    lib()->loadUserColors(QString());
    lib()->createColorList("U", true);
    addNamed("U", "A");
    addNamed("P", "Preset");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("U"));
    view->expand(listIndex("P"));
    view->selectionModel()->select(colourIndex("P", 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A delete with only a preset colour selected leaves it in place.
    view->handleContextMenuDeleteEvent();
    QCOMPARE(lib()->rowCount(listIndex("P")), 1);

    const int writes = lib()->userColorsWriteCount();
    view->selectionModel()->select(colourIndex("U", 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->handleContextMenuDeleteEvent();
    QCOMPARE(lib()->rowCount(listIndex("U")), 0);
    // Deleting one user colour saves exactly once.
    QCOMPARE(lib()->userColorsWriteCount(), writes + 1);
}

void TestColourLibraryTree::contextMenus_data()
{
    // row names the right-clicked row: "U0", "S0" or "P0" for the first colour of U, Project
    // Swatches or P, a list name for the list row, or "space". clipboard says whether a colour is
    // on the clipboard first.
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<QStringList>("actions");
    // Paste is offered only when the clipboard holds a colour; the actions are checked by text and
    // in order.
    QTest::newRow("user colour") << "U0" << true << QStringList({"Rename", "Paste", "Delete", "Copy", "Export..."});
    QTest::newRow("user colour, empty clipboard") << "U0" << false << QStringList({"Rename", "Delete", "Copy", "Export..."});
    // The Project Swatches list row only offers Paste and Export.
    QTest::newRow("project swatches") << "Project Swatches" << true << QStringList({"Paste", "Export..."});
    QTest::newRow("project colour") << "S0" << true << QStringList({"Rename", "Paste", "Delete", "Copy", "Export..."});
    // A preset colour can be copied and exported, but not renamed, pasted into or deleted.
    QTest::newRow("preset colour") << "P0" << true << QStringList({"Copy", "Export..."});
    // A right click on empty space opens no menu at all.
    QTest::newRow("empty space") << "space" << true << QStringList();
}

void TestColourLibraryTree::contextMenus()
{
    QFETCH(QString, row);
    QFETCH(bool, clipboard);
    QFETCH(QStringList, actions);
    lib()->createColorList("U", true);
    addNamed("U", "A");
    addNamed("Project Swatches", "S");
    addNamed("P", "Preset");
    if (clipboard) {
        auto* data = new QMimeData;
        data->setData("data/x-vtcolor", Red.toUtf8());
        QApplication::clipboard()->setMimeData(data);
    }
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    for (const char* list : {"U", "Project Swatches", "P"})
        view->expand(listIndex(list));

    QModelIndex index;
    if (row == "U0")
        index = colourIndex("U", 0);
    else if (row == "S0")
        index = colourIndex("Project Swatches", 0);
    else if (row == "P0")
        index = colourIndex("P", 0);
    else if (row != "space")
        index = listIndex(row);
    QPoint at(5, view->viewport()->height() - 3);
    if (index.isValid()) {
        view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        at = view->visualRect(index).center();
    }
    QStringList seen;
    bool opened = false;
    // Replaces running the menu: records every action's text and returns nullptr, as if the menu
    // were dismissed.
    ColorTreeHooks::setMenuRunner([&](QMenu* menu) -> QAction* {
        opened = true;
        for (QAction* action : menu->actions())
            seen << action->text();
        return nullptr;
    });
    view->handleCustomContextMenuRequested(at);
    // A menu runs only for rows that have actions.
    QCOMPARE(opened, !actions.isEmpty());
    QCOMPARE(seen, actions);
}

void TestColourLibraryTree::renameThroughEditor()
{
    lib()->createColorList("U", true);
    addNamed("U", "A");
    addNamed("U", "B");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("U"));
    view->selectionModel()->select(colourIndex("U", 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Triggers the first action, Rename, and returns it as if the user chose it.
    ColorTreeHooks::setMenuRunner([](QMenu* menu) -> QAction* {
        menu->actions().first()->trigger();
        return menu->actions().first();
    });
    view->handleCustomContextMenuRequested(view->visualRect(colourIndex("U", 0)).center());
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The name editor spans the full viewport width.
    QCOMPARE(editor->width(), view->viewport()->width());
    // "B" is already taken in U, so the rename is refused and the names stay A and B.
    editor->setText("B");
    // The delegate commits and closes on Return through a queued call.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(colourNames("U"), QStringList({"A", "B"}));
    // Frees the closed editor; otherwise findChild below could return the old one instead of the
    // new editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Editing directly, without the menu, with a free name renames the colour.
    view->edit(colourIndex("U", 0));
    editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText("Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(colourNames("U"), QStringList({"Renamed", "B"}));
}

void TestColourLibraryTree::returnInNameEditorOnlyCommits_data()
{
    // key is Return or Enter; list chooses between editing the list's own row and a colour row.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("list");
    QTest::newRow("return on a list") << int(Qt::Key_Return) << true;
    QTest::newRow("enter on a list") << int(Qt::Key_Enter) << true;
    QTest::newRow("return on a colour") << int(Qt::Key_Return) << false;
}

// The panel in a dialog whose OK is the default button: Return in a name
// editor commits the name and leaves the dialog open.
void TestColourLibraryTree::returnInNameEditorOnlyCommits()
{
    QFETCH(int, key);
    QFETCH(bool, list);
    lib()->createColorList("Mine", true);
    addNamed("Mine", "A");
    QDialog dialog;
    // The panel, buttons and layout are owned by the dialog and freed with it.
    auto* panel = new ColorTreeAndFilterWidget(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(panel);
    layout->addWidget(buttons);
    dialog.resize(364, 560);
    dialog.show();
    // The double click and the editor's focus below need the window to be on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("Mine"));
    const QModelIndex row = list ? listIndex("Mine") : colourIndex("Mine", 0);

    // A double click opens the row's name editor, which takes focus.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(row).center());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // Selecting all first makes the typed text replace the old name.
    editor->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "Renamed");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCoreApplication::processEvents();

    // Return or Enter in the editor commits the name and must not reach the dialog's default OK
    // button.
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog.isVisible());
    if (list)
        QVERIFY(listIndex("Renamed").isValid());
    else
        QCOMPARE(colourNames("Mine"), QStringList({"Renamed"}));
    // After the commit the editor is either gone or hidden.
    QVERIFY(!view->viewport()->findChild<QLineEdit*>() || !view->viewport()->findChild<QLineEdit*>()->isVisible());

    // Not editing, Return still reaches the dialog.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    // The same Return, sent to the view outside editing, accepts the dialog.
    QCOMPARE(accepted.count(), 1);
}

void TestColourLibraryTree::exportList()
{
    lib()->createColorList("Warm", true);
    // A comma in the name and a non-ASCII vendor id check that both survive writing to XML.
    addNamed("Warm", "Red, warm", Red, "\u00e41");
    addNamed("Warm", "Orange", Green);
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    // With a list row selected, the suggested file name is the list's name.
    view->selectionModel()->select(listIndex("Warm"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTemporaryDir dir;
    const QString chosen = dir.filePath("Chosen.vtcolors");
    QString title, start, filter;
    // Replaces the save dialog: records its caption, start path and filter and answers with a path
    // in a temporary folder.
    ColorTreeHooks::setSaveFileChooser([&](QWidget*, const QString& caption, const QString& from, const QString& f) {
        title = caption;
        start = from;
        filter = f;
        return chosen;
    });
    view->handleExportRequest();
    QCOMPARE(title, QStringLiteral("Export Colors to a File"));
    QCOMPARE(start, QDir::homePath() + "/Warm");
    QCOMPARE(filter, QStringLiteral("Vt Color Files (*.vtcolors);;All Files (*.* *)"));
    // After a successful choice, the chosen file's folder is stored for the next export.
    QCOMPARE(QSettings().value("colorPickerExportDir").toString(), dir.path());

    QDomDocument doc;
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(doc.setContent(&file));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("ColorLibrary"));
    // The library in the file takes the file's base name, "Chosen", not the list's name "Warm".
    QCOMPARE(root.attribute("name"), QStringLiteral("Chosen"));
    QStringList names;
    for (QDomElement c = root.firstChildElement("Color"); !c.isNull(); c = c.nextSiblingElement("Color")) {
        names << c.attribute("name");
        // Each colour is written with an empty uid.
        QCOMPARE(c.attribute("uid"), QString());
    }
    QCOMPARE(names, QStringList({"Red, warm", "Orange"}));
    // The vendor id is written as the colorId attribute, with its non-ASCII character intact.
    QCOMPARE(root.firstChildElement("Color").attribute("colorId"), QStringLiteral("\u00e41"));

    // One selected colour suggests no name; the stored folder is the start.
    view->expand(listIndex("Warm"));
    view->selectionModel()->select(colourIndex("Warm", 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->handleExportRequest();
    // The start path is the stored folder followed by "/", with no file name.
    QCOMPARE(start, dir.path() + "/");
}

void TestColourLibraryTree::exportCancelledOrFailing()
{
    addNamed("Warm", "Red");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->selectionModel()->select(listIndex("Warm"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QSettings().setValue("colorPickerExportDir", "/kept");
    QStringList warnings;
    QStringList details;
    // Checks that warnings are parented to the view, and records each title with its text and
    // details.
    ColorTreeHooks::setWarningRunner([&](QWidget* parent, const QString& title, const QString& text,
                                         const QString& detailed) {
        QCOMPARE(parent, static_cast<QWidget*>(view));
        warnings << title + "|" + text;
        details << detailed;
    });

    // An empty answer means the dialog was cancelled: no warning, and the stored folder is
    // unchanged.
    ColorTreeHooks::setSaveFileChooser([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    view->handleExportRequest();
    QCOMPARE(QSettings().value("colorPickerExportDir").toString(), QStringLiteral("/kept"));
    QVERIFY(warnings.isEmpty());

    QTemporaryDir dir;
    const QString folder = dir.filePath("folder");
    QDir().mkpath(folder);
    // Choosing an existing folder as the file gives an "Export Failed" warning with "is a folder"
    // as details, and the folder is left untouched.
    ColorTreeHooks::setSaveFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return folder; });
    view->handleExportRequest();
    QCOMPARE(warnings, QStringList({"Export Failed|Unable to write file " + folder + "."}));
    QCOMPARE(details, QStringList({folder + " is a folder."}));
    QVERIFY(QFileInfo(folder).isDir());

    const QString existing = dir.filePath("old.vtcolors");
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("previous contents");
    }
    ColorTreeHooks::setSaveFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return existing; });
    // The commit hook cancels the write before committing, so the commit fails.
    ColorTreeHooks::setCommitter([](QSaveFile& file) {
        file.cancelWriting();
        return file.commit();
    });
    view->handleExportRequest();
    QCOMPARE(warnings.size(), 2);
    // The system's reason, here the cancelled write's.
    QVERIFY(!details.at(1).isEmpty());
    QFile file(existing);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A failed commit leaves the existing file's old contents in place.
    QCOMPARE(file.readAll(), QByteArray("previous contents"));
}

void TestColourLibraryTree::exportAddsSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // typed is the name returned from the dialog and written is the one file expected on disk.
    QTest::newRow("no suffix") << "Warm" << "Warm.vtcolors";
    QTest::newRow("blank in the name") << "Warm colours" << "Warm colours.vtcolors";
    // A trailing dot is replaced by the suffix: "Warm." becomes "Warm.vtcolors".
    QTest::newRow("ends with a dot") << "Warm." << "Warm.vtcolors";
    QTest::newRow("list suffix") << "Warm.vtcolors" << "Warm.vtcolors";
    // A name with another suffix is written unchanged.
    QTest::newRow("other suffix") << "Warm.xml" << "Warm.xml";
}

// The file the import dialog's filter lists, named as the user typed it.
void TestColourLibraryTree::exportAddsSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    addNamed("Warm", "Red");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->selectionModel()->select(listIndex("Warm"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTemporaryDir dir;
    ColorTreeHooks::setSaveFileChooser(
        [&](QWidget*, const QString&, const QString&, const QString&) { return dir.filePath(typed); });
    view->handleExportRequest();
    // Exactly one file is written, so no file with the typed name is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({written}));
    QDomDocument doc;
    QFile file(dir.filePath(written));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(doc.setContent(&file));
    // The library is named after the written file's base name, e.g. "Warm colours" for "Warm
    // colours.vtcolors".
    QCOMPARE(doc.documentElement().attribute("name"), QFileInfo(written).baseName());
}

// The real dialog adds the suffix itself, so that it asks before replacing
// the file that will be written, not the one typed.
void TestColourLibraryTree::exportDialogAddsSuffix()
{
    addNamed("Warm", "Red");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->selectionModel()->select(listIndex("Warm"), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QString suffix;
    int mode = -1;
    bool seen = false;
    // No save hook is set, so a real QFileDialog opens modally. std::function lets the lambda
    // reschedule itself, and it stays alive because handleExportRequest blocks until the dialog
    // closes.
    std::function<void(int)> answer = [&](int tries) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // While no modal file dialog is active yet, retry every 10 ms, up to 500 times.
        if (!dialog && tries > 0) {
            QTimer::singleShot(10, [&answer, tries] { answer(tries - 1); });
            return;
        }
        seen = dialog != nullptr;
        if (dialog) {
            suffix = dialog->defaultSuffix();
            mode = int(dialog->acceptMode());
            // Rejecting the dialog ends its modal loop, so handleExportRequest returns as if
            // cancelled.
            dialog->reject();
        }
    };
    // A zero-delay timer only fires once an event loop runs, which here is the dialog's own modal
    // loop.
    QTimer::singleShot(0, [&answer] { answer(500); });
    view->handleExportRequest();
    QVERIFY(seen);
    // The dialog must be set to save with "vtcolors" as its default suffix.
    QCOMPARE(suffix, QStringLiteral("vtcolors"));
    QCOMPARE(mode, int(QFileDialog::AcceptSave));
}

void TestColourLibraryTree::setAsideFileIsToldOnceShown()
{
    const QString user = VtColorLibrary::applicationSupportDir() + "/userColors.xml";
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    // Removes a leftover moved-aside file so only this test's one can appear.
    QFile::remove(user + ".bak");
    {
        QFile file(user);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A root element that is not a colour library, which the load below is expected to move
        // aside.
        file.write("<Colours/>");
    }
    {
        MessageLog quiet;
        // MessageLog holds the warnings the load logs.
        lib()->loadUserColors(QString());
    }
    QStringList told;
    QWidget* toldOn = nullptr;
    ColorTreeHooks::setWarningRunner([&](QWidget* parent, const QString& title, const QString& text, const QString&) {
        told << title + "|" + text;
        toldOn = parent;
    });
    auto panel = newPanel();
    // The notice may come after show through a queued call, so QTRY waits for it.
    QTRY_COMPARE(told.size(), 1);
    QVERIFY(told.first().startsWith("Color Lists Moved Aside|"));
    // The message names the file with ": " after it and names the ".bak" copy it was moved to.
    QVERIFY2(told.first().contains(user + ": ") && told.first().contains(user + ".bak"), qPrintable(told.first()));
    // The notice is parented to the panel's tree view.
    QCOMPARE(toldOn, static_cast<QWidget*>(panel->findChild<VtColorLibraryTreeView*>()));

    // Showing the panel again or opening a second panel must not repeat the notice.
    panel->hide();
    panel->show();
    auto second = newPanel();
    QCoreApplication::processEvents();
    QCOMPARE(told.size(), 1);
    QFile::remove(user + ".bak");
}

void TestColourLibraryTree::importThroughPanel()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("group.vtcolors");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<ColorLibrary name=\"Imported\" isUserLibrary=\"1\"><Color name=\"X\" uid=\"\" value=\"" +
                   Red.toUtf8() + "\"/></ColorLibrary>");
    }
    auto panel = newPanel();
    QString title, start;
    QString answer;
    ColorTreeHooks::setOpenFileChooser([&](QWidget*, const QString& caption, const QString& from, const QString&) {
        title = caption;
        start = from;
        // Returns whatever answer holds at click time; the first click gets the empty string.
        return answer;
    });
    auto* button = panel->findChild<QToolButton*>("loadGroupButton");
    // An empty answer counts as cancelled: no list is imported and no folder is stored.
    button->click();
    QCOMPARE(title, QStringLiteral("Load Color Group From File"));
    // The first import dialog starts at the home folder.
    QCOMPARE(start, QDir::homePath());
    QVERIFY(!listIndex("Imported").isValid());
    QVERIFY(!QSettings().contains("colorPickerExportDir"));

    answer = path;
    button->click();
    // The new list takes the file's name attribute, "Imported".
    QCOMPARE(colourNames("Imported"), QStringList({"X"}));
    // Import stores its folder under the same key that export uses.
    QCOMPARE(QSettings().value("colorPickerExportDir").toString(), dir.path());
}

// A file that cannot be imported: a message that names the file and the
// parser's reason, a log line, and no new list.
void TestColourLibraryTree::importRefusalIsTold()
{
    QTemporaryDir dir;
    const QString truncated = dir.filePath("cut.vtcolors");
    {
        QFile file(truncated);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file ends mid-attribute, so it is not well-formed XML.
        file.write("<ColorLibrary name=\"Cut\" isUserLibrary=\"1\"><Color name=\"X\" uid=\"\" val");
    }
    const QString picture = dir.filePath("picture.svg");
    {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Well-formed XML whose root element is not a colour library.
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"2\"/></svg>");
    }
    auto panel = newPanel();
    // Snapshot of the top-level lists, so a refused import can be shown to add none.
    const QStringList lists = listNames();
    QString answer;
    ColorTreeHooks::setOpenFileChooser([&](QWidget*, const QString&, const QString&, const QString&) { return answer; });
    QStringList told;
    ColorTreeHooks::setWarningRunner([&](QWidget* parent, const QString& title, const QString& text, const QString&) {
        // Import warnings are parented to the panel, unlike export warnings, which go to the view.
        QCOMPARE(parent, static_cast<QWidget*>(panel.get()));
        told << title + "|" + text;
    });
    auto* button = panel->findChild<QToolButton*>("loadGroupButton");

    for (const QString& path : {truncated, picture}) {
        answer = path;
        told.clear();
        // A fresh log for each file, so exactly one warning per import is counted.
        MessageLog log;
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(told.size(), 1);
        // The path is shown with native separators, followed by a blank line and then the reason.
        const QString start = "Import Failed|Unable to import file " + QDir::toNativeSeparators(path) + ".\n\n";
        QVERIFY2(told.first().startsWith(start), qPrintable(told.first()));
        const QString reason = told.first().mid(start.size());
        QVERIFY2(reason.startsWith(path == truncated ? "The file is not well-formed XML: "
                                                     : "The file holds no color list: its root element is \"svg\""),
                 qPrintable(reason));
        QCOMPARE(log.warnings.size(), 1);
        QVERIFY(log.warnings.first().contains(QDir::toNativeSeparators(path)));
        // The logged line ends with the same reason the message shows.
        QVERIFY(log.warnings.first().endsWith(reason));
        QCOMPARE(listNames(), lists);
    }
}

void TestColourLibraryTree::panelButtons()
{
    addNamed("L", "A");
    auto panel = newPanel();
    QCOMPARE(panel->objectName(), QStringLiteral("ColorTreeAndFilterWidget"));
    // The buttons are found by their object names.
    auto* newGroup = panel->findChild<QToolButton*>("newGroupButton");
    auto* load = panel->findChild<QToolButton*>("loadGroupButton");
    auto* exportButton = panel->findChild<QToolButton*>("exportButton");
    QCOMPARE(newGroup->toolTip(), QStringLiteral("Create a new User Group."));
    QCOMPARE(load->toolTip(), QStringLiteral("Import swatches from a file to a new User Group."));
    QCOMPARE(exportButton->toolTip(), QStringLiteral("Export selected swatches to a file."));
    QCOMPARE(newGroup->text(), QStringLiteral("Create New User Group"));
    for (QToolButton* button : {newGroup, load, exportButton}) {
        QCOMPARE(button->iconSize(), QSize(24, 24));
        QVERIFY(!button->icon().isNull());
        // The icons are drawn at 24x24 from a 30x30 image.
        QCOMPARE(button->icon().availableSizes().value(0), QSize(30, 30));
    }

    // Export is enabled only while something is selected, and is disabled again when the selection
    // is cleared.
    QVERIFY(!exportButton->isEnabled());
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("L"));
    view->selectionModel()->select(colourIndex("L", 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(exportButton->isEnabled());
    view->clearSelection();
    QVERIFY(!exportButton->isEnabled());

    // Two clicks make "New Color Group" and then "New Color Group 2", both user lists and both
    // empty.
    newGroup->click();
    newGroup->click();
    QVERIFY(lib()->isUserListIndex(listIndex("New Color Group")));
    QVERIFY(lib()->isUserListIndex(listIndex("New Color Group 2")));
    QCOMPARE(lib()->rowCount(listIndex("New Color Group 2")), 0);

    // hideToolButtons and showToolButtons act on all three buttons together.
    panel->hideToolButtons();
    for (QToolButton* button : {newGroup, load, exportButton})
        QVERIFY(button->isHidden());
    panel->showToolButtons();
    for (QToolButton* button : {newGroup, load, exportButton})
        QVERIFY(!button->isHidden());
}

void TestColourLibraryTree::delegateGeometry()
{
    lib()->createColorList("User list", true);
    addNamed("User list", "A");
    // A 303-character name ending in "END", long enough that it must be elided.
    lib()->createColorList(QString(300, QLatin1Char('n')) + "END", false);
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    // The style is set on the view alone, so only the view's painting is recorded.
    auto* style = new RecordingStyle;
    view->setStyle(style);
    view->expand(listIndex("User list"));
    // grab() paints the view once, filling the recorded lists.
    view->grab();

    const QRect row = view->visualRect(listIndex("User list"));
    // The branch is a 9x9 square, 4 px from the row's left edge and centred vertically. For a 25
    // px row it sits at top + (25 - 9) / 2 = top + 8.
    const QRect expectedBranch(row.left() + 4, row.top() + (row.height() - 9) / 2, 9, 9);
    bool foundBranch = false;
    for (const auto& branch : style->branches) {
        if (branch.rect == expectedBranch) {
            foundBranch = true;
            QVERIFY(branch.state.testFlag(QStyle::State_Open));
        }
    }
    QVERIFY(foundBranch);
    // The icon is drawn in a rect that starts 18 px in and is 22 px narrower than the row.
    const QRect text(row.left() + 18, row.top(), row.width() - 22, row.height());
    QVERIFY(style->pixmaps.contains(text));
    QCOMPARE(style->pixmaps.size(), 1);
    // List rows are drawn as a raised push button over the whole row.
    bool raised = false;
    for (const auto& button : style->buttons)
        raised = raised || (button.rect == row && button.state.testFlag(QStyle::State_Raised));
    QVERIFY(raised);
    bool elided = false;
    // The long name is elided in the middle with an ellipsis (U+2026), keeping both its start and
    // "END".
    for (const QString& shown : style->texts)
        elided = elided || (shown.startsWith("nnn") && shown.endsWith("END") && shown.contains(QChar(0x2026)));
    QVERIFY(elided);

    auto* delegate = qobject_cast<VtColorLibraryTreeViewDelegate*>(view->itemDelegate());
    QVERIFY(delegate);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    QStyledItemDelegate plain;
    const QModelIndex colour = colourIndex("User list", 0);
    // Colour rows are 2 px wider and 2 px taller than a plain QStyledItemDelegate would make them.
    QCOMPARE(delegate->sizeHint(option, colour), plain.sizeHint(option, colour) + QSize(2, 2));

    std::unique_ptr<QWidget> editor(delegate->createEditor(view->viewport(), option, listIndex("User list")));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    QVERIFY(line);
    QCOMPARE(line->width(), view->viewport()->width());
    // The editor spans the viewport and centres its text.
    QCOMPARE(line->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    // setStyle does not give the view ownership, so the view goes back to the application style
    // before the recording style is deleted.
    view->setStyle(nullptr);
    delete style;
}

void TestColourLibraryTree::badInput()
{
    lib()->createColorList("L", true);
    // A 5000-character name, plus a vendor id with a comma and a non-ASCII character.
    const QString longName = QString(5000, QLatin1Char('x'));
    addNamed("L", longName, Red, "v,\u00e4");
    auto panel = newPanel();
    VtColorLibraryTreeView* view = panel->getTreeView();
    view->expand(listIndex("L"));
    // Painting the long row must complete before the rest of the test runs.
    view->grab();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(colourIndex("L", 0)).center());

    // Holds any warnings logged by the bad pastes below.
    MessageLog log;
    // Plain text, an image, and a megabyte of bare commas in the colour format: none of these may
    // add a row.
    for (int kind = 0; kind < 3; ++kind) {
        auto* data = new QMimeData;
        if (kind == 0)
            data->setText("plain text");
        else if (kind == 1)
            data->setImageData(QImage(4, 4, QImage::Format_RGB32));
        else
            data->setData("data/x-vtcolor", QByteArray(1 << 20, ','));
        QApplication::clipboard()->setMimeData(data);
        view->handleContextMenuPasteEvent();
    }
    QCOMPARE(lib()->rowCount(listIndex("L")), 1);

    // Copy and paste keep the long name and the vendor id intact.
    view->selectionModel()->select(colourIndex("L", 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Copies the long-named colour for the paste into M below.
    view->handleContextMenuCopyEvent();
    lib()->createColorList("M", true);
    addNamed("M", "m");
    view->expand(listIndex("M"));
    // The long name widens the column: press near the row's left end.
    view->scrollTo(colourIndex("M", 0));
    view->horizontalScrollBar()->setValue(0);
    const QRect mRow = view->visualRect(colourIndex("M", 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, mRow.center().y()));
    // The press must land on M's row so the paste below goes into M.
    QCOMPARE(view->pressedIndex(), colourIndex("M", 0));
    view->handleContextMenuPasteEvent();
    // The pasted copy keeps the full 5000-character name and the exact vendor id.
    QCOMPARE(colourNames("M").value(1), longName);
    QCOMPARE(colourIndex("M", 1).data(VtColorLibraryItem::VendorIdRole).toString(), QStringLiteral("v,\u00e4"));

    // Deleting while a filter hides the neighbours; pasting with no pressed row.
    panel->getFilterBox()->setText("m");
    view->selectionModel()->select(colourIndex("M", 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Deleting "m" while the filter "m" hides rows around it.
    view->handleContextMenuDeleteEvent();
    // A paste with no target index adds nothing to M, so after the delete M holds only the
    // long-named copy.
    view->addColorsFromMimeData(QApplication::clipboard()->mimeData(), QModelIndex(), true);
    QCOMPARE(lib()->rowCount(listIndex("M")), 1);
    // Ends the fade started by setting the filter, while the panel is still alive.
    m_animations->finishAll();
}

// Supplies main(), which creates the application object that the widgets and the clipboard need,
// and runs every test slot.
QTEST_MAIN(TestColourLibraryTree)
#include "tst_colourlibrarytree.moc"
