/*
 * Qt Test suite that drives MetaWidget, the show editor's table of effects, through the
 * EditorTesting helpers and checks the table cells, the effects behind them and the widget's
 * m_modified flag. initTestCase loads one map model that every test shares. init clears stored
 * settings, installs a dialog runner that only warns, and installs a group-picker runner that
 * counts its runs and delegates to m_pickerAction. cleanup removes both hooks. Each test builds
 * its own Editor over m_model, often with the fixture show, and many compare showText snapshots
 * taken before and after a step to prove the show itself did not change.
 */
#include "editortesting.h"
#include "mapmodelfixture.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "showfixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

using namespace EditorTesting;

// The show editor's table: rows, new effects, the group picker, cell edits,
// selection, saving, running marks and sorting.
class TestMetaWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableIsSetUp();
    void offersTheKindsThatCanBeChosen();
    // Each _data slot fills a table of named rows that the test of the same name reads with
    // QFETCH, and Qt Test runs that test once per row.
    void rowTypeChoicesDependOnTheKind_data();
    void rowTypeChoicesDependOnTheKind();
    void rowIconsHaveTheirSizesAndGrounds_data();
    void rowIconsHaveTheirSizesAndGrounds();

    void rebuildListsChildrenInShowOrder();
    void rebuildNamesUnknownGroupsNone();
    void timeColumnsShowEveryTime();
    void rowLookupsFollowTheEidCell();
    void getGidFindsGroupsByName_data();
    void getGidFindsGroupsByName();

    void newEffectInEmptyShow();
    void newEffectForEveryOfferedKind();
    void nextEidFollowsTheLargest_data();
    void nextEidFollowsTheLargest();
    void removedLargestEidIsGivenAgain();
    void newEffectsAfterTheLastIdGetIdsOfTheirOwn();

    void groupCellClickOpensThePicker_data();
    void groupCellClickOpensThePicker();
    void acceptedGroupIsShownAndMarksModified();
    void rejectedPickerRestoresTheGroup_data();
    void rejectedPickerRestoresTheGroup();

    void cellEditsWriteTheEffect_data();
    void cellEditsWriteTheEffect();
    void fadeIsShownRoundedAfterRebuild();
    void selectionTitlesAndEnablesWithoutEditing();
    void saveWritesTheShowAndClearsTheFlag();

    void runningMarksFollowTheActiveFlag();
    void headerClicksSortByKindOfColumn_data();
    void headerClicksSortByKindOfColumn();
    void editedPriorityMovesToItsSortedPlace();
    void rowsKeepShowOrderBeforeAnyClick();

    void rowWithoutChildChangesNothing();
    void duplicateEidsTakeTheFirstRow();

private:
    // Loaded once in initTestCase and handed as a raw pointer to every Editor and Effect a test
    // makes, so it has to outlive them all.
    std::unique_ptr<MapModel> m_model;
    // How often the picker ran, and what it does.
    int m_pickerRuns = 0;
    // init resets this to a plain reject on every run. The runner installed there reads the member
    // on each call, so a test that assigns a new action takes effect without installing a new
    // runner.
    std::function<int(GroupPicker&)> m_pickerAction;
};

void TestMetaWidget::initTestCase()
{
    // Called before the fixture is set up and the map is loaded, so both of them see the isolated
    // settings folder.
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    m_model = ShowFixture::loadMap();
    // Every test dereferences m_model, so a failed load stops the whole run here rather than
    // crashing later.
    QVERIFY(m_model);
}

void TestMetaWidget::init()
{
    // Empties the stored application settings before each test, so values one test leaves behind
    // do not reach the next.
    QSettings(QStringLiteral("Vantrel"), QStringLiteral("Scenewright")).clear();
    ShellHooks::reset();
    // No question is expected here; one would fail the test.
    ShellHooks::setDialogRunner([](QMessageBox* box) -> QAbstractButton* {
        qWarning("unexpected question: %s", qPrintable(box->text()));
        return nullptr;
    });
    m_pickerRuns = 0;
    // The default action rejects without touching the picker. A test that opens the picker
    // unexpectedly therefore changes no group, and only m_pickerRuns shows that it ran.
    m_pickerAction = [](GroupPicker&) { return int(QDialog::Rejected); };
    // The count goes up before the action runs, so it also counts a picker whose action fails a
    // check. Tests compare m_pickerRuns with 0 or 1.
    MetaWidget::setGroupPickerRunner([this](GroupPicker& picker) {
        ++m_pickerRuns;
        return m_pickerAction(picker);
    });
}

void TestMetaWidget::cleanup()
{
    ShellHooks::reset();
    // An empty std::function replaces the runner, so no lambda that captures this test object
    // stays installed after the test.
    MetaWidget::setGroupPickerRunner({});
}

