/*
 * Tests for CreateStringDialog, the dialog that lays out a line or a grid of new or found lights
 * on an interface and port and adds them to a MapModel. Each test builds a fresh model from
 * MapModelFixture and a dialog on it. It drives the dialog by calling its handlers, by setting
 * widgets found through their object names, or by real mouse clicks. It then checks the lights,
 * controllers, groups and stored QSettings that result. `init` starts every test with only the
 * `/grid` setting stored and a progress hook that shows no window, and `cleanup` undoes both. The
 * found-light tests call `setLights`, `setController` and the other presets before `show()`,
 * because the presets are expected to take effect only when the dialog is shown.
 */
#include "cataloguenames.h"
#include "controller.h"
#include "createstringdialog.h"
#include "devicedictionary.h"
#include "fixturepropertyfamily.h"
#include "group.h"
#include "light.h"
#include "lightcreationtesting.h"
#include "lightspinbox.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "modalanswerer.h"
#include "propertynames.h"
#include "rigwardentesting.h"
#include "settingsfolder.h"
#include "shellhooks.h"
#include "stringlayoutwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace LightCreationTesting;
using namespace RigwardenTesting;

using Grid = QList<QList<int>>;

// The string and grid dialog: layout types and count fields, numbering,
// placement, what a run creates, and its failures.
class TestCreateStringDialog : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test function. Every later test therefore reads and writes the
    // isolated settings folder and builds its models on the loopback-only fixture set up here.
    void initTestCase();
    // Runs before each test function and before each data row, so no row sees settings or hooks
    // left behind by another.
    void init();
    void cleanup();

    // Rows pair each layout tool button with its `LayoutType` value (0 horizontal to 4 tile). Each
    // row also gives which count fields the type enables, the stacked page it shows and the field
    // that takes focus.
    void layoutButtons_data();
    void layoutButtons();
    // An out-of-range `LayoutType` is expected to fall back to Horizontal, both in `layoutType()`
    // and in the checked button.
    void unknownLayoutPressesHorizontal();
    void fixtureRowsLieApart();
    // Rows give, for a 3 by 4 tile, the place in the string that `transform` returns for every
    // cell, for each of the eight corner-and-direction orders in raster and serpentine form.
    void tileNumbering_data();
    void tileNumbering();
    // Rows check which end of a three-light line gets the first DMX address for each direction
    // radio button.
    void lineNumbering_data();
    void lineNumbering();
    // Rows check that the rows and columns fields together never allow more than 65000 cells, even
    // when one of them is disabled by the layout type.
    void countsStayWithinBound_data();
    void countsStayWithinBound();
    // Rows check where a run puts its lights, on an empty map and beside or below lights already
    // in it.
    void placement_data();
    void placement();
    // A tile added below existing lights keeps its cells on a 12-unit grid under them.
    void tileBelowLights();

    // Rows check the names, channels, port and interface given to the lights of a run on an
    // existing interface.
    void namesAndAddresses_data();
    void namesAndAddresses();
    void emptyBaseNameOnNewInterface();
    void newInterface();
    void unilockModeKeptUnderItsName();
    // Each run makes one fixture uid shared by all its lights, and separate runs make separate
    // ones.
    void runsShareOneFixtureUid();
    void cancelKeepsWhatWasMade();
    void badInterfaceChoice_data();
    void badInterfaceChoice();
    void autoSet_data();
    // Rows come from `addAutoSetRows`; they check the address that the auto-set check box
    // proposes.
    void autoSet();
    void channelsRunPastThePort_data();
    // Rows check the question asked when a run's channels pass 512, and how many lights each
    // answer makes.
    void channelsRunPastThePort();
    void refusedRunMakesNothing();

    // The values a run stores are the ones a new dialog restores.
    void settingsRoundTrip();
    void writtenOnRefusalNotOnCancel();
    // Rows store an out-of-range or unreadable value and check what the field shows instead.
    void badStoredSettings_data();
    void badStoredSettings();
    // Restoring a stored interface also restores its port count, the port field's range and the
    // next free address.
    void restoringFollowsInterfaceAndPort();

    // The tests from here on hand the dialog lights as a scan would and check how their presets
    // lock and fill the fields.
    void presetLightsOnALine();
    void presetLightsInATile_data();
    void presetLightsInATile();
    void presetFirstAddress();
    void presetInterface_data();
    void presetInterface();
    void presetFixtureType_data();
    void presetFixtureType();
    void presetsWinOverSettings();
    void emptyLightListPresetsNothing();
    void foundLightAlreadyInMapIsLeftOut();
    void aGroupSharingAFoundLightsUidKeepsItsName();
    // Found lights on a port the interface lacks are asked about before anything is added.
    void presetPortBeyondInterfacePorts();
    void lightsOnAPortTheInterfaceLacksAskFirst_data();
    void lightsOnAPortTheInterfaceLacksAskFirst();

private:
    // Looks the rows field up by its object name; the field is disabled, but still holds a value,
    // for the horizontal and diagonal layouts.
    static QSpinBox* rowsField(QWidget& d) { return child<QSpinBox>(d, "m_numRowsSpinBox"); }
    // Looks the columns field up by its object name; it is disabled only for the vertical layout,
    // and for a found line.
    static QSpinBox* columnsField(QWidget& d) { return child<QSpinBox>(d, "m_numColumnsSpinBox"); }
    // The lights the run made, by their place: rows top to bottom, cells
    // left to right.
    static QList<Light*> madeLights(MapModel& model, const QSet<quint64>& before = {})
    {
        // Built fresh on every call, so callers can sort or index it freely without touching the
        // model's own list.
        QList<Light*> lights;
        for (Light* light : model.getLights()) {
            // `before` holds the uids present before the run. Passing it leaves out earlier
            // lights; leaving it empty returns every light in the map.
            if (!before.contains(light->uid()))
                lights << light;
        }
        // The pair compares y first and x only on a tie. For example, lights at (24,12), (12,24)
        // and (36,12) come out as (24,12), (36,12), (12,24).
        std::sort(lights.begin(), lights.end(), [](Light* a, Light* b) {
            return qMakePair(a->geometry().y, a->geometry().x)
                   < qMakePair(b->geometry().y, b->geometry().x);
        });
        return lights;
    }
    // Truncates the light's floating point geometry to whole units, so the positions can be
    // compared as QPoints.
    static QPoint at(const Light* light)
    {
        return QPoint(int(light->geometry().x), int(light->geometry().y));
    }
};

void TestCreateStringDialog::initTestCase()
{
    // Done before any dialog is built, since every dialog reads and writes QSettings when it is
    // made and when it runs.
    SettingsFolder::isolate();
    // Every model in this file comes from `MapModelFixture::newModel()` after this setup.
    MapModelFixture::setUpLoopbackOnly();
}

void TestCreateStringDialog::init()
{
    // Without this, values a run stored in one test would be restored by the next test's dialog.
    clearSettings();
    // `settingsRoundTrip` checks that this key is still 12 after a run, and
    // `writtenOnRefusalNotOnCancel` checks that Cancel leaves it as the only key.
    store(QStringLiteral("/grid"), 12);
    // Runs show their progress without a window.
    ShellHooks::setProgressShower([](QProgressDialog*) {});
}

void TestCreateStringDialog::cleanup()
{
    // Also clears the stored settings so a test that fails midway leaves nothing for the next one.
    ShellHooks::reset();
    clearSettings();
}

void TestCreateStringDialog::layoutButtons_data()
{
    // The object name of the tool button that the row clicks.
    QTest::addColumn<QString>("button");
    // The expected `layoutType()` as an int: 0 horizontal, 1 vertical, 2 falling (backslash), 3
    // rising (forward slash), 4 tile.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("rowsEnabled");
    QTest::addColumn<bool>("columnsEnabled");
    // Index into `m_widgetStack`: the horizontal and both diagonal types share page 0, vertical
    // shows 1 and tile shows 2.
    QTest::addColumn<int>("page");
    // The count field that is expected to hold focus after the click; for tile, where both are
    // enabled, it is rows.
    QTest::addColumn<QString>("focus");
    // A horizontal line has one row, so only the columns field stays enabled and takes focus.
    QTest::newRow("horizontal") << "m_horizontalButton" << 0 << false << true << 0
                                << "m_numColumnsSpinBox";
    // A vertical line has one column, so the enabled field is rows.
    QTest::newRow("vertical") << "m_verticalButton" << 1 << true << false << 1
                              << "m_numRowsSpinBox";
    QTest::newRow("falling") << "m_backSlashButton" << 2 << false << true << 0
                             << "m_numColumnsSpinBox";
    QTest::newRow("rising") << "m_fwdSlashButton" << 3 << false << true << 0
                            << "m_numColumnsSpinBox";
    // Only the tile row expects both counts enabled.
    QTest::newRow("tile") << "m_tileButton" << 4 << true << true << 2 << "m_numRowsSpinBox";
}

void TestCreateStringDialog::layoutButtons()
{
    QFETCH(QString, button);
    QFETCH(int, type);
    QFETCH(bool, rowsEnabled);
    QFETCH(bool, columnsEnabled);
    QFETCH(int, page);
    QFETCH(QString, focus);
    auto model = MapModelFixture::newModel();
    // A null parent is enough here; the dialog is never shown in this test.
    CreateStringDialog dialog(model.get(), nullptr);
    // Start from another type, so that the click changes something.
    dialog.pressLayoutButton(type == 4 ? CreateStringDialog::Vertical : CreateStringDialog::Tile);
    // The click must go through the button itself so that its toggled signal, and not only
    // `pressLayoutButton`, updates the type, fields, page and focus.
    child<QToolButton>(dialog, button.toLatin1().constData())->click();
    QCOMPARE(int(dialog.layoutType()), type);
    QCOMPARE(rowsField(dialog)->isEnabled(), rowsEnabled);
    QCOMPARE(columnsField(dialog)->isEnabled(), columnsEnabled);
    QCOMPARE(child<QStackedWidget>(dialog, "m_widgetStack")->currentIndex(), page);
    // Checked before the name comparison, so a dialog with no focus widget fails here instead of
    // dereferencing null.
    QVERIFY(dialog.focusWidget());
    QCOMPARE(dialog.focusWidget()->objectName(), focus);
    // Icons are drawn, 24 x 24.
    QVERIFY(!child<QToolButton>(dialog, button.toLatin1().constData())->icon().isNull());
}

