/*
 * Tests the VtColorLibrary singleton: its tree model of lists and colours, id lookup, naming,
 * copying, thumbnails and the rules for when user colours are saved. Each test reaches the library
 * through lib(), which returns VtColorLibrary::Instance(). After every test, cleanup() destroys
 * that instance and runs pending deferred deletions, so each test starts with only the Explicit
 * Colors and Project Swatches lists. Colours are addressed by braced uid strings, which may be
 * followed by a colour value text. The Red and Green constants are such value texts, and Zero is
 * an id that no test creates. Checks go through QModelIndex, and item() reaches the
 * VtColorLibraryItem behind an index so tests can set its fields directly.
 */
#include "colorthumbnail.h"
#include "colourpickerresources.h"
#include "imagecompare.h"
#include "messagelog.h"
#include "settingsfolder.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibraryitem.h"

#include <QSignalSpy>
#include <QtTest>

using VtColorPickerLib::ColorThumbnail;

namespace {

// Value texts in the form the library stores. get() on one of them returns a colour whose aName()
// is the same text, so tests can compare names directly.
const QString Red = QStringLiteral("aRgb;1;0;#ffffffff00000000");
const QString Green = QStringLiteral("aRgb;1;0;#ffff0000ffff0000");
// A well-formed braced id that no test ever gives a colour, used as the unknown-id case.
const QString Zero = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// The library is a singleton, so every call goes through Instance(). After cleanup() has destroyed
// the old instance, the next call here gets a fresh library.
VtColorLibrary* lib()
{
    return VtColorLibrary::Instance();
}

// This works only because the model keeps the item pointer in each index's internal pointer. On an
// invalid index the result is null.
VtColorLibraryItem* item(const QModelIndex& index)
{
    return static_cast<VtColorLibraryItem*>(index.internalPointer());
}

// Counts the rows under the Explicit Colors list, which is where get() files colours that come
// from plain value texts.
int explicitCount()
{
    return lib()->rowCount(lib()->getIndexOfListId(VtColorLibrary::ExplicitColorsList));
}

// Lists are the children of the library's own rootIndex(), not of the invalid Qt root, which
// reports no rows. Names come back in row order.
QStringList listNames()
{
    QStringList names;
    for (int row = 0; row < lib()->rowCount(lib()->rootIndex()); ++row)
        names << lib()->index(row, 0, lib()->rootIndex()).data().toString();
    return names;
}

// Names of the colours of a list, in row order.
QStringList colourNames(const QString& list)
{
    QStringList names;
    const QModelIndex listIndex = lib()->getIndexOfListId(list);
    for (int row = 0; row < lib()->rowCount(listIndex); ++row)
        names << lib()->index(row, 0, listIndex).data().toString();
    return names;
}

// Delivers any DeferredDelete events that are queued, so objects removed with deleteLater are gone
// before the next check looks at the tree.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Every slot runs against the shared singleton. The cleanup() slot runs after each one, so no test
// depends on another's lists or colours.
class TestVtColorLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void startsWithExplicitAndProjectLists();
    void shapeAtEveryLevel();
    void flags_data();
    void flags();
    void parents();
    void dataRoles_data();
    void dataRoles();
    void setDataRoles();

    void createColorNamesAndMakesList();
    void createColorWithNameNumbers();
    void listNamesNumbered();
    void renames();
    void getFindsColours_data();
    void getFindsColours();
    void textFormMakesOneExplicitColour();
    void splitsIdAndValue_data();
    void splitsIdAndValue();
    void pathOfUid();
    void duplicateIdsTakeFirstPerList();
    void copiesIntoProjectSwatches();
    void setRecoloursAndRedraws();
    void namesAndDescriptors();
    void listsAndColoursByName();
    void oldPresetsCleared();
    void signalsAnnounceChanges();

    void saveRule_data();
    void saveRule();
    void editingMultipleColorsSavesOnce();
    void pendingBeforeLoad();
    void cleanupDoesNotSave();

    void thumbnailsFromGenerator();
    void badInput();
    void emptyListName();
    void removeRowsOutsideChildren();
};

// Runs once before the first test. Settings isolation and resource registration must both be in
// place before the first Instance() call.
void TestVtColorLibrary::initTestCase()
{
    SettingsFolder::isolate();
    initColourPickerResources();
}

// QtTest calls this after every test function. It discards the library so that the next lib() call
// builds a new one with only the two default lists.
void TestVtColorLibrary::cleanup()
{
    VtColorLibrary::cleanup();
    flushDeletes();
}

void TestVtColorLibrary::startsWithExplicitAndProjectLists()
{
    // Explicit Colors is always row 0 and Project Swatches row 1. Lists created later follow them
    // in creation order.
    QCOMPARE(listNames(), QStringList({"Explicit Colors", "Project Swatches"}));
    const QModelIndex explicitList = lib()->index(0, 0, lib()->rootIndex());
    const QModelIndex project = lib()->index(1, 0, lib()->rootIndex());
    QCOMPARE(explicitList.data(VtColorLibraryItem::VisibleRole).toBool(), false);
    QCOMPARE(explicitList.data(VtColorLibraryItem::ModifiableRole).toBool(), false);
    QCOMPARE(project.data(VtColorLibraryItem::VisibleRole).toBool(), true);
    QCOMPARE(project.data(VtColorLibraryItem::ModifiableRole).toBool(), true);
    // Project Swatches is modifiable in its colours, but the list itself cannot be renamed and
    // does not count as a user list.
    QVERIFY(!(lib()->flags(project) & Qt::ItemIsEditable));
    QVERIFY(!lib()->isUserListIndex(project));
    QVERIFY(lib()->isListIndex(project));
    QVERIFY(!lib()->containsDefaults());
}

