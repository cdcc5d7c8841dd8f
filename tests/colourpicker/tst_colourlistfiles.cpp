/*
 * Checks how the colour library saves and reloads the user colour file, imports list files, loads
 * preset folders and reads and writes project documents. It drives the library singleton through
 * its public model and file calls, then inspects the written XML with QDomDocument. initTestCase
 * points HOME at a temporary folder before the data folder is first looked up. init deletes that
 * folder before each test, so every test starts with no user file. cleanup tears the singleton
 * down and flushes deferred deletions, so the next lib() call gets a library that reads from disk
 * again. The anonymous-namespace helpers read and write raw bytes and walk model rows by list id
 * to collect names.
 */
#include "colourpickerresources.h"
#include "hardtexts.h"
#include "messagelog.h"
#include "settingsfolder.h"
#include "tt3projecthelper.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibraryitem.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {

// Colour values in the library's serialised text form. Tests compare saved "value" attributes and
// aName() against these strings verbatim, so any change here must stay readable by VtColor.
const QString Red = QStringLiteral("aRgb;1;0;#ffffffff00000000");
const QString Green = QStringLiteral("aRgb;1;0;#ffff0000ffff0000");

// Every helper goes through this accessor rather than caching a pointer. After
// VtColorLibrary::cleanup() the next call must reach the library that rereads the disk, as
// reloadKeepsIdsAndRewritesOnce relies on.
VtColorLibrary* lib()
{
    return VtColorLibrary::Instance();
}

QString userFile()
{
    // The user file sits directly in the application support folder that init empties before each
    // test.
    return VtColorLibrary::applicationSupportDir() + QStringLiteral("/userColors.xml");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing file compares equal to
    // empty content; failedCommitKeepsOldFile checks for non-empty bytes first for that reason.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY in a void helper returns only from the helper on failure; the failure is still
    // recorded, but the calling test runs on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QDomDocument parse(const QString& path)
{
    // Returns a null document when the file is missing or does not parse. documentElement() then
    // gives a null element whose tag name is empty, so later comparisons fail instead of crashing.
    QDomDocument doc;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        doc.setContent(&file);
    return doc;
}

QList<QDomElement> elements(const QDomNode& parent, const QString& tag)
{
    QList<QDomElement> found;
    // Collects only direct children with the given tag, in document order; other tags and deeper
    // descendants are skipped.
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        found << e;
    return found;
}

QStringList listNames()
{
    QStringList names;
    // Top-level rows under rootIndex are the lists. The tests show the first two are always
    // "Explicit Colors" and "Project Swatches", which is why callers often compare
    // listNames().mid(2).
    for (int row = 0; row < lib()->rowCount(lib()->rootIndex()); ++row)
        names << lib()->index(row, 0, lib()->rootIndex()).data().toString();
    return names;
}

QStringList colourNames(const QString& list)
{
    QStringList names;
    // Reads the display text of each colour row under the list found by its id (its name).
    const QModelIndex listIndex = lib()->getIndexOfListId(list);
    for (int row = 0; row < lib()->rowCount(listIndex); ++row)
        names << lib()->index(row, 0, listIndex).data().toString();
    return names;
}

QModelIndex colourAt(const QString& list, int row)
{
    // Row of a colour within the named list; column 0 carries the data roles the tests query.
    return lib()->index(row, 0, lib()->getIndexOfListId(list));
}

QByteArray colourElement(const QString& name, const QString& uid, const QString& value, const QString& vendor = {})
{
    // Emits the same five attributes the writer saves, with originatingPreset empty and the vendor
    // id in colorId. The arguments are not escaped, so callers pass text free of quotes, angle
    // brackets and ampersands.
    return QStringLiteral("<Color name=\"%1\" uid=\"%2\" value=\"%3\" originatingPreset=\"\" colorId=\"%4\"/>")
        .arg(name, uid, value, vendor)
        .toUtf8();
}

// A user list "Mine" holding "Red" with vendor id "V1", saved.
QString makeMineWithRed()
{
    // An empty path loads the user file rather than importing, so the list is created in a library
    // that has read, here, a missing file.
    lib()->loadUserColors(QString());
    lib()->createColorList("Mine", true);
    lib()->createColorWithName(VtColor(Red), "Red", QString(), "Mine", "V1");
    // Mine holds only the new colour, so its first uid is the one just created.
    return lib()->getColorUids("Mine").value(0);
}

} // namespace

// QtTest runs each private slot below as a test. Slots ending in _data fill the data table that
// the slot of the same name reads with QFETCH.
class TestColourListFiles : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once before all tests, init before each test and cleanup after
    // each.
    void initTestCase();
    void init();
    void cleanup();

    void savesUserListsOnly();
    void noUserListGivesEmptyRoot();
    void reloadKeepsIdsAndRewritesOnce();
    void namesOnLoad();
    void colourAttributeDefaults();
    void loadOf500ColoursWritesOnce();
    void damagedFileMovedAside_data();
    void damagedFileMovedAside();
    void backupNamesNumbered();
    void unusableFileMovedAsideAndTold_data();
    void unusableFileMovedAsideAndTold();
    void deepFileRefused_data();
    void deepFileRefused();
    void failedSaveWarnsOnceAndRetries();
    void failedCommitKeepsOldFile();
    void nonAsciiRoundTripsUnderCLocale();
    void exportDocument();
    void importTwice();
    void importMakesUserLists();
    void importRefusesWithReason_data();
    void importRefusesWithReason();
    void importReadsWhatTheFileDeclares_data();
    void importReadsWhatTheFileDeclares();
    void presetsFromFolder();
    void shippedSampleLoadsThroughProgramPath();
    void projectDocuments();
    void badFiles_data();
    void badFiles();
    void oddColourAttributes();
    void unreadableValueWrittenBack_data();
    void unreadableValueWrittenBack();
    void savedNamesOpenAgain_data();
    void savedNamesOpenAgain();
    void refusesEntities();

private:
    // Lives for the whole run and becomes HOME, so nothing the library writes leaves this folder.
    QTemporaryDir m_home;
};

void TestColourListFiles::initTestCase()
{
    // Test mode puts the data folder under HOME; both before the first
    // lookup, which is kept for the run.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    SettingsFolder::isolate();
    initColourPickerResources();
    // Proves the redirection took effect before any test writes, and that the folder keeps its
    // expected name under the temporary HOME.
    QVERIFY(VtColorLibrary::applicationSupportDir().startsWith(m_home.path()));
    QVERIFY(VtColorLibrary::applicationSupportDir().endsWith("/Marbeck Vantrel"));
}

