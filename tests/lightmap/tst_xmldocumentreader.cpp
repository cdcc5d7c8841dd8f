/*
 * Tests XmlDocumentReader, which stands before QDomDocument for map, show and colour-list files:
 * parse takes raw bytes or already decoded text, decode turns bytes into text, and check looks at
 * decoded text for nesting depth alone. The tests hold it to four rules: nesting past 256 levels
 * is refused before the DOM parser can see it; any entity declaration is refused with a message
 * naming the kind of file; bytes that do not decode in the detected or declared encoding are
 * refused with the number of the line they are on; and text is decoded as QDomDocument::setContent
 * would decode it. Where they can, the tests take the expected result from QDomDocument itself.
 */
#include "hardtexts.h"
#include "xmldocumentreader.h"

#include <QDomDocument>
#include <QTextCodec>
#include <QtEndian>
#include <QtTest>

namespace {

// Deep enough to exhaust the stack of a parser that descends per level.
constexpr int DeepLevels = 100000;

// Root, then the odd bytes, then DeepLevels start tags that are never closed, so the file is both
// ill-formed and far too deep. For example deep("map", "\xff", "g") gives "<map>\xff<g><g>...".
QByteArray deep(const QByteArray& root, const QByteArray& before, const QByteArray& tag)
{
    return '<' + root + '>' + before + QByteArray('<' + tag + '>').repeated(DeepLevels);
}

// Start tags written as character references in an entity: expanded, they
// nest as deep as the references say.
QByteArray nestedThroughEntity(int levels)
{
    // &#60; and &#62; are < and >, so each repetition expands to "<g>"; 292 levels is past the 256
    // allowed.
    return "<!DOCTYPE map [<!ENTITY deep \"" + QByteArray("&#60;g&#62;").repeated(levels) + "\">]><map>&deep;</map>";
}

// With its byte order mark. Qt's own encoder leaves a unit unwritten per
// pair of surrogates.
QByteArray utf32(const QString& text, bool bigEndian)
{
    // toUcs4 joins each surrogate pair into one code point, so U+1F600 takes a single four-byte
    // unit.
    QByteArray bytes;
    for (const uint unit : (QChar(QChar::ByteOrderMark) + text).toUcs4()) {
        char four[4];
        if (bigEndian)
            qToBigEndian(quint32(unit), four);
        else
            qToLittleEndian(quint32(unit), four);
        bytes.append(four, 4);
    }
    return bytes;
}

QString text(const QDomDocument& document)
{
    // The root's text with all descendants joined, used to compare two parses of the same file.
    return document.documentElement().text();
}

} // namespace

// The one way map, show and colour-list files reach the document parser.
class TestXmlDocumentReader : public QObject
{
    Q_OBJECT

private slots:
    void refusesDeepNestingWhateverComesFirst_data();
    void refusesDeepNestingWhateverComesFirst();
    void sameVerdictWhateverTheSize_data();
    void sameVerdictWhateverTheSize();
    void refusesEntityDeclarations_data();
    void refusesEntityDeclarations();
    void takesDocumentTypesWithoutEntities_data();
    void takesDocumentTypesWithoutEntities();
    void decodesBytesAsTheParserDoes_data();
    void decodesBytesAsTheParserDoes();
    void refusesBytesItCannotDecode_data();
    void refusesBytesItCannotDecode();
    void readsEveryDeclaredEncoding_data();
    void readsEveryDeclaredEncoding();
    void onlyXmlAndSpaceDeclare_data();
    void onlyXmlAndSpaceDeclare();
};