void TestVtColorLibrary::shapeAtEveryLevel()
{
    // Creates list "L" implicitly, while get(Green) adds an explicit colour. The root then has
    // three lists: Explicit Colors, Project Swatches and L.
    const QString id = lib()->createColor(VtColor(Red), QString(), "L", QString(), QString());
    lib()->get(Green);
    const QModelIndex root = lib()->rootIndex();
    const QModelIndex list = lib()->getIndexOfListId("L");
    const QModelIndex colour = lib()->getIndexOfUid(id);
    const QModelIndex explicitColour = lib()->getIndexOfExplicitColor(Green);

    // The invalid Qt root has no rows or columns. The tree hangs below rootIndex(), which is a
    // real index at row 0, column 0.
    QCOMPARE(lib()->rowCount(QModelIndex()), 0);
    QCOMPARE(lib()->columnCount(QModelIndex()), 0);
    QVERIFY(!lib()->hasChildren(QModelIndex()));
    QCOMPARE(root.row(), 0);
    QCOMPARE(root.column(), 0);
    QCOMPARE(lib()->rowCount(root), 3);
    QCOMPARE(lib()->columnCount(root), 2);
    QCOMPARE(lib()->rowCount(list), 1);
    QCOMPARE(lib()->columnCount(list), 2);
    QCOMPARE(lib()->rowCount(colour), 0);
    QCOMPARE(lib()->columnCount(colour), 2);
    QVERIFY(!lib()->hasChildren(colour));
    // Explicit colours report zero columns, while list and swatch nodes report two.
    QCOMPARE(lib()->columnCount(explicitColour), 0);

    QCOMPARE(lib()->index(0, 0, list), colour);
    QCOMPARE(lib()->index(0, 1, list).data().toString(), QString());
    QVERIFY(!lib()->index(1, 0, list).isValid());
    QVERIFY(!lib()->index(0, 0, QModelIndex()).isValid());
    // index() does not check the column against columnCount, so column 5 still comes back as an
    // index.
    QCOMPARE(lib()->index(0, 5, list).column(), 5);

    QCOMPARE(lib()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Swatches"));
    QCOMPARE(lib()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Color ID"));
    // Every horizontal section from 1 upward gets the same header. Only DisplayRole answers, and
    // vertical headers are empty.
    QCOMPARE(lib()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Color ID"));
    QVERIFY(!lib()->headerData(0, Qt::Vertical).isValid());
    QVERIFY(!lib()->headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
    QVERIFY(lib()->mimeTypes().isEmpty());
}

void TestVtColorLibrary::flags_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expected");
    // Flags shared by every valid node. The rows below add drag and edit flags on top of these.
    const int base = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    // An invalid index gets only ItemIsEnabled, so a view can still drop onto blank space.
    QTest::newRow("invalid") << "invalid" << 0 << int(Qt::ItemIsEnabled);
    // An empty user list can be dragged and renamed. Once it holds colours, dragging is no longer
    // offered, as the next row shows.
    QTest::newRow("empty user list") << "empty" << 0 << (base | Qt::ItemIsDragEnabled | Qt::ItemIsEditable);
    QTest::newRow("user list with colours") << "full" << 0 << (base | Qt::ItemIsEditable);
    // Column 1 holds the vendor id, which is never editable.
    QTest::newRow("user list, column 1") << "full" << 1 << base;
    QTest::newRow("project swatches") << "project" << 0 << base;
    QTest::newRow("project colour") << "projectColour" << 0 << (base | Qt::ItemIsDragEnabled | Qt::ItemIsEditable);
    // The "Preset" list is made implicitly by createColor, so it is not modifiable. Its colours
    // can be dragged but not renamed.
    QTest::newRow("preset colour") << "presetColour" << 0 << (base | Qt::ItemIsDragEnabled);
}

void TestVtColorLibrary::flags()
{
    QFETCH(QString, which);
    QFETCH(int, column);
    QFETCH(int, expected);
    // Every data row builds the same fixture and then picks one index from it. The "invalid" row
    // leaves index default-constructed.
    lib()->createColorList("Empty", true);
    lib()->createColorList("Full", true);
    lib()->createColor(VtColor(Red), QString(), "Full", QString(), QString());
    const QString projectId = lib()->createColor(VtColor(Red), QString(), "Project Swatches", QString(), QString());
    const QString presetId = lib()->createColor(VtColor(Red), QString(), "Preset", QString(), QString());

    QModelIndex index;
    if (which == "empty")
        index = lib()->getIndexOfListId("Empty");
    else if (which == "full")
        index = lib()->getIndexOfListId("Full");
    else if (which == "project")
        index = lib()->getIndexOfListId("Project Swatches");
    else if (which == "projectColour")
        index = lib()->getIndexOfUid(projectId);
    else if (which == "presetColour")
        index = lib()->getIndexOfUid(presetId);
    // Moves to the requested column on the same row. An invalid index stays as it is.
    if (index.isValid())
        index = index.sibling(index.row(), column);
    QCOMPARE(int(lib()->flags(index)), expected);
}

void TestVtColorLibrary::parents()
{
    lib()->createColor(VtColor(Red), QString(), "A", QString(), QString());
    const QString id = lib()->createColor(VtColor(Red), QString(), "B", QString(), QString());
    const QModelIndex colour = lib()->getIndexOfUid(id);
    const QModelIndex list = lib()->getIndexOfListId("B");
    QCOMPARE(lib()->parent(colour), list);
    // An index in column 1 still has the list as its parent, not column 1 of the list.
    QCOMPARE(lib()->parent(colour.sibling(colour.row(), 1)), list);
    QCOMPARE(lib()->parent(list), lib()->rootIndex());
    QVERIFY(!lib()->parent(lib()->rootIndex()).isValid());
    QVERIFY(!lib()->parent(QModelIndex()).isValid());
    QVERIFY(lib()->isListIndex(list));
    QVERIFY(!lib()->isListIndex(colour));
    // isListIndex is true only for nodes directly under rootIndex(), not for the root itself or
    // for colours.
    QVERIFY(!lib()->isListIndex(lib()->rootIndex()));
}

void TestVtColorLibrary::dataRoles_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("display name") << int(Qt::DisplayRole) << 0 << QVariant("Red");
    QTest::newRow("display vendor") << int(Qt::DisplayRole) << 1 << QVariant("V1");
    // Columns past 1 carry no display data.
    QTest::newRow("display column 2") << int(Qt::DisplayRole) << 2 << QVariant();
    QTest::newRow("tooltip name") << int(Qt::ToolTipRole) << 0 << QVariant("Red");
    QTest::newRow("tooltip vendor") << int(Qt::ToolTipRole) << 1 << QVariant("V1");
    // EditRole returns the name whatever the column, so an editor opened on column 1 still edits
    // the name.
    QTest::newRow("edit any column") << int(Qt::EditRole) << 1 << QVariant("Red");
    // Roles 259 to 265 are the custom roles named in each row. On a fresh swatch the two text
    // roles are empty, and the kind reads 1.
    QTest::newRow("explicit text") << 259 << 0 << QVariant(QString());
    QTest::newRow("old preset") << 260 << 0 << QVariant(QString());
    QTest::newRow("modifiable") << 261 << 0 << QVariant(true);
    QTest::newRow("kind") << 262 << 0 << QVariant(1);
    QTest::newRow("visible") << 263 << 0 << QVariant(true);
    QTest::newRow("originating preset") << 264 << 0 << QVariant("P/Red");
    QTest::newRow("vendor id") << 265 << 0 << QVariant("V1");
    // A role number the item does not handle gives an invalid QVariant.
    QTest::newRow("other role") << 300 << 0 << QVariant();
}

void TestVtColorLibrary::dataRoles()
{
    QFETCH(int, role);
    QFETCH(int, column);
    QFETCH(QVariant, expected);
    lib()->createColorList("Mine", true);
    const QString id = lib()->createColor(VtColor(Red), QString(), "Mine", "P/Red", "V1");
    QModelIndex index = lib()->getIndexOfUid(id);
    // The name, preset and vendor id are set through the item itself, so the checks read back
    // known values.
    item(index)->setDisplayName("Red");
    item(index)->setOriginatingPreset("P/Red");
    item(index)->setVendorID("V1");
    index = index.sibling(index.row(), column);
    const QVariant value = lib()->data(index, role);
    // Invalid and valid expectations are first told apart by validity. Only valid ones are then
    // compared as strings.
    QCOMPARE(value.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(value.toString(), expected.toString());
}

void TestVtColorLibrary::setDataRoles()
{
    const QString id = lib()->createColor(VtColor(Red), QString(), "Project Swatches", QString(), QString());
    const QModelIndex index = lib()->getIndexOfUid(id);

    // Role 257: a pointer to the colour, both ways.
    auto* colour = static_cast<VtColor*>(index.data(257).value<void*>());
    QVERIFY(colour);
    QCOMPARE(colour->aName(), Red);
    VtColor green(Green);
    // setData with role 257 reads the VtColor behind the pointer, so get(id) afterwards reports
    // Green.
    QVERIFY(lib()->setData(index, QVariant::fromValue(static_cast<void*>(&green)), 257));
    QCOMPARE(lib()->get(id).aName(), Green);

    QVERIFY(lib()->setData(index, "V9", 265));
    // Setting role 265 shows up as the column-1 display text.
    QCOMPARE(index.sibling(index.row(), 1).data().toString(), QStringLiteral("V9"));
    QVERIFY(lib()->setData(index, "X/Y", 264));
    QCOMPARE(index.data(264).toString(), QStringLiteral("X/Y"));
    QVERIFY(lib()->setData(index, false, 263));
    QCOMPARE(index.data(263).toBool(), false);
    // The kind role is read-only. setData returns false and the kind stays 1.
    QVERIFY(!lib()->setData(index, 2, 262));
    QCOMPARE(index.data(262).toInt(), 1);
    QVERIFY(!lib()->setData(index, "x", 300));
    QVERIFY(!lib()->setData(index, QVariant(), Qt::DecorationRole));

    // An empty name changes nothing, vendor id and preset included.
    QVERIFY(lib()->setData(index, QString(), Qt::EditRole));
    QCOMPARE(index.data().toString(), QStringLiteral("Color"));
    QCOMPARE(index.data(265).toString(), QStringLiteral("V9"));
    // A real name empties both.
    QVERIFY(lib()->setData(index, "Leaf", Qt::EditRole));
    QCOMPARE(index.data().toString(), QStringLiteral("Leaf"));
    QCOMPARE(index.data(265).toString(), QString());
    QCOMPARE(index.data(264).toString(), QString());

    // Setting an explicit text or an old preset changes the kind.
    QVERIFY(lib()->setData(index, "text", 259));
    QCOMPARE(index.data(262).toInt(), 2);
    QVERIFY(lib()->setData(index, "{old}", 260));
    QCOMPARE(index.data(262).toInt(), 3);
    // A node of kind 3 reports zero columns, like an explicit colour.
    QCOMPARE(lib()->columnCount(index), 0);
    QVERIFY(lib()->setData(index, "{new}", 258));
    QCOMPARE(index.data(262).toInt(), 1);
    // Clearing the modifiable role removes ItemIsEditable from this swatch's flags.
    QVERIFY(lib()->setData(index, false, 261));
    QVERIFY(!(lib()->flags(index) & Qt::ItemIsEditable));
}

void TestVtColorLibrary::createColorNamesAndMakesList()
{
    QList<QModelIndex> added;
    // The signal carries a non-const QModelIndex reference, so the lambda must take one too. Each
    // added colour appends its list's index.
    connect(lib(), &VtColorLibrary::addedColorToList, this, [&](QModelIndex& list) { added << list; });
    const QString first = lib()->createColor(VtColor(Red), QString(), "L", QString(), QString());
    const QString second = lib()->createColor(VtColor(Red), QString(), "L", QString(), QString());
    // With no name given, new colours are named "Color", then "Color 2", and so on within the
    // list.
    QCOMPARE(colourNames("L"), QStringList({"Color", "Color 2"}));
    // Generated ids are braced lowercase UUIDs in the 8-4-4-4-12 hex groups.
    QVERIFY(QRegularExpression("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$")
                .match(first)
                .hasMatch());
    QVERIFY(first != second);
    const QModelIndex list = lib()->getIndexOfListId("L");
    // A list that createColor makes on demand goes after the two defaults, at row 2. It is visible
    // but not modifiable, and not a user list.
    QCOMPARE(list.row(), 2);
    QCOMPARE(list.data(263).toBool(), true);
    QCOMPARE(list.data(261).toBool(), false);
    QVERIFY(!lib()->isUserListIndex(list));
    QCOMPARE(lib()->getIndexOfUid(first).data(261).toBool(), false);
    // One addedColorToList per colour, each carrying the same list index.
    QCOMPARE(added, QList<QModelIndex>({list, list}));

    // A given id is kept.
    const QString given = lib()->createColor(VtColor(Red), "{given}", "L", "P/x", "V");
    QCOMPARE(given, QStringLiteral("{given}"));
    QCOMPARE(lib()->getIndexOfUid(given).data(264).toString(), QStringLiteral("P/x"));
    QCOMPARE(lib()->getIndexOfUid(given).data(265).toString(), QStringLiteral("V"));
    QCOMPARE(lib()->getIndexOfUid(given).data(262).toInt(), 1);
}

void TestVtColorLibrary::createColorWithNameNumbers()
{
    // Even in the empty list E, asking for "Color" yields "Color 2".
    lib()->createColorWithName(VtColor(Red), "Color", QString(), "E", QString());
    QCOMPARE(colourNames("E"), QStringList({"Color 2"}));

    lib()->createColorWithName(VtColor(Red), "Red", QString(), "R", "V1");
    lib()->createColorWithName(VtColor(Red), "Red 2", QString(), "R", QString());
    lib()->createColorWithName(VtColor(Red), "Red", QString(), "R", QString());
    // The third request for "Red" skips "Red 2", which is already taken, and becomes "Red 3".
    QCOMPARE(colourNames("R"), QStringList({"Red", "Red 2", "Red 3"}));
    // The vendor id survives the naming.
    QCOMPARE(lib()->index(0, 1, lib()->getIndexOfListId("R")).data().toString(), QStringLiteral("V1"));

    // handleInsertColor reads the value text; the preset is not taken over.
    lib()->handleInsertColor("{h}", "Named", Green, "P/Q", "R", "V2");
    const QModelIndex inserted = lib()->getIndexOfUid("{h}");
    QCOMPARE(inserted.data().toString(), QStringLiteral("Named"));
    QCOMPARE(inserted.data(264).toString(), QString());
    QCOMPARE(inserted.data(265).toString(), QStringLiteral("V2"));
    QCOMPARE(lib()->get("{h}").aName(), Green);
}

void TestVtColorLibrary::listNamesNumbered()
{
    lib()->createColorList("Mine", true);
    lib()->createColorList("Mine", true);
    lib()->createColorList("Explicit Colors", true);
    lib()->createColorList("Project Swatches", false);
    // Duplicate list names get " 2". The names of the default lists count as taken too, so asking
    // for them yields numbered names.
    QCOMPARE(listNames(), QStringList({"Explicit Colors", "Project Swatches", "Mine", "Mine 2",
                                       "Explicit Colors 2", "Project Swatches 2"}));
    // A list created with true is a user list even if its name came from a default list. One
    // created with false is not.
    QVERIFY(lib()->isUserListIndex(lib()->getIndexOfListId("Mine 2")));
    QVERIFY(lib()->isUserListIndex(lib()->getIndexOfListId("Explicit Colors 2")));
    QVERIFY(!lib()->isUserListIndex(lib()->getIndexOfListId("Project Swatches 2")));
    // "Mine" and "Mine 2" exist, so the next free name is "Mine 3". A name not in use comes back
    // as it is.
    QCOMPARE(lib()->getNewColorListName("Mine"), QStringLiteral("Mine 3"));
    QCOMPARE(lib()->getNewColorListName("Free"), QStringLiteral("Free"));
    // A list cannot be renamed to another list's name.
    QVERIFY(!lib()->setData(lib()->getIndexOfListId("Mine 2"), "Mine", Qt::EditRole));
}

void TestVtColorLibrary::renames()
{
    lib()->createColorList("L", true);
    lib()->createColorWithName(VtColor(Red), "Red", QString(), "L", QString());
    const QString id = lib()->createColor(VtColor(Red), QString(), "L", "P/Blue", "V1");
    const QModelIndex index = lib()->getIndexOfUid(id);
    // Sets the preset and vendor id on the item directly, so the checks below can see whether a
    // rename keeps or drops them.
    item(index)->setOriginatingPreset("P/Blue");
    item(index)->setVendorID("V1");

    // A sibling's name, or the colour's own: refused, nothing changes.
    QVERIFY(!lib()->setData(index, "Red", Qt::EditRole));
    // The colour's own name is refused as well. Because nothing changes, the vendor id is still
    // "V1".
    QVERIFY(!lib()->setData(index, "Color", Qt::DisplayRole));
    QCOMPARE(index.data().toString(), QStringLiteral("Color"));
    QCOMPARE(index.data(265).toString(), QStringLiteral("V1"));

    // With true as the third argument, rename keeps the originating preset and vendor id.
    QCOMPARE(lib()->rename(id, "Kept", true), QStringLiteral("Kept"));
    QCOMPARE(index.data().toString(), QStringLiteral("Kept"));
    QCOMPARE(index.data(264).toString(), QStringLiteral("P/Blue"));
    QCOMPARE(index.data(265).toString(), QStringLiteral("V1"));

    // With false, rename clears both the preset and the vendor id.
    QCOMPARE(lib()->rename(id, "X", false), QStringLiteral("X"));
    QCOMPARE(index.data().toString(), QStringLiteral("X"));
    QCOMPARE(index.data(264).toString(), QString());
    QCOMPARE(index.data(265).toString(), QString());

    // A refused rename still answers the requested name.
    QCOMPARE(lib()->rename(id, "Red", false), QStringLiteral("Red"));
    QCOMPARE(index.data().toString(), QStringLiteral("X"));
    QCOMPARE(lib()->rename("{unknown}", "Y", false), QString());
}

void TestVtColorLibrary::getFindsColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("explicitColours");
    const QString magenta = VtColor(Qt::magenta).aName();
    // Each row gives the text passed to get(), the name of the expected colour and how many
    // explicit colours get() should add. Unknown or empty ids fall back to magenta.
    QTest::newRow("empty") << QString() << magenta << 0;
    QTest::newRow("unknown id") << Zero << magenta << 0;
    // An unknown id followed by a value uses the value, without adding an explicit colour.
    QTest::newRow("unknown id with value") << Zero + Red << Red << 0;
    // A known id wins over the value written after it: the stored Green comes back, not Red.
    QTest::newRow("known id with other value") << QStringLiteral("{known}") + Red << Green << 0;
    QTest::newRow("known id") << QStringLiteral("{known}") << Green << 0;
    // Only a bare value text or a colour name creates an explicit colour, exactly one.
    QTest::newRow("text form") << Red << Red << 1;
    // Text starting with '}' yields a default-constructed VtColor.
    QTest::newRow("brace first") << QStringLiteral("}") + Red << VtColor().aName() << 0;
    QTest::newRow("colour name") << QStringLiteral("red") << VtColor(Qt::red).aName() << 1;
}

void TestVtColorLibrary::getFindsColours()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, explicitColours);
    MessageLog log;
    // A known id in list L. The row count taken next confirms that get() never adds colours to
    // ordinary lists.
    lib()->createColor(VtColor(Green), "{known}", "L", QString(), QString());
    const int rows = lib()->rowCount(lib()->getIndexOfListId("L"));
    QCOMPARE(lib()->get(text).aName(), expected);
    QCOMPARE(explicitCount(), explicitColours);
    QCOMPARE(lib()->rowCount(lib()->getIndexOfListId("L")), rows);
    // getQColor must agree with converting the expected VtColor, with true as the argument.
    QCOMPARE(lib()->getQColor(text), VtColor(expected).getQColor(true));
}

