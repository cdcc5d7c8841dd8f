/*
 * Exercises the colour drag-and-drop payload. The library's mimeData writes parallel
 * comma-separated lists under the colour, name, preset and vendor MIME types, and ColorDrag's
 * static readers parse them back item by item. Helpers add colours to a list "L" in the library
 * singleton and build QMimeData from (type, bytes) pairs. The tests also cover escaping of commas
 * and percent signs, stopping at a zero byte, the QDataStream form of a single item, reading a
 * foreign type before the own one, and starting a drag through a replaceable drag runner. cleanup
 * resets the runner, the dragging switch and the library, so no test sees state left by another.
 */
#include "colordrag.h"
#include "colorthumbnail.h"
#include "colourpickerresources.h"
#include "imagecompare.h"
#include "messagelog.h"
#include "settingsfolder.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibraryitem.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>
#include <QtTest>

#include <memory>

using VtColorPickerLib::ColorDrag;

namespace {

// Colour texts used both to build VtColors and as expected serialized values. A payload item is
// built by putting a brace id directly in front of one of these, with no separator.
const QString Red = QStringLiteral("aRgb;1;0;#ffffffff00000000");
const QString Green = QStringLiteral("aRgb;1;0;#ffff0000ffff0000");
const QString Blue = QStringLiteral("aRgb;1;0;#ffff00000000ffff");
// Types written by the library's mimeData. Each holds one comma-separated item per dragged index,
// in the same order, so item i of every type describes the same colour.
const QString ColourType = QStringLiteral("data/x-vtcolor");
const QString NameType = QStringLiteral("data/x-vtcolor-name");
const QString PresetType = QStringLiteral("data/x-vtcolor-originatingPreset");
const QString VendorType = QStringLiteral("data/x-vtcolor-vendorid");
// A type from outside the library; foreignTypeTakesPreference shows that the readers consult it
// before ColourType when both are present.
const QString ForeignType = QStringLiteral("x-tintora3/color");

VtColorLibrary* lib()
{
    return VtColorLibrary::Instance();
}

// Fallback text: the readers return magenta when there is no colour to read, such as empty items,
// Qt colour data, plain text or a payload of nothing but commas.
QString magenta()
{
    return VtColor(Qt::magenta).aName();
}

// The index of a new named colour in list "L".
QModelIndex addColour(const QString& value, const QString& name, const QString& vendor, const QString& id = {})
{
    lib()->createColorWithName(VtColor(value), name, id, QStringLiteral("L"), vendor);
    const QModelIndex list = lib()->getIndexOfListId(QStringLiteral("L"));
    // Assumes createColorWithName appends the colour as the last row under "L", so that row's
    // index is the new colour.
    return lib()->index(lib()->rowCount(list) - 1, 0, list);
}

std::unique_ptr<QMimeData> payload(const QList<QPair<QString, QByteArray>>& types)
{
    // Returned as an owning pointer so each test frees its data. An empty list gives a QMimeData
    // with no formats.
    auto data = std::make_unique<QMimeData>();
    for (const auto& type : types)
        data->setData(type.first, type.second);
    return data;
}

// Maps colours to their aName texts so whole lists compare directly against the Red, Green and
// Blue constants.
QStringList names(const QList<VtColor>& colours)
{
    QStringList texts;
    for (const VtColor& colour : colours)
        texts << colour.aName();
    return texts;
}

} // namespace

class TestColorDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void payloadOfThreeColours();
    void payloadTypesSetWhenNotEmpty();
    void readers_data();
    void readers();
    void foreignTypeTakesPreference();
    void escapesRoundTrip();
    void readersStopAtZeroByte();
    void itemStreamForm();
    void originatingPresetOfForeignData();
    void dragSwitchedOff();
    void dragCarriesTextPictureAndHotSpot();
    void badPayloads();
};

void TestColorDrag::initTestCase()
{
    SettingsFolder::isolate();
    initColourPickerResources();
}

