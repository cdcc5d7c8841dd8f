#pragma once

#include <QByteArray>
#include <QString>

class QDomElement;
class QDomNode;

// Writes a document of one root element, child by child, as the same bytes
// QDomDocument::toString (then UTF-8) gives for it, without the whole
// document ever being built: each child may come from a small document of
// its own and be freed once written.
class XmlElementWriter
{
public:
    // Spaces a level, as toString's indent; 0 or more.
    explicit XmlElementWriter(int indent);

    void startRoot(const QString& tag);
    // An element under the root, with everything below it.
    void writeChild(const QDomElement& element);
    void endRoot();

    // Room for about this many bytes, so that a large document is not
    // copied as it grows.
    void reserve(int bytes) { m_bytes.reserve(bytes); }
    // The document written, once the root is ended.
    QByteArray toUtf8() const { return m_bytes; }

    // A text node's value as the document writes it inside an element.
    static void appendEscapedText(QString& out, const QString& value);

private:
    // Writes elements without attributes and texts; false, with part
    // written, at any other node, which the document's own writer takes.
    bool writeElement(const QDomElement& element, int depth);
    void appendIndent(int depth);
    // Moves the text written so far into the bytes. Done between children
    // only, so that no character is ever cut in two.
    void flush();

    int m_indent;
    // The text not yet in the bytes: a few records at most.
    QString m_text;
    QByteArray m_bytes;
    QString m_rootTag;
    bool m_rootHasChildren = false;
};