void TestVtColorLibrary::textFormMakesOneExplicitColour()
{
    QCOMPARE(lib()->get(Red).aName(), Red);
    QCOMPARE(explicitCount(), 1);
    // A second get() on the same text reuses the explicit colour, so the count stays 1.
    QCOMPARE(lib()->get(Red).aName(), Red);
    QCOMPARE(explicitCount(), 1);
    const QModelIndex node = lib()->getIndexOfExplicitColor(Red);
    QVERIFY(node.isValid());
    // An explicit colour has kind 2, no name and no columns. color2Text gives back the same value
    // text.
    QCOMPARE(node.data(262).toInt(), 2);
    QCOMPARE(node.data().toString(), QString());
    QCOMPARE(lib()->columnCount(node), 0);
    QCOMPARE(lib()->color2Text(VtColor(Red)), Red);
    // The explicit list is made again, hidden, when it is gone.
    lib()->removeRows(0, 1, lib()->rootIndex());
    flushDeletes();
    QCOMPARE(lib()->get(Green).aName(), Green);
    const QModelIndex explicitList = lib()->getIndexOfListId("Explicit Colors");
    // The recreated list is hidden again, like the original, and holds only Green.
    QCOMPARE(explicitList.data(263).toBool(), false);
    QCOMPARE(lib()->rowCount(explicitList), 1);
}

