#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QStringList>

#include <memory>

class DeviceDictionary;
class DeviceView;
class EditLightsData;
class Light;
class MapModel;
class PropertyMapper;
class QAction;
class QMenu;
class QMenuBar;
class QUndoStack;
namespace Ui {
class EditLights;
}

// The modal light editor, on one light or many. Edits stay pending in one
// record per light, each a step of the editor's own undo history, until
// Apply writes them into the lights. It always closes through reject().
class EditLightsDialog : public QDialog
{
    Q_OBJECT

public:
    // Throws std::bad_alloc when the property mapper or dictionary is missing.
    EditLightsDialog(MapModel* model, QList<Light*> lights, QWidget* parent);
    ~EditLightsDialog() override;

    void updateLightEditor();
    void setUid(quint64 uid);
    void setSerial(quint64 serial, const QString& productCode);
    void setLightFieldsVisible();
    bool isValidSave() const;
    void populatePropertiesTable();
    void resetLightFields();
    void resetPropertiesTable();
    void initializePropertiesTable(int rowCount);
    void updateTokenSet();
    void populatePropertiesTableRows(int row, const QString& token);
    QSet<QString> getApplicableTokens(Light* light) const;
    quint64 getBaseSerialForLight(Light* light) const;
    quint32 getLightProperties(Light* light, const QString& token);
    static void setLightProperties(Light* light, const QString& token, quint32 value);

    MapModel* model() const { return m_model; }
    // The lights the editor was opened on, as given.
    QList<Light*> lights() const { return m_givenLights; }
    QSet<Light*> currentLights() const { return m_currentLights; }
    bool isSingleLight() const { return m_singleLight; }
    EditLightsData* pendingRecord(quint64 uid) const { return m_pending.value(uid); }
    QSet<Light*> changedLights() const { return m_changedLights; }
    QUndoStack* undoStack() const { return m_undoStack; }
    QSet<QString> tokenSet() const { return m_tokenSet; }
    QSet<QString> commonTokens() const { return m_commonTokens; }
    // What the undo steps act on, for building them.
    QSet<Light*>* changedLightsSet() { return &m_changedLights; }
    DeviceView* deviceView() const;
    QAction* undoAction() const { return m_undoAction; }
    QAction* redoAction() const { return m_redoAction; }
    QAction* closeAction() const { return m_closeAction; }

public slots:
    void reject() override;
    void handleApply();
    void handleReset();
    void handleCancel();
    void handleOkButtonClicked();
    void handleLightValuesChanged();
    void handlePropertyValuesChanged();
    void handleActionItemTriggered();
    void handleLightSelectionChanged();
    void handleFixtureTypeChanged(int index);

private:
    Light* currentLight() const;
    void fillFixtureTypes();
    void applyButtonRule();
    void createMenus();
    static void deleteHash(QHash<quint64, EditLightsData*> records);
    void prepareSerialChange(Light* light, const QSet<QString>& oldTokens, EditLightsData* before,
                             EditLightsData* after);
    void pushStep(quint32 id, const QSet<Light*>& lights, const QHash<quint64, EditLightsData*>& before,
                  const QHash<quint64, EditLightsData*>& after);
    bool askYesNo(const QString& title, const QString& text);
    // Asks, for each interface in turn, before `after` puts lights on ports
    // it lacks; true when nothing is stranded or every answer is Yes.
    bool confirmPortMoves(const QList<Light*>& lights, const QHash<quint64, EditLightsData*>& after);

    std::unique_ptr<Ui::EditLights> m_ui;
    MapModel* m_model;
    PropertyMapper* m_propertyMapper;
    DeviceDictionary* m_dictionary;
    QList<Light*> m_givenLights;
    QSet<Light*> m_currentLights;
    QSet<QString> m_ledChemistryNames;
    QStringList m_lightSettingTokens;
    QSet<QString> m_tokenSet;
    QSet<QString> m_commonTokens;
    // Keyed by base serial and product code: models sharing a secondary
    // range have their own tokens.
    QHash<QPair<quint64, QString>, QSet<QString>> m_applicableTokens;
    bool m_singleLight = false;
    bool m_openedOnOneLight = false;
    // The port and DMX fields' own ranges, before a light's value widens them.
    int m_portMinimum = 0;
    int m_portMaximum = 0;
    int m_dmxMinimum = 0;
    int m_dmxMaximum = 0;
    QSet<Light*> m_changedLights;
    QHash<quint64, EditLightsData*> m_pending;
    QUndoStack* m_undoStack = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_closeAction = nullptr;
};
