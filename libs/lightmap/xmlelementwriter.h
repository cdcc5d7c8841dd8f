#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;
class QDomElement;
class QDomNode;
class QTextCodec;

// Writes a document of one root element, child by child, as the same bytes
// QDomDocument::toString (then UTF-8) gives for it, without the whole
// document ever being built: each child may come from a small document of
// its own and be freed once written.
//
// What XML cannot carry as it stands is written as the reader takes it back:
// U+FFFE and U+FFFF, which the document parser takes for the end of its
// input, and halves of surrogate pairs standing alone, which UTF-8 cannot
// hold, become character references to the same code unit. Every other
// character is written as QDomDocument writes it.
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

    // Text that QDomDocument wrote, with what XML cannot carry made
    // references. Only the texts and attribute values of a document can
    // hold such units, so only they change.
    static QString carriable(const QString& written);
    // A whole document as toString(indent) writes it, and a lone element
    // as QDomNode::save writes it to a stream of the codec (UTF-8 when none
    // is given: references only for what XML cannot carry), both made
    // carriable.
    static QString documentText(const QDomDocument& document, int indent);
    static QString elementText(const QDomElement& element, int indent, QTextCodec* codec = nullptr);

private:
    // Writes elements without attributes and texts; false, with part
    // written, at any other node, which the document's own writer takes.
    bool writeElement(const QDomElement& element, int depth);
    void appendIndent(int depth);
    // Makes the text written since mark carriable.
    void makeCarriableFrom(int mark);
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
