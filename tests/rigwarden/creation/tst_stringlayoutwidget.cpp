/*
 * Exercises the string dialog's numbering picker, StringLayoutWidget, along with the count field
 * and its validator. The picker tests size it 51 by 51, set a starting order with restoreState and
 * click points in it. They then compare corner(), clickCount(), raster() and the shown picture
 * with expected(), which turns one of the four pictures by the corner's quarter turns. A
 * QSignalSpy counts layoutChanged and checks the order and raster it carries. The count field is
 * typed into inside a FocusWindow, and VtIntValidator is called directly and watched for its
 * acceptableValue signal.
 */
#include "focuswindow.h"
#include "imagecompare.h"
#include "lightspinbox.h"
#include "stringlayoutpictures.h"
#include "stringlayoutwidget.h"
#include "vtintvalidator.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// The string dialog's small widgets: the numbering picker, the count field
// and its validator.
class TestStringLayoutWidget : public QObject
{
    Q_OBJECT

private slots:
    void clicksStepThroughPictures_data();
    void clicksStepThroughPictures();
    void otherCornerTurnsThePicture();
    void restoreState_data();
    void restoreState();
    void centreLinesCountAsTopLeft_data();
    void centreLinesCountAsTopLeft();
    void everyRedrawAnnounces();

    void countFieldTakesMinimum_data();
    void countFieldTakesMinimum();
    void validatorAnnouncesAcceptable_data();
    void validatorAnnouncesAcceptable();

private:
    // The reference image: picture 0 to 3 turned by quarterTurns, made a QImage so it can be
    // compared with shownPicture().
    static QImage expected(int picture, int quarterTurns)
    {
        return StringLayoutPictures::turned(
                   StringLayoutPictures::picture(StringLayoutPictures::Picture(picture)),
                   quarterTurns)
            .toImage();
    }
    // Left click with no modifiers at a point in the picker's own coordinates.
    static void click(StringLayoutWidget& picker, QPoint at)
    {
        QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, at);
    }
};

void TestStringLayoutWidget::clicksStepThroughPictures_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("raster");
    // Clicks in the top-left corner step the pictures A to D and wrap after four; orders alternate
    // 0 and 1, and raster is on for C and D, e.g. three clicks give D, order 1, raster.
    QTest::newRow("none: A") << 0 << 0 << 0 << false;
    QTest::newRow("one: B") << 1 << 1 << 1 << false;
    QTest::newRow("two: C") << 2 << 2 << 0 << true;
    QTest::newRow("three: D") << 3 << 3 << 1 << true;
    QTest::newRow("four: A again") << 4 << 0 << 0 << false;
}

void TestStringLayoutWidget::clicksStepThroughPictures()
{
    QFETCH(int, clicks);
    QFETCH(int, picture);
    QFETCH(int, order);
    QFETCH(bool, raster);
    StringLayoutWidget picker;
    // At 51 by 51 the point (10, 10) lies in the top-left quarter, so every click stays on corner
    // 0.
    picker.resize(51, 51);
    picker.restoreState(StringLayoutWidget::TopLeftRows, false);
    QSignalSpy spy(&picker, &StringLayoutWidget::layoutChanged);
    for (int i = 0; i < clicks; ++i)
        click(picker, QPoint(10, 10));
    // One announcement per click; restoreState's came before the spy existed.
    QCOMPARE(spy.size(), clicks);
    QCOMPARE(picker.corner(), 0);
    QCOMPARE(picker.raster(), raster);
    COMPARE_IMAGES(picker.shownPicture().toImage(), expected(picture, 0));
    // With no clicks the spy is empty, so there is no last announcement to check.
    if (clicks > 0) {
        QCOMPARE(spy.last().at(0).value<StringLayoutWidget::LayoutOrder>(),
                 StringLayoutWidget::LayoutOrder(order));
        QCOMPARE(spy.last().at(1).toBool(), raster);
    }
}

void TestStringLayoutWidget::otherCornerTurnsThePicture()
{
    StringLayoutWidget picker;
    picker.resize(51, 51);
    picker.restoreState(StringLayoutWidget::TopLeftColumns, false);
    QSignalSpy spy(&picker, &StringLayoutWidget::layoutChanged);
    // (40, 40) lies in the bottom-right quarter: corner 2, picture 1 turned two quarter turns,
    // announced as BottomRightColumns, serpentine.
    click(picker, QPoint(40, 40));
    QCOMPARE(picker.corner(), 2);
    COMPARE_IMAGES(picker.shownPicture().toImage(), expected(1, 2));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].value<StringLayoutWidget::LayoutOrder>(),
             StringLayoutWidget::BottomRightColumns);
    QCOMPARE(spy[0][1].toBool(), false);
}

void TestStringLayoutWidget::restoreState_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("raster");
    QTest::addColumn<int>("corner");
    QTest::addColumn<int>("clickCount");
    QTest::addColumn<int>("picture");
    // The rows follow corner = order / 2 and clickCount = order % 2, plus 2 when raster; e.g.
    // order 5 raster gives corner 2, count 3, picture D turned twice.
    QTest::newRow("6 raster: C three quarter turns") << 6 << true << 3 << 2 << 2;
    QTest::newRow("0 serpentine: A") << 0 << false << 0 << 0 << 0;
    QTest::newRow("3 serpentine: B a quarter turn") << 3 << false << 1 << 1 << 1;
    QTest::newRow("5 raster: D a half turn") << 5 << true << 2 << 3 << 3;
}