void TestColourListFiles::init()
{
    // Removing the folder tree covers the usual case; QFile::remove covers a plain file left at
    // the folder's path, which failedSaveWarnsOnceAndRetries creates on purpose.
    QDir(VtColorLibrary::applicationSupportDir()).removeRecursively();
    QFile::remove(VtColorLibrary::applicationSupportDir());
}

void TestColourListFiles::cleanup()
{
    VtColorLibrary::cleanup();
    // Flushes objects queued for deferred deletion during the test, so none of them outlives it
    // into the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestColourListFiles::savesUserListsOnly()
{
    const QString id = makeMineWithRed();
    // Fills every kind of list that must not be saved: project swatches, another built-in list, a
    // non-user list and an explicit colour through get(Green). Only Mine may reach the file.
    lib()->createColor(VtColor(Red), QString(), "Project Swatches", QString(), QString());
    lib()->createColor(VtColor(Red), QString(), "MVt Swatches", QString(), QString());
    lib()->createColorList("Preset", false);
    lib()->createColor(VtColor(Red), QString(), "Preset", QString(), QString());
    lib()->get(Green);
    lib()->saveUserColors();

    const QByteArray bytes = readAll(userFile());
    // The writer emits no XML declaration; the file starts directly with the root element.
    QVERIFY(!bytes.trimmed().startsWith("<?xml"));
    const QDomDocument doc = parse(userFile());
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("ColorLibraryList"));
    const QList<QDomElement> lists = elements(root, "ColorLibrary");
    QCOMPARE(lists.size(), 1);
    // One child node means nothing but the single list element sits under the root.
    QCOMPARE(root.childNodes().size(), 1);
    QCOMPARE(lists.at(0).attribute("name"), QStringLiteral("Mine"));
    QCOMPARE(lists.at(0).attribute("isUserLibrary"), QStringLiteral("1"));
    const QList<QDomElement> colours = elements(lists.at(0), "Color");
    QCOMPARE(colours.size(), 1);
    const QDomElement red = colours.at(0);
    // Exactly five attributes: name, uid, value, originatingPreset and colorId, with no extras.
    QCOMPARE(red.attributes().size(), 5);
    QCOMPARE(red.attribute("name"), QStringLiteral("Red"));
    QCOMPARE(red.attribute("uid"), id);
    QCOMPARE(red.attribute("value"), Red);
    QVERIFY(red.hasAttribute("originatingPreset"));
    QCOMPARE(red.attribute("originatingPreset"), QString());
    QCOMPARE(red.attribute("colorId"), QStringLiteral("V1"));
}

void TestColourListFiles::noUserListGivesEmptyRoot()
{
    lib()->loadUserColors(QString());
    // Loading when no file exists does not create one; the first file appears only on an explicit
    // save.
    QVERIFY(!QFile::exists(userFile()));
    lib()->createColor(VtColor(Red), QString(), "Project Swatches", QString(), QString());
    lib()->saveUserColors();
    const QDomElement root = parse(userFile()).documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("ColorLibraryList"));
    // With no user list, the save still writes the root element, just an empty one.
    QVERIFY(!root.hasChildNodes());
}

void TestColourListFiles::reloadKeepsIdsAndRewritesOnce()
{
    const QString id = makeMineWithRed();
    // Drops the in-memory library so the next calls see only what the file holds.
    VtColorLibrary::cleanup();
    lib()->loadUserColors(QString());
    // Built-in lists come first, then user lists in file order.
    QCOMPARE(listNames(), QStringList({"Explicit Colors", "Project Swatches", "Mine"}));
    QVERIFY(lib()->isUserListIndex(lib()->getIndexOfListId("Mine")));
    QCOMPARE(colourNames("Mine"), QStringList({"Red"}));
    QCOMPARE(colourAt("Mine", 0).data(VtColorLibraryItem::UidRole).toString(), id);
    QCOMPARE(colourAt("Mine", 0).data(VtColorLibraryItem::VendorIdRole).toString(), QStringLiteral("V1"));
    QCOMPARE(lib()->get(id).aName(), Red);
    // A fresh library counts one write: the load rewrites the file exactly once and not once per
    // item.
    QCOMPARE(lib()->userColorsWriteCount(), 1);
    QVERIFY(!lib()->isSavePending());
}

void TestColourListFiles::namesOnLoad()
{
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    writeFile(userFile(), "<ColorLibraryList>"
                          "<ColorLibrary name=\"Mine\" isUserLibrary=\"1\">" + colourElement("A", "{a}", Red) +
                              "</ColorLibrary>"
                              "<ColorLibrary name=\"X\" isUserLibrary=\"1\"/>"
                              "<ColorLibrary name=\"X\" isUserLibrary=\"1\"/>"
                              "<ColorLibrary isUserLibrary=\"1\"/>"
                              "<ColorLibrary isUserLibrary=\"1\"/>"
                              "</ColorLibraryList>");
    // A non-user list already named Mine forces the loaded Mine to be renamed.
    lib()->createColorList("Mine", false);
    lib()->loadUserColors(QString());
    // Traced: the existing Mine keeps its name, the file's Mine becomes "Mine 2", the second X
    // becomes "X 2", and the two unnamed lists become "" and " 2", with the suffix added to an
    // empty name.
    QCOMPARE(listNames().mid(2), QStringList({"Mine", "Mine 2", "X", "X 2", "", " 2"}));
    QCOMPARE(colourNames("Mine 2"), QStringList({"A"}));

    QStringList saved;
    for (const QDomElement& list : elements(parse(userFile()).documentElement(), "ColorLibrary"))
        saved << list.attribute("name");
    // The rewrite after loading stores the renamed names and leaves out the non-user Mine.
    QCOMPARE(saved, QStringList({"Mine 2", "X", "X 2", "", " 2"}));
}

