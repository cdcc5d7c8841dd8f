// Mouse events go through the window system layer, as a real click does, so
// that the application's modifier state is the one a focus handler sees.
#define QTEST_QPA_MOUSE_HANDLING

#include "colordrag.h"
#include "focuswindow.h"
#include "hsbspectrumzoomwidget.h"
#include "imagecompare.h"

#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>
#include <QtTest>

// Lets QSignalSpy store VtColor arguments and lets the tests read them back with value<VtColor>().
Q_DECLARE_METATYPE(VtColor)

using namespace VtColorPickerLib;

namespace {

// A hidden widget gets its resize event only when shown.
void resizeHidden(QWidget& widget, int width, int height)
{
    // Taking the size back from the widget after resize() means the event carries the size the
    // widget accepted, not the size that was requested.
    widget.resize(width, height);
    QResizeEvent event(widget.size(), QSize());
    QCoreApplication::sendEvent(&widget, &event);
}

// Squares sit 14 px apart and are centred on zoomCenter(). At 150 x 150 the centre is (75, 75), so
// square (2, -1) is centred at (103, 61).
QPoint squareCentre(const ColorZoomWidget& grid, int x, int y)
{
    return grid.zoomCenter() + QPoint(14 * x, 14 * y);
}

// A shown, active window with a line edit and the grid.
struct GridWindow : FocusWindow
{
    // The base class owns the new zoom widget. grid keeps a typed pointer to that same widget so
    // each test can call its own methods.
    explicit GridWindow(QSize size)
        : FocusWindow(new HsbSpectrumZoomWidget, size, 40)
        , grid(static_cast<HsbSpectrumZoomWidget*>(widget))
    {
    }
    HsbSpectrumZoomWidget* grid;
};

} // namespace

class TstZoomGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void geometry_data();
    void geometry();
    void zoomControlHeight();
    void pointOffsets();
    void hueLimit();
    void saturationLimit();
    void colourInGridAndZoomArea();
    void levelTable_data();
    void levelTable();
    void levelChangeKeepsSelectedSquare();
    void leftAtHueZeroDoesNothing();
    void upInTopRowScrollsCentre();
    void keysWalkTheGrid();
    void pressAndReleaseSelect_data();
    void pressAndReleaseSelect();
    void controlClickOnlyEnablesEditing();
    void disabledGrid();
    void dragStartsFromPressedSquare();
    void settersEmitNothingAndResizeReportsArea();
    void painting();
    void degenerateSizes_data();
    void degenerateSizes();
    void noValidNeighbour();

private:
    QStringList m_drags;
};

// The metatype has to be registered before any spy records colorChanged. The drag runner stands in
// for a real drag: it stores the first VtColor payload item and returns IgnoreAction, so a test
// can check whether a drag started and what it carried without a nested event loop.
void TstZoomGrid::initTestCase()
{
    qRegisterMetaType<VtColor>();
    ColorDrag::setDragRunner([this](QDrag* drag, Qt::DropActions) {
        m_drags << ColorDrag::payloadItems(drag->mimeData(), QString::fromLatin1(VtColor::MimeType)).value(0);
        return Qt::IgnoreAction;
    });
}

// Runs after each test function, so drags recorded by one test never count in the next.
void TstZoomGrid::cleanup()
{
    m_drags.clear();
}

// Each row follows panel = 14 * squares + 1 and maxOffset = (squares - 1) / 2. For example, 9
// squares give a 127 px panel. Size 20000 shows that the count is capped at 999.
void TstZoomGrid::geometry_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("squares");
    QTest::addColumn<int>("maxOffset");
    QTest::addColumn<int>("panel");
    QTest::newRow("150") << 150 << 9 << 4 << 127;
    QTest::newRow("165") << 165 << 11 << 5 << 155;
    QTest::newRow("53") << 53 << 3 << 1 << 43;
    QTest::newRow("52") << 52 << 1 << 0 << 15;
    QTest::newRow("20000") << 20000 << 999 << 499 << 14 * 999 + 1;
}