void TestCreateStringDialog::unknownLayoutPressesHorizontal()
{
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    // Tile first, so the fallback has to move the checked button away from tile.
    dialog.pressLayoutButton(CreateStringDialog::Tile);
    // 9 lies past the last type, Tile (4).
    dialog.pressLayoutButton(CreateStringDialog::LayoutType(9));
    QVERIFY(child<QToolButton>(dialog, "m_horizontalButton")->isChecked());
    QCOMPARE(dialog.layoutType(), CreateStringDialog::Horizontal);
}

void TestCreateStringDialog::tileNumbering_data()
{
    QTest::addColumn<int>("order");
    // True for raster, where every row or column runs the same way; false for serpentine, where
    // each second one runs back.
    QTest::addColumn<bool>("raster");
    // `numbers[r][c]` is the zero-based place in the string of the cell at row r, column c of a 3
    // by 4 tile.
    QTest::addColumn<Grid>("numbers");
    // Order 0 starts top-left and runs along rows.
    QTest::newRow("0 raster") << 0 << true << Grid{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}};
    // Serpentine keeps row 0 left to right and turns row 1 back, so row 1 reads 7 6 5 4.
    QTest::newRow("0 serpentine") << 0 << false
                                  << Grid{{0, 1, 2, 3}, {7, 6, 5, 4}, {8, 9, 10, 11}};
    // Order 1 starts top-left and runs down columns. For example, cell (1,2) is 2 * 3 + 1 = 7.
    QTest::newRow("1 raster") << 1 << true << Grid{{0, 3, 6, 9}, {1, 4, 7, 10}, {2, 5, 8, 11}};
    // Column 1 runs upward, so its top cell is 5 and its bottom cell is 3.
    QTest::newRow("1 serpentine") << 1 << false
                                  << Grid{{0, 5, 6, 11}, {1, 4, 7, 10}, {2, 3, 8, 9}};
    // Order 2 starts top-right and runs down columns from right to left.
    QTest::newRow("2 raster") << 2 << true << Grid{{9, 6, 3, 0}, {10, 7, 4, 1}, {11, 8, 5, 2}};
    QTest::newRow("2 serpentine") << 2 << false
                                  << Grid{{11, 6, 5, 0}, {10, 7, 4, 1}, {9, 8, 3, 2}};
    // Order 3 starts top-right and runs along rows from right to left.
    QTest::newRow("3 raster") << 3 << true << Grid{{3, 2, 1, 0}, {7, 6, 5, 4}, {11, 10, 9, 8}};
    QTest::newRow("3 serpentine") << 3 << false
                                  << Grid{{3, 2, 1, 0}, {4, 5, 6, 7}, {11, 10, 9, 8}};
    // Order 4 starts bottom-right and runs along rows upward.
    QTest::newRow("4 raster") << 4 << true << Grid{{11, 10, 9, 8}, {7, 6, 5, 4}, {3, 2, 1, 0}};
    QTest::newRow("4 serpentine") << 4 << false
                                  << Grid{{11, 10, 9, 8}, {4, 5, 6, 7}, {3, 2, 1, 0}};
    // Order 5, `BottomRightColumns` in `settingsRoundTrip`, starts bottom-right and runs up
    // columns.
    QTest::newRow("5 raster") << 5 << true << Grid{{11, 8, 5, 2}, {10, 7, 4, 1}, {9, 6, 3, 0}};
    QTest::newRow("5 serpentine") << 5 << false
                                  << Grid{{9, 8, 3, 2}, {10, 7, 4, 1}, {11, 6, 5, 0}};
    // Order 6 starts bottom-left and runs up columns.
    QTest::newRow("6 raster") << 6 << true << Grid{{2, 5, 8, 11}, {1, 4, 7, 10}, {0, 3, 6, 9}};
    QTest::newRow("6 serpentine") << 6 << false
                                  << Grid{{2, 3, 8, 9}, {1, 4, 7, 10}, {0, 5, 6, 11}};
    // Order 7, `BottomLeftRows` in `presetsWinOverSettings`, starts bottom-left and runs along
    // rows upward.
    QTest::newRow("7 raster") << 7 << true << Grid{{8, 9, 10, 11}, {4, 5, 6, 7}, {0, 1, 2, 3}};
    QTest::newRow("7 serpentine") << 7 << false
                                  << Grid{{8, 9, 10, 11}, {7, 6, 5, 4}, {0, 1, 2, 3}};
    // Order 9 is outside the eight orders. The dialog is expected to keep 9 as its `layoutOrder()`
    // yet number plain rows, even with raster false.
    QTest::newRow("9: rows") << 9 << false << Grid{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}};
}

void TestCreateStringDialog::tileNumbering()
{
    QFETCH(int, order);
    QFETCH(bool, raster);
    QFETCH(Grid, numbers);
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    dialog.pressLayoutButton(CreateStringDialog::Tile);
    // Orders 0 to 7 are set on the layout widget as a user's choice would be. 9 goes straight to
    // the dialog's handler, so the dialog's own handling of an unknown order is what is tested.
    if (order < 8)
        dialog.layoutWidget()->restoreState(StringLayoutWidget::LayoutOrder(order), raster);
    else
        dialog.handleStringLayoutChanged(StringLayoutWidget::LayoutOrder(order), raster);
    // The order must be kept as given, whichever path set it.
    QCOMPARE(int(dialog.layoutOrder()), order);
    Grid got;
    for (int r = 0; r < 3; ++r) {
        got.append(QList<int>());
        for (int c = 0; c < 4; ++c)
            got[r].append(dialog.transform(r, c, 3, 4));
    }
    QCOMPARE(got, numbers);
}

void TestCreateStringDialog::lineNumbering_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("direction");
    // Each light takes three channels, so three lights from address 1 get 1, 4 and 7.
    QTest::addColumn<QList<int>>("addresses"); // by place: left to right, top to bottom
    QTest::newRow("left-to-right") << 0 << "m_leftToRight" << QList<int>{1, 4, 7};
    // Right to left gives address 1 to the rightmost light.
    QTest::newRow("right-to-left") << 0 << "m_rightToLeft" << QList<int>{7, 4, 1};
    // The falling diagonal uses the same left and right radio buttons as the horizontal line.
    QTest::newRow("falling, right-to-left") << 2 << "m_rightToLeft" << QList<int>{7, 4, 1};
    // The vertical line uses the top and bottom radio buttons instead.
    QTest::newRow("top-to-bottom") << 1 << "m_topToBottom" << QList<int>{1, 4, 7};
    QTest::newRow("bottom-to-top") << 1 << "m_bottomToTop" << QList<int>{7, 4, 1};
}

void TestCreateStringDialog::lineNumbering()
{
    QFETCH(int, type);
    QFETCH(QString, direction);
    QFETCH(QList<int>, addresses);
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    dialog.pressLayoutButton(CreateStringDialog::LayoutType(type));
    // Both counts are set to 3, but a line layout uses only the one its type enables, so every row
    // makes three lights.
    rowsField(dialog)->setValue(3);
    columnsField(dialog)->setValue(3);
    child<QRadioButton>(dialog, direction.toLatin1().constData())->setChecked(true);
    // Adds the run directly, without showing the dialog.
    dialog.handleAddRightClicked();
    QList<Light*> lights = model->getLights().values();
    // On a horizontal, vertical or falling line, x + y grows from one end to the other, so this
    // sort orders the lights by place.
    std::sort(lights.begin(), lights.end(), [](Light* a, Light* b) {
        return a->geometry().x + a->geometry().y < b->geometry().x + b->geometry().y;
    });
    QCOMPARE(lights.size(), 3);
    QList<int> got;
    for (Light* light : lights)
        got << light->channel() + 1;
    QCOMPARE(got, addresses);
}

void TestCreateStringDialog::countsStayWithinBound_data()
{
    QTest::addColumn<int>("type");
    // Rows value set while in tile, before switching to `type`.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // What the rows and columns fields hold after the columns are set.
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<int>("columnsAfter");
    // Columns are set to 100 with 1000 rows and cut to 65, since 1000 * 65 = 65000 is the largest
    // product allowed.
    QTest::newRow("tile: rows 1000, columns 100") << 4 << 1000 << 100 << 1000 << 65;
    // The horizontal layout disables rows, but the 1000 left in that field still caps the columns
    // at 65.
    QTest::newRow("horizontal, 1000 left in rows") << 0 << 1000 << 100 << 1000 << 65;
    QTest::newRow("tile: rows 1000, columns 1000") << 4 << 1000 << 1000 << 1000 << 65;
    // 250 * 260 = 65000 exactly, so neither field is cut.
    QTest::newRow("tile: 250 x 260 fits") << 4 << 250 << 260 << 250 << 260;
}

