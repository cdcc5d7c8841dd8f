/*
 * Loads each input twice, each time into a fresh model: once through readMapDocument and
 * loadFromDocument, and once through loadFromFile. Each load is gathered into an Outcome holding
 * the verdict, the reason, the signals, the log warnings, the record snapshot, the map details and
 * the saved bytes, and compareLoads requires every field to match. Inputs come from fixed data
 * rows, from seeded mutations of four seed maps, and from hostileMap, which copies one light many
 * times with hard names. A separate test drives MapStreamReader on its own, checking which inputs
 * its scan accepts, how many records it counts, and that each element it yields saves to the same
 * text as the document's child. The temporary directory holds the input and both saves, and is
 * kept when a test fails.
 */
#include "controller.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "mapmodelfixture.h"
#include "mapstreamreader.h"
#include "messagelog.h"
#include "recordelements.h"
#include "xmldocumentreader.h"
#include "xmlelementwriter.h"
#include "xmlmutator.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// Each mutated input is loaded twice through compareLoads, so every extra input costs two loads
// and two saves.
constexpr int MutatedInputs = 400;
constexpr quint32 MutatorSeed = 20261213u;

// Both controller kinds, every group kind, properties, and texts the
// escaping must carry.
const char* const EveryKindMap = R"(<map>
 <imagefile>plan &amp; section.png</imagefile>
 <postsync>1</postsync>
 <version>2.3.1</version>
 <c>
  <t>2</t><s>C1</s><n>Unicast &lt;1&gt;</n><sn>39020001</sn><ip>127.0.0.2</ip><mac>02:00:00:00:00:01</mac>
  <u>0</u><d>512</d><v>2</v><vs>1.0</vs><ids>id</ids>
  <pl><p><pn>1</pn><pt>1</pt><pf>4</pf></p><p><pn>2</pn><pt>3</pt><pf>0</pf></p></pl>
  <l>1</l><l>2</l><m>9</m>
  <properties><LED_CHEMISTRY>1</LED_CHEMISTRY></properties>
 </c>
 <controller>
  <type>3</type><self>C2</self><name>Broadcast</name><serialnumber>39020002</serialnumber>
  <universenumber>7</universenumber><dmxbuffersize>170</dmxbuffersize><version>1</version>
  <portlist><port><portnum>1</portnum><porttype>1</porttype><portflags>0</portflags></port></portlist>
  <light>3</light>
 </controller>
 <l><s>1</s><n>One &#13;&#x1F600; &quot;q&quot; &apos;</n><pn>0</pn><ln>0</ln><f>1</f><c>C1</c><fc>0</fc>
  <x>0</x><y>0</y><z>0</z><q0>0</q0><q1>0</q1><q2>0</q2><q3>1</q3><ch>0</ch><sn>268500992</sn>
  <tintlockprofileid>7</tintlockprofileid><tintlockiomode>0</tintlockiomode>
  <properties><LED_CHEMISTRY>0</LED_CHEMISTRY></properties></l>
 <l><s>2</s><n>  Two  </n><pn>1</pn><ln>1</ln><f>2</f><c>C1</c><fc>0</fc><x>24.5</x><y>-3</y><z>1</z>
  <q0>0.5</q0><q1>0</q1><q2>0</q2><q3>0.5</q3><ch>3</ch><sn>268500993</sn></l>
 <light><s>3</s><n>&#160;</n><pn>0</pn><ch>509</ch><c>C2</c><x>48</x><y>0</y></light>
 <g><t>3</t><s>1</s><n>One</n><c>1</c></g>
 <g><t>3</t><s>2</s><n>Two</n><c>2</c></g>
 <group><type>3</type><self>3</self><name>Three</name><child>3</child></group>
 <g><t>1</t><s>200</s><n>Chase ]]&gt;</n><c>1</c><c>2</c><c>3</c></g>
 <g><t>2</t><s>201</s><n>Set</n><c>1</c><c>3</c></g>
 <g><t>2</t><s>202</s><n>Sets</n><c>200</c><c>201</c></g>
 <unknown><deep><deeper>kept aside</deeper></deep></unknown>
