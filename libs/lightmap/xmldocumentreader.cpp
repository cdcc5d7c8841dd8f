#include "xmldocumentreader.h"

#include "decodedtext.h"

#include <QByteArray>
#include <QDomDocument>
#include <QFile>
#include <QStringView>
#include <QTextCodec>

namespace {

void setReason(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}

// ---- Entities and nesting -----------------------------------------------------

bool startsAt(const QString& text, int at, QLatin1String what)
{
    return QStringView(text).mid(at).startsWith(what);
}

// Just past the first `what` from `from` on; the end when there is none.
int pastText(const QString& text, int from, QLatin1String what)
{
    const int at = text.indexOf(what, from);
    return at < 0 ? text.size() : at + what.size();
}

// Just past the quoted literal whose quote stands at `from`.
int pastQuoted(const QString& text, int from)
{
    const int end = text.indexOf(text.at(from), from + 1);
    return end < 0 ? text.size() : end + 1;
}

// Just past the declaration "<!...>" at `from`, quoted literals and, where
// allowed, an internal subset included. An entity declaration met on the
// way sets entities. A subset's declarations are read without subsets of
// their own, so the scan keeps no call per level.
int pastDeclaration(const QString& text, int from, bool withSubset, bool& entities)
{
    if (startsAt(text, from, QLatin1String("<!ENTITY")))
        entities = true;
    const int size = text.size();
    int i = from + 2;
    while (i < size) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            i = pastQuoted(text, i);
        } else if (c == QLatin1Char('>')) {
            return i + 1;
        } else if (c == QLatin1Char('[') && withSubset) {
            ++i;
            while (i < size && text.at(i) != QLatin1Char(']')) {
                if (text.at(i) != QLatin1Char('<'))
                    ++i;
                else if (startsAt(text, i, QLatin1String("<!--")))
                    i = pastText(text, i + 4, QLatin1String("-->"));
                else if (startsAt(text, i, QLatin1String("<?")))
                    i = pastText(text, i + 2, QLatin1String("?>"));
                else if (startsAt(text, i, QLatin1String("<!")))
                    i = pastDeclaration(text, i, false, entities);
                else
                    ++i;
            }
            ++i;
        } else {
            ++i;
        }
    }
    return size;
}

enum class Scan { Taken, DeclaresEntities, TooDeep };

// Reads the markup of the text as the document parser does, without
// judging anything but entity declarations and depth: comments, sections,
// instructions and declarations are passed over, attribute values too, and
// characters or references a stricter reader refuses do not stop it. A text
// the parser accepts is measured exactly; any other text at least as deep
// as the parser could nest it before its error, so that no text nested too
// deep for the parser ever reaches it.
Scan scanned(const QString& text)
{
    const int size = text.size();
    int depth = 0;
    int i = 0;
    while ((i = text.indexOf(QLatin1Char('<'), i)) >= 0) {
        if (startsAt(text, i, QLatin1String("<!--"))) {
            i = pastText(text, i + 4, QLatin1String("-->"));
        } else if (startsAt(text, i, QLatin1String("<![CDATA["))) {
            i = pastText(text, i + 9, QLatin1String("]]>"));
        } else if (startsAt(text, i, QLatin1String("<?"))) {
            i = pastText(text, i + 2, QLatin1String("?>"));
        } else if (startsAt(text, i, QLatin1String("<!"))) {
            bool entities = false;
            i = pastDeclaration(text, i, true, entities);
            if (entities)
                return Scan::DeclaresEntities;
        } else if (startsAt(text, i, QLatin1String("</"))) {
            depth = qMax(0, depth - 1);
            i = pastText(text, i + 2, QLatin1String(">"));
        } else {
            // A start tag, to its ">" past any quoted value.
            int end = i + 1;
            while (end < size && text.at(end) != QLatin1Char('>')) {
                const QChar c = text.at(end);
                end = c == QLatin1Char('"') || c == QLatin1Char('\'') ? pastQuoted(text, end) : end + 1;
            }
            const bool empty = end < size && text.at(end - 1) == QLatin1Char('/');
            if (!empty && ++depth > XmlDocumentReader::MaxNesting)
                return Scan::TooDeep;
            i = end + 1;
        }
    }
    return Scan::Taken;
}

QString entitiesReason(XmlDocumentReader::Kind kind)
{
    switch (kind) {
    case XmlDocumentReader::Kind::ShowFile:
        return XmlDocumentReader::tr("The file declares XML entities, which a show file never holds.");
    case XmlDocumentReader::Kind::ColourList:
        return XmlDocumentReader::tr("The file declares XML entities, which a color list never holds.");
    case XmlDocumentReader::Kind::MapFile:
        break;
    }
    return XmlDocumentReader::tr("The file declares XML entities, which a map file never holds.");
}

