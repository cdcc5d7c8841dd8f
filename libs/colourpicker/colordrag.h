#pragma once

#include "vtcolor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QDrag;
class QMimeData;
class QPixmap;
class QWidget;

namespace VtColorPickerLib {

// How colours travel by drag and drop and by the clipboard: the readers that
// every drop and paste target uses, the single-colour drag, and the switch
// that turns colour drags on and off for the whole process.
//
// Payload texts hold items joined by ","; an item of "data/x-vtcolor" is a
// library id directly followed by a text form, or a text form alone. The
// "data/x-vtcolor" family is stored as UTF-8 with "%" written "%25" and ","
// written "%2C" inside an item, so names with commas or non-ASCII letters
// survive; ids and text forms never hold either, so their bytes are plain.
// "x-tintora3/color" comes from outside the system and is read unchanged,
// and read in preference to "data/x-vtcolor".
class ColorDrag
{
public:
    using DragRunner = std::function<Qt::DropAction(QDrag* drag, Qt::DropActions actions)>;

    static const char* const ForeignMimeType;        // "x-tintora3/color"
    static const char* const OriginatingPresetMimeType; // "data/x-vtcolor-originatingPreset"

    ColorDrag();

    static bool mimeDataHasColor(const QMimeData* data);
    static QString getColorUidFromMimeData(const QMimeData* data);
    static VtColor getColorFromMimeData(const QMimeData* data);
    static QList<VtColor> getColorListFromMimeData(const QMimeData* data);
    static QStringList getColorUidListFromMimeData(const QMimeData* data);
    static QStringList getColorNameListFromMimeData(const QMimeData* data);
    static QStringList getVendorIDListFromMimeData(const QMimeData* data);

    // Drags one colour given by its payload text; nothing while colour
    // dragging is switched off.
    static void startColorDrag(QWidget* source, const QString& text);
    static void startColorDrag(QWidget* source, const QString& text, VtColor::Spec spec);
    static void drawColorDragOnPixmap(QPixmap& pixmap, VtColor color);
    static void setColorDraggingEnabled(bool enabled);
    static bool colorDraggingEnabled();

    // Every colour drag of the picker and the library tree runs through
    // this; the default is QDrag::exec. An empty runner restores it.
    static void setDragRunner(DragRunner runner);
    static Qt::DropAction runDrag(QDrag* drag, Qt::DropActions actions);

    // One item of a "data/x-vtcolor" family payload, written and read back.
    static QString encodeItem(const QString& item);
    static QString decodeItem(const QString& item);
    // The items of a family type (decoded) or of "x-tintora3/color" (as they
    // stand): the bytes up to the first zero byte, split at every ",".
    // Empty when the type is absent.
    static QStringList payloadItems(const QMimeData* data, const QString& type);

private:
    static bool m_colorDraggingEnabled;
};

} // namespace VtColorPickerLib