</map>
)";

// A file that cannot be opened gives an empty array, which a data row then treats like the
// empty-file case.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate matters because input.map is reused for every input: without it, a shorter input would
// keep the tail of the one before. The call succeeds only if every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// QHash iteration order depends on the hash seed, so the keys are sorted first. For example, uids
// {7, 2, 5} are visited as 2, 5, 7, which keeps the whole document's bytes the same on every run.
template <typename Record>
QList<const Record*> inUidOrder(const QHash<quint64, Record*>& records)
{
    QList<quint64> uids = records.keys();
    std::sort(uids.begin(), uids.end());
    QList<const Record*> ordered;
    for (quint64 uid : qAsConst(uids))
        ordered.append(records.value(uid));
    return ordered;
}

// The map as one document, as saving always wrote it but for what XML
// cannot carry as it stands.
QByteArray wholeDocument(const MapModel& model)
{
    // Writes imagefile, postsync and version first, then controllers, lights and groups, each kind
    // in ascending uid order. load compares saveToFile's bytes with this text, so the two must
    // agree in order and in these fixed values.
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("map"));
    document.appendChild(root);
    auto addText = [&](const QString& tag, const QString& text) {
        QDomElement element = document.createElement(tag);
        element.appendChild(document.createTextNode(text));
        root.appendChild(element);
    };
    addText(QStringLiteral("imagefile"), model.getImageFile());
    addText(QStringLiteral("postsync"), QStringLiteral("0"));
    addText(QStringLiteral("version"), QStringLiteral("2.3.1"));
    for (const Controller* controller : inUidOrder(model.getControllers()))
        root.appendChild(controller->getDomElement(document));
    for (const Light* light : inUidOrder(model.getLights()))
        root.appendChild(light->getDomElement(document));
    for (const Group* group : inUidOrder(model.getGroups()))
        root.appendChild(group->getDomElement(document));
    return XmlElementWriter::documentText(document, 1).toUtf8();
}

// All a load shows: its verdict and reason, what it said and reported, and
// the map it left.
struct Outcome
{
    // Only true when the chosen path finished without refusing.
    bool loaded = false;
    QString reason;
    // Every signal the model emitted during the load, as text and in order, including progress
    // steps and new-record uids.
    QStringList said;
    // Only the warnings logged inside the load's block; the save's messages go to a separate log.
    QStringList warnings;
    QMap<QString, QString> records;
    // Dimensions, version, image file and postsync in one line; a 800 by 600 rect at the origin
    // with version 2.3.1 gives "0 0 800 600 | 2.3.1 | …".
    QString rest;
    // Empty when the load failed; otherwise the save's bytes, or a fixed message when they differ
    // from wholeDocument's.
    QByteArray saved;
};

// Document reads the whole document and then loads it, while File hands the path to loadFromFile.
enum class Path { Document, File };