void TestVtColorLibrary::splitsIdAndValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("value");
    // The id runs up to and including the first '}', and the value is the rest. When '}' is the
    // first character, the value is the whole text, so "}x" gives id "}" and value "}x".
    QTest::newRow("brace first") << "}x" << "}" << "}x";
    QTest::newRow("no brace") << "abc" << "" << "abc";
    QTest::newRow("id and value") << "{a}" + Red << "{a}" << Red;
    QTest::newRow("id alone") << "{a}" << "{a}" << "";
    QTest::newRow("empty") << "" << "" << "";
    // No opening brace is needed: "a}b}c" splits at the first '}' into "a}" and "b}c".
    QTest::newRow("no opening brace") << "a}b}c" << "a}" << "b}c";
}

void TestVtColorLibrary::splitsIdAndValue()
{
    QFETCH(QString, text);
    QFETCH(QString, id);
    QFETCH(QString, value);
    QCOMPARE(VtColorLibrary::UidAndValueToUid(text), id);
    QCOMPARE(VtColorLibrary::UidAndValueToValue(text), value);
}

void TestVtColorLibrary::pathOfUid()
{
    lib()->createColorWithName(VtColor(Red), "Red", "{red}", "L", QString());
    // The path is the list name, a slash, then the colour name. An unknown id gives an empty list
    // part, and an empty id gives an empty path.
    QCOMPARE(lib()->pathOfUid("{red}"), QStringLiteral("L/Red"));
    QCOMPARE(lib()->pathOfUid("{nobody}"), QStringLiteral("/{nobody}"));
    QCOMPARE(lib()->pathOfUid(QString()), QString());
}