void TestXmlDocumentReader::refusesDeepNestingWhateverComesFirst_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Bytes a strict reader stops on and a lenient one takes, then nesting
    // far below the limit: the parser must never see it.
    const QList<QPair<const char*, QByteArray>> before{
        {"nothing", QByteArray()},
        {"byte ff", QByteArray("\xff")},
        {"byte fe", QByteArray("\xfe")},
        {"lone continuation byte", QByteArray("\x80")},
        {"overlong slash", QByteArray("\xc0\xaf")},
        {"surrogate", QByteArray("\xed\xa0\x80")},
        {"control 01", QByteArray("\x01")},
        {"control 08", QByteArray("\x08")},
        {"control 0b", QByteArray("\x0b")},
        {"control 1f", QByteArray("\x1f")},
        {"undeclared entity", QByteArray("&bogus;")},
        {"stray end tag", QByteArray("</other>")},
    };
    // Each file's root with the tag that nests in it: 3 roots times 12 prefixes gives 36 rows.
    const QList<QPair<QByteArray, QByteArray>> files{
        {"map", "g"}, {"effect", "effect"}, {"ColorLibraryList", "g"}};
    // Each row prefixes the deep nesting with one fault a parser might stop on first.
    for (const auto& file : files) {
        for (const auto& odd : before)
            QTest::addRow("%s, %s", file.first.constData(), odd.first) << deep(file.first, odd.second, file.second);
    }
}

void TestXmlDocumentReader::refusesDeepNestingWhateverComesFirst()
{
    QFETCH(QByteArray, bytes);
    // As maps are read, and colour lists (with namespace processing).
    for (const bool namespaces : {false, true}) {
        QDomDocument fromBytes;
        QString reason;
        QVERIFY(!XmlDocumentReader::parse(bytes, fromBytes, &reason, namespaces));
        QVERIFY(!reason.isEmpty());
        QVERIFY(fromBytes.documentElement().isNull());
    }
    // As a show is read: text decoded first.
    QDomDocument fromText;
    QString reason;
    // fromUtf8 turns the bad bytes into U+FFFD, so this path must find the depth in text that
    // differs from the bytes.
    QVERIFY(!XmlDocumentReader::parse(QString::fromUtf8(bytes), fromText, &reason));
    QVERIFY(!reason.isEmpty());
}

void TestXmlDocumentReader::sameVerdictWhateverTheSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("reason");

    // Characters and references a stricter reader stops on, which the
    // parser takes: the verdict is the parser's, in a file of a few start
    // tags and in one of many.
    const QList<QPair<const char*, QByteArray>> taken{
        {"control 01", "\x01"},       {"control 0b", "a\x0b"},        {"control 1f", "\x1f"},
        {"null", QByteArray("\0", 1)}, {"reference 1", "&#1;"},        {"reference 0", "&#0;"},
        {"reference ffff", "&#xffff;"}, {"reference fffe", "&#xFFFE;"}, {"reference d800", "&#xd800;"},
        {"undeclared entity", "&bogus;"}};
    for (const auto& odd : taken) {
        // 2 lights give a file of a few start tags and 300 give one of many: the verdict must not
        // depend on the file's size.
        for (const int lights : {2, 300}) {
            QTest::addRow("%s, %d lights", odd.first, lights)
                << "<map><l><s>1</s><n>" + odd.second + "</n></l>" + QByteArray("<l/>").repeated(lights - 1)
                       + "</map>"
                << true << QString();
        }
    }
    // For a file the parser refuses, the parser's message is passed on inside the reader's own
    // sentence.
    QTest::newRow("not xml") << QByteArray("not xml") << false
                             << "The file is not well-formed XML: error occurred while parsing element "
                                "at line 1, column 1.";
    // 3000 siblings is wide but only two levels deep, and it must pass.
    QTest::newRow("large, flat and well-formed")
        << "<map>" + QByteArray("<l/>").repeated(3000) + "</map>" << true << QString();
    // Markup the scan passes over: none of it nests.
    QTest::newRow("tags in comments, sections, instructions and values")
        << "<map a=\"g>g>\" b='>'><!-- <g><g> --><?pi <g> ?><l><![CDATA[<g><g>]]></l>"
           + QByteArray("<!-- <g> -->").repeated(300) + "</map>"
        << true << QString();
    // 300 levels after a control character the parser would take: refused for depth alone.
    QTest::newRow("deep after a control character")
        << "<map>\x01" + QByteArray("<g>").repeated(300) + QByteArray("</g>").repeated(300) + "</map>" << false
        << "Elements are nested deeper than 256 levels.";
    // Exactly 256 levels is the limit and passes; the root here is g itself.
    QTest::newRow("as deep as allowed")
        << QByteArray("<g>").repeated(256) + QByteArray("</g>").repeated(256) << true << QString();
}