void TstZoomGrid::geometry()
{
    QFETCH(int, size);
    QFETCH(int, squares);
    QFETCH(int, maxOffset);
    QFETCH(int, panel);
    HsbSpectrumZoomWidget columns;
    // The second dimension is held at 100 so that only the axis under test changes. The same row
    // data is then checked on the other axis.
    resizeHidden(columns, size, 100);
    QCOMPARE(columns.zoomWidthInSquares(), squares);
    QCOMPARE(columns.maxGridXOffset(), maxOffset);
    QCOMPARE(columns.getBackgroundGridRect().width(), panel);
    // The panel is centred. At size 150 its left edge is 75 - 63 = 12.
    QCOMPARE(columns.getBackgroundGridRect().left(), size / 2 - panel / 2);
    HsbSpectrumZoomWidget rows;
    resizeHidden(rows, 100, size);
    QCOMPARE(rows.zoomHeightInSquares(), squares);
    QCOMPARE(rows.maxGridYOffset(), maxOffset);
    QCOMPARE(rows.getBackgroundGridRect().height(), panel);
}

void TstZoomGrid::zoomControlHeight()
{
    HsbSpectrumZoomWidget grid;
    QWidget control;
    grid.setZoomControlWidget(&control);
    // The control's height is pinned: minimum and maximum are equal and follow the grid's height,
    // 131 at 150 and 19 at 20.
    resizeHidden(grid, 150, 150);
    QCOMPARE(control.minimumHeight(), 131);
    QCOMPARE(control.maximumHeight(), 131);
    resizeHidden(grid, 150, 20);
    QCOMPARE(control.minimumHeight(), 19);
    QCOMPARE(control.maximumHeight(), 19);
}

void TstZoomGrid::pointOffsets()
{
    HsbSpectrumZoomWidget grid;
    resizeHidden(grid, 150, 150);
    const QPoint c = grid.zoomCenter();
    QCOMPARE(c, QPoint(75, 75));
    int x = 9;
    int y = 9;
    // x and y start at 9 to show that the call overwrites them. A 7 px offset already falls in
    // column 1, while 6 px stays in column 0.
    grid.calculateSelectedColorGridOffsets(c + QPoint(7, 0), x, y);
    QCOMPARE(x, 1);
    QCOMPARE(y, 0);
    grid.calculateSelectedColorGridOffsets(c + QPoint(6, 0), x, y);
    QCOMPARE(x, 0);
    // -21 px vertically lands in row -2: row -2 is centred at -28 and covers -35 to -22, and its
    // upper neighbour row -1 begins at -21, so this checks the boundary rounding on the negative
    // side.
    grid.calculateSelectedColorGridOffsets(c + QPoint(-7, -21), x, y);
    QCOMPARE(x, -1);
    QCOMPARE(y, -2);
    // Column 4 is centred at +56 and ends at +62, which is the right edge of the 9-square grid.
    QVERIFY(grid.isPointOnGrid(c + QPoint(62, 0)));
    QVERIFY(!grid.isPointOnGrid(c + QPoint(63, 0)));
}

void TstZoomGrid::hueLimit()
{
    HsbSpectrumZoomWidget grid;
    resizeHidden(grid, 150, 150);
    // The default hue step is 13. Column -1 would be hue -8; it clamps to 0 and still counts as
    // valid. Column -2 would be -21; it is invalid and reads as black.
    grid.setColor(VtColor::fromHsv8(5, 128, 200));
    QVERIFY(grid.isValidSquareAt(squareCentre(grid, -1, 0)));
    QCOMPARE(grid.getColorInGrid(-1, 0).hue8(), 0);
    QVERIFY(!grid.isValidSquareAt(squareCentre(grid, -2, 0)));
    QCOMPARE(grid.getColorAtPoint(squareCentre(grid, -2, 0)), VtColor(Qt::black));
    QVERIFY(grid.hueIsValid(354, 13));  // 367 clamps to 359; 354 is below it
    // Unlike the case above, a step of 26 from 354 does not pass the check.
    QVERIFY(!grid.hueIsValid(354, 26));
}