void TestMetaWidget::tableIsSetUp()
{
    // With no show given, makeEditor's root starts with no children, as the later tests that add
    // children one by one rely on.
    Editor editor = makeEditor(m_model.get());
    QTableWidget* table = editor.table();
    const QStringList headers{"Name", "Type",    "Group",    "Priority", "Start",
                              "End",  "Fade In", "Fade Out", "EID",      "Running"};
    QCOMPARE(table->columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(table->horizontalHeaderItem(column)->text(), headers.at(column));
    // These two columns hold each row's eid, which getRow reads, and its running mark, so both
    // exist in the table without being shown.
    QVERIFY(table->isColumnHidden(MetaWidget::EidColumn));
    QVERIFY(table->isColumnHidden(MetaWidget::RunningColumn));
    QCOMPARE(table->columnWidth(0), 80);
    QCOMPARE(table->columnWidth(1), 120);
    QCOMPARE(table->columnWidth(2), 100);
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(table->isSortingEnabled());
    QCOMPARE(table->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(table->horizontalHeader()->stretchLastSection());

    MetaWidget* widget = editor.widget.get();
    QCOMPARE(widget->windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(widget->minimumSize(), QSize(976, 660));
    QCOMPARE(widget->findChild<QGroupBox*>(QStringLiteral("m_effectGroupBox"))->title(),
             QStringLiteral("Effect Parameters"));
    // No row is selected yet. selectionTitlesAndEnablesWithoutEditing shows that selecting a row
    // enables these boxes and clearing the selection disables them again.
    QVERIFY(!widget->findChild<QGroupBox*>(QStringLiteral("m_startButtonGroup"))->isEnabled());
    QVERIFY(!widget->findChild<QGroupBox*>(QStringLiteral("m_endButtonGroup"))->isEnabled());
    QCOMPARE(widget->findChild<QGroupBox*>(QStringLiteral("m_startButtonGroup"))->title(),
             QStringLiteral("Start Time"));
    QCOMPARE(widget->findChild<QGroupBox*>(QStringLiteral("m_endButtonGroup"))->title(),
             QStringLiteral("End Time"));
    // Building the table must not count as an edit.
    QVERIFY(!widget->m_modified);
}

void TestMetaWidget::offersTheKindsThatCanBeChosen()
{
    Editor editor = makeEditor(m_model.get());
    const QStringList expected{
        "Animation",    "Chasing Rainbow", "Cross Fade", "Custom Rainbow",   "Fixed Color",
        "Image Scroll", "Random Color",    "Sparkle",    "Streak",           "Sweep",
        "White Cross Fade", "White Fixed Color", "XYBurst", "XYSpiral"};
    // effectNames lists every kind in alphabetical order, including the two White kinds.
    QCOMPARE(editor.widget->effectNames(), expected);

    auto* combo = editor.widget->findChild<QComboBox*>(QStringLiteral("m_effectComboBox"));
    // Fourteen names minus the two White kinds gives the 12 entries the combo offers for new
    // effects.
    QCOMPARE(combo->count(), 12);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->currentText(), QStringLiteral("Animation"));
    QCOMPARE(combo->findText(QStringLiteral("White Fixed Color")), -1);
    QCOMPARE(combo->findText(QStringLiteral("White Cross Fade")), -1);
}

void TestMetaWidget::rowTypeChoicesDependOnTheKind_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("choices");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("itemText");
    // The 12 offered names run from Animation at 0 to Sweep at 9. A White type is added to that
    // row's combo only: it sorts after Sweep at index 10, making 13 items. Types that are not
    // offered at all keep 12 items with no current index and an empty item text.
    QTest::newRow("ordinary") << "Sweep" << 12 << 9 << "Sweep";
    QTest::newRow("White Fixed Color") << "White Fixed Color" << 13 << 10 << "White Fixed Color";
    QTest::newRow("White Cross Fade") << "White Cross Fade" << 13 << 10 << "White Cross Fade";
    QTest::newRow("Text") << "Text" << 12 << -1 << "";
    QTest::newRow("Sparkle Group") << "Sparkle Group" << 12 << -1 << "";
    QTest::newRow("Selection") << "Selection" << 12 << -1 << "";
    QTest::newRow("Meta Effect") << "Meta Effect" << 12 << -1 << "";
}

void TestMetaWidget::rowTypeChoicesDependOnTheKind()
{
    QFETCH(QString, type);
    QFETCH(int, choices);
    QFETCH(int, current);
    QFETCH(QString, itemText);
    Editor editor = makeEditor(m_model.get());
    // The row shows the effect's type name, whatever kind made it.
    Effect* effect = makeEffect(m_model.get(), QStringLiteral("Fixed Color"), 4, "E");
    effect->setType(type);
    editor.root->addChild(effect);
    editor.widget->refreshMetaWidget();

    // Each row has its own combo set as the cell widget of its Type column.
    auto* combo = qobject_cast<QComboBox*>(editor.table()->cellWidget(0, MetaWidget::TypeColumn));
    QVERIFY(combo);
    QCOMPARE(combo->count(), choices);
    QCOMPARE(combo->currentIndex(), current);
    // The item under the combo carries the chosen text, or nothing when the type is not among the
    // choices.
    QCOMPARE(editor.cell(0, MetaWidget::TypeColumn), itemText);
    QCOMPARE(combo->property("eid").toUInt(), 4u);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    // A White kind is listed only in the row whose effect has that type, never in the other rows.
    QCOMPARE(offered.contains(QStringLiteral("White Fixed Color")),
             type == QLatin1String("White Fixed Color"));
    QCOMPARE(offered.contains(QStringLiteral("White Cross Fade")),
             type == QLatin1String("White Cross Fade"));
    // Filling the combos and setting their current index must not set m_modified.
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidget::rowIconsHaveTheirSizesAndGrounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("transparentGround");
    // The link and cycle icons have a transparent ground with a white outline. The open and close
    // icons are 8x8 on an opaque 0xc0c0c0 ground.
    QTest::newRow("link") << "ICON_LINK" << QSize(7, 7) << true;
    QTest::newRow("cycle") << "ICON_CYCLE" << QSize(10, 10) << true;
    QTest::newRow("open") << "ICON_OPEN" << QSize(8, 8) << false;
    QTest::newRow("close") << "ICON_CLOSE" << QSize(8, 8) << false;
}

void TestMetaWidget::rowIconsHaveTheirSizesAndGrounds()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, transparentGround);
    // Converting to ARGB32 gives pixelColor a real alpha channel whatever format getIcon returns.
    const QImage image = MetaWidget::getIcon(name).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    int transparent = 0;
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Every pixel must be transparent, black, or the one allowed third colour: the grey
            // ground on opaque icons and the white outline on transparent ones.
            if (colour.alpha() == 0)
                ++transparent;
            else if (colour == QColor(Qt::black))
                ++black;
            else if (!transparentGround)
                QCOMPARE(colour, QColor(0xc0, 0xc0, 0xc0));
            else
                QCOMPARE(colour, QColor(Qt::white)); // the outline
        }
    }
    // Transparent icons need at least one clear pixel and opaque ones none, and every icon must
    // draw something in black.
    QCOMPARE(transparent > 0, transparentGround);
    QVERIFY(black > 0);
    if (!transparentGround)
        QCOMPARE(image.pixelColor(0, 0), QColor(0xc0, 0xc0, 0xc0));
    // ICON_NONE gives a null image. The time cells of unlinked effects carry it.
    QVERIFY(MetaWidget::getIcon(QStringLiteral("ICON_NONE")).isNull());
}

