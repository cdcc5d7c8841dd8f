/*
 * Builds a batch of new lights on one interface, chosen from the map's controllers or created on
 * the spot, laid out in a row below or a column to the right of every light the map already holds.
 * Each light gets consecutive DMX channels on one port and a name made of the base name, the
 * fixture prefix, the port and its address slot. The fixture property widgets are handed to a
 * FixturePropertyFamily, which sets each light's properties and name prefix. The constructor
 * restores the last choices through QSettings once the slots are wired, OK saves them before
 * anything is created, and refreshDmxAutoSetValue keeps the suggested start address in step with
 * the interface and port.
 */
#include "createlights.h"

#include "ui_createlights.h"

#include "controller.h"
#include "devicedictionary.h"
#include "fixturepropertyfamily.h"
#include "geometry.h"
#include "group.h"
#include "light.h"
#include "mapmodel.h"
#include "propertymapper.h"
#include "propertynames.h"
#include "settingsvalues.h"
#include "shellhooks.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSettings>

#include <algorithm>

using SettingsValues::readBool;
using SettingsValues::readInt;
using SettingsValues::readString;

// Every key sits under this one prefix, so saveSettings and restoreSettings read and write the
// same entries.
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
// Smallest grid step in layout units; a stored "/grid" value below it is raised to it.
constexpr int MinGrid = 12;
// An IP interface, as the main window's new interfaces.
constexpr int NewInterfaceKind = 2;

} // namespace

CreateLights::CreateLights(MapModel* model, QWidget* parent)
    : QDialog(parent), m_ui(new Ui_CreateLights), m_model(model)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Combo items read "<uid in upper-case hex> <name>" and m_controllers keeps the same order, so
    // a combo index finds its controller by list index, while OK parses the uid back out of the
    // text.
    for (Controller* controller : m_model->getControllers()) {
        m_ui->m_controllerComboBox->addItem(
            QString::number(controller->uid(), 16).toUpper() + QLatin1Char(' ')
            + controller->name());
        m_controllers.append(controller);
    }
    // With no controllers, a new interface is the only possible choice.
    if (m_controllers.isEmpty()) {
        m_ui->m_existingInterfaceRadioButton->setEnabled(false);
        m_ui->m_newInterfaceRadioButton->setChecked(true);
    }

    m_mapper = PropertyMapper::getInstance();
    m_dictionary = DeviceDictionary::getInstance();

    connect(m_ui->buttonOk, &QPushButton::clicked, this, &CreateLights::handleOkButtonClicked);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Every input that changes the next free address is wired to recompute it.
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

    // Runs after the connections, so the values restoreSettings sets also fire the slots above.
    initializeFixtureProperties();
    restoreSettings();
}

CreateLights::~CreateLights()
{
    delete m_ui;
}

void CreateLights::initializeFixtureProperties()
{
    // Builds the family only once; a second call does nothing.
    if (m_family)
        return;
    // Pairs each property name with the label and editor the family uses for it.
    QMap<QString, FixturePropertyFamily::Row> rows{
        {PropertyNames::Resolution, {m_ui->m_inputResolutionLabel, m_ui->m_inputResolution}},
        {PropertyNames::DimmingCurve, {m_ui->m_dimmingCurveLabel, m_ui->m_dimmingCurve}},
        {PropertyNames::ColorControlMode,
         {m_ui->m_colorControlModeLabel, m_ui->m_colorControlMode}},
        {PropertyNames::Tintlock, {m_ui->m_tintlockLabel, m_ui->m_tintlock}},
        {PropertyNames::UnilockMode,
         {m_ui->m_colorControlModeUniLockLabel, m_ui->m_colorControlModeUniLock}},
        {PropertyNames::HalfFullMode, {m_ui->m_strideLabel, m_ui->m_stride}},
        {PropertyNames::TalloInputMode, {m_ui->m_talloEnableLabel, m_ui->m_talloEnable}},
        {PropertyNames::TalloBrioInputMode,
         {m_ui->m_talloInputModeLabel, m_ui->m_talloInputMode}},
        {PropertyNames::LedChemistry, {m_ui->m_ledChemistryLabel, m_ui->m_ledChemistry}},
        {PropertyNames::DmxPersonality, {m_ui->m_dmxPersonalityLabel, m_ui->m_dmxPersonality}},
    };
    // The dialog is the QObject parent, so it deletes the family.
    m_family = new FixturePropertyFamily(m_dictionary, m_mapper, m_ui->m_fixtureType, rows,
                                         false, this);
    m_family->initializeFixtureProperties();
}

