#pragma once

#include "propertynames.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class DeviceDictionary;
class Light;
class PropertyMapper;
class QComboBox;
class QLabel;

// The "Fixture Properties" box that the light-creation dialogs share: the
// fixture-type list from the device dictionary, one row per light setting
// (shown only when the selected type has that setting), the values each row
// starts on, and what a new light gets from the box. Kept in one class so
// that both dialogs follow the same cascades.
class FixturePropertyFamily : public QObject
{
    Q_OBJECT

public:
    using Row = QPair<QLabel*, QComboBox*>;

    // The widgets come from the dialog's form; fixtureType may be null.
    // With keepUnilockMode set, "Unilock Mode" is kept under its own
    // property name on the light instead of "Color Control Mode".
    FixturePropertyFamily(DeviceDictionary* dictionary, PropertyMapper* mapper,
                          QComboBox* fixtureType, const QMap<QString, Row>& rows,
                          bool keepUnilockMode, QObject* parent = nullptr);

    // The rows of a creation form, whose label and list of each property
    // carry the same object names in every such form.
    template <class Form>
    static QMap<QString, Row> rowsOf(const Form& ui)
    {
        return {
            {PropertyNames::Resolution, {ui.m_inputResolutionLabel, ui.m_inputResolution}},
            {PropertyNames::DimmingCurve, {ui.m_dimmingCurveLabel, ui.m_dimmingCurve}},
            {PropertyNames::ColorControlMode, {ui.m_colorControlModeLabel, ui.m_colorControlMode}},
            {PropertyNames::Tintlock, {ui.m_tintlockLabel, ui.m_tintlock}},
            {PropertyNames::UnilockMode,
             {ui.m_colorControlModeUniLockLabel, ui.m_colorControlModeUniLock}},
            {PropertyNames::HalfFullMode, {ui.m_strideLabel, ui.m_stride}},
            {PropertyNames::TalloInputMode, {ui.m_talloEnableLabel, ui.m_talloEnable}},
            {PropertyNames::TalloBrioInputMode, {ui.m_talloInputModeLabel, ui.m_talloInputMode}},
            {PropertyNames::LedChemistry, {ui.m_ledChemistryLabel, ui.m_ledChemistry}},
            {PropertyNames::DmxPersonality, {ui.m_dmxPersonalityLabel, ui.m_dmxPersonality}},
        };
    }

    // The order the rows are walked in, when shown or hidden and when a new
    // light is set up.
    static const QStringList& fixturePropertyList();

    void initializeFixtureProperties();
    void setFixtureProperties(Light* light);
    void setLightProperties(Light* light, const QString& name, unsigned int value);

    // Value names of a property, in ascending device value (equal values by name).
    static QStringList valueNames(const PropertyMapper* mapper, const QString& property);

    QString namePrefix() const { return m_namePrefix; }
    const QMap<QString, Row>& rowTable() const { return m_rows; }

public slots:
    void handleFixtureTypeChanged(const QString& type);
    void handleStrideModeChanged(const QString& mode);
    void handleLedChemistryChanged(const QString& ledChemistry);

private:
    QComboBox* rowCombo(const QString& property) const;
    QStringList tokensOf(quint64 serial, const QString& code) const;
    QStringList valueNames(const QString& property) const { return valueNames(m_mapper, property); }

    DeviceDictionary* m_dictionary;
    PropertyMapper* m_mapper;
    QComboBox* m_fixtureType;
    QMap<QString, Row> m_rows;
    QHash<QString, unsigned int> m_fallbacks;
    QString m_namePrefix;
    bool m_keepUnilockMode;
};