// Ids read from files can repeat: lookups take the first list's colour,
// set and remove act on the first match in every list.
void TestVtColorLibrary::duplicateIdsTakeFirstPerList()
{
    lib()->createColorWithName(VtColor(Red), "First", "{dup}", "A", QString());
    lib()->createColorWithName(VtColor(Green), "Second", "{dup}", "B", QString());
    lib()->createColorWithName(VtColor(Green), "Third", "{dup}", "B", QString());
    // createColorWithName keeps the given id even when it repeats, within a list or across lists.
    QCOMPARE(colourNames("A"), QStringList({"First"}));
    QCOMPARE(colourNames("B"), QStringList({"Second", "Third"}));
    QCOMPARE(lib()->get("{dup}").aName(), Red);
    QCOMPARE(lib()->getIndexOfUid("{dup}").data().toString(), QStringLiteral("First"));
    QCOMPARE(lib()->pathOfUid("{dup}"), QStringLiteral("A/First"));

    // remove deletes the first match in A ("First") and the first match in B ("Second"), leaving
    // "Third".
    lib()->remove("{dup}");
    flushDeletes();
    QCOMPARE(colourNames("A"), QStringList());
    QCOMPARE(colourNames("B"), QStringList({"Third"}));
    // The lookup moves on to the remaining colour.
    QCOMPARE(lib()->getIndexOfUid("{dup}").data().toString(), QStringLiteral("Third"));
    QCOMPARE(lib()->get("{dup}").aName(), Green);
}

void TestVtColorLibrary::copiesIntoProjectSwatches()
{
    lib()->createColorWithName(VtColor(Red), "Red", QString(), "L", "V7");
    // The uid of the only colour in L, used as the copy source.
    const QString source = lib()->getColorUids("L").value(0);
    // Project Swatches already holds a "Red", so the copy must be renumbered.
    lib()->createColorWithName(VtColor(Green), "Red", QString(), "Project Swatches", QString());

    const QString copy = lib()->createNewSwatchUidFromUid(source, "Project Swatches");
    QVERIFY(!copy.isEmpty());
    QVERIFY(copy != source);
    const QModelIndex index = lib()->getIndexOfUid(copy);
    // The copy gets a new id and the name "Red 2". Its originating preset is the source's path
    // "L/Red", and it keeps the source's vendor id and value.
    QCOMPARE(index.data().toString(), QStringLiteral("Red 2"));
    QCOMPARE(index.data(264).toString(), QStringLiteral("L/Red"));
    QCOMPARE(index.data(265).toString(), QStringLiteral("V7"));
    QCOMPARE(lib()->get(copy).aName(), Red);
    // An unknown source id copies nothing and returns an empty string.
    QCOMPARE(lib()->createNewSwatchUidFromUid("{nobody}", "Project Swatches"), QString());

    // After the project list is emptied, getExposableUidFromUid makes one project copy of the
    // source, which keeps the name "Red" since nothing clashes.
    lib()->clear("Project Swatches");
    flushDeletes();
    const QString exposed = lib()->getExposableUidFromUid(source);
    QCOMPARE(lib()->getIndexOfUid(exposed).data().toString(), QStringLiteral("Red"));
    // Asking again with the source, or with the copy's own id, returns the same copy without
    // adding rows. The list holds one row.
    QCOMPARE(lib()->getExposableUidFromUid(source), exposed);
    QCOMPARE(lib()->getExposableUidFromUid(exposed), exposed);
    QCOMPARE(lib()->rowCount(lib()->getIndexOfListId("Project Swatches")), 1);
}