void TestColourListFiles::colourAttributeDefaults()
{
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    writeFile(userFile(), "<ColorLibraryList><ColorLibrary name=\"L\" isUserLibrary=\"1\">"
                          "<Color uid=\"{n}\" value=\"" + Red.toUtf8() + "\"/>"
                          "<Color name=\"NoValue\" uid=\"{v}\"/>"
                          "<Color name=\"Bad\" uid=\"{b}\" value=\"aRgb;nonsense\"/>"
                          "<Color name=\"NoUid\" value=\"" + Red.toUtf8() + "\"/>"
                          "</ColorLibrary></ColorLibraryList>");
    // Captures warnings the load may raise so they do not reach the test output.
    MessageLog log;
    lib()->loadUserColors(QString());
    // A colour without a name attribute takes the text "empty attribute"; the other colours keep
    // their names even when their values are missing or unreadable.
    QCOMPARE(colourNames("L"), QStringList({"empty attribute", "NoValue", "Bad", "NoUid"}));
    QCOMPARE(colourAt("L", 1).data(VtColorLibraryItem::UidRole).toString(), QStringLiteral("{v}"));
    auto colourOf = [](int row) {
        // ColorRole hands back a void pointer to the VtColor held by the item; the lambda copies
        // the colour out.
        return *static_cast<VtColor*>(colourAt("L", row).data(VtColorLibraryItem::ColorRole).value<void*>());
    };
    // A missing value and an unreadable value both load as an Invalid colour rather than dropping
    // the entry.
    QCOMPARE(colourOf(1).spec, VtColor::Invalid);
    QCOMPARE(colourOf(2).spec, VtColor::Invalid);
    const QString newId = colourAt("L", 3).data(VtColorLibraryItem::UidRole).toString();
    // A missing uid is replaced by a generated one: 36 UUID characters plus two braces gives 38.
    QVERIFY(newId.startsWith('{') && newId.size() == 38);
}

void TestColourListFiles::loadOf500ColoursWritesOnce()
{
    QByteArray xml = "<ColorLibraryList>";
    // Five lists of 100 colours each, 500 in all, with uids of the form {list-i}.
    for (int list = 0; list < 5; ++list) {
        xml += "<ColorLibrary name=\"L" + QByteArray::number(list) + "\" isUserLibrary=\"1\">";
        for (int i = 0; i < 100; ++i)
            xml += colourElement(QStringLiteral("C%1").arg(i), QStringLiteral("{%1-%2}").arg(list).arg(i), Red);
        xml += "</ColorLibrary>";
    }
    xml += "</ColorLibraryList>";
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    writeFile(userFile(), xml);
    lib()->loadUserColors(QString());
    // A single write after loading 500 colours shows the load rewrites once, not per colour or per
    // list.
    QCOMPARE(lib()->userColorsWriteCount(), 1);
    QCOMPARE(lib()->rowCount(lib()->getIndexOfListId("L4")), 100);
    QCOMPARE(elements(parse(userFile()).documentElement(), "ColorLibrary").size(), 5);
}

void TestColourListFiles::damagedFileMovedAside_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("truncated file") << false;
    QTest::newRow("folder of that name") << true;
}

// A user file that does not load is kept aside, never overwritten.
void TestColourListFiles::damagedFileMovedAside()
{
    QFETCH(bool, folder);
    // Cutting the colour element to 30 bytes ends the file mid-tag, so it is not well-formed.
    const QByteArray truncated = "<ColorLibraryList><ColorLibrary name=\"Keep\" isUserLibrary=\"1\">" +
                                 colourElement("A", "{a}", Red).left(30);
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    if (folder) {
        // In the folder row a directory stands where the user file belongs; it is moved aside
        // whole, its contents intact.
        QVERIFY(QDir().mkpath(userFile()));
        writeFile(userFile() + "/inside.txt", "kept");
    } else {
        writeFile(userFile(), truncated);
    }
    MessageLog log;
    lib()->loadUserColors(QString());
    QCOMPARE(log.warnings.size(), 1);
    // The warning names both the original path and the backup path.
    QVERIFY(log.warnings.at(0).contains(userFile()));
    QVERIFY(log.warnings.at(0).contains(userFile() + ".bak"));
    if (folder)
        QCOMPARE(readAll(userFile() + ".bak/inside.txt"), QByteArray("kept"));
    else
        QCOMPARE(readAll(userFile() + ".bak"), truncated);
    // After the move nothing is left at the user file path.
    QVERIFY(!QFileInfo::exists(userFile()));

    // Creating a user list saves at once; the file is parsed with no explicit saveUserColors call.
    lib()->createColorList("Fresh", true);
    const QDomElement root = parse(userFile()).documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("ColorLibraryList"));
    QCOMPARE(elements(root, "ColorLibrary").value(0).attribute("name"), QStringLiteral("Fresh"));
}

void TestColourListFiles::backupNamesNumbered()
{
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    // Backups named .bak and .bak2 already exist, so the next free name is .bak3; existing backups
    // stay untouched.
    writeFile(userFile() + ".bak", "first");
    writeFile(userFile() + ".bak2", "second");
    writeFile(userFile(), "not xml at all");
    MessageLog log;
    lib()->loadUserColors(QString());
    QCOMPARE(readAll(userFile() + ".bak3"), QByteArray("not xml at all"));
    QCOMPARE(readAll(userFile() + ".bak"), QByteArray("first"));
    QCOMPARE(readAll(userFile() + ".bak2"), QByteArray("second"));
}

void TestColourListFiles::unusableFileMovedAsideAndTold_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");

    // Every row is well-formed XML except the truncated one, but each breaks the expected
    // structure; problem is the text the warning must contain.
    const QByteArray colour = colourElement("A", "{a}", Red);
    QTest::newRow("other root") << "<Colours><ColorLibrary name=\"Mine\" isUserLibrary=\"1\">" + colour +
                                       "</ColorLibrary></Colours>"
                                << "The root element is \"Colours\", not \"ColorLibraryList\".";
    QTest::newRow("one list as root") << "<ColorLibrary name=\"Mine\" isUserLibrary=\"1\">" + colour +
                                             "</ColorLibrary>"
                                      << "The root element is \"ColorLibrary\", not \"ColorLibraryList\".";
    QTest::newRow("unknown list element")
        << "<ColorLibraryList><ColourLibrary name=\"Mine\" isUserLibrary=\"1\">" + colour +
               "</ColourLibrary></ColorLibraryList>"
        << "The list element \"ColourLibrary\" is not known.";
    QTest::newRow("unknown colour element")
        << "<ColorLibraryList><ColorLibrary name=\"Mine\" isUserLibrary=\"1\"><Colour name=\"A\"/>" + colour +
               "</ColorLibrary></ColorLibraryList>"
        << "The color element \"Colour\" is not known.";
    QTest::newRow("list not for the user")
        << "<ColorLibraryList><ColorLibrary name=\"Mine\" isUserLibrary=\"0\">" + colour +
               "</ColorLibrary></ColorLibraryList>"
        << "The list \"Mine\" is not marked as a user list.";
    // The line and column are left open because they depend on the input length.
    QTest::newRow("truncated") << "<ColorLibraryList><ColorLibrary name=\"Mine\" isUserLibrary=\"1\">" + colour
                               << "The file is not well-formed XML: unexpected end of file at line 1, column ";
}