void TestXmlDocumentReader::sameVerdictWhateverTheSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, parsed);
    QFETCH(QString, reason);
    QDomDocument document;
    QString given;
    QCOMPARE(XmlDocumentReader::parse(bytes, document, &given), parsed);
    QCOMPARE(given, reason);
    // The check alone refuses only what nests too deep.
    const bool deep = reason.startsWith(QLatin1String("Elements"));
    QString checked;
    // check fails only on depth, with the same reason as parse; a file that is merely not XML
    // passes it with no reason.
    QCOMPARE(XmlDocumentReader::check(QString::fromUtf8(bytes), &checked), !deep);
    QCOMPARE(checked, deep ? reason : QString());
}

void TestXmlDocumentReader::refusesEntityDeclarations_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");

    const QString map = QStringLiteral("The file declares XML entities, which a map file never holds.");
    const QString show = QStringLiteral("The file declares XML entities, which a show file never holds.");
    const QString colours = QStringLiteral("The file declares XML entities, which a color list never holds.");
    const int mapKind = int(XmlDocumentReader::Kind::MapFile);
    const int showKind = int(XmlDocumentReader::Kind::ShowFile);
    const int colourKind = int(XmlDocumentReader::Kind::ColourList);
    QTest::newRow("map, 132 KB") << HardTexts::entityFile("map", 33000, 33000) << mapKind << map;
    QTest::newRow("map, 80 KB") << HardTexts::entityFile("map", 20000, 20000) << mapKind << map;
    QTest::newRow("show, 132 KB") << HardTexts::entityFile("effect", 33000, 33000) << showKind << show;
    QTest::newRow("show, 80 KB") << HardTexts::entityFile("effect", 20000, 20000) << showKind << show;
    QTest::newRow("colour list, 132 KB")
        << HardTexts::entityFile("ColorLibraryList", 33000, 33000) << colourKind << colours;
    QTest::newRow("colour list, 80 KB")
        << HardTexts::entityFile("ColorLibraryList", 20000, 20000) << colourKind << colours;
    // Refused for its entity declaration before any expansion could make it deep.
    QTest::newRow("nesting through an entity") << nestedThroughEntity(292) << mapKind << map;
    QTest::newRow("one small entity")
        << QByteArray("<!DOCTYPE map [<!ENTITY e \"1\">]><map><l><s>&e;</s></l></map>") << mapKind << map;
    QTest::newRow("parameter entity")
        << QByteArray("<!DOCTYPE map [<!ENTITY % p \"x\">]><map/>") << mapKind << map;
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE map [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><map>&e;</map>") << mapKind
        << map;
    // The "]" and ">" inside the comment, the instruction and the attribute default must not be
    // taken as the end of the internal subset, or the entity declared after them would be missed.
    QTest::newRow("after other declarations")
        << QByteArray("<!DOCTYPE map [<!-- a ] > --><?pi ]>?><!ATTLIST map a CDATA \"]>\">"
                      "<!ENTITY e \"1\">]><map/>")
        << mapKind << map;
    QTest::newRow("after a declaration and a comment")
        << QByteArray("<?xml version=\"1.0\"?><!-- c --><!DOCTYPE map [<!ENTITY e \"1\">]><map/>") << mapKind << map;
    // A declaration outside any document type is refused too.
    QTest::newRow("outside a document type") << QByteArray("<!ENTITY e \"1\"><map/>") << mapKind << map;
}

// A flat entity referenced many times passes any nesting limit and fills
// memory: a file that declares one is refused before the parser sees it,
// at once and with the reason, whatever its size.
void TestXmlDocumentReader::refusesEntityDeclarations()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    // Both namespace settings, and the text path below, give the same reason for the file's kind.
    for (const bool namespaces : {false, true}) {
        QDomDocument document;
        QString given;
        QVERIFY(!XmlDocumentReader::parse(bytes, document, &given, namespaces, XmlDocumentReader::Kind(kind)));
        QCOMPARE(given, reason);
        QVERIFY(document.documentElement().isNull());
    }
    QDomDocument fromText;
    QString given;
    QVERIFY(!XmlDocumentReader::parse(QString::fromUtf8(bytes), fromText, &given, false,
                                      XmlDocumentReader::Kind(kind)));
    QCOMPARE(given, reason);
}

