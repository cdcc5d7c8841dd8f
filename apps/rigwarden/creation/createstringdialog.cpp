/*
 * Adds a string of lights to the map as a horizontal line, a vertical line, a diagonal, or a tile
 * of rows and columns. It either makes new lights or places lights handed in beforehand through
 * setLights. A FixturePropertyFamily gives the properties and channel width, and a LightRunTarget
 * holds the interface, port, address and name fields with their settings. The preset setters only
 * record values and flags; showEvent applies them through updateSetProperties, after the
 * constructor has restored the stored choices. Each add button sets a start point and calls
 * handleOkButtonClicked, which confirms the ports and channel span, chooses the interface, and
 * lays out the lights; transform turns each grid cell into its place in the numbering, and that
 * place sets the light's channel and name.
 */
#include "createstringdialog.h"

#include "workprogressdialog.h"
#include "ui_createstring.h"

#include "cataloguenames.h"
#include "controller.h"
#include "devicedictionary.h"
#include "fixturepropertyfamily.h"
#include "geometry.h"
#include "group.h"
#include "light.h"
#include "lightruntarget.h"
#include "mapmodel.h"
#include "propertymapper.h"
#include "propertynames.h"
#include "settingsvalues.h"
#include "shellhooks.h"
#include "stringlayoutpictures.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QVector>

#include <algorithm>

using SettingsValues::readBool;
using SettingsValues::readInt;

// Every key sits under SETTINGS_BASE; the seven interface and address keys are handed to
// LightRunTarget through targetKeys.
const QString CreateStringDialog::SETTINGS_BASE = QStringLiteral("/CreateString");
const QString CreateStringDialog::KEY_LAYOUT = SETTINGS_BASE + QStringLiteral("/layout");
const QString CreateStringDialog::KEY_ROWS = SETTINGS_BASE + QStringLiteral("/rows");
const QString CreateStringDialog::KEY_COLUMNS = SETTINGS_BASE + QStringLiteral("/columns");
const QString CreateStringDialog::KEY_NUMBERING_LR = SETTINGS_BASE + QStringLiteral("/numberinglr");
const QString CreateStringDialog::KEY_NUMBERING_TB = SETTINGS_BASE + QStringLiteral("/numberingtb");
const QString CreateStringDialog::KEY_LAYOUTORDER = SETTINGS_BASE + QStringLiteral("/layoutorder");
const QString CreateStringDialog::KEY_RASTERMODE = SETTINGS_BASE + QStringLiteral("/rastermode");
const QString CreateStringDialog::KEY_INTERFACE = SETTINGS_BASE + QStringLiteral("/interface");
const QString CreateStringDialog::KEY_NEWINTERFACE = SETTINGS_BASE + QStringLiteral("/newinterface");
const QString CreateStringDialog::KEY_BASEDMXADDR = SETTINGS_BASE + QStringLiteral("/basedmxaddr");
const QString CreateStringDialog::KEY_DMXAUTOSET = SETTINGS_BASE + QStringLiteral("/dmxautoset");
const QString CreateStringDialog::KEY_PORTNUMBER = SETTINGS_BASE + QStringLiteral("/portnum");
const QString CreateStringDialog::KEY_PORTNUMBERAUTOINCREMENT =
    SETTINGS_BASE + QStringLiteral("/portnumautoincrement");
const QString CreateStringDialog::KEY_BASENAME = SETTINGS_BASE + QStringLiteral("/basename");
const QString CreateStringDialog::KEY_DEFAULTADDBUTTON =
    SETTINGS_BASE + QStringLiteral("/defaultaddbutton");

namespace {

const char* const SettingsOrganisation = "Vantrel";
const char* const SettingsApplication = "Rigwarden";
// The smallest grid step: restoreSettings raises a smaller stored "/grid" value to this one.
constexpr int MinGrid = 12;
// Rows times columns never exceeds this.
constexpr int MaxLights = 65000;
// setController uses this token to put a found light's resolution into the text format of the
// Resolution box.
const QString InputResolutionToken = QStringLiteral("INPUT_RESOLUTION");
// setController stops when the interface's device name equals this, before it touches the fixture
// type.
const QString UnknownDevice = QStringLiteral("Unknown Device");

QSettings openStore()
{
    // Every read and every write uses the same organisation and application names, so saved values
    // are found again.
    return QSettings(QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication));
}

