/*
 * Sets up a form that applies four output properties to a group of lights in one pass. Each combo
 * is filled from the property mapper in the user vocabulary. handleAccept maps each chosen name
 * back to its device value and passes it to the matching Light setter. There is no close logic, so
 * repeated accepts write again.
 */
#include "editfixturedialog.h"

#include "fixturepropertyfamily.h"
#include "light.h"
#include "propertymapper.h"
#include "propertynames.h"
#include "ui_editfixturedialog.h"

#include <new>

EditFixtureDialog::EditFixtureDialog(QList<Light*> lights, QWidget* parent)
    : QWidget(parent), m_ui(nullptr), m_lights(lights), m_mapper(PropertyMapper::getInstance())
{
    // The mapper is needed to fill every combo and to convert choices on accept, so the form is
    // not built without it.
    if (!m_mapper)
        throw std::bad_alloc();
    m_ui = new Ui_EditFixtureDialog;
    m_ui->setupUi(this);
    // Must run after setupUi, which creates the combos that these calls fill.
    initializeComboBox(PropertyNames::Resolution, m_ui->m_resolution);
    initializeComboBox(PropertyNames::DimmingCurve, m_ui->m_dimmingCurve);
    initializeComboBox(PropertyNames::ColorControlMode, m_ui->m_colorControl);
    initializeComboBox(PropertyNames::LedChemistry, m_ui->m_ledChemistry);
}

EditFixtureDialog::~EditFixtureDialog()
{
    delete m_ui;
}

void EditFixtureDialog::initializeComboBox(const QString& propertyName, QComboBox* combo)
{
    if (!combo)
        return;
    combo->addItem(QString());
    combo->addItems(FixturePropertyFamily::valueNames(m_mapper, propertyName));
    combo->setCurrentIndex(0);
}

void EditFixtureDialog::handleAccept()
{
    // Pairs each combo with its property name and Light setter so one loop handles all four
    // properties.
    struct Setting
    {
        QString property;
        QComboBox* combo;
        void (Light::*set)(uint);
    };
    const Setting settings[] = {
        {PropertyNames::Resolution, m_ui->m_resolution, &Light::setResolution},
        {PropertyNames::DimmingCurve, m_ui->m_dimmingCurve, &Light::setDimmingCurve},
        {PropertyNames::ColorControlMode, m_ui->m_colorControl, &Light::setColorControlMode},
        {PropertyNames::LedChemistry, m_ui->m_ledChemistry, &Light::setLedChemistry},
    };
    for (Light* light : m_lights) {
        if (!light)
            continue;
        for (const Setting& setting : settings) {
            const QString text = setting.combo->currentText();
            // The empty entry would convert to 0 and overwrite every light.
            if (text.isEmpty())
                continue;
            bool known = false;
            // known reports whether the mapper recognised the name for that property. The result
            // is a string that must still parse as an unsigned number.
            const QString device = m_mapper->toPropertyDeviceFormat(setting.property, text, &known);
            bool number = false;
            const uint value = device.toUInt(&number);
            // An unknown name or a non-numeric device value is skipped for this light, and the
            // other properties still apply.
            if (known && number)
                (light->*setting.set)(value);
        }
    }
}

void EditFixtureDialog::handleReject() {}