// Document types that declare no entity are taken, including one where the word appears only in a
// comment or as escaped text.
void TestXmlDocumentReader::takesDocumentTypesWithoutEntities_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("name only") << QByteArray("<!DOCTYPE map><map><n>1</n></map>");
    QTest::newRow("external identifier") << QByteArray("<!DOCTYPE map SYSTEM \"map.dtd\"><map><n>1</n></map>");
    QTest::newRow("attribute list") << QByteArray("<!DOCTYPE map [<!ATTLIST map a CDATA \"1\">]><map><n>1</n></map>");
    QTest::newRow("the word in a comment")
        << QByteArray("<!DOCTYPE map [<!-- <!ENTITY e \"1\"> -->]><map><n>1</n></map>");
    QTest::newRow("the word in a text") << QByteArray("<map><n>&lt;!ENTITY</n></map>");
}

void TestXmlDocumentReader::takesDocumentTypesWithoutEntities()
{
    QFETCH(QByteArray, bytes);
    QDomDocument expected;
    // QDomDocument's own result is what the reader's must equal.
    QVERIFY(expected.setContent(bytes));
    QDomDocument document;
    QString reason;
    // On failure the reader's reason is printed with the test's message.
    QVERIFY2(XmlDocumentReader::parse(bytes, document, &reason), qPrintable(reason));
    QCOMPARE(text(document), text(expected));
}

void TestXmlDocumentReader::decodesBytesAsTheParserDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("parserReadsIt");

    // Every character here lies in the Basic Multilingual Plane, so each is one UTF-16 unit.
    const QString text = QStringLiteral("<map><n>\u00c4\u00df\u00fc \u20ac</n></map>");
    // Without a byte order mark of their own.
    auto utf16 = [&](bool big) {
        QByteArray bytes;
        // Each unit is split into its high and low bytes, in the order given.
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xff);
            bytes.append(big ? high : low);
            bytes.append(big ? low : high);
        }
        return bytes;
    };
    // The declaration and the text are both encoded in ISO-8859-15; spaces inserted before
    // encoding= push the name further from the start of the file.
    auto declared = [&](const QString& name, int spaces = 0) {
        return QTextCodec::codecForName("ISO-8859-15")
            ->fromUnicode(QStringLiteral("<?xml version=\"1.0\"") + QString(spaces, QLatin1Char(' '))
                          + QStringLiteral(" encoding=\"%1\"?>").arg(name) + text);
    };
    QTest::newRow("utf-8") << text.toUtf8() << true;
    QTest::newRow("utf-8 with bom") << QByteArray("\xef\xbb\xbf") + text.toUtf8() << true;
    QTest::newRow("utf-16le with bom") << QByteArray("\xff\xfe") + utf16(false) << true;
    QTest::newRow("utf-16be with bom") << QByteArray("\xfe\xff") + utf16(true) << true;
    // With no byte order mark, the byte order has to be told from how the first "<" is encoded.
    QTest::newRow("utf-16le by its first <") << utf16(false) << true;
    QTest::newRow("utf-16be by its first <") << utf16(true) << true;
    QTest::newRow("declared iso-8859-15") << declared(QStringLiteral("ISO-8859-15")) << true;
    // Names as the codecs match them: letters and digits alone count.
    QTest::newRow("declared with a trailing space") << declared(QStringLiteral("ISO-8859-15 ")) << true;
    QTest::newRow("declared with a leading space") << declared(QStringLiteral(" ISO-8859-15")) << true;
    QTest::newRow("declared with an underscore") << declared(QStringLiteral("iso_8859-15")) << true;
    QTest::newRow("declared without its prefix") << declared(QStringLiteral("8859-15")) << true;
    QTest::newRow("declared in single quotes")
        << QTextCodec::codecForName("ISO-8859-15")
               ->fromUnicode(QStringLiteral("<?xml version='1.0' encoding='ISO-8859-15'?>") + text)
        << true;
    // Both QDomDocument and the reader find the name 600 characters in; in the next row, 1200
    // characters in, only the reader does.
    QTest::newRow("declared past character 512") << declared(QStringLiteral("ISO-8859-15"), 600) << true;
    // The parser reads its input a kilobyte at a time and looks for the
    // encoding in the first: past it, the name is still the file's.
    QTest::newRow("declared past byte 1024") << declared(QStringLiteral("ISO-8859-15"), 1200) << false;
}