void TestCreateStringDialog::countsStayWithinBound()
{
    QFETCH(int, type);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, rowsAfter);
    QFETCH(int, columnsAfter);
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    // Rows can only be typed while tile is pressed, because other types disable one of the fields.
    dialog.pressLayoutButton(CreateStringDialog::Tile);
    // Columns go down to 1 first so that 1000 rows fit under the bound and are not themselves cut.
    columnsField(dialog)->setValue(1);
    rowsField(dialog)->setValue(rows);
    // The switch to `type` comes after the rows are set, so the horizontal row keeps 1000 in the
    // now disabled rows field.
    dialog.pressLayoutButton(CreateStringDialog::LayoutType(type));
    columnsField(dialog)->setValue(columns);
    QCOMPARE(rowsField(dialog)->value(), rowsAfter);
    QCOMPARE(columnsField(dialog)->value(), columnsAfter);
    // Raising the rows cuts the columns as well.
    rowsField(dialog)->setValue(1000);
    // Only the product is checked; which of the two fields is lowered is left open.
    QVERIFY(rowsField(dialog)->value() * columnsField(dialog)->value() <= 65000);
}

void TestCreateStringDialog::placement_data()
{
    QTest::addColumn<int>("type");
    // True runs the Add Below handler; false runs Add Right.
    QTest::addColumn<bool>("below");
    QTest::addColumn<int>("count");
    // Lights added before the dialog opens, by their positions.
    QTest::addColumn<QList<QPointF>>("existing");
    // Positions are listed in channel order, which is the string's own order and not necessarily
    // left to right.
    QTest::addColumn<QList<QPoint>>("positions"); // in numbering (column) order
    // On an empty map, a right-hand line starts at (24,12) and steps 12 units.
    QTest::newRow("empty map, right") << 0 << false << 2 << QList<QPointF>{}
                                      << QList<QPoint>{{24, 12}, {36, 12}};
    // On an empty map, a line added below starts one row lower, at (12,24).
    QTest::newRow("empty map, below") << 0 << true << 2 << QList<QPointF>{}
                                      << QList<QPoint>{{12, 24}, {24, 24}};
    // A falling line steps 12 units right and 12 down per light.
    QTest::newRow("falling, empty map, right") << 2 << false << 3 << QList<QPointF>{}
                                               << QList<QPoint>{{24, 12}, {36, 24}, {48, 36}};
    // 64 is 24 past the largest existing x, 40. The line rises 12 per light, so its fifth light
    // reaches y 100, the smallest existing y, and its first sits at 100 + 4 * 12 = 148.
    QTest::newRow("rising, right of top 100")
        << 3 << false << 5 << QList<QPointF>{{0, 100}, {40, 200}}
        << QList<QPoint>{{64, 148}, {76, 136}, {88, 124}, {100, 112}, {112, 100}};
    // The line starts at the smallest existing x, 20. Its lowest light sits at 324, 24 below the
    // largest y of 300, and the line climbs from 324 + 4 * 12 = 372.
    QTest::newRow("rising, below largest y 300")
        << 3 << true << 5 << QList<QPointF>{{20, 100}, {40, 300}}
        << QList<QPoint>{{20, 372}, {32, 360}, {44, 348}, {56, 336}, {68, 324}};
    // 524 is 24 past the largest x of 500; the line starts at y 12 and steps down 12.
    QTest::newRow("vertical, right") << 1 << false << 2 << QList<QPointF>{{0, 0}, {500, 300}}
                                     << QList<QPoint>{{524, 12}, {524, 24}};
}

void TestCreateStringDialog::placement()
{
    QFETCH(int, type);
    QFETCH(bool, below);
    QFETCH(int, count);
    QFETCH(QList<QPointF>, existing);
    QFETCH(QList<QPoint>, positions);
    auto model = MapModelFixture::newModel();
    QSet<quint64> before;
    // Existing lights are added only for rows that list some, so the empty-map rows also have no
    // interface.
    if (!existing.isEmpty()) {
        Controller* controller = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"));
        for (const QPointF& p : existing)
            before.insert(addLight(*model, controller, 1, 0, p)->uid());
    }
    CreateStringDialog dialog(model.get(), nullptr);
    dialog.pressLayoutButton(CreateStringDialog::LayoutType(type));
    // Both counts get `count`; the line layouts use only the enabled one.
    rowsField(dialog)->setValue(count);
    columnsField(dialog)->setValue(count);
    if (below)
        dialog.handleAddBelowClicked();
    else
        dialog.handleAddRightClicked();
    // A completed run accepts the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The dialog records which Add button ran, as 1 for below and 0 for right; `settingsRoundTrip`
    // shows this becoming the default button next time.
    QCOMPARE(dialog.defaultAddButton(), below ? 1 : 0);
    QList<Light*> lights = madeLights(*model, before);
    // Resorted by channel so that positions can be compared in numbering order.
    std::sort(lights.begin(), lights.end(),
              [](Light* a, Light* b) { return a->channel() < b->channel(); });
    QList<QPoint> got;
    for (Light* light : lights)
        got << at(light);
    QCOMPARE(got, positions);
}

void TestCreateStringDialog::tileBelowLights()
{
    auto model = MapModelFixture::newModel();
    Controller* controller = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"));
    // Existing lights span x 30 to 90 and y 40 to 100.
    QSet<quint64> before{addLight(*model, controller, 1, 0, {30, 40})->uid(),
                         addLight(*model, controller, 1, 3, {90, 100})->uid()};
    CreateStringDialog dialog(model.get(), nullptr);
    dialog.pressLayoutButton(CreateStringDialog::Tile);
    rowsField(dialog)->setValue(3);
    columnsField(dialog)->setValue(4);
    dialog.handleAddBelowClicked();
    const QList<Light*> lights = madeLights(*model, before);
    // 3 rows by 4 columns make 12 lights.
    QCOMPARE(lights.size(), 12);
    // `madeLights` returns rows top to bottom and cells left to right, so index r * 4 + c is row
    // r, column c. The tile starts at the smallest x, 30, with its top row at 124, which is 24
    // below the largest y of 100, and steps 12.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            QCOMPARE(at(lights[r * 4 + c]), QPoint(30 + 12 * c, 124 + 12 * r));
    }
}

void TestCreateStringDialog::namesAndAddresses_data()
{
    // The address typed in the first-address field.
    QTest::addColumn<int>("first");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("addresses");
    // Names read: interface name, type prefix, the word "Light" (which clearing the name field
    // drops, as `emptyBaseNameOnNewInterface` shows), port as two digits, then the light's index
    // as three digits.
    QTest::newRow("first address 1")
        << 1 << QStringList{"Cove Generic 3-Ch Light 02-001", "Cove Generic 3-Ch Light 02-002"}
        << QList<int>{1, 4};
    // The index follows the address. (4 - 1) / 3 + 1 = 2 for the first light, and the second, at
    // address 7, gets 3.
    QTest::newRow("first address 4")
        << 4 << QStringList{"Cove Generic 3-Ch Light 02-002", "Cove Generic 3-Ch Light 02-003"}
        << QList<int>{4, 7};
}

void TestCreateStringDialog::namesAndAddresses()
{
    QFETCH(int, first);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, addresses);
    auto model = MapModelFixture::newModel();
    // Cove has two ports, so port field value 2 is within range.
    Controller* cove = addInterface(*model, 0xC0FE, QStringLiteral("Cove"), 2);
    CreateStringDialog dialog(model.get(), nullptr);
    columnsField(dialog)->setValue(2);
    // The port field counts from 1; the light's `portNumber()` counts from 0, hence the expected 1
    // below.
    child<QSpinBox>(dialog, "m_portNumberSpinBox")->setValue(2);
    child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->setValue(first);
    // Horizontal is the starting layout, so the two columns make a two-light line.
    dialog.handleAddRightClicked();
    const QList<Light*> lights = madeLights(*model);
    QCOMPARE(lights.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(lights[i]->name(), names[i]);
        QCOMPARE(lights[i]->channel() + 1, addresses[i]);
        QCOMPARE(int(lights[i]->portNumber()), 1);
        QCOMPARE(lights[i]->controllerUID(), cove->uid());
        QCOMPARE(lights[i]->getLightNamePrefix(), QStringLiteral("Generic 3-Ch"));
        // The interface lists the new light, as well as the light pointing at the interface.
        QVERIFY(cove->getLights().contains(lights[i]->uid()));
        // Each new light gets a group under its own uid, named like the light.
        QCOMPARE(model->getGroup(lights[i]->uid())->name(), names[i]);
    }
}

void TestCreateStringDialog::emptyBaseNameOnNewInterface()
{
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    // With no interface in the map, the dialog starts on the new-interface choice.
    QVERIFY(child<QRadioButton>(dialog, "m_newInterfaceRadioButton")->isChecked());
    // The base name field is emptied before the run.
    child<QLineEdit>(dialog, "m_nameLineEdit")->clear();
    columnsField(dialog)->setValue(1);
    dialog.handleAddRightClicked();
    const QList<Light*> lights = madeLights(*model);
    QCOMPARE(lights.size(), 1);
    // The new interface is named from the empty base name, so the name begins with a blank.
    QCOMPARE(model->getControllers().values().first()->name(), QStringLiteral(" Interface"));
    // The interface's name leads, with its own leading blank.
    QCOMPARE(lights[0]->name(), QStringLiteral(" Interface Generic 3-Ch 01-001"));

    // The first run stored its settings. Clearing them keeps the second dialog from restoring that
    // run's choices.
    clearSettings();
    auto model2 = MapModelFixture::newModel();
    addInterface(*model2, 0xC0FE, QStringLiteral("Cove"));
    CreateStringDialog onCove(model2.get(), nullptr);
    child<QLineEdit>(onCove, "m_nameLineEdit")->clear();
    columnsField(onCove)->setValue(1);
    onCove.handleAddRightClicked();
    // On an existing interface, the interface's own name leads and no blank appears. `value(0)`
    // returns null when nothing was made, so this fails on the comparison and not on a missing
    // index.
    QCOMPARE(madeLights(*model2).value(0)->name(), QStringLiteral("Cove Generic 3-Ch 01-001"));
}

