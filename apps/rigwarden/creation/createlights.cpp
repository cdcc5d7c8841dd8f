/*
 * Adds a row or a column of new lights to the map from the dialog's fields. A
 * FixturePropertyFamily fills the fixture-property box and gives each light its properties and
 * channel width, while a LightRunTarget handles the interface, port, first-address and base-name
 * fields and their stored settings. The constructor builds both, routes every field that affects
 * the first free address to refreshDmxAutoSetValue, and then restores the stored choices. On OK
 * the choices are saved, the ports and channel span are confirmed, and the interface is chosen.
 * The lights are then made one at a time under a cancellable progress dialog; each is placed on
 * the grid, given the next block of channels and a numbered name, and added to the map and to the
 * interface.
 */
#include "createlights.h"

#include "workprogressdialog.h"
#include "ui_createlights.h"

#include "controller.h"
#include "devicedictionary.h"
#include "fixturepropertyfamily.h"
#include "geometry.h"
#include "group.h"
#include "light.h"
#include "lightruntarget.h"
#include "mapmodel.h"
#include "propertymapper.h"
#include "settingsvalues.h"
#include "shellhooks.h"

#include <QCoreApplication>
#include <QSettings>
#include <QVector>

#include <algorithm>

using SettingsValues::readBool;
using SettingsValues::readInt;

// Every key sits under SETTINGS_BASE, which keeps this dialog's choices apart from other dialogs'
// keys; seven of them reach LightRunTarget through targetKeys.
const QString CreateLights::SETTINGS_BASE = QStringLiteral("/CreateLights");
const QString CreateLights::KEY_COUNT = SETTINGS_BASE + QStringLiteral("/count");
const QString CreateLights::KEY_LAYOUTVERTICALLY = SETTINGS_BASE + QStringLiteral("/layoutvertically");
const QString CreateLights::KEY_LAYOUTHORIZONTALLY =
    SETTINGS_BASE + QStringLiteral("/layouthorizontally");
const QString CreateLights::KEY_INTERFACE = SETTINGS_BASE + QStringLiteral("/interface");
const QString CreateLights::KEY_NEWINTERFACE = SETTINGS_BASE + QStringLiteral("/newinterface");
const QString CreateLights::KEY_BASEDMXADDR = SETTINGS_BASE + QStringLiteral("/basedmxaddr");
const QString CreateLights::KEY_DMXAUTOSET = SETTINGS_BASE + QStringLiteral("/dmxautoset");
const QString CreateLights::KEY_PORTNUMBER = SETTINGS_BASE + QStringLiteral("/portnum");
const QString CreateLights::KEY_PORTNUMBERAUTOINCREMENT =
    SETTINGS_BASE + QStringLiteral("/portnumautoincrement");
const QString CreateLights::KEY_BASENAME = SETTINGS_BASE + QStringLiteral("/basename");

namespace {

const char* const SettingsOrganisation = "Vantrel";
const char* const SettingsApplication = "Rigwarden";
// The smallest grid step: restoreSettings raises a smaller stored "/grid" value to this one, so
// the placement step is at least 12.
constexpr int MinGrid = 12;

// restoreSettings and saveSettings both pass this same list, so the target reads back exactly the
// keys it wrote.
LightRunTarget::Keys targetKeys()
{
    return {CreateLights::KEY_INTERFACE,  CreateLights::KEY_NEWINTERFACE,
            CreateLights::KEY_BASEDMXADDR, CreateLights::KEY_DMXAUTOSET,
            CreateLights::KEY_PORTNUMBER,  CreateLights::KEY_PORTNUMBERAUTOINCREMENT,
            CreateLights::KEY_BASENAME};
}

} // namespace