LightRunTarget::Keys targetKeys()
{
    return {CreateStringDialog::KEY_INTERFACE,  CreateStringDialog::KEY_NEWINTERFACE,
            CreateStringDialog::KEY_BASEDMXADDR, CreateStringDialog::KEY_DMXAUTOSET,
            CreateStringDialog::KEY_PORTNUMBER,  CreateStringDialog::KEY_PORTNUMBERAUTOINCREMENT,
            CreateStringDialog::KEY_BASENAME};
}

} // namespace

CreateStringDialog::CreateStringDialog(MapModel* model, QWidget* parent)
    : QDialog(parent), m_ui(new Ui_CreateString), m_model(model)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_target = std::make_unique<LightRunTarget>(m_model, LightRunTarget::fieldsOf(*m_ui), this);
    m_target->listInterfaces();
    // With no interface listed, the port count field is enabled from the start.
    if (m_target->interfaces().isEmpty())
        m_ui->m_numPortsSpinBox->setEnabled(true);
    m_ui->m_dmxAutoSetValue->setText(QStringLiteral("1"));

    m_mapper = PropertyMapper::getInstance();
    m_dictionary = DeviceDictionary::getInstance();

    // The buttons are in LayoutType order: each button's icon and id come from its position, and
    // both pressLayoutButton and handleLayoutButtonClicked rely on that.
    const QList<QAbstractButton*> layoutButtons{m_ui->m_horizontalButton, m_ui->m_verticalButton,
                                                m_ui->m_backSlashButton, m_ui->m_fwdSlashButton,
                                                m_ui->m_tileButton};
    for (int type = 0; type < layoutButtons.size(); ++type) {
        layoutButtons[type]->setIcon(QIcon(StringLayoutPictures::layoutIcon(type)));
        m_ui->m_layoutButtonGroup->setId(layoutButtons[type], type);
    }

    connect(m_ui->buttonAddRight, &QPushButton::clicked, this,
            &CreateStringDialog::handleAddRightClicked);
    connect(m_ui->buttonAddBelow, &QPushButton::clicked, this,
            &CreateStringDialog::handleAddBelowClicked);
    connect(m_ui->buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Choosing an interface or switching between existing and new resets the port maximum from the
    // port count field and then refreshes the auto-set address.
    connect(m_ui->m_controllerComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &CreateStringDialog::handleControllerChanged);
    connect(m_ui->m_existingInterfaceRadioButton, &QRadioButton::clicked, this,
            &CreateStringDialog::handleControllerChanged);
    connect(m_ui->m_newInterfaceRadioButton, &QRadioButton::clicked, this,
            &CreateStringDialog::handleControllerChanged);
    connect(m_ui->m_portNumberSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CreateStringDialog::handlePortNumberChanged);
    connect(m_ui->m_dmxAutoSetCheckBox, &QCheckBox::stateChanged, this,
            &CreateStringDialog::handleDmxAutoSetValueChanged);
    connect(m_ui->m_numRowsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CreateStringDialog::handleRowCountValueChanged);
    connect(m_ui->m_numColumnsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CreateStringDialog::handleColumnCountValueChanged);
    // The clicked button is ignored; the handler finds the type from whichever button is checked.
    connect(m_ui->m_layoutButtonGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton*) { handleLayoutButtonClicked(); });
    connect(m_ui->m_numPortsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CreateStringDialog::handleNumPortsValueChanged);
    // At 1000 each, rows times columns could reach 1,000,000; the count handlers keep the product
    // at or below MaxLights.
    m_ui->m_numRowsSpinBox->setRange(1, 1000);
    m_ui->m_numColumnsSpinBox->setRange(1, 1000);

    // The numbering-order picker fills the placeholder edge to edge, and its layoutChanged signal
    // carries the order and raster mode to handleStringLayoutChanged.
    m_layoutWidget = new StringLayoutWidget(m_ui->m_stringLayoutPlaceholder);
    auto* pickerLayout = new QHBoxLayout(m_ui->m_stringLayoutPlaceholder);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->addWidget(m_layoutWidget);
    connect(m_layoutWidget, &StringLayoutWidget::layoutChanged, this,
            &CreateStringDialog::handleStringLayoutChanged);

    // The count-mismatch note is shown only when handleLightCountValueChanged finds that the
    // preset lights do not fit the counts.
    m_ui->m_labelNote->hide();
    initializeFixtureProperties();
    // Runs after the count ranges are set, so stored counts are clamped to 1–1000; presets come
    // later, in showEvent.
    restoreSettings();
}

CreateStringDialog::~CreateStringDialog()
{
    delete m_ui;
}

// ---- Fixture properties ---------------------------------------------------------------