void TestCreateStringDialog::newInterface()
{
    auto model = MapModelFixture::newModel();
    addInterface(*model, 0xC0FE, QStringLiteral("Cove"));
    CreateStringDialog dialog(model.get(), nullptr);
    auto* ports = child<QSpinBox>(dialog, "m_numPortsSpinBox");
    auto* port = child<QSpinBox>(dialog, "m_portNumberSpinBox");
    // Cove exists, so the dialog starts on the existing-interface choice, whose port count is
    // fixed.
    QVERIFY(!ports->isEnabled());
    child<QRadioButton>(dialog, "m_newInterfaceRadioButton")->click();
    QVERIFY(ports->isEnabled());
    ports->setValue(4);
    // The port field's maximum follows the port count of the interface to be made.
    QCOMPARE(port->maximum(), 4);
    port->setValue(9);
    // Values above the maximum are clamped, so 9 becomes 4.
    QCOMPARE(port->value(), 4);
    columnsField(dialog)->setValue(3);
    dialog.handleAddRightClicked();
    Controller* made = nullptr;
    // The only other controller is the one the run made.
    for (Controller* controller : model->getControllers()) {
        if (controller->uid() != 0xC0FE)
            made = controller;
    }
    QVERIFY(made);
    // The name is expected exactly, with both blanks.
    QCOMPARE(made->name(), QStringLiteral("Light  Interface"));
    QCOMPARE(int(made->type()), 2);
    QCOMPARE(int(made->getVersion()), 2);
    QCOMPARE(int(made->getPortCount()), 4);
    const QList<Light*> lights = madeLights(*model);
    QCOMPARE(lights.size(), 3);
    for (Light* light : lights) {
        QCOMPARE(light->controllerUID(), made->uid());
        // Port field value 4 is stored as the zero-based 3.
        QCOMPARE(int(light->portNumber()), 3);
        QVERIFY(made->getLights().contains(light->uid()));
    }
}

void TestCreateStringDialog::unilockModeKeptUnderItsName()
{
    // No compiled-in type offers the setting; the light is given it as the
    // run would.
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    // A standalone light, not in any model.
    Light light;
    // Gives the light a ColorControlMode property, so the test can show that it is taken away.
    light.setColorControlMode(1);
    QVERIFY(light.hasProperty(PropertyNames::ColorControlMode));
    // Sets the value 5 under the UnilockMode name, as a run would for a type offering that
    // setting.
    dialog.setLightProperties(&light, PropertyNames::UnilockMode, 5);
    // The property is kept under its own name as the text shown here.
    QCOMPARE(light.getProperty(PropertyNames::UnilockMode), QStringLiteral("3-Ch In/4-Ch Out"));
    QVERIFY(!light.hasProperty(PropertyNames::ColorControlMode));
    // The numeric value still reaches the color control mode, now without the ColorControlMode
    // property.
    QCOMPARE(light.getColorControlMode(), 5u);
}

void TestCreateStringDialog::runsShareOneFixtureUid()
{
    auto model = MapModelFixture::newModel();
    QSet<quint64> fixtures;
    QSet<quint64> before;
    // Each pass opens a new dialog on the same model. The second run's lights go to the right of
    // or below the first's, and must not reuse its fixture uid.
    for (int run = 0; run < 2; ++run) {
        CreateStringDialog dialog(model.get(), nullptr);
        dialog.pressLayoutButton(CreateStringDialog::Tile);
        // A 2 by 3 tile makes six lights.
        rowsField(dialog)->setValue(2);
        columnsField(dialog)->setValue(3);
        dialog.handleAddBelowClicked();
        // Lights of earlier runs are left out through `before`.
        const QList<Light*> lights = madeLights(*model, before);
        QCOMPARE(lights.size(), 6);
        const quint64 fixture = lights[0]->fixtureUID();
        // The first cell's light carries the run's fixture uid as its own uid.
        QCOMPARE(lights[0]->uid(), fixture);
        for (Light* light : lights) {
            QCOMPARE(light->fixtureUID(), fixture);
            // Collected so the next run's `madeLights` sees only its own lights.
            before.insert(light->uid());
        }
        fixtures.insert(fixture);
    }
    // Two runs must give two distinct fixture uids.
    QCOMPARE(fixtures.size(), 2);
}

void TestCreateStringDialog::cancelKeepsWhatWasMade()
{
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    // 50 lights, so that stopping the run leaves some unmade.
    columnsField(dialog)->setValue(50);
    // Expected to return true once the run was stopped with ten lights made.
    QVERIFY(cancelAtTen([&dialog] { dialog.handleAddRightClicked(); }));
    // A run stopped partway still accepts the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(model->getLights().size(), 10);
    // The new interface made at the start of the run is kept with the lights.
    QCOMPARE(model->getControllers().size(), 1);
    Controller* controller = model->getControllers().values().first();
    QCOMPARE(controller->getLights().size(), 10);
    for (Light* light : model->getLights()) {
        // Every kept light also has its group, named like the light.
        QVERIFY(model->getGroup(light->uid()));
        QCOMPARE(model->getGroup(light->uid())->name(), light->name());
    }
}

void TestCreateStringDialog::badInterfaceChoice_data()
{
    // The rows, and the check that uses them, live in LightCreationTesting so other creation
    // dialogs share them.
    addBadInterfaceChoiceRows();
}

void TestCreateStringDialog::badInterfaceChoice()
{
    auto model = MapModelFixture::newModel();
    addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"));
    CreateStringDialog dialog(model.get(), nullptr);
    // The lambda is how the shared check starts a run on this dialog.
    checkBadInterfaceChoice(*model, dialog, [&dialog] { dialog.handleAddRightClicked(); });
    // `QVERIFY` inside the helper only returns from the helper, so this test must stop here itself
    // after a failure.
    if (QTest::currentTestFailed())
        return;
    // After a bad interface choice both Add buttons are disabled while Cancel stays usable.
    QVERIFY(!child<QPushButton>(dialog, "buttonAddRight")->isEnabled());
    QVERIFY(!child<QPushButton>(dialog, "buttonAddBelow")->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "buttonCancel")->isEnabled());
}

void TestCreateStringDialog::autoSet_data()
{
    addAutoSetRows();
}

void TestCreateStringDialog::autoSet()
{
    QFETCH(int, existingLight);
    QFETCH(bool, newInterface);
    QFETCH(QString, expected);
    auto model = MapModelFixture::newModel();
    // Sets up the interface and, going by `existingLight`, a light already on it; the helper can
    // fail, hence the check that follows.
    addAutoSetInterface<CreateStringDialog>(*model, existingLight);
    if (QTest::currentTestFailed())
        return;
    CreateStringDialog dialog(model.get(), nullptr);
    // Picks new or existing interface through the radio button, so the dialog's own toggle
    // handling runs.
    child<QRadioButton>(dialog, newInterface ? "m_newInterfaceRadioButton"
                                             : "m_existingInterfaceRadioButton")
        ->click();
    // Turning auto-set on fills the shown value and the address field with the proposed address.
    child<QCheckBox>(dialog, "m_dmxAutoSetCheckBox")->setChecked(true);
    QCOMPARE(child<QLineEdit>(dialog, "m_dmxAutoSetValue")->text(), expected);
    QCOMPARE(child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->value(), expected.toInt());
    // Only a new interface lets the user set the port count.
    QCOMPARE(child<QSpinBox>(dialog, "m_numPortsSpinBox")->isEnabled(), newInterface);
}

// Lights beyond channel 512 can never be sent: they are made only when the
// user says so, asked once with the numbers.
void TestCreateStringDialog::channelsRunPastThePort_data()
{
    // Horizontal line length; each light takes three channels.
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("yes");
    // The start of the question, for example "829 of the 999 lights"; the full text also names
    // channel 512 and the port.
    QTest::addColumn<QString>("question");  // empty: none asked
    QTest::addColumn<int>("made");
    // 170 lights from address 1 end at 170 * 3 = 510, within 512, so nothing is asked.
    QTest::newRow("all fit") << 170 << 1 << false << QString() << 170;
    // Addresses 504, 507 and 510; the last light uses channels 510 to 512 and still fits.
    QTest::newRow("last one fits exactly") << 3 << 504 << false << QString() << 3;
    // The first light already covers 512 to 514, so all three pass the end.
    QTest::newRow("three from 512, yes") << 3 << 512 << true << QStringLiteral("3 of the 3 lights") << 3;
    // The light at 508 fits (508 to 510); those at 511 and 514 do not, which gives 2 of the 3.
    QTest::newRow("two from 508, yes") << 3 << 508 << true << QStringLiteral("2 of the 3 lights") << 3;
    // 170 lights fit in 512 channels, so 999 - 170 = 829 pass the end; No makes none.
    QTest::newRow("999 columns, no") << 999 << 1 << false << QStringLiteral("829 of the 999 lights") << 0;
    // Yes makes all 999, with channels running on past 512.
    QTest::newRow("999 columns, yes") << 999 << 1 << true << QStringLiteral("829 of the 999 lights") << 999;
}

