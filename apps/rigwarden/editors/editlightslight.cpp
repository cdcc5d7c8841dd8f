/*
 * Items of the light editor's tree sort by natural text order in columns 0 and 2 and by light
 * channel in column 1, and all items share one collator.
 */
#include "editlightslight.h"

#include "light.h"
#include "naturalcollator.h"

#include <QTreeWidget>

namespace {

// A function-local static, built on the first call and alive until exit, so the pointer each item
// stores never dangles.
const QCollator* numericCollator()
{
    static const QCollator collator = naturalCollator();
    return &collator;
}

} // namespace

EditLightsLight::EditLightsLight(Light* light, int type)
    : QTreeWidgetItem(type), m_light(light), m_collator(numericCollator())
{
}

EditLightsLight::~EditLightsLight() = default;

void EditLightsLight::addChildLight(quint64 uid, EditLightsLight* item)
{
    m_children.insert(uid, item);
}

EditLightsLight* EditLightsLight::takeChildLight(quint64 uid)
{
    return m_children.take(uid);
}

bool EditLightsLight::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* tree = treeWidget();
    const int column = tree ? tree->sortColumn() : 0;
    switch (column) {
    case 0:
    case 2:
        return m_collator->compare(text(column), other.text(column)) < 0;
    case 1: {
        const Light* mine = m_light;
        // Only items of the two editor types are cast; any other item, or a missing light on
        // either side, is never less.
        const Light* theirs = (other.type() == DeviceType || other.type() == LightType)
            ? static_cast<const EditLightsLight&>(other).getLight()
            : nullptr;
        return mine && theirs && mine->channel() < theirs->channel();
    }
    default:
        return false;
    }
}
