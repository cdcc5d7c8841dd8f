#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextCodec>
#include <QtTest>

// Texts a user can paste or a device can report that the file writers must
// carry, and the entity files the readers must refuse at once, shared by the
// tests of every file kind.
namespace HardTexts {

// Adds a row per text to a _data table whose first column is a QString:
// controls the parser takes and a stricter reader refuses, U+FFFE and
// U+FFFF, which no reader takes as they stand, halves of surrogate pairs,
// carriage returns and line feeds, letters beyond ASCII. Each beside the
// stem (or alone where it reads back alone: a text of white space alone
// does not).
inline void addRows(const QString& stem)
{
    QTest::newRow("u+0001") << stem + QChar(0x01);
    QTest::newRow("u+0001 alone") << QString(QChar(0x01));
    QTest::newRow("u+000b") << stem + QChar(0x0B) + QStringLiteral("2");
    QTest::newRow("u+001f") << QString(QChar(0x1F));
    QTest::newRow("u+0000") << QString(QChar(0)) + stem;
    QTest::newRow("u+fffe") << QString(QChar(0xFFFE));
    QTest::newRow("u+ffff") << stem + QStringLiteral(" ") + QChar(0xFFFF);
    QTest::newRow("lone surrogates") << QString(QChar(0xDC00)) + stem + QChar(0xD800);
    QTest::newRow("line ends") << stem + QStringLiteral("\r\n2\r3\n4");
    QTest::newRow("letters") << stem + QString::fromUtf16(u" Caf\u00e9 \u20ac \U0001F600");
}

// A file of the root's kind declaring one internal entity of `length`
// characters, referenced `references` times in a name: 33,000 by 33,000 is
// 132 KB of file and a billion characters once expanded; 20,000 by 20,000
// is 80 KB and 400 million.
inline QByteArray entityFile(const QByteArray& root, int length, int references)
{
    const QByteArray declaration = "<!DOCTYPE " + root + " [<!ENTITY x \"" + QByteArray(length, 'x') + "\">]>\n";
    const QByteArray name = QByteArray("&x;").repeated(references);
    // An effect as a show holds it, or as the clipboard holds one.
    if (root == "effect")
        return declaration + "<effect>\n<type>Fixed Color</type>\n<name>" + name + "</name>\n</effect>\n";
    if (root == "ColorLibraryList")
        return declaration + "<ColorLibraryList>\n <ColorLibrary name=\"" + name
            + "\" isUserLibrary=\"1\"/>\n</ColorLibraryList>\n";
    return declaration + "<map>\n <l>\n  <s>1</s>\n  <n>" + name + "</n>\n </l>\n</map>\n";
}

// The two entity files of a kind, as _data rows of a QByteArray column.
inline void addEntityRows(const QByteArray& root)
{
    QTest::newRow("132 KB") << entityFile(root, 33000, 33000);
    QTest::newRow("80 KB") << entityFile(root, 20000, 20000);
}

// A name in each encoding a file may declare beside the Unicode ones: as
// the encoding's bytes, as the text they stand for, and cut short or given
// a byte that is no text in the encoding. The Shift_JIS name holds two
// characters whose bytes the encoder writes otherwise.
struct EncodedName
{
    QByteArray encoding;
    QByteArray bytes;
    QString text;
    QByteArray undecodable;
};

inline QList<EncodedName> encodedNames()
{
    return {
        {"Shift_JIS", "\x82\xa0\x87\x90\xed\x40", QString::fromUtf16(u"\u3042\u2252\u7e8a"), "\x82\xa0\x80"},
        {"US-ASCII", "Plain", QStringLiteral("Plain"), "Caf\xe9"},
        {"GBK", "\xd6\xd0\xce\xc4\x80", QString::fromUtf16(u"\u4e2d\u6587\u20ac"), "\xd6\xd0\x81"},
        {"EUC-JP", "\xa4\xa2\xa4\xa4", QString::fromUtf16(u"\u3042\u3044"), "\xa4\xa2\xa4"},
    };
}

// The line on which declaredFile puts the name.
constexpr int DeclaredNameLine = 4;

// A file of the root's kind that declares the encoding and names its one
// record (a light, an effect, a colour) with the name's bytes.
inline QByteArray declaredFile(const QByteArray& root, const QByteArray& encoding, const QByteArray& name)
{
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n";
    if (root == "effect")
        return declaration + "<effect>\n<effect><type>Fixed Color</type>\n<name>" + name
            + "</name>\n</effect>\n</effect>\n";
    if (root == "ColorLibraryList")
        return declaration + "<ColorLibraryList>\n <ColorLibrary name=\"Imported\" isUserLibrary=\"1\">\n"
            + "  <Color name=\"" + name + "\" uid=\"\" value=\"aRgb;1;0;#ffffffff00000000\" "
            + "originatingPreset=\"\" colorId=\"\"/>\n </ColorLibrary>\n</ColorLibraryList>\n";
    return declaration + "<map>\n <l><s>1</s>\n  <n>" + name + "</n>\n </l>\n</map>\n";
}

// The text as a text editor saves it in the codec named ("UTF-16LE",
// "UTF-32BE", "UTF-8", ...): line ends as CR LF, with or without a byte
// order mark. In UTF-16 and UTF-32, characters such as U+010D and U+200D
// hold a byte 0x0D of their own. Not for UTF-32 text beyond the BMP: Qt's
// encoder leaves a unit unwritten per pair of surrogates.
inline QByteArray editorSaved(QString text, const char* codecName, bool byteOrderMark)
{
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QChar mark(QChar::ByteOrderMark);
    const QByteArray prefix = byteOrderMark ? codec->fromUnicode(&mark, 1, &state) : QByteArray();
    return prefix + codec->fromUnicode(text.constData(), text.size(), &state);
}

} // namespace HardTexts
