/*
 * Turns TT3 colour-list XML into signals and back. loadDocument walks every ColorLibrary element
 * and its Color children, emitting insertList for each list and then insertColor for each of its
 * colours. createElement builds a fresh list element from parallel string lists.
 */
#include "tt3projecthelper.h"

#include "vtcolorlibrary.h"

namespace {

const QString ListTag = QStringLiteral("ColorLibrary");
const QString ColorTag = QStringLiteral("Color");
// Documents before this version keep old presets in their first colours.
constexpr double OldPresetVersion = 0.96;
constexpr int OldPresetCount = 12;

} // namespace

const char* const TT3ProjectHelper::Format = "TT3";
const char* const TT3ProjectHelper::MissingValue = "empty attribute";

TT3ProjectHelper::TT3ProjectHelper(QObject* parent)
    : QObject(parent)
{
}

bool TT3ProjectHelper::loadDocument(const QDomDocument& doc, QString& error, double version,
                                    QStringList& oldPresets)
{
    const QDomNodeList lists = doc.elementsByTagName(ListTag);
    for (int i = 0; i < lists.size(); ++i) {
        const QDomElement list = lists.at(i).toElement();
        bool numeric = false;
        // Only a decimal integer other than zero marks a user list; a missing, empty or
        // non-numeric attribute gives false.
        const int userFlag = list.attribute(QStringLiteral("isUserLibrary")).toInt(&numeric, 10);
        const bool isUserList = numeric && userFlag != 0;
        // The file's name passes through the library's getNewColorListName, and that result is
        // both announced and passed as each colour's list id.
        const QString name = VtColorLibrary::Instance()->getNewColorListName(list.attribute(QStringLiteral("name")));
        emit insertList(name, isUserList);

        // A list with no Color children is still announced. error is set and the loop goes on, so
        // the message from the last such list is the one kept, and the method still returns true.
        QDomElement color = list.firstChildElement(ColorTag);
        if (color.isNull()) {
            error = tr("Found NULL VtColorLibrary element");
            continue;
        }
        // position counts colours within this list only and starts again at 0 for each list.
        for (int position = 0; !color.isNull(); color = color.nextSiblingElement(ColorTag), ++position) {
            const QString uid = color.attribute(QStringLiteral("uid"));
            const QString missing = QLatin1String(MissingValue);
            // name and value fall back to MissingValue when the attribute is absent; uid,
            // originatingPreset and colorId come back empty instead.
            emit insertColor(uid, color.attribute(QStringLiteral("name"), missing),
                             color.attribute(QStringLiteral("value"), missing),
                             color.attribute(QStringLiteral("originatingPreset")), name,
                             color.attribute(QStringLiteral("colorId")));
            // For example, in a version 0.95 document, a list whose resulting name is empty puts
            // the uids at positions 0 to 11 into oldPresets, and the thirteenth stays out.
            if (version < OldPresetVersion && position < OldPresetCount && name.isEmpty())
                oldPresets << uid;
        }
    }
    return true;
}

QDomElement TT3ProjectHelper::createElement(QDomDocument& doc, bool& ok, const QStringList& uids,
                                            const QStringList& names, const QStringList& values,
                                            const QStringList& originatingPresets, const QStringList& vendorIDs)
{
    // Always set to true; nothing in the loop below changes it.
    ok = true;
    QDomElement list = doc.createElement(ListTag);
    // uids sets the count. The other lists are read with value(i), which gives an empty string
    // past their end, so a shorter list is never read out of bounds.
    for (int i = 0; i < uids.size(); ++i) {
        QDomElement color = doc.createElement(ColorTag);
        color.setAttribute(QStringLiteral("name"), names.value(i));
        color.setAttribute(QStringLiteral("uid"), uids.at(i));
        color.setAttribute(QStringLiteral("value"), values.value(i));
        color.setAttribute(QStringLiteral("originatingPreset"), originatingPresets.value(i));
        color.setAttribute(QStringLiteral("colorId"), vendorIDs.value(i));
        list.appendChild(color);
    }
    return list;
}
