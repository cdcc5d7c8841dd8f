#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QDomElement;

// Reads the bytes of a map file and hands each element under the root to
// a caller as a small document fragment of its own, so that a large map
// never lives in memory as one document, and the cost of a general parser
// is spent only where the text needs one.
//
// Only the plain form a map is saved in is taken: UTF-8 without a byte
// order mark, starting with its root; one root "map" and nothing beside it;
// elements with simple names and no attributes, each holding either text
// or elements; texts of characters and the predefined and numeric
// references. Comments, sections, instructions, declarations, carriage
// returns, characters a parser may refuse, references outside the first
// plane and anything not well-formed are not: for such bytes scan() says
// no, and the caller parses them as a whole document, keeping that
// parser's verdicts and messages.
class MapStreamReader
{
public:
    // The bytes are read where they stand: they must outlive the reader.
    explicit MapStreamReader(const QByteArray& bytes);

    // Walks all the bytes; whether they are a map this reader takes.
    bool scan();
    // The elements under the root, once scan() took the text.
    int recordCount() const { return m_recordCount; }

    // Hands each element under the root, in order, to handle; only after
    // scan() took the text.
    void read(const std::function<void(QDomElement&)>& handle) const;

    // Whether the document parser drops a text that holds only these
    // characters, as it does with all white space, non-breaking included.
    static bool isDroppedText(const QString& text);

private:
    const QByteArray& m_bytes;
    int m_recordCount = 0;
};