void TestCreateStringDialog::channelsRunPastThePort()
{
    QFETCH(int, columns);
    QFETCH(int, first);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(int, made);
    QList<BoxSeen> boxes;
    // Every box is recorded and answered with the row's button.
    recordBoxes(boxes, yes ? QMessageBox::Yes : QMessageBox::No);
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    columnsField(dialog)->setValue(columns);
    child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->setValue(first);
    dialog.handleAddRightClicked();
    if (question.isEmpty()) {
        QCOMPARE(boxes.size(), 0);
    } else {
        QCOMPARE(boxes.size(), 1);
        // The box text is printed when the prefix differs, to show the whole question.
        QVERIFY2(boxes.first().text.startsWith(question), qPrintable(boxes.first().text));
        QVERIFY(boxes.first().text.contains(QLatin1String("beyond channel 512 of port 1")));
        // No is the default, so a careless Enter makes nothing.
        QCOMPARE(boxes.first().defaultButton, QStringLiteral("&No"));
    }
    const QList<Light*> lights = madeLights(*model);
    QCOMPARE(lights.size(), made);
    if (made > 0) {
        // The first light's channel is the first address minus 1.
        QCOMPARE(lights.first()->channel(), first - 1);
        // Channels go on in steps of 3 with no wrap. For example, 999 lights from address 1 end at
        // channel 0 + 3 * 998 = 2994.
        QCOMPARE(lights.last()->channel(), first - 1 + 3 * (made - 1));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    } else {
        // Refused: nothing made, the dialog stays open for another try.
        QVERIFY(child<QPushButton>(dialog, "buttonAddRight")->isEnabled());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
}

// The question comes before anything is made: each No leaves the map as it
// was, without even the new interface the run would have gone to.
void TestCreateStringDialog::refusedRunMakesNothing()
{
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    // Shown so that the mouse click below goes through a real, visible button and the modal box is
    // answered on screen.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // No interface exists, so the run would make one; the loop checks that even this is not made.
    QVERIFY(child<QRadioButton>(dialog, "m_newInterfaceRadioButton")->isChecked());
    columnsField(dialog)->setValue(999);
    auto* addRight = child<QPushButton>(dialog, "buttonAddRight");
    // Two refusals in a row show that one No leaves the dialog ready for the next attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Answers the next modal box with No.
        ModalAnswerer answerer({ModalAnswerer::press(QMessageBox::No)});
        QTest::mouseClick(addRight, Qt::LeftButton);
        // One question per click.
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(model->getControllers().size(), 0);
        QCOMPARE(model->getLights().size(), 0);
        QVERIFY(addRight->isEnabled());
        QVERIFY(dialog.isVisible());
    }
    // Yes on the third try runs in full.
    ModalAnswerer answerer({ModalAnswerer::press(QMessageBox::Yes)});
    QTest::mouseClick(addRight, Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(model->getControllers().size(), 1);
    // All 999 lights are made on the one new interface.
    QCOMPARE(model->getLights().size(), 999);
}

void TestCreateStringDialog::settingsRoundTrip()
{
    auto model = MapModelFixture::newModel();
    // A second interface, so the restored choice has to be found by name and not just be the first
    // entry.
    addInterface(*model, 0xAAAA, QStringLiteral("Other"), 1);
    // Atrium has three ports, so port field values 2 and 3 are both valid.
    addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 3);
    {
        CreateStringDialog dialog(model.get(), nullptr);
        dialog.pressLayoutButton(CreateStringDialog::Tile);
        rowsField(dialog)->setValue(3);
        columnsField(dialog)->setValue(4);
        child<QRadioButton>(dialog, "m_rightToLeft")->setChecked(true);
        child<QRadioButton>(dialog, "m_bottomToTop")->setChecked(true);
        // Order 5, `BottomRightColumns`, in raster form.
        dialog.layoutWidget()->restoreState(StringLayoutWidget::BottomRightColumns, true);
        auto* box = child<QComboBox>(dialog, "m_controllerComboBox");
        // Combo entries read as the interface uid in eight hex digits, a space, then its name.
        box->setCurrentIndex(box->findText(QStringLiteral("0010ABCD Atrium")));
        // Called directly so that the dialog takes up the combo's new choice.
        dialog.handleControllerChanged();
        child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->setValue(7);
        child<QSpinBox>(dialog, "m_portNumberSpinBox")->setValue(2);
        // With auto-increment on, the reopened dialog shows port 3 and not the stored 2.
        child<QCheckBox>(dialog, "m_portNumberAutoIncrement")->setChecked(true);
        child<QLineEdit>(dialog, "m_nameLineEdit")->setText(QStringLiteral("Bay"));
        dialog.handleAddBelowClicked();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QSettings settings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
    // The fifteen keys one run writes. With `grid`, they account for the 16 keys counted in
    // `writtenOnRefusalNotOnCancel`.
    const QList<QPair<QString, QVariant>> written{
        {CreateStringDialog::KEY_LAYOUT, 4},
        {CreateStringDialog::KEY_ROWS, 3},
        {CreateStringDialog::KEY_COLUMNS, 4},
        {CreateStringDialog::KEY_NUMBERING_LR, 1},
        {CreateStringDialog::KEY_NUMBERING_TB, 1},
        {CreateStringDialog::KEY_LAYOUTORDER, 5},
        {CreateStringDialog::KEY_RASTERMODE, true},
        {CreateStringDialog::KEY_INTERFACE, QStringLiteral("0010ABCD Atrium")},
        {CreateStringDialog::KEY_NEWINTERFACE, false},
        {CreateStringDialog::KEY_BASEDMXADDR, 7},
        {CreateStringDialog::KEY_DMXAUTOSET, false},
        {CreateStringDialog::KEY_PORTNUMBER, 2},
        {CreateStringDialog::KEY_PORTNUMBERAUTOINCREMENT, true},
        {CreateStringDialog::KEY_BASENAME, QStringLiteral("Bay")},
        {CreateStringDialog::KEY_DEFAULTADDBUTTON, 1}};
    // Values are compared as text, so an int, a bool or a string stored under either type compares
    // equal.
    for (const auto& key : written) {
        QVERIFY2(key.first.startsWith(QStringLiteral("/CreateString/")), qPrintable(key.first));
        QCOMPARE(settings.value(key.first).toString(), key.second.toString());
    }
    // The port key is pinned by its exact text, so renaming the constant cannot change what old
    // settings files hold.
    QCOMPARE(CreateStringDialog::KEY_PORTNUMBER, QStringLiteral("/CreateString/portnum"));
    // The run must not overwrite settings outside its own group.
    QCOMPARE(settings.value(QStringLiteral("/grid")).toInt(), 12);

    CreateStringDialog dialog(model.get(), nullptr);
    QVERIFY(child<QToolButton>(dialog, "m_tileButton")->isChecked());
    QCOMPARE(dialog.layoutType(), CreateStringDialog::Tile);
    QCOMPARE(rowsField(dialog)->value(), 3);
    QCOMPARE(columnsField(dialog)->value(), 4);
    QVERIFY(child<QRadioButton>(dialog, "m_rightToLeft")->isChecked());
    QVERIFY(child<QRadioButton>(dialog, "m_bottomToTop")->isChecked());
    QCOMPARE(dialog.layoutOrder(), StringLayoutWidget::BottomRightColumns);
    QVERIFY(dialog.raster());
    // Corner 2 is the one `BottomRightColumns` starts from.
    QCOMPARE(dialog.layoutWidget()->corner(), 2);
    QCOMPARE(child<QComboBox>(dialog, "m_controllerComboBox")->currentText(),
             QStringLiteral("0010ABCD Atrium"));
    QVERIFY(child<QRadioButton>(dialog, "m_existingInterfaceRadioButton")->isChecked());
    QCOMPARE(child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->value(), 7);
    // Stored port 2 plus one for auto-increment gives 3.
    QCOMPARE(child<QSpinBox>(dialog, "m_portNumberSpinBox")->value(), 3);
    QVERIFY(child<QCheckBox>(dialog, "m_portNumberAutoIncrement")->isChecked());
    QCOMPARE(child<QLineEdit>(dialog, "m_nameLineEdit")->text(), QStringLiteral("Bay"));
    // Default add button 1 makes Add Below the default button, and Add Right not.
    QVERIFY(child<QPushButton>(dialog, "buttonAddBelow")->isDefault());
    QVERIFY(!child<QPushButton>(dialog, "buttonAddRight")->isDefault());
}

void TestCreateStringDialog::writtenOnRefusalNotOnCancel()
{
    auto model = MapModelFixture::newModel();
    addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"));
    {
        CreateStringDialog dialog(model.get(), nullptr);
        columnsField(dialog)->setValue(5);
        // A real click on Cancel, so the dialog's own cancel path runs.
        QTest::mouseClick(child<QPushButton>(dialog, "buttonCancel"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QSettings settings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
    // QSettings lists `/grid` as `grid`; Cancel is expected to add no key.
    QCOMPARE(settings.allKeys(), QStringList{QStringLiteral("grid")});

    CreateStringDialog dialog(model.get(), nullptr);
    columnsField(dialog)->setValue(6);
    // The interface disappears after the dialog has listed it, so the run cannot find its chosen
    // interface.
    model->deleteController(0x10ABCD, true);
    QList<BoxSeen> boxes;
    recordBoxes(boxes);
    // The run fails and is answered by a "Find Failure" box.
    dialog.handleAddRightClicked();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Find Failure"));
    // Synced so that this QSettings object sees what the dialog wrote through its own.
    settings.sync();
    // Even the failed run stores all fifteen CreateString keys beside `grid`.
    QCOMPARE(settings.allKeys().size(), 16);
    QCOMPARE(settings.value(CreateStringDialog::KEY_COLUMNS).toInt(), 6);
    // 0 records that Add Right was used.
    QCOMPARE(settings.value(CreateStringDialog::KEY_DEFAULTADDBUTTON).toInt(), 0);
}

void TestCreateStringDialog::badStoredSettings_data()
{
    // The settings key to corrupt.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("shown");
    // -1 stands for a value never written; the rows field then shows 50.
    QTest::newRow("rows never written") << CreateStringDialog::KEY_ROWS << QVariant(-1)
                                        << "m_numRowsSpinBox" << 50;
    // Text that does not read as a number also falls back to 50.
    QTest::newRow("rows abc") << CreateStringDialog::KEY_ROWS << QVariant(QStringLiteral("abc"))
                              << "m_numRowsSpinBox" << 50;
    // Columns are limited to 1000.
    QTest::newRow("columns 5000") << CreateStringDialog::KEY_COLUMNS << QVariant(5000)
                                  << "m_numColumnsSpinBox" << 1000;
    // Atrium has two ports, so port 40 comes back as 2.
    QTest::newRow("port 40") << CreateStringDialog::KEY_PORTNUMBER << QVariant(40)
                             << "m_portNumberSpinBox" << 2;
    // DMX addresses end at 512.
    QTest::newRow("address 600") << CreateStringDialog::KEY_BASEDMXADDR << QVariant(600)
                                 << "m_dmxAddressSpinBox" << 512;
}

void TestCreateStringDialog::badStoredSettings()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, field);
    QFETCH(int, shown);
    store(key, value);
    // Every row also stores an unknown layout type and an interface that is not in the map, to
    // check those fallbacks alongside the row's field.
    store(CreateStringDialog::KEY_LAYOUT, 9);
    store(CreateStringDialog::KEY_INTERFACE, QStringLiteral("FFFF Nowhere"));
    auto model = MapModelFixture::newModel();
    // Atrium is the only interface, with two ports.
    addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 2);
    CreateStringDialog dialog(model.get(), nullptr);
    QCOMPARE(child<QSpinBox>(dialog, field.toLatin1().constData())->value(), shown);
    // Layout 9 falls back to horizontal.
    QVERIFY(child<QToolButton>(dialog, "m_horizontalButton")->isChecked());
    QCOMPARE(dialog.layoutType(), CreateStringDialog::Horizontal);
    // The unknown stored interface gives way to the one listed.
    QCOMPARE(child<QComboBox>(dialog, "m_controllerComboBox")->currentText(),
             QStringLiteral("0010ABCD Atrium"));
}

void TestCreateStringDialog::restoringFollowsInterfaceAndPort()
{
    auto model = MapModelFixture::newModel();
    // "Other" has eight ports, so a port maximum of 3 can only have come from Atrium.
    addInterface(*model, 0xAAAA, QStringLiteral("Other"), 8);
    Controller* atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 3);
    addLight(*model, atrium, 1, 9); // port 2, address 10 to 12
    // Stored as its combo text, uid then name.
    store(CreateStringDialog::KEY_INTERFACE, QStringLiteral("0010ABCD Atrium"));
    store(CreateStringDialog::KEY_PORTNUMBER, 2);
    store(CreateStringDialog::KEY_DMXAUTOSET, true);
    CreateStringDialog dialog(model.get(), nullptr);
    // The port count is Atrium's own, and fixed while an existing interface is chosen.
    QCOMPARE(child<QSpinBox>(dialog, "m_numPortsSpinBox")->value(), 3);
    QVERIFY(!child<QSpinBox>(dialog, "m_numPortsSpinBox")->isEnabled());
    QCOMPARE(child<QSpinBox>(dialog, "m_portNumberSpinBox")->maximum(), 3);
    // The light already on port 2 uses addresses 10 to 12, so auto-set proposes 13.
    QCOMPARE(child<QLineEdit>(dialog, "m_dmxAutoSetValue")->text(), QStringLiteral("13"));
    QCOMPARE(child<QSpinBox>(dialog, "m_dmxAddressSpinBox")->value(), 13);
}