// A user file the reader cannot use whole is kept aside as a damaged one is,
// survives the saves that follow, and the user is told once where it went.
void TestColourListFiles::unusableFileMovedAsideAndTold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    writeFile(userFile(), bytes);
    // Counts emissions of the set-aside signal; exactly one is expected for the load.
    QSignalSpy told(lib(), &VtColorLibrary::userColorsSetAside);
    MessageLog log;
    lib()->loadUserColors(QString());
    QCOMPARE(log.warnings.size(), 1);
    QVERIFY2(log.warnings.at(0).contains(problem), qPrintable(log.warnings.at(0)));
    QCOMPARE(readAll(userFile() + ".bak"), bytes);
    // Nothing from the file is loaded, not even a valid colour next to the unknown element, so
    // Mine is absent.
    QVERIFY(!lib()->getIndexOfListId("Mine").isValid());
    QCOMPARE(told.count(), 1);

    // The notice pairs the path with the problem text and names the backup; taking it clears it,
    // so the second take is empty.
    const QString notice = lib()->takeSetAsideNotice();
    QVERIFY2(notice.contains(userFile() + ": " + problem), qPrintable(notice));
    QVERIFY(notice.contains(userFile() + ".bak"));
    QVERIFY(lib()->takeSetAsideNotice().isEmpty());

    lib()->createColorList("Fresh", true);
    lib()->createColorWithName(VtColor(Red), "Red", QString(), "Fresh", QString());
    QCOMPARE(elements(parse(userFile()).documentElement(), "ColorLibrary").value(0).attribute("name"),
             QStringLiteral("Fresh"));
    // Saves after the move write a new user file and leave the backup byte-identical.
    QCOMPARE(readAll(userFile() + ".bak"), bytes);

    // The new file is the writer's own: the next run loads it, telling nothing.
    VtColorLibrary::cleanup();
    lib()->loadUserColors(QString());
    QCOMPARE(colourNames("Fresh"), QStringList({"Red"}));
    QVERIFY(lib()->takeSetAsideNotice().isEmpty());
    // The rewritten file loads cleanly, so no second backup is made.
    QVERIFY(!QFileInfo::exists(userFile() + ".bak2"));
}

void TestColourListFiles::deepFileRefused_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("nothing") << QByteArray();
    // Each row puts these bytes right after the root start tag, ahead of the deep nesting.
    QTest::newRow("byte ff") << QByteArray("\xff");
    QTest::newRow("control 01") << QByteArray("\x01");
}

// Nesting too deep for the parser, behind a byte a strict reader refuses:
// the user file is moved aside, an import loads nothing; neither crashes.
void TestColourListFiles::deepFileRefused()
{
    QFETCH(QByteArray, before);
    // 200000 nested <g> elements, none of them closed, after the root and the optional byte.
    const QByteArray bytes = "<ColorLibraryList>" + before + QByteArray("<g>").repeated(200000);
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    writeFile(userFile(), bytes);
    MessageLog log;
    lib()->loadUserColors(QString());
    QCOMPARE(readAll(userFile() + ".bak"), bytes);
    // A file moved aside leaves a notice to show.
    QVERIFY(!lib()->takeSetAsideNotice().isEmpty());

    const QString import = m_home.filePath("deep.vtcolors");
    writeFile(import, bytes);
    // An import of the same bytes must leave the number of top-level lists unchanged.
    const int lists = lib()->rowCount(lib()->rootIndex());
    lib()->loadUserColors(import);
    QCOMPARE(lib()->rowCount(lib()->rootIndex()), lists);
}

void TestColourListFiles::failedSaveWarnsOnceAndRetries()
{
    const QString folder = VtColorLibrary::applicationSupportDir();
    QDir().mkpath(QFileInfo(folder).path());
    // A plain file where the folder should be keeps the folder from being created, so every save
    // fails.
    writeFile(folder, "a plain file where the folder belongs");
    MessageLog log;
    lib()->loadUserColors(QString());
    lib()->createColorList("Mine", true);
    lib()->createColorWithName(VtColor(Red), "Red", QString(), "Mine", QString());
    // The list and the colour each trigger a failed save, yet only one warning is raised, and it
    // names the user file.
    QCOMPARE(log.warnings.size(), 1);
    QVERIFY(log.warnings.at(0).contains("userColors.xml"));
    // The write count counts successful writes only; the changes stay in memory.
    QCOMPARE(lib()->userColorsWriteCount(), 0);
    QCOMPARE(colourNames("Mine"), QStringList({"Red"}));

    QVERIFY(QFile::remove(folder));
    // With the obstruction gone, the next change saves both colours and raises no further warning.
    lib()->createColorWithName(VtColor(Green), "Green", QString(), "Mine", QString());
    QCOMPARE(lib()->userColorsWriteCount(), 1);
    QCOMPARE(elements(elements(parse(userFile()).documentElement(), "ColorLibrary").value(0), "Color").size(), 2);
    QCOMPARE(log.warnings.size(), 1);
}

void TestColourListFiles::failedCommitKeepsOldFile()
{
    makeMineWithRed();
    const QByteArray before = readAll(userFile());
    QVERIFY(!before.isEmpty());
    MessageLog log;
    // Test hook that makes the next commit fail. The user file is then expected byte for byte as
    // it was, so a failed write never replaces the old file.
    lib()->failNextUserColorsCommit();
    lib()->createColorWithName(VtColor(Green), "Green", QString(), "Mine", QString());
    QCOMPARE(readAll(userFile()), before);
    QCOMPARE(log.warnings.size(), 1);
    // Row 1 is the Green colour kept in memory; renaming it triggers a save that succeeds.
    lib()->rename(lib()->getColorUids("Mine").value(1), "Lime", false);
    QVERIFY(readAll(userFile()).contains("Lime"));
}