CreateLights::CreateLights(MapModel* model, QWidget* parent)
    : QDialog(parent), m_ui(new Ui_CreateLights), m_model(model)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Read before anything changes the maximum, because refreshDmxAutoSetValue lowers it for an
    // existing interface and needs this value to restore it for a new one.
    m_portLimit = m_ui->m_portNumberSpinBox->maximum();

    m_target = std::make_unique<LightRunTarget>(m_model, LightRunTarget::fieldsOf(*m_ui), this);
    m_target->listInterfaces();

    m_mapper = PropertyMapper::getInstance();
    m_dictionary = DeviceDictionary::getInstance();

    // A change of interface, port, interface kind or the auto-set box can move the first free
    // address, so each of them re-runs refreshDmxAutoSetValue.
    connect(m_ui->buttonOk, &QPushButton::clicked, this, &CreateLights::handleOkButtonClicked);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->m_controllerComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &CreateLights::refreshDmxAutoSetValue);
    connect(m_ui->m_portNumberSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CreateLights::refreshDmxAutoSetValue);
    connect(m_ui->m_existingInterfaceRadioButton, &QRadioButton::toggled, this,
            &CreateLights::refreshDmxAutoSetValue);
    connect(m_ui->m_newInterfaceRadioButton, &QRadioButton::toggled, this,
            &CreateLights::refreshDmxAutoSetValue);
    connect(m_ui->m_dmxAutoSetCheckBox, &QCheckBox::stateChanged, this,
            &CreateLights::refreshDmxAutoSetValue);

    initializeFixtureProperties();
    // Runs after the family exists and after the signals are connected, so restored field values
    // reach the refresh handler.
    restoreSettings();
}

CreateLights::~CreateLights()
{
    // Only m_ui is freed by hand; m_target is released by its unique_ptr.
    delete m_ui;
}

void CreateLights::initializeFixtureProperties()
{
    // A second call is a no-op, so the family is built only once.
    if (m_family)
        return;
    m_family = new FixturePropertyFamily(m_dictionary, m_mapper, m_ui->m_fixtureType,
                                         FixturePropertyFamily::rowsOf(*m_ui), false, this);
    m_family->initializeFixtureProperties();
}

void CreateLights::setFixtureProperties(Light* light)
{
    // This and the forwarders below dereference m_family, so initializeFixtureProperties must have
    // run first, which the constructor ensures.
    m_family->setFixtureProperties(light);
}

void CreateLights::setLightProperties(Light* light, const QString& name, unsigned int value)
{
    m_family->setLightProperties(light, name, value);
}

void CreateLights::handleFixtureTypeChanged(const QString& type)
{
    m_family->handleFixtureTypeChanged(type);
}

void CreateLights::handleStrideModeChanged(const QString& mode)
{
    m_family->handleStrideModeChanged(mode);
}

void CreateLights::handleLedChemistryChanged(const QString& ledChemistry)
{
    m_family->handleLedChemistryChanged(ledChemistry);
}

void CreateLights::refreshDmxAutoSetValue()
{
    // Lights go only on ports their interface has: an existing interface
    // bounds the port field by its port count, while a new one is made with
    // as many ports as the chosen port needs.
    Controller* existing =
        m_ui->m_newInterfaceRadioButton->isChecked() ? nullptr : m_target->selectedInterface();
    // Example: an existing interface that reports 4 ports gives a maximum of 4, and one that
    // reports 0 still allows port 1; with the new-interface button checked the maximum goes back
    // to m_portLimit.
    m_ui->m_portNumberSpinBox->setMaximum(existing ? std::max(1, int(existing->getPortCount()))
                                                   : m_portLimit);
    // The maximum is set first because lowering it clamps the port value, and the auto-set address
    // is then worked out for the port that remains.
    m_target->refreshAutoSetValue();
    m_target->applyAutoSet();
}

void CreateLights::restoreSettings()
{
    QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
    // Example: a stored grid of 8 gives 12, and a stored grid of 20 gives 20.
    m_gridStep = std::max(MinGrid, readInt(store, QStringLiteral("/grid"), MinGrid));

    // A value of -1 means nothing was stored, so the field keeps the form's default.
    const int count = readInt(store, KEY_COUNT, -1);
    if (count != -1)
        m_ui->m_countSpinBox->setValue(count);
    // Only a stored true checks a button; if neither value is stored, the form's own choice stays.
    if (readBool(store, KEY_LAYOUTVERTICALLY, false))
        m_ui->m_verticalRadioButton->setChecked(true);
    if (readBool(store, KEY_LAYOUTHORIZONTALLY, false))
        m_ui->m_horizontalRadioButton->setChecked(true);
    // refreshDmxAutoSetValue is passed as the callback, so the port limit and the auto-set address
    // can follow the restored interface.
    m_target->restore(store, targetKeys(), [this] { refreshDmxAutoSetValue(); });
}

