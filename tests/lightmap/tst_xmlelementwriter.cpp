/*
 * Tests that writing a root's child elements one at a time through XmlElementWriter gives exactly
 * the UTF-8 bytes of writing the whole document with XmlElementWriter::documentText. Each shape
 * builds a small tree of texts, mixed content, attributes, comments or CDATA under a bare "map"
 * root, and data rows feed it texts with markup, line ends, "]]>", surrogates, controls and
 * non-characters. Further tests sweep every UTF-16 code unit, random trees from a fixed seed and
 * an empty root. The last two tests pin the units XML cannot carry: every other unit comes out as
 * QDomDocument::toString writes it, and these come out as character references that
 * XmlDocumentReader reads back to the same text.
 */
#include "xmldocumentreader.h"
#include "xmlelementwriter.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>

namespace {

using Shape = std::function<void(QDomDocument&, QDomElement& root, const QString& text)>;

// The reference: the whole document, as maps were always written, but for
// what XML cannot carry as it stands.
QByteArray wholeDocument(const QDomDocument& document)
{
    // Indent 1 must match the writer built in childByChild, or every comparison would differ in
    // whitespace alone.
    return XmlElementWriter::documentText(document, 1).toUtf8();
}

// The same root's children through the writer.
QByteArray childByChild(const QDomDocument& document)
{
    // Only the root's tag name reaches startRoot, so the comparison relies on every root built
    // here carrying no attributes.
    const QDomElement root = document.documentElement();
    XmlElementWriter writer(1);
    writer.startRoot(root.tagName());
    // Only element children are walked, which holds because no test puts a text node directly
    // under the root.
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        writer.writeChild(child);
    writer.endRoot();
    return writer.toUtf8();
}

QDomElement textElement(QDomDocument& document, const QString& tag, const QString& text)
{
    // A text node is appended even for an empty text, so an empty row yields an element whose only
    // child is an empty text node, not a childless one.
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    return element;
}

// Trees that stand under a map's root, each holding the text somewhere.
QVector<Shape> shapes()
{
    // Four shapes: a lone text element, a record, mixed content, and nodes outside plain
    // element-and-text trees.
    return {
        [](QDomDocument& d, QDomElement& root, const QString& t) { root.appendChild(textElement(d, "n", t)); },
        [](QDomDocument& d, QDomElement& root, const QString& t) {
            // A record: texts beside an empty element and a nested block.
            QDomElement record = d.createElement("l");
            record.appendChild(textElement(d, "s", "1A"));
            record.appendChild(textElement(d, "n", t));
            // A childless element next to texts, in contrast to "B" below, which holds an empty
            // text node.
            record.appendChild(d.createElement("empty"));
            QDomElement properties = d.createElement("properties");
            properties.appendChild(textElement(d, "A", t));
            properties.appendChild(textElement(d, "B", ""));
            record.appendChild(properties);
            root.appendChild(record);
        },
        [](QDomDocument& d, QDomElement& root, const QString& t) {
            // Texts beside elements: no indent or line break next to them.
            QDomElement mixed = d.createElement("m");
            // The text comes first and last, with elements between, so whitespace handling is
            // tested at both ends of mixed content.
            mixed.appendChild(d.createTextNode(t));
            mixed.appendChild(textElement(d, "a", t));
            mixed.appendChild(d.createElement("b"));
            mixed.appendChild(d.createTextNode(t));
            QDomElement inner = d.createElement("c");
            inner.appendChild(d.createElement("d"));
            inner.appendChild(d.createTextNode(t));
            mixed.appendChild(inner);
            root.appendChild(mixed);
        },
        [](QDomDocument& d, QDomElement& root, const QString& t) {
            // Nodes the fast writer leaves to the document's own writer.
            QDomElement attributed = textElement(d, "a", t);
            // The same text as an attribute value, where quotes and line ends are escaped
            // differently from element text.
            attributed.setAttribute("v", t);
            root.appendChild(attributed);
            QDomElement commented = d.createElement("c");
            commented.appendChild(d.createComment(QStringLiteral("note")));
            commented.appendChild(textElement(d, "x", t));
            root.appendChild(commented);
            QDomElement section = d.createElement("s");
            section.appendChild(d.createCDATASection(QStringLiteral("raw <text>")));
            root.appendChild(section);
            QDomElement deep = d.createElement("p");
            QDomElement child = d.createElement("q");
            // An attribute one level down, so attribute handling is tested below the root's direct
            // children.
            child.setAttribute("w", "1");
            child.appendChild(d.createTextNode(t));
            deep.appendChild(child);
            root.appendChild(deep);
        },
    };
}

QString surrogates(char32_t code)
{
    // A code point above 0xFFFF becomes two QChars; for example 0x1F600 gives the pair 0xD83D
    // 0xDE00.
    return QString::fromUcs4(&code, 1);
}

} // namespace