void TestMetaWidget::rebuildListsChildrenInShowOrder()
{
    auto show = ShowFixture::loadShow(m_model.get());
    QVERIFY(show);
    // The snapshot is taken before setBegin, so the final comparison also proves that the rebuild
    // left the saved show text as loaded.
    const QString before = showText(show.get());
    Editor editor = makeEditor(m_model.get(), std::move(show));
    editor.root->setBegin(500);
    // The root's begin is set to 500 before the rebuild and is read back below as 0, so
    // refreshMetaWidget leaves the root beginning at 0.
    editor.widget->refreshMetaWidget();

    QCOMPARE(editor.names(), (QStringList{"Wash", "Glow", "Sweep"}));
    QStringList groups;
    QStringList eids;
    for (int row = 0; row < 3; ++row) {
        groups << editor.cell(row, MetaWidget::GroupColumn);
        eids << editor.cell(row, MetaWidget::EidColumn);
        QCOMPARE(editor.cell(row, MetaWidget::RunningColumn), QStringLiteral("0"));
        // No child is active in the fixture, so every row shows the open icon and a "0" running
        // mark.
        QVERIFY(iconIs(editor.table()->item(row, 0)->icon(), QStringLiteral("ICON_OPEN")));
    }
    QCOMPARE(groups, (QStringList{"North Chase", "All Lights", "South Chase"}));
    QCOMPARE(eids, (QStringList{"1", "2", "3"}));
    QTableWidget* table = editor.table();
    // EditRole holds numbers rather than text: Wash's priority is 1, and Glow starts at 4 s and
    // ends at 7 s.
    QCOMPARE(table->item(0, MetaWidget::PriorityColumn)->data(Qt::EditRole).toUInt(), 1u);
    QCOMPARE(table->item(1, MetaWidget::StartColumn)->data(Qt::EditRole).toDouble(), 4.0);
    QCOMPARE(table->item(1, MetaWidget::EndColumn)->data(Qt::EditRole).toDouble(), 7.0);
    // Glow's start is linked, so its Start cell carries the link icon, while Wash's has none.
    QVERIFY(iconIs(table->item(1, MetaWidget::StartColumn)->icon(), QStringLiteral("ICON_LINK")));
    QVERIFY(iconIs(table->item(0, MetaWidget::StartColumn)->icon(), QStringLiteral("ICON_NONE")));
    // Fades are shown in seconds without trailing zeros.
    QCOMPARE(editor.cell(0, MetaWidget::FadeInColumn), QStringLiteral("1"));
    QCOMPARE(editor.cell(0, MetaWidget::FadeOutColumn), QStringLiteral("0.5"));
    QCOMPARE(editor.root->getBegin(), 0);
    QVERIFY(!editor.widget->m_modified);
    QCOMPARE(showText(editor.root.get()), before);
}

void TestMetaWidget::rebuildNamesUnknownGroupsNone()
{
    Editor editor = makeEditor(m_model.get());
    // 0x999 is a uid the model has no group for, and the cell falls back to "None" for it.
    editor.root->addChild(makeEffect(m_model.get(), "Fixed Color", 1, "Lost", 0, 0x999));
    Effect* cycling = makeEffect(m_model.get(), "Sweep", 2, "Cycling", 1, ShowFixture::NorthChase);
    // An effect that ends after a number of cycles marks its End cell with the cycle icon.
    cycling->setEndType(Effect::EndCycles);
    editor.root->addChild(cycling);
    editor.widget->refreshMetaWidget();
    QCOMPARE(editor.cell(0, MetaWidget::GroupColumn), QStringLiteral("None"));
    QCOMPARE(editor.cell(1, MetaWidget::GroupColumn), QStringLiteral("North Chase"));
    QVERIFY(iconIs(editor.table()->item(1, MetaWidget::EndColumn)->icon(),
                   QStringLiteral("ICON_CYCLE")));
}

// A link or cycle icon beside a long time left no room for the number: the
// End cell of a linked effect showed the icon alone.
void TestMetaWidget::timeColumnsShowEveryTime()
{
    Editor editor = makeEditor(m_model.get());
    // Wash ends at a fixed 99999000 ms. Linked starts at Wash's end and ends 18000 ms after that
    // end, at 100017000 ms, which the End column shows as 100017.
    Effect* wash = makeEffect(m_model.get(), "Fixed Color", 1, "Wash", 0, ShowFixture::NorthChase);
    wash->setEndFixedTime(99999000);
    editor.root->addChild(wash);
    Effect* linked = makeEffect(m_model.get(), "Fixed Color", 2, "Linked", 1, ShowFixture::NorthChase);
    linked->setStartType(Effect::StartLinked);
    linked->setStartLinkEid(1);
    linked->setStartLinkStart(false);
    linked->setEndType(Effect::EndLinked);
    linked->setEndLinkEid(1);
    linked->setEndLinkStart(false);
    linked->setEndLinkOffset(18000);
    editor.root->addChild(linked);
    editor.widget->refreshMetaWidget();
    // The window is shown and exposed first so the columns get a real layout and real font metrics
    // before the widths are measured.
    editor.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.widget.get()));
    // The width checks follow this call, so it is the update of the effect times that must widen
    // the time columns.
    editor.root->updateEffectTimes();

    QTableWidget* table = editor.table();
    const int iconWidth = table->style()->pixelMetric(QStyle::PM_SmallIconSize);
    for (int column : {int(MetaWidget::StartColumn), int(MetaWidget::EndColumn)}) {
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* item = table->item(row, column);
            QVERIFY(item);
            // The space a cell needs is its text's advance plus one small icon when the cell
            // carries an icon.
            const int needed = table->fontMetrics().horizontalAdvance(item->text())
                               + (item->icon().isNull() ? 0 : iconWidth);
            QVERIFY2(table->columnWidth(column) >= needed,
                     qPrintable(QStringLiteral("column %1, row %2: %3 of %4")
                                    .arg(column)
                                    .arg(row)
                                    .arg(table->columnWidth(column))
                                    .arg(needed)));
        }
    }
    // The Linked row is found by eid, because its place in the table is not fixed.
    QCOMPARE(editor.cell(editor.widget->getRow(2), MetaWidget::EndColumn), QStringLiteral("100017"));

    // A column the user made wider keeps its width.
    table->setColumnWidth(MetaWidget::EndColumn, 300);
    // A second update must not shrink a column that is already wider than needed.
    editor.root->updateEffectTimes();
    QCOMPARE(table->columnWidth(MetaWidget::EndColumn), 300);
}

void TestMetaWidget::rowLookupsFollowTheEidCell()
{
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    // getRow reads the EID cells: eid 3 is on row 2, and an eid no row holds gives -1.
    QCOMPARE(editor.widget->getRow(3), 2);
    QCOMPARE(editor.widget->getRow(9), -1);
    QCOMPARE(editor.widget->getEffect(2)->getName(), QStringLiteral("Glow"));
    QCOMPARE(editor.widget->getEffect(9), nullptr);
    // Appending a null effect adds no row.
    editor.widget->appendEffect(nullptr, QStringLiteral("None"));
    QCOMPARE(editor.table()->rowCount(), 3);
}

void TestMetaWidget::getGidFindsGroupsByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint64>("uid");
    // The uid column is quint64, so a wide uid is compared whole. Only an exact, case-sensitive
    // group name gives a uid. "None", an empty name, an unknown name or a name in a different case
    // all give 0.
    QTest::newRow("chase") << "North Chase" << ShowFixture::NorthChase;
    QTest::newRow("wide uid") << "South Chase" << ShowFixture::SouthChase;
    QTest::newRow("case differs") << "north chase" << quint64(0);
    QTest::newRow("None") << "None" << quint64(0);
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("unknown") << "Nowhere" << quint64(0);
}

