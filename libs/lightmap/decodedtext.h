#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <utility>

class QTextCodec;

// The text of a file's bytes in one codec, and whether the codec decoded
// every byte. Qt's UTF-8 codec counts the bytes it cannot decode; its
// UTF-16 and UTF-32 codecs pass on surrogates without their other half,
// which are looked for. The system's codecs put U+FFFD (or U+001A) in
// place of bytes they cannot decode and count nothing: such a character is
// taken for undecoded bytes unless the bytes hold its own encoding as often
// as the text holds it. So a valid U+FFFD or U+001A is kept, and an
// encoding whose bytes do not come back alike from its encoder is read.
class DecodedText
{
public:
    // Decodes the bytes once.
    DecodedText(QTextCodec* codec, const QByteArray& bytes);

    QTextCodec* codec() const { return m_codec; }
    const QString& text() const { return m_text; }
    QString takeText() { return std::move(m_text); }
    bool isWhole() const { return m_whole; }

    // The line of the first bytes that stand for no character, counted
    // from 1; a sequence cut off at the end lies on the last line. Costs
    // one more decode.
    int lineOfFirstUndecoded() const;

private:
    // Where in the text of `size` bytes the first U+FFFD or U+001A lies that
    // the bytes do not hold; -1 when there is none.
    int firstUnexplained(QStringView text, const char* bytes, int size) const;
    // The line ends in a piece that holds undecoded bytes before the first.
    int linesBeforeUndecoded(QStringView piece, const char* bytes, int size) const;
    const QByteArray& encodingOf(ushort c) const;

    QTextCodec* m_codec;
    QByteArray m_bytes;
    QString m_text;
    bool m_countsItself;
    bool m_whole = false;
    int m_malformedLine = 0;
    mutable bool m_encodingsKnown = false;
    mutable QByteArray m_replacementBytes;
    mutable QByteArray m_substituteBytes;
};
