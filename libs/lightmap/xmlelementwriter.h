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

    QByteArray toUtf8() const { return m_text.toUtf8(); }

    // A text node's value as the document writes it inside an element.
    static void appendEscapedText(QString& out, const QString& value);

private:
    // Whether the fast writer covers the node and all below it: elements
    // without attributes, and texts. Anything else goes through the
    // document's own writer.
    static bool isPlain(const QDomNode& node);
    void writeElement(const QDomElement& element, int depth);
    void appendIndent(int depth);

    int m_indent;
    QString m_text;
    QString m_rootTag;
    bool m_rootHasChildren = false;
};
