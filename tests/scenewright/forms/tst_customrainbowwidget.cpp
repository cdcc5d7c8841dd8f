/*
 * Checks CustomRainbowWidget, the form for a rainbow effect made of colour entries, each with a
 * hold and a fade time, plus a light-to-light offset. The form mirrors the entries in a
 * three-column table: a colour cell painted with the entry's screen colour, then Hold and Fade
 * cells whose edits reach the effect at once and refresh the cycle-time label. Double-clicking a
 * colour cell opens the colour dialog for that row, which editedRow() reports while it is open.
 * The context menu runs through a replaceable menu runner, so tests can capture or trigger it
 * without a real popup. In every case here the expected label equals the sum of all holds and
 * fades.
 */
#include "colourdialogdriver.h"
#include "colourpickerresources.h"
#include "customrainboweffect.h"
#include "customrainbowwidget.h"
#include "effectform.h"
#include "effectformfactory.h"
#include "formtesting.h"
#include "nchannelpickerwidget.h"
#include "settingsfolder.h"
#include "showfixture.h"
#include "vtcolorpickerutils.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace ColourDialogDriver;

class TestCustomRainbowWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void formLooksAsItShould();
    void loadingMirrorsTheEntries();
    void factoryMakesTheForm();
    void newColorAppendsAnEntry();
    void cellsWriteAtOnce_data();
    void cellsWriteAtOnce();
    void offsetWritten();
    void doubleClickChoosesTheEntrysColour();
    void doubleClickOnHoldOpensNothing();
    void contextMenuAtThePointer_data();
    void contextMenuAtThePointer();
    void deleteRemovesTheCurrentEntry();
    void deleteWithoutCurrentRowDoesNothing();
    void liveColourWithoutDialogIsIgnored();
    void thousandEntriesOpenWithoutWriting();
    void badTextsAreSafe();

private:
    // An effect with entries (red, 1 s, 0.5 s) and (blue, 2 s, 1 s).
    std::unique_ptr<CustomRainbowEffect> newEffect();
    // Builds a heap entry with only colour, hold and fade set; its other fields keep colorEntry's
    // own defaults.
    static colorEntry* entry(const VtColor& colour, double hold, double fade);
    static QString cell(const QTableWidget* table, int row, int column);
    // The entry's colour lives in the background brush of column 0, which has no text.
    static QColor cellColour(const QTableWidget* table, int row);

    QTemporaryDir m_home;
    std::unique_ptr<MapModel> m_model;
};