void TstZoomGrid::saturationLimit()
{
    HsbSpectrumZoomWidget grid;
    resizeHidden(grid, 150, 150);
    // The saturation step is 9, and negative rows raise saturation. Row -1 would be 259 and clamps
    // to 255; row -2 would be 268 and is rejected. Lower rows such as row 4 stay in range.
    grid.setColor(VtColor::fromHsv8(100, 250, 200));
    QVERIFY(grid.isValidSquareAt(squareCentre(grid, 0, -1)));
    QCOMPARE(grid.getColorInGrid(0, -1).saturation8(), 255);
    QVERIFY(!grid.isValidSquareAt(squareCentre(grid, 0, -2)));
    QVERIFY(grid.isValidSquareAt(squareCentre(grid, 3, 4)));
}

void TstZoomGrid::colourInGridAndZoomArea()
{
    HsbSpectrumZoomWidget grid;
    resizeHidden(grid, 150, 150);
    grid.setColor(VtColor::fromHsv8(180, 128, 200));
    // Column 1 adds one hue step and row -1 adds one saturation step: 180 + 13 = 193 and 128 + 9 =
    // 137.
    QCOMPARE(grid.getColorInGrid(1, -1), VtColor::fromHsv8(193, 137, 200, 255, ColorUtils::ProfileGenericRgb));
    // The area is normalised. Left = (180 - 4 * 13) / 359, width = 8 * 13 / 359. Top is counted
    // down from saturation 255: (255 - (128 + 4 * 9)) / 255 = 91 / 255, and height = 8 * 9 / 255.
    const QRectF area = grid.getZoomArea();
    QVERIFY(qFuzzyCompare(area.left(), 128.0 / 359));
    QVERIFY(qFuzzyCompare(area.top(), 91.0 / 255));
    QVERIFY(qFuzzyCompare(area.width(), 104.0 / 359));
    QVERIFY(qFuzzyCompare(area.height(), 72.0 / 255));
}

// Levels below 1 use level 1's steps and levels above 9 use level 9's steps, but getZoomLevel()
// still returns the value that was set.
void TstZoomGrid::levelTable_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("hueStep");
    QTest::addColumn<int>("saturationStep");
    QTest::newRow("-3") << -3 << 13 << 9;
    QTest::newRow("0") << 0 << 13 << 9;
    QTest::newRow("1") << 1 << 13 << 9;
    QTest::newRow("2") << 2 << 11 << 8;
    QTest::newRow("5") << 5 << 7 << 5;
    QTest::newRow("8") << 8 << 3 << 2;
    QTest::newRow("9") << 9 << 2 << 1;
    QTest::newRow("42") << 42 << 2 << 1;
}

void TstZoomGrid::levelTable()
{
    QFETCH(int, level);
    QFETCH(int, hueStep);
    QFETCH(int, saturationStep);
    HsbSpectrumZoomWidget grid;
    QCOMPARE(grid.getZoomLevel(), 0);
    QCOMPARE(grid.getHueStep(), 13);
    grid.setZoomLevel(level);
    QCOMPARE(grid.getZoomLevel(), level);
    QCOMPARE(grid.getHueStep(), hueStep);
    QCOMPARE(grid.getSaturationStep(), saturationStep);
    QCOMPARE(grid.minNumZoomLevel(), 1);
    QCOMPARE(grid.maxNumZoomLevel(), 9);
}

void TstZoomGrid::levelChangeKeepsSelectedSquare()
{
    GridWindow window(QSize(150, 150));
    QVERIFY(window.ok);
    HsbSpectrumZoomWidget* grid = window.grid;
    grid->setHighlightEnabled(false);
    grid->setColor(VtColor::fromHsv8(180, 128, 200));
    // Level 1 has hue step 13, so clicking column 2 selects hue 180 + 26 = 206.
    grid->setZoomLevel(1);
    QSignalSpy spy(grid, &HsbSpectrumZoomWidget::colorChanged);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, squareCentre(*grid, 2, 0));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(grid->getSelectedColor().hue8(), 206);
    // At level 9 the hue step is 2. The centre moves to 206 - 2 * 2 = 202, so the selected square
    // stays in column 2 and keeps hue 206, and the spy count stays at 1.
    grid->setZoomLevel(9);
    QCOMPARE(grid->getCenterColor().hue8(), 202);
    QCOMPARE(grid->getSelectedSquareXOffset(), 2);
    QCOMPARE(grid->getSelectedSquareYOffset(), 0);
    QCOMPARE(grid->getSelectedColor().hue8(), 206);
    QCOMPARE(grid->getColorInGrid(2, 0).hue8(), 206);
    QCOMPARE(spy.count(), 1);
}