namespace {

// Lights as a scan hands them over: uid, fixture uid, port and interface set,
// not in the map. Those the map does not take are deleted with the list.
struct FoundLights
{
    // `port` is zero-based, as `Light::portNumber()` is. Lights get serial-style uids and fixture
    // uids of their own, one apiece.
    FoundLights(MapModel& model, Controller* controller, int count, int port)
        : model(model)
    {
        for (int i = 0; i < count; ++i) {
            // Unparented, so only the destructor below or the model that takes a light deletes it.
            auto* light = new Light(nullptr);
            light->setUID(0xF00D0000u + quint64(i));
            light->setFixtureUID(0xFEED0000u + quint64(i));
            light->setPortNumber(uchar(port));
            light->setControllerUID(controller->uid());
            lights << light;
        }
    }
    // A light the model now holds is the model's to delete. Any other, such as one whose uid the
    // model already knew, is deleted here.
    ~FoundLights()
    {
        for (Light* light : lights) {
            // Compared by pointer, so a different light under the same uid still counts as not
            // taken.
            if (model.getLight(light->uid()) != light)
                delete light;
        }
    }
    MapModel& model;
    QList<Light*> lights;
};

} // namespace

void TestCreateStringDialog::presetLightsOnALine()
{
    auto model = MapModelFixture::newModel();
    // Listed first, so the preset has to move the combo to Atrium.
    addInterface(*model, 0xAAAA, QStringLiteral("Other"), 1);
    Controller* atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 4);
    // Port index 2 is port 3 in the fields.
    FoundLights found(*model, atrium, 30, 2);
    CreateStringDialog dialog(model.get(), nullptr);
    // The found lights are handed over before `show()`, where the presets take effect.
    dialog.setLights(found.lights);
    dialog.setController(atrium->uid());
    dialog.setBaseDmxAddress(1);
    dialog.setTitleBar(QStringLiteral("Found 30 lights on port 3"));
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Found 30 lights on port 3"));
    auto* port = child<QSpinBox>(dialog, "m_portNumberSpinBox");
    QCOMPARE(port->value(), 3);
    // The port comes from the found lights and cannot be changed, nor can auto-increment move it.
    QVERIFY(!port->isEnabled());
    QVERIFY(!child<QCheckBox>(dialog, "m_portNumberAutoIncrement")->isEnabled());
    // 30 found lights on the starting horizontal layout force 1 row by 30 columns, and both fields
    // are locked.
    QCOMPARE(rowsField(dialog)->value(), 1);
    QCOMPARE(columnsField(dialog)->value(), 30);
    QVERIFY(!rowsField(dialog)->isEnabled());
    QVERIFY(!columnsField(dialog)->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "buttonAddRight")->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "buttonAddBelow")->isEnabled());
    // The note asking to match the count is hidden because the counts already match.
    QVERIFY(child<QLabel>(dialog, "m_labelNote")->isHidden());

    // Adds the found light objects themselves, not copies.
    dialog.handleAddRightClicked();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(model->getLights().size(), 30);
    // The type the run uses is "Generic 3-Ch", and every light gets that type's base serial
    // number.
    const quint64 serial =
        DeviceDictionary::getInstance()->getBaseSerialNumberForDevice(QStringLiteral("Generic 3-Ch"));
    for (int i = 0; i < 30; ++i) {
        Light* light = found.lights[i];
        // The map holds the very object the test made.
        QCOMPARE(model->getLight(light->uid()), light);
        // Uids and fixture uids from the scan are kept, not replaced with new ones.
        QCOMPARE(light->uid(), 0xF00D0000u + quint64(i));
        QCOMPARE(light->fixtureUID(), 0xFEED0000u + quint64(i));
        QCOMPARE(int(light->portNumber()), 2);
        QCOMPARE(light->controllerUID(), atrium->uid());
        QCOMPARE(light->serialNumber(), serial);
        // Channels run 0, 3, 6 and on from address 1.
        QCOMPARE(light->channel(), 3 * i);
        // Port 3 shows as 03, and the index runs from 001 to 030.
        QCOMPARE(light->name(), QStringLiteral("Atrium Generic 3-Ch Light 03-%1")
                                    .arg(i + 1, 3, 10, QLatin1Char('0')));
        QCOMPARE(light->getLightNamePrefix(), QStringLiteral("Generic 3-Ch"));
        // Placed as a new line on an empty map: from (24,12), 12 apart.
        QCOMPARE(at(light), QPoint(24 + 12 * i, 12));
        QVERIFY(atrium->getLights().contains(light->uid()));
    }
    // The presets are what is stored.
    QSettings settings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
    // Stored values are the presets (port 3, Atrium), not what the fields held before.
    QCOMPARE(settings.value(CreateStringDialog::KEY_PORTNUMBER).toInt(), 3);
    QCOMPARE(settings.value(CreateStringDialog::KEY_INTERFACE).toString(),
             QStringLiteral("0010ABCD Atrium"));
}

void TestCreateStringDialog::presetLightsInATile_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // Whether rows times columns equals the 30 found lights.
    QTest::addColumn<bool>("match");
    // 5 * 6 = 30 matches.
    QTest::newRow("5 x 6") << 5 << 6 << true;
    // 5 * 5 = 25 does not, so both Add buttons stay off and the note stays up.
    QTest::newRow("5 x 5") << 5 << 5 << false;
    QTest::newRow("6 x 5") << 6 << 5 << true;
    // A one-column tile of 30 also counts as a match.
    QTest::newRow("30 x 1") << 30 << 1 << true;
}

