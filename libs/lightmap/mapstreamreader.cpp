#include "mapstreamreader.h"

#include "xmldocumentreader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QStringView>
#include <QVector>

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

// The sweep over the plain form: tags, and the texts between them with
// their references resolved. Anything else is refused.
class PlainTokens
{
public:
    explicit PlainTokens(const QString& text)
        : m_at(text.constData())
        , m_end(text.constData() + text.size())
    {
    }

    Token next();
    // The name of the tag met, pointing into the text.
    QStringView name() const { return m_name; }
    // The text met, resolved, and whether it holds only white space.
    const QString& text() const { return m_textValue; }
    bool textDropped() const { return m_textDropped; }
    // Whether the text is only the white space XML allows beside the root.
    bool textBesideRoot() const { return m_textBesideRoot; }

private:
    Token tag();
    Token readText();
    bool reference(const QChar*& at, QString& out) const;

    const QChar* m_at;
    const QChar* m_end;
    QStringView m_name;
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
    return *m_at == QLatin1Char('<') ? tag() : readText();
}

Token PlainTokens::tag()
{
    const QChar* at = m_at + 1;
    const bool end = at < m_end && *at == QLatin1Char('/');
    if (end)
        ++at;
    const QChar* nameStart = at;
    if (at == m_end || !isNameStart(at->unicode()))
        return Token::Refused;
    while (at < m_end && isNameChar(at->unicode()))
        ++at;
    m_name = QStringView(nameStart, at - nameStart);
    if (at < m_end && *at == QLatin1Char('>')) {
        m_at = at + 1;
        return end ? Token::End : Token::Start;
    }
    if (!end && at + 1 < m_end && *at == QLatin1Char('/') && at[1] == QLatin1Char('>')) {
        m_at = at + 2;
        m_endOwed = true;
        return Token::Start;
    }
    return Token::Refused;
}

Token PlainTokens::readText()
{
    const QChar* const start = m_at;
    const QChar* at = start;
    bool references = false;
    bool dropped = true;
    bool besideRoot = true;
    for (; at < m_end && *at != QLatin1Char('<'); ++at) {
        const ushort c = at->unicode();
        if (c == '&') {
            references = true;
            continue;
        }
        if (c == '>' && at - start >= 2 && at[-1] == QLatin1Char(']') && at[-2] == QLatin1Char(']'))
            return Token::Refused;
        if (QChar::isHighSurrogate(c)) {
            if (at + 1 == m_end || !at[1].isLowSurrogate())
                return Token::Refused;
            ++at;
            dropped = false;
            continue;
        }
        if (!isPlainChar(c))
            return Token::Refused;
        if (dropped && !QChar::isSpace(c))
            dropped = false;
        if (c != ' ' && c != '\t' && c != '\n')
            besideRoot = false;
    }
    m_at = at;
    m_textBesideRoot = besideRoot && !references;
    if (!references) {
        m_textDropped = dropped;
        m_textValue = dropped ? QString() : QString(start, int(at - start));
        return Token::Text;
    }
    QString value;
    value.reserve(int(at - start));
    for (const QChar* from = start; from < at;) {
        if (*from == QLatin1Char('&')) {
            if (!reference(from, value))
                return Token::Refused;
        } else {
            value += *from++;
        }
    }
    m_textDropped = MapStreamReader::isDroppedText(value);
    m_textValue = value;
    return Token::Text;
}

// Resolves the reference at at (its "&") into out and moves past it.
bool PlainTokens::reference(const QChar*& at, QString& out) const
{
    const QChar* semicolon = at + 1;
    while (semicolon < m_end && *semicolon != QLatin1Char(';') && semicolon - at <= 12)
        ++semicolon;
    if (semicolon >= m_end || *semicolon != QLatin1Char(';'))
        return false;
    const QStringView body(at + 1, semicolon - at - 1);
    at = semicolon + 1;
    if (body == QLatin1String("amp"))
        out += QLatin1Char('&');
    else if (body == QLatin1String("lt"))
        out += QLatin1Char('<');
    else if (body == QLatin1String("gt"))
        out += QLatin1Char('>');
    else if (body == QLatin1String("quot"))
        out += QLatin1Char('"');
    else if (body == QLatin1String("apos"))
        out += QLatin1Char('\'');
    else if (body.size() >= 2 && body.at(0) == QLatin1Char('#')) {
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
        // A carriage return comes only from a reference, and stays one. The
        // document parser cuts a character outside the first plane to its
        // low sixteen bits: that is left to it.
        if (!(isPlainChar(value) || value == '\r') || value > 0xFFFF)
            return false;
        out += QChar(ushort(value));
    } else {
        return false;
    }
    return true;
}

} // namespace

MapStreamReader::MapStreamReader(const QString& text)
    : m_text(text)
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
    // The document parser keeps carriage returns that a stream parser turns
    // into line feeds; a reference to one is kept by both.
    if (m_text.contains(QLatin1Char('\r')))
        return false;
    PlainTokens tokens(m_text);
    // The open elements' names, and whether each holds elements or a text.
    QVector<QStringView> names;
    QVector<bool> hasElements;
    QVector<bool> hasText;
    bool rootDone = false;
    for (;;) {
        switch (tokens.next()) {
        case Token::Start:
            if (rootDone || names.size() >= XmlDocumentReader::MaxNesting)
                return false;
            if (names.isEmpty()) {
                if (tokens.name() != QLatin1String("map"))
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
    PlainTokens tokens(m_text);
    // Each record is built in this document and freed once handled.
    QDomDocument scratch;
    // One string per name: the same few names stand in every record.
    QHash<QStringView, QString> names;
    QVector<QDomElement> open;
    bool inRoot = false;
    for (;;) {
        switch (tokens.next()) {
        case Token::Start: {
            if (!inRoot) {
                inRoot = true;
                break;
            }
            auto name = names.find(tokens.name());
            if (name == names.end())
                name = names.insert(tokens.name(), tokens.name().toString());
            QDomElement element = scratch.createElement(name.value());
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
