#pragma once

#include <QCoreApplication>
#include <QString>

class QByteArray;
class QDomDocument;

// Reads the XML of map, show and colour-list files, and of the clipboard of
// effects, into a document. Each step that can refuse a file (reading it,
// its encoding, its entities, its nesting, its syntax, its root) gives
// false and, when asked, a reason in words a user can act on.
class XmlDocumentReader
{
    Q_DECLARE_TR_FUNCTIONS(XmlDocumentReader)

public:
    XmlDocumentReader() = delete;

    // The kind of file read, which a reason names.
    enum class Kind { MapFile, ShowFile, ColourList };

    // The document parser, and the readers of the records below it, descend
    // one call per nesting level; a text nested deeper than any map or show
    // is refused before it is parsed, so that a crafted file cannot exhaust
    // the stack.
    static constexpr int MaxNesting = 256;

    // The whole file as bytes; or as text, decoded as decode() does, then
    // with its line ends as XML takes them (CR LF, and a CR alone, as LF).
    static bool readBytes(const QString& path, QByteArray& bytes, QString* reason);
    static bool readText(const QString& path, QString& text, QString* reason);

    // The text of a file's bytes, decoded as the document parser decodes
    // bytes: UTF-32 or UTF-16 by a byte order mark or by the first "<",
    // then by the encoding an XML declaration at the very start names,
    // UTF-8 otherwise. An encoding this program lacks, or bytes that are no
    // text in the encoding, are refused rather than read as U+FFFD,
    // whichever codec reads it; the reason names the line of the first.
    static bool decode(const QByteArray& bytes, QString& text, QString* reason);

    // Decodes, checks, then parses.
    static bool parse(const QByteArray& bytes, QDomDocument& document, QString* reason,
                      bool namespaceProcessing = false, Kind kind = Kind::MapFile);
    static bool parse(const QString& text, QDomDocument& document, QString* reason,
                      bool namespaceProcessing = false, Kind kind = Kind::MapFile);

    // The checks of parse alone, for a caller that parses itself. None of
    // these files declares entities: a flat entity referenced many times
    // passes any nesting limit and fills memory, so a text that declares
    // one is refused. Then the nesting: measured by a scan that reads past
    // whatever the parser may still take, so that the verdict is the
    // parser's for every text it accepts, whatever the text's size.
    static bool check(const QString& text, QString* reason, Kind kind = Kind::MapFile);

    // Whether the document holds one element named tag and nothing beside
    // it: no declaration, no comment.
    static bool hasOnlyRoot(const QDomDocument& document, const QString& tag, QString* reason);
};