void TestMetaWidget::getGidFindsGroupsByName()
{
    QFETCH(QString, name);
    QFETCH(quint64, uid);
    Editor editor = makeEditor(m_model.get());
    QCOMPARE(editor.widget->getGID(name), uid);
}

void TestMetaWidget::newEffectInEmptyShow()
{
    Editor editor = makeEditor(m_model.get());
    auto* combo = editor.widget->findChild<QComboBox*>(QStringLiteral("m_effectComboBox"));
    combo->setCurrentText(QStringLiteral("Fixed Color"));
    QString groupCellWhilePicking;
    // The lambda captures by reference and records the Group cell while the picker runs. This
    // proves the new row already exists, showing "None", before the group is asked for.
    m_pickerAction = [&](GroupPicker&) {
        groupCellWhilePicking = editor.cell(0, MetaWidget::GroupColumn);
        return int(QDialog::Rejected);
    };

    // The click adds a Fixed Color effect named after its eid, runs the picker once, selects the
    // new row with the EID column as the current cell, titles the parameter box after the effect
    // and sets m_modified.
    editor.widget->findChild<QPushButton*>(QStringLiteral("m_newEffectButton"))->click();

    QCOMPARE(editor.root->getEffects().size(), 1);
    Effect* effect = editor.root->getEffects().first();
    QCOMPARE(effect->getName(), QStringLiteral("Effect 1"));
    QCOMPARE(effect->getType(), QStringLiteral("Fixed Color"));
    QCOMPARE(effect->getEid(), 1);
    QCOMPARE(effect->getStartType(), 0);
    QCOMPARE(effect->getStartFixedTime(), 0u);
    QCOMPARE(effect->getEndType(), 2);
    QCOMPARE(effect->getEndCycleCount(), 1u);
    QCOMPARE(m_pickerRuns, 1);
    // Rejecting the picker leaves the new effect without a group, so the cell still reads "None"
    // afterwards.
    QCOMPARE(groupCellWhilePicking, QStringLiteral("None"));
    QCOMPARE(editor.cell(0, MetaWidget::GroupColumn), QStringLiteral("None"));
    QCOMPARE(editor.table()->currentRow(), 0);
    QCOMPARE(editor.table()->currentColumn(), int(MetaWidget::EidColumn));
    QVERIFY(editor.table()->item(0, 0)->isSelected());
    QCOMPARE(editor.widget->findChild<QGroupBox*>(QStringLiteral("m_effectGroupBox"))->title(),
             QStringLiteral("Effect 1 Parameters"));
    QVERIFY(editor.widget->m_modified);
}

void TestMetaWidget::newEffectForEveryOfferedKind()
{
    Editor editor = makeEditor(m_model.get());
    auto* combo = editor.widget->findChild<QComboBox*>(QStringLiteral("m_effectComboBox"));
    for (int i = 0; i < combo->count(); ++i) {
        const QString kind = combo->itemText(i);
        // The probe, owned and freed by unique_ptr, shows whether EffectFactory can build this
        // kind.
        std::unique_ptr<Effect> probe(EffectFactory::effectMaker(kind, m_model.get(), nullptr));
        const int rowsBefore = editor.table()->rowCount();
        combo->setCurrentIndex(i);
        editor.widget->handleNewEffectClicked();
        // A kind not built into this program yet adds nothing.
        QCOMPARE(editor.table()->rowCount(), rowsBefore + (probe ? 1 : 0));
        if (probe)
            QCOMPARE(editor.root->getEffects().last()->getType(), kind);
    }
}

void TestMetaWidget::nextEidFollowsTheLargest_data()
{
    QTest::addColumn<QList<int>>("eids");
    QTest::addColumn<uint>("next");
    QTest::newRow("no children") << QList<int>{} << 1u;
    // Normally the next eid is the largest plus one, in any order: {1, 2, 5} gives 6 and {7, 3}
    // gives 8.
    QTest::newRow("1, 2, 5") << QList<int>{1, 2, 5} << 6u;
    QTest::newRow("out of order") << QList<int>{7, 3} << 8u;
    // int(3000000000u) is negative as an int. Getting 3000000001 back shows the eids are read as
    // unsigned.
    QTest::newRow("beyond 31 bits") << QList<int>{int(3000000000u)} << 3000000001u;
    // 4294967295 is "no id" in a show file: past the last id, the smallest free one.
    const int last = int(4294967294u);
    // Once 4294967294 is held, the search starts again from 1 for a free id: {1, last, 2} gives 3,
    // {2, last} gives 1, and {3, 0, last, 1} gives 2 because 1 is taken and 0 does not count.
    QTest::newRow("last id held") << QList<int>{last} << 1u;
    QTest::newRow("last id and 1, 2") << QList<int>{1, last, 2} << 3u;
    QTest::newRow("last id and 2") << QList<int>{2, last} << 1u;
    QTest::newRow("last id and 0, 1, 3") << QList<int>{3, 0, last, 1} << 2u;
}

void TestMetaWidget::nextEidFollowsTheLargest()
{
    QFETCH(QList<int>, eids);
    QFETCH(uint, next);
    Editor editor = makeEditor(m_model.get());
    for (int eid : eids)
        editor.root->addChild(makeEffect(m_model.get(), "Fixed Color", eid, "E"));
    QCOMPARE(editor.widget->getNextEid(), next);
}

void TestMetaWidget::removedLargestEidIsGivenAgain()
{
    Editor editor = makeEditor(m_model.get());
    editor.root->addChild(makeEffect(m_model.get(), "Fixed Color", 1, "One"));
    Effect* largest = makeEffect(m_model.get(), "Fixed Color", 2, "Two");
    editor.root->addChild(largest);
    editor.widget->refreshMetaWidget();
    // removeEffect takes the child out of the root, which leaves it to the test to delete. The
    // refresh drops its row before the new effect is added.
    editor.root->removeEffect(largest);
    delete largest;
    editor.widget->refreshMetaWidget();

    editor.widget->findChild<QComboBox*>(QStringLiteral("m_effectComboBox"))
        ->setCurrentText(QStringLiteral("Sweep"));
    editor.widget->handleNewEffectClicked();
    // With 2 gone the largest eid is 1, so the new effect gets 2 again and its name follows the
    // eid.
    QCOMPARE(editor.root->getEffects().last()->getEid(), 2);
    QCOMPARE(editor.root->getEffects().last()->getName(), QStringLiteral("Effect 2"));
}

