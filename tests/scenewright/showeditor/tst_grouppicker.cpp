/*
 * Tests the GroupPicker dialog, which lists the map's groups in a sortable three-column table and
 * sets the chosen group's uid on an effect. CountingEffect does nothing but count init calls, so a
 * test can tell a real choice (new gid plus one init) from mere selection. The helpers read rows
 * back from the table found by object name and click cells at their on-screen centres. The map
 * loaded in initTestCase supplies chase, synchronized, unknown-kind and single-light groups, while
 * a fresh empty model covers the empty table. The icon pixmaps are static members, made once and
 * shared by every picker.
 */
#include "effect.h"
#include "group.h"
#include "grouppicker.h"
#include "imagecompare.h"
#include "mapmodelfixture.h"
#include "settingsfolder.h"
#include "showfixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// An effect that only counts how often it was told to look its group up.
class CountingEffect : public Effect
{
public:
    // Starts with gid 0xFFFFFFFF, so an unchanged gid shows that no group was chosen.
    explicit CountingEffect(MapModel* model) : Effect(model, 0xFFFFFFFFu) {}
    // These overrides give fixed results and touch no lights; only init does any work.
    QDomElement getDomElement(QDomDocument document) override
    {
        return document.createElement(QStringLiteral("effect"));
    }
    EffectType effectType() override { return FixedColorType; }
    unsigned int getCycleTime() const override { return 0; }
    bool init() override
    {
        ++inits;
        return true;
    }
    void internalUpdateLights() override {}
    void load(QDomElement*) override {}

    // Counts init calls; each choice of a group sets the gid and calls init once.
    int inits = 0;
};

// One table row read back: name from column 0, type from column 1, uid parsed from the hidden
// column 2.
struct Row
{
    QString name;
    QString type;
    quint64 uid;
};

} // namespace

class TestGroupPicker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void dialogHasItsLook();
    void listsGroupsByKind_data();
    void listsGroupsByKind();
    void rowsKeepTheMapOrderUntilAHeaderIsClicked();
    void togglingTheBoxRebuildsWithoutChoosing();
    void clickOnNameOrTypeChooses_data();
    void clickOnNameOrTypeChooses();
    void doubleClickChoosesAndAccepts();
    void okTakesTheTopmostSelectedRow_data();
    void okTakesTheTopmostSelectedRow();
    void okWithEmptyTableChangesNothing();
    void iconsAreMadeOnceWithTheirColours();

private:
    static QTableWidget* table(GroupPicker& picker);
    static QList<Row> rows(GroupPicker& picker);
    static int rowNamed(GroupPicker& picker, const QString& name);
    static void click(GroupPicker& picker, int row, int column);

    std::unique_ptr<MapModel> m_model;
};

void TestGroupPicker::initTestCase()
{
    SettingsFolder::isolate();
    MapModelFixture::setUp();
    m_model = ShowFixture::loadMap();
    QVERIFY(m_model);
}

QTableWidget* TestGroupPicker::table(GroupPicker& picker)
{
    // Found by object name; the helpers below depend on it.
    return picker.findChild<QTableWidget*>(QStringLiteral("m_groupListView"));
}

QList<Row> TestGroupPicker::rows(GroupPicker& picker)
{
    QList<Row> out;
    QTableWidget* view = table(picker);
    for (int row = 0; row < view->rowCount(); ++row)
        out << Row{view->item(row, 0)->text(), view->item(row, 1)->text(),
                   view->item(row, 2)->text().toULongLong()};
    return out;
}

int TestGroupPicker::rowNamed(GroupPicker& picker, const QString& name)
{
    QTableWidget* view = table(picker);
    for (int row = 0; row < view->rowCount(); ++row) {
        if (view->item(row, 0)->text() == name)
            return row;
    }
    // -1 when no row has that name.
    return -1;
}