void TestCustomRainbowWidget::initTestCase()
{
    FormTesting::isolateHome(m_home);
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

void TestCustomRainbowWidget::cleanup()
{
    // Clears any runner a test installed; those lambdas capture the test's locals by reference and
    // must not outlive them.
    CustomRainbowWidget::setMenuRunner({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

colorEntry* TestCustomRainbowWidget::entry(const VtColor& colour, double hold, double fade)
{
    auto* e = new colorEntry;
    e->color = colour;
    e->duration = hold;
    e->fade = fade;
    return e;
}

std::unique_ptr<CustomRainbowEffect> TestCustomRainbowWidget::newEffect()
{
    auto effect = std::make_unique<CustomRainbowEffect>(m_model.get(), ShowFixture::NorthChase, nullptr);
    effect->addColorEntryItem(entry(VtColor(Qt::red), 1.0, 0.5));
    effect->addColorEntryItem(entry(VtColor(Qt::blue), 2.0, 1.0));
    // The entries add up to (1 + 0.5) + (2 + 1) = 4.5 s; the offset 1/3 is displayed as "0.333".
    effect->setGroupOffset(1.0 / 3.0);
    return effect;
}

QString TestCustomRainbowWidget::cell(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

QColor TestCustomRainbowWidget::cellColour(const QTableWidget* table, int row)
{
    return table->item(row, 0)->background().color();
}

void TestCustomRainbowWidget::formLooksAsItShould()
{
    auto effect = newEffect();
    CustomRainbowWidget form(effect.get(), m_model.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Custom Rainbow"));
    QCOMPARE(form.minimumSize(), QSize(338, 274));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // The form uses customContextMenuRequested instead of a default menu, which
    // deleteRemovesTheCurrentEntry emits to reach Delete.
    QCOMPARE(form.contextMenuPolicy(), Qt::CustomContextMenu);
    QTableWidget* table = form.table();
    QCOMPARE(table->columnCount(), 3);
    QStringList headers;
    for (int column = 0; column < 3; ++column) {
        headers << table->horizontalHeaderItem(column)->text();
        QCOMPARE(table->columnWidth(column), 45);
    }
    QCOMPARE(headers, (QStringList{"Color", "Hold", "Fade"}));
    QCOMPARE(form.findChild<QPushButton*>("m_newColorButton")->text(), QStringLiteral("New Color"));
    QCOMPARE(form.findChild<QLabel*>("textLabel1_2")->text(), QStringLiteral("Cycle Time (sec):"));
    QCOMPARE(form.findChild<QLabel*>("textLabel1")->text(), QStringLiteral("Light-to-Light Offset (sec):"));
    QCOMPARE(form.findChild<QLabel*>("m_cycleTimeLabel")->minimumWidth(), 40);
    QCOMPARE(form.findChild<QLineEdit*>("m_groupOffsetEdit")->maximumWidth(), 100);
    QCOMPARE(form.popupMenu()->title(), QStringLiteral("Popup Menu"));
    QCOMPARE(form.popupMenu()->actions().size(), 1);
    QCOMPARE(form.popupMenu()->actions().first()->text(), QStringLiteral("Delete"));
}

void TestCustomRainbowWidget::loadingMirrorsTheEntries()
{
    auto effect = newEffect();
    const QString before = FormTesting::effectText(effect.get());
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    CustomRainbowWidget form(effect.get(), m_model.get());
    QCOMPARE(FormTesting::effectText(effect.get()), before);
    // Loading the table must not write back: the snapshot is unchanged and no cycleTimeChanged was
    // sent.
    QCOMPARE(cycle.count(), 0);

    QTableWidget* table = form.table();
    QCOMPARE(table->rowCount(), 2);
    const QStringList cells{cell(table, 0, 1), cell(table, 0, 2), cell(table, 1, 1), cell(table, 1, 2)};
    // Numbers show without trailing zeros, as "1" and "0.5".
    QCOMPARE(cells, (QStringList{"1", "0.5", "2", "1"}));
    for (int row = 0; row < 2; ++row) {
        const QTableWidgetItem* colour = table->item(row, 0);
        QVERIFY(colour->text().isEmpty());
        QVERIFY(!(colour->flags() & Qt::ItemIsSelectable));
        QVERIFY(!(colour->flags() & Qt::ItemIsEditable));
        QVERIFY(table->item(row, 1)->flags() & Qt::ItemIsEditable);
        QCOMPARE(colour->background().style(), Qt::SolidPattern);
    }
    QCOMPARE(cellColour(table, 0),
             VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(VtColor(Qt::red)));
    QCOMPARE(cellColour(table, 1),
             VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(VtColor(Qt::blue)));
    QCOMPARE(form.findChild<QLineEdit*>("m_groupOffsetEdit")->text(), QStringLiteral("0.333"));
    // The label reads "0" after loading even though the entries total 4.5 s; later writes are what
    // fill it in.
    QCOMPARE(form.findChild<QLabel*>("m_cycleTimeLabel")->text(), QStringLiteral("0"));
}

void TestCustomRainbowWidget::factoryMakesTheForm()
{
    auto effect = newEffect();
    std::unique_ptr<QWidget> form(EffectFormFactory::makeForm(CustomRainbowType, effect.get(), m_model.get()));
    QVERIFY(qobject_cast<CustomRainbowWidget*>(form.get()));
}

void TestCustomRainbowWidget::newColorAppendsAnEntry()
{
    auto effect = newEffect();
    CustomRainbowWidget form(effect.get(), m_model.get());
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    // The appended entry is red with hold 1 and fade 0.5, the same values as the first entry here,
    // not the blue last one.
    form.findChild<QPushButton*>("m_newColorButton")->click();

    QTableWidget* table = form.table();
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(cellColour(table, 2), VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(VtColor(Qt::red)));
    QCOMPARE(cell(table, 2, 1), QStringLiteral("1"));
    QCOMPARE(cell(table, 2, 2), QStringLiteral("0.5"));

    const QList<colorEntry*> entries = effect->getColorEntryList();
    QCOMPARE(entries.size(), 3);
    const colorEntry* added = entries.last();
    QCOMPARE(added->color.aName(), VtColor(Qt::red).aName());
    QCOMPARE(added->duration, 1.0);
    QCOMPARE(added->fade, 0.5);
    QCOMPARE(added->white, 0);
    QCOMPARE(added->transparency, 0.0);

    QVERIFY(cycle.count() >= 1);
    const uint reported = cycle.last().at(0).toUInt();
    // Three entries now sum to (1 + 0.5) + (2 + 1) + (1 + 0.5) = 6 s, sent as 6000 ms and shown as
    // "6.000".
    QCOMPARE(reported, 6000u);
    QCOMPARE(form.findChild<QLabel*>("m_cycleTimeLabel")->text(), QStringLiteral("6.000"));
}

void TestCustomRainbowWidget::cellsWriteAtOnce_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("hold");
    QTest::addColumn<double>("fade");
    QTest::addColumn<QString>("label");
    // Hold 2 on row 0 gives (2 + 0.5) + (2 + 1) = 5.5.
    QTest::newRow("hold 2") << 0 << 1 << "2" << 2.0 << 0.5 << "5.500";
    // Text that is not a number writes 0: (0 + 0.5) + 3 = 3.5.
    QTest::newRow("hold not a number") << 0 << 1 << "x" << 0.0 << 0.5 << "3.500";
    // Fade 0.25 on row 1 gives 1.5 + (2 + 0.25) = 3.75.
    QTest::newRow("fade 0.25") << 1 << 2 << "0.25" << 2.0 << 0.25 << "3.750";
}

void TestCustomRainbowWidget::cellsWriteAtOnce()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(double, hold);
    QFETCH(double, fade);
    QFETCH(QString, label);
    auto effect = newEffect();
    CustomRainbowWidget form(effect.get(), m_model.get());
    // Setting the text directly, with no editor and no commit, is enough for the value to reach
    // the effect.
    form.table()->item(row, column)->setText(text);
    QCOMPARE(effect->getColorEntryItemDuration(row), hold);
    QCOMPARE(effect->getColorEntryItemFade(row), fade);
    QCOMPARE(form.findChild<QLabel*>("m_cycleTimeLabel")->text(), label);
}

void TestCustomRainbowWidget::offsetWritten()
{
    auto effect = newEffect();
    CustomRainbowWidget form(effect.get(), m_model.get());
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    FormTesting::retype(form.findChild<QLineEdit*>("m_groupOffsetEdit"), QStringLiteral("0.75"));
    QCOMPARE(effect->getGroupOffset(), 0.75);
    QVERIFY(cycle.count() >= 1);
    // The label becomes 1.5 + 3 = 4.5, so the offset does not enter the shown total, though the
    // write still sends cycleTimeChanged.
    QCOMPARE(form.findChild<QLabel*>("m_cycleTimeLabel")->text(), QStringLiteral("4.500"));
}

void TestCustomRainbowWidget::doubleClickChoosesTheEntrysColour()
{
    auto effect = newEffect();
    CustomRainbowWidget form(effect.get(), m_model.get());
    CustomRainbowEffect* target = effect.get();
    QTableWidget* table = form.table();
    bool seen = false;
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        seen = true;
        // While the dialog is open the form reports the row it edits.
        QCOMPARE(form.editedRow(), 1);
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(body->minimumSize(), QSize(800, 600));
        QCOMPARE(picker(body)->getColor().aName(), VtColor(Qt::blue).aName());
        // The fixture's lights all have the generic profile.
        QCOMPARE(picker(body)->body()->rgbChannelPage()->fixtureDataList().size(), 1);
        // Each pick writes to entry 1 and repaints its cell at once, before OK or Cancel.
        for (const VtColor& colour : {VtColor(Qt::yellow), VtColor(Qt::magenta)}) {
            pickMain(body, colour);
            QCOMPARE(target->getColorEntryItemColor(1).aName(), colour.aName());
            QCOMPARE(cellColour(table, 1), VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(colour));
        }
        QCOMPARE(target->getColorEntryItemColor(0).aName(), VtColor(Qt::red).aName());
        end(dialog, body, Close::Cancel);
    });
    // Created after the callback is armed but before the double-click, so it counts only changes
    // from opening, picking and cancelling.
    QSignalSpy cellChanges(table, &QTableWidget::cellChanged);
    emit table->itemDoubleClicked(table->item(1, 0));
    QVERIFY(seen);
    QCOMPARE(form.editedRow(), -1);
    // Cancel restores blue in the effect and in the cell, and editedRow returns to -1.
    QCOMPARE(effect->getColorEntryItemColor(1).aName(), VtColor(Qt::blue).aName());
    QCOMPARE(cellColour(table, 1), VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(VtColor(Qt::blue)));
    // Painting and restoring the colour cell leave cellChanged silent.
    QCOMPARE(cellChanges.count(), 0);

    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        QVERIFY(body);
        pickMain(body, VtColor(Qt::green));
        // A second dialog, on row 0 and closed with OK, keeps the picked green.
        end(dialog, body, Close::Ok);
    });
    emit table->itemDoubleClicked(table->item(0, 0));
    QCOMPARE(effect->getColorEntryItemColor(0).getQColor(), QColor(Qt::green));
}

