#pragma once

#include <QList>
#include <QSet>
#include <QWizardPage>

#include <memory>

class Controller;
class Light;
class MapModel;

namespace Ui {
class DiscoverLightsReadPage;
}

// The last page for single lights: shows whether the read found unique DMX
// addresses, and on Finish numbers, names and places the lights in one
// column right of everything on the layout.
class DiscoverLightsReadPage : public QWizardPage
{
    Q_OBJECT

public:
    DiscoverLightsReadPage(MapModel* model, QWidget* parent);
    ~DiscoverLightsReadPage() override;

    bool isComplete() const override;
    bool validatePage() override;
    void sortLights();
    // "<interface>[ <prefix>] Light <port + 1, two digits>-<number + 1, three digits>"
    static QString lightName(const QString& interfaceName, const QString& prefix, int port, uint number);

    const QList<Light*>& lights() const { return m_lights; }
    int grid() const { return m_grid; }

public slots:
    void handleSelectedControllerChanged(Controller* c);
    void handleDiscoveryStarting();
    void handleDiscoveredLight(Light* l);
    void handleRemoveLight(Light* l);
    void handleReadAddressesStarting();
    void handleReadAddressesCompleted(bool unique);
    // A paragraph below the verdict on the lights that keep their earlier
    // data; an empty text shows nothing.
    void showKeptLights(const QString& text);

signals:
    // Asked for at Finish, before anything is measured or moved.
    void aboutToPlace();

private:
    // The names of the map's lights that Finish does not name: a light kept
    // with its earlier data keeps its name, and the others go around it.
    QSet<QString> namesInUse() const;

    std::unique_ptr<Ui::DiscoverLightsReadPage> m_ui;
    MapModel* m_model;
    Controller* m_controller = nullptr;
    QList<Light*> m_lights;
    bool m_complete = false;
    int m_grid = 12;
};
