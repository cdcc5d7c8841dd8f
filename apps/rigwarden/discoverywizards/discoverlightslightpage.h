#pragma once

#include <QList>
#include <QMap>
#include <QWizardPage>

#include <memory>

class Controller;
class Light;
class MapModel;

namespace Ui {
class DiscoverLightsLightPage;
}

// The last page when the interface reports its lights as chained lists: it
// files each list under the port of its first light, counts the lights and
// ports, and on Finish opens the string dialog once per port with lights,
// in ascending port order, to lay them out. The lists' lights are the
// page's until a string dialog adds them to the map; the rest are freed
// with the page.
class DiscoverLightsLightPage : public QWizardPage
{
    Q_OBJECT

public:
    DiscoverLightsLightPage(MapModel* model, QWidget* parent);
    ~DiscoverLightsLightPage() override;

    bool validatePage() override;
    // The last page: Finish, and no Next.
    int nextId() const override { return -1; }

    int lightCount() const { return m_lightCount; }
    // Whether Finish's string dialogs put lights into the map.
    bool addedLights() const { return m_addedLights; }
    // Port number (from 0) to the last list reported for it.
    const QMap<uint, QList<Light*>>& portTable() const { return m_ports; }

public slots:
    void handleSelectedControllerChanged(Controller* c);
    void handleDiscoveredLights(QList<Light*>& list);
    void handleDiscoveryStarting();

private:
    void freeUnplacedLights();

    std::unique_ptr<Ui::DiscoverLightsLightPage> m_ui;
    MapModel* m_model;
    Controller* m_controller = nullptr;
    QMap<uint, QList<Light*>> m_ports;  // ascending, as Finish walks the ports
    int m_lightCount = 0;
    bool m_addedLights = false;
    QList<Light*> m_received;  // every light handed over, also of replaced lists
};