void TstZoomGrid::leftAtHueZeroDoesNothing()
{
    HsbSpectrumZoomWidget grid;
    resizeHidden(grid, 150, 150);
    // Hue 0 has no valid square to its left, so moveLeft() leaves column 0 selected and emits
    // nothing.
    grid.setColor(VtColor::fromHsv8(0, 100, 200));
    QSignalSpy spy(&grid, &HsbSpectrumZoomWidget::colorChanged);
    grid.moveLeft();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(grid.getSelectedSquareXOffset(), 0);
}

void TstZoomGrid::upInTopRowScrollsCentre()
{
    HsbSpectrumZoomWidget grid;
    resizeHidden(grid, 150, 150);
    grid.setColor(VtColor::fromHsv8(100, 100, 200));
    // -4 is the top row of the 9-row grid.
    grid.setSelectedSquareYOffset(-4);
    QSignalSpy spy(&grid, &HsbSpectrumZoomWidget::colorChanged);
    // Moving up from the top row keeps the row and scrolls instead: centre saturation goes from
    // 100 to 109, one step. The colour emitted is row -4's colour under the new centre, 109 + 4 *
    // 9 = 145.
    grid.moveUp();
    QCOMPARE(grid.getSelectedSquareYOffset(), -4);
    QCOMPARE(grid.getCenterColor().saturation8(), 109);
    QCOMPARE(spy.count(), 1);
    const VtColor emitted = spy.at(0).at(0).value<VtColor>();
    QCOMPARE(emitted.saturation8(), 109 + 36);
    QCOMPARE(emitted, grid.getColorInGrid(0, -4));
}

void TstZoomGrid::keysWalkTheGrid()
{
    HsbSpectrumZoomWidget grid;
    resizeHidden(grid, 150, 150);
    grid.setColor(VtColor::fromHsv8(100, 100, 200));
    QSignalSpy spy(&grid, &HsbSpectrumZoomWidget::colorChanged);
    const struct
    {
        int key;
        int x;
        int y;
    } steps[] = {{Qt::Key_Right, 1, 0}, {Qt::Key_Down, 1, 1}, {Qt::Key_Left, 0, 1}, {Qt::Key_Up, 0, 0}};
    for (const auto& step : steps) {
        QKeyEvent event(QEvent::KeyPress, step.key, Qt::NoModifier);
        QCoreApplication::sendEvent(&grid, &event);
        // Arrow keys are accepted. Each key moves the selection one square and emits one colour.
        QVERIFY(event.isAccepted());
        QCOMPARE(grid.getSelectedSquareXOffset(), step.x);
        QCOMPARE(grid.getSelectedSquareYOffset(), step.y);
    }
    QCOMPARE(spy.count(), 4);
    // Right emits hue 100 + 13 = 113. Down then emits saturation 100 - 9 = 91, because rows
    // further down lower the saturation.
    QCOMPARE(spy.at(0).at(0).value<VtColor>().hue8(), 113);
    QCOMPARE(spy.at(1).at(0).value<VtColor>().saturation8(), 91);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &other);
    // Keys the grid does not handle are left unaccepted, so they can propagate to the parent.
    QVERIFY(!other.isAccepted());
    // At the right edge the centre scrolls by one hue step.
    grid.setSelectedSquareXOffset(4);
    grid.moveRight();
    QCOMPARE(grid.getSelectedSquareXOffset(), 4);
    QCOMPARE(grid.getCenterColor().hue8(), 113);
}

void TstZoomGrid::pressAndReleaseSelect_data()
{
    QTest::addColumn<QPoint>("pressOffset");
    QTest::addColumn<QPoint>("releaseOffset");
    QTest::addColumn<bool>("selects");
    // Centre hue 5: column -2 is dark grey. Offset 6 lies off the grid.
    QTest::newRow("valid to valid") << QPoint(1, 1) << QPoint(2, -1) << true;
    QTest::newRow("same square") << QPoint(3, 0) << QPoint(3, 0) << true;
    QTest::newRow("press off grid") << QPoint(6, 0) << QPoint(1, 0) << false;
    QTest::newRow("release off grid") << QPoint(1, 0) << QPoint(1, 6) << false;
    QTest::newRow("press on grey") << QPoint(-2, 0) << QPoint(1, 0) << false;
    QTest::newRow("release on grey") << QPoint(1, 0) << QPoint(-3, 1) << false;
}