void TestMetaWidget::newEffectsAfterTheLastIdGetIdsOfTheirOwn()
{
    Editor editor = makeEditor(m_model.get());
    editor.root->addChild(makeEffect(m_model.get(), "Fixed Color", int(4294967294u), "Last"));
    editor.widget->refreshMetaWidget();
    editor.widget->findChild<QComboBox*>(QStringLiteral("m_effectComboBox"))
        ->setCurrentText(QStringLiteral("Fixed Color"));
    // Two clicks in a row must not hand out the same free id twice.
    editor.widget->handleNewEffectClicked();
    editor.widget->handleNewEffectClicked();

    QList<int> eids;
    QStringList names;
    for (const Effect* effect : editor.root->getEffects()) {
        eids << effect->getEid();
        names << effect->getName();
    }
    // As an int, 4294967294 is -2, so sorting puts it ahead of 1 and 2, which gives the expected
    // list.
    std::sort(eids.begin(), eids.end());
    QCOMPARE(eids, (QList<int>{int(4294967294u), 1, 2}));
    names.sort();
    QCOMPARE(names, (QStringList{"Effect 1", "Effect 2", "Last"}));
    // Each row leads to its own effect.
    for (unsigned int eid : {1u, 2u})
        QCOMPARE(editor.widget->getEffect(eid)->getName(), QStringLiteral("Effect %1").arg(eid));
    // Three rows show that no new effect replaced the row of another.
    QCOMPARE(editor.table()->rowCount(), 3);
}

void TestMetaWidget::groupCellClickOpensThePicker_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("opens");
    // Only a click on the Group cell opens the picker. A click on the other columns opens nothing.
    QTest::newRow("Group") << int(MetaWidget::GroupColumn) << true;
    QTest::newRow("Name") << int(MetaWidget::NameColumn) << false;
    QTest::newRow("Priority") << int(MetaWidget::PriorityColumn) << false;
    QTest::newRow("Fade Out") << int(MetaWidget::FadeOutColumn) << false;
}

void TestMetaWidget::groupCellClickOpensThePicker()
{
    QFETCH(int, column);
    QFETCH(bool, opens);
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    Effect* glow = editor.widget->getEffect(2);
    QPointer<Effect> pickedFor;
    m_pickerAction = [&](GroupPicker& picker) {
        // The picker works on the row's effect: a click there reaches it.
        clickGroup(picker, QStringLiteral("Odd Kind"));
        // The click inside the picker changes Glow's gid while the picker is open. pickedFor
        // records Glow only if that change reached it.
        pickedFor = glow->getGid() == ShowFixture::OddKind ? glow : nullptr;
        return int(QDialog::Rejected);
    };
    editor.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.widget.get()));
    QTableWidget* table = editor.table();
    // The row is looked up by eid, because the row order in the table is not fixed.
    const int row = editor.widget->getRow(2);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, column)).center());
    QCOMPARE(m_pickerRuns, opens ? 1 : 0);
    QCOMPARE(pickedFor.data(), opens ? glow : nullptr);
    // Whether or not the picker opened, after a reject Glow is back in All Lights.
    QCOMPARE(glow->getGid(), ShowFixture::AllLights);
}

void TestMetaWidget::acceptedGroupIsShownAndMarksModified()
{
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    m_pickerAction = [](GroupPicker& picker) {
        clickGroup(picker, QStringLiteral("South Chase"));
        return int(QDialog::Accepted);
    };
    // handleShowGroupPicker opens the picker for the effect with the given eid without a click on
    // the table.
    editor.widget->handleShowGroupPicker(1);
    // Accepting keeps the group clicked in the picker, writes its name into the cell and marks the
    // show modified.
    QCOMPARE(editor.widget->getEffect(1)->getGid(), ShowFixture::SouthChase);
    QCOMPARE(editor.cell(0, MetaWidget::GroupColumn), QStringLiteral("South Chase"));
    QVERIFY(editor.widget->m_modified);
}

void TestMetaWidget::rejectedPickerRestoresTheGroup_data()
{
    QTest::addColumn<quint64>("remembered");
    QTest::addColumn<QString>("cell");
    QTest::newRow("known group") << ShowFixture::NorthChase << "North Chase";
    // Each row gives the gid the effect holds before the picker opens and the text its Group cell
    // shows for that gid.
    QTest::newRow("no group yet") << quint64(0xFFFFFFFFu) << "None";
}

void TestMetaWidget::rejectedPickerRestoresTheGroup()
{
    QFETCH(quint64, remembered);
    QFETCH(QString, cell);
    Editor editor = makeEditor(m_model.get());
    editor.root->addChild(makeEffect(m_model.get(), "Fixed Color", 1, "E", 0, remembered));
    editor.widget->refreshMetaWidget();
    m_pickerAction = [](GroupPicker& picker) {
        clickGroup(picker, QStringLiteral("Odd Kind"));
        return int(QDialog::Rejected);
    };
    editor.widget->handleShowGroupPicker(1);
    // Rejecting puts back the gid the effect had before the picker opened, even one that names no
    // group, and a reject is not counted as an edit.
    QCOMPARE(editor.widget->getEffect(1)->getGid(), remembered);
    QCOMPARE(editor.cell(0, MetaWidget::GroupColumn), cell);
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidget::cellEditsWriteTheEffect_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<quint64>("value");
    const int name = MetaWidget::NameColumn;
    const int priority = MetaWidget::PriorityColumn;
    const int start = MetaWidget::StartColumn;
    const int end = MetaWidget::EndColumn;
    const int fadeIn = MetaWidget::FadeInColumn;
    const int fadeOut = MetaWidget::FadeOutColumn;
    // The value column is not read for the name row, which checks the typed text instead.
    QTest::newRow("name") << name << "Intro" << "name" << quint64(0);
    QTest::newRow("priority letters") << priority << "abc" << "priority" << quint64(0);
    // Text that is not a valid non-negative number writes 0: letters, a minus sign, a comma, nan,
    // inf and empty text.
    QTest::newRow("priority 7") << priority << "7" << "priority" << quint64(7);
    QTest::newRow("priority negative") << priority << "-2" << "priority" << quint64(0);
    // Times and fades are typed in seconds and stored in ms: 2.5 gives 2500, 0.25 gives 250, and
    // 1234.5678 gives 1234567, with the fraction of a millisecond dropped.
    QTest::newRow("start 2.5") << start << "2.5" << "startfixedtime" << quint64(2500);
    QTest::newRow("start negative") << start << "-3" << "startfixedtime" << quint64(0);
    QTest::newRow("start comma") << start << "2,5" << "startfixedtime" << quint64(0);
    QTest::newRow("start nan") << start << "nan" << "startfixedtime" << quint64(0);
    QTest::newRow("start inf") << start << "inf" << "startfixedtime" << quint64(0);
    QTest::newRow("start -inf") << start << "-inf" << "startfixedtime" << quint64(0);
    QTest::newRow("start empty") << start << "" << "startfixedtime" << quint64(0);
    // The end is stored as time after the begin of 2500 ms. 4 s gives 4000 - 2500 = 1500, and 1 s,
    // which lies before the begin, gives 0.
    QTest::newRow("end before begin") << end << "1" << "endfixedtime" << quint64(0);
    QTest::newRow("end 4") << end << "4" << "endfixedtime" << quint64(1500);
    QTest::newRow("end nan") << end << "nan" << "endfixedtime" << quint64(0);
    QTest::newRow("end -inf") << end << "-inf" << "endfixedtime" << quint64(0);
    QTest::newRow("end empty") << end << "" << "endfixedtime" << quint64(0);
    QTest::newRow("fade in negative") << fadeIn << "-1" << "fadein" << quint64(0);
    QTest::newRow("fade in 1234.5678") << fadeIn << "1234.5678" << "fadein" << quint64(1234567);
    QTest::newRow("fade in inf") << fadeIn << "inf" << "fadein" << quint64(0);
    QTest::newRow("fade out 0.25") << fadeOut << "0.25" << "fadeout" << quint64(250);
    QTest::newRow("fade out empty") << fadeOut << "" << "fadeout" << quint64(0);
    // Text typed into the Group cell is not read, and an empty field name marks this case.
    QTest::newRow("group text is not read") << int(MetaWidget::GroupColumn) << "Foo" << ""
                                            << quint64(0);
}