void TestCreateStringDialog::presetLightsInATile()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, match);
    // Tile, 7 by 8, stored, so the dialog opens with 56 cells for 30 lights.
    store(CreateStringDialog::KEY_LAYOUT, 4);
    store(CreateStringDialog::KEY_ROWS, 7);
    store(CreateStringDialog::KEY_COLUMNS, 8);
    auto model = MapModelFixture::newModel();
    Controller* atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 4);
    FoundLights found(*model, atrium, 30, 2);
    CreateStringDialog dialog(model.get(), nullptr);
    dialog.setLights(found.lights);
    dialog.setController(atrium->uid());
    dialog.show();
    // In a tile, found lights leave both counts for the user to set.
    QVERIFY(rowsField(dialog)->isEnabled());
    QVERIFY(columnsField(dialog)->isEnabled());
    QCOMPARE(rowsField(dialog)->value(), 7);
    QCOMPARE(columnsField(dialog)->value(), 8);
    // 56 cells do not match 30 lights, so adding is blocked until they do.
    QVERIFY(!child<QPushButton>(dialog, "buttonAddRight")->isEnabled());
    QVERIFY(!child<QLabel>(dialog, "m_labelNote")->isHidden());
    QCOMPARE(child<QLabel>(dialog, "m_labelNote")->text(),
             QStringLiteral("Adjust Rows and Columns to match the # of lights found, or pick "
                            "another layout."));
    rowsField(dialog)->setValue(rows);
    columnsField(dialog)->setValue(columns);
    QCOMPARE(child<QPushButton>(dialog, "buttonAddRight")->isEnabled(), match);
    QCOMPARE(child<QPushButton>(dialog, "buttonAddBelow")->isEnabled(), match);
    QCOMPARE(child<QLabel>(dialog, "m_labelNote")->isHidden(), match);
    // A line layout forces the counts again.
    child<QToolButton>(dialog, "m_verticalButton")->click();
    QCOMPARE(rowsField(dialog)->value(), 30);
    QCOMPARE(columnsField(dialog)->value(), 1);
    QVERIFY(child<QPushButton>(dialog, "buttonAddRight")->isEnabled());
}

void TestCreateStringDialog::presetFirstAddress()
{
    auto model = MapModelFixture::newModel();
    Controller* atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 4);
    // Port index 0 shows as 01 in the names.
    FoundLights found(*model, atrium, 3, 0);
    // Auto-set stored on; the preset address must still win.
    store(CreateStringDialog::KEY_DMXAUTOSET, true);
    CreateStringDialog dialog(model.get(), nullptr);
    dialog.setLights(found.lights);
    dialog.setController(atrium->uid());
    dialog.setBaseDmxAddress(10);
    dialog.show();
    auto* address = child<QSpinBox>(dialog, "m_dmxAddressSpinBox");
    // The preset address 10 is shown, and both it and auto-set are locked.
    QCOMPARE(address->value(), 10);
    QVERIFY(!address->isEnabled());
    QVERIFY(!child<QCheckBox>(dialog, "m_dmxAutoSetCheckBox")->isEnabled());
    dialog.handleAddRightClicked();
    // Address 10 is channel 9.
    QCOMPARE(found.lights[0]->channel() + 1, 10);
    // The index follows the address: (10 - 1) / 3 + 1 = 4. The third light, at 16, gets (16 - 1) /
    // 3 + 1 = 6.
    QVERIFY(found.lights[0]->name().endsWith(QStringLiteral("01-004")));
    QVERIFY(found.lights[2]->name().endsWith(QStringLiteral("01-006")));
}

void TestCreateStringDialog::presetInterface_data()
{
    // 0 presets a listed interface, 1 one added to the map after the dialog listed its interfaces,
    // and 2 a uid with no interface.
    QTest::addColumn<int>("which"); // 0 listed, 1 added after the dialog, 2 not in the map
    QTest::newRow("listed") << 0;
    QTest::newRow("not listed") << 1;
    QTest::newRow("not in the map") << 2;
}

void TestCreateStringDialog::presetInterface()
{
    QFETCH(int, which);
    auto model = MapModelFixture::newModel();
    addInterface(*model, 0xAAAA, QStringLiteral("Other"));
    Controller* atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"));
    // The stored settings choose "Other" and a new interface; the preset is checked against both.
    store(CreateStringDialog::KEY_INTERFACE, QStringLiteral("0000AAAA Other"));
    store(CreateStringDialog::KEY_NEWINTERFACE, true);
    CreateStringDialog dialog(model.get(), nullptr);
    quint64 uid = atrium->uid();
    // Added after the dialog is built, so its combo has no entry for it.
    if (which == 1)
        uid = addInterface(*model, 0xBBBB, QStringLiteral("Late"))->uid();
    if (which == 2)
        uid = 0xDEAD;
    dialog.setController(uid);
    dialog.show();
    auto* box = child<QComboBox>(dialog, "m_controllerComboBox");
    // A uid the map does not know is ignored: nothing is locked, and the stored new-interface
    // choice stands.
    if (which == 2) {
        QVERIFY(box->isEnabled());
        QVERIFY(child<QRadioButton>(dialog, "m_newInterfaceRadioButton")->isChecked());
        QVERIFY(child<QRadioButton>(dialog, "m_newInterfaceRadioButton")->isEnabled());
        return;
    }
    // An unlisted interface leaves the restored "Other" showing, but locks the choice as it does
    // for a listed one.
    QCOMPARE(box->currentText(), which == 0 ? QStringLiteral("0010ABCD Atrium")
                                            : QStringLiteral("0000AAAA Other"));
    QVERIFY(!box->isEnabled());
    // With an interface preset, the user can no longer switch to a new one.
    QVERIFY(!child<QRadioButton>(dialog, "m_newInterfaceRadioButton")->isEnabled());
    QVERIFY(child<QRadioButton>(dialog, "m_existingInterfaceRadioButton")->isEnabled());
    QVERIFY(child<QRadioButton>(dialog, "m_existingInterfaceRadioButton")->isChecked());
}

void TestCreateStringDialog::presetFixtureType_data()
{
    // The device name whose base serial the interface gets.
    QTest::addColumn<QString>("device"); // empty: a serial the dictionary does not know
    QTest::addColumn<QString>("type");
    // The expected input resolution.
    QTest::addColumn<QString>("resolution"); // empty: not looked at
    // A serial the dictionary does not know leaves the default type and 8 bit.
    QTest::newRow("unknown device") << QString() << "Generic 3-Ch" << QString();
    // For the supply device, the chained string type is chosen at 16 bit.
    QTest::newRow("supply") << QString(CatalogueNames::NduSupplyName)
                            << QString(CatalogueNames::ChainedStringName) << "16 bit";
    // A compact fixture's own name is also its type.
    QTest::newRow("compact fixture") << "Lumatrel Graze 12"
                                     << "Lumatrel Graze 12" << "16 bit";
}

void TestCreateStringDialog::presetFixtureType()
{
    QFETCH(QString, device);
    QFETCH(QString, type);
    QFETCH(QString, resolution);
    DeviceDictionary* dictionary = DeviceDictionary::getInstance();
    auto model = MapModelFixture::newModel();
    Controller* controller = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"));
    controller->setSerialNumber(device.isEmpty() ? 0x12345678u
                                                 : dictionary->getBaseSerialNumberForDevice(device));
    // Checks the round trip from name to serial and back, so that a failure points at the
    // dictionary and not at the dialog.
    if (!device.isEmpty())
        QCOMPARE(dictionary->getDeviceName(controller->getSerialNumber()), device);
    FoundLights found(*model, controller, 2, 0);
    // Found at 16 bit, which no type starts on.
    found.lights[0]->setResolution(0);
    found.lights[0]->setProperty(PropertyNames::Resolution, QStringLiteral("16 bit"));
    CreateStringDialog dialog(model.get(), nullptr);
    dialog.setLights(found.lights);
    dialog.setController(controller->uid());
    // The type shown and the name prefix of the fixture properties must agree.
    QCOMPARE(child<QComboBox>(dialog, "m_fixtureType")->currentText(), type);
    QCOMPARE(dialog.fixtureProperties()->namePrefix(), type);
    // An empty resolution column means the row expects the starting 8 bit.
    if (!resolution.isEmpty())
        QCOMPARE(child<QComboBox>(dialog, "m_inputResolution")->currentText(), resolution);
    else
        QCOMPARE(child<QComboBox>(dialog, "m_inputResolution")->currentText(),
                 QStringLiteral("8 bit"));
}

void TestCreateStringDialog::presetsWinOverSettings()
{
    store(CreateStringDialog::KEY_LAYOUT, 4);
    store(CreateStringDialog::KEY_ROWS, 7);
    store(CreateStringDialog::KEY_LAYOUTORDER, 3);
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    // These presets are set before `show()`.
    dialog.setLayoutType(CreateStringDialog::Vertical);
    dialog.setLayoutOrder(StringLayoutWidget::BottomLeftRows, true);
    dialog.setRows(12);
    dialog.setColumns(9);
    // Until `show()`, the stored tile layout is still in place.
    QCOMPARE(dialog.layoutType(), CreateStringDialog::Tile);
    dialog.show();
    // After `show()`, every preset has replaced its stored value.
    QCOMPARE(dialog.layoutType(), CreateStringDialog::Vertical);
    QCOMPARE(dialog.layoutOrder(), StringLayoutWidget::BottomLeftRows);
    QVERIFY(dialog.raster());
    QCOMPARE(rowsField(dialog)->value(), 12);
    QCOMPARE(columnsField(dialog)->value(), 9);
}

void TestCreateStringDialog::emptyLightListPresetsNothing()
{
    auto model = MapModelFixture::newModel();
    Controller* atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 4);
    CreateStringDialog dialog(model.get(), nullptr);
    // The empty list is followed by a list holding only null; neither is expected to lock
    // anything.
    dialog.setLights({});
    dialog.setLights({nullptr});
    // The interface preset alone is expected not to lock the port, counts or Add buttons.
    dialog.setController(atrium->uid());
    dialog.show();
    QVERIFY(child<QSpinBox>(dialog, "m_portNumberSpinBox")->isEnabled());
    QVERIFY(columnsField(dialog)->isEnabled());
    QVERIFY(child<QPushButton>(dialog, "buttonAddRight")->isEnabled());
    QVERIFY(child<QLabel>(dialog, "m_labelNote")->isHidden());
}