// A colour is selected only when both press and release land on valid squares. The selection then
// follows the release square, not the press square.
void TstZoomGrid::pressAndReleaseSelect()
{
    QFETCH(QPoint, pressOffset);
    QFETCH(QPoint, releaseOffset);
    QFETCH(bool, selects);
    GridWindow window(QSize(150, 150));
    QVERIFY(window.ok);
    HsbSpectrumZoomWidget* grid = window.grid;
    grid->setHighlightEnabled(false);
    grid->setColor(VtColor::fromHsv8(5, 128, 200));
    // Highlighting is switched off before the spy starts, as in the other window tests, so that
    // only the press and release below can make the grid emit.
    QSignalSpy spy(grid, &HsbSpectrumZoomWidget::colorChanged);
    const QPoint press = squareCentre(*grid, pressOffset.x(), pressOffset.y());
    const QPoint release = squareCentre(*grid, releaseOffset.x(), releaseOffset.y());
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, release);
    QCOMPARE(spy.count(), selects ? 1 : 0);
    if (selects) {
        QCOMPARE(grid->getSelectedSquareXOffset(), releaseOffset.x());
        QCOMPARE(grid->getSelectedSquareYOffset(), releaseOffset.y());
        QCOMPARE(spy.at(0).at(0).value<VtColor>(), grid->getColorInGrid(releaseOffset.x(), releaseOffset.y()));
    } else {
        QCOMPARE(grid->getSelectedSquareXOffset(), 0);
        QCOMPARE(grid->getSelectedSquareYOffset(), 0);
    }
}

void TstZoomGrid::controlClickOnlyEnablesEditing()
{
    GridWindow window(QSize(150, 150));
    QVERIFY(window.ok);
    HsbSpectrumZoomWidget* grid = window.grid;
    grid->setColor(VtColor::fromHsv8(100, 128, 200));
    QSignalSpy spy(grid, &HsbSpectrumZoomWidget::colorChanged);
    const QPoint square = squareCentre(*grid, 1, 1);
    // Because of QTEST_QPA_MOUSE_HANDLING, the focus handler sees Control as it would on a real
    // click. The click then only gives focus and turns editing on. A plain click afterwards
    // selects as usual.
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ControlModifier, square);
    QVERIFY(grid->hasFocus());
    QCOMPARE(spy.count(), 0);
    QVERIFY(grid->getEditingEnabled());
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, square);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(grid->getSelectedSquareXOffset(), 1);
}

void TstZoomGrid::disabledGrid()
{
    GridWindow window(QSize(150, 150));
    QVERIFY(window.ok);
    HsbSpectrumZoomWidget* grid = window.grid;
    grid->setHighlightEnabled(false);
    grid->setColor(VtColor::fromHsv8(100, 128, 200));
    const QImage enabled = grid->grab().toImage();
    // The "enabled" image is grabbed first, so the disabled image can be compared pixel by pixel
    // against it.
    grid->setEnabled(false);
    QSignalSpy spy(grid, &HsbSpectrumZoomWidget::colorChanged);
    // Neither keyboard moves nor clicks change the selection while the grid is disabled.
    grid->moveUp();
    grid->moveRight();
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, squareCentre(*grid, 1, 1));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(grid->getSelectedSquareXOffset(), 0);
    const QImage disabled = grid->grab().toImage();
    // A square's pixel under black of alpha 100.
    const QPoint p = squareCentre(*grid, 2, 2);
    // 155 / 255 is what remains after black with alpha 100 is drawn on top. The tolerance of 2
    // absorbs rounding.
    QVERIFY(qAbs(disabled.pixelColor(p).green() - enabled.pixelColor(p).green() * 155 / 255) <= 2);
}