Outcome load(Path path, const QString& input, const QString& savedPath)
{
    Outcome outcome;
    // A fresh model per call, so nothing from the other path's load can carry over.
    auto model = MapModelFixture::newModel();
    // Connected before loading, so every signal the load emits is captured, in order.
    QObject::connect(model.get(), &MapModel::msg, [&](const QString& s) { outcome.said << s; });
    QObject::connect(model.get(), &MapModel::progressStarted, [&](int low, int high, const QString& text) {
        outcome.said << QStringLiteral("progress %1 %2 %3").arg(low).arg(high).arg(text);
    });
    QObject::connect(model.get(), &MapModel::progressUpdated,
                     [&](int value) { outcome.said << QStringLiteral("at %1").arg(value); });
    // The inner lambda copies the tag pointer, which is safe because each tag is a string literal.
    // newLight with uid 5, for example, adds "light 5".
    auto announce = [&](const char* what) {
        return [&outcome, what](quint64 uid) { outcome.said << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(uid); };
    };
    QObject::connect(model.get(), &MapModel::newController, announce("controller"));
    QObject::connect(model.get(), &MapModel::newLight, announce("light"));
    QObject::connect(model.get(), &MapModel::newGroup, announce("group"));
    QObject::connect(model.get(), &MapModel::newImageFile, [&]() { outcome.said << QStringLiteral("image"); });
    {
        // Scoped to the load alone, so its warnings are taken before the snapshot and the save
        // begin.
        MessageLog log;
        if (path == Path::File) {
            outcome.loaded = model->loadFromFile(input, &outcome.reason);
        } else {
            // The whole document, as maps were always read.
            QDomDocument document;
            // loadFromDocument runs only if reading succeeded, so a refused read leaves
            // readMapDocument's reason in place.
            outcome.loaded = model->readMapDocument(input, document, &outcome.reason)
                && model->loadFromDocument(document, &outcome.reason);
        }
        outcome.warnings = log.warnings;
    }
    // Taken even after a refusal, so both paths must also leave the same partial model behind.
    outcome.records = RecordElements::snapshot(*model);
    const QRect size = model->loadedFileDimensions();
    // The two-argument arg fills %5 and %6 in a single call.
    outcome.rest = QStringLiteral("%1 %2 %3 %4 | %5 | %6 | %7")
                       .arg(size.left())
                       .arg(size.top())
                       .arg(size.width())
                       .arg(size.height())
                       .arg(model->getMapVersion(), model->getImageFile())
                       .arg(model->postSync());
    // Saving is checked only after a successful load; for a refused load, saved stays empty for
    // both paths.
    if (outcome.loaded) {
        MessageLog quiet;
        // If the save fails, saved stays empty, which then differs from the whole document and is
        // replaced by the message.
        if (model->saveToFile(savedPath))
            outcome.saved = readFile(savedPath);
        // Saving writes the bytes the whole document gives.
        if (outcome.saved != wholeDocument(*model))
            outcome.saved = QByteArrayLiteral("differs from the whole document's bytes");
    }
    return outcome;
}

} // namespace

// Opening a map file reads plain maps record by record and anything else as
// one document: both must give the same verdict, reason, messages, records
// and saved bytes as the whole document always gave.
class TestMapFilePaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void readsAsTheWholeDocument_data();
    void readsAsTheWholeDocument();
    void readsMutatedMapsAsTheWholeDocument();
    void readsPlainMapsRecordByRecord_data();
    void readsPlainMapsRecordByRecord();

private:
    // Compares, with the input named on failure.
    void compareLoads(const QString& input, const QString& where);

    // Holds input.map, whole.map and file.map; cleanup keeps it on disk after a failure.
    QTemporaryDir m_dir;
};

void TestMapFilePaths::initTestCase()
{
    MapModelFixture::setUp();
    QVERIFY(m_dir.isValid());
}

void TestMapFilePaths::cleanup()
{
    // Runs after each test function, so only a failing one leaves its files behind.
    if (QTest::currentTestFailed())
        m_dir.setAutoRemove(false);
}

void TestMapFilePaths::compareLoads(const QString& input, const QString& where)
{
    // The two loads save to separate files, so the second save cannot overwrite the first before
    // both are compared.
    const Outcome whole = load(Path::Document, input, m_dir.filePath(QStringLiteral("whole.map")));
    const Outcome file = load(Path::File, input, m_dir.filePath(QStringLiteral("file.map")));
    // The verdict is checked first; the reason and the rest are printed from both sides so a
    // mismatch shows its difference.
    QVERIFY2(file.loaded == whole.loaded, qPrintable(where));
    QVERIFY2(file.reason == whole.reason, qPrintable(where + QStringLiteral("\n ") + file.reason
                                                     + QStringLiteral("\n ") + whole.reason));
    QVERIFY2(file.said == whole.said, qPrintable(where));
    QVERIFY2(file.warnings == whole.warnings, qPrintable(where));
    QVERIFY2(file.records == whole.records, qPrintable(where));
    QVERIFY2(file.rest == whole.rest, qPrintable(where + QStringLiteral("\n ") + file.rest
                                                 + QStringLiteral("\n ") + whole.rest));
    QVERIFY2(file.saved == whole.saved, qPrintable(where));
}