void TestMetaWidget::cellEditsWriteTheEffect()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(quint64, value);
    Editor editor = makeEditor(m_model.get());
    Effect* effect = makeEffect(m_model.get(), "Fixed Color", 1, "Solo", 1, ShowFixture::NorthChase);
    // A cell set to the text it shows does not change.
    const quint32 begin = column == MetaWidget::StartColumn ? 1000 : 2500;
    effect->setStartFixedTime(begin);
    effect->setFadeIn(3000);
    effect->setFadeOut(3000);
    editor.root->addChild(effect);
    // "Other" has priority 5, so setting Solo's priority to 7 must move Solo after it.
    editor.root->addChild(makeEffect(m_model.get(), "Fixed Color", 2, "Other", 5));
    // Updating the times computes each begin before the table is built, so the check below can
    // compare Solo's begin with the begin set above.
    editor.root->updateEffectTimes();
    editor.widget->refreshMetaWidget();
    QCOMPARE(effect->getBegin(), int(begin));
    // Row 0 is selected so the parameter box carries Solo's name and a rename can be seen in its
    // title.
    editor.table()->selectRow(0);
    const QString before = showText(editor.root.get());

    // setText makes the table report a changed item, and the widget writes the new value into the
    // effect.
    editor.table()->item(0, column)->setText(typed);

    // Each lambda holds a copy of the effect pointer and reads one field back as quint64, so every
    // row can be compared with the same value type.
    const QMap<QString, std::function<quint64()>> fields{
        {"priority", [=] { return quint64(effect->getPriority()); }},
        {"startfixedtime", [=] { return quint64(effect->getStartFixedTime()); }},
        {"endfixedtime", [=] { return quint64(effect->getEndFixedTime()); }},
        {"fadein", [=] { return quint64(effect->getFadeIn()); }},
        {"fadeout", [=] { return quint64(effect->getFadeOut()); }},
    };
    auto* title = editor.widget->findChild<QGroupBox*>(QStringLiteral("m_effectGroupBox"));
    // Group text changes neither the show nor m_modified.
    if (field.isEmpty()) {
        QCOMPARE(showText(editor.root.get()), before);
        QVERIFY(!editor.widget->m_modified);
        return;
    }
    QVERIFY(editor.widget->m_modified);
    if (field == QLatin1String("name")) {
        QCOMPARE(effect->getName(), typed);
        QCOMPARE(title->title(), typed + QStringLiteral(" Parameters"));
        return;
    }
    QCOMPARE(fields.value(field)(), value);
    // A typed start makes the start fixed. The cell, looked up again by eid, then holds the new
    // begin in seconds.
    if (column == MetaWidget::StartColumn) {
        QCOMPARE(effect->getStartType(), int(Effect::StartFixed));
        const int row = editor.widget->getRow(1);
        QCOMPARE(editor.table()->item(row, column)->data(Qt::EditRole).toDouble(),
                 quint32(effect->getBegin()) / 1000.0);
    }
    if (column == MetaWidget::EndColumn) {
        QCOMPARE(effect->getEndType(), int(Effect::EndFixed));
        // The End cell shows the absolute 4 s even though the effect stores 1500 ms after its
        // begin.
        if (typed == QLatin1String("4"))
            QCOMPARE(editor.table()->item(0, column)->data(Qt::EditRole).toDouble(), 4.0);
    }
    // A new priority reorders the root's children as well as the rows.
    if (typed == QLatin1String("7"))
        QCOMPARE(editor.root->getEffects().last(), effect); // after "Other" (5)
}

void TestMetaWidget::fadeIsShownRoundedAfterRebuild()
{
    Editor editor = makeEditor(m_model.get());
    editor.root->addChild(makeEffect(m_model.get(), "Fixed Color", 1, "Solo"));
    editor.widget->refreshMetaWidget();
    // The edit stores 1234567 ms, as the cell edit rows above show.
    editor.table()->item(0, MetaWidget::FadeInColumn)->setText(QStringLiteral("1234.5678"));
    editor.widget->refreshMetaWidget();
    // The rebuild shows the stored 1234.567 s rounded to two decimals.
    QCOMPARE(editor.cell(0, MetaWidget::FadeInColumn), QStringLiteral("1234.57"));
}