void CreateStringDialog::initializeFixtureProperties()
{
    // A second call is a no-op, so the family is built only once.
    if (m_family)
        return;
    // This dialog keeps "Unilock Mode" under its own name on the light.
    m_family = new FixturePropertyFamily(m_dictionary, m_mapper, m_ui->m_fixtureType,
                                         FixturePropertyFamily::rowsOf(*m_ui), true, this);
    m_family->initializeFixtureProperties();
}

void CreateStringDialog::setFixtureProperties(Light* light)
{
    m_family->setFixtureProperties(light);
}

void CreateStringDialog::setLightProperties(Light* light, const QString& name, unsigned int value)
{
    m_family->setLightProperties(light, name, value);
}

void CreateStringDialog::handleFixtureTypeChanged(const QString& type)
{
    m_family->handleFixtureTypeChanged(type);
}

void CreateStringDialog::handleStrideModeChanged(const QString& mode)
{
    m_family->handleStrideModeChanged(mode);
}

void CreateStringDialog::handleLedChemistryChanged(const QString& ledChemistry)
{
    m_family->handleLedChemistryChanged(ledChemistry);
}

void CreateStringDialog::loadFixtureProperties(Light* light)
{
    // A null light changes nothing.
    if (!light)
        return;
    const QString type = m_ui->m_fixtureType->currentText();
    const quint64 serial = m_dictionary->getBaseSerialNumberForDevice(type);
    const QString code = m_dictionary->getBaseProductCodeForSecondaryDevice(type);
    const QStringList tokens = m_dictionary->getTokenList(serial)
                               + m_dictionary->getSecondaryTokenList(serial, code)
                               + m_dictionary->getStaticTokenList(serial);
    // Only the properties the current fixture type has, judged by their tokens in its primary,
    // secondary and static lists, are set; a stored value with no exact match in its box leaves
    // that box as it was.
    for (const QString& property : FixturePropertyFamily::fixturePropertyList()) {
        const QString token = m_mapper->getTokenFromPropertyName(property, tokens);
        if (!m_dictionary->deviceHasProperty(serial, code, token))
            continue;
        QComboBox* combo = m_family->rowTable().value(property).second;
        if (!combo)
            continue;
        const int index = combo->findText(light->getProperty(property),
                                          Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            combo->setCurrentIndex(index);
    }
}

// ---- Layout and counts ----------------------------------------------------------------

int CreateStringDialog::transform(int row, int column, int rows, int columns) const
{
    // Returns the light's place in the numbering for the cell (row, column) of a rows × columns
    // string; handleOkButtonClicked multiplies that place by the channel width.
    const int r = row;
    const int c = column;
    const int R = rows;
    const int C = columns;
    const int rr = R - 1 - r;
    const int cc = C - 1 - c;
    // A line uses only one coordinate: for example, in a line of 5 numbered right to left, column
    // 0 gets 4 and column 4 gets 0.
    switch (m_layoutType) {
    case Horizontal:
    case FallingDiagonal:
    case RisingDiagonal:
        return m_ui->m_rightToLeft->isChecked() ? cc : c;
    case Vertical:
        return m_ui->m_bottomToTop->isChecked() ? rr : r;
    // Tile, and any other type, goes on to the corner-based orders below.
    default:
        break;
    }
    // A serpentine numbering reverses every second line, counted from the
    // start corner.
    const bool raster = m_raster;
    // Example, TopLeftRows with 3 columns in serpentine mode: row 0 gives 0, 1, 2 and row 1 gives
    // 5, 4, 3; in raster mode row 1 gives 3, 4, 5.
    switch (m_layoutOrder) {
    case StringLayoutWidget::TopLeftRows:
        return C * r + (raster || r % 2 == 0 ? c : cc);
    case StringLayoutWidget::TopLeftColumns:
        return R * c + (raster || c % 2 == 0 ? r : rr);
    case StringLayoutWidget::TopRightColumns:
        return R * cc + (raster || cc % 2 == 0 ? r : rr);
    case StringLayoutWidget::TopRightRows:
        return C * r + (raster || r % 2 == 0 ? cc : c);
    case StringLayoutWidget::BottomRightRows:
        return C * rr + (raster || rr % 2 == 0 ? cc : c);
    case StringLayoutWidget::BottomRightColumns:
        return R * cc + (raster || cc % 2 == 0 ? rr : r);
    case StringLayoutWidget::BottomLeftColumns:
        return R * c + (raster || c % 2 == 0 ? rr : r);
    case StringLayoutWidget::BottomLeftRows:
        return C * rr + (raster || rr % 2 == 0 ? c : cc);
    }
    // Reached only for an order outside the eight listed, and numbers row by row.
    return C * r + c;
}

void CreateStringDialog::pressLayoutButton(CreateStringDialog::LayoutType type)
{
    QAbstractButton* button = m_ui->m_layoutButtonGroup->button(int(type));
    // A type with no button, such as a stored value out of range, falls back to Horizontal.
    if (!button)
        button = m_ui->m_horizontalButton;
    button->setChecked(true);
    // setChecked does not emit buttonClicked, so the handler is called directly to update the type
    // and the fields.
    handleLayoutButtonClicked();
}

void CreateStringDialog::handleLayoutButtonClicked()
{
    const QList<QAbstractButton*> buttons{m_ui->m_horizontalButton, m_ui->m_verticalButton,
                                          m_ui->m_backSlashButton, m_ui->m_fwdSlashButton,
                                          m_ui->m_tileButton};
    // If no button is checked, the previous m_layoutType stays.
    for (int type = 0; type < buttons.size(); ++type) {
        if (buttons[type]->isChecked()) {
            m_layoutType = LayoutType(type);
            break;
        }
    }

    LightSpinBox* rowsField = m_ui->m_numRowsSpinBox;
    LightSpinBox* columnsField = m_ui->m_numColumnsSpinBox;
    const int found = m_presetLights.size();
    bool rowsEnabled = true;
    bool columnsEnabled = true;
    int page = LAYOUTWIDGET_STRING;
    // Lines use only the column count and the vertical layout only the row count; with preset
    // lights the used count is set to the number of lights found and locked. Tile leaves both
    // fields open.
    switch (m_layoutType) {
    case Horizontal:
    case FallingDiagonal:
    case RisingDiagonal:
        rowsEnabled = false;
        columnsEnabled = !m_lightsPreset;
        page = LAYOUTWIDGET_HORIZONTAL;
        if (m_lightsPreset) {
            rowsField->setValue(1);
            columnsField->setValue(found);
        }
        break;
    case Vertical:
        rowsEnabled = !m_lightsPreset;
        columnsEnabled = false;
        page = LAYOUTWIDGET_VERTICAL;
        if (m_lightsPreset) {
            columnsField->setValue(1);
            rowsField->setValue(found);
        }
        break;
    default:
        break;
    }
    rowsField->setEnabled(rowsEnabled);
    columnsField->setEnabled(columnsEnabled);
    m_ui->m_widgetStack->setCurrentIndex(page);
    // Focus goes to the count the layout uses, if that field is enabled.
    if (m_layoutType == Vertical || m_layoutType == Tile) {
        if (rowsField->isEnabled())
            rowsField->setFocus();
    } else if (columnsField->isEnabled()) {
        columnsField->setFocus();
    }
    // Re-checks the counts against the preset lights, which enables or disables the add buttons.
    handleLightCountValueChanged(rowsField->value(), columnsField->value());
}

void CreateStringDialog::handleStringLayoutChanged(StringLayoutWidget::LayoutOrder layoutOrder,
                                                   bool raster)
{
    m_layoutOrder = layoutOrder;
    m_raster = raster;
}

void CreateStringDialog::handleRowCountValueChanged(int rows)
{
    // Example: 100 rows with 700 columns would make 70,000, so columns become 650; the product is
    // taken in 64 bits.
    if (qint64(rows) * m_ui->m_numColumnsSpinBox->value() > MaxLights)
        m_ui->m_numColumnsSpinBox->setValue(MaxLights / rows);
    handleLightCountValueChanged(m_ui->m_numRowsSpinBox->value(),
                                 m_ui->m_numColumnsSpinBox->value());
}

void CreateStringDialog::handleColumnCountValueChanged(int columns)
{
    const int rows = m_ui->m_numRowsSpinBox->value();
    // The columns give way in both handlers, whatever the layout type: a
    // value left in a disabled field counts too.
    if (qint64(rows) * columns > MaxLights)
        m_ui->m_numColumnsSpinBox->setValue(MaxLights / rows);
    handleLightCountValueChanged(m_ui->m_numRowsSpinBox->value(),
                                 m_ui->m_numColumnsSpinBox->value());
}

void CreateStringDialog::handleLightCountValueChanged(int rows, int columns)
{
    // Without preset lights the add buttons are left as they are.
    if (!m_lightsPreset)
        return;
    const qint64 found = m_presetLights.size();
    bool match = false;
    switch (m_layoutType) {
    case Horizontal:
    case FallingDiagonal:
    case RisingDiagonal:
        match = found == columns;
        break;
    case Vertical:
        match = found == rows;
        break;
    default:
        // A tile needs rows × columns to equal the number of lights found: for example, 12 lights
        // fit 3 × 4 or 2 × 6.
        match = found == qint64(rows) * columns;
        break;
    }
    setAddButtonsEnabled(match);
    m_ui->m_labelNote->setVisible(!match);
}

void CreateStringDialog::setAddButtonsEnabled(bool enabled)
{
    m_ui->buttonAddRight->setEnabled(enabled);
    m_ui->buttonAddBelow->setEnabled(enabled);
}

// ---- Interface, port and first address ------------------------------------------------

void CreateStringDialog::refreshDmxAutoSetValue()
{
    // The auto-set value is refreshed before the port count field changes below.
    m_target->refreshAutoSetValue();
    // A new interface gets the typed port count; an existing one keeps its own.
    if (m_ui->m_newInterfaceRadioButton->isChecked()) {
        m_ui->m_numPortsSpinBox->setEnabled(true);
    } else if (Controller* controller = m_target->selectedInterface()) {
        m_ui->m_numPortsSpinBox->setValue(controller->getPortCount());
        m_ui->m_numPortsSpinBox->setEnabled(false);
    }
    // A preset first address is fixed; the stored auto-set choice stays.
    if (!m_dmxAddressPreset)
        m_target->applyAutoSet();
}

void CreateStringDialog::handleControllerChanged()
{
    // The maximum is taken from the port count field before the refresh; when the refresh then
    // loads an existing interface's count, handleNumPortsValueChanged moves the maximum again.
    m_ui->m_portNumberSpinBox->setMaximum(m_ui->m_numPortsSpinBox->value());
    refreshDmxAutoSetValue();
}

void CreateStringDialog::handleNumPortsValueChanged(int ports)
{
    m_ui->m_portNumberSpinBox->setMaximum(ports);
}

void CreateStringDialog::handlePortNumberChanged()
{
    refreshDmxAutoSetValue();
}

void CreateStringDialog::handleDmxAutoSetValueChanged()
{
    refreshDmxAutoSetValue();
}

// ---- Creating the lights --------------------------------------------------------------

void CreateStringDialog::handleAddRightClicked()
{
    const QRect bounds = m_model->getLightBoundRect();
    const int g = m_grid;
    // The string starts two grid steps to the right of the map's lights, at their top edge but
    // never above one grid step: with grid 12, a right edge of 200 and a top of 0, it starts at
    // (225, 12).
    m_startX = bounds.right() + 1 + 2 * g;
    m_startY = std::max(bounds.top(), g);
    // A rising diagonal climbs one step per column, so its start is lowered by columns − 1 steps
    // to keep every light at or below the top edge.
    if (m_layoutType == RisingDiagonal)
        m_startY += (m_ui->m_numColumnsSpinBox->value() - 1) * g;
    // Saved with the settings, so the next opening makes this button the default.
    m_defaultAddButton = 0;
    handleOkButtonClicked();
}

void CreateStringDialog::handleAddBelowClicked()
{
    const QRect bounds = m_model->getLightBoundRect();
    const int g = m_grid;
    // The string starts at the left edge of the map's lights, but never left of one grid step.
    m_startX = std::max(bounds.left(), g);
    // The topmost light of a rising diagonal lies where the others' first
    // row lies.
    if (m_layoutType == RisingDiagonal)
        m_startY = bounds.bottom() + 1 + (m_ui->m_numColumnsSpinBox->value() + 1) * g;
    else
        m_startY = bounds.bottom() + 1 + 2 * g;
    // Saved with the settings, so the next opening makes this button the default.
    m_defaultAddButton = 1;
    handleOkButtonClicked();
}

void CreateStringDialog::handleOkButtonClicked()
{
    // Only the light-count check of a preset dialog enables them again, so
    // a run cannot start twice.
    setAddButtonsEnabled(false);

    const int first = m_ui->m_dmxAddressSpinBox->value();
    const int port = m_ui->m_portNumberSpinBox->value();
    const QString base = m_target->namePart();
    const QString prefix = m_family->namePrefix() + QLatin1Char(' ');

    saveSettings();

    // Lines keep a single row and use the column count; rowStep moves each next column one row
    // down (falling diagonal) or up (rising diagonal).
    int rows = 1;
    int columns = m_ui->m_numColumnsSpinBox->value();
    int rowStep = 0;
    switch (m_layoutType) {
    case Vertical:
        rows = m_ui->m_numRowsSpinBox->value();
        columns = 1;
        break;
    case Tile:
        rows = m_ui->m_numRowsSpinBox->value();
        break;
    case FallingDiagonal:
        rowStep = 1;
        break;
    case RisingDiagonal:
        rowStep = -1;
        break;
    default:
        break;
    }

    // Asked before anything is made: No leaves the map as it was.
    if (!confirmPortsExist(rows * columns, port) || !confirmLightsBeyondPort(rows * columns, first, port)) {
        setAddButtonsEnabled(true);
        return;
    }
    // A null interface ends the run with nothing made.
    Controller* controller = m_target->chosenInterface(m_ui->m_numPortsSpinBox->value());
    if (!controller)
        return;
    QString controllerName = controller->name();
    // The interface's name, followed by a space, begins every light's name; an unnamed interface
    // adds nothing.
    if (!controllerName.isEmpty())
        controllerName += QLatin1Char(' ');

    const int total = rows * columns;
    WorkProgressDialog progress(tr("Creating Lights"), tr("Cancel"), 0, total, this);
    // Modal over the dialog, whose keys and clicks would otherwise reach it
    // while the run lets events through.
    progress.setWindowModality(Qt::WindowModal);
    ShellHooks::showProgress(&progress);
    QCoreApplication::processEvents();
    // Events are let through about once per hundredth of the run, so that
    // Cancel works without slowing a long run.
    const int progressStep = std::max(1, int(total * 0.01));

    const int g = m_grid;
    // One fixture uid for the whole string: the first new light also takes it as its own uid, and
    // the rest get fresh ones.
    const quint64 fixtureUid = m_model->getUniqueID();
    int channels = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int i = r * columns + c;
            if (i % progressStep == 0) {
                progress.setValue(i);
                QCoreApplication::processEvents();
            }
            if (progress.wasCanceled()) {
                // What was made so far stays in the map.
                progress.setValue(progress.maximum());
                progress.close();
                accept();
                return;
            }

            Geometry position;
            position.x = g * c + m_startX;
            // Example with grid 12, start (225, 12) and a falling diagonal: column 2 lies at (249,
            // 36).
            position.y = g * (r + c * rowStep) + m_startY;

            Light* light = nullptr;
            if (!m_presetLights.isEmpty()) {
                // A found light keeps its uid, fixture uid, port and interface.
                light = m_presetLights.takeFirst();
            } else {
                light = new Light(nullptr);
                light->setUID(i == 0 ? fixtureUid : m_model->getUniqueID());
                light->setFixtureUID(fixtureUid);
                light->setPortNumber(uchar(port - 1));
                light->setControllerUID(controller->uid());
            }
            setFixtureProperties(light);
            // The width is fixed from the first light and is at least 1, so the division in the
            // name is never by zero.
            if (channels == 0)
                channels = std::max(1, light->getChannelCount());
            const int index = transform(r, c, rows, columns);
            // Channels follow the numbering, not the cell order: with width 4 and first address 1,
            // index 2 gives channel 8 and number 3.
            const int channel = index * channels + first - 1;
            light->setChannel(channel);
            const QString name = LightRunTarget::numberedName(controllerName + prefix + base, port,
                                                              channel / channels + 1);
            light->setName(name);
            light->setLightNamePrefix(m_family->namePrefix());
            light->setGeometry(position);

            const quint64 uid = light->uid();
            // The map deletes a light whose uid it already holds; a found light
            // is still its caller's then, so it is left out instead.
            if (m_model->getLight(uid))
                continue;
            if (!m_model->addLight(light))
                continue;
            controller->addLight(uid);
            // If the map holds a group of the light's own, that group takes the light's name.
            if (Group* group = m_model->ownGroupOf(uid))
                group->setName(name);
        }
    }
    // Reached only when the run was not cancelled; a cancel returns from inside the loop.
    progress.setValue(progress.maximum());
    progress.close();
    accept();
}