void TestColorDrag::cleanup()
{
    // Clears any runner a drag test installed. dragSwitchedOff leaves dragging disabled, so it is
    // switched back on here for the tests that follow.
    ColorDrag::setDragRunner({});
    ColorDrag::setColorDraggingEnabled(true);
    VtColorLibrary::cleanup();
    // Delivers pending deleteLater calls now, since no event loop runs between test functions to
    // destroy objects the cleanup left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestColorDrag::payloadOfThreeColours()
{
    const QModelIndex a = addColour(Red, "A", "v1");
    const QModelIndex c = addColour(Blue, "C", "v3");
    // A name can be empty only on a node made by insertRows.
    const QModelIndex list = lib()->getIndexOfListId(QStringLiteral("L"));
    // The new row lands between A and C, so the payload order A, b, C follows the index list
    // passed to mimeData.
    lib()->insertRows(1, 1, list);
    const QModelIndex b = lib()->index(1, 0, list);
    lib()->setData(b, "{b}", VtColorLibraryItem::UidRole);
    VtColor green(Green);
    // ColorRole is set through a void pointer wrapped in a QVariant, not through a VtColor value.
    lib()->setData(b, QVariant::fromValue(static_cast<void*>(&green)), VtColorLibraryItem::ColorRole);

    const QString idA = a.data(VtColorLibraryItem::UidRole).toString();
    const QString idC = c.data(VtColorLibraryItem::UidRole).toString();
    std::unique_ptr<QMimeData> data(lib()->mimeData({a, b, c}));
    QVERIFY(data);
    // Each colour item is its uid directly followed by its colour text. Items are joined by commas
    // with no trailing comma: three items, two commas.
    QCOMPARE(QString::fromUtf8(data->data(ColourType)), idA + Red + ",{b}" + Green + "," + idC + Blue);
    // b has no name, so its slot is empty but still separated: "A,,C".
    QCOMPARE(data->data(NameType), QByteArray("A,,C"));
    // PresetType is written even though every slot is empty, whereas in
    // payloadTypesSetWhenNotEmpty a lone nameless item yields only ColourType.
    QCOMPARE(data->data(PresetType), QByteArray(",,"));
    QCOMPARE(data->data(VendorType), QByteArray("v1,,v3"));
    QCOMPARE(data->formats(), QStringList({ColourType, NameType, PresetType, VendorType}));

    // Read back, item i of each type belonging together.
    QCOMPARE(ColorDrag::getColorUidListFromMimeData(data.get()), QStringList({idA, "{b}", idC}));
    // Empty slots come back as empty strings, which keeps positions aligned across the name,
    // vendor and uid lists.
    QCOMPARE(ColorDrag::getColorNameListFromMimeData(data.get()), QStringList({"A", "", "C"}));
    QCOMPARE(ColorDrag::getVendorIDListFromMimeData(data.get()), QStringList({"v1", "", "v3"}));
}

void TestColorDrag::payloadTypesSetWhenNotEmpty()
{
    // The name is empty here; the library names the colour itself, which the NameType check below
    // reads back as "Color".
    const QString id = lib()->createColor(VtColor(Red), QString(), "L", QString(), QString());
    const QModelIndex list = lib()->getIndexOfListId("L");
    lib()->insertRows(1, 1, list);
    const QModelIndex bare = lib()->index(1, 0, list);
    lib()->setData(bare, "{bare}", VtColorLibraryItem::UidRole);
    VtColor red(Red);
    lib()->setData(bare, QVariant::fromValue(static_cast<void*>(&red)), VtColorLibraryItem::ColorRole);

    // The bare node has a uid and a colour but no name or vendor, so only ColourType is written.
    std::unique_ptr<QMimeData> one(lib()->mimeData({bare}));
    QVERIFY(one);
    QCOMPARE(one->formats(), QStringList({ColourType}));
    QCOMPARE(QString::fromUtf8(one->data(ColourType)), "{bare}" + Red);

    // No indexes, or only invalid ones, give a null result rather than empty data.
    QVERIFY(!lib()->mimeData({}));
    QVERIFY(!lib()->mimeData({QModelIndex(), QModelIndex()}));

    // A list row gives an empty colour item and its name.
    std::unique_ptr<QMimeData> withList(lib()->mimeData({list, lib()->getIndexOfUid(id)}));
    // The list row adds an empty colour item but its own name "L", so the colour payload starts
    // with a comma.
    QCOMPARE(QString::fromUtf8(withList->data(ColourType)), "," + id + Red);
    QCOMPARE(withList->data(NameType), QByteArray("L,Color"));
    // An invalid index adds nothing, not even a separator, unless it is last.
    std::unique_ptr<QMimeData> withInvalid(lib()->mimeData({QModelIndex(), lib()->getIndexOfUid(id)}));
    QCOMPARE(QString::fromUtf8(withInvalid->data(ColourType)), id + Red);
    std::unique_ptr<QMimeData> invalidLast(lib()->mimeData({lib()->getIndexOfUid(id), QModelIndex()}));
    // Here the separator follows the valid item and nothing comes after it, leaving a trailing
    // comma.
    QCOMPARE(QString::fromUtf8(invalidLast->data(ColourType)), id + Red + ",");
}

void TestColorDrag::readers_data()
{
    // Each row sets one MIME type to some bytes, then states what each reader returns. hasColour
    // is for mimeDataHasColor, uid and colour are for the first item, and colours and uids are for
    // the whole lists.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hasColour");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QStringList>("uids");

    // readers() creates "{known}" as Red, so the library's colour wins over the Green text carried
    // in the payload.
    QTest::newRow("known id, other value") << ColourType << QByteArray("{known}") + Green.toUtf8() << true
                                           << "{known}" << Red << QStringList({Red}) << QStringList({"{known}"});
    // The list readers skip empty items, yet the type still counts as a colour for
    // mimeDataHasColor; the single-colour reader falls back to magenta.
    QTest::newRow("empty items") << ColourType << QByteArray(",,") << true << "" << magenta() << QStringList()
                                 << QStringList();
    // Text that doesn't start with a brace has no uid: the whole item is the colour, and its uid
    // slot is an empty string.
    QTest::newRow("no brace") << ColourType << Green.toUtf8() << true << "" << Green << QStringList({Green})
                              << QStringList({""});
    // An id the library doesn't know keeps the payload's own colour.
    QTest::newRow("unknown id with value") << ColourType << QByteArray("{gone}") + Blue.toUtf8() << true << "{gone}"
                                           << Blue << QStringList({Blue}) << QStringList({"{gone}"});
    // Items are read independently: the first is the library's Red, and the second is a plain Blue
    // with an empty uid.
    QTest::newRow("two items") << ColourType << QByteArray("{known}," + Blue.toUtf8()) << true << "{known}" << Red
                               << QStringList({Red, Blue}) << QStringList({"{known}", ""});
    // Qt's own colour data counts as a colour, but the readers yield no uid and only magenta.
    QTest::newRow("qt colour data") << "qcolor" << QByteArray() << true << "" << magenta() << QStringList()
                                    << QStringList();
    QTest::newRow("nothing") << "text/plain" << QByteArray("hello") << false << "" << magenta() << QStringList()
                             << QStringList();
}

void TestColorDrag::readers()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hasColour);
    QFETCH(QString, uid);
    QFETCH(QString, colour);
    QFETCH(QStringList, colours);
    QFETCH(QStringList, uids);
    // The second argument is the uid, giving "{known}" the colour Red for every row.
    lib()->createColor(VtColor(Red), "{known}", "L", QString(), QString());

    QMimeData data;
    // Colour data is set through Qt's setColorData API, so the "qcolor" row carries no bytes of
    // its own.
    if (type == "qcolor")
        data.setColorData(QColor(Qt::green));
    else
        data.setData(type, bytes);
    QCOMPARE(ColorDrag::mimeDataHasColor(&data), hasColour);
    QCOMPARE(ColorDrag::getColorUidFromMimeData(&data), uid);
    QCOMPARE(ColorDrag::getColorFromMimeData(&data).aName(), colour);
    QCOMPARE(names(ColorDrag::getColorListFromMimeData(&data)), colours);
    QCOMPARE(ColorDrag::getColorUidListFromMimeData(&data), uids);
    // A null pointer is accepted and reports no colour.
    QVERIFY(!ColorDrag::mimeDataHasColor(nullptr));
}