void TestCustomRainbowWidget::doubleClickOnHoldOpensNothing()
{
    auto effect = newEffect();
    CustomRainbowWidget form(effect.get(), m_model.get());
    bool opened = false;
    // Were a dialog open, this would end it.
    whenOpen([&](QDialog* dialog, ColorPickerWidget* body) {
        opened = dialog && body;
        if (opened)
            end(dialog, body, Close::Cancel);
    }, 0);
    emit form.table()->itemDoubleClicked(form.table()->item(0, 1));
    // Gives any dialog opening through the event loop a chance to appear before opened is checked.
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(form.editedRow(), -1);
    // A null item and an item in no table are both ignored, leaving editedRow at -1.
    form.handleTableDoubleClicked(nullptr);
    QTableWidgetItem loose;
    form.handleTableDoubleClicked(&loose);
    QCOMPARE(form.editedRow(), -1);
}

void TestCustomRainbowWidget::contextMenuAtThePointer_data()
{
    QTest::addColumn<bool>("onTable");
    QTest::newRow("form") << false;
    QTest::newRow("table") << true;
}

void TestCustomRainbowWidget::contextMenuAtThePointer()
{
    QFETCH(bool, onTable);
    auto effect = newEffect();
    CustomRainbowWidget form(effect.get(), m_model.get());
    form.resize(400, 300);
    form.show();
    // Shown and exposed before the event is sent, so both targets are on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QMenu* shown = nullptr;
    QPoint at;
    // The runner stands in for the popup: it records the menu and the global point instead of
    // showing it.
    CustomRainbowWidget::setMenuRunner([&](QMenu* menu, const QPoint& global) {
        shown = menu;
        at = global;
    });
    QWidget* target = onTable ? form.table()->viewport() : &form;
    // On the table the event goes to the viewport, where item views take mouse and context events;
    // on the form a point near its bottom-right corner is used.
    const QPoint local = onTable ? QPoint(20, 10) : QPoint(form.width() - 10, form.height() - 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &event);
    QCOMPARE(shown, form.popupMenu());
    // The menu opens at the event's global position, for the form and the table alike.
    QCOMPARE(at, target->mapToGlobal(local));
}

