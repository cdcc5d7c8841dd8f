#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QWizard>

#include <memory>

class Controller;
class DiscoveryEngine;
class EffectEngine;
class MapChangeCheck;
class MapModel;
class QListWidgetItem;

namespace Ui {
class DiscoverInterfaces;
}

// Finds the Pulsor interfaces on the network, lights the selected ones so
// the user can tell them apart, and adds the chosen ones to the map on
// Finish. Cancel, Escape and the close button add nothing.
class DiscoverInterfacesWizard : public QWizard
{
    Q_OBJECT

public:
    DiscoverInterfacesWizard(MapModel* model, EffectEngine* engine, QWidget* parent);
    ~DiscoverInterfacesWizard() override;

    MapModel* model() const { return m_model; }
    EffectEngine* engine() const { return m_effectEngine; }
    DiscoveryEngine* discoveryEngine() const { return m_engine; }
    // Whether the map holds anything else than when the wizard opened.
    bool changedMap() const;

    static quint64 getUID(QListWidgetItem* item);

public slots:
    void refreshButtonClicked();
    void addButtonClicked();
    void removeButtonClicked();
    void finishButtonClicked();
    void handleDiscoveredController(Controller* c);
    void handleDiscoveredPorts(qulonglong uid, uint portCount);
    void handleDiscoverSelectionChanged();
    void handleDiscoverDoubleClicked();
    void handleAddDoubleClicked();

private:
    static QString entryText(const Controller* c);

    std::unique_ptr<Ui::DiscoverInterfaces> m_ui;
    MapModel* m_model;
    EffectEngine* m_effectEngine;
    DiscoveryEngine* m_engine = nullptr;
    QHash<quint64, Controller*> m_discovered;
    QMap<quint64, int> m_rows;
    // Keyed by the whole uid: two serials may share their low 32 bits.
    QMap<quint64, Controller*> m_chosen;
    QList<Controller*> m_announced;  // every record the engine handed over
    std::unique_ptr<MapChangeCheck> m_mapCheck;
};