void TestVtColorLibrary::setRecoloursAndRedraws()
{
    const QString id = lib()->createColor(VtColor(Red), QString(), "L", QString(), QString());
    // Without a thumbnail generator, the decoration is a null pixmap.
    QVERIFY(lib()->getIndexOfUid(id).data(Qt::DecorationRole).value<QPixmap>().isNull());
    lib()->setThumbnailGenerator(ColorThumbnail::iconFromColor);
    // set() changes the value and redraws the thumbnail with the generator installed in the line
    // above.
    QVERIFY(lib()->set(id, VtColor(Green)));
    QCOMPARE(lib()->get(id).aName(), Green);
    const QPixmap thumbnail = lib()->getIndexOfUid(id).data(Qt::DecorationRole).value<QPixmap>();
    // The generator draws 13 by 13 pixmaps, so (6, 6) is the centre pixel, which takes the new
    // colour.
    QCOMPARE(thumbnail.size(), QSize(13, 13));
    COMPARE_PIXELS(thumbnail.toImage().pixel(6, 6), qRgb(0, 255, 0));
    // set() returns false for an id no colour has.
    QVERIFY(!lib()->set("{nobody}", VtColor(Green)));
}

void TestVtColorLibrary::namesAndDescriptors()
{
    lib()->createColorWithName(VtColor(Red), "Red", "{r}", "L", QString());
    QCOMPARE(lib()->getName("{r}", 0), QStringLiteral("Red"));
    // A value after a known id is ignored, and the stored name is returned.
    QCOMPARE(lib()->getName("{r}" + Green, 0), QStringLiteral("Red"));
    // For an unknown id, mode 0 gives an empty string, mode 1 the id itself, and mode 2 a
    // description of the value part.
    QCOMPARE(lib()->getName("{x}", 0), QString());
    QCOMPARE(lib()->getName("{x}", 1), QStringLiteral("{x}"));
    QCOMPARE(lib()->getName("{x}" + Green, 2), QStringLiteral("#00ff00"));
    lib()->get(Green);
    // Explicit colours have no name, so mode 0 returns empty.
    QCOMPARE(lib()->getName(Green, 0), QString());
    const VtColor channels = VtColor::fromNChannel8({255, 10, 20, 30}, ColorUtils::ChannelConfiguration(3),
                                                    ColorUtils::TintlockProfileID(6), false);
    // Descriptor type 2 is the colour's nameFull8, which starts with the four 8-bit channel values
    // given here.
    QCOMPARE(VtColorLibrary::getAlternativeColorDescriptor(channels.aName(), 2),
             VtColor(channels.aName()).nameFull8());
    QVERIFY(VtColorLibrary::getAlternativeColorDescriptor(channels.aName(), 2).startsWith("255,10,20,30"));
    // An unparsable text with an unknown type gives an empty string.
    QCOMPARE(VtColorLibrary::getAlternativeColorDescriptor("x", 7), QString());
}

void TestVtColorLibrary::listsAndColoursByName()
{
    lib()->createColorWithName(VtColor(Red), "Red", "{r}", "L", QString());
    lib()->createColorWithName(VtColor(), "Bad", "{bad}", "L", QString());
    lib()->get(Green);
    // getColors returns both colours in L, including the one built from a default VtColor. The
    // explicit list and unknown lists give none.
    QCOMPARE(lib()->getColors("L").size(), 2);
    QCOMPARE(lib()->getColors("L").first()->aName(), Red);
    QCOMPARE(lib()->getColors("Explicit Colors").size(), 0);
    QCOMPARE(lib()->getColors("Nobody").size(), 0);
    // getColorUids lists only "{r}" for L. The colour made from a default VtColor is not among
    // them.
    QCOMPARE(lib()->getColorUids("L"), QStringList({"{r}"}));
    QCOMPARE(lib()->getColorUids("Nobody"), QStringList());
    QVERIFY(lib()->nameExists("Red"));
    // nameExists matches colour names, not list names. With a list argument, it searches only that
    // list.
    QVERIFY(!lib()->nameExists("L"));
    QVERIFY(lib()->nameExists("Red", "L"));
    QVERIFY(!lib()->nameExists("Red", "Project Swatches"));
    QVERIFY(!lib()->nameExists("Red", "Nobody"));
    QVERIFY(lib()->containsUid("{r}"));
    QVERIFY(!lib()->containsUid("{q}"));
    // getIndexOfName searches below the given index down to colour level, so starting at the root
    // still finds "Bad" in L.
    QCOMPARE(lib()->getIndexOfName("Bad", lib()->rootIndex()), lib()->getIndexOfUid("{bad}"));
    // Clearing a list that does not exist does nothing. Clearing L leaves the list in place with
    // no rows.
    lib()->clear("Nobody");
    lib()->clear("L");
    flushDeletes();
    QCOMPARE(lib()->rowCount(lib()->getIndexOfListId("L")), 0);
}

void TestVtColorLibrary::oldPresetsCleared()
{
    const QModelIndex project = lib()->getIndexOfListId("Project Swatches");
    // Inserts two blank rows in the project list, then marks each as an old preset by setting role
    // 260 on it.
    lib()->insertRows(0, 2, project);
    lib()->setData(lib()->index(0, 0, project), "{p1}", 260);
    lib()->setData(lib()->index(1, 0, project), "{p2}", 260);
    lib()->createColor(VtColor(Red), QString(), "Project Swatches", QString(), QString());
    // oldPresets returns the ids set through role 260, in row order, and skips the ordinary
    // swatch.
    QCOMPARE(lib()->oldPresets(), QStringList({"{p1}", "{p2}"}));
    QCOMPARE(lib()->getIndexOfOldPreset("{p2}").row(), 1);
    // clearOldPresets removes only those rows, so the swatch made by createColor stays.
    lib()->clearOldPresets();
    flushDeletes();
    QCOMPARE(lib()->oldPresets(), QStringList());
    QCOMPARE(lib()->rowCount(project), 1);
}