// These handlers only forward to m_family, which the constructor has already created through
// initializeFixtureProperties.
void CreateLights::setFixtureProperties(Light* light)
{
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
    // A new interface has no channels in use yet, so it starts at address 1.
    if (m_ui->m_newInterfaceRadioButton->isChecked()) {
        m_ui->m_dmxAutoSetValue->setText(QStringLiteral("1"));
    } else if (!m_controllers.isEmpty()) {
        // QList::value gives nullptr for an index outside the list, such as -1 with no current
        // item; the suggestion then keeps its old text.
        Controller* controller = m_controllers.value(m_ui->m_controllerComboBox->currentIndex());
        if (controller) {
            // The spin box counts ports from 1 and the controller from 0, so port 1 is index 0; a
            // last used channel of 9 suggests address 11.
            const int last = controller->getPortLastUsedChannel(
                uchar(m_ui->m_portNumberSpinBox->value() - 1));
            // The next free address follows the last used channel; an empty
            // port (-1) starts at address 1.
            m_ui->m_dmxAutoSetValue->setText(last < 0 ? QStringLiteral("1")
                                                      : QString::number(last + 2));
        }
    }
    // With auto-set on, the suggestion is copied into the address; text that is not a number gives
    // 0.
    if (m_ui->m_dmxAutoSetCheckBox->isChecked())
        m_ui->m_dmxAddressSpinBox->setValue(m_ui->m_dmxAutoSetValue->text().toInt());
}

void CreateLights::restoreSettings()
{
    QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
    // A stored grid of 8 is raised to 12; with nothing stored the step is 12.
    m_gridStep = std::max(MinGrid, readInt(store, QStringLiteral("/grid"), MinGrid));

    // -1 stands for "never saved", which leaves the .ui default count in place.
    const int count = readInt(store, KEY_COUNT, -1);
    if (count != -1)
        m_ui->m_countSpinBox->setValue(count);
    if (readBool(store, KEY_LAYOUTVERTICALLY, false))
        m_ui->m_verticalRadioButton->setChecked(true);
    if (readBool(store, KEY_LAYOUTHORIZONTALLY, false))
        m_ui->m_horizontalRadioButton->setChecked(true);
    // Only an exact, case-sensitive match of the saved "uid name" text selects a controller, so a
    // renamed or removed interface leaves the combo where it was.
    const QString interfaceText = readString(store, KEY_INTERFACE, QString());
    if (!interfaceText.isEmpty()) {
        const int index = m_ui->m_controllerComboBox->findText(
            interfaceText, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_ui->m_controllerComboBox->setCurrentIndex(index);
    }
    m_ui->m_dmxAddressSpinBox->setValue(readInt(store, KEY_BASEDMXADDR, 1));
    m_ui->m_portNumberSpinBox->setValue(readInt(store, KEY_PORTNUMBER, 1));
    m_ui->m_nameLineEdit->setText(readString(store, KEY_BASENAME, QStringLiteral("Light")));
    // Also forced when there are no controllers, whatever was saved.
    if (readBool(store, KEY_NEWINTERFACE, false) || m_ui->m_controllerComboBox->count() == 0)
        m_ui->m_newInterfaceRadioButton->setChecked(true);
    m_ui->m_dmxAutoSetCheckBox->setChecked(readBool(store, KEY_DMXAUTOSET, false));
    // refreshDmxAutoSetValue then recomputes the suggestion for the restored interface and port
    // and, with auto-set on, writes it into the address again.
    if (m_ui->m_dmxAutoSetCheckBox->isChecked())
        m_ui->m_dmxAddressSpinBox->setValue(m_ui->m_dmxAutoSetValue->text().toInt());
    refreshDmxAutoSetValue();
    // With auto-increment the restored port is advanced one, so saved port 3 opens as port 4 and
    // the next batch goes to the following port.
    const bool autoIncrement = readBool(store, KEY_PORTNUMBERAUTOINCREMENT, false);
    m_ui->m_portNumberAutoIncrement->setChecked(autoIncrement);
    if (autoIncrement)
        m_ui->m_portNumberSpinBox->setValue(m_ui->m_portNumberSpinBox->value() + 1);
}

void CreateLights::saveSettings()
{
    QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
    store.setValue(KEY_COUNT, m_ui->m_countSpinBox->value());
    store.setValue(KEY_LAYOUTVERTICALLY, m_ui->m_verticalRadioButton->isChecked());
    store.setValue(KEY_LAYOUTHORIZONTALLY, m_ui->m_horizontalRadioButton->isChecked());
    // The combo text is stored whole, in the form restoreSettings matches exactly.
    store.setValue(KEY_INTERFACE, m_ui->m_controllerComboBox->currentText());
    store.setValue(KEY_NEWINTERFACE, m_ui->m_newInterfaceRadioButton->isChecked());
    store.setValue(KEY_BASEDMXADDR, m_ui->m_dmxAddressSpinBox->value());
    store.setValue(KEY_DMXAUTOSET, m_ui->m_dmxAutoSetCheckBox->isChecked());
    store.setValue(KEY_PORTNUMBER, m_ui->m_portNumberSpinBox->value());
    store.setValue(KEY_PORTNUMBERAUTOINCREMENT, m_ui->m_portNumberAutoIncrement->isChecked());
    store.setValue(KEY_BASENAME, m_ui->m_nameLineEdit->text());
}

void CreateLights::reportFailure(const QString& title, const QString& text)
{
    // Modal critical box with OK only, run through ShellHooks::runDialogBox.
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, this);
    ShellHooks::runDialogBox(&box);
}