void TestColorDrag::foreignTypeTakesPreference()
{
    lib()->createColorWithName(VtColor(Red), "Known", "{known}", "L", QString());
    // The ForeignType items are a brace id with trailing text and a bare word. ColourType holds a
    // different id, which the readers ignore.
    auto data = payload({{ForeignType, "{known}xyz,plain"}, {ColourType, "{other}" + Blue.toUtf8()}});
    QVERIFY(ColorDrag::mimeDataHasColor(data.get()));
    // The single uid reader returns the whole first item, while the list reader below cuts it to
    // the braced part, "{known}".
    QCOMPARE(ColorDrag::getColorUidFromMimeData(data.get()), QStringLiteral("{known}xyz"));
    QCOMPARE(ColorDrag::getColorUidListFromMimeData(data.get()), QStringList({"{known}", ""}));
    // The colour is the library's Red for "{known}", not the Blue in ColourType.
    QCOMPARE(ColorDrag::getColorFromMimeData(data.get()).aName(), Red);
    // Any key goes to the library's lookup, unless the library names it as
    // itself: a bare word is read as a colour name, an empty key is magenta.
    MessageLog log;
    // The bare word "plain" comes back with an empty colour text.
    QCOMPARE(names(ColorDrag::getColorListFromMimeData(data.get())), QStringList({Red, QString()}));

    auto empty = payload({{ForeignType, ","}});
    // Two empty foreign items still give two magenta colours, unlike empty ColourType items, which
    // are skipped; no uids come back.
    QCOMPARE(names(ColorDrag::getColorListFromMimeData(empty.get())), QStringList({magenta(), magenta()}));
    QCOMPARE(ColorDrag::getColorUidListFromMimeData(empty.get()), QStringList());
}

