#include "xmlmutator.h"

#include <QDomElement>
#include <QRegularExpression>
#include <QTextCodec>
#include <QVector>

namespace {

void collectElements(const QDomElement& root, QVector<QDomElement>& out)
{
    // Iterative: the mutated documents stay shallow, but the walk need not care.
    QVector<QDomElement> pending{root};
    while (!pending.isEmpty()) {
        const QDomElement element = pending.takeLast();
        out << element;
        for (QDomElement c = element.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            pending << c;
    }
}

bool isLeaf(const QDomElement& element)
{
    return element.firstChildElement().isNull();
}

void setText(QDomElement& element, const QString& text)
{
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(element.ownerDocument().createTextNode(text));
}

// References a text may hold that a stricter reader refuses, and references
// to characters a writer must not write as they stand: each stands in the
// document as a private-use marker until it is written.
const QStringList& references()
{
    static const QStringList all{"&#1;",     "&#0;",     "&#xb;",    "&#x1F;",     "&#xFFFE;", "&#xffff;",
                                 "&#x10FFFF;", "&#xD800;", "&#xdfff;", "&#xD83D;&#xDE00;", "&#60;g&#62;"};
    return all;
}
constexpr ushort FirstMarker = 0xE000;

} // namespace

XmlMutator::XmlMutator(quint32 seed) : m_random(seed) {}

const QStringList& XmlMutator::extremes()
{
    static const QStringList values{
        "-1", "4294967296", "1e308", "nan", "0x10", "", "-2147483649", "18446744073709551616",
        "-1e308", "inf", "-0", "0.5", "99999999999999999999", " 7 ", "2147483647", "-9223372036854775808",
        "FFFFFFFFFFFFFFFF", "1e-320", "255", "256", "65536", "x"};
    return values;
}

QByteArray XmlMutator::mutate(const QByteArray& wellFormed)
{
    m_steps.clear();
    QDomDocument document;
    document.setContent(wellFormed);
    const int changes = 1 + below(3);
    for (int i = 0; i < changes; ++i)
        changeDocument(document);
    QString text = withReferences(document.toString(1));
    if (below(10) == 0)
        text = withDocumentType(text, document.documentElement().tagName());
    if (below(8) == 0)
        return encode(text);
    QByteArray bytes = text.toUtf8();
    if (below(4) == 0)
        bytes = damageBytes(bytes);
    if (below(16) == 0)
        bytes = nestDeep(bytes, document.documentElement().tagName());
    return bytes;
}

void XmlMutator::changeDocument(QDomDocument& document)
{
    QVector<QDomElement> elements;
    collectElements(document.documentElement(), elements);
    if (elements.size() < 2)
        return;
    // Anything but the root.
    QDomElement element = elements.at(1 + below(elements.size() - 1));
    QDomNode parent = element.parentNode();
    switch (below(9)) {
    case 7:
    case 8: { // a character a user can paste or a device report, in a name
        QVector<QDomElement> texts;
        for (const QDomElement& e : qAsConst(elements)) {
            if (isLeaf(e) && e.text().contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))))
                texts << e;
        }
        if (texts.isEmpty())
            break;
        QDomElement leaf = texts.at(below(texts.size()));
        QString text = leaf.text();
        const QString odd = oddCharacter();
        text.insert(below(text.size() + 1), odd);
        m_steps << QStringLiteral("odd:") + leaf.tagName() + QLatin1Char('=')
                + QString::number(odd.at(0).unicode(), 16);
        setText(leaf, text);
        break;
    }
    case 0: { // repeated
        m_steps << QStringLiteral("repeat:") + element.tagName();
        const QDomNode copy = element.cloneNode(true);
        parent.insertAfter(copy, element);
        break;
    }
    case 1: { // swapped with another element of the same parent
        QVector<QDomElement> siblings;
        for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            siblings << c;
        QDomElement other = siblings.at(below(siblings.size()));
        m_steps << QStringLiteral("swap:") + element.tagName() + QLatin1Char('/') + other.tagName();
        if (other == element)
            break;
        const QDomNode marker = parent.insertBefore(document.createComment(QString()), element);
        parent.replaceChild(element, other);
        parent.replaceChild(other, marker);
        break;
    }
    case 2: // removed
        m_steps << QStringLiteral("remove:") + element.tagName();
        parent.removeChild(element);
        break;
    case 3: { // moved under another element
        QDomElement target = elements.at(below(elements.size()));
        bool inside = false;
        for (QDomNode n = target; !n.isNull(); n = n.parentNode())
            inside = inside || n == element;
        m_steps << QStringLiteral("move:") + element.tagName() + QLatin1String(">") + target.tagName();
        if (!inside)
            target.appendChild(element);
        break;
    }
    case 4: { // renamed: another tag of the file, or a near miss
        QString name = elements.at(below(elements.size())).tagName();
        if (below(3) == 0)
            name = below(2) ? name.toUpper() : name + QLatin1Char('x');
        m_steps << QStringLiteral("rename:") + element.tagName() + QLatin1Char('>') + name;
        element.setTagName(name);
        break;
    }
    default: { // a value replaced: an extreme number, a long text, or its text split
        QVector<QDomElement> leaves;
        for (const QDomElement& e : qAsConst(elements)) {
            if (isLeaf(e) && e != document.documentElement())
                leaves << e;
        }
        if (leaves.isEmpty())
            break;
        QDomElement leaf = leaves.at(below(leaves.size()));
        const int how = below(8);
        if (how == 0) {
            const QString value = QString(QLatin1Char(below(2) ? '9' : 'x')).repeated(1 + below(20000));
            m_steps << QStringLiteral("long:") + leaf.tagName() + QLatin1Char('=') + QString::number(value.size());
            setText(leaf, value);
        } else if (how == 1) {
            // The same text as CDATA, or with a comment in it: the readers
            // take the first child's value.
            const QString text = leaf.text();
            const int cut = below(text.size() + 1);
            m_steps << QStringLiteral("split:") + leaf.tagName();
            setText(leaf, QString());
            if (below(2)) {
                leaf.appendChild(document.createCDATASection(text));
            } else {
                leaf.appendChild(document.createTextNode(text.left(cut)));
                leaf.appendChild(document.createComment(QStringLiteral("c")));
                leaf.appendChild(document.createTextNode(text.mid(cut)));
            }
        } else {
            const QString value = extremes().at(below(extremes().size()));
            m_steps << QStringLiteral("value:") + leaf.tagName() + QLatin1Char('=') + value;
            setText(leaf, value);
        }
        break;
    }
    }
}