void TestCreateStringDialog::foundLightAlreadyInMapIsLeftOut()
{
    auto model = MapModelFixture::newModel();
    Controller* atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 4);
    FoundLights found(*model, atrium, 3, 0);
    // The map already holds a light of the second one's uid.
    auto* known = new Light(nullptr);
    known->setUID(found.lights[1]->uid());
    // Added before the dialog is built, so the dialog sees the uid as taken.
    QVERIFY(model->addLight(known));
    CreateStringDialog dialog(model.get(), nullptr);
    dialog.setLights(found.lights);
    dialog.setController(atrium->uid());
    dialog.show();
    dialog.handleAddRightClicked();
    QCOMPARE(model->getLight(found.lights[0]->uid()), found.lights[0]);
    // The light already in the map keeps the uid, and the found one is not added.
    QCOMPARE(model->getLight(found.lights[1]->uid()), known);
    QCOMPARE(model->getLight(found.lights[2]->uid()), found.lights[2]);
    // The one left out is still the caller's, whole.
    QCOMPARE(found.lights[1]->channel(), 3);
}

void TestCreateStringDialog::aGroupSharingAFoundLightsUidKeepsItsName()
{
    // A found light's uid is its serial, which a group of the map may carry.
    auto model = MapModelFixture::newModel();
    Controller* atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 4);
    FoundLights found(*model, atrium, 2, 0);
    // The group carries the uid of the second found light before the run.
    auto* pair = new Group(SynchronizedGroup, found.lights[1]->uid(), QStringLiteral("Pair"));
    QVERIFY(model->addGroup(pair));
    CreateStringDialog dialog(model.get(), nullptr);
    dialog.setLights(found.lights);
    dialog.setController(atrium->uid());
    dialog.show();
    dialog.handleAddRightClicked();
    // The light is still added even though a group holds its uid.
    QCOMPARE(model->getLight(found.lights[1]->uid()), found.lights[1]);
    // The run neither replaces nor renames that group.
    QCOMPARE(model->getGroup(found.lights[1]->uid()), pair);
    QCOMPARE(pair->name(), QStringLiteral("Pair"));
    // The other light gets its own group, named like the light.
    QCOMPARE(model->getGroup(found.lights[0]->uid())->name(), found.lights[0]->name());
}

void TestCreateStringDialog::presetPortBeyondInterfacePorts()
{
    auto model = MapModelFixture::newModel();
    // Atrium has one port, and the lights were found on port index 2.
    Controller* atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), 1);
    FoundLights found(*model, atrium, 2, 2);
    QList<BoxSeen> boxes;
    // The question is answered Yes.
    recordBoxes(boxes, QMessageBox::Yes);
    CreateStringDialog dialog(model.get(), nullptr);
    dialog.setLights(found.lights);
    dialog.setController(atrium->uid());
    dialog.show();
    // The field shows the lights' own port, 3, even though Atrium has only one.
    QCOMPARE(child<QSpinBox>(dialog, "m_portNumberSpinBox")->value(), 3);
    dialog.handleAddRightClicked();
    // Atrium has no port 3: asked about, and added on Yes.
    QCOMPARE(boxes.size(), 1);
    // On Yes, the lights are added and named on port 03.
    QCOMPARE(found.lights[0]->name(), QStringLiteral("Atrium Generic 3-Ch Light 03-001"));
}

// Lights that a run would put on a port the chosen interface lacks are asked
// about first, as everywhere else such lights can arise: found lights on the
// port they were found on, new ones on the port of the field, which counts
// the interface's ports but not how they are numbered. No makes nothing and
// leaves the dialog open; a new interface gets the ports it needs.
void TestCreateStringDialog::lightsOnAPortTheInterfaceLacksAskFirst_data()
{
    // True for found lights; false for a new run of 30 on the port field.
    QTest::addColumn<bool>("found");           // found lights, else a new run
    // The numbers given to the interface's port slots, in order. Empty means no interface, so the
    // run makes a new one.
    QTest::addColumn<QList<int>>("portNumbers"); // of the interface
    QTest::addColumn<int>("port");             // the lights', counted from 1
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question"); // empty: none asked
    // The question text names the port as counted from 1.
    const QString found30 = QStringLiteral("30 lights are on port 3, which Atrium does not have. They will not be "
                                           "sent until they are moved. Add anyway?");
    const QString new30 = QStringLiteral("30 lights are on port 2, which Atrium does not have. They will not be "
                                         "sent until they are moved. Add anyway?");
    QTest::newRow("found on port 3 of 2, No") << true << QList<int>{1, 2} << 3 << false << found30;
    QTest::newRow("found on port 3 of 2, Yes") << true << QList<int>{1, 2} << 3 << true << found30;
    QTest::newRow("found on a port it has") << true << QList<int>{1, 2, 3} << 3 << false << QString();
    // Ports numbered 1 and 3. Field value 2 is within the port count of two, but no port carries
    // that number.
    QTest::newRow("new on port 2 of ports 1 and 3, No") << false << QList<int>{1, 3} << 2 << false << new30;
    QTest::newRow("new on port 2 of ports 1 and 3, Yes") << false << QList<int>{1, 3} << 2 << true << new30;
    // Field value 1 is the number of the first slot, so nothing is asked.
    QTest::newRow("new on a port it has") << false << QList<int>{1, 3} << 1 << false << QString();
    // A new interface with two ports has port 2, so nothing is asked.
    QTest::newRow("new interface") << false << QList<int>() << 2 << false << QString();
}

void TestCreateStringDialog::lightsOnAPortTheInterfaceLacksAskFirst()
{
    QFETCH(bool, found);
    QFETCH(QList<int>, portNumbers);
    QFETCH(int, port);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    auto model = MapModelFixture::newModel();
    Controller* atrium = nullptr;
    if (!portNumbers.isEmpty()) {
        // One slot per listed number.
        atrium = addInterface(*model, 0x10ABCD, QStringLiteral("Atrium"), portNumbers.size());
        for (int i = 0; i < portNumbers.size(); ++i)
            atrium->setPortNumber(unsigned(i), uchar(portNumbers.at(i)));
        // Built after all the numbers are set.
        atrium->buildPortRedirect();
    }
    std::unique_ptr<FoundLights> lights;
    CreateStringDialog dialog(model.get(), nullptr);
    if (found) {
        // `port - 1` makes the zero-based port that FoundLights expects.
        lights = std::make_unique<FoundLights>(*model, atrium, 30, port - 1);
        dialog.setLights(lights->lights);
        dialog.setController(atrium->uid());
        dialog.setBaseDmxAddress(1);
        // This title is also the question box's title, as checked below.
        dialog.setTitleBar(QStringLiteral("Found 30 lights on port %1").arg(port));
    } else if (!atrium) {
        child<QRadioButton>(dialog, "m_newInterfaceRadioButton")->click();
        // Two ports, so the new interface has port 2.
        child<QSpinBox>(dialog, "m_numPortsSpinBox")->setValue(2);
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (!found) {
        // Set after `show()` so that the stored or starting layout does not override it.
        dialog.pressLayoutButton(CreateStringDialog::Horizontal);
        columnsField(dialog)->setValue(30);
        child<QSpinBox>(dialog, "m_portNumberSpinBox")->setValue(port);
        // Confirms that the port field took the value, so a clamped field cannot pass for a port
        // the interface lacks.
        QCOMPARE(child<QSpinBox>(dialog, "m_portNumberSpinBox")->value(), port);
    }
    const QString title = dialog.windowTitle();
    auto* addRight = child<QPushButton>(dialog, "buttonAddRight");
    // The answerer presses the row's button on the next modal box.
    ModalAnswerer answerer({ModalAnswerer::press(yes ? QMessageBox::Yes : QMessageBox::No)});
    QTest::mouseClick(addRight, Qt::LeftButton);
    if (question.isEmpty()) {
        QCOMPARE(answerer.seen().size(), 0);
    } else {
        QCOMPARE(answerer.seen().size(), 1);
        // The question uses the dialog's own title.
        QCOMPARE(answerer.seen().first().title, title);
        QCOMPARE(answerer.seen().first().text, question);
        // No is the default, so a careless Enter adds nothing.
        QCOMPARE(answerer.seen().first().defaultButton, QStringLiteral("&No"));
    }
    if (question.isEmpty() || yes) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(model->getLights().size(), 30);
        for (Light* light : model->getLights())
            QCOMPARE(int(light->portNumber()), port - 1);
        return;
    }
    // Nothing made, and the dialog as it was, for another choice or Cancel.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.isVisible());
    QVERIFY(addRight->isEnabled());
    QCOMPARE(model->getLights().size(), 0);
    // Only Atrium: No makes no interface either.
    QCOMPARE(model->getControllers().size(), 1);
    QCOMPARE(atrium->getLights().size(), 0);
}

void TestCreateStringDialog::fixtureRowsLieApart()
{
    auto model = MapModelFixture::newModel();
    CreateStringDialog dialog(model.get(), nullptr);
    // The checks live in LightCreationTesting, shared with other creation dialogs.
    checkFixtureRowsApart(dialog);
}

// Makes the application object that the widgets need and runs every slot above. The `.moc` include
// is needed because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCreateStringDialog)
#include "tst_createstringdialog.moc"
