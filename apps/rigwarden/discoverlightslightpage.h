#pragma once

#include <QList>
#include <QWizardPage>

#include <memory>

class Controller;
class Light;
class MapModel;

namespace Ui {
class DiscoverLightsLightPage;
}

// The page that takes over when the interface reports its lights as chained
// lists. Stands in until the string dialog it hands them to is built: it
// keeps the lists it is given, frees them with itself, and lets the wizard
// finish.
class DiscoverLightsLightPage : public QWizardPage
{
    Q_OBJECT

public:
    DiscoverLightsLightPage(MapModel* model, QWidget* parent);
    ~DiscoverLightsLightPage() override;

    bool validatePage() override;

public slots:
    void handleSelectedControllerChanged(Controller* c);
    void handleDiscoveredLights(QList<Light*>& list);
    void handleDiscoveryStarting();

private:
    std::unique_ptr<Ui::DiscoverLightsLightPage> m_ui;
    MapModel* m_model;
    Controller* m_controller = nullptr;
    QList<QList<Light*>> m_lists;  // freed with the page: no dialog takes them yet
};