void TstZoomGrid::dragStartsFromPressedSquare()
{
    GridWindow window(QSize(150, 150));
    QVERIFY(window.ok);
    HsbSpectrumZoomWidget* grid = window.grid;
    grid->setHighlightEnabled(false);
    grid->setColor(VtColor::fromHsv8(100, 128, 200));
    const QPoint press = squareCentre(*grid, 1, -1);
    const int distance = QApplication::startDragDistance();
    // The drag starts once the pointer has moved startDragDistance() from the press, not one pixel
    // sooner. It carries the pressed square's colour and leaves the selection on the centre.
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(grid, press + QPoint(distance - 1, 0));
    QCOMPARE(m_drags.size(), 0);
    QTest::mouseMove(grid, press + QPoint(distance, 0));
    QCOMPARE(m_drags.size(), 1);
    QCOMPARE(m_drags.first(), grid->getColorInGrid(1, -1).aName());
    QCOMPARE(grid->getSelectedColor(), grid->getCenterColor());
    QCOMPARE(grid->getSelectedSquareXOffset(), 0);
    // A real drag takes the release; the stand-in runner leaves it here.
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, press + QPoint(distance, 0));

    m_drags.clear();
    // A press 3 px left of the panel lies off the grid, so even a long move starts no drag.
    const QPoint left(grid->getBackgroundGridRect().left() - 3, grid->zoomCenter().y());
    QTest::mousePress(grid, Qt::LeftButton, Qt::NoModifier, left);
    QTest::mouseMove(grid, left + QPoint(0, 3 * distance));
    QTest::mouseRelease(grid, Qt::LeftButton, Qt::NoModifier, left + QPoint(0, 3 * distance));
    QCOMPARE(m_drags.size(), 0);
}

void TstZoomGrid::settersEmitNothingAndResizeReportsArea()
{
    HsbSpectrumZoomWidget grid;
    QSignalSpy colours(&grid, &HsbSpectrumZoomWidget::colorChanged);
    QSignalSpy areas(&grid, &HsbSpectrumZoomWidget::zoomAreaChanged);
    VtColor translucent = VtColor::fromHsv8(40, 50, 60, 128);
    // Selecting a square first shows that setColor() resets the selection to the centre.
    grid.setSelectedSquareXOffset(2);
    grid.setColor(translucent);
    // setColor() forces the top byte of alpha to 255, so the translucent input is stored opaque.
    // setCenterColor() does the same below.
    QCOMPARE(grid.getCenterColor().alpha >> 24, 255u);
    QCOMPARE(grid.getSelectedSquareXOffset(), 0);
    grid.setSelectedSquareYOffset(-1);
    grid.setCenterColor(VtColor::fromRgb8(10, 200, 30, 7));
    QCOMPARE(grid.getSelectedColor().alpha >> 24, 255u);
    QCOMPARE(grid.getSelectedSquareYOffset(), 0);
    QCOMPARE(colours.count(), 0);
    // Setters emit no colorChanged. A resize emits zoomAreaChanged exactly once, with the area
    // getZoomArea() then reports.
    resizeHidden(grid, 165, 150);
    QCOMPARE(areas.count(), 1);
    QCOMPARE(areas.at(0).at(0).toRectF(), grid.getZoomArea());
}

