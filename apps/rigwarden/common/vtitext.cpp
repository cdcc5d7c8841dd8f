/*
 * Formats 64-bit serials as upper-case hex, reads them back, and ranks names in natural order.
 * compareString converts both texts to UTF-8 and reads tokens from each in step with a
 * TokenReader. Digit runs compare by value through compareDigitRuns, other runs compare
 * case-insensitively, and the first unequal pair decides the result.
 */
#include "vtitext.h"

#include <QByteArray>

namespace vti {

namespace {

QString serialText(quint64 serial, bool colon)
{
    const quint32 high = quint32(serial >> 32);
    const quint32 low = quint32(serial & 0xFFFFFFFFu);
    QString text;
    // A serial that fits in 32 bits shows only its low half: 0x1A2B becomes 00001A2B, while
    // 0x0000001200000034 becomes 0012:00000034.
    if (high == 0) {
        text = QStringLiteral("%1").arg(low, 8, 16, QLatin1Char('0'));
    } else {
        const QString format = colon ? QStringLiteral("%1:%2") : QStringLiteral("%1%2");
        text = format.arg(high, 4, 16, QLatin1Char('0')).arg(low, 8, 16, QLatin1Char('0'));
    }
    return text.toUpper();
}

enum class Token { End, Number, Text };

// White space of the C locale.
bool isSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f'
           || byte == '\r';
}

bool isDigit(char byte)
{
    return byte >= '0' && byte <= '9';
}

// Reads tokens over the UTF-8 bytes of a text; every byte from 0x80 up
// belongs to a text token.
class TokenReader
{
public:
    explicit TokenReader(const QByteArray& bytes) : m_bytes(bytes) {}

    Token next(QByteArray& token)
    {
        const int size = m_bytes.size();
        while (m_pos < size && isSpace(m_bytes.at(m_pos)))
            ++m_pos;
        // A NUL byte ends reading just as the end of the text does.
        if (m_pos >= size || m_bytes.at(m_pos) == '\0')
            return Token::End;
        const int start = m_pos;
        // The first byte sets the token kind: a digit run stops at the first non-digit, and a text
        // run stops at a digit or white space, so "ab12 c" gives ab, 12 and c.
        const bool number = isDigit(m_bytes.at(m_pos));
        ++m_pos;
        while (m_pos < size && m_bytes.at(m_pos) != '\0') {
            const char byte = m_bytes.at(m_pos);
            if (number ? !isDigit(byte) : (isDigit(byte) || isSpace(byte)))
                break;
            ++m_pos;
        }
        token = m_bytes.mid(start, m_pos - start);
        return number ? Token::Number : Token::Text;
    }

private:
    const QByteArray m_bytes;
    int m_pos = 0;
};

// Digit runs of any length by value: leading zeros dropped, then the
// shorter run is smaller and runs of one length compare digit by digit.
// This is atoi's order wherever atoi is defined, without its overflow.
int compareDigitRuns(const QByteArray& a, const QByteArray& b)
{
    int i = 0;
    // Leading zeros are skipped but the last digit is kept, so "000" leaves "0" of length 1; "007"
    // against "12" compares length 1 against 2 and gives -1.
    while (i < a.size() - 1 && a.at(i) == '0')
        ++i;
    int j = 0;
    while (j < b.size() - 1 && b.at(j) == '0')
        ++j;
    const int lengthA = a.size() - i;
    const int lengthB = b.size() - j;
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    for (; i < a.size(); ++i, ++j) {
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
    }
    return 0;
}

} // namespace

QString serialNumberToString(quint64 serial)
{
    return serialText(serial, true);
}

QString serialNumberToRawString(quint64 serial)
{
    return serialText(serial, false);
}

quint64 serialNumberToInt(QString text)
{
    text.remove(QLatin1Char(':'));
    bool ok = false;
    const quint64 value = text.toULongLong(&ok, 16);
    return ok ? value : 0;
}

int compareString(const QString& a, const QString& b)
{
    // An empty text sorts before any non-empty one, even a text that is only white space.
    if (a.isEmpty())
        return b.isEmpty() ? 0 : -1;
    if (b.isEmpty())
        return 1;
    TokenReader left(a.toUtf8());
    TokenReader right(b.toUtf8());
    QByteArray tokenA;
    QByteArray tokenB;
    for (;;) {
        const Token kindA = left.next(tokenA);
        const Token kindB = right.next(tokenB);
        if (kindA == Token::End)
            return kindB == Token::End ? 0 : -1;
        if (kindB == Token::End)
            return 1;
        // At the same position a number comes before text, so "2x" sorts before "x2".
        if (kindA == Token::Number && kindB == Token::Text)
            return -1;
        if (kindA == Token::Text && kindB == Token::Number)
            return 1;
        int result = 0;
        if (kindA == Token::Number) {
            result = compareDigitRuns(tokenA, tokenB);
        } else {
            // Text tokens are decoded back from UTF-8 for the comparison. A multi-byte character
            // is never split, because all its bytes are 0x80 or above and so always stay inside a
            // text run.
            result = QString::fromUtf8(tokenA).compare(QString::fromUtf8(tokenB),
                                                       Qt::CaseInsensitive);
        }
        if (result != 0)
            return result < 0 ? -1 : 1;
    }
}

} // namespace vti