QString XmlMutator::oddCharacter()
{
    // As they stand: controls the parser takes and a stricter reader
    // refuses, U+FFFE and U+FFFF, which no reader takes as they stand, a
    // half of a surrogate pair, letters beyond ASCII.
    static const QList<ushort> raw{0x01, 0x0B, 0x1F, 0x00, 0xFFFE, 0xFFFF, 0xD800, 0xDC00, 0xE9, 0x20AC};
    if (below(2) == 0)
        return QString(QChar(raw.at(below(raw.size()))));
    return QString(QChar(ushort(FirstMarker + below(references().size()))));
}

QString XmlMutator::withReferences(QString text) const
{
    for (int i = 0; i < references().size(); ++i)
        text.replace(QChar(ushort(FirstMarker + i)), references().at(i));
    return text;
}

QString XmlMutator::withDocumentType(const QString& text, const QString& root)
{
    QString declarations;
    int uses = 1;
    switch (below(6)) {
    case 0:
        m_steps << QStringLiteral("doctype");
        break;
    case 1:
        m_steps << QStringLiteral("doctype:attlist");
        declarations = QStringLiteral("<!ATTLIST %1 a CDATA \"1\"><!-- <!ENTITY c \"x\"> -->").arg(root);
        uses = 0;
        break;
    case 2:
        m_steps << QStringLiteral("doctype:entity");
        declarations = QStringLiteral("<!ENTITY e \"1\">");
        break;
    case 3:
        m_steps << QStringLiteral("doctype:parameter");
        declarations = QStringLiteral("<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;");
        break;
    case 4:
        // Tags in an entity, past the nesting limit once expanded.
        m_steps << QStringLiteral("doctype:nesting");
        declarations = QStringLiteral("<!ENTITY e \"%1\">").arg(QStringLiteral("&#60;g&#62;").repeated(300));
        break;
    default:
        // One flat entity of 33,000 characters referenced 33,000 times: a
        // file of 132 KB that expands to a billion characters.
        m_steps << QStringLiteral("doctype:expanding");
        declarations = QStringLiteral("<!ENTITY e \"%1\">").arg(QString(33000, QLatin1Char('x')));
        uses = 33000;
        break;
    }
    // The entity used right after the root's start tag.
    QString body = text;
    if (!declarations.isEmpty())
        body.insert(body.indexOf(QLatin1Char('>')) + 1, QStringLiteral("&e;").repeated(uses));
    const QString subset = declarations.isEmpty() ? QString() : QStringLiteral(" [") + declarations + QLatin1Char(']');
    return QStringLiteral("<!DOCTYPE %1%2>\n").arg(root, subset) + body;
}

