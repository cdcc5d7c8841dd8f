#pragma once

#include <QHash>
#include <QSet>
#include <QTreeWidget>

class DeviceDictionary;
class EditLightsLight;
class Light;
class MapModel;

// The light editor's tree of the edited lights grouped by device model; the
// user picks in it the lights the editor acts on. It never changes a light.
class DeviceView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DeviceView(QWidget* parent = nullptr);

    // Throws std::bad_alloc for a null model or a missing dictionary.
    void initializeDevicesView(QSet<Light*> lights, MapModel* model);
    void populateDevicesView();
    // Moves the light's item from the old serial's group to the new one's.
    void updateDevicesView(quint64 uid, quint64 oldSerial, quint64 newSerial);

    QSet<Light*> getSelectedLights() const { return m_selection; }
    bool isSingleSelected() const { return m_selection.size() == 1; }
    void setLightChanged(Light* light, bool changed);

    // While held, a change neither re-sorts the tree nor fits its first
    // column (each costs a walk of every item); the last release does both
    // once. Holds nest.
    void holdUpdates();
    void releaseUpdates();
    bool updatesHeld() const { return m_holds > 0; }

    // Holds the tree's updates for its own lifetime.
    class UpdateHold
    {
    public:
        explicit UpdateHold(DeviceView* view) : m_view(view)
        {
            if (m_view)
                m_view->holdUpdates();
        }
        ~UpdateHold()
        {
            if (m_view)
                m_view->releaseUpdates();
        }
        UpdateHold(const UpdateHold&) = delete;
        UpdateHold& operator=(const UpdateHold&) = delete;

    private:
        DeviceView* m_view;
    };

    EditLightsLight* deviceItem(const QString& name) const { return m_devices.value(name); }
    EditLightsLight* lightItem(quint64 uid) const { return m_lights.value(uid); }

signals:
    void lightSelectionChanged();

public slots:
    void handleDeviceSelectionChanged();
    void handleUpdatedLight(qulonglong uid);

private:
    QString deviceNameOf(quint64 serial) const;
    EditLightsLight* findOrCreateDevice(const QString& name);
    void fillLightItem(EditLightsLight* item, Light* light) const;
    // What a change, made with sorting off, leaves to do: at once or, while
    // updates are held, at the last release.
    enum FollowUp { Resort = 1, Expand = 2, FitColumn = 4 };
    void finishUpdate(int followUps);

    MapModel* m_model = nullptr;
    DeviceDictionary* m_dictionary = nullptr;
    QHash<QString, EditLightsLight*> m_devices;
    QHash<quint64, EditLightsLight*> m_lights;
    QHash<quint64, quint64> m_serials;
    QSet<Light*> m_selection;
    int m_holds = 0;
    int m_heldFollowUps = 0;
};