void CreateLights::saveSettings()
{
    QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
    store.setValue(KEY_COUNT, m_ui->m_countSpinBox->value());
    store.setValue(KEY_LAYOUTVERTICALLY, m_ui->m_verticalRadioButton->isChecked());
    store.setValue(KEY_LAYOUTHORIZONTALLY, m_ui->m_horizontalRadioButton->isChecked());
    m_target->save(store, targetKeys());
}

void CreateLights::handleOkButtonClicked()
{
    const int count = m_ui->m_countSpinBox->value();
    const int first = m_ui->m_dmxAddressSpinBox->value();
    const int port = m_ui->m_portNumberSpinBox->value();
    const QString base = m_target->namePart();
    const QString prefix = m_family->namePrefix() + QLatin1Char(' ');
    const bool vertical = m_ui->m_verticalRadioButton->isChecked();

    // The fields are read into locals first, and the loop below uses only these copies.
    saveSettings();

    // Asked before anything is made: No leaves the map as it was and the
    // dialog open. Every light of the run has the probe's width.
    Light probe(nullptr);
    // The probe gets the dialog's properties only so that its channel width can be used for the
    // span check; it is never added to the map.
    setFixtureProperties(&probe);
    // The port check gets one entry per light, all on the same port: for example, 3 lights on port
    // 2 give [2, 2, 2].
    if (!m_target->confirmPortsExist(QVector<int>(count, port).toList())
        || !m_target->confirmWithinPort(count, probe.getChannelCount(), first, port))
        return;
    Controller* controller = m_target->chosenInterface(port);
    if (!controller)
        return;

    // The run lets events through: the dialog takes no second OK meanwhile,
    // and the progress is modal over it so that its Cancel takes clicks.
    m_ui->buttonOk->setEnabled(false);
    WorkProgressDialog progress(tr("Creating Lights"), tr("Cancel"), 0, count, this);
    progress.setWindowModality(Qt::WindowModal);
    ShellHooks::showProgress(&progress);

    const int g = m_gridStep;
    // Taken once before the loop, so the run is placed beyond the lights the map held before it
    // started, not beyond the lights it adds itself.
    const QRect bounds = m_model->getLightBoundRect();
    // Events are let through now and then so that Cancel can stop a long run.
    const int eventStep = std::max(1, count / 100);
    int channels = 0;
    for (int i = 0; i < count; ++i) {
        const quint64 uid = m_model->getUniqueID();
        progress.setValue(i);
        if (i % eventStep == 0) {
            QCoreApplication::processEvents();
            // On cancel the loop stops, the lights made so far stay in the map, and the dialog is
            // still accepted.
            if (progress.wasCanceled())
                break;
        }

        Geometry position;
        if (vertical) {
            // Example with grid 12 and the existing lights' right edge at 100: the column is at x
            // 125, with y values 12, 24, 36 and so on.
            position.x = bounds.right() + 1 + 2 * g;
            position.y = g * (i + 1);
        } else {
            position.x = g * (i + 1);
            position.y = bounds.bottom() + 1 + 2 * g;
        }

        auto* light = new Light(nullptr);
        light->setUID(uid);
        light->setControllerUID(controller->uid());
        light->setFixtureUID(uid);
        light->setGeometry(position);
        // The light counts ports from 0, while the field counts them from 1.
        light->setPortNumber(uchar(port - 1));
        light->setLightNamePrefix(m_family->namePrefix());
        setFixtureProperties(light);
        // The width is fixed from the first light and is at least 1, so the division in the name
        // below is never by zero.
        if (i == 0)
            channels = std::max(1, light->getChannelCount());
        // Channels are 0-based on the light and follow each other without gaps: with width 3 and
        // first address 7, the lights get channels 6, 9, 12.
        const int channel = channels * i + first - 1;
        light->setChannel(channel);
        // channel / channels + 1 numbers each light by its slot from the start of the port: in the
        // example above, the first light is number 3.
        const QString name =
            LightRunTarget::numberedName(base + prefix, port, channel / channels + 1);
        light->setName(name);
        // The map deletes a light it refuses.
        if (!m_model->addLight(light))
            continue;
        controller->addLight(uid);
        // If the map holds a group under the light's uid, that group takes the light's name.
        if (Group* group = m_model->getGroup(uid))
            group->setName(name);
    }
    // The bar is set to full even after a cancel and then closed; accept ends the dialog in both
    // cases.
    progress.setValue(count);
    progress.close();
    accept();
}