// A map's elements written one by one must give exactly the bytes the whole
// document gives through QDomDocument::toString: a saved map's bytes never
// change with the way it is written.
class TestXmlElementWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesTheDocumentsBytes_data();
    void writesTheDocumentsBytes();
    void writesEveryCharacterAsTheDocument();
    void writesRandomTreesAsTheDocument();
    void writesAnEmptyRoot();
    void keepsEveryCarriableCharacterAsTheDocument();
    void writesWhatXmlCannotCarryAsReferences_data();
    void writesWhatXmlCannotCarryAsReferences();
};

void TestXmlElementWriter::writesTheDocumentsBytes_data()
{
    QTest::addColumn<QString>("text");
    // A null QString, so the text element holds an empty text node.
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("Light 12");
    QTest::newRow("markup") << QStringLiteral("a & b < c > d \" e ' f &amp; &#x41;");
    QTest::newRow("line ends") << QStringLiteral("one\rtwo\r\nthree\n\tfour\r");
    // XML forbids "]]>" in character data, so these rows test how ">" after "]]" is written,
    // including at the very start and in overlapping runs like "]]]>>".
    QTest::newRow("section end") << QStringLiteral("]]> x]]>y ]>] ]]]>> ]]");
    QTest::newRow("section end first") << QStringLiteral("]]>");
    QTest::newRow("edge spaces") << QStringLiteral("  both ends  ");
    QTest::newRow("only spaces") << QStringLiteral(" \t\n ");
    QTest::newRow("non-breaking") << QString(QChar(0x00A0));
    // Two valid pairs around an ASCII letter, the last being the highest code point.
    QTest::newRow("outside the plane") << (surrogates(0x1F600) + QStringLiteral("x") + surrogates(0x10FFFF));
    QTest::newRow("lone high surrogate") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"));
    QTest::newRow("lone low surrogate") << (QStringLiteral("a") + QChar(0xDE00));
    QTest::newRow("controls") << QString::fromUtf16(u"\u0001\u0008\u000b\u001f\u007f\u0085");
    // 0xFFFE and 0xFFFF are not XML characters; 0xFEFF is.
    QTest::newRow("non-characters") << QString::fromUtf16(u"\ufffe\uffff\ufeff");
    // The document's own escaping takes time square in the references a
    // text needs: long, but not too long for the reference.
    QString longText;
    // Each pass adds 10 fixed units plus one more, 22000 units in all; since i stays below 2000,
    // the extra unit runs from 0x20 to 0x80F.
    for (int i = 0; i < 2000; ++i)
        longText += QStringLiteral("&<>\"'\r\t]]>") + QChar(ushort(0x20 + i % 0x7000));
    QTest::newRow("very long") << longText;
}

void TestXmlElementWriter::writesTheDocumentsBytes()
{
    QFETCH(QString, text);
    const QVector<Shape> all = shapes();
    // A fresh document per shape, so a failure points to one shape.
    for (int i = 0; i < all.size(); ++i) {
        QDomDocument document;
        QDomElement root = document.createElement("map");
        document.appendChild(root);
        all.at(i)(document, root, text);
        all.at(i)(document, root, text); // beside itself
        QCOMPARE(childByChild(document), wholeDocument(document));
    }
}