// ---- Decoding -----------------------------------------------------------------

bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The encoding an XML declaration at the very start names, found as the
// document parser finds it: the first quoted text after "encoding" before
// the declaration's first ">". Empty when none is named. Only "<?xml"
// followed by white space declares: "<?xml-stylesheet ...?>" is an
// instruction like any other.
QString declaredEncoding(const QString& text)
{
    if (!text.startsWith(QLatin1String("<?xml")) || text.size() < 6 || !isXmlSpace(text.at(5)))
        return QString();
    const int end = text.indexOf(QLatin1Char('>'));
    if (end < 0)
        return QString();
    int at = int(QStringView(text).left(end).indexOf(QLatin1String("encoding")));
    if (at < 0)
        return QString();
    while (at < end && text.at(at) != QLatin1Char('"') && text.at(at) != QLatin1Char('\''))
        ++at;
    int close = at + 1;
    while (close < end && text.at(close) != QLatin1Char('"') && text.at(close) != QLatin1Char('\''))
        ++close;
    return at < end ? text.mid(at + 1, close - at - 1) : QString();
}

// The codec the document parser starts with: UTF-32 or UTF-16 by a byte
// order mark or by the first "<", UTF-8 otherwise.
QTextCodec* initialCodec(const QByteArray& bytes)
{
    if (QTextCodec* marked = QTextCodec::codecForUtfText(bytes, nullptr))
        return marked;
    const char* name = "UTF-8";
    if (bytes.startsWith(QByteArray("<\0\0\0", 4)))
        name = "UTF-32LE";
    else if (bytes.startsWith(QByteArray("\0\0\0<", 4)))
        name = "UTF-32BE";
    else if (bytes.startsWith(QByteArray("<\0", 2)))
        name = "UTF-16LE";
    else if (bytes.startsWith(QByteArray("\0<", 2)))
        name = "UTF-16BE";
    return QTextCodec::codecForName(name);
}

// Line ends as XML takes them before it parses: CR LF, and a CR alone, as
// LF. The document parser itself keeps carriage returns.
void takeLineEnds(QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// ---- Parsing ------------------------------------------------------------------

bool parseChecked(const QString& text, QDomDocument& document, QString* reason, bool namespaceProcessing,
                  XmlDocumentReader::Kind kind)
{
    if (!XmlDocumentReader::check(text, reason, kind))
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
    // Bytes as they stand: dropping every byte 0x0D before decoding would
    // cut characters of UTF-16 and UTF-32 in two.
    QFile file(path);
    if (!openForReading(file, QIODevice::ReadOnly, reason))
        return false;
    if (!decode(file.readAll(), text, reason))
        return false;
    takeLineEnds(text);
    return true;
}

bool XmlDocumentReader::decode(const QByteArray& bytes, QString& text, QString* reason)
{
    DecodedText decoded(initialCodec(bytes), bytes);
    // The declaration is read from that text; a file that names another
    // encoding is decoded once more, in it.
    const QString declared = declaredEncoding(decoded.text());
    if (!declared.isEmpty()) {
        QTextCodec* named = QTextCodec::codecForName(declared.toLatin1());
        if (!named) {
            text.clear();
            setReason(reason, tr("The file declares the encoding \"%1\", which this program cannot read.")
                                  .arg(declared));
            return false;
        }
        if (named->mibEnum() != decoded.codec()->mibEnum())
            decoded = DecodedText(named, bytes);
    }
    if (decoded.isWhole()) {
        text = decoded.takeText();
        return true;
    }
    text.clear();
    setReason(reason, tr("Line %1 of the file holds bytes that are not valid %2 text.")
                          .arg(decoded.lineOfFirstUndecoded())
                          .arg(QString::fromLatin1(decoded.codec()->name())));
    return false;
}

bool XmlDocumentReader::parse(const QByteArray& bytes, QDomDocument& document, QString* reason,
                              bool namespaceProcessing, Kind kind)
{
    QString text;
    return decode(bytes, text, reason) && parseChecked(text, document, reason, namespaceProcessing, kind);
}

bool XmlDocumentReader::parse(const QString& text, QDomDocument& document, QString* reason,
                              bool namespaceProcessing, Kind kind)
{
    return parseChecked(text, document, reason, namespaceProcessing, kind);
}

bool XmlDocumentReader::check(const QString& text, QString* reason, Kind kind)
{
    switch (scanned(text)) {
    case Scan::Taken:
        return true;
    case Scan::DeclaresEntities:
        setReason(reason, entitiesReason(kind));
        return false;
    case Scan::TooDeep:
        break;
    }
    setReason(reason, tr("Elements are nested deeper than %1 levels.").arg(MaxNesting));
    return false;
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