void TestGroupPicker::click(GroupPicker& picker, int row, int column)
{
    QTableWidget* view = table(picker);
    // Needs real geometry, so tests that click show the picker and wait for it to be exposed
    // first.
    const QPoint centre = view->visualItemRect(view->item(row, column)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

void TestGroupPicker::dialogHasItsLook()
{
    CountingEffect effect(m_model.get());
    GroupPicker picker(m_model.get(), &effect, nullptr);
    QCOMPARE(picker.windowTitle(), QStringLiteral("Group Picker"));
    QCOMPARE(picker.size(), QSize(317, 434));
    QVERIFY(picker.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!picker.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QTableWidget* view = table(picker);
    QCOMPARE(view->columnCount(), 3);
    QCOMPARE(view->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    QCOMPARE(view->horizontalHeaderItem(1)->text(), QStringLiteral("Type"));
    QCOMPARE(view->horizontalHeaderItem(2)->text(), QStringLiteral("GID"));
    // The GID column is hidden but still holds each row's uid as text.
    QVERIFY(view->isColumnHidden(2));
    QVERIFY(view->verticalHeader()->isHidden());
    QVERIFY(view->isSortingEnabled());
    auto* box = picker.findChild<QCheckBox*>(QStringLiteral("m_syncBox"));
    QCOMPARE(box->text(), QStringLiteral("Display Synchronized Groups"));
    QVERIFY(!box->isChecked());
    auto* ok = picker.findChild<QPushButton*>(QStringLiteral("buttonOk"));
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QCOMPARE(picker.findChild<QPushButton*>(QStringLiteral("buttonCancel"))->text(),
             QStringLiteral("&Cancel"));
}

void TestGroupPicker::listsGroupsByKind_data()
{
    QTest::addColumn<bool>("withSync");
    QTest::addColumn<QStringList>("expected"); // "name|type|icon"
    const QString north = QStringLiteral("North Chase|Chasing|chase");
    const QString south = QStringLiteral("South Chase|Chasing|chase");
    const QString odd = QStringLiteral("Odd Kind|Unknown|empty");
    const QString all = QStringLiteral("All Lights|Synchronized|sync");
    // Expected lists are sorted because the listing is sorted before comparing; the box adds only
    // the synchronized group, and the unknown kind gets the empty icon.
    QTest::newRow("box off: chases and other kinds") << false << QStringList{north, odd, south};
    QTest::newRow("box on: synchronized groups too") << true << QStringList{all, north, odd, south};
}

void TestGroupPicker::listsGroupsByKind()
{
    QFETCH(bool, withSync);
    QFETCH(QStringList, expected);
    CountingEffect effect(m_model.get());
    GroupPicker picker(m_model.get(), &effect, nullptr);
    picker.findChild<QCheckBox*>(QStringLiteral("m_syncBox"))->setChecked(withSync);
    picker.populateList();

    // Each row's icon is drawn at 16x16 and matched against these images, with "?" when none
    // matches.
    const QImage chase = GroupPicker::m_chasePixmap->toImage();
    const QImage sync = GroupPicker::m_syncPixmap->toImage();
    const QImage empty = GroupPicker::m_emptyPixmap->toImage();
    QStringList listed;
    QTableWidget* view = table(picker);
    for (int row = 0; row < view->rowCount(); ++row) {
        const QImage icon = view->item(row, 0)->icon().pixmap(16, 16).toImage();
        const auto shows = [&icon](const QImage& picture) {
            return ImageCompare::difference(icon, picture).isEmpty();
        };
        const QString iconName = shows(chase)   ? QStringLiteral("chase")
                                 : shows(sync)  ? QStringLiteral("sync")
                                 : shows(empty) ? QStringLiteral("empty")
                                                : QStringLiteral("?");
        listed << view->item(row, 0)->text() + QLatin1Char('|') + view->item(row, 1)->text()
                      + QLatin1Char('|') + iconName;
        // Only the name cell is selectable and none is editable, so a selection means one row.
        QVERIFY(view->item(row, 0)->flags().testFlag(Qt::ItemIsSelectable));
        QVERIFY(!view->item(row, 0)->flags().testFlag(Qt::ItemIsEditable));
        QVERIFY(!view->item(row, 1)->flags().testFlag(Qt::ItemIsSelectable));
        QVERIFY(!view->item(row, 2)->flags().testFlag(Qt::ItemIsSelectable));
    }
    listed.sort();
    QCOMPARE(listed, expected);
    // The single-light groups never appear.
    QCOMPARE(rowNamed(picker, QStringLiteral("North 1")), -1);
    // Filling the list alone chooses nothing.
    QCOMPARE(effect.getGid(), quint64(0xFFFFFFFFu));
}

void TestGroupPicker::rowsKeepTheMapOrderUntilAHeaderIsClicked()
{
    CountingEffect effect(m_model.get());
    GroupPicker picker(m_model.get(), &effect, nullptr);
    QHeaderView* header = table(picker)->horizontalHeader();
    // No column sorts before the user clicks one: the rows keep the map's
    // order, and the first of them is chosen.
    QVERIFY(header->sortIndicatorSection() < 0 || header->sortIndicatorSection() >= 3);
    QStringList inMapOrder;
    for (const Group* group : m_model->getGroups()) {
        // With the box off, single-light and synchronized groups are left out, in map order.
        if (group->groupType() != SingleLightGroup && group->groupType() != SynchronizedGroup)
            inMapOrder << group->name();
    }
    QStringList names;
    for (const Row& row : rows(picker))
        names << row.name;
    QCOMPARE(names, inMapOrder);
    // After a fill, the first row is selected.
    QVERIFY(table(picker)->item(0, 0)->isSelected());

    // A click on the Type header sorts by type; the next fill keeps that.
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // The x middle of the Type section, in header viewport coordinates.
    const int typeX = header->sectionViewportPosition(1) + header->sectionSize(1) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(typeX, header->height() / 2));
    QCOMPARE(header->sortIndicatorSection(), 1);
    picker.populateList();
    // The header may sort either way on its first click; ascending puts "Chasing" first,
    // descending puts "Unknown" first.
    QCOMPARE(rows(picker).first().type,
             header->sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral("Chasing")
                                                                 : QStringLiteral("Unknown"));
}

void TestGroupPicker::togglingTheBoxRebuildsWithoutChoosing()
{
    CountingEffect effect(m_model.get());
    effect.setGid(ShowFixture::NorthChase);
    GroupPicker picker(m_model.get(), &effect, nullptr);
    auto* box = picker.findChild<QCheckBox*>(QStringLiteral("m_syncBox"));
    QTableWidget* view = table(picker);
    // Cleared so the test sees each rebuild select row 0 again.
    view->clearSelection();

    // Three rows grow to four with the synchronized group and shrink back; row 0 is reselected
    // each time, yet gid and inits stay untouched.
    box->click();
    QCOMPARE(view->rowCount(), 4);
    QVERIFY(view->item(0, 0)->isSelected());
    box->click();
    QCOMPARE(view->rowCount(), 3);
    QVERIFY(view->item(0, 0)->isSelected());
    QCOMPARE(effect.getGid(), ShowFixture::NorthChase);
    QCOMPARE(effect.inits, 0);
}

void TestGroupPicker::clickOnNameOrTypeChooses_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("column");
    QTest::addColumn<quint64>("uid");
    QTest::newRow("name cell") << QStringLiteral("North Chase") << 0 << ShowFixture::NorthChase;
    QTest::newRow("type cell") << QStringLiteral("Odd Kind") << 1 << ShowFixture::OddKind;
    // South Chase's uid lies beyond 32 bits, so this row checks the uid is not cut short.
    QTest::newRow("uid beyond 32 bits") << QStringLiteral("South Chase") << 0
                                        << ShowFixture::SouthChase;
}

void TestGroupPicker::clickOnNameOrTypeChooses()
{
    QFETCH(QString, group);
    QFETCH(int, column);
    QFETCH(quint64, uid);
    CountingEffect effect(m_model.get());
    GroupPicker picker(m_model.get(), &effect, nullptr);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    click(picker, rowNamed(picker, group), column);
    QCOMPARE(effect.getGid(), uid);
    // One click chooses at once but keeps the dialog open.
    QCOMPARE(effect.inits, 1);
    QVERIFY(picker.isVisible());
}

void TestGroupPicker::doubleClickChoosesAndAccepts()
{
    CountingEffect effect(m_model.get());
    GroupPicker picker(m_model.get(), &effect, nullptr);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    const int row = rowNamed(picker, QStringLiteral("Odd Kind"));
    click(picker, row, 0);
    QVERIFY(picker.isVisible());
    // Reset so the double click must set the gid itself.
    effect.setGid(0xFFFFFFFFu);
    // The second press of a double click.
    QTableWidget* view = table(picker);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                       view->visualItemRect(view->item(row, 0)).center());
    QCOMPARE(effect.getGid(), ShowFixture::OddKind);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QVERIFY(!picker.isVisible());
}

void TestGroupPicker::okTakesTheTopmostSelectedRow_data()
{
    QTest::addColumn<QList<int>>("selectedRows");
    QTest::addColumn<int>("chosenRow");
    // An empty list keeps the picker's own selection, row 0; with rows 2 and 1 selected, row 1 is
    // topmost and wins.
    QTest::newRow("at once: the first row") << QList<int>{} << 0;
    QTest::newRow("row chosen with the keyboard") << QList<int>{2} << 2;
    QTest::newRow("several: the topmost") << QList<int>{2, 1} << 1;
}

void TestGroupPicker::okTakesTheTopmostSelectedRow()
{
    QFETCH(QList<int>, selectedRows);
    QFETCH(int, chosenRow);
    CountingEffect effect(m_model.get());
    GroupPicker picker(m_model.get(), &effect, nullptr);
    QTableWidget* view = table(picker);
    if (!selectedRows.isEmpty()) {
        view->clearSelection();
        for (int row : selectedRows)
            view->item(row, 0)->setSelected(true);
    }
    // Read from the table, so table order decides the expected uid, not map order.
    const quint64 expected = rows(picker).at(chosenRow).uid;
    picker.show();
    picker.findChild<QPushButton*>(QStringLiteral("buttonOk"))->click();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(effect.getGid(), expected);
    QCOMPARE(effect.inits, 1);
}

void TestGroupPicker::okWithEmptyTableChangesNothing()
{
    auto emptyMap = MapModelFixture::newModel();
    CountingEffect effect(emptyMap.get());
    effect.setGid(ShowFixture::NorthChase);
    GroupPicker picker(emptyMap.get(), &effect, nullptr);
    QCOMPARE(table(picker)->rowCount(), 0);
    picker.show();
    picker.findChild<QPushButton*>(QStringLiteral("buttonOk"))->click();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    // With no rows, OK still accepts but leaves gid and inits untouched.
    QCOMPARE(effect.getGid(), ShowFixture::NorthChase);
    QCOMPARE(effect.inits, 0);
}

void TestGroupPicker::iconsAreMadeOnceWithTheirColours()
{
    CountingEffect effect(m_model.get());
    const QPixmap* sync = nullptr;
    {
        GroupPicker first(m_model.get(), &effect, nullptr);
        sync = GroupPicker::m_syncPixmap;
    }
    GroupPicker second(m_model.get(), &effect, nullptr);
    QVERIFY(GroupPicker::m_createdPixmaps);
    QCOMPARE(GroupPicker::m_syncPixmap, sync);

    const QColor black(Qt::black);
    const QColor white(Qt::white);
    struct Expect
    {
        const QPixmap* pixmap;
        QColor fill[3];
        QColor outline;
    };
    // Fill colours per column of squares and an outline colour for each icon.
    const Expect expects[] = {
        {GroupPicker::m_syncPixmap, {QColor(0x00, 0xe0, 0x80), QColor(0x00, 0xe0, 0x80),
                                     QColor(0x00, 0xe0, 0x80)}, black},
        {GroupPicker::m_chasePixmap, {QColor(Qt::red), QColor(0xe0, 0x80, 0x40), QColor(Qt::yellow)},
         black},
        {GroupPicker::m_emptyPixmap, {QColor(0xe8, 0xe8, 0xe8), QColor(0xe8, 0xe8, 0xe8),
                                      QColor(0xe8, 0xe8, 0xe8)}, QColor(0x89, 0x89, 0x89)},
    };
    for (const Expect& expect : expects) {
        const QImage image = expect.pixmap->toImage();
        QCOMPARE(image.size(), QSize(16, 16));
        COMPARE_PIXELS(image.pixel(0, 0), white.rgba());
        for (int column = 0; column < 3; ++column) {
            // Each icon is a 3x3 grid of squares 5 px apart from (1,1); the square at column 2,
            // top 6 has fill at (12,7) and (13,8), outline at (12,6) and (11,8), and white corners
            // at (11,6) and (14,9).
            const int left = 1 + 5 * column;
            for (int top : {1, 6, 11}) {
                COMPARE_PIXELS(image.pixel(left + 1, top + 1), expect.fill[column].rgba());
                COMPARE_PIXELS(image.pixel(left + 2, top + 2), expect.fill[column].rgba());
                COMPARE_PIXELS(image.pixel(left + 1, top), expect.outline.rgba());
                COMPARE_PIXELS(image.pixel(left, top + 2), expect.outline.rgba());
                COMPARE_PIXELS(image.pixel(left, top), white.rgba()); // corner cut
                COMPARE_PIXELS(image.pixel(left + 3, top + 3), white.rgba());
            }
        }
    }
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestGroupPicker)
#include "tst_grouppicker.moc"
