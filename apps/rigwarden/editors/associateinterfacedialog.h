#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class Controller;
class DiscoveryEngine;
class EffectEngine;
class Light;
class LightView;
class MapModel;
class QListWidget;
class Ui_AssociateInterfaceDialog;

// Binds an interface of the map to one found on the network: on OK the
// found interface takes the map interface's place and its lights, and the
// map interface is deleted. It reports each moved light and the removed
// interface by signals; opened by the light view, they move the view's rows.
class AssociateInterfaceDialog : public QDialog
{
    Q_OBJECT

public:
    static const QString SETTINGS_BASE;
    static const QString KEY_SHOW_ASSOCIATED_INTERFACES;

    AssociateInterfaceDialog(MapModel* model, EffectEngine* engine, Controller* controller,
                             QWidget* parent);
    // As above, with the view's rows following the association.
    AssociateInterfaceDialog(MapModel* model, EffectEngine* engine, Controller* controller,
                             LightView* parent);
    ~AssociateInterfaceDialog() override;

    MapModel* model() const { return m_model; }
    EffectEngine* engine() const { return m_effectEngine; }
    Controller* controller() const { return m_controller; }

    // The uid of the entry at row, read from its text; 0xFFFFFFFF for none.
    static quint64 getUID(QListWidget* list, int row);

public slots:
    void refreshButtonClicked();
    void okButtonClicked();
    void handleDiscoverSelectionChanged();
    void handleDiscoveredController(Controller* c);
    void handleDiscoveredPorts(qulonglong uid, uint portCount);

signals:
    // On OK, for each light moved: emitted while the replaced interface is
    // still in the map.
    void lightAssociated(quint64 lightUid, quint64 controllerUid);
    // On OK, last: the replaced interface has left the map.
    void controllerRemoved(quint64 uid);

private:
    // follower, when given, has its rows follow the signals.
    AssociateInterfaceDialog(MapModel* model, EffectEngine* engine, Controller* controller,
                             QWidget* parent, LightView* follower);

    static QString entryText(quint64 uid, const QString& name);
    // Asks before moving the old interface's lights onto target when some
    // are on ports target lacks; true to go on.
    bool confirmStrandedLights(Controller* target, const QList<Light*>& lights);
    // The scans' lights are not used: they are freed once the engine's
    // emission is over, or with the dialog, whichever comes first.
    void dropScannedLight(Light* light);
    void freeScannedLight(quint64 uid);

    Ui_AssociateInterfaceDialog* m_ui;
    MapModel* m_model;
    EffectEngine* m_effectEngine;
    Controller* m_controller;
    DiscoveryEngine* m_engine = nullptr;
    // Keyed by the whole uid: two serials may share their low 32 bits.
    QHash<quint64, Controller*> m_discovered;
    QMap<quint64, int> m_rows;
    // Every record the engine announced, to free those the map did not take.
    QList<Controller*> m_announced;
    // The scanned lights handed over and not yet freed.
    QSet<quint64> m_scannedLights;
};