namespace {

// A map of many records whose names hold every hard text, written by the
// whole document; with controls, also characters a stream parser refuses
// and those only references carry, written as the program writes them.
QByteArray hostileMap(int copies, bool controls)
{
    QDomDocument document;
    document.setContent(QByteArray(EveryKindMap));
    QDomElement root = document.documentElement();
    // The hard names include an empty one, markup characters, carriage returns, section-end text,
    // non-breaking spaces, characters outside the first plane, a lone high surrogate and 5000
    // ampersands.
    QStringList names{QString(),
                            QStringLiteral("& < > \" ' \t"),
                            QStringLiteral("a\rb\r\nc"),
                            QStringLiteral("]]> ]]"),
                            QStringLiteral(" \u00a0 "),
                            QString::fromUtf16(u"\U0001F600 \U0010FFFF"),
                            QString(QChar(0xD83D)),
                            QString(5000, QLatin1Char('&'))};
    if (controls) {
        // Adds C0 controls, a NUL, the two noncharacters U+FFFE and U+FFFF, and a low surrogate
        // placed before a high one.
        names << QString::fromUtf16(u"\u0001\u001f") << QString::fromUtf16(u"a\u000bb")
              << QString(QChar(0)) + QStringLiteral("z") << QString(QChar(0xFFFE)) << QString(QChar(0xFFFF))
              << QStringLiteral("x") + QChar(0xDE00) + QChar(0xD83D);
    }
    // The first light in EveryKindMap, with s 1, is the template each copy is cloned from.
    const QDomElement light = root.firstChildElement(QStringLiteral("l"));
    for (int i = 0; i < copies; ++i) {
        QDomElement copy = light.cloneNode(true).toElement();
        // Copy 0 gets s "1000", copy 1 gets "1001" and so on, so no copy clashes with the seed
        // lights' s values 1 to 3.
        copy.firstChildElement(QStringLiteral("s")).firstChild().setNodeValue(QString::number(0x1000 + i, 16));
        // Names cycle: with the eight plain names, copy 9 takes names[1]; with controls there are
        // fourteen names.
        copy.firstChildElement(QStringLiteral("n")).firstChild().setNodeValue(names.at(i % names.size()));
        copy.firstChildElement(QStringLiteral("x")).firstChild().setNodeValue(QString::number(i * 12));
        root.appendChild(copy);
    }
    // Both writers indent by 1; only the rows with controls go through XmlElementWriter.
    return (controls ? XmlElementWriter::documentText(document, 1) : document.toString(1)).toUtf8();
}

} // namespace

