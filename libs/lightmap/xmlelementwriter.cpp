#include "xmlelementwriter.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNode>
#include <QTextCodec>
#include <QTextStream>

XmlElementWriter::XmlElementWriter(int indent)
    : m_indent(indent)
{
}

namespace {

// Characters gathered before they go into the bytes.
constexpr int FlushSize = 16384;

// Whether the unit at i is one XML cannot carry as it stands.
bool isUncarriable(const QChar* text, int size, int i)
{
    const ushort c = text[i].unicode();
    if (c < 0xD800)
        return false;
    if (c == 0xFFFE || c == 0xFFFF)
        return true;
    if (QChar::isHighSurrogate(c))
        return i + 1 == size || !text[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

void appendReference(QString& out, ushort unit)
{
    out += QLatin1String("&#x");
    out += QString::number(unit, 16);
    out += QLatin1Char(';');
}

// The element as the document's own writer puts it to a stream of the
// codec, UTF-8 when none is given.
QString savedAsTheDocument(const QDomNode& node, int indent, QTextCodec* codec = nullptr)
{
    QString saved;
    QTextStream stream(&saved, QIODevice::WriteOnly);
    // As toString sets it: the writer asks the codec what it can encode,
    // and writes a reference for any character it cannot.
    stream.setCodec(codec ? codec : QTextCodec::codecForName("UTF-8"));
    node.save(stream, indent);
    stream.flush();
    return saved;
}

} // namespace

void XmlElementWriter::startRoot(const QString& tag)
{
    m_text.clear();
    m_bytes.resize(0);
    m_rootTag = tag;
    m_rootHasChildren = false;
    m_text += QLatin1Char('<') + tag;
}

void XmlElementWriter::writeChild(const QDomElement& element)
{
    if (!m_rootHasChildren) {
        m_text += QLatin1String(">\n");
        m_rootHasChildren = true;
    }
    const int mark = m_text.size();
    if (writeElement(element, 1)) {
        makeCarriableFrom(mark);
        if (m_text.size() >= FlushSize)
            flush();
        return;
    }
    m_text.truncate(mark);
    // The document's own writer puts a lone node one level down, where a
    // child of the root stands.
    m_text += carriable(savedAsTheDocument(element, m_indent));
    flush();
}

void XmlElementWriter::endRoot()
{
    if (m_rootHasChildren)
        m_text += QLatin1String("</") + m_rootTag + QLatin1String(">\n");
    else
        m_text += QLatin1String("/>\n");
    flush();
}

void XmlElementWriter::flush()
{
    m_bytes += m_text.toUtf8();
    // Keeps its room for the next children.
    m_text.resize(0);
}

void XmlElementWriter::appendEscapedText(QString& out, const QString& value)
{
    const QChar* const begin = value.constData();
    const int size = value.size();
    int plainFrom = 0;
    for (int i = 0; i < size; ++i) {
        const ushort c = begin[i].unicode();
        const char* replacement = nullptr;
        if (c == '<')
            replacement = "&lt;";
        else if (c == '&')
            replacement = "&amp;";
        else if (c == '\r')
            replacement = "&#xd;";
        else if (c == '>' && i >= 2 && begin[i - 1] == QLatin1Char(']') && begin[i - 2] == QLatin1Char(']'))
            replacement = "&gt;";
        else
            continue;
        out.append(begin + plainFrom, i - plainFrom);
        out += QLatin1String(replacement);
        plainFrom = i + 1;
    }
    out.append(begin + plainFrom, size - plainFrom);
}

QString XmlElementWriter::carriable(const QString& written)
{
    const QChar* const begin = written.constData();
    const int size = written.size();
    int i = 0;
    while (i < size && !isUncarriable(begin, size, i))
        ++i;
    if (i == size)
        return written;
    QString out;
    out.reserve(size + 16);
    int plainFrom = 0;
    for (; i < size; ++i) {
        if (!isUncarriable(begin, size, i))
            continue;
        out.append(begin + plainFrom, i - plainFrom);
        appendReference(out, begin[i].unicode());
        plainFrom = i + 1;
    }
    out.append(begin + plainFrom, size - plainFrom);
    return out;
}

void XmlElementWriter::makeCarriableFrom(int mark)
{
    // Markup is ASCII, so no pair is cut at the mark; texts side by side
    // are judged as one, as in the whole document.
    const QChar* const begin = m_text.constData() + mark;
    const int size = m_text.size() - mark;
    for (int i = 0; i < size; ++i) {
        if (isUncarriable(begin, size, i)) {
            const QString tail = carriable(m_text.mid(mark));
            m_text.truncate(mark);
            m_text += tail;
            return;
        }
    }
}

QString XmlElementWriter::documentText(const QDomDocument& document, int indent)
{
    return carriable(document.toString(indent));
}

QString XmlElementWriter::elementText(const QDomElement& element, int indent, QTextCodec* codec)
{
    return carriable(savedAsTheDocument(element, indent, codec));
}

void XmlElementWriter::appendIndent(int depth)
{
    for (int i = depth * m_indent; i > 0; --i)
        m_text += QLatin1Char(' ');
}

bool XmlElementWriter::writeElement(const QDomElement& element, int depth)
{
    if (element.hasAttributes())
        return false;
    // Line breaks and indents as the document writes them: none next to a
    // text, so that texts keep their exact value. Under the root stand
    // only elements, wherever this one came from.
    const bool underRoot = depth == 1;
    const QDomNode previous = element.previousSibling();
    if (underRoot || previous.isNull() || !previous.isText())
        appendIndent(depth);
    const QString tag = element.tagName();
    m_text += QLatin1Char('<');
    m_text += tag;
    const QDomNode first = element.firstChild();
    if (first.isNull()) {
        m_text += QLatin1String("/>");
    } else {
        m_text += QLatin1Char('>');
        if (!first.isText())
            m_text += QLatin1Char('\n');
        QDomNode last;
        for (QDomNode child = first; !child.isNull(); child = child.nextSibling()) {
            if (child.isText() && !child.isCDATASection())
                appendEscapedText(m_text, child.nodeValue());
            else if (!child.isElement() || !writeElement(child.toElement(), depth + 1))
                return false;
            last = child;
        }
        if (!last.isText())
            appendIndent(depth);
        m_text += QLatin1String("</");
        m_text += tag;
        m_text += QLatin1Char('>');
    }
    const QDomNode next = element.nextSibling();
    if (underRoot || next.isNull() || !next.isText())
        m_text += QLatin1Char('\n');
    return true;
}