void TestColourListFiles::nonAsciiRoundTripsUnderCLocale()
{
    QTextCodec* previous = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    lib()->loadUserColors(QString());
    lib()->createColorList(QStringLiteral("Gr\u00fcn"), true);
    lib()->createColorWithName(VtColor(Red), QStringLiteral("\u00c4"), QString(), QStringLiteral("Gr\u00fcn"),
                               QString());
    QVERIFY(readAll(userFile()).contains(QStringLiteral("Gr\u00fcn").toUtf8()));
    VtColorLibrary::cleanup();
    lib()->loadUserColors(QString());
    // The codec is put back once the reload is done.
    QTextCodec::setCodecForLocale(previous);
    QCOMPARE(colourNames(QStringLiteral("Gr\u00fcn")), QStringList({QStringLiteral("\u00c4")}));
}

void TestColourListFiles::exportDocument()
{
    // Lists A and B are used directly through createColorWithName, with no createColorList call.
    lib()->createColorWithName(VtColor(Red), "Red", QString(), "A", "V1");
    lib()->createColorWithName(VtColor(Green), "Green", QString(), "B", QString());
    // Copies A's red into B and returns the copy's new uid; the export records the copy's source
    // as list name, slash, colour name.
    const QString copy = lib()->createNewSwatchUidFromUid(lib()->getColorUids("A").value(0), "B");
    lib()->get(Green);
    // The list index and the explicit colour index add no Color element, so only the two swatches
    // are exported.
    const QModelIndexList indexes = {colourAt("A", 0), lib()->getIndexOfUid(copy),
                                     lib()->getIndexOfExplicitColor(Green), lib()->getIndexOfListId("A")};
    const QDomDocument doc = lib()->createColorDoc(indexes, "Warm");
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("ColorLibrary"));
    QCOMPARE(root.attribute("name"), QStringLiteral("Warm"));
    QCOMPARE(root.attribute("isUserLibrary"), QStringLiteral("1"));
    const QList<QDomElement> colours = elements(root, "Color");
    QCOMPARE(colours.size(), 2);
    QCOMPARE(root.childNodes().size(), 2);
    // Exported colours keep a uid attribute but leave it empty.
    QCOMPARE(colours.at(0).attribute("uid"), QString());
    QVERIFY(colours.at(0).hasAttribute("uid"));
    QCOMPARE(colours.at(0).attribute("name"), QStringLiteral("Red"));
    QCOMPARE(colours.at(0).attribute("value"), Red);
    QCOMPARE(colours.at(0).attribute("colorId"), QStringLiteral("V1"));
    QCOMPARE(colours.at(1).attribute("name"), QStringLiteral("Red"));
    QCOMPARE(colours.at(1).attribute("originatingPreset"), QStringLiteral("A/Red"));
    QCOMPARE(colours.at(1).attribute("colorId"), QStringLiteral("V1"));

    // A selection holding only a list gives an empty ColorLibrary root.
    const QDomElement empty = lib()->createColorDoc({lib()->getIndexOfListId("A")}, "None").documentElement();
    QCOMPARE(empty.tagName(), QStringLiteral("ColorLibrary"));
    QVERIFY(!empty.hasChildNodes());
}

void TestColourListFiles::importTwice()
{
    lib()->createColorWithName(VtColor(Red), "Red", QString(), "A", "V1");
    const QString copy = lib()->createNewSwatchUidFromUid(lib()->getColorUids("A").value(0), "B");
    const QDomDocument doc = lib()->createColorDoc({colourAt("A", 0), lib()->getIndexOfUid(copy)}, "Warm");
    QTemporaryDir dir;
    const QString path = dir.filePath("warm.vtcolors");
    // Writes the exported document, indented by one space per level, as an import file.
    writeFile(path, doc.toString(1).toUtf8());

    lib()->loadUserColors(QString());
    const int writes = lib()->userColorsWriteCount();
    lib()->loadUserColors(path);
    // Each import counts exactly one user file write.
    QCOMPARE(lib()->userColorsWriteCount(), writes + 1);
    lib()->loadUserColors(path);
    QCOMPARE(lib()->userColorsWriteCount(), writes + 2);

    QVERIFY(lib()->isUserListIndex(lib()->getIndexOfListId("Warm")));
    // The second import of the same list is renamed "Warm 2" rather than merged.
    QVERIFY(lib()->isUserListIndex(lib()->getIndexOfListId("Warm 2")));
    // The two exported colours share the name Red, so the second one loads as "Red 2".
    QCOMPARE(colourNames("Warm"), QStringList({"Red", "Red 2"}));
    QCOMPARE(colourNames("Warm 2"), QStringList({"Red", "Red 2"}));
    const QStringList first = lib()->getColorUids("Warm");
    const QStringList second = lib()->getColorUids("Warm 2");
    QCOMPARE(first.size(), 2);
    for (const QString& id : first) {
        // Every import gets fresh uids: none is shared between the two copies or with the source
        // swatch.
        QVERIFY(!second.contains(id));
        QVERIFY(id != copy);
        QCOMPARE(lib()->get(id).aName(), Red);
        QCOMPARE(lib()->getIndexOfUid(id).data(VtColorLibraryItem::VendorIdRole).toString(), QStringLiteral("V1"));
        // originatingPreset is cleared on import, while the vendor id is kept.
        QCOMPARE(lib()->getIndexOfUid(id).data(VtColorLibraryItem::OriginatingPresetRole).toString(), QString());
    }
}