void TestVtColorLibrary::signalsAnnounceChanges()
{
    QSignalSpy changed(lib(), &VtColorLibrary::changed);
    int added = 0;
    // Counts addedColorToList through a lambda because its argument is a non-const QModelIndex
    // reference.
    connect(lib(), &VtColorLibrary::addedColorToList, this, [&](QModelIndex&) { ++added; });
    QSignalSpy inserted(lib(), &QAbstractItemModel::rowsInserted);
    lib()->createColor(VtColor(Red), QString(), "L", QString(), QString());
    // Creating a colour does not emit changed, only the row and add signals.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(added, 1);
    // The list, then its colour.
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(inserted.at(1).at(0).value<QModelIndex>(), lib()->getIndexOfListId("L"));

    // eventLibraryChanged emits changed only for a list that exists. onColorLibraryListChanged
    // emits it whatever name it gets.
    lib()->eventLibraryChanged("Nobody");
    QCOMPARE(changed.count(), 0);
    lib()->eventLibraryChanged("L");
    lib()->onColorLibraryListChanged("anything");
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("L"));
}

void TestVtColorLibrary::saveRule_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("saves");
    // Each row makes one change after setup, with or without the user colours marked as loaded,
    // and gives how many saves it should cause. Only changes to a user list after loading save.
    QTest::newRow("add to user list") << "addUser" << true << 1;
    QTest::newRow("add to project swatches") << "addProject" << true << 0;
    QTest::newRow("add to non-user list") << "addPreset" << true << 0;
    QTest::newRow("remove user colour") << "removeColour" << true << 1;
    QTest::newRow("remove user list") << "removeList" << true << 1;
    QTest::newRow("remove project colour") << "removeProject" << true << 0;
    QTest::newRow("rename user colour") << "rename" << true << 1;
    QTest::newRow("rename user colour through the model") << "setData" << true << 1;
    QTest::newRow("rename user colour before load") << "rename" << false << 0;
    QTest::newRow("rename project colour") << "renameProject" << true << 0;
    QTest::newRow("user list") << "list" << true << 1;
    QTest::newRow("user list before load") << "list" << false << 0;
    QTest::newRow("non-user list") << "presetList" << true << 0;
    QTest::newRow("named colour into user list") << "addNamed" << true << 1;
    QTest::newRow("copy into user list") << "copy" << true << 1;
}

void TestVtColorLibrary::saveRule()
{
    QFETCH(QString, change);
    QFETCH(bool, loaded);
    QFETCH(int, saves);
    // Sets up one colour each in user list U, in Project Swatches and in an implicit non-user list
    // "Preset".
    lib()->createColorList("U", true);
    const QString userId = lib()->createColor(VtColor(Red), QString(), "U", QString(), QString());
    const QString projectId = lib()->createColor(VtColor(Red), QString(), "Project Swatches", QString(), QString());
    lib()->createColor(VtColor(Red), QString(), "Preset", QString(), QString());
    const QString presetId = lib()->getColorUids("Preset").value(0);
    if (loaded)
        lib()->markUserColorsLoaded();
    // Ending batch editing settles any save left pending by the setup, so the baseline count taken
    // next is stable.
    lib()->setEditingMultipleColors(false);
    const int before = lib()->userColorsSaveCount();

    if (change == "addUser")
        lib()->createColor(VtColor(Red), QString(), "U", QString(), QString());
    else if (change == "addProject")
        lib()->createColor(VtColor(Red), QString(), "Project Swatches", QString(), QString());
    else if (change == "addPreset")
        lib()->createColor(VtColor(Red), QString(), "Preset", QString(), QString());
    else if (change == "removeColour")
        lib()->remove(userId);
    else if (change == "removeList")
        lib()->removeRows(lib()->getIndexOfListId("U").row(), 1, lib()->rootIndex());
    else if (change == "removeProject")
        lib()->remove(projectId);
    else if (change == "rename")
        lib()->rename(userId, "New", true);
    else if (change == "setData")
        lib()->setData(lib()->getIndexOfUid(userId), "New", Qt::EditRole);
    else if (change == "renameProject")
        lib()->rename(projectId, "New", false);
    else if (change == "list")
        lib()->createColorList("V", true);
    else if (change == "presetList")
        lib()->createColorList("W", false);
    else if (change == "addNamed")
        lib()->createColorWithName(VtColor(Red), "Named", QString(), "U", "V1");
    else if (change == "copy")
        lib()->createNewSwatchUidFromUid(presetId, "U");

    QCOMPARE(lib()->userColorsSaveCount() - before, saves);
    // Saves happen at once outside batch editing, so nothing stays pending.
    QVERIFY(!lib()->isSavePending());
}

void TestVtColorLibrary::editingMultipleColorsSavesOnce()
{
    lib()->createColorList("U", true);
    lib()->markUserColorsLoaded();
    // While batch editing is on, changes to the user list only mark a save as pending.
    lib()->setEditingMultipleColors(true);
    for (int i = 0; i < 3; ++i)
        lib()->createColor(VtColor(Red), QString(), "U", QString(), QString());
    QCOMPARE(lib()->userColorsSaveCount(), 0);
    QVERIFY(lib()->isSavePending());
    // Ending the batch writes all three changes in a single save.
    lib()->setEditingMultipleColors(false);
    QCOMPARE(lib()->userColorsSaveCount(), 1);
    QVERIFY(!lib()->isSavePending());
}

void TestVtColorLibrary::pendingBeforeLoad()
{
    lib()->createColorList("U", true);
    lib()->createColor(VtColor(Red), QString(), "U", QString(), QString());
    QCOMPARE(lib()->userColorsSaveCount(), 0);
    QVERIFY(lib()->isSavePending());
    // A save made before the load writes nothing and clears the mark.
    lib()->setEditingMultipleColors(false);
    QCOMPARE(lib()->userColorsSaveCount(), 0);
    QVERIFY(!lib()->isSavePending());
}

void TestVtColorLibrary::cleanupDoesNotSave()
{
    lib()->createColorList("U", true);
    lib()->createColor(VtColor(Red), QString(), "U", QString(), QString());
    lib()->markUserColorsLoaded();
    // QPointer tracks the old instance, so the test can check that cleanup() really deleted it.
    QPointer<VtColorLibrary> old = lib();
    QSignalSpy reset(old.data(), &QAbstractItemModel::modelReset);
    const int before = old->userColorsSaveCount();
    // Resets the model (one modelReset) and destroys the instance without saving, even though a
    // user colour was added.
    VtColorLibrary::cleanup();
    QVERIFY(old.isNull());
    QCOMPARE(before, 0);
    QCOMPARE(reset.count(), 1);
    // The next lib() call is a fresh library with only the defaults and a save count of zero.
    QCOMPARE(listNames(), QStringList({"Explicit Colors", "Project Swatches"}));
    QCOMPARE(lib()->userColorsSaveCount(), 0);
}