void TestMetaWidget::selectionTitlesAndEnablesWithoutEditing()
{
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    const QString before = showText(editor.root.get());
    MetaWidget* widget = editor.widget.get();
    auto* title = widget->findChild<QGroupBox*>(QStringLiteral("m_effectGroupBox"));
    auto* startBox = widget->findChild<QGroupBox*>(QStringLiteral("m_startButtonGroup"));
    auto* endBox = widget->findChild<QGroupBox*>(QStringLiteral("m_endButtonGroup"));

    editor.table()->selectRow(1);
    // 8 selected cells are the ten columns minus the two hidden ones.
    QCOMPARE(editor.table()->selectedItems().size(), 8);
    QCOMPARE(title->title(), QStringLiteral("Glow Parameters"));
    QVERIFY(startBox->isEnabled());
    QVERIFY(endBox->isEnabled());

    // What the editors showed is cleared with the selection. (Shown
    // silently: these stand for a fill, not for the user's edits.)
    for (QWidget* shown : {static_cast<QWidget*>(widget->findChild<QLineEdit*>(QStringLiteral("m_startFixedLineEdit"))),
                           static_cast<QWidget*>(widget->findChild<QLineEdit*>(QStringLiteral("m_endLinkOffsetLineEdit"))),
                           static_cast<QWidget*>(widget->findChild<QSpinBox*>(QStringLiteral("m_endCyclesSpinBox")))})
        shown->blockSignals(true);
    // With signals blocked, these fills stand in for the editors having shown Glow's values, and
    // none of them is written back to Glow.
    widget->findChild<QLineEdit*>(QStringLiteral("m_startFixedLineEdit"))->setText("4");
    widget->findChild<QLineEdit*>(QStringLiteral("m_endLinkOffsetLineEdit"))->setText("1");
    widget->findChild<QComboBox*>(QStringLiteral("m_startLinkEffectComboBox"))->addItem("Wash");
    widget->findChild<QSpinBox*>(QStringLiteral("m_endCyclesSpinBox"))->setValue(3);
    for (QWidget* shown : {static_cast<QWidget*>(widget->findChild<QLineEdit*>(QStringLiteral("m_startFixedLineEdit"))),
                           static_cast<QWidget*>(widget->findChild<QLineEdit*>(QStringLiteral("m_endLinkOffsetLineEdit"))),
                           static_cast<QWidget*>(widget->findChild<QSpinBox*>(QStringLiteral("m_endCyclesSpinBox")))})
        shown->blockSignals(false);
    editor.table()->clearSelection();
    QCOMPARE(title->title(), QStringLiteral("Effect Parameters"));
    QVERIFY(!startBox->isEnabled());
    QVERIFY(!endBox->isEnabled());
    // The two line edits that were never filled must also be empty, so the clearing covers every
    // editor rather than only the filled ones.
    for (const char* name : {"m_startFixedLineEdit", "m_startLinkOffsetLineEdit",
                             "m_endFixedLineEdit", "m_endLinkOffsetLineEdit"})
        QVERIFY(widget->findChild<QLineEdit*>(QLatin1String(name))->text().isEmpty());
    QCOMPARE(widget->findChild<QComboBox*>(QStringLiteral("m_startLinkEffectComboBox"))->count(), 0);
    QCOMPARE(widget->findChild<QComboBox*>(QStringLiteral("m_endLinkEffectComboBox"))->count(), 0);
    // The spin box goes back to 1, not 0.
    QCOMPARE(widget->findChild<QSpinBox*>(QStringLiteral("m_endCyclesSpinBox"))->value(), 1);

    // Neither selecting nor clearing the selection may change the show or set m_modified.
    QCOMPARE(showText(editor.root.get()), before);
    QVERIFY(!widget->m_modified);
}

void TestMetaWidget::saveWritesTheShowAndClearsTheFlag()
{
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    // Renaming a cell of row 0 sets m_modified before the save.
    editor.table()->item(0, 0)->setText(QStringLiteral("Renamed"));
    QVERIFY(editor.widget->m_modified);
    QString saved;
    QTextStream stream(&saved);
    editor.widget->save(stream);
    // Flushing makes the string hold all the stream wrote before it is compared.
    stream.flush();
    // save writes the same text showText gives for the root, with the new name in it, and clears
    // the flag.
    QCOMPARE(saved, showText(editor.root.get()));
    QVERIFY(saved.contains(QStringLiteral("<name>Renamed</name>")));
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidget::runningMarksFollowTheActiveFlag()
{
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    Effect* glow = editor.widget->getEffect(2);
    // The spy counts every dataChanged signal the table's model sends, so cells written without
    // need would show up in the count.
    QSignalSpy changes(editor.table()->model(), &QAbstractItemModel::dataChanged);
    const int row = editor.widget->getRow(2);

    glow->setActive(true);
    // The widget reads each child's active flag when the root sends this signal: active gives the
    // close icon and a "1" running mark, inactive the open icon and "0".
    emit editor.root->internalUpdateLightsComplete();
    QVERIFY(iconIs(editor.table()->item(row, 0)->icon(), QStringLiteral("ICON_CLOSE")));
    QCOMPARE(editor.cell(row, MetaWidget::RunningColumn), QStringLiteral("1"));
    QVERIFY(iconIs(editor.table()->item(0, 0)->icon(), QStringLiteral("ICON_OPEN")));
    // Two signals match the two cells that change in Glow's row: the icon in column 0 and the
    // Running cell.
    QCOMPARE(changes.size(), 2);

    changes.clear();
    emit editor.root->internalUpdateLightsComplete();
    QCOMPARE(changes.size(), 0); // nothing changed, nothing written

    glow->setActive(false);
    emit editor.root->internalUpdateLightsComplete();
    QVERIFY(iconIs(editor.table()->item(row, 0)->icon(), QStringLiteral("ICON_OPEN")));
    QCOMPARE(editor.cell(row, MetaWidget::RunningColumn), QStringLiteral("0"));
    // Running marks come from the show playing, not from the user, so they never set m_modified.
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidget::headerClicksSortByKindOfColumn_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("order");
    // "Ten" has priority 10 and a fade of 10 s, "Nine" 9 and 2 s.
    QTest::newRow("Priority as numbers") << int(MetaWidget::PriorityColumn)
                                         << QStringList{"Nine", "Ten"};
    // Fade In sorts as text, so "10" comes before "2" and Ten leads, although 10 s is the longer
    // fade.
    QTest::newRow("Fade In as text") << int(MetaWidget::FadeInColumn)
                                     << QStringList{"Ten", "Nine"};
    QTest::newRow("Name as text") << int(MetaWidget::NameColumn) << QStringList{"Nine", "Ten"};
}

void TestMetaWidget::headerClicksSortByKindOfColumn()
{
    QFETCH(int, section);
    QFETCH(QStringList, order);
    Editor editor = makeEditor(m_model.get());
    std::unique_ptr<Effect> ten(makeEffect(m_model.get(), "Fixed Color", 1, "Ten", 10));
    ten->setFadeIn(10000);
    std::unique_ptr<Effect> nine(makeEffect(m_model.get(), "Fixed Color", 2, "Nine", 9));
    nine->setFadeIn(2000);
    // appendEffect adds rows for effects that are not children of the root. The test keeps
    // ownership through unique_ptr.
    editor.widget->appendEffect(ten.get(), QStringLiteral("None"));
    editor.widget->appendEffect(nine.get(), QStringLiteral("None"));
    QCOMPARE(editor.names(), (QStringList{"Ten", "Nine"}));

    editor.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.widget.get()));
    QHeaderView* header = editor.table()->horizontalHeader();
    // The click lands in the middle of the section, measured in the header viewport's coordinates.
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, header->height() / 2));
    QCOMPARE(editor.names(), order);

    // A change of rows keeps that order.
    std::unique_ptr<Effect> eight(makeEffect(m_model.get(), "Fixed Color", 3, "Eight", 8));
    eight->setFadeIn(5000);
    editor.widget->appendEffect(eight.get(), QStringLiteral("None"));
    QStringList expected = order;
    if (section == MetaWidget::FadeInColumn)
        expected.append(QStringLiteral("Eight")); // "10" < "2" < "5" as text
    else
        expected.prepend(QStringLiteral("Eight"));
    QCOMPARE(editor.names(), expected);
}