void TestColorDrag::escapesRoundTrip()
{
    // A comma in the name and non-ASCII text and a comma in the vendors check that items are
    // escaped before joining.
    const QModelIndex warm = addColour(Red, QStringLiteral("Red, warm"), QStringLiteral("\u00e41"));
    const QModelIndex percent = addColour(Green, QStringLiteral("50%"), QStringLiteral("v,2"));
    std::unique_ptr<QMimeData> data(lib()->mimeData({warm, percent}));
    // Only comma and percent are escaped, as %2C and %25; the space stays as it is.
    QCOMPARE(data->data(NameType), QStringLiteral("Red%2C warm,50%25").toUtf8());
    QCOMPARE(ColorDrag::getColorNameListFromMimeData(data.get()), QStringList({"Red, warm", "50%"}));
    QCOMPARE(ColorDrag::getVendorIDListFromMimeData(data.get()), QStringList({"\u00e41", "v,2"}));
    // Both colour items parse alongside the escaped values in the other types.
    QCOMPARE(ColorDrag::getColorListFromMimeData(data.get()).size(), 2);
    // Other "%" sequences stay as they are.
    QCOMPARE(ColorDrag::decodeItem("%41%2c%25%2C%"), QStringLiteral("%41%2c%,%"));
}

void TestColorDrag::readersStopAtZeroByte()
{
    // Reading stops at the first zero byte, so "A\0,B" yields just "A" and the comma after it is
    // never seen.
    auto data = payload({{NameType, QByteArray("A\0,B", 4)}, {VendorType, ",,"}});
    QCOMPARE(ColorDrag::getColorNameListFromMimeData(data.get()), QStringList({"A"}));
    // Each type is read on its own: ",," gives three empty vendors even though the names list is
    // shorter.
    QCOMPARE(ColorDrag::getVendorIDListFromMimeData(data.get()), QStringList({"", "", ""}));
    // A missing type gives an empty list, not a list with one empty item.
    QCOMPARE(ColorDrag::getColorNameListFromMimeData(payload({}).get()), QStringList());
    auto colours = payload({{ColourType, Red.toUtf8() + QByteArray("\0,", 2) + Green.toUtf8()}});
    // Only Red survives, because Green sits after the zero byte.
    QCOMPARE(names(ColorDrag::getColorListFromMimeData(colours.get())), QStringList({Red}));
}