void TestVtColorLibrary::thumbnailsFromGenerator()
{
    // Before a generator is installed, generatePixmap returns a null pixmap.
    QVERIFY(!lib()->canGeneratePixmap());
    QVERIFY(lib()->generatePixmap(VtColor(Red)).isNull());
    const QString early = lib()->createColor(VtColor(Red), QString(), "L", QString(), QString());
    lib()->setThumbnailGenerator(ColorThumbnail::iconFromColor);
    QVERIFY(lib()->canGeneratePixmap());
    // Thumbnails already drawn (or not) stay as they are.
    QVERIFY(lib()->getIndexOfUid(early).data(Qt::DecorationRole).value<QPixmap>().isNull());
    const QString later = lib()->createColor(VtColor(Red), QString(), "L", QString(), QString());
    const QPixmap icon = lib()->getIndexOfUid(later).data(Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(icon.size(), QSize(13, 13));
    COMPARE_PIXELS(icon.toImage().pixel(6, 6), qRgb(255, 0, 0));
    // Only column 0 carries a decoration, and column 1 returns an invalid QVariant.
    QVERIFY(!lib()->getIndexOfUid(later).sibling(0, 1).data(Qt::DecorationRole).isValid());
    // Explicit colours get none.
    lib()->get(Green);
    // Explicit colours never get a thumbnail, even with a generator installed.
    QVERIFY(lib()->getIndexOfExplicitColor(Green).data(Qt::DecorationRole).value<QPixmap>().isNull());
}

void TestVtColorLibrary::badInput()
{
    VtColorLibraryItem* project = item(lib()->getIndexOfListId("Project Swatches"));
    // child() returns null for a negative or past-the-end row. removeChildren refuses out-of-range
    // starts as well as zero or negative counts.
    QVERIFY(!project->child(-1));
    QVERIFY(!project->child(0));
    QVERIFY(!project->removeChildren(0, 1));
    lib()->createColor(VtColor(Red), QString(), "Project Swatches", QString(), QString());
    QVERIFY(!project->child(1));
    QVERIFY(!project->removeChildren(1, 1));
    QVERIFY(!project->removeChildren(-1, 1));
    QVERIFY(!project->removeChildren(0, 0));
    QVERIFY(!project->removeChildren(0, -3));
    QCOMPARE(project->childCount(), 1);
    // Project Swatches sits at row 1 under the root, after Explicit Colors.
    QCOMPARE(project->row(), 1);

    QVERIFY(!lib()->setData(QModelIndex(), "x", Qt::EditRole));
    QVERIFY(!lib()->data(QModelIndex(), Qt::DisplayRole).isValid());
    QCOMPARE(int(lib()->flags(QModelIndex())), int(Qt::ItemIsEnabled));
    QVERIFY(!lib()->index(99, 0, lib()->rootIndex()).isValid());
    QVERIFY(!lib()->index(-1, 0, lib()->rootIndex()).isValid());
    // insertRows and removeRows on the invalid Qt root are refused, because all lists live below
    // rootIndex().
    QVERIFY(!lib()->insertRows(0, 1, QModelIndex()));
    QVERIFY(!lib()->removeRows(0, 1, QModelIndex()));

    MessageLog log;
    // A 10000-character braced id that matches no colour. It is treated like any unknown id:
    // magenta from get() and an empty string from rename.
    const QString longId = QLatin1Char('{') + QString(9998, QLatin1Char('a')) + QLatin1Char('}');
    QCOMPARE(lib()->get(longId).aName(), VtColor(Qt::magenta).aName());
    QCOMPARE(lib()->rename(longId, "x", false), QString());
    // A 10000-character text with no brace yields a VtColor whose spec is Invalid.
    QCOMPARE(lib()->get(QString(10000, QLatin1Char('z'))).spec, VtColor::Invalid);

    // A name with a comma, a semicolon and non-ASCII letters, used as the list name, colour name
    // and vendor id. It survives as it is in names and in the path.
    const QString odd = QStringLiteral("Grün, warm; \u00e4");
    lib()->createColorWithName(VtColor(Red), odd, QString(), odd, odd);
    QCOMPARE(colourNames(odd), QStringList({odd}));
    QCOMPARE(lib()->pathOfUid(lib()->getColorUids(odd).value(0)), odd + QLatin1Char('/') + odd);
}

void TestVtColorLibrary::emptyListName()
{
    // An empty list name is accepted, and a second empty name becomes " 2" by the usual numbering.
    lib()->createColorList(QString(), true);
    lib()->createColorList(QString(), true);
    QCOMPARE(listNames().mid(2), QStringList({"", " 2"}));
    QCOMPARE(lib()->getIndexOfListId(QString()).row(), 2);
    // An empty list argument targets the list named "" at row 2, not a new one.
    lib()->createColor(VtColor(Red), QString(), QString(), QString(), QString());
    QCOMPARE(colourNames(QString()), QStringList({"Color"}));
}

void TestVtColorLibrary::removeRowsOutsideChildren()
{
    lib()->createColor(VtColor(Red), QString(), "L", QString(), QString());
    const QModelIndex list = lib()->getIndexOfListId("L");
    QSignalSpy removed(lib(), &QAbstractItemModel::rowsRemoved);
    // Out-of-range starts and a zero count are refused without emitting rowsRemoved.
    QVERIFY(!lib()->removeRows(1, 1, list));
    QVERIFY(!lib()->removeRows(-1, 1, list));
    QVERIFY(!lib()->removeRows(0, 0, list));
    QCOMPARE(removed.count(), 0);
    // Too many rows removes those that are there.
    QVERIFY(lib()->removeRows(0, 5, list));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(2).toInt(), 0);
    QCOMPARE(lib()->rowCount(list), 0);
    QVERIFY(!lib()->removeRows(0, 1, list));
}

// Creates the application object that QSignalSpy and the model need, then runs every private slot
// in declaration order.
QTEST_MAIN(TestVtColorLibrary)
#include "tst_vtcolorlibrary.moc"