void CreateLights::handleOkButtonClicked()
{
    // All inputs are read before anything is created, since saving and creation do not change
    // them.
    const bool newInterface = m_ui->m_newInterfaceRadioButton->isChecked();
    const int count = m_ui->m_countSpinBox->value();
    const int first = m_ui->m_dmxAddressSpinBox->value();
    const int port = m_ui->m_portNumberSpinBox->value();
    QString base = m_ui->m_nameLineEdit->text();
    // A non-empty base name gets a trailing space, so "Stage" becomes "Stage " ahead of the
    // prefix; an empty one adds nothing.
    if (!base.isEmpty())
        base += QLatin1Char(' ');
    const QString prefix = m_family->namePrefix() + QLatin1Char(' ');
    const bool vertical = m_ui->m_verticalRadioButton->isChecked();

    // Saved before the interface is resolved, so the choices persist even when the lookup below
    // fails.
    saveSettings();

    Controller* controller = nullptr;
    if (newInterface) {
        // The uid is drawn before the controller is created and then given to it.
        const quint64 uid = m_model->getUniqueID();
        controller = m_model->createController(ControllerTypeEnum(NewInterfaceKind));
        // A failed creation returns with no message and the dialog still open.
        if (!controller)
            return;
        controller->setVersion(2);
        controller->setUID(uid);
        // base already ends in a space when not empty, so "Stage" gives "Stage " followed by "
        // Interface".
        controller->setName(base + QStringLiteral(" Interface"));
        m_model->addController(controller);
    } else {
        const QString text = m_ui->m_controllerComboBox->currentText();
        bool ok = false;
        // The first space-separated field of the combo text, read as hex, is the uid the
        // constructor wrote there.
        const quint64 uid = text.section(QLatin1Char(' '), 0, 0).toULongLong(&ok, 16);
        if (!ok) {
            reportFailure(tr("Parse Error"), tr("Unable to parse serial number of selected controller"));
            return;
        }
        controller = m_model->getController(uid);
        if (!controller) {
            reportFailure(tr("Find Failure"), tr("Unable to find specified controller in map"));
            return;
        }
    }

    // Range 0..count, one step per light.
    QProgressDialog progress(tr("Creating Lights"), tr("Cancel"), 0, count);
    ShellHooks::showProgress(&progress);

    // Vertical runs a column at x = right edge + 1 + 2g with y = g, 2g, 3g…; horizontal runs a row
    // at y = bottom + 1 + 2g. With g 12 and a right edge of 100 the column sits at x 125, y 12,
    // 24, 36.
    const int g = m_gridStep;
    const QRect bounds = m_model->getLightBoundRect();
    // Events are let through now and then so that Cancel can stop a long run.
    const int eventStep = std::max(1, count / 100);
    int channels = 0;
    for (int i = 0; i < count; ++i) {
        // A fresh uid per light also serves as its fixture uid and as the key for any group the
        // map made for it.
        const quint64 uid = m_model->getUniqueID();
        progress.setValue(i);
        // With 250 lights eventStep is 2, so events run at i = 0, 2, 4…; below 200 lights they run
        // for every light.
        if (i % eventStep == 0) {
            QCoreApplication::processEvents();
            if (progress.wasCanceled())
                break;
        }

        Geometry position;
        if (vertical) {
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
        // Stored from 0 while the spin box counts from 1.
        light->setPortNumber(uchar(port - 1));
        light->setLightNamePrefix(m_family->namePrefix());
        setFixtureProperties(light);
        // The first light's channel count sets the spacing for the whole batch; it is at least 1,
        // so the division in the name never divides by zero.
        if (i == 0)
            channels = std::max(1, light->getChannelCount());
        // Zero-based channel: first address 10 with 4 channels gives 9, 13, 17 for lights 0, 1, 2.
        const int channel = channels * i + first - 1;
        light->setChannel(channel);
        // Port as two digits and address slot as three: port 3, first address 1 and 4 channels
        // give channels 0, 4, 8 and names ending "03-001", "03-002", "03-003".
        const QString name = base + prefix
                             + QStringLiteral("%1").arg(port, 2, 10, QLatin1Char('0'))
                             + QLatin1Char('-')
                             + QStringLiteral("%1").arg(channel / channels + 1, 3, 10,
                                                        QLatin1Char('0'));
        light->setName(name);
        // The map deletes a light it refuses.
        if (!m_model->addLight(light))
            continue;
        // Only lights the map accepted are registered with the controller.
        controller->addLight(uid);
        // A group the map holds under the light's uid is given the light's name.
        if (Group* group = m_model->getGroup(uid))
            group->setName(name);
    }
    // Reached after a Cancel as well: the lights made so far stay and the dialog still accepts.
    progress.setValue(count);
    progress.close();
    accept();
}