void TestColorDrag::itemStreamForm()
{
    // A fixed id "{id}" lets the expected stream bytes be built by hand.
    const QModelIndex index = addColour(Red, "A", QString(), "{id}");
    // The model's internal pointer is the item itself, so the item's own mimeTypes and stream
    // writer can be called directly.
    auto* item = static_cast<VtColorLibraryItem*>(index.internalPointer());
    QCOMPARE(item->mimeTypes(), QStringList({ColourType}));
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // An item streams only ColourType and returns false for any other type.
        QVERIFY(item->mimeData(ColourType, stream));
        QVERIFY(!item->mimeData(NameType, stream));
    }
    // Expected form: a quint32 length followed by the raw bytes, once for the uid and once for the
    // colour text. 4 is the length of "{id}".
    QByteArray expected;
    {
        QDataStream stream(&expected, QIODevice::WriteOnly);
        stream << quint32(4) ;
        stream.writeRawData("{id}", 4);
        stream << quint32(Red.size());
        stream.writeRawData(Red.toLatin1().constData(), Red.size());
    }
    QCOMPARE(bytes, expected);

    auto* list = static_cast<VtColorLibraryItem*>(lib()->getIndexOfListId("L").internalPointer());
    // A list row offers no MIME types.
    QCOMPARE(list->mimeTypes(), QStringList());
}

void TestColorDrag::originatingPresetOfForeignData()
{
    auto foreign = payload({{ForeignType, "k"}, {PresetType, "P/One,P/Two"}});
    // With ForeignType present, the first preset item is returned.
    QCOMPARE(VtColorLibrary::getOriginatingPresetFromMimeData(foreign.get()), QStringLiteral("P/One"));
    auto own = payload({{ColourType, Red.toUtf8()}, {PresetType, "P/One"}});
    // A payload in the library's own ColourType gives no preset, even though PresetType is set.
    QCOMPARE(VtColorLibrary::getOriginatingPresetFromMimeData(own.get()), QString());
}

void TestColorDrag::dragSwitchedOff()
{
    int calls = 0;
    // Counting runner calls shows whether startColorDrag got as far as running a drag.
    ColorDrag::setDragRunner([&](QDrag*, Qt::DropActions) {
        ++calls;
        return Qt::IgnoreAction;
    });
    QWidget source;
    ColorDrag::setColorDraggingEnabled(false);
    QVERIFY(!ColorDrag::colorDraggingEnabled());
    ColorDrag::startColorDrag(&source, Red);
    QCOMPARE(calls, 0);
    // No QDrag is left as a child of the source either.
    QVERIFY(!source.findChild<QDrag*>());
}