// Whatever a file marks, what the user imports is the user's: renamable,
// deletable, kept in the user file and there after a restart. An unnamed
// list, which the tree would hide, takes the file's name.
void TestColourListFiles::importMakesUserLists()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Foreign lists.vtcolors");
    // The root is neither ColorLibraryList nor ColorLibrary; the import is accepted because it
    // holds ColorLibrary elements.
    writeFile(path, "<Lists>"
                    "<ColorLibrary name=\"Zero\" isUserLibrary=\"0\">" + colourElement("A", "", Red) + "</ColorLibrary>"
                    "<ColorLibrary name=\"Unmarked\">" + colourElement("B", "", Green) + "</ColorLibrary>"
                    "<ColorLibrary name=\"Word\" isUserLibrary=\"no\"/>"
                    "<ColorLibrary isUserLibrary=\"0\">" + colourElement("C", "", Red) + "</ColorLibrary>"
                    "<ColorLibrary name=\"One\" isUserLibrary=\"1\">" + colourElement("D", "", Red) + "</ColorLibrary>"
                    "</Lists>");
    lib()->loadUserColors(QString());
    // Seeded with text so the test can show that a successful import clears the reason.
    QString reason = "unchanged";
    QVERIFY(lib()->loadUserColors(path, &reason));
    QCOMPARE(reason, QString());
    const QStringList imported{"Zero", "Unmarked", "Word", "Foreign lists", "One"};
    for (const QString& name : imported) {
        const QModelIndex list = lib()->getIndexOfListId(name);
        QVERIFY2(lib()->isUserListIndex(list), qPrintable(name));
        QVERIFY(lib()->flags(list).testFlag(Qt::ItemIsEditable));
    }
    QCOMPARE(colourNames("Foreign lists"), QStringList({"C"}));
    // Renaming goes through the model's setData, as an editor in the tree would.
    QVERIFY(lib()->setData(lib()->getIndexOfListId("Zero"), "Renamed", Qt::EditRole));

    VtColorLibrary::cleanup();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    lib()->loadUserColors(QString());
    QCOMPARE(listNames().mid(2), QStringList({"Renamed", "Unmarked", "Word", "Foreign lists", "One"}));
    QCOMPARE(colourNames("Renamed"), QStringList({"A"}));
    const QModelIndex word = lib()->getIndexOfListId("Word");
    // Deleting a list through the model rewrites the user file without it.
    QVERIFY(lib()->removeRows(word.row(), 1, word.parent()));
    QVERIFY(!elements(parse(userFile()).documentElement(), "ColorLibrary").isEmpty());
    for (const QDomElement& list : elements(parse(userFile()).documentElement(), "ColorLibrary"))
        QVERIFY(list.attribute("name") != "Word");

    // Presets keep what they mark.
    writeFile(dir.filePath("preset.vtcolors"),
              "<ColorLibrary name=\"Preset\" isUserLibrary=\"0\">" + colourElement("P", "", Red) + "</ColorLibrary>");
    // Removes the import file so the preset load below reads only preset.vtcolors.
    QFile::remove(path);
    lib()->loadPresetFiles(dir.path());
    QVERIFY(!lib()->isUserListIndex(lib()->getIndexOfListId("Preset")));
}

void TestColourListFiles::importRefusesWithReason_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    const QByteArray list = "<ColorLibrary name=\"L\" isUserLibrary=\"1\">" + colourElement("A", "", Red);
    // Cutting ten bytes ends the file inside the colour element.
    QTest::newRow("truncated") << list.left(list.size() - 10) << "The file is not well-formed XML: ";
    QTest::newRow("picture") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\"/></svg>")
                             << "The file holds no color list: its root element is \"svg\" and it has no "
                                "\"ColorLibrary\" element.";
    QTest::newRow("empty") << QByteArray() << "The file is not well-formed XML: ";
    QTest::newRow("text") << QByteArray("just some text") << "The file is not well-formed XML: ";
    // The "-" marker tells the test body to write no file, so the path does not exist.
    QTest::newRow("missing") << QByteArray("-") << "The file cannot be read: ";
    for (const HardTexts::EncodedName& name : HardTexts::encodedNames()) {
        // For each named encoding, a file that declares it but holds bytes invalid in it; the
        // reason must give the line and the encoding.
        QTest::addRow("%s, undecodable", name.encoding.constData())
            << HardTexts::declaredFile("ColorLibraryList", name.encoding, name.undecodable)
            << QStringLiteral("Line %1 of the file holds bytes that are not valid %2 text.")
                   .arg(HardTexts::DeclaredNameLine)
                   .arg(QString::fromLatin1(name.encoding));
    }
}

// A file that cannot be imported adds nothing, writes nothing and says
// why, in the parser's words.
void TestColourListFiles::importRefusesWithReason()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.vtcolors");
    // Only the "-" row is skipped, so the import path points at a file that does not exist.
    if (content != "-")
        writeFile(path, content);
    makeMineWithRed();
    const QByteArray before = readAll(userFile());
    const int writes = lib()->userColorsWriteCount();
    const QStringList lists = listNames();
    QString told;
    MessageLog log;
    QVERIFY(!lib()->loadUserColors(path, &told));
    QVERIFY2(told.startsWith(reason), qPrintable(told));
    // A reason ending ": " must be followed by the parser's or reader's own words, so the told
    // text has to be longer.
    if (reason.endsWith(": "))
        QVERIFY2(told.size() > reason.size() + 1, qPrintable(told));
    QCOMPARE(listNames(), lists);
    QCOMPARE(lib()->userColorsWriteCount(), writes);
    // A refused import must not touch the user file or the write count.
    QCOMPARE(readAll(userFile()), before);
}

void TestColourListFiles::importReadsWhatTheFileDeclares_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    for (const HardTexts::EncodedName& name : HardTexts::encodedNames()) {
        // Each row is a file written in the named encoding, and name is the text the colour must
        // load with.
        QTest::addRow("%s", name.encoding.constData())
            << HardTexts::declaredFile("ColorLibraryList", name.encoding, name.bytes) << name.text;
    }
    // An instruction that is no declaration, whatever words it holds.
    QByteArray styled = HardTexts::declaredFile("ColorLibraryList", "UTF-8", "Caf\xc3\xa9");
    // Replaces the declaration with a stylesheet instruction; the file is then read with no
    // declared encoding, and the name must still load as the same text.
    styled.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?xml-stylesheet href=\"encoding-view.xsl\"?>");
    QTest::newRow("stylesheet instruction") << styled << QString::fromUtf16(u"Caf\u00e9");
}

// A list in an encoding it declares imports with its names as written,
// and the user file keeps them.
void TestColourListFiles::importReadsWhatTheFileDeclares()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath("declared.vtcolors");
    writeFile(path, content);
    lib()->loadUserColors(QString());
    QString reason = "unchanged";
    QVERIFY(lib()->loadUserColors(path, &reason));
    QCOMPARE(reason, QString());
    // The declared-file helper's content yields a list named "Imported" holding one colour.
    QCOMPARE(colourNames("Imported"), QStringList{name});
    const QList<QDomElement> lists = elements(parse(userFile()).documentElement(), "ColorLibrary");
    QCOMPARE(lists.size(), 1);
    QCOMPARE(elements(lists.first(), "Color").value(0).attribute("name"), name);
}