bool CreateStringDialog::confirmPortsExist(int count, int port)
{
    // Found lights stay on the ports they were found on; new ones go on the
    // port of the field.
    QList<int> ports;
    if (m_presetLights.isEmpty()) {
        // Example: 3 new lights on port 2 give [2, 2, 2]; found lights give their own ports, each
        // plus 1.
        ports = QVector<int>(count, port).toList();
    } else {
        for (const Light* light : qAsConst(m_presetLights))
            ports << light->portNumber() + 1;
    }
    return m_target->confirmPortsExist(ports);
}

bool CreateStringDialog::confirmLightsBeyondPort(int count, int firstAddress, int port)
{
    // Every light of a run has the width the dialog's properties give it.
    Light probe(nullptr);
    // With found lights, the first of them is the sample; it takes the dialog's properties here,
    // before the run sets them again.
    Light* sample = m_presetLights.isEmpty() ? &probe : m_presetLights.first();
    setFixtureProperties(sample);
    return m_target->confirmWithinPort(count, sample->getChannelCount(), firstAddress, port);
}

// ---- Settings -------------------------------------------------------------------------

void CreateStringDialog::restoreSettings()
{
    QSettings store = openStore();
    // Example: a stored grid of 8 gives 12, and a stored grid of 20 gives 20.
    m_grid = std::max(MinGrid, readInt(store, QStringLiteral("/grid"), MinGrid));

    // Pressing the stored layout button sets the type and the field states; a stored type with no
    // button falls back to Horizontal.
    pressLayoutButton(LayoutType(readInt(store, KEY_LAYOUT, 0)));
    if (readInt(store, KEY_NUMBERING_LR, 0) == 0)
        m_ui->m_leftToRight->setChecked(true);
    else
        m_ui->m_rightToLeft->setChecked(true);
    if (readInt(store, KEY_NUMBERING_TB, 0) == 0)
        m_ui->m_topToBottom->setChecked(true);
    else
        m_ui->m_bottomToTop->setChecked(true);
    m_layoutWidget->restoreState(
        StringLayoutWidget::LayoutOrder(readInt(store, KEY_LAYOUTORDER, 0)),
        readBool(store, KEY_RASTERMODE, false));

    // A value of -1 means nothing was stored, so the field keeps its current value.
    const int rows = readInt(store, KEY_ROWS, -1);
    if (rows != -1)
        m_ui->m_numRowsSpinBox->setValue(rows);
    const int columns = readInt(store, KEY_COLUMNS, -1);
    if (columns != -1)
        m_ui->m_numColumnsSpinBox->setValue(columns);

    m_target->restore(store, targetKeys(), [this] {
        m_ui->m_numPortsSpinBox->setEnabled(m_ui->m_newInterfaceRadioButton->isChecked());
        // As an interface choice does: the port field's maximum and the
        // auto-set value follow the restored interface and port.
        handleControllerChanged();
    });

    // 0 makes Add Right the default button, and any other value makes Add Below the default.
    m_defaultAddButton = readInt(store, KEY_DEFAULTADDBUTTON, 0);
    if (m_defaultAddButton == 0)
        m_ui->buttonAddRight->setDefault(true);
    else
        m_ui->buttonAddBelow->setDefault(true);
}