void TestXmlDocumentReader::decodesBytesAsTheParserDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, parserReadsIt);
    const QString written = QStringLiteral("\u00c4\u00df\u00fc \u20ac");
    QDomDocument expected;
    QVERIFY(expected.setContent(bytes));
    // parserReadsIt says whether QDomDocument alone reads the text as written; the reader must
    // read it as written in every row.
    QCOMPARE(text(expected) == written, parserReadsIt);

    QDomDocument document;
    QString reason;
    QVERIFY2(XmlDocumentReader::parse(bytes, document, &reason), qPrintable(reason));
    QCOMPARE(text(document), written);
    QString decoded;
    QVERIFY(XmlDocumentReader::decode(bytes, decoded, nullptr));
    // The decoded text holds no U+FFFD, so no character was replaced.
    QVERIFY(!decoded.contains(QChar(QChar::ReplacementCharacter)));
}

void TestXmlDocumentReader::refusesBytesItCannotDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"bogus\"?><map>\xe9</map>")
        << "The file declares the encoding \"bogus\", which this program cannot read.";
    QTest::newRow("latin-1 read as utf-8")
        << QByteArray("<map>\n <l>\n  <n>Caf\xe9</n>\n </l>\n</map>\n")
        << "Line 3 of the file holds bytes that are not valid UTF-8 text.";
    QTest::newRow("cut in a character")
        << QByteArray("<map>\n<n>\xc3") << "Line 2 of the file holds bytes that are not valid UTF-8 text.";
    QTest::newRow("bad byte on the first line")
        << QByteArray("<map><n>\xff</n></map>") << "Line 1 of the file holds bytes that are not valid UTF-8 text.";
    // 15 bytes: after the mark, an odd count leaves half a unit at the end.
    QTest::newRow("odd utf-16") << QByteArray("\xff\xfe<\0m\0a\0p\0/\0>\0\n", 15)
                                << "Line 1 of the file holds bytes that are not valid UTF-16LE text.";
    QTest::newRow("bad byte on the last of many lines")
        << "<map>\n" + QByteArray("<l/>\n").repeated(20000) + "<n>\xff</n></map>\n"
        << "Line 20002 of the file holds bytes that are not valid UTF-8 text.";
    // Past the first megabyte, after a U+FFFD the bytes hold.
    const QByteArray many = "<map>\n" + QByteArray("<l/>\n").repeated(300000) + "<n>\xef\xbf\xbd</n>\n";
    QTest::newRow("utf-8, far in") << many + "<n>\xff</n>\n</map>\n"
                                   << "Line 300003 of the file holds bytes that are not valid UTF-8 text.";
    QTest::newRow("GB18030, far in")
        << "<?xml version=\"1.0\" encoding=\"GB18030\"?>\n"
               + QByteArray(many).replace("\xef\xbf\xbd", "\x84\x31\xa4\x37") + "<n>\x81</n>\n</map>\n"
        << "Line 300004 of the file holds bytes that are not valid GB18030 text.";
    QByteArray wide = QTextCodec::codecForName("UTF-32LE")->fromUnicode(QStringLiteral("<map>\n<n>\n</n>\n</map>\n"));
    wide.replace(QByteArray("\n\0\0\0<\0\0\0/", 9), QByteArray("\0\0\x11\0<\0\0\0/", 9));
    QTest::newRow("UTF-32LE beyond U+10FFFF") << wide
                                              << "Line 2 of the file holds bytes that are not valid UTF-32LE text.";
    QByteArray surrogate = QTextCodec::codecForName("UTF-32BE")->fromUnicode(QStringLiteral("<map>\n\n<n>x</n></map>"));
    surrogate.replace(QByteArray("\0\0\0x", 4), QByteArray("\0\0\xdc\0", 4));
    QTest::newRow("UTF-32BE, a surrogate") << surrogate
                                           << "Line 3 of the file holds bytes that are not valid UTF-32BE text.";
    QByteArray half = QTextCodec::codecForName("UTF-16LE")->fromUnicode(QStringLiteral("<map>\n<n>x</n>\n</map>"));
    half.replace(QByteArray("x\0", 2), QByteArray("\0\xd8", 2));
    QTest::newRow("UTF-16LE, half a pair") << half
                                           << "Line 2 of the file holds bytes that are not valid UTF-16LE text.";
    QTest::newRow("utf-8, after a valid U+FFFD")
        << QByteArray("<map>\n<n>\xef\xbf\xbd</n>\n<n>\xff</n>\n</map>\n")
        << "Line 3 of the file holds bytes that are not valid UTF-8 text.";
    // The system's codecs put U+FFFD for what they cannot decode, and
    // count nothing.
    const QString line = QStringLiteral("Line %1 of the file holds bytes that are not valid %2 text.");
    // For each encoding HardTexts lists, its undecodable bytes must be reported on the line
    // HardTexts gives.
    for (const HardTexts::EncodedName& name : HardTexts::encodedNames()) {
        QTest::addRow("%s", name.encoding.constData())
            << HardTexts::declaredFile("map", name.encoding, name.undecodable)
            << line.arg(HardTexts::DeclaredNameLine).arg(QString::fromLatin1(name.encoding));
    }
    const QByteArray shiftJis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n";
    // A lead byte with nothing after it.
    QTest::newRow("Shift_JIS, cut at the end")
        << shiftJis + "<map>\n<n>\x82" << line.arg(3).arg("Shift_JIS");
    QTest::newRow("Shift_JIS, cut before a line end")
        << shiftJis + "<map><n>\x82\n</n></map>\n" << line.arg(2).arg("Shift_JIS");
    QTest::newRow("Shift_JIS, after a valid U+001A")
        << shiftJis + "<map>\n<n>\x7f</n>\n<n>\x80</n>\n</map>\n" << line.arg(4).arg("Shift_JIS");
    QTest::newRow("EUC-JP, after a valid U+001A")
        << QByteArray("<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<map>\n<n>\x1a</n><n>\xa4</n>\n</map>\n")
        << line.arg(3).arg("EUC-JP");
    QTest::newRow("GB18030, after a valid U+FFFD")
        << QByteArray("<?xml version=\"1.0\" encoding=\"GB18030\"?>\n<map>\n<n>\x84\x31\xa4\x37</n>\n"
                      "<n>\xff</n>\n</map>\n")
        << line.arg(4).arg("GB18030");
}