void TestStringLayoutWidget::restoreState()
{
    QFETCH(int, order);
    QFETCH(bool, raster);
    QFETCH(int, corner);
    QFETCH(int, clickCount);
    QFETCH(int, picture);
    StringLayoutWidget picker;
    // The spy exists before restoreState, so its single announcement is counted and must carry
    // back the order and raster given.
    QSignalSpy spy(&picker, &StringLayoutWidget::layoutChanged);
    picker.restoreState(StringLayoutWidget::LayoutOrder(order), raster);
    QCOMPARE(picker.corner(), corner);
    QCOMPARE(picker.clickCount(), clickCount);
    COMPARE_IMAGES(picker.shownPicture().toImage(), expected(picture, corner));
    QCOMPARE(picker.autoFillBackground(), true);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(int(spy[0][0].value<StringLayoutWidget::LayoutOrder>()), order);
    QCOMPARE(spy[0][1].toBool(), raster);
}

void TestStringLayoutWidget::centreLinesCountAsTopLeft_data()
{
    QTest::addColumn<QPoint>("at");
    // On 51 pixels the centre lines are x 25 and y 25; a click anywhere along either counts as the
    // top-left corner.
    QTest::newRow("x 25, low") << QPoint(25, 45);
    QTest::newRow("x 25, high") << QPoint(25, 3);
    QTest::newRow("y 25, right") << QPoint(45, 25);
}

void TestStringLayoutWidget::centreLinesCountAsTopLeft()
{
    QFETCH(QPoint, at);
    StringLayoutWidget picker;
    picker.resize(51, 51);
    // Starts from a bottom-right order, so corner 0 and a click count of 0 afterwards show the
    // click moved it.
    picker.restoreState(StringLayoutWidget::BottomRightRows, false);
    click(picker, at);
    QCOMPARE(picker.corner(), 0);
    QCOMPARE(picker.clickCount(), 0);
}

void TestStringLayoutWidget::everyRedrawAnnounces()
{
    StringLayoutWidget picker;
    QSignalSpy spy(&picker, &StringLayoutWidget::layoutChanged);
    // refreshWidget, polish and restoreState each announce once, every time with TopLeftRows,
    // serpentine, which the picker already has before restoreState sets it again.
    picker.refreshWidget();
    picker.polish();
    picker.restoreState(StringLayoutWidget::TopLeftRows, false);
    QCOMPARE(spy.size(), 3);
    for (const QList<QVariant>& announced : spy) {
        QCOMPARE(announced[0].value<StringLayoutWidget::LayoutOrder>(),
                 StringLayoutWidget::TopLeftRows);
        QCOMPARE(announced[1].toBool(), false);
    }
    // An order beyond the eight keeps the corner.
    picker.restoreState(StringLayoutWidget::BottomLeftColumns, false);
    picker.restoreState(StringLayoutWidget::LayoutOrder(9), false);
    // BottomLeftColumns put the picker on corner 3, and order 9 leaves it there.
    QCOMPARE(picker.corner(), 3);
}

void TestStringLayoutWidget::countFieldTakesMinimum_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pressEnter");
    QTest::addColumn<int>("value");
    // The field runs 1 to 1000 and starts at 50; a typed 0 or an emptied field ends at the minimum
    // 1, while 7 is kept.
    QTest::newRow("0 and Enter") << "0" << true << 1;
    QTest::newRow("0 and Return") << "0" << false << 1;
    QTest::newRow("emptied, focus away") << "" << false << 1;
    QTest::newRow("7 and Enter") << "7" << true << 7;
}

void TestStringLayoutWidget::countFieldTakesMinimum()
{
    QFETCH(QString, typed);
    QFETCH(bool, pressEnter);
    QFETCH(int, value);
    auto* field = new LightSpinBox;
    field->setRange(1, 1000);
    field->setValue(50);
    FocusWindow window(field, QSize(80, 24), 4);
    QVERIFY(window.ok);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QLineEdit* edit = field->findChild<QLineEdit*>();
    QVERIFY(edit);
    // Selecting all and pressing Backspace empties the field first, so the typed text is all it
    // holds.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    if (!typed.isEmpty())
        QTest::keyClicks(edit, typed);
    // With nothing typed, moving focus to the window's other line edit is what makes the field
    // settle its empty text.
    if (typed.isEmpty()) {
        window.lineEdit->setFocus();
        QTRY_VERIFY(!field->hasFocus());
    } else {
        // Enter and Return go to the spin box itself, not to its line edit.
        QTest::keyClick(field, pressEnter ? Qt::Key_Enter : Qt::Key_Return);
    }
    QCOMPARE(field->value(), value);
}

void TestStringLayoutWidget::validatorAnnouncesAcceptable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("announced"); // -1: nothing
    // Only values within 1 to 1000 are Acceptable and announced once with their value; 0, 1001 and
    // empty text announce nothing.
    QTest::newRow("250") << "250" << 250;
    QTest::newRow("0") << "0" << -1;
    QTest::newRow("1001") << "1001" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("1000") << "1000" << 1000;
}

void TestStringLayoutWidget::validatorAnnouncesAcceptable()
{
    QFETCH(QString, text);
    QFETCH(int, announced);
    VtIntValidator validator(1, 1000, nullptr);
    QSignalSpy spy(&validator, &VtIntValidator::acceptableValue);
    // validate takes the cursor position by reference, so it needs a variable.
    int pos = 0;
    const QValidator::State state = validator.validate(text, pos);
    if (announced < 0) {
        QVERIFY(state != QValidator::Acceptable);
        QCOMPARE(spy.size(), 0);
    } else {
        QCOMPARE(state, QValidator::Acceptable);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toInt(), announced);
    }
}

QTEST_MAIN(TestStringLayoutWidget)
#include "tst_stringlayoutwidget.moc"
