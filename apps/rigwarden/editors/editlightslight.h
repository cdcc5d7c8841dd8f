#pragma once

#include <QCollator>
#include <QHash>
#include <QList>
#include <QTreeWidgetItem>

class Light;

// An item of the light editor's device tree: a device item (one per model
// name) or a light item under it.
class EditLightsLight : public QTreeWidgetItem
{
public:
    enum ItemType { DeviceType = 8001, LightType = 8002 };

    EditLightsLight(Light* light, int type);
    ~EditLightsLight() override;

    Light* getLight() const { return m_light; }

    // The child table records light items; inserting them into the tree is
    // the caller's job.
    void addChildLight(quint64 uid, EditLightsLight* item);
    EditLightsLight* takeChildLight(quint64 uid);
    bool isEmpty() const { return m_children.isEmpty(); }
    bool containsChildLight(quint64 uid) const { return m_children.contains(uid); }
    EditLightsLight* getChildLight(quint64 uid) const { return m_children.value(uid); }
    QList<EditLightsLight*> getChildren() const { return m_children.values(); }

    bool operator<(const QTreeWidgetItem& other) const override;

private:
    Light* m_light;
    // Shared by the items of one tree; made once, not per comparison.
    const QCollator* m_collator;
    QHash<quint64, EditLightsLight*> m_children;
};