void TestCustomRainbowWidget::deleteRemovesTheCurrentEntry()
{
    auto effect = newEffect();
    // A third, green entry, so deleting the middle one leaves red then green.
    effect->addColorEntryItem(entry(VtColor(Qt::green), 3.0, 1.5));
    CustomRainbowWidget form(effect.get(), m_model.get());
    QTableWidget* table = form.table();
    table->setCurrentCell(1, 1);
    // This runner fires the first action, Delete, at once, in place of a user's choice.
    CustomRainbowWidget::setMenuRunner([](QMenu* menu, const QPoint&) { menu->actions().first()->trigger(); });
    // Emitting the signal by hand reaches the Delete action without a real right-click.
    emit form.customContextMenuRequested(QPoint(5, 5));

    QCOMPARE(effect->getColorEntryList().size(), 2);
    QCOMPARE(table->rowCount(), 2);
    const QStringList colours{effect->getColorEntryItemColor(0).aName(), effect->getColorEntryItemColor(1).aName()};
    QCOMPARE(colours, (QStringList{VtColor(Qt::red).aName(), VtColor(Qt::green).aName()}));
    for (int row = 0; row < 2; ++row) {
        // The rows are redrawn from the effect after the removal, so row 1 now shows green's hold
        // and colour.
        QCOMPARE(cell(table, row, 1), EffectForm::formatNumber(effect->getColorEntryItemDuration(row), 3));
        QCOMPARE(cellColour(table, row),
                 VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(effect->getColorEntryItemColor(row)));
    }
}