void TestMetaWidget::editedPriorityMovesToItsSortedPlace()
{
    Editor editor = makeEditor(m_model.get());
    for (int i = 1; i <= 3; ++i)
        editor.root->addChild(makeEffect(m_model.get(), "Fixed Color", i, QString("P%1").arg(i), i));
    editor.widget->refreshMetaWidget();
    editor.widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.widget.get()));
    QHeaderView* header = editor.table()->horizontalHeader();
    const int section = MetaWidget::PriorityColumn;
    const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, header->height() / 2));
    QCOMPARE(editor.names(), (QStringList{"P1", "P2", "P3"}));

    // As the cell's spin box writes it.
    editor.table()->item(0, section)->setData(Qt::EditRole, 5);
    // The new priority reaches the effect, and the row moves to its sorted place without another
    // header click.
    QCOMPARE(editor.widget->getEffect(1)->getPriority(), 5u);
    QCOMPARE(editor.names(), (QStringList{"P2", "P3", "P1"}));

    // A rebuild sorts the same way.
    editor.widget->refreshMetaWidget();
    // A rebuild keeps sorting by the column that was last clicked.
    QCOMPARE(editor.names(), (QStringList{"P2", "P3", "P1"}));
}

void TestMetaWidget::rowsKeepShowOrderBeforeAnyClick()
{
    Editor editor = makeEditor(m_model.get());
    QList<Effect*> effects;
    int eid = 0;
    for (const char* name : {"b", "a", "c"}) {
        ++eid;
        // The names b, a, c get priorities 3, 2, 1, so any sort by name or by priority would
        // change the order of the rows.
        Effect* effect = makeEffect(m_model.get(), "Fixed Color", eid, name, quint32(4 - eid));
        effects << effect;
        editor.widget->appendEffect(effect, QStringLiteral("None"));
    }
    // A mark written into a row moves nothing either.
    editor.table()->item(1, MetaWidget::RunningColumn)->setText(QStringLiteral("1"));
    effects << makeEffect(m_model.get(), "Fixed Color", 9, "0");
    editor.widget->appendEffect(effects.last(), "None");
    QCOMPARE(editor.names(), (QStringList{"b", "a", "c", "0"}));
    // appendEffect does not give these effects to the root, so the test deletes them itself.
    qDeleteAll(effects);
}

void TestMetaWidget::rowWithoutChildChangesNothing()
{
    Editor editor = makeEditor(m_model.get(), ShowFixture::loadShow(m_model.get()));
    std::unique_ptr<Effect> stray(makeEffect(m_model.get(), "Fixed Color", 77, "Stray"));
    // Stray has a row but is not a child of the root, so nothing done through its row may reach
    // the show.
    editor.widget->appendEffect(stray.get(), QStringLiteral("None"));
    const QString before = showText(editor.root.get());
    const int row = editor.widget->getRow(77);
    // Columns 0 and 3 to 7 are Name, Priority, Start, End, Fade In and Fade Out.
    for (int column : {0, 3, 4, 5, 6, 7})
        editor.table()->item(row, column)->setText(QStringLiteral("12"));
    // The EID cell is changed before the name, so the name edit below comes from a row whose eid
    // cell names no effect.
    editor.table()->item(row, MetaWidget::EidColumn)->setText(QStringLiteral("x"));
    editor.table()->item(row, 0)->setText(QStringLiteral("y"));
    // The picker does not open for eid 77, because no child of the root has that eid.
    editor.widget->handleShowGroupPicker(77);
    stray->setActive(true);
    emit editor.root->internalUpdateLightsComplete();
    QCOMPARE(stray->getName(), QStringLiteral("Stray"));
    QCOMPARE(showText(editor.root.get()), before);
    QCOMPARE(m_pickerRuns, 0);
    QVERIFY(!editor.widget->m_modified);
}

void TestMetaWidget::duplicateEidsTakeTheFirstRow()
{
    const QString show = QStringLiteral(
        "<effect><type>Meta Effect</type><eid>4294967295</eid>"
        "<effect><type>Fixed Color</type><name>First</name><eid>5</eid><priority>1</priority></effect>"
        "<effect><type>Sweep</type><name>Second</name><eid>5</eid><priority>2</priority></effect>"
        "</effect>");
    // The string is parsed into a root that holds two children with the same eid, 5.
    std::unique_ptr<MetaEffect> root(EffectFactory::loadShowString(show, m_model.get()));
    QVERIFY(root);
    Editor editor = makeEditor(m_model.get(), std::move(root));
    QCOMPARE(editor.table()->rowCount(), 2);
    QCOMPARE(editor.widget->getRow(5), 0);
    // The second child is marked active and both update signals are sent, so the running-mark path
    // and the time path each meet the duplicate eid.
    editor.root->getEffects().at(1)->setActive(true);
    emit editor.root->internalUpdateLightsComplete();
    emit editor.root->updateEffectTimesComplete();
    // Lookups by eid return the first child holding it, so editing row 1 renames the first effect.
    editor.table()->item(1, 0)->setText(QStringLiteral("Renamed"));
    QCOMPARE(editor.root->getEffects().at(0)->getName(), QStringLiteral("Renamed"));
}

// QTEST_MAIN supplies main, creates the application object and runs the private slots in the order
// they are declared. The moc include is needed because the Q_OBJECT class is declared in this
// file.
QTEST_MAIN(TestMetaWidget)
#include "tst_metawidget.moc"