QByteArray XmlMutator::damageBytes(QByteArray bytes)
{
    if (bytes.isEmpty())
        return bytes;
    switch (below(3)) {
    case 0: {
        const int flips = 1 + below(8);
        m_steps << QStringLiteral("flip:%1").arg(flips);
        for (int i = 0; i < flips; ++i) {
            const int at = below(bytes.size());
            bytes[at] = char(uchar(bytes[at]) ^ uchar(1 << below(8)));
        }
        break;
    }
    case 1: {
        const int at = below(bytes.size());
        m_steps << QStringLiteral("cut:%1").arg(at);
        bytes.truncate(at);
        break;
    }
    default: {
        const int from = below(bytes.size());
        const int length = 1 + below(64);
        m_steps << QStringLiteral("cutout:%1+%2").arg(from).arg(length);
        bytes.remove(from, length);
        break;
    }
    }
    return bytes;
}

QByteArray XmlMutator::nestDeep(QByteArray bytes, const QString& tag)
{
    // Deep enough to exhaust the stack of a parser that descends per level.
    constexpr int Levels = 120000;
    // Bytes a strict reader stops on: not UTF-8, or characters XML forbids.
    // The first, none at all, is deep nesting alone.
    static const QList<QByteArray> odd{QByteArray(), "\xff", "\xfe", "\x80", "\xc0\xaf",
                                       "\xed\xa0\x80", "\x01", "\x08", "\x0b", "\x1f"};
    const QByteArray& before = odd.at(below(odd.size()));
    const int levels = Levels + below(Levels);
    // Inside the root, right after its start tag.
    const int at = bytes.indexOf('>') + 1;
    m_steps << QStringLiteral("deep:%1x%2").arg(QString::fromLatin1(before.toHex())).arg(levels);
    const QByteArray open = '<' + tag.toUtf8() + '>';
    QByteArray deep;
    deep.reserve(before.size() + open.size() * levels);
    deep += before;
    for (int i = 0; i < levels; ++i)
        deep += open;
    bytes.insert(at, deep);
    return bytes;
}

QByteArray XmlMutator::encode(const QString& text)
{
    switch (below(4)) {
    case 0: { // UTF-16 with its byte order mark
        const bool big = below(2) == 0;
        m_steps << (big ? QStringLiteral("utf16be") : QStringLiteral("utf16le"));
        QTextCodec* codec = QTextCodec::codecForName(big ? "UTF-16BE" : "UTF-16LE");
        return (big ? QByteArray("\xfe\xff", 2) : QByteArray("\xff\xfe", 2)) + codec->fromUnicode(text);
    }
    case 1: // UTF-8 with its byte order mark
        m_steps << QStringLiteral("utf8bom");
        return QByteArray("\xef\xbb\xbf") + text.toUtf8();
    default: { // Latin-1 bytes, read as UTF-8: names with letters beyond ASCII
        m_steps << QStringLiteral("latin1");
        QString changed = text;
        changed.replace(QLatin1String("<n>"), QStringLiteral("<n>\u00c4\u00df\u00fc "));
        changed.replace(QLatin1String("<name>"), QStringLiteral("<name>\u00c4\u00df\u00fc "));
        return changed.toLatin1();
    }
    }
}