void TestColourListFiles::presetsFromFolder()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.vtcolors"), "<ColorLibrary name=\"P\" isUserLibrary=\"0\">" +
                                              colourElement("One", "{p1}", Red) +
                                              colourElement("Two", "{p2}", Green) + "</ColorLibrary>");
    // A .txt file in the folder is not loaded as a preset; only .vtcolors files are.
    writeFile(dir.filePath("b.txt"), "<ColorLibrary name=\"Q\" isUserLibrary=\"0\"/>");
    lib()->loadPresetFiles(dir.path());
    QCOMPARE(listNames(), QStringList({"Explicit Colors", "Project Swatches", "P"}));
    QCOMPARE(colourNames("P"), QStringList({"One", "Two"}));
    // Preset lists are not modifiable and their colours are not editable.
    QCOMPARE(lib()->getIndexOfListId("P").data(VtColorLibraryItem::ModifiableRole).toBool(), false);
    QVERIFY(!(lib()->flags(colourAt("P", 0)) & Qt::ItemIsEditable));

    lib()->loadUserColors(QString());
    // Presets stay out of the user file; only Mine is saved.
    lib()->createColorList("Mine", true);
    QStringList saved;
    for (const QDomElement& list : elements(parse(userFile()).documentElement(), "ColorLibrary"))
        saved << list.attribute("name");
    QCOMPARE(saved, QStringList({"Mine"}));

    QTemporaryDir emptyDir;
    // An empty folder and a folder that does not exist both add nothing and do not remove P; four
    // lists are the two built-ins, P and Mine.
    lib()->loadPresetFiles(emptyDir.path());
    lib()->loadPresetFiles(emptyDir.filePath("missing"));
    QCOMPARE(listNames().size(), 4);
}

void TestColourListFiles::shippedSampleLoadsThroughProgramPath()
{
    // With no argument the presets come from the default location, which holds the shipped sample
    // list.
    lib()->loadPresetFiles();
    QVERIFY(lib()->getIndexOfListId("Sample Colors").isValid());
    QCOMPARE(colourNames("Sample Colors").size(), 6);
    QVERIFY(!lib()->isUserListIndex(lib()->getIndexOfListId("Sample Colors")));
    // The fifth sample colour is expected to load with the Yxy spec.
    const VtColor warm = lib()->get(lib()->getColorUids("Sample Colors").value(4));
    QCOMPARE(warm.spec, VtColor::Yxy);
#ifdef SCENEWRIGHT_PROGRAM_DIR
    VtColorLibrary::cleanup();
    // Only when the build defines the program folder: presets are read again from the folder
    // relative to it.
    lib()->loadPresetFiles(QStringLiteral(SCENEWRIGHT_PROGRAM_DIR) + "/../Resources/Presets");
    QCOMPARE(colourNames("Sample Colors").size(), 6);
#endif
}

void TestColourListFiles::projectDocuments()
{
    // A Project root holding a list with 13 colours, uids {c0} to {c12}.
    QByteArray xml = "<Project><ColorLibrary isUserLibrary=\"0\">";
    for (int i = 0; i < 13; ++i)
        xml += colourElement(QStringLiteral("C%1").arg(i), QStringLiteral("{c%1}").arg(i), Red);
    xml += "</ColorLibrary></Project>";
    QDomDocument doc;
    QVERIFY(doc.setContent(xml));
    // This swatch must be gone after the load: the 25 rows are all from the document.
    lib()->createColor(VtColor(Green), QString(), "Project Swatches", QString(), QString());
    QString error;
    QVERIFY(lib()->loadDocument(doc, error, 0.9, "TT3"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QModelIndex project = lib()->getIndexOfListId("Project Swatches");
    // 25 rows: the 13 colours, then 12 marker rows of kind 3, each holding an old preset id from
    // {c0} to {c11}.
    QCOMPARE(lib()->rowCount(project), 25);
    QStringList markers;
    for (int row = 13; row < 25; ++row) {
        const QModelIndex marker = lib()->index(row, 0, project);
        QCOMPARE(marker.data(VtColorLibraryItem::KindRole).toInt(), 3);
        markers << marker.data(VtColorLibraryItem::OldPresetRole).toString();
    }
    QCOMPARE(markers.first(), QStringLiteral("{c0}"));
    QCOMPARE(markers.last(), QStringLiteral("{c11}"));
    QCOMPARE(lib()->oldPresets(), markers);
    // Colours come first; row 12 is the last colour, and the markers start after it.
    QCOMPARE(lib()->index(12, 0, project).data().toString(), QStringLiteral("C12"));

    QDomDocument named;
    QVERIFY(named.setContent("<ColorLibrary name=\"N\">" + colourElement("X", "{x}", Red) + "</ColorLibrary>"));
    // Loading another document replaces the project swatches with its single colour and clears the
    // old presets.
    lib()->loadDocument(named, error, 0.9, "TT3");
    QCOMPARE(lib()->rowCount(project), 1);
    QVERIFY(lib()->oldPresets().isEmpty());
    QVERIFY(lib()->loadDocument(named, error, 0.9, "Other"));

    QDomDocument out;
    bool ok = false;
    // Writing with "TT3" succeeds and yields the project list, marked not a user list, with its
    // one colour; with "XML" ok comes back false.
    const QDomElement element = lib()->createElement(out, ok, "TT3");
    QVERIFY(ok);
    QCOMPARE(element.attribute("name"), QStringLiteral("Project Swatches"));
    QCOMPARE(element.attribute("isUserLibrary"), QStringLiteral("0"));
    QCOMPARE(elements(element, "Color").size(), 1);
    lib()->createElement(out, ok, "XML");
    QVERIFY(!ok);

    auto* node = static_cast<VtColorLibraryItem*>(project.internalPointer());
    // set refuses a default-constructed colour, updates an existing uid in place, and adds a row
    // for an unknown uid.
    QVERIFY(!node->set("{x}", VtColor()));
    QVERIFY(node->set("{x}", VtColor(Green)));
    QCOMPARE(lib()->get("{x}").aName(), Green);
    QVERIFY(node->set("{y}", VtColor(Green)));
    QCOMPARE(lib()->rowCount(project), 2);
}

void TestColourListFiles::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not xml") << QByteArray("just some text, not XML <<<");
    QTest::newRow("other root") << QByteArray("<show><effect/></show>");
    QByteArray nested;
    // 10 << 20 is 10485760 bytes; the loop adds three-byte tags until it reaches that, giving
    // 3495254 tags and 10485762 bytes. Reserving first avoids repeated reallocation.
    nested.reserve(10 << 20);
    while (nested.size() < (10 << 20))
        nested += "<a>";
    QTest::newRow("10 MB nested") << nested;
}

void TestColourListFiles::badFiles()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    // The same bytes are offered as a preset, as an import and as the user file; none of the three
    // may add a list.
    writeFile(dir.filePath("bad.vtcolors"), content);
    MessageLog log;
    lib()->loadPresetFiles(dir.path());
    lib()->loadUserColors(dir.filePath("bad.vtcolors"));
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    writeFile(userFile(), content);
    lib()->loadUserColors(QString());
    QCOMPARE(listNames(), QStringList({"Explicit Colors", "Project Swatches"}));
}