// Rows range from real maps to single XML constructs and malformed bytes, and each row must give
// the same outcome on both paths.
void TestMapFilePaths::readsAsTheWholeDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("example") << readFile(QFINDTESTDATA("../../examples/example.map"));
    QTest::newRow("two lights") << readFile(QFINDTESTDATA("../rigwarden/data/twolights.map"));
    QTest::newRow("show fixture") << readFile(QFINDTESTDATA("../scenewright/data/fixture.map"));
    QTest::newRow("every kind") << QByteArray(EveryKindMap);
    QTest::newRow("hostile texts") << hostileMap(400, false);
    QTest::newRow("hostile texts, controls") << hostileMap(400, true);
    QTest::newRow("empty root") << QByteArray("<map/>");
    QTest::newRow("text in root") << QByteArray("<map>text</map>");
    QTest::newRow("spaces in root") << QByteArray("<map> \n\t&#160; </map>");
    QTest::newRow("other root") << QByteArray("<show><l><s>1</s></l></show>");
    QTest::newRow("two roots") << QByteArray("<map/><map/>");
    QTest::newRow("declaration") << QByteArray("<?xml version=\"1.0\"?><map><l><s>1</s></l></map>");
    QTest::newRow("comment") << QByteArray("<map><!-- c --><l><s>1</s></l></map>");
    QTest::newRow("comment in text") << QByteArray("<map><l><s>1<!-- c -->2</s></l></map>");
    QTest::newRow("section") << QByteArray("<map><l><s><![CDATA[1]]></s></l></map>");
    QTest::newRow("instruction") << QByteArray("<map><?pi x?><l><s>1</s></l></map>");
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE map><map><l><s>1</s></l></map>");
    QTest::newRow("entity") << QByteArray("<!DOCTYPE map [<!ENTITY e \"1\">]><map><l><s>&e;</s></l></map>");
    QTest::newRow("attribute") << QByteArray("<map><l a=\"1\"><s>1</s></l></map>");
    QTest::newRow("prefix") << QByteArray("<map><x:l><s>1</s></x:l></map>");
    QTest::newRow("mixed") << QByteArray("<map><l>x<s>1</s></l></map>");
    QTest::newRow("mixed after") << QByteArray("<map><l><s>1</s>x</l></map>");
    QTest::newRow("spaces beside") << QByteArray(" \n<map><l> <s> 1 </s> <n>\xc2\xa0</n> </l></map>\n ");
    QTest::newRow("non-breaking beside root") << QByteArray("\xc2\xa0<map/>");
    QTest::newRow("carriage returns") << QByteArray("<map>\r\n<l><s>1</s><n>a\r\nb\rc</n></l>\r\n</map>");
    QTest::newRow("references") << QByteArray("<map><l><s>1</s><n>&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#13;&#9;"
                                              "&#x10FFFF;</n></l></map>");
    QTest::newRow("null reference") << QByteArray("<map><l><s>1</s><n>&#0;</n></l></map>");
    QTest::newRow("surrogate reference") << QByteArray("<map><l><s>1</s><n>&#xD800;</n></l></map>");
    QTest::newRow("unknown reference") << QByteArray("<map><l><s>1</s><n>&nbsp;</n></l></map>");
    QTest::newRow("bare ampersand") << QByteArray("<map><l><s>1</s><n>a & b</n></l></map>");
    QTest::newRow("section end") << QByteArray("<map><l><s>1</s><n>a]]>b</n></l></map>");
    QTest::newRow("control") << QByteArray("<map><l><s>1</s><n>a\x01</n></l></map>");
    QTest::newRow("space in tag") << QByteArray("<map ><l ><s>1</s ></l></map >");
    QTest::newRow("mismatched") << QByteArray("<map><l><s>1</n></l></map>");
    QTest::newRow("unclosed") << QByteArray("<map><l><s>1</s></l>");
    QTest::newRow("text after root") << QByteArray("<map/>tail");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf<map><l><s>1</s></l></map>");
    // The length is given because the embedded zero bytes would otherwise cut the literal at its
    // first zero.
    QTest::newRow("utf-16") << QByteArray("\xff\xfe<\0m\0a\0p\0/\0>\0", 14);
    QTest::newRow("bad utf-8") << QByteArray("<map><l><s>1</s><n>\xff\xfe\xc3</n></l></map>");
    // 300 nested p elements inside one light.
    QByteArray deep = "<map><l>";
    for (int i = 0; i < 300; ++i)
        deep += "<p>";
    for (int i = 0; i < 300; ++i)
        deep += "</p>";
    QTest::newRow("deep") << (deep + "</l></map>");
    // An ip value that is not an IPv4 address, inside a controller.
    QTest::newRow("interface not IPv4") << QByteArray("<map><c><t>2</t><s>C1</s><ip>::1</ip></c></map>");
}

void TestMapFilePaths::readsAsTheWholeDocument()
{
    QFETCH(QByteArray, bytes);
    const QString input = m_dir.filePath(QStringLiteral("input.map"));
    // Every row reuses the same input.map; writeFile truncates it first.
    QVERIFY(writeFile(input, bytes));
    compareLoads(input, QString::fromLatin1(QTest::currentDataTag()));
}