void CreateStringDialog::saveSettings()
{
    QSettings store = openStore();
    store.setValue(KEY_LAYOUT, int(m_layoutType));
    store.setValue(KEY_ROWS, m_ui->m_numRowsSpinBox->value());
    store.setValue(KEY_COLUMNS, m_ui->m_numColumnsSpinBox->value());
    // Both numbering directions are stored as 0 or 1, which is how restoreSettings reads them
    // back.
    store.setValue(KEY_NUMBERING_LR, m_ui->m_leftToRight->isChecked() ? 0 : 1);
    store.setValue(KEY_NUMBERING_TB, m_ui->m_topToBottom->isChecked() ? 0 : 1);
    store.setValue(KEY_LAYOUTORDER, int(m_layoutOrder));
    store.setValue(KEY_RASTERMODE, m_raster);
    m_target->save(store, targetKeys());
    store.setValue(KEY_DEFAULTADDBUTTON, m_defaultAddButton);
}

// ---- Presets --------------------------------------------------------------------------

void CreateStringDialog::setLights(const QList<Light*>& lights)
{
    QList<Light*> found;
    for (Light* light : lights) {
        // Null entries are dropped, and a list with no lights leaves every preset as it was.
        if (light)
            found.append(light);
    }
    if (found.isEmpty())
        return;
    m_presetLights = found;
    m_lightsPreset = true;
    // The light counts ports from 0, the port field from 1.
    m_presetPort = found.first()->portNumber() + 1;
    m_portPreset = true;
}