void TestColourListFiles::oddColourAttributes()
{
    // A value of 100000 nines after the prefix must load as Invalid.
    const QString longValue = QStringLiteral("aRgb;") + QString(100000, QLatin1Char('9'));
    QTemporaryDir dir;
    writeFile(dir.filePath("odd.vtcolors"), "<ColorLibrary name=\"Odd\" isUserLibrary=\"1\">" +
                                                colourElement("Long", "{long}", longValue) +
                                                colourElement("NoBraces", "plain-id", Red) + "</ColorLibrary>");
    MessageLog log;
    lib()->loadUserColors(dir.filePath("odd.vtcolors"));
    QCOMPARE(colourNames("Odd"), QStringList({"Long", "NoBraces"}));
    QCOMPARE(lib()->get("{long}").spec, VtColor::Invalid);
    // A uid without braces is kept exactly as written.
    QCOMPARE(colourAt("Odd", 1).data(VtColorLibraryItem::UidRole).toString(), QStringLiteral("plain-id"));
}

void TestColourListFiles::unreadableValueWrittenBack_data()
{
    QTest::addColumn<QByteArray>("attribute");
    // written is the value attribute expected after the rewrite; both an empty and a missing
    // attribute come back as an empty value.
    QTest::addColumn<QString>("written");
    QTest::newRow("unreadable") << QByteArray(" value=\"aRgb;nonsense\"") << "aRgb;nonsense";
    QTest::newRow("of a later version") << QByteArray(" value=\"zXyz;0.3;0.3;1\"") << "zXyz;0.3;0.3;1";
    QTest::newRow("readable") << " value=\"" + Red.toUtf8() + "\"" << Red;
    QTest::newRow("empty") << QByteArray(" value=\"\"") << "";
    QTest::newRow("missing") << QByteArray() << "";
}

// A colour whose value this program cannot read loads as Invalid; the
// rewrite of the file that follows the load keeps its text as it was.
void TestColourListFiles::unreadableValueWrittenBack()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QString, written);
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    writeFile(userFile(), "<ColorLibraryList><ColorLibrary name=\"L\" isUserLibrary=\"1\">"
                          "<Color name=\"C\" uid=\"{c}\"" + attribute + "/>"
                          "</ColorLibrary></ColorLibraryList>");
    lib()->loadUserColors(QString());
    // The single write is the rewrite that follows the load, whose output is checked below.
    QCOMPARE(lib()->userColorsWriteCount(), 1);
    const QList<QDomElement> lists = elements(parse(userFile()).documentElement(), "ColorLibrary");
    QCOMPARE(lists.size(), 1);
    const QList<QDomElement> colours = elements(lists.first(), "Color");
    QCOMPARE(colours.size(), 1);
    QCOMPARE(colours.first().attribute("uid"), QStringLiteral("{c}"));
    QCOMPARE(colours.first().attribute("value"), written);
}

void TestColourListFiles::savedNamesOpenAgain_data()
{
    QTest::addColumn<QString>("text");
    HardTexts::addRows(QStringLiteral("Mine"));
    // Besides the rows from HardTexts::addRows, this row holds quotes, markup characters, a tab,
    // CR and LF.
    QTest::newRow("quotes and line ends") << QStringLiteral("\"a\" <b> & \t\r\n");
}

// The user's lists, saved and read again in the next run, keep their names
// and the names and vendor ids of their colours, whatever they hold.
void TestColourListFiles::savedNamesOpenAgain()
{
    QFETCH(QString, text);
    lib()->loadUserColors(QString());
    lib()->createColorList(text, true);
    // The same text serves as list name, colour name and vendor id, so each field is tested with
    // it.
    lib()->createColorWithName(VtColor(Red), text, QString(), text, text);
    QVERIFY(lib()->userColorsWriteCount() > 0);
    VtColorLibrary::cleanup();
    MessageLog log;
    lib()->loadUserColors(QString());
    // The reload must raise no warning; any warnings are shown if it does.
    QVERIFY2(log.warnings.isEmpty(), qPrintable(log.warnings.join(QLatin1Char('\n'))));
    QCOMPARE(listNames().mid(2), QStringList{text});
    QCOMPARE(colourNames(text), QStringList{text});
    QCOMPARE(colourAt(text, 0).data(VtColorLibraryItem::VendorIdRole).toString(), text);
}

// A user file that declares an entity is moved aside with the reason, at
// once, however large the entity would grow.
void TestColourListFiles::refusesEntities()
{
    // The helper's file for this root declares entities; the test needs only that the load refuses
    // them.
    const QByteArray bytes = HardTexts::entityFile("ColorLibraryList", 33000, 33000);
    QDir().mkpath(VtColorLibrary::applicationSupportDir());
    writeFile(userFile(), bytes);
    MessageLog log;
    lib()->loadUserColors(QString());
    QCOMPARE(log.warnings.size(), 1);
    QVERIFY2(log.warnings.at(0).contains("The file declares XML entities, which a color list never holds."),
             qPrintable(log.warnings.at(0)));
    QCOMPARE(readAll(userFile() + ".bak"), bytes);
    // Nothing from the refused file is loaded; only the two built-in lists remain.
    QCOMPARE(listNames(), QStringList({"Explicit Colors", "Project Swatches"}));
}

// Generates main(), which creates the application object and runs every slot of the test class.
QTEST_MAIN(TestColourListFiles)
#include "tst_colourlistfiles.moc"