// A character the bytes do not hold is never read as U+FFFD in silence.
void TestXmlDocumentReader::refusesBytesItCannotDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QString given;
    QString decoded;
    // decode and parse must both fail with the same reason.
    QVERIFY(!XmlDocumentReader::decode(bytes, decoded, &given));
    QCOMPARE(given, reason);
    QDomDocument document;
    // Cleared so the second comparison checks parse's own message and not decode's left over.
    given.clear();
    QVERIFY(!XmlDocumentReader::parse(bytes, document, &given));
    QCOMPARE(given, reason);
}

void TestXmlDocumentReader::readsEveryDeclaredEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    // Each listed encoding, with bytes that must decode to that entry's text.
    for (const HardTexts::EncodedName& name : HardTexts::encodedNames()) {
        QTest::addRow("%s", name.encoding.constData())
            << HardTexts::declaredFile("map", name.encoding, name.bytes) << name.text;
    }
    // U+FFFD and U+001A where the bytes hold them.
    QTest::newRow("Shift_JIS, U+001A") << HardTexts::declaredFile("map", "Shift_JIS", "\x82\xa0\x7f")
                                       << QString::fromUtf16(u"\u3042\u001a");
    QTest::newRow("EUC-JP, U+001A") << HardTexts::declaredFile("map", "EUC-JP", "\xa4\xa2\x1a")
                                    << QString::fromUtf16(u"\u3042\u001a");
    QTest::newRow("US-ASCII, U+001A") << HardTexts::declaredFile("map", "US-ASCII", "a\x1a")
                                      << QString::fromUtf16(u"a\u001a");
    QTest::newRow("GB18030, U+FFFD") << HardTexts::declaredFile("map", "GB18030", "\xd6\xd0\x84\x31\xa4\x37")
                                     << QString::fromUtf16(u"\u4e2d\ufffd");
    QTest::newRow("UTF-8, U+FFFD") << HardTexts::declaredFile("map", "UTF-8", "\xef\xbf\xbd")
                                   << QString(QChar(QChar::ReplacementCharacter));
    // Pairs of surrogates, and U+FFFD, in the wide forms.
    const QString paired = QString::fromUtf16(u"a\U0001F600\ufffd");
    // "a", U+1F600 (a surrogate pair in UTF-16) and U+FFFD, inside l and n elements so the test
    // can find them.
    const QString pairedMap =
        QStringLiteral("<map>\n <l><s>1</s>\n  <n>") + paired + QStringLiteral("</n>\n </l>\n</map>\n");
    // QTextCodec writes the UTF-16 forms; the UTF-32 forms come from the utf32 helper above.
    for (const char* codec : {"UTF-16LE", "UTF-16BE"})
        QTest::addRow("%s, a pair", codec) << QTextCodec::codecForName(codec)->fromUnicode(pairedMap) << paired;
    QTest::newRow("UTF-32LE, a pair") << utf32(pairedMap, false) << paired;
    QTest::newRow("UTF-32BE, a pair") << utf32(pairedMap, true) << paired;
}

