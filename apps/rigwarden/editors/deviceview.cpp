/*
 * Shows the lights given to initializeDevicesView as a tree, with one top-level item per device
 * name and one child per light. Light items are indexed by uid in m_lights and device items by
 * name in m_devices. m_serials keeps each light's last-seen serial, so a model update that changes
 * it moves the item to another group. Selecting a device item selects all of its light children
 * into m_selection, which the editor reads back. Every change turns sorting off and ends in
 * finishUpdate, which re-sorts, expands and fits the first column at once, or, while holds are
 * counted, merges these steps into m_heldFollowUps for the last release.
 */
#include "deviceview.h"

#include "controller.h"
#include "devicedictionary.h"
#include "editlightslight.h"
#include "light.h"
#include "mapmodel.h"

#include <algorithm>
#include <new>

DeviceView::DeviceView(QWidget* parent)
    : QTreeWidget(parent)
{
}

// Must run before the other methods, which use m_model and m_dictionary without checking them.
void DeviceView::initializeDevicesView(QSet<Light*> lights, MapModel* model)
{
    DeviceDictionary* dictionary = DeviceDictionary::getInstance();
    // Throws before any member is set or any signal connected.
    if (!model || !dictionary)
        throw std::bad_alloc();
    m_model = model;
    m_dictionary = dictionary;
    m_selection = lights;
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &DeviceView::handleDeviceSelectionChanged);
    connect(model, &MapModel::updatedLight, this, &DeviceView::handleUpdatedLight);
    populateDevicesView();
}

