#include "mapstreamreader.h"

#include "xmldocumentreader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPair>
#include <QStringView>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <cstring>

namespace {

bool isNameStart(ushort c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(ushort c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Characters both parsers take in a text as they stand.
bool isPlainChar(uint c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n';
    return c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

int digitValue(ushort c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// What one step of the sweep met.
enum class Token { Start, End, Text, Finished, Refused };

// A tag's name where it stands in the bytes.
struct NameView
{
    const char* data = nullptr;
    int size = 0;

    bool operator==(const NameView& other) const
    {
        return size == other.size && std::memcmp(data, other.data, size_t(size)) == 0;
    }
    bool operator!=(const NameView& other) const { return !(*this == other); }
};

// The sweep over the plain form in UTF-8: tags, and the texts between them
// with their references resolved. Anything else is refused.
class PlainTokens
{
public:
    // Only checking, a text's value is made only where it takes references
    // or characters beyond ASCII to judge it.
    PlainTokens(const QByteArray& bytes, bool checkOnly)
        : m_at(bytes.constData())
        , m_end(bytes.constData() + bytes.size())
        , m_checkOnly(checkOnly)
    {
    }

    Token next();
    // The name of the tag met, pointing into the bytes.
    NameView name() const { return m_name; }
    // The text met, resolved, and whether it holds only white space.
    const QString& text() const { return m_textValue; }
    bool textDropped() const { return m_textDropped; }
    // Whether the text is only the white space XML allows beside the root.
    bool textBesideRoot() const { return m_textBesideRoot; }

private:
    Token tag();
    Token readText();

    const char* m_at;
    const char* m_end;
    const bool m_checkOnly;
    NameView m_name;
    QString m_textValue;
    bool m_textDropped = true;
    bool m_textBesideRoot = true;
    // An empty element's end, owed after its start.
    bool m_endOwed = false;
};

Token PlainTokens::next()
{
    if (m_endOwed) {
        m_endOwed = false;
        return Token::End;
    }
    if (m_at == m_end)
        return Token::Finished;
    return *m_at == '<' ? tag() : readText();
}

Token PlainTokens::tag()
{
    const char* at = m_at + 1;
    const bool end = at < m_end && *at == '/';
    if (end)
        ++at;
    const char* nameStart = at;
    if (at == m_end || !isNameStart(uchar(*at)))
        return Token::Refused;
    while (at < m_end && isNameChar(uchar(*at)))
        ++at;
    m_name = NameView{nameStart, int(at - nameStart)};
    if (at < m_end && *at == '>') {
        m_at = at + 1;
        return end ? Token::End : Token::Start;
    }
    if (!end && at + 1 < m_end && at[0] == '/' && at[1] == '>') {
        m_at = at + 2;
        m_endOwed = true;
        return Token::Start;
    }
    return Token::Refused;
}

// The characters of a text other than plain ASCII: decoded, and refused
// where the bytes are no UTF-8 or a character is one a parser may refuse.
bool decodedChecked(const char* start, int size, QString& out)
{
    static QTextCodec* const utf8 = QTextCodec::codecForMib(106);
    // A byte order mark inside the text is a character like any other.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    out = utf8->toUnicode(start, size, &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return false;
    const QChar* const end = out.constData() + out.size();
    for (const QChar* at = out.constData(); at < end; ++at) {
        const ushort c = at->unicode();
        if (QChar::isHighSurrogate(c)) {
            if (at + 1 == end || !at[1].isLowSurrogate())
                return false;
            ++at;
        } else if (!isPlainChar(c)) {
            return false;
        }
    }
    return true;
}

// Resolves the references of a text; false on one the plain form lacks.
bool resolved(const QString& raw, QString& out)
{
    out.clear();
    out.reserve(raw.size());
    const QChar* const end = raw.constData() + raw.size();
    for (const QChar* at = raw.constData(); at < end;) {
        if (*at != QLatin1Char('&')) {
            out += *at++;
            continue;
        }
        const QChar* semicolon = at + 1;
        while (semicolon < end && *semicolon != QLatin1Char(';') && semicolon - at <= 12)
            ++semicolon;
        if (semicolon >= end || *semicolon != QLatin1Char(';'))
            return false;
        const QStringView body(at + 1, semicolon - at - 1);
        at = semicolon + 1;
        if (body == QLatin1String("amp")) {
            out += QLatin1Char('&');
        } else if (body == QLatin1String("lt")) {
            out += QLatin1Char('<');
        } else if (body == QLatin1String("gt")) {
            out += QLatin1Char('>');
        } else if (body == QLatin1String("quot")) {
            out += QLatin1Char('"');
        } else if (body == QLatin1String("apos")) {
            out += QLatin1Char('\'');
        } else if (body.size() >= 2 && body.at(0) == QLatin1Char('#')) {
            const bool hex = body.at(1) == QLatin1Char('x');
            const QStringView digits = body.mid(hex ? 2 : 1);
            if (digits.isEmpty())
                return false;
            uint value = 0;
            for (const QChar digit : digits) {
                const int d = digitValue(digit.unicode(), hex);
                if (d < 0 || value > 0x10FFFF)
                    return false;
                value = value * (hex ? 16 : 10) + uint(d);
            }
            // A carriage return comes only from a reference, and stays one.
            // The document parser cuts a character outside the first plane
            // to its low sixteen bits: that is left to it.
            if (!(isPlainChar(value) || value == '\r') || value > 0xFFFF)
                return false;
            out += QChar(ushort(value));
        } else {
            return false;
        }
    }
    return true;
}

Token PlainTokens::readText()
{
    const char* const start = m_at;
    const char* at = start;
    bool references = false;
    bool ascii = true;
    bool dropped = true;
    for (; at < m_end && *at != '<'; ++at) {
        const uchar c = uchar(*at);
        if (c >= 0x80) {
            ascii = false;
            continue;
        }
        if (c == '&') {
            references = true;
            dropped = false;
            continue;
        }
        if (c == '>' && at - start >= 2 && at[-1] == ']' && at[-2] == ']')
            return Token::Refused;
        if (!isPlainChar(c))
            return Token::Refused;
        if (c != ' ' && c != '\t' && c != '\n')
            dropped = false;
    }
    m_at = at;
    const int size = int(at - start);
    m_textBesideRoot = dropped && ascii;
    if (ascii && (dropped || (m_checkOnly && !references))) {
        m_textDropped = dropped;
        m_textValue = QString();
        return Token::Text;
    }
    QString raw;
    if (ascii)
        raw = QString::fromLatin1(start, size);
    else if (!decodedChecked(start, size, raw))
        return Token::Refused;
    if (references) {
        if (!resolved(raw, m_textValue))
            return Token::Refused;
    } else {
        m_textValue = raw;
    }
    m_textDropped = MapStreamReader::isDroppedText(m_textValue);
    return Token::Text;
}

} // namespace

MapStreamReader::MapStreamReader(const QByteArray& bytes)
    : m_bytes(bytes)
{
}

bool MapStreamReader::isDroppedText(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

bool MapStreamReader::scan()
{
    m_recordCount = 0;
    // UTF-8 alone, without a byte order mark: other encodings are found
    // by the document reader. The document parser keeps carriage returns
    // that a stream parser turns into line feeds; a reference to one is
    // kept by both.
    if (m_bytes.size() < 2 || m_bytes.at(0) != '<' || m_bytes.at(1) == '\0' || m_bytes.contains('\r'))
        return false;
    PlainTokens tokens(m_bytes, true);
    static const char Root[] = "map";
    // The open elements' names, and whether each holds elements or a text.
    QVector<NameView> names;
    QVector<bool> hasElements;
    QVector<bool> hasText;
    bool rootDone = false;
    for (;;) {
        switch (tokens.next()) {
        case Token::Start:
            if (rootDone || names.size() >= XmlDocumentReader::MaxNesting)
                return false;
            if (names.isEmpty()) {
                if (tokens.name() != NameView{Root, 3})
                    return false;
            } else {
                if (hasText.last())
                    return false;
                hasElements.last() = true;
                if (names.size() == 1)
                    ++m_recordCount;
            }
            names.append(tokens.name());
            hasElements.append(false);
            hasText.append(false);
            break;
        case Token::End:
            if (names.isEmpty() || names.last() != tokens.name())
                return false;
            names.removeLast();
            hasElements.removeLast();
            hasText.removeLast();
            rootDone = names.isEmpty();
            break;
        case Token::Text:
            if (names.isEmpty() && !tokens.textBesideRoot())
                return false;
            if (tokens.textDropped())
                break;
            // Kept text only alone in an element under the root.
            if (names.size() < 2 || hasElements.last())
                return false;
            hasText.last() = true;
            break;
        case Token::Finished:
            return rootDone;
        case Token::Refused:
            return false;
        }
    }
}

void MapStreamReader::read(const std::function<void(QDomElement&)>& handle) const
{
    PlainTokens tokens(m_bytes, false);
    // Each record is built in this document and freed once handled.
    QDomDocument scratch;
    // One string per name: the same few names stand in every record.
    // (A map holds a few dozen; a text of thousands keeps only the first.)
    constexpr int MaxSharedNames = 128;
    QVector<QPair<NameView, QString>> names;
    QVector<QDomElement> open;
    bool inRoot = false;
    for (;;) {
        switch (tokens.next()) {
        case Token::Start: {
            if (!inRoot) {
                inRoot = true;
                break;
            }
            const NameView view = tokens.name();
            auto name = std::find_if(names.cbegin(), names.cend(),
                                     [&](const QPair<NameView, QString>& known) { return known.first == view; });
            QString tag;
            if (name != names.cend()) {
                tag = name->second;
            } else {
                tag = QString::fromLatin1(view.data, view.size);
                if (names.size() < MaxSharedNames)
                    names.append({view, tag});
            }
            QDomElement element = scratch.createElement(tag);
            if (!open.isEmpty())
                open.last().appendChild(element);
            open.append(element);
            break;
        }
        case Token::End:
            if (open.isEmpty())
                return; // the root's end
            if (open.size() == 1)
                handle(open.last());
            open.removeLast();
            break;
        case Token::Text:
            // The scan took the text: a kept text stands alone in an element.
            if (!tokens.textDropped() && !open.isEmpty())
                open.last().appendChild(scratch.createTextNode(tokens.text()));
            break;
        case Token::Finished:
        case Token::Refused:
            return;
        }
    }
}