void CreateStringDialog::setController(unsigned long long uid)
{
    Controller* controller = m_model->getController(uid);
    // An unknown uid is ignored and sets no preset.
    if (!controller)
        return;
    m_presetController = uid;
    m_controllerPreset = true;

    const QString name = m_dictionary->getDeviceName(controller->getSerialNumber());
    if (name == UnknownDevice)
        return;
    Light* firstLight = m_presetLights.value(0);
    QComboBox* types = m_ui->m_fixtureType;
    // The device name picks the fixture type: a name matching the supply pattern selects the
    // chained string type, and a compact fixture selects its own name and copies the first found
    // light's properties.
    if (QRegularExpression(CatalogueNames::SupplyPattern).match(name).hasMatch()) {
        // A supply drives chained string lights.
        const int index = types->findText(CatalogueNames::ChainedStringName,
                                          Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            types->setCurrentIndex(index);
    } else if (name.contains(CatalogueNames::CompactFixtureFamily, Qt::CaseInsensitive)) {
        // A compact fixture is its own interface: the lights are the device.
        const int index = types->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            types->setCurrentIndex(index);
        loadFixtureProperties(firstLight);
    }
    // The Resolution row's box may be absent, and then the resolution is left alone.
    QComboBox* resolution = m_family->rowTable().value(PropertyNames::Resolution).second;
    if (name == CatalogueNames::NduSupplyName && firstLight && resolution) {
        const int index = resolution->findText(
            m_mapper->toTokenUserFormat(InputResolutionToken,
                                        QString::number(firstLight->getResolution())),
            Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            resolution->setCurrentIndex(index);
    }
}

void CreateStringDialog::setBaseDmxAddress(int address)
{
    // Like the other setters, this only records the value; updateSetProperties applies it when the
    // dialog is shown.
    m_presetDmxAddress = address;
    m_dmxAddressPreset = true;
}

void CreateStringDialog::setTitleBar(const QString& title)
{
    setWindowTitle(title);
}

void CreateStringDialog::setLayoutType(CreateStringDialog::LayoutType type)
{
    m_presetLayoutType = type;
    m_layoutTypePreset = true;
}

void CreateStringDialog::setLayoutOrder(StringLayoutWidget::LayoutOrder order, bool raster)
{
    m_presetLayoutOrder = order;
    m_presetRaster = raster;
    m_layoutOrderPreset = true;
}

void CreateStringDialog::setRows(int rows)
{
    m_presetRows = rows;
    m_rowsPreset = true;
}

void CreateStringDialog::setColumns(int columns)
{
    m_presetColumns = columns;
    m_columnsPreset = true;
}

void CreateStringDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Presets are applied on each show, after the stored settings from the constructor, so they
    // override them.
    updateSetProperties();
}

void CreateStringDialog::updateSetProperties()
{
    if (m_layoutTypePreset)
        pressLayoutButton(m_presetLayoutType);
    if (m_layoutOrderPreset)
        m_layoutWidget->restoreState(m_presetLayoutOrder, m_presetRaster);
    // With preset lights the counts come from the number of lights found, so any preset rows or
    // columns are not used.
    if (m_lightsPreset) {
        handleLayoutButtonClicked();
    } else {
        if (m_rowsPreset)
            m_ui->m_numRowsSpinBox->setValue(m_presetRows);
        if (m_columnsPreset)
            m_ui->m_numColumnsSpinBox->setValue(m_presetColumns);
    }
    if (m_controllerPreset) {
        const QList<Controller*>& interfaces = m_target->interfaces();
        // The preset interface is selected if it is listed; either way, the choice is then locked
        // to an existing interface.
        for (int i = 0; i < interfaces.size(); ++i) {
            if (interfaces[i] && interfaces[i]->uid() == m_presetController) {
                m_ui->m_controllerComboBox->setCurrentIndex(i);
                break;
            }
        }
        m_ui->m_newInterfaceRadioButton->setEnabled(false);
        m_ui->m_existingInterfaceRadioButton->setEnabled(true);
        m_ui->m_existingInterfaceRadioButton->setChecked(true);
        m_ui->m_controllerComboBox->setEnabled(false);
        // As a choice of the interface does: the port field may reach the
        // interface's last port before the preset port is set.
        handleControllerChanged();
    }
    // A preset first address is fixed: both the address field and the auto-set box are locked.
    if (m_dmxAddressPreset) {
        m_ui->m_dmxAddressSpinBox->setValue(m_presetDmxAddress);
        m_ui->m_dmxAddressSpinBox->setEnabled(false);
        m_ui->m_dmxAutoSetCheckBox->setEnabled(false);
    }
    if (m_portPreset) {
        // The lights are on that port whatever the interface reports: the
        // field must be able to show it, or the names would carry another.
        if (m_ui->m_portNumberSpinBox->maximum() < m_presetPort)
            m_ui->m_portNumberSpinBox->setMaximum(m_presetPort);
        m_ui->m_portNumberSpinBox->setValue(m_presetPort);
        m_ui->m_portNumberSpinBox->setEnabled(false);
        // The preset port is locked together with its auto-increment box.
        m_ui->m_portNumberAutoIncrement->setEnabled(false);
    }
}