QString DeviceView::deviceNameOf(quint64 serial) const
{
    const QString name = m_dictionary->getDeviceName(serial);
    // An unknown device name, compared case-insensitively, is grouped under one fixed name.
    if (name.compare(DeviceDictionary::unknownDevice(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Vt Fixture");
    return name;
}

EditLightsLight* DeviceView::findOrCreateDevice(const QString& name)
{
    EditLightsLight* device = m_devices.value(name);
    if (!device) {
        // Created without a parent and added as a top-level item, on the first light with this
        // device name.
        device = new EditLightsLight(nullptr, EditLightsLight::DeviceType);
        device->setText(0, name);
        m_devices.insert(name, device);
        addTopLevelItem(device);
    }
    return device;
}

void DeviceView::fillLightItem(EditLightsLight* item, Light* light) const
{
    item->setText(0, light->name());
    // Column 1 is one-based: channel 0 shows as "1".
    item->setText(1, QString::number(light->channel() + 1));
    const Controller* controller = m_model->getController(light->controllerUID());
    item->setText(2, controller ? controller->name() : QString());
}

void DeviceView::populateDevicesView()
{
    setSortingEnabled(false);
    // Signals are blocked so filling the tree cannot fire itemSelectionChanged and overwrite
    // m_selection. The previous state is restored afterwards.
    const bool blocked = blockSignals(true);
    // Ascending uid, so the tree fills the same way every time.
    QList<Light*> lights = m_selection.values();
    // Null entries in the set are dropped before sorting, which dereferences each light.
    lights.removeAll(nullptr);
    std::sort(lights.begin(), lights.end(), [](Light* a, Light* b) { return a->uid() < b->uid(); });
    for (Light* light : lights) {
        EditLightsLight* device = findOrCreateDevice(deviceNameOf(light->serialNumber()));
        auto* item = new EditLightsLight(light, EditLightsLight::LightType);
        fillLightItem(item, light);
        m_lights.insert(light->uid(), item);
        m_serials.insert(light->uid(), light->serialNumber());
        device->addChild(item);
        device->addChildLight(light->uid(), item);
    }
    blockSignals(blocked);
    finishUpdate(Resort | Expand | FitColumn);
}

void DeviceView::finishUpdate(int followUps)
{
    if (m_holds > 0) {
        // Steps asked for while held are merged into the held set, so each runs only once at the
        // release.
        m_heldFollowUps |= followUps;
        return;
    }
    if (followUps & Resort)
        setSortingEnabled(true);
    if (followUps & Expand)
        expandAll();
    if (followUps & FitColumn)
        resizeColumnToContents(0);
}

void DeviceView::holdUpdates()
{
    ++m_holds;
}

void DeviceView::releaseUpdates()
{
    // A release without a hold is ignored. Only the release that brings the count to zero runs the
    // steps. For example, hold twice, then finishUpdate(FitColumn) and finishUpdate(Resort) leave
    // 5 held; the first release does nothing and the second re-sorts and fits.
    if (m_holds == 0 || --m_holds > 0)
        return;
    const int followUps = m_heldFollowUps;
    m_heldFollowUps = 0;
    finishUpdate(followUps);
}

void DeviceView::updateDevicesView(quint64 uid, quint64 oldSerial, quint64 newSerial)
{
    setSortingEnabled(false);
    const bool blocked = blockSignals(true);
    const QString oldName = deviceNameOf(oldSerial);
    // Found by the old serial's device name. If no group has that name, the item stays where it
    // is.
    if (EditLightsLight* oldDevice = m_devices.value(oldName)) {
        EditLightsLight* item = oldDevice->takeChildLight(uid);
        if (item)
            oldDevice->removeChild(item);
        // A group left with no lights is removed from the index and deleted, which also takes it
        // out of the tree.
        if (oldDevice->isEmpty()) {
            m_devices.remove(oldName);
            delete oldDevice;
        }
        if (item) {
            EditLightsLight* device = findOrCreateDevice(deviceNameOf(newSerial));
            device->addChild(item);
            device->addChildLight(uid, item);
            // The moved item's selection is set from m_selection, the set the editor acts on.
            // Signals stay blocked, so this does not rebuild the selection.
            item->setSelected(m_selection.contains(item->getLight()));
        }
    }
    blockSignals(blocked);
    finishUpdate(Resort | Expand | FitColumn);
}

void DeviceView::setLightChanged(Light* light, bool changed)
{
    if (light) {
        if (EditLightsLight* item = m_lights.value(light->uid())) {
            QFont font = item->font(0);
            font.setItalic(changed);
            // Italic marks a changed light. FitColumn follows because the text's width changes
            // with the font.
            item->setFont(0, font);
        }
    }
    finishUpdate(FitColumn);
}

void DeviceView::handleDeviceSelectionChanged()
{
    // Rebuilt from scratch each time. A light selected both directly and through its device
    // appears once in the set.
    m_selection.clear();
    for (QTreeWidgetItem* selected : selectedItems()) {
        if (selected->type() == EditLightsLight::LightType) {
            m_selection.insert(static_cast<EditLightsLight*>(selected)->getLight());
        } else if (selected->type() == EditLightsLight::DeviceType) {
            for (int i = 0; i < selected->childCount(); ++i) {
                QTreeWidgetItem* child = selected->child(i);
                if (child->type() == EditLightsLight::LightType)
                    m_selection.insert(static_cast<EditLightsLight*>(child)->getLight());
            }
        }
    }
    emit lightSelectionChanged();
}

void DeviceView::handleUpdatedLight(qulonglong uid)
{
    // Sorting is off while the texts change, so the item does not move during the update.
    // finishUpdate turns it back on.
    setSortingEnabled(false);
    EditLightsLight* item = m_lights.value(uid);
    if (item && item->getLight()) {
        Light* light = item->getLight();
        item->setText(0, light->name());
        item->setText(1, QString::number(light->channel() + 1));
        auto serial = m_serials.constFind(uid);
        // Only a changed serial moves the item. updateDevicesView also expands the tree, which a
        // plain text update does not.
        if (serial != m_serials.constEnd() && *serial != light->serialNumber()) {
            updateDevicesView(uid, *serial, light->serialNumber());
            // Later changes move it on from where it is now.
            m_serials.insert(uid, light->serialNumber());
        }
    }
    finishUpdate(Resort | FitColumn);
}