// Every byte of a file in an encoding it declares is read as the character
// it stands for, whichever codec reads it.
void TestXmlDocumentReader::readsEveryDeclaredEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QString decoded;
    QString reason;
    QVERIFY2(XmlDocumentReader::decode(bytes, decoded, &reason), qPrintable(reason));
    // The decoded text holds the n element with exactly the expected characters.
    QVERIFY(decoded.contains(QStringLiteral("<n>") + name + QStringLiteral("</n>")));
    for (const bool namespaces : {false, true}) {
        QDomDocument document;
        QVERIFY2(XmlDocumentReader::parse(bytes, document, &reason, namespaces), qPrintable(reason));
        // From the root to its first child element, l, and then to the n element inside it.
        QCOMPARE(document.documentElement().firstChildElement().firstChildElement("n").text(), name);
    }
}

void TestXmlDocumentReader::onlyXmlAndSpaceDeclare_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    // Café € in UTF-8.
    const QByteArray map = "<map><n>Caf\xc3\xa9 \xe2\x82\xac</n></map>";
    const QString utf8 = QString::fromUtf16(u"Caf\u00e9 \u20ac");
    // The same bytes in ISO-8859-15.
    const QString latin9 = QString::fromUtf16(u"Caf\u00c3\u00a9 \u00e2\u0082\u00ac");
    // The word "encoding" inside another instruction names no encoding, so the file is read as
    // UTF-8.
    QTest::newRow("stylesheet naming a file with the word")
        << "<?xml-stylesheet href=\"encoding-view.xsl\"?>" + map << utf8;
    QTest::newRow("stylesheet naming an encoding")
        << "<?xml-stylesheet type=\"text/xsl\" href=\"view.xsl\" encoding=\"ISO-8859-15\"?>\n" + map << utf8;
    // "<?xmlview" starts like a declaration but has no white space after "xml", so it declares
    // nothing.
    QTest::newRow("instruction named xmlview") << "<?xmlview encoding=\"ISO-8859-15\"?>" + map << utf8;
    // A real declaration after a space, tab, line end or CR LF makes the same bytes read as
    // ISO-8859-15.
    QTest::newRow("declaration after a space") << "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>" + map << latin9;
    QTest::newRow("declaration after a tab") << "<?xml\tversion=\"1.0\" encoding=\"ISO-8859-15\"?>" + map << latin9;
    QTest::newRow("declaration after a line end")
        << "<?xml\nversion=\"1.0\" encoding=\"ISO-8859-15\"?>" + map << latin9;
    QTest::newRow("declaration after CR LF")
        << "<?xml\r\nversion=\"1.0\" encoding=\"ISO-8859-15\"?>" + map << latin9;
}

// Only "<?xml" followed by white space is the declaration: any other
// instruction at the start names no encoding, whatever words it holds.
void TestXmlDocumentReader::onlyXmlAndSpaceDeclare()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QDomDocument document;
    QString reason;
    QVERIFY2(XmlDocumentReader::parse(bytes, document, &reason), qPrintable(reason));
    QCOMPARE(document.documentElement().firstChildElement("n").text(), name);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestXmlDocumentReader)
#include "tst_xmldocumentreader.moc"
