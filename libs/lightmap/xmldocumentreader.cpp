#include "xmldocumentreader.h"

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QTextStream>
#include <QXmlStreamReader>

namespace {

void setReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

// False when elements nest deeper than the limit. The scan keeps no call
// per level; text that is not well-formed is left to the parser's message.
template <typename Source>
bool nestingWithinLimit(const Source& source)
{
    QXmlStreamReader reader(source);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > XmlDocumentReader::MaxNesting)
                return false;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return true;
}

template <typename Source>
bool parseChecked(const Source& source, QDomDocument& document, QString* reason, bool namespaceProcessing)
{
    if (!nestingWithinLimit(source)) {
        setReason(reason, XmlDocumentReader::tr("Elements are nested deeper than %1 levels.")
                              .arg(XmlDocumentReader::MaxNesting));
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(source, namespaceProcessing, &message, &line, &column)) {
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
    return parseChecked(bytes, document, reason, namespaceProcessing);
}

bool XmlDocumentReader::parse(const QString& text, QDomDocument& document, QString* reason,
                              bool namespaceProcessing)
{
    return parseChecked(text, document, reason, namespaceProcessing);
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
