#include "decodedtext.h"

#include <QStringView>
#include <QSysInfo>
#include <QTextCodec>
#include <QtEndian>

#include <algorithm>

namespace {

// What a codec puts for bytes it cannot decode.
constexpr ushort Replacement = 0xFFFD;
constexpr ushort Substitute = 0x001A;

// Bytes decoded at a time while looking for the line of undecoded bytes:
// a piece per line would cost a call each.
constexpr int PieceSize = 1 << 20;

// Qt's own UTF-16 and UTF-32 codecs.
bool isWideUtf(int mib)
{
    return (mib >= 1013 && mib <= 1015) || (mib >= 1017 && mib <= 1019);
}

int countOf(QStringView text, ushort c)
{
    return int(std::count(text.utf16(), text.utf16() + text.size(), c));
}

int countOf(const char* bytes, int size, const QByteArray& what)
{
    if (what.isEmpty())
        return 0;
    if (what.size() == 1)
        return int(std::count(bytes, bytes + size, what.at(0)));
    return QByteArray::fromRawData(bytes, size).count(what);
}

// The bytes the codec writes for c and reads back as c; empty when none.
QByteArray bytesStandingFor(QTextCodec* codec, ushort c)
{
    const QChar character(c);
    QTextCodec::ConverterState out(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(&character, 1, &out);
    if (bytes.isEmpty() || out.invalidChars != 0)
        return QByteArray();
    QTextCodec::ConverterState in(QTextCodec::IgnoreHeader);
    if (codec->toUnicode(bytes.constData(), bytes.size(), &in) != QString(character))
        return QByteArray();
    return bytes;
}

// Just past the next line feed from `from` on, or the end.
int pastLineEnd(const char* bytes, int size, int from)
{
    const char* end = std::find(bytes + from, bytes + size, '\n');
    return end == bytes + size ? size : int(end - bytes) + 1;
}

int pastLineEnd(QStringView text, int from)
{
    const int at = int(text.indexOf(QLatin1Char('\n'), from));
    return at < 0 ? int(text.size()) : at + 1;
}

// Qt's UTF-16 and UTF-32 codecs pass on units that stand for no character
// without counting them: the line of the first such unit (a surrogate
// without its other half; in UTF-32 also a value past U+10FFFF), or 0.
int lineOfMalformedUnit(int mib, const QByteArray& bytes, QStringView text)
{
    int line = 1;
    if (mib >= 1017) {
        bool bigEndian = mib == 1018;
        if (mib == 1017) {
            bigEndian = bytes.startsWith(QByteArray("\0\0\xfe\xff", 4))
                        || (QSysInfo::ByteOrder == QSysInfo::BigEndian
                            && !bytes.startsWith(QByteArray("\xff\xfe\0\0", 4)));
        }
        const auto* units = reinterpret_cast<const uchar*>(bytes.constData());
        for (int i = 0; i + 4 <= bytes.size(); i += 4) {
            const quint32 unit = bigEndian ? qFromBigEndian<quint32>(units + i) : qFromLittleEndian<quint32>(units + i);
            if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF))
                return line;
            if (unit == '\n')
                ++line;
        }
        return 0;
    }
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return line;
        else if (c == QLatin1Char('\n'))
            ++line;
    }
    return 0;
}

} // namespace

DecodedText::DecodedText(QTextCodec* codec, const QByteArray& bytes)
    : m_codec(codec)
    , m_bytes(bytes)
    , m_countsItself(codec->mibEnum() == 106)
{
    QTextCodec::ConverterState state;
    m_text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    if (isWideUtf(codec->mibEnum())) {
        m_malformedLine = lineOfMalformedUnit(codec->mibEnum(), bytes, m_text);
        m_whole = state.invalidChars == 0 && state.remainingChars == 0 && m_malformedLine == 0;
        return;
    }
    m_whole = state.invalidChars == 0 && state.remainingChars == 0
              && (m_countsItself || firstUnexplained(m_text, bytes.constData(), bytes.size()) < 0);
    if (!m_whole || m_countsItself)
        return;
    // The system's codecs hold back a sequence cut off at the end without
    // a word: a line end after it shows it.
    const QChar lineFeed(QLatin1Char('\n'));
    QTextCodec::ConverterState header(QTextCodec::IgnoreHeader);
    const QByteArray lineEnd = codec->fromUnicode(&lineFeed, 1, &header);
    m_whole = codec->toUnicode(lineEnd.constData(), lineEnd.size(), &state) == QLatin1String("\n")
              && state.invalidChars == 0;
}

int DecodedText::lineOfFirstUndecoded() const
{
    if (isWideUtf(m_codec->mibEnum()))
        return m_malformedLine > 0 ? m_malformedLine : 1 + countOf(m_text, '\n');
    // Pieces end just past a byte 0x0A and are decoded through one state,
    // which carries a character cut there over to the next piece; lines
    // are counted in the text.
    QTextCodec::ConverterState state;
    const char* data = m_bytes.constData();
    const int size = m_bytes.size();
    int line = 1;
    for (int from = 0; from < size;) {
        const int end = pastLineEnd(data, size, from + std::min(size - from, PieceSize) - 1);
        const int invalidBefore = state.invalidChars;
        const QString piece = m_codec->toUnicode(data + from, end - from, &state);
        const bool counted = state.invalidChars > invalidBefore;
        if (m_countsItself ? counted : firstUnexplained(piece, data + from, end - from) >= 0)
            return line + linesBeforeUndecoded(piece, data + from, end - from);
        line += countOf(piece, '\n');
        from = end;
    }
    // Only a sequence cut off at the end.
    return line;
}

int DecodedText::linesBeforeUndecoded(QStringView piece, const char* bytes, int size) const
{
    // Where the text has a line per line of the bytes, the lines are judged
    // one by one: a U+FFFD the bytes hold, on a line before, is no match
    // for one they do not.
    if (countOf(piece, '\n') == countOf(bytes, size, QByteArrayLiteral("\n"))) {
        int lines = 0;
        for (int text = 0, from = 0; from < size; ++lines) {
            const int textEnd = pastLineEnd(piece, text);
            const int end = pastLineEnd(bytes, size, from);
            if (firstUnexplained(piece.mid(text, textEnd - text), bytes + from, end - from) >= 0)
                return lines;
            text = textEnd;
            from = end;
        }
    }
    const int at = m_countsItself ? int(piece.indexOf(QChar(Replacement))) : firstUnexplained(piece, bytes, size);
    return countOf(piece.left(std::max(0, at)), '\n');
}

int DecodedText::firstUnexplained(QStringView text, const char* bytes, int size) const
{
    int first = -1;
    for (const ushort c : {Replacement, Substitute}) {
        const int inText = countOf(text, c);
        if (inText == 0 || inText <= countOf(bytes, size, encodingOf(c)))
            continue;
        const int at = int(text.indexOf(QChar(c)));
        first = first < 0 ? at : std::min(first, at);
    }
    return first;
}

const QByteArray& DecodedText::encodingOf(ushort c) const
{
    if (!m_encodingsKnown) {
        m_replacementBytes = bytesStandingFor(m_codec, Replacement);
        m_substituteBytes = bytesStandingFor(m_codec, Substitute);
        m_encodingsKnown = true;
    }
    return c == Replacement ? m_replacementBytes : m_substituteBytes;
}