void TestCustomRainbowWidget::deleteWithoutCurrentRowDoesNothing()
{
    auto effect = newEffect();
    CustomRainbowWidget form(effect.get(), m_model.get());
    // A freshly built table has no current row.
    QCOMPARE(form.table()->currentRow(), -1);
    // With no current row the delete handler removes nothing.
    form.handleDeleteColor();
    QCOMPARE(effect->getColorEntryList().size(), 2);
    QCOMPARE(form.table()->rowCount(), 2);
}

void TestCustomRainbowWidget::liveColourWithoutDialogIsIgnored()
{
    auto effect = newEffect();
    CustomRainbowWidget form(effect.get(), m_model.get());
    const QString before = FormTesting::effectText(effect.get());
    // With no dialog open a live colour is dropped: the effect and row 0 keep red.
    form.handleGotNewColor(VtColor(Qt::white));
    QCOMPARE(FormTesting::effectText(effect.get()), before);
    QCOMPARE(cellColour(form.table(), 0), VtColorPickerLib::VtColorPickerUtils::getScreenRepresentationColor(VtColor(Qt::red)));
}

void TestCustomRainbowWidget::thousandEntriesOpenWithoutWriting()
{
    auto effect = std::make_unique<CustomRainbowEffect>(m_model.get(), ShowFixture::NorthChase, nullptr);
    for (int i = 0; i < 1000; ++i)
        effect->addColorEntryItem(entry(VtColor::fromHsv8(i % 360, 255, 255), 0.5 + i % 7, 0.25));
    const QString before = FormTesting::effectText(effect.get());
    QSignalSpy cycle(effect.get(), &Effect::cycleTimeChanged);
    CustomRainbowWidget form(effect.get(), m_model.get());
    QCOMPARE(form.table()->rowCount(), 1000);
    // Even with 1000 rows, loading sends no cycleTimeChanged and writes nothing.
    QCOMPARE(cycle.count(), 0);
    QCOMPARE(FormTesting::effectText(effect.get()), before);
}

void TestCustomRainbowWidget::badTextsAreSafe()
{
    auto effect = newEffect();
    CustomRainbowWidget form(effect.get(), m_model.get());
    auto* offset = form.findChild<QLineEdit*>("m_groupOffsetEdit");
    for (const QString& text : FormTesting::badTexts()) {
        offset->setText(text);
        // Each bad text goes into the offset edit, row 0's hold and row 1's fade in the same pass.
        form.table()->item(0, 1)->setText(text);
        form.table()->item(1, 2)->setText(text);
        // All three stored values must stay finite whatever text arrived.
        QVERIFY(std::isfinite(effect->getGroupOffset()));
        QVERIFY(std::isfinite(effect->getColorEntryItemDuration(0)));
        QVERIFY(std::isfinite(effect->getColorEntryItemFade(1)));
        // Called only so the cycle time is computed from the stored values; the result is not
        // checked.
        effect->getCycleTime();
    }
}

QTEST_MAIN(TestCustomRainbowWidget)
#include "tst_customrainbowwidget.moc"