void TestXmlElementWriter::writesEveryCharacterAsTheDocument()
{
    // Each code unit alone, and after "]]" where ">" is special.
    QDomDocument document;
    QDomElement root = document.createElement("map");
    document.appendChild(root);
    // Every unit from 1 to 0xFFFF, lone surrogates and 0xFFFE and 0xFFFF included; for c equal to
    // ">" the "d" text is "]]>>".
    for (uint code = 1; code <= 0xFFFF; ++code) {
        const QChar c{ushort(code)};
        root.appendChild(textElement(document, "c", QString(c)));
        root.appendChild(textElement(document, "d", QStringLiteral("]]") + c + c));
    }
    // Valid pairs from the start of the supplementary range up to its last code point.
    for (char32_t code : {0x10000u, 0x1F600u, 0x2F800u, 0xE0001u, 0x10FFFFu})
        root.appendChild(textElement(document, "e", surrogates(code)));
    QCOMPARE(childByChild(document), wholeDocument(document));
}

void TestXmlElementWriter::writesRandomTreesAsTheDocument()
{
    // A fixed seed, so a failing tree comes back on every run.
    QRandomGenerator random(20261213u);
    // The lone surrogate halves may land side by side as a valid pair or stand alone, depending on
    // the draw.
    const QString alphabet = QStringLiteral("ab &<>\"']\r\n\t") + QChar(0x00A0) + QChar(0xD83D) + QChar(0xDE00);
    auto randomText = [&]() {
        QString text;
        // Texts of 0 to 7 units, so empty texts are drawn too.
        const int length = int(random.bounded(8u));
        for (int i = 0; i < length; ++i)
            text += alphabet.at(int(random.bounded(uint(alphabet.size()))));
        return text;
    };
    std::function<void(QDomDocument&, QDomElement&, int)> grow = [&](QDomDocument& d, QDomElement& parent,
                                                                     int depth) {
        // Each parent gets 0 to 4 children.
        const int children = int(random.bounded(5u));
        for (int i = 0; i < children; ++i) {
            // Below depth 4, kinds 2 and 3 both nest an element; from depth 4 only text nodes and
            // text elements are drawn, so nested "e" tags stop at "e3". Kind 0 can put two text
            // nodes side by side.
            const quint32 kind = random.bounded(depth < 4 ? 4u : 2u);
            if (kind == 0) {
                parent.appendChild(d.createTextNode(randomText()));
            } else if (kind == 1) {
                parent.appendChild(textElement(d, QStringLiteral("t%1").arg(i), randomText()));
            } else {
                QDomElement element = d.createElement(QStringLiteral("e%1").arg(depth));
                grow(d, element, depth + 1);
                parent.appendChild(element);
            }
        }
    };
    // 300 documents, each with four randomly grown records under the root.
    for (int round = 0; round < 300; ++round) {
        QDomDocument document;
        QDomElement root = document.createElement("map");
        document.appendChild(root);
        for (int i = 0; i < 4; ++i) {
            QDomElement record = document.createElement("r");
            grow(document, record, 1);
            root.appendChild(record);
        }
        QCOMPARE(childByChild(document), wholeDocument(document));
    }
}

void TestXmlElementWriter::writesAnEmptyRoot()
{
    QDomDocument document;
    // A root with no children at all, which the writer must close as the document does.
    document.appendChild(document.createElement("map"));
    QCOMPARE(childByChild(document), wholeDocument(document));
}

