/*
 * Writes colours into drag payloads and reads them back from any QMimeData, whether it comes from
 * a drop or a paste. Every reader goes through payloadItems and then looks ids up in the
 * VtColorLibrary singleton. Magenta is returned when no colour can be read. startColorDrag builds
 * a one-item payload and a thumbnail, then hands the QDrag to runDrag. The enable switch and the
 * replaceable runner are process-wide state shared by every caller.
 */
#include "colordrag.h"

#include "colorscreenrepresentation.h"
#include "colorthumbnail.h"
#include "vtcolorlibrary.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

namespace VtColorPickerLib {

namespace {

// The cursor sits at this offset inside the drag pixmap.
const QPoint DragHotSpot(16, 16);

ColorDrag::DragRunner& dragRunner()
{
    // A function-local static built on first use. It starts as an empty std::function, so runDrag
    // falls back to exec.
    static ColorDrag::DragRunner runner;
    return runner;
}

QString mimeType()
{
    return QString::fromLatin1(VtColor::MimeType);
}

QString foreignType()
{
    return QString::fromLatin1(ColorDrag::ForeignMimeType);
}

// A foreign key counts only when the library knows it as something other
// than the key itself.
VtColor foreignColor(const QString& key)
{
    VtColorLibrary* library = VtColorLibrary::Instance();
    if (library->getName(key, VtColorLibrary::NoDescriptor) != key)
        return library->get(key);
    // Magenta marks a foreign key the library does not know.
    return VtColor(Qt::magenta);
}

} // namespace

const char* const ColorDrag::ForeignMimeType = "x-tintora3/color";
const char* const ColorDrag::OriginatingPresetMimeType = "data/x-vtcolor-originatingPreset";

bool ColorDrag::m_colorDraggingEnabled = true;

ColorDrag::ColorDrag() = default;

QString ColorDrag::encodeItem(const QString& item)
{
    // "%" must be escaped first, or the "%" of a freshly written "%2C" would become "%252C". For
    // example, "a,b%" becomes "a%2Cb%25".
    QString encoded = item;
    encoded.replace(QLatin1Char('%'), QLatin1String("%25"));
    encoded.replace(QLatin1Char(','), QLatin1String("%2C"));
    return encoded;
}

QString ColorDrag::decodeItem(const QString& item)
{
    if (!item.contains(QLatin1Char('%')))
        return item;
    // Only the two escapes the writers make; any other "%" stays as it is.
    QString decoded;
    // For example, "a%2Cb%25x%41" decodes to "a,b%x%41".
    decoded.reserve(item.size());
    for (int i = 0; i < item.size(); ++i) {
        // Near the end midRef gives fewer than three characters, so a trailing "%2" is copied
        // unchanged. The i += 2 plus the loop's ++i skips a whole escape.
        const QStringRef next = item.midRef(i, 3);
        if (next == QLatin1String("%2C")) {
            decoded += QLatin1Char(',');
            i += 2;
        } else if (next == QLatin1String("%25")) {
            decoded += QLatin1Char('%');
            i += 2;
        } else {
            decoded += item.at(i);
        }
    }
    return decoded;
}

QStringList ColorDrag::payloadItems(const QMimeData* data, const QString& type)
{
    if (!data || !data->hasFormat(type))
        return QStringList();
    QByteArray bytes = data->data(type);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // An empty payload still splits into one empty item, which is why the family readers skip
    // empty items.
    QStringList items = QString::fromUtf8(bytes).split(QLatin1Char(','));
    if (type != foreignType()) {
        for (QString& item : items)
            item = decodeItem(item);
    }
    return items;
}

bool ColorDrag::mimeDataHasColor(const QMimeData* data)
{
    // A plain Qt colour counts here, although the readers below look only at the two library
    // types.
    return data && (data->hasColor() || data->hasFormat(foreignType()) || data->hasFormat(mimeType()));
}

QString ColorDrag::getColorUidFromMimeData(const QMimeData* data)
{
    if (!data)
        return QString();
    // The foreign type is tested first, so it wins when both types are present.
    if (data->hasFormat(foreignType()))
        return payloadItems(data, foreignType()).value(0);
    if (data->hasFormat(mimeType()))
        return VtColorLibrary::UidAndValueToUid(payloadItems(data, mimeType()).value(0));
    return QString();
}

VtColor ColorDrag::getColorFromMimeData(const QMimeData* data)
{
    if (!data)
        return VtColor(Qt::magenta);
    // value(0) is safe: once the format is present, the split always gives at least one item.
    if (data->hasFormat(foreignType()))
        return foreignColor(payloadItems(data, foreignType()).value(0));
    if (data->hasFormat(mimeType()))
        return VtColorLibrary::Instance()->get(payloadItems(data, mimeType()).value(0));
    return VtColor(Qt::magenta);
}

QList<VtColor> ColorDrag::getColorListFromMimeData(const QMimeData* data)
{
    QList<VtColor> colors;
    if (!data)
        return colors;
    if (data->hasFormat(foreignType())) {
        // Foreign items are not filtered, so each item, even an empty one, yields one colour.
        for (const QString& key : payloadItems(data, foreignType()))
            colors << foreignColor(key);
    } else if (data->hasFormat(mimeType())) {
        VtColorLibrary* library = VtColorLibrary::Instance();
        for (const QString& item : payloadItems(data, mimeType())) {
            if (!item.isEmpty())
                colors << library->get(item);
        }
    }
    return colors;
}

QStringList ColorDrag::getColorUidListFromMimeData(const QMimeData* data)
{
    QStringList ids;
    if (!data)
        return ids;
    // With neither format present, payloadItems finds no mimeType data and the list stays empty.
    const QString type = data->hasFormat(foreignType()) ? foreignType() : mimeType();
    for (const QString& item : payloadItems(data, type)) {
        if (!item.isEmpty())
            ids << VtColorLibrary::UidAndValueToUid(item);
    }
    return ids;
}

QStringList ColorDrag::getColorNameListFromMimeData(const QMimeData* data)
{
    return payloadItems(data, QString::fromLatin1(VtColor::NameMimeType));
}

QStringList ColorDrag::getVendorIDListFromMimeData(const QMimeData* data)
{
    return payloadItems(data, QString::fromLatin1(VtColor::VendorIdMimeType));
}

void ColorDrag::startColorDrag(QWidget* source, const QString& text)
{
    // The spec comes from parsing the text itself.
    startColorDrag(source, text, VtColor(text).spec);
}

void ColorDrag::startColorDrag(QWidget* source, const QString& text, VtColor::Spec spec)
{
    if (!m_colorDraggingEnabled)
        return;
    // The drag is parented to the source. QDrag takes ownership of the mime data given to it.
    auto* drag = new QDrag(source);
    drag->setHotSpot(DragHotSpot);

    const VtColor color = VtColorLibrary::Instance()->get(text);
    auto* payload = new QMimeData;
    payload->setData(mimeType(), encodeItem(text).toUtf8());
    drag->setMimeData(payload);

    // The pixmap starts unfilled; the thumbnail background paints every pixel of it.
    QPixmap pixmap(ColorThumbnail::DragSize, ColorThumbnail::DragSize);
    // The pixmap shows the colour as the screen would render it for the given spec, not its raw
    // value.
    const VtColor screen(ColorScreenRepresentation::instance()->getScreenRepresentationColor(color, spec));
    ColorThumbnail::drawColorThumbnailOnPixmap(pixmap, screen, ColorThumbnail::DragSize, 0);
    drag->setPixmap(pixmap);

    runDrag(drag, Qt::CopyAction);
}

void ColorDrag::drawColorDragOnPixmap(QPixmap& pixmap, VtColor color)
{
    ColorThumbnail::drawColorThumbnailOnPixmap(pixmap, color, ColorThumbnail::DragSize, 0);
}

void ColorDrag::setColorDraggingEnabled(bool enabled)
{
    m_colorDraggingEnabled = enabled;
}

bool ColorDrag::colorDraggingEnabled()
{
    return m_colorDraggingEnabled;
}

void ColorDrag::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

Qt::DropAction ColorDrag::runDrag(QDrag* drag, Qt::DropActions actions)
{
    if (dragRunner())
        return dragRunner()(drag, actions);
    // Only copying is offered.
    return drag->exec(actions);
}

} // namespace VtColorPickerLib
