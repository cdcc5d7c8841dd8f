#include "xmldocumentreader.h"

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>
#include <QXmlStreamReader>

namespace {

void setReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

// Start tags a text can hold at most: every "<" that opens neither an end
// tag, a comment or declaration, nor a processing instruction. Counted on
// the text itself, whatever else it holds, so it bounds the nesting the
// document parser could build from it.
int startTagBound(const QString& text)
{
    int count = 0;
    const int last = text.size() - 1;
    for (int i = 0; i < last; ++i) {
        if (text.at(i) != QLatin1Char('<'))
            continue;
        const QChar next = text.at(i + 1);
        if (next != QLatin1Char('/') && next != QLatin1Char('!') && next != QLatin1Char('?'))
            ++count;
    }
    return count;
}

// Whether the text may go on to the document parser; false, with the reason,
// when elements nest deeper than the limit. The scan keeps no call per level.
// It stops on text it refuses, which the document parser may still accept (a
// control character, say) and then descend through whatever follows: such a
// text goes on only when it holds too few start tags to nest that deep at
// all, so that a small damaged file keeps the parser's own message.
bool nestingChecked(const QString& text, bool namespaceProcessing, QString* reason)
{
    const QString tooDeep =
        XmlDocumentReader::tr("Elements are nested deeper than %1 levels.").arg(XmlDocumentReader::MaxNesting);
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(namespaceProcessing);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > XmlDocumentReader::MaxNesting) {
                setReason(reason, tooDeep);
                return false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (!reader.hasError() || startTagBound(text) <= XmlDocumentReader::MaxNesting)
        return true;
    setReason(reason, XmlDocumentReader::tr("The file is not well-formed XML: %1 at line %2, column %3.")
                          .arg(reader.errorString())
                          .arg(reader.lineNumber())
                          .arg(reader.columnNumber()));
    return false;
}

// The text of a file's bytes, decoded as the document parser decodes bytes:
// UTF-32 or UTF-16 by a byte order mark or by the first "<", then by the
// encoding the declaration names, UTF-8 otherwise. The text is what is both
// measured and parsed, so the two can never see different documents.
QString decoded(const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForUtfText(bytes, nullptr);
    if (!codec) {
        const char* mib = "UTF-8";
        if (bytes.startsWith(QByteArray("<\0\0\0", 4)))
            mib = "UTF-32LE";
        else if (bytes.startsWith(QByteArray("\0\0\0<", 4)))
            mib = "UTF-32BE";
        else if (bytes.startsWith(QByteArray("<\0", 2)))
            mib = "UTF-16LE";
        else if (bytes.startsWith(QByteArray("\0<", 2)))
            mib = "UTF-16BE";
        codec = QTextCodec::codecForName(mib);
    }
    QString text = codec->toUnicode(bytes);
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*?\\sencoding\\s*=\\s*[\"']([A-Za-z][A-Za-z0-9._-]*)[\"']"));
    const QRegularExpressionMatch match = declaration.match(text.left(512));
    if (match.hasMatch()) {
        QTextCodec* declared = QTextCodec::codecForName(match.captured(1).toLatin1());
        if (declared && declared->mibEnum() != codec->mibEnum())
            text = declared->toUnicode(bytes);
    }
    return text;
}

bool parseChecked(const QString& text, QDomDocument& document, QString* reason, bool namespaceProcessing)
{
    if (!nestingChecked(text, namespaceProcessing, reason))
        return false;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, namespaceProcessing, &message, &line, &column)) {
        setReason(reason, XmlDocumentReader::tr("The file is not well-formed XML: %1 at line %2, column %3.")
                              .arg(message)
                              .arg(line)
                              .arg(column));
        return false;
    }
    return true;
}

bool openForReading(QFile& file, QIODevice::OpenMode mode, QString* reason)
{
    if (file.open(mode))
        return true;
    setReason(reason, XmlDocumentReader::tr("The file cannot be read: %1.").arg(file.errorString()));
    return false;
}

} // namespace

bool XmlDocumentReader::readBytes(const QString& path, QByteArray& bytes, QString* reason)
{
    QFile file(path);
    if (!openForReading(file, QIODevice::ReadOnly, reason))
        return false;
    bytes = file.readAll();
    return true;
}

bool XmlDocumentReader::readText(const QString& path, QString& text, QString* reason)
{
    QFile file(path);
    if (!openForReading(file, QIODevice::ReadOnly | QIODevice::Text, reason))
        return false;
    QTextStream stream(&file);
    text = stream.readAll();
    return true;
}

bool XmlDocumentReader::parse(const QByteArray& bytes, QDomDocument& document, QString* reason,
                              bool namespaceProcessing)
{
    return parseChecked(decoded(bytes), document, reason, namespaceProcessing);
}

QString XmlDocumentReader::decode(const QByteArray& bytes)
{
    return decoded(bytes);
}

bool XmlDocumentReader::parse(const QString& text, QDomDocument& document, QString* reason,
                              bool namespaceProcessing)
{
    return parseChecked(text, document, reason, namespaceProcessing);
}

bool XmlDocumentReader::checkNesting(const QString& text, QString* reason, bool namespaceProcessing)
{
    return nestingChecked(text, namespaceProcessing, reason);
}

bool XmlDocumentReader::hasOnlyRoot(const QDomDocument& document, const QString& tag, QString* reason)
{
    const int topLevel = document.childNodes().count();
    if (topLevel != 1) {
        setReason(reason, tr("The file holds %1 nodes at its top level; only one \"%2\" element may stand there.")
                              .arg(topLevel)
                              .arg(tag));
        return false;
    }
    const QDomNode root = document.firstChild();
    if (!root.isElement() || root.toElement().tagName() != tag) {
        setReason(reason, tr("The root element is \"%1\", not \"%2\".").arg(root.nodeName(), tag));
        return false;
    }
    return true;
}