void TestColorDrag::dragCarriesTextPictureAndHotSpot()
{
    // The library holds "{blue}" as RGB (0, 128, 255), while the dragged text pairs that id with
    // Red, to show which colour the picture uses.
    lib()->createColor(VtColor::fromRgb8(0, 128, 255), "{blue}", "L", QString(), QString());
    QStringList formats;
    QByteArray text;
    QImage picture;
    QPoint hotSpot;
    Qt::DropActions actions;
    QObject* parent = nullptr;
    // The runner copies everything out of the drag while the drag exists and reports CopyAction as
    // the result.
    ColorDrag::setDragRunner([&](QDrag* drag, Qt::DropActions allowed) {
        formats = drag->mimeData()->formats();
        text = drag->mimeData()->data(ColourType);
        picture = drag->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        hotSpot = drag->hotSpot();
        actions = allowed;
        parent = drag->parent();
        return Qt::CopyAction;
    });
    QWidget source;
    MessageLog log;
    const QString dragged = QStringLiteral("{blue}") + Red;
    ColorDrag::startColorDrag(&source, dragged);
    QCOMPARE(formats, QStringList({ColourType}));
    QCOMPARE(text, dragged.toUtf8());
    // The picture is 22x22, with a grey outline on its edge pixels.
    QCOMPARE(picture.size(), QSize(22, 22));
    COMPARE_PIXELS(picture.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
    COMPARE_PIXELS(picture.pixel(21, 21), qRgb(0x80, 0x80, 0x80));
    // The library's colour of the id, not the text's.
    COMPARE_PIXELS(picture.pixel(10, 10), qRgb(0, 128, 255));
    // The hot spot is fixed at (16, 16), not at the centre (11, 11) of the 22-pixel picture.
    QCOMPARE(hotSpot, QPoint(16, 16));
    QCOMPARE(actions, Qt::DropActions(Qt::CopyAction));
    QCOMPARE(parent, &source);

    // With an explicit spec and no id, the text is sent as it is and the picture shows Green.
    ColorDrag::startColorDrag(&source, Green, VtColor::Rgb);
    QCOMPARE(text, Green.toUtf8());
    COMPARE_PIXELS(picture.pixel(10, 10), qRgb(0, 255, 0));

    QPixmap pixmap(22, 22);
    ColorDrag::drawColorDragOnPixmap(pixmap, VtColor::fromRgb8(1, 2, 3));
    COMPARE_PIXELS(pixmap.toImage().pixel(5, 5), qRgb(1, 2, 3));
}

void TestColorDrag::badPayloads()
{
    MessageLog log;
    // 2^20 commas in two types make the readers face 1048577 empty items each.
    auto commas = payload({{ColourType, QByteArray(1 << 20, ',')}, {NameType, QByteArray(1 << 20, ',')}});
    // Empty colour items are skipped, so there are no colours or uids, while the names keep all
    // 2^20 + 1 slots.
    QCOMPARE(ColorDrag::getColorListFromMimeData(commas.get()).size(), 0);
    QCOMPARE(ColorDrag::getColorUidListFromMimeData(commas.get()).size(), 0);
    QCOMPARE(ColorDrag::getColorNameListFromMimeData(commas.get()).size(), (1 << 20) + 1);
    QCOMPARE(ColorDrag::getColorFromMimeData(commas.get()).aName(), magenta());

    // The colour and name bytes are not valid UTF-8. The colour list reader's result goes
    // unchecked, and the bad name still counts as one item.
    auto invalid = payload({{ColourType, QByteArray("\xff\xfe{x}\xc3", 6)}, {NameType, QByteArray("\xc3\x28")}});
    ColorDrag::getColorListFromMimeData(invalid.get());
    QCOMPARE(ColorDrag::getColorNameListFromMimeData(invalid.get()).size(), 1);

    // Lists of different lengths are read separately: three colours, two names, and no vendors
    // because that type is absent.
    auto uneven = payload({{ColourType, (Red + "," + Green + "," + Blue).toUtf8()}, {NameType, "a,b"}});
    QCOMPARE(ColorDrag::getColorListFromMimeData(uneven.get()).size(), 3);
    QCOMPARE(ColorDrag::getColorNameListFromMimeData(uneven.get()), QStringList({"a", "b"}));
    QCOMPARE(ColorDrag::getVendorIDListFromMimeData(uneven.get()), QStringList());
}

QTEST_MAIN(TestColorDrag)
#include "tst_colordrag.moc"