void TestMapFilePaths::readsMutatedMapsAsTheWholeDocument()
{
    // The four seeds are cycled by i % 4, so input 5, for example, mutates the fixture.map seed.
    const QList<QByteArray> seeds{readFile(QFINDTESTDATA("../../examples/example.map")),
                                  readFile(QFINDTESTDATA("../scenewright/data/fixture.map")),
                                  QByteArray(EveryKindMap), hostileMap(12, true)};
    const QString input = m_dir.filePath(QStringLiteral("input.map"));
    XmlMutator mutator(MutatorSeed);
    int plain = 0;
    for (int i = 0; i < MutatedInputs; ++i) {
        const QByteArray bytes = mutator.mutate(seeds.at(i % seeds.size()));
        QVERIFY(writeFile(input, bytes));
        const QString where = QStringLiteral("input %1 (%2) in %3").arg(i).arg(mutator.lastSteps(), input);
        compareLoads(input, where);
        // Stopping at the first failure leaves that input in input.map, since the next one would
        // overwrite it.
        if (QTest::currentTestFailed())
            return;
        // Counts inputs the stream reader accepts, which are the ones taking the record-by-record
        // path. With 400 inputs, the check below needs more than 80 and fewer than 320.
        if (MapStreamReader(bytes).scan())
            ++plain;
    }
    // Both paths were exercised.
    QVERIFY2(plain > MutatedInputs / 5 && plain < MutatedInputs * 4 / 5, qPrintable(QString::number(plain)));
}

void TestMapFilePaths::readsPlainMapsRecordByRecord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plain");
    // -1 means the expected count is the number of child nodes under the parsed document's root.
    QTest::addColumn<int>("records");
    QTest::newRow("example") << readFile(QFINDTESTDATA("../../examples/example.map")) << true << -1;
    // A reference outside the first plane is left to the document parser.
    QTest::newRow("every kind") << QByteArray(EveryKindMap) << false << 0;
    // With the reference replaced by its UTF-8 bytes the map counts as plain. Its 15 records are
    // the root's 15 children: three header elements, two controllers, three lights, six groups and
    // the unknown element.
    QTest::newRow("every kind, first plane")
        << QByteArray(EveryKindMap).replace("&#x1F600;", "\xf0\x9f\x98\x80") << true << 15;
    QTest::newRow("hostile texts") << hostileMap(30, false) << true << -1;
    // Written as they stand, these the document parser reads and a stream parser refuses.
    QTest::newRow("control characters") << hostileMap(30, true) << false << 0;
    QTest::newRow("empty root") << QByteArray("<map/>") << true << 0;
    QTest::newRow("comment") << QByteArray("<map><!-- c --></map>") << false << 0;
    QTest::newRow("text in root") << QByteArray("<map>text</map>") << false << 0;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf<map/>") << false << 0;
    QTest::newRow("bad utf-8") << QByteArray("<map><n>\xc3</n></map>") << false << 0;
    // The bytes form one n element, so there is exactly one record.
    QTest::newRow("utf-8") << QByteArray("<map><n>\xc3\xa9\xef\xbb\xbf\xf0\x9f\x98\x80</n></map>") << true << 1;
}

void TestMapFilePaths::readsPlainMapsRecordByRecord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plain);
    QFETCH(int, records);
    QString text;
    // The decoded text is what the QDomDocument below parses, so the stream reader is compared
    // with a parse of the same text.
    XmlDocumentReader::decode(bytes, text, nullptr);
    MapStreamReader reader(bytes);
    // When the scan refuses, only that refusal is checked.
    QCOMPARE(reader.scan(), plain);
    if (!plain)
        return;
    QDomDocument document;
    QVERIFY(document.setContent(text));
    const int expected = records >= 0 ? records : document.documentElement().childNodes().count();
    QCOMPARE(reader.recordCount(), expected);
    // Each record as the whole document holds it.
    QStringList read;
    // The callback runs once per record, and each element is saved with indent 1, as the
    // document's children are below.
    reader.read([&](QDomElement& element) {
        QString saved;
        QTextStream stream(&saved);
        element.save(stream, 1);
        stream.flush();
        read << saved;
    });
    QStringList whole;
    // Only element children are visited, in document order, so the read list must match them one
    // for one.
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        QString saved;
        QTextStream stream(&saved);
        e.save(stream, 1);
        stream.flush();
        whole << saved;
    }
    QCOMPARE(read, whole);
}

QTEST_GUILESS_MAIN(TestMapFilePaths)
#include "tst_mapfilepaths.moc"
