#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class DeviceDictionary;
class FixturePropertyFamily;
class Light;
class LightRunTarget;
class MapModel;
class PropertyMapper;
class Ui_CreateLights;

// "Create Quorvel Lights": adds a run of lights of one fixture type to the
// map, in a row or a column on the layout grid, on one port of an existing
// or a new interface, on consecutive DMX channels. Remembers its choices
// under "/CreateLights".
class CreateLights : public QDialog
{
    Q_OBJECT

public:
    static const QString SETTINGS_BASE;
    static const QString KEY_COUNT;
    static const QString KEY_LAYOUTVERTICALLY;
    static const QString KEY_LAYOUTHORIZONTALLY;
    static const QString KEY_INTERFACE;
    static const QString KEY_NEWINTERFACE;
    static const QString KEY_BASEDMXADDR;
    static const QString KEY_DMXAUTOSET;
    static const QString KEY_PORTNUMBER;
    static const QString KEY_PORTNUMBERAUTOINCREMENT;
    static const QString KEY_BASENAME;

    CreateLights(MapModel* model, QWidget* parent);
    ~CreateLights() override;

    MapModel* model() const { return m_model; }

    // The fixture-property box; these forward to the shared family.
    void initializeFixtureProperties();
    void setFixtureProperties(Light* light);
    void setLightProperties(Light* light, const QString& name, unsigned int value);
    FixturePropertyFamily* fixtureProperties() const { return m_family; }

public slots:
    void handleOkButtonClicked();
    void refreshDmxAutoSetValue();
    void handleFixtureTypeChanged(const QString& type);
    void handleStrideModeChanged(const QString& mode);
    void handleLedChemistryChanged(const QString& ledChemistry);

private:
    void restoreSettings();
    void saveSettings();

    Ui_CreateLights* m_ui;
    MapModel* m_model;
    int m_gridStep = 12;
    // The port field's limit for a new interface; an existing one allows
    // only the ports it has.
    int m_portLimit = 32;
    std::unique_ptr<LightRunTarget> m_target;
    DeviceDictionary* m_dictionary = nullptr;
    PropertyMapper* m_mapper = nullptr;
    FixturePropertyFamily* m_family = nullptr;
};