void TstZoomGrid::painting()
{
    GridWindow window(QSize(150, 150));
    QVERIFY(window.ok);
    HsbSpectrumZoomWidget* grid = window.grid;
    // The same centre, hue 5, as in the hue limit tests, so column -3 (hue 5 - 39) lies past hue 0
    // and is drawn dark grey.
    grid->setColor(VtColor::fromHsv8(5, 128, 200));
    grid->setSelectedSquareXOffset(1);
    const QImage image = grid->grab().toImage();
    const QPoint c = grid->zoomCenter();
    // The panel between columns 2 and 3, and left of the outer column.
    COMPARE_PIXELS(image.pixel(c.x() + 35, c.y() + 28), QColor(16, 16, 16).rgba());
    const QRect panel = grid->getBackgroundGridRect();
    COMPARE_PIXELS(image.pixel(panel.left(), c.y()), QColor(16, 16, 16).rgba());
    COMPARE_PIXELS(image.pixel(squareCentre(*grid, -3, 2)), QColor(Qt::darkGray).rgba());
    // Column 3, row 2: hue 5 + 3 * 13 = 44 and saturation 128 - 2 * 9 = 110.
    COMPARE_PIXELS(image.pixel(squareCentre(*grid, 3, 2)), QColor::fromHsv(5 + 39, 128 - 18, 200).rgb());
    // The selected square's white outline.
    const QPoint s = squareCentre(*grid, 1, 0);
    // Pixels 7 px from the centre of the selected square, on all four sides, lie on its white
    // outline.
    COMPARE_PIXELS(image.pixel(s.x() - 7, s.y()), QColor(Qt::white).rgba());
    COMPARE_PIXELS(image.pixel(s.x() + 7, s.y()), QColor(Qt::white).rgba());
    COMPARE_PIXELS(image.pixel(s.x(), s.y() - 7), QColor(Qt::white).rgba());
    COMPARE_PIXELS(image.pixel(s.x(), s.y() + 7), QColor(Qt::white).rgba());

    // With focus, the border outside the panel reads, going outwards: two white pixels, then dark
    // grey, then black.
    grid->setFocus();
    const QImage focused = grid->grab().toImage();
    COMPARE_PIXELS(focused.pixel(panel.left() - 1, c.y()), QColor(Qt::white).rgba());
    COMPARE_PIXELS(focused.pixel(panel.left() - 2, c.y()), QColor(Qt::white).rgba());
    COMPARE_PIXELS(focused.pixel(panel.left() - 3, c.y()), QColor(Qt::darkGray).rgba());
    COMPARE_PIXELS(focused.pixel(panel.left() - 4, c.y()), QColor(Qt::black).rgba());
}

void TstZoomGrid::degenerateSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("0 x 0") << QSize(0, 0);
    QTest::newRow("1 x 1000") << QSize(1, 1000);
    QTest::newRow("20000 x 60") << QSize(20000, 60);
}

// Only checks that every call returns at sizes that give zero squares, one column, or the
// 999-square cap, with a zoom control attached.
void TstZoomGrid::degenerateSizes()
{
    QFETCH(QSize, size);
    HsbSpectrumZoomWidget grid;
    QWidget control;
    grid.setZoomControlWidget(&control);
    resizeHidden(grid, size.width(), size.height());
    // Hue 359 with saturation 255 sits at the upper limit of both axes, so the moves below must
    // deal with invalid neighbours.
    grid.setColor(VtColor::fromHsv8(359, 255, 10));
    QVERIFY(grid.zoomWidthInSquares() <= 999);
    grid.getZoomArea();
    grid.grab();
    for (int i = 0; i < 3; ++i) {
        grid.moveUp();
        grid.moveDown();
        grid.moveLeft();
        grid.moveRight();
    }
    grid.gridClicked(QPoint(0, 0));
    grid.gridClicked(QPoint(size.width() / 2, size.height() / 2));
    grid.setZoomLevel(5);
    grid.grab();
}

void TstZoomGrid::noValidNeighbour()
{
    // Hue 0 blocks moving left. Saturation 255 blocks moving up and saturation 0 blocks moving
    // down, so each of those moves emits nothing, while moving right still emits.
    for (int saturation : {0, 255}) {
        HsbSpectrumZoomWidget grid;
        resizeHidden(grid, 150, 150);
        grid.setHighlightEnabled(false);
        grid.setColor(VtColor::fromHsv8(0, saturation, 128));
        QSignalSpy spy(&grid, &HsbSpectrumZoomWidget::colorChanged);
        grid.moveLeft();
        QCOMPARE(spy.count(), 0);
        if (saturation == 255)
            grid.moveUp();
        else
            grid.moveDown();
        QCOMPARE(spy.count(), 0);
        grid.moveRight();
        QCOMPARE(spy.count(), 1);
        // After moving right the centre is still hue 0, so column -1 is still invalid and clicking
        // it is ignored. Clicking the centre square selects it again, which emits.
        grid.gridClicked(squareCentre(grid, -1, 0));
        QCOMPARE(spy.count(), 1);
        grid.gridClicked(squareCentre(grid, 0, 0));
        QCOMPARE(spy.count(), 2);
        grid.grab();
    }
}

QTEST_MAIN(TstZoomGrid)
#include "tst_zoomgrid.moc"
