#include "xmldocumentreader.h"

#include <QDomDocument>
#include <QTextCodec>
#include <QtTest>

namespace {

// Deep enough to exhaust the stack of a parser that descends per level.
constexpr int DeepLevels = 100000;

QByteArray deep(const QByteArray& root, const QByteArray& before, const QByteArray& tag)
{
    return '<' + root + '>' + before + QByteArray('<' + tag + '>').repeated(DeepLevels);
}

} // namespace

// The one way map, show and colour-list files reach the document parser.
class TestXmlDocumentReader : public QObject
{
    Q_OBJECT

private slots:
    void refusesDeepNestingWhateverComesFirst_data();
    void refusesDeepNestingWhateverComesFirst();
    void textTheScanRefuses_data();
    void textTheScanRefuses();
    void decodesBytesAsTheParserDoes_data();
    void decodesBytesAsTheParserDoes();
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
    const QList<QPair<QByteArray, QByteArray>> files{
        {"map", "g"}, {"effect", "effect"}, {"ColorLibraryList", "g"}};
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
    QVERIFY(!XmlDocumentReader::parse(QString::fromUtf8(bytes), fromText, &reason));
    QVERIFY(!reason.isEmpty());
}

void TestXmlDocumentReader::textTheScanRefuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("reason");

    // Too few start tags to nest deep: the parser decides, with its message.
    QTest::newRow("small, control character") << QByteArray("<map>\x01<l/></map>") << true << QString();
    QTest::newRow("small, not xml") << QByteArray("not xml") << false
                                    << "The file is not well-formed XML: error occurred while parsing element "
                                       "at line 1, column 1.";
    // More start tags than the limit: refused with the scan's reason.
    QTest::newRow("large, control character")
        << "<map>\x01" + QByteArray("<l/>").repeated(300) + "</map>" << false
        << "The file is not well-formed XML: Unexpected ''. at line 1, column 6.";
    QTest::newRow("large, flat and well-formed")
        << "<map>" + QByteArray("<l/>").repeated(3000) + "</map>" << true << QString();
}

void TestXmlDocumentReader::textTheScanRefuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, parsed);
    QFETCH(QString, reason);
    QDomDocument document;
    QString given;
    QCOMPARE(XmlDocumentReader::parse(bytes, document, &given), parsed);
    QCOMPARE(given, reason);
}

void TestXmlDocumentReader::decodesBytesAsTheParserDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString text = QStringLiteral("<map><n>\u00c4\u00df\u00fc \u20ac</n></map>");
    // Without a byte order mark of their own.
    auto utf16 = [&](bool big) {
        QByteArray bytes;
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xff);
            bytes.append(big ? high : low);
            bytes.append(big ? low : high);
        }
        return bytes;
    };
    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>");
    QTest::newRow("utf-8") << text.toUtf8();
    QTest::newRow("utf-8 with bom") << QByteArray("\xef\xbb\xbf") + text.toUtf8();
    QTest::newRow("utf-16le with bom") << QByteArray("\xff\xfe") + utf16(false);
    QTest::newRow("utf-16be with bom") << QByteArray("\xfe\xff") + utf16(true);
    QTest::newRow("utf-16le by its first <") << utf16(false);
    QTest::newRow("utf-16be by its first <") << utf16(true);
    QTest::newRow("declared iso-8859-15")
        << QTextCodec::codecForName("ISO-8859-15")->fromUnicode(declaration + text);
}

void TestXmlDocumentReader::decodesBytesAsTheParserDoes()
{
    QFETCH(QByteArray, bytes);
    QDomDocument expected;
    QVERIFY(expected.setContent(bytes));

    QDomDocument document;
    QString reason;
    QVERIFY2(XmlDocumentReader::parse(bytes, document, &reason), qPrintable(reason));
    QCOMPARE(document.documentElement().text(), expected.documentElement().text());
    QCOMPARE(document.documentElement().text(), QStringLiteral("\u00c4\u00df\u00fc \u20ac"));
}

QTEST_GUILESS_MAIN(TestXmlDocumentReader)
#include "tst_xmldocumentreader.moc"