// Only what XML cannot carry changes: every other code unit, alone, after
// "]]" and in a pair, is written exactly as the document writes it.
void TestXmlElementWriter::keepsEveryCarriableCharacterAsTheDocument()
{
    QDomDocument document;
    QDomElement root = document.createElement("map");
    document.appendChild(root);
    // Stopping at 0xFFFD and skipping surrogates leaves out exactly the units written as
    // references in the test below.
    for (uint code = 1; code <= 0xFFFD; ++code) {
        if (QChar::isSurrogate(code))
            continue;
        const QChar c{ushort(code)};
        root.appendChild(textElement(document, "c", QString(c)));
        root.appendChild(textElement(document, "d", QStringLiteral("]]") + c + c));
        QDomElement attributed = document.createElement("e");
        // Each unit also goes into an attribute value, since attributes escape differently from
        // texts.
        attributed.setAttribute("v", QString(c));
        root.appendChild(attributed);
    }
    for (char32_t code : {0x10000u, 0x1F600u, 0x10FFFFu})
        root.appendChild(textElement(document, "f", surrogates(code)));
    // For carriable units, both documentText and the child-by-child writer must equal
    // QDomDocument's own output.
    const QString whole = document.toString(1);
    QCOMPARE(XmlElementWriter::documentText(document, 1), whole);
    QCOMPARE(childByChild(document), whole.toUtf8());
}

void TestXmlElementWriter::writesWhatXmlCannotCarryAsReferences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    // References use lowercase hexadecimal and stand for the same UTF-16 unit.
    QTest::newRow("fffe") << QString(QChar(0xFFFE)) << QByteArray("&#xfffe;");
    QTest::newRow("ffff") << (QStringLiteral("a") + QChar(0xFFFF) + QStringLiteral("b")) << QByteArray("a&#xffff;b");
    QTest::newRow("lone high surrogate") << (QStringLiteral("a") + QChar(0xD83D)) << QByteArray("a&#xd83d;");
    QTest::newRow("lone low surrogate") << (QChar(0xDE00) + QStringLiteral("b")) << QByteArray("&#xde00;b");
    // A low half before a high half forms no pair, so both are written as references.
    QTest::newRow("reversed pair") << (QString(QChar(0xDE00)) + QChar(0xD83D)) << QByteArray("&#xde00;&#xd83d;");
    // The first high half is lone, while the following valid pair goes out as the four UTF-8 bytes
    // of U+1F600.
    QTest::newRow("high surrogate before a pair")
        << (QChar(0xD83D) + surrogates(0x1F600)) << QByteArray("&#xd83d;\xf0\x9f\x98\x80");
    // A valid pair is written as UTF-8, not as references.
    QTest::newRow("pair") << surrogates(0x1F600) << QByteArray("\xf0\x9f\x98\x80");
}

// What the writer cannot write as it stands it writes as a reference to the
// same unit, in texts and attribute values alike; the reader takes each back.
void TestXmlElementWriter::writesWhatXmlCannotCarryAsReferences()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QDomDocument document;
    QDomElement root = document.createElement("map");
    document.appendChild(root);
    // The same text goes into element text and an attribute value, and both must be written as the
    // same references.
    root.appendChild(textElement(document, "n", text));
    QDomElement attributed = document.createElement("a");
    attributed.setAttribute("v", text);
    root.appendChild(attributed);

    const QByteArray bytes = childByChild(document);
    QCOMPARE(bytes, wholeDocument(document));
    // On failure the written bytes are printed, to show what came out instead.
    QVERIFY2(bytes.contains("<n>" + written + "</n>"), bytes.constData());
    QVERIFY2(bytes.contains("v=\"" + written + "\""), bytes.constData());
    QDomDocument read;
    QString reason;
    // The written bytes must parse; on failure the reader's reason is printed.
    QVERIFY2(XmlDocumentReader::parse(bytes, read, &reason), qPrintable(reason));
    // Reading back gives the original units, lone surrogates and non-characters included.
    QCOMPARE(read.documentElement().firstChildElement("n").text(), text);
    QCOMPARE(read.documentElement().firstChildElement("a").attribute("v"), text);

    // With indent 0 a single element is written alone, ending in a line break.
    const QString element = XmlElementWriter::elementText(root.firstChildElement("n"), 0);
    QCOMPARE(element.toUtf8(), "<n>" + written + "</n>\n");
}

QTEST_GUILESS_MAIN(TestXmlElementWriter)
#include "tst_xmlelementwriter.moc"
