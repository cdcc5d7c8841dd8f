#pragma once

#include <QCoreApplication>
#include <QString>

class QByteArray;
class QDomDocument;

// Reads the XML of map and show files into a document. Each step that can
// refuse a file (reading it, its nesting, its syntax, its root) gives false
// and, when asked, a reason in words a user can act on.
class XmlDocumentReader
{
    Q_DECLARE_TR_FUNCTIONS(XmlDocumentReader)

public:
    XmlDocumentReader() = delete;

    // The document parser, and the readers of the records below it, descend
    // one call per nesting level; a text nested deeper than any map or show
    // is refused before it is parsed, so that a crafted file cannot exhaust
    // the stack.
    static constexpr int MaxNesting = 256;

    // The whole file as bytes, or as text (read in text mode).
    static bool readBytes(const QString& path, QByteArray& bytes, QString* reason);
    static bool readText(const QString& path, QString& text, QString* reason);

    // The text of a file's bytes, decoded as parse decodes them.
    static QString decode(const QByteArray& bytes);

    // Checks the nesting, then parses. Nesting is measured whatever the text
    // holds: a text the measuring scan cannot read to its end goes on to the
    // parser only when it is too short to nest that deep. Bytes are decoded
    // as the parser decodes them (byte order mark, declared encoding, UTF-8).
    static bool parse(const QByteArray& bytes, QDomDocument& document, QString* reason,
                      bool namespaceProcessing = false);
    static bool parse(const QString& text, QDomDocument& document, QString* reason,
                      bool namespaceProcessing = false);

    // The nesting check of parse alone, for a caller that parses itself.
    static bool checkNesting(const QString& text, QString* reason, bool namespaceProcessing = false);

    // Whether the document holds one element named tag and nothing beside
    // it: no declaration, no comment.
    static bool hasOnlyRoot(const QDomDocument& document, const QString& tag, QString* reason);
};
