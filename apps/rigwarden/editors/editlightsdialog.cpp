/*
 * Edits one or more lights of a map model through a form of identity fields and a table of device
 * properties, holding each light's edits as pending records until they are applied. User edits to
 * the form or the table become undoable steps on a private undo stack. Each step carries before
 * and after copies of the pending records for the lights involved, and the changed-light set is
 * handed to each step. Apply builds before and after records from the lights themselves, asks
 * about serial and port changes, and pushes one step that writes to the lights. Undo, redo,
 * selection changes and reset all redraw the form from the pending records.
 */
#include "editlightsdialog.h"

#include "cataloguenames.h"
#include "controller.h"
#include "devicedictionary.h"
#include "deviceview.h"
#include "editlightscommand.h"
#include "editlightsdata.h"
#include "light.h"
#include "lightsettings.h"
#include "mapmodel.h"
#include "shellhooks.h"
#include "strandedlights.h"
#include "propertymapper.h"
#include "ui_editlights.h"
#include "vtitext.h"

#include <QAction>
#include <QComboBox>
#include <QRegularExpression>
#include <QHeaderView>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUndoStack>

#include <algorithm>
#include <new>

namespace {

// Fixture name shown when a serial's own device name is not in the fixture list.
const QString kGenericFixture = QStringLiteral("Generic 3-Ch");
const QString kDeviceInfo = QStringLiteral("Device Info");
const QString kLedChemistryToken = QStringLiteral("LED_CHEMISTRY");
const QString kZnqLedChemistryToken = QStringLiteral("ZNQ_LED_CHEMISTRY");
// Height in pixels given to each property row when capping the table height.
constexpr int kRowHeight = 60;

// Ignores the low 16 bits of the serial and compares the rest with one fixed value. The result
// decides whether a light's tokens depend on its LED chemistry.
bool isGenericThreeChannel(const Light* light)
{
    return (light->serialNumber() & ~quint64(0xFFFF)) == 0xD0000;
}

// A value outside the field's own range (a run of lights may pass channel
// 512; a light without an address has channel -1, shown as 0) is shown as it
// is, so that taking the fields back on another edit leaves it alone unless
// the user changes it.
void showUnclamped(QSpinBox* box, int formMinimum, int formMaximum, int value)
{
    // Blocked so that redrawing a field does not push an edit step. The range only ever widens,
    // for example form range 1..512 with value 515 gives 1..515, and value 0 gives 0..512.
    const QSignalBlocker blocker(box);
    box->setRange(std::min(formMinimum, value), std::max(formMaximum, value));
    box->setValue(value);
}

// Gives every loop over a light set the same order, by uid, and drops null entries so callers can
// dereference freely.
QList<Light*> inUidOrder(const QSet<Light*>& set)
{
    QList<Light*> lights = set.values();
    lights.removeAll(nullptr);
    std::sort(lights.begin(), lights.end(), [](Light* a, Light* b) { return a->uid() < b->uid(); });
    return lights;
}

} // namespace

EditLightsDialog::EditLightsDialog(MapModel* model, QList<Light*> lights, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::EditLights>()), m_model(model),
      m_propertyMapper(PropertyMapper::getInstance()), m_dictionary(DeviceDictionary::getInstance()),
      m_givenLights(lights)
{
    // The spin box limits are read before anything widens them, because showUnclamped needs the
    // form's own range on each later call.
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_portMinimum = m_ui->m_portSpinBox->minimum();
    m_portMaximum = m_ui->m_portSpinBox->maximum();
    m_dmxMinimum = m_ui->m_dmxSpinBox->minimum();
    m_dmxMaximum = m_ui->m_dmxSpinBox->maximum();
    // Both singletons are dereferenced everywhere without checks, so the dialog cannot be built
    // without them.
    if (!m_propertyMapper || !m_dictionary)
        throw std::bad_alloc();

    // Collects every device token that any light setting maps to, without duplicates and in
    // first-seen order. Only these tokens ever reach the property table.
    for (const QString& name : LightSettings::propertyNames()) {
        for (const QString& token : m_propertyMapper->getTokenName(name)) {
            if (!m_lightSettingTokens.contains(token))
                m_lightSettingTokens << token;
        }
    }

    for (Light* light : lights)
        m_currentLights.insert(light);
    // m_openedOnOneLight stays fixed for the dialog's life, while m_singleLight follows the
    // selection in the device view.
    m_singleLight = m_openedOnOneLight = m_currentLights.size() == 1;
    if (m_openedOnOneLight)
        m_ui->m_devices->hide();

    // Starting list of chemistry names. populatePropertiesTableRows rebuilds it before filling
    // each row.
    const QHash<QString, QString> chemistries =
        m_propertyMapper->getPropertyValues(QStringLiteral("Led Chemistry"));
    for (auto it = chemistries.constBegin(); it != chemistries.constEnd(); ++it)
        m_ledChemistryNames.insert(it.key());

    // The columns exist before the sort column is set, or the sort has none.
    m_ui->m_propertyTable->setColumnCount(3);
    m_ui->m_propertyTable->setSortingEnabled(true);
    m_ui->m_propertyTable->sortByColumn(0, Qt::AscendingOrder);
    m_ui->m_propertyTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui->m_propertyTable->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    connect(m_ui->m_applyButton, &QPushButton::clicked, this, &EditLightsDialog::handleApply);
    connect(m_ui->m_resetButton, &QPushButton::clicked, this, &EditLightsDialog::handleReset);
    connect(m_ui->m_cancelButton, &QPushButton::clicked, this, &EditLightsDialog::handleCancel);
    connect(m_ui->m_okButton, &QPushButton::clicked, this, &EditLightsDialog::handleOkButtonClicked);

    m_ui->m_devices->initializeDevicesView(m_currentLights, model);
    connect(m_ui->m_devices, &DeviceView::lightSelectionChanged, this,
            &EditLightsDialog::handleLightSelectionChanged);

    m_undoStack = new QUndoStack(this);
    createMenus();

    setWindowTitle(m_currentLights.size() <= 1 ? tr("Light Editor") : tr("Lights Editor"));

    // One pending record per uid, so a light listed twice is not given two records.
    for (Light* light : lights) {
        if (light && !m_pending.contains(light->uid()))
            m_pending.insert(light->uid(), new EditLightsData(light));
    }

    // The fixture list must exist before updateLightEditor, because setSerial looks the light's
    // device name up in it.
    fillFixtureTypes();
    updateLightEditor();

    // Connected only after the first fill, so showing the initial values never records an edit
    // step.
    connect(m_ui->m_serialNumber, &QLineEdit::textChanged, this, &EditLightsDialog::handleLightValuesChanged);
    connect(m_ui->m_lightName, &QLineEdit::textChanged, this, &EditLightsDialog::handleLightValuesChanged);
    connect(m_ui->m_portSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &EditLightsDialog::handleLightValuesChanged);
    connect(m_ui->m_dmxSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &EditLightsDialog::handleLightValuesChanged);
    connect(m_ui->m_fixtureTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &EditLightsDialog::handleFixtureTypeChanged);

    // Nothing has changed yet, so Apply, OK and Reset all start disabled.
    m_ui->m_applyButton->setEnabled(false);
    m_ui->m_okButton->setEnabled(false);
    m_ui->m_resetButton->setEnabled(false);
    adjustSize();
}

EditLightsDialog::~EditLightsDialog()
{
    // The commands point at the pending records: they go first.
    delete m_undoStack;
    m_undoStack = nullptr;
    deleteHash(m_pending);
    m_pending.clear();
}

// Takes the hash by value but deletes the records it points to, so the caller's own hash then
// holds dangling pointers unless it is cleared or discarded.
void EditLightsDialog::deleteHash(QHash<quint64, EditLightsData*> records)
{
    qDeleteAll(records);
}

DeviceView* EditLightsDialog::deviceView() const
{
    return m_ui->m_devices;
}

void EditLightsDialog::createMenus()
{
    // File/Close goes through handleCancel and so through reject, which asks before unsaved
    // changes are dropped.
    m_menuBar = new QMenuBar(this);
    m_fileMenu = m_menuBar->addMenu(tr("&File"));
    m_closeAction = m_fileMenu->addAction(tr("&Close"));
    m_closeAction->setShortcut(QKeySequence::Close);
    connect(m_closeAction, &QAction::triggered, this, &EditLightsDialog::handleCancel);

    m_editMenu = m_menuBar->addMenu(tr("&Edit"));
    m_undoAction = m_undoStack->createUndoAction(this, tr("&Undo"));
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_redoAction = m_undoStack->createRedoAction(this, tr("&Redo"));
    m_redoAction->setShortcuts(QKeySequence::Redo);
    // Connected after the stack's own connection, so the step is done first.
    connect(m_undoAction, &QAction::triggered, this, &EditLightsDialog::handleActionItemTriggered);
    connect(m_redoAction, &QAction::triggered, this, &EditLightsDialog::handleActionItemTriggered);
    m_editMenu->addAction(m_undoAction);
    m_editMenu->addAction(m_redoAction);
    layout()->setMenuBar(m_menuBar);
}

void EditLightsDialog::fillFixtureTypes()
{
    QStringList names;
    // Names come from three device types and from secondary names of two types. The two boolean
    // arguments differ and are passed as they stand.
    for (const QString& type : {QStringLiteral("Fixture"), QStringLiteral("Ethernet_Fixture"),
                                QStringLiteral("RDM_FIXTURE")}) {
        for (quint64 serial : m_dictionary->getDevicesByType(type))
            names << m_dictionary->getDeviceName(serial);
    }
    names << m_dictionary->getSecondaryDeviceNamesByType(QStringLiteral("ZNQ_DEVICE"), true);
    names << m_dictionary->getSecondaryDeviceNamesByType(QStringLiteral("RDM_FIXTURE"), false);
    // Plain code-unit order, case-sensitive; duplicates stay.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    // Adding the first item makes it current. Blocking stops that from reaching
    // handleFixtureTypeChanged.
    const bool blocked = m_ui->m_fixtureTypeComboBox->blockSignals(true);
    m_ui->m_fixtureTypeComboBox->addItems(names);
    m_ui->m_fixtureTypeComboBox->blockSignals(blocked);
}

// A light only counts as current when exactly one is selected; with none or several, callers get
// null and skip the single-light fields.
Light* EditLightsDialog::currentLight() const
{
    if (m_currentLights.size() != 1)
        return nullptr;
    return *m_currentLights.constBegin();
}

void EditLightsDialog::updateLightEditor()
{
    // The fields show the pending record, not the light, so edits that have not been applied stay
    // visible after undo, redo or a change of selection.
    Light* light = currentLight();
    if (m_singleLight && light) {
        if (EditLightsData* record = m_pending.value(light->uid())) {
            const bool nameBlocked = m_ui->m_lightName->blockSignals(true);
            m_ui->m_lightName->setText(record->getLightName());
            m_ui->m_lightName->blockSignals(nameBlocked);
            setUid(record->getLightUid());
            // Records hold zero-based port and address values, and the form shows them one-based,
            // so stored port 0 appears as 1.
            showUnclamped(m_ui->m_portSpinBox, m_portMinimum, m_portMaximum,
                          int(record->getPortNumber()) + 1);
            showUnclamped(m_ui->m_dmxSpinBox, m_dmxMinimum, m_dmxMaximum,
                          int(record->getDmxAddress()) + 1);
            setSerial(record->getSerial(), record->getProductCode());
        }
    }
    setLightFieldsVisible();
    populatePropertiesTable();
}

void EditLightsDialog::setUid(quint64 uid)
{
    // Shows the uid as upper-case hex, for example 255 gives "FF".
    m_ui->m_lightUid->setText(QString::number(uid, 16).toUpper());
}

void EditLightsDialog::setSerial(quint64 serial, const QString& productCode)
{
    const bool serialBlocked = m_ui->m_serialNumber->blockSignals(true);
    // Both widgets are blocked, so showing a record never pushes an edit step.
    const bool typeBlocked = m_ui->m_fixtureTypeComboBox->blockSignals(true);
    m_ui->m_serialNumber->setText(vti::serialNumberToString(serial));
    const QString name = m_dictionary->getDeviceName(serial, productCode);
    int index = m_ui->m_fixtureTypeComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // If neither the device's own name nor the generic fixture is in the list, the combo keeps its
    // current entry.
    if (index < 0)
        index = m_ui->m_fixtureTypeComboBox->findText(kGenericFixture, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_ui->m_fixtureTypeComboBox->setCurrentIndex(index);
    m_ui->m_fixtureTypeComboBox->blockSignals(typeBlocked);
    m_ui->m_serialNumber->blockSignals(serialBlocked);
}

void EditLightsDialog::setLightFieldsVisible()
{
    // The identity fields only make sense for one light, so they are hidden whenever the selection
    // is empty or has several lights.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_ui->m_lightNameLabel, m_ui->m_lightName, m_ui->m_lightUidLabel, m_ui->m_lightUid,
             m_ui->m_fixtureTypeLabel, m_ui->m_fixtureTypeComboBox, m_ui->m_serialNumberLabel,
             m_ui->m_serialNumber, m_ui->m_portLabel, m_ui->m_portSpinBox, m_ui->m_dmxLabel,
             m_ui->m_dmxSpinBox})
        widget->setVisible(m_singleLight);
}

bool EditLightsDialog::isValidSave() const
{
    // Multi-light edits only touch properties, which are picked from fixed option lists, so no
    // field check applies to them.
    if (!m_singleLight)
        return true;
    QString productCode;
    if (Light* light = currentLight()) {
        if (EditLightsData* record = m_pending.value(light->uid()))
            productCode = record->getProductCode();
    }
    const quint64 serial = vti::serialNumberToInt(m_ui->m_serialNumber->text());
    // The light's product code comes from its pending record, so a product code changed by a
    // fixture edit is the one checked.
    return m_dictionary->isSupportedDevice(serial, productCode) && !m_ui->m_lightName->text().isEmpty();
}

void EditLightsDialog::populatePropertiesTable()
{
    QTableWidget* table = m_ui->m_propertyTable;
    // Sorting is turned off while filling. A sorting table would move rows as their names are set,
    // so the row indices used below would no longer point at the intended rows.
    table->clearContents();
    table->setSortingEnabled(false);
    updateTokenSet();
    initializePropertiesTable(m_tokenSet.size());
    // Rows are filled in token order. The table then re-sorts by the name shown in column 0 once
    // sorting is switched back on.
    QStringList tokens = m_tokenSet.values();
    std::sort(tokens.begin(), tokens.end());
    for (int row = 0; row < tokens.size(); ++row)
        populatePropertiesTableRows(row, tokens.at(row));
    // Caps the table at 60 pixels per row, for example 4 tokens give 240.
    table->setMaximumHeight(kRowHeight * tokens.size());
    if (m_openedOnOneLight)
        adjustSize();
    table->setHorizontalHeaderLabels({tr("Property"), tr("Current Value"), tr("Options")});
    table->setSortingEnabled(true);
}

void EditLightsDialog::initializePropertiesTable(int rowCount)
{
    QTableWidget* table = m_ui->m_propertyTable;
    // With no tokens the table is emptied and hidden instead of being shown without rows.
    if (rowCount == 0) {
        table->clearContents();
        table->setRowCount(0);
        table->setColumnCount(3);
        table->hide();
        return;
    }
    table->setRowCount(rowCount);
    table->setColumnCount(3);
    for (int row = 0; row < rowCount; ++row) {
        // Name and current-value cells are read-only; only the combo in column 2 takes input.
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem;
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(row, column, item);
        }
        // Each call builds new combos. Every combo reports to handlePropertyValuesChanged, which
        // finds its token through the "token" property set when the row is filled.
        auto* box = new QComboBox;
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &EditLightsDialog::handlePropertyValuesChanged);
        table->setCellWidget(row, 2, box);
        table->setItem(row, 2, new QTableWidgetItem);
    }
    table->show();
}

quint64 EditLightsDialog::getBaseSerialForLight(Light* light) const
{
    // Gives the dictionary key used to look up a light's tokens. It is normally the base serial of
    // the light itself.
    if (!light)
        return 0;
    const Controller* controller = m_model->getController(light->controllerUID());
    // For a light under a Glintra controller, the controller's device decides the key instead of
    // the light.
    if (!controller || !controller->isGlintra())
        return m_dictionary->getBaseSerialNumberForDevice(light->serialNumber());
    const QString name = m_dictionary->getDeviceName(controller->getSerialNumber());
    // An unknown controller device gives 0, and a controller whose name matches the supply pattern
    // gives the fixed supply light serial.
    if (name.compare(DeviceDictionary::unknownDevice(), Qt::CaseInsensitive) == 0)
        return 0;
    static const QRegularExpression supplies(CatalogueNames::SupplyPattern);
    if (supplies.match(name).hasMatch())
        return CatalogueNames::SupplyLightSerial;
    return m_dictionary->getBaseSerialNumberForDevice(controller->getSerialNumber());
}

QSet<QString> EditLightsDialog::getApplicableTokens(Light* light) const
{
    if (!light)
        return {};
    // The cache key pairs the base serial with the light's device info, because secondary devices
    // with one base serial can have different tokens.
    const quint64 key = getBaseSerialForLight(light);
    const QString productCode = light->getProperty(kDeviceInfo);
    auto cached = m_applicableTokens.constFind(qMakePair(key, productCode));
    // Generic three-channel lights skip the cache, since their token set also depends on their LED
    // chemistry.
    if (cached != m_applicableTokens.constEnd() && !isGenericThreeChannel(light))
        return *cached;
    const QSet<QString> settings(m_lightSettingTokens.cbegin(), m_lightSettingTokens.cend());
    QSet<QString> tokens;
    // Joins the base, secondary and static token lists, keeping only tokens that map to a light
    // setting.
    for (const QStringList& part :
         {m_dictionary->getTokenList(key),
          m_dictionary->getSecondaryTokenList(light->serialNumber(), productCode),
          m_dictionary->getStaticTokenList(light->serialNumber())}) {
        for (const QString& token : part) {
            if (settings.contains(token))
                tokens.insert(token);
        }
    }
    // Lights that have the multi-channel enable token also get an LED chemistry row.
    if (tokens.contains(QStringLiteral("STRIDE_MULTI_CH_ENABLE")))
        tokens.insert(kLedChemistryToken);
    // A generic three-channel light whose chemistry value is 0 has no input mode row.
    if (isGenericThreeChannel(light) && light->getLedChemistry() == 0)
        tokens.remove(QStringLiteral("TALLO_INPUT_MODE"));
    return tokens;
}

void EditLightsDialog::updateTokenSet()
{
    m_tokenSet.clear();
    // m_tokenSet gets the union of the lights' token sets, which decides the rows. m_commonTokens
    // gets their intersection, which decides which rows can be edited. For example, A with {X,Y}
    // and B with {Y,Z} give rows X, Y and Z, but only Y can be edited. With no lights, every
    // setting token stays common.
    m_commonTokens = QSet<QString>(m_lightSettingTokens.cbegin(), m_lightSettingTokens.cend());
    for (Light* light : inUidOrder(m_currentLights)) {
        const Controller* controller = m_model->getController(light->controllerUID());
        // The cache is filled under the base serial of the controller (for Glintra) or of the
        // light.
        const quint64 base = (controller && controller->isGlintra())
            ? m_dictionary->getBaseSerialNumberForDevice(controller->getSerialNumber())
            : m_dictionary->getBaseSerialNumberForDevice(light->serialNumber());
        const QSet<QString> tokens = getApplicableTokens(light);
        m_applicableTokens.insert(qMakePair(base, light->getProperty(kDeviceInfo)), tokens);
        m_tokenSet.unite(tokens);
        m_commonTokens.intersect(tokens);
    }
}

void EditLightsDialog::populatePropertiesTableRows(int row, const QString& token)
{
    const QHash<QString, QString> chemistries =
        m_propertyMapper->getPropertyValues(QStringLiteral("Led Chemistry"));
    // Rebuilt for each row, because getLightProperties narrows this set to each light's allowed
    // chemistries. After the loop it holds only the names every light allows.
    m_ledChemistryNames.clear();
    for (auto it = chemistries.constBegin(); it != chemistries.constEnd(); ++it)
        m_ledChemistryNames.insert(it.key());

    QSet<quint32> currentValues;
    QSet<quint32> pendingValues;
    bool keep = false;
    // Lights that lack the token do not count toward its values.
    for (Light* light : inUidOrder(m_currentLights)) {
        if (!getApplicableTokens(light).contains(token))
            continue;
        const quint32 value = getLightProperties(light, token);
        currentValues.insert(value);
        EditLightsData* record = m_pending.value(light->uid());
        if (!record)
            continue;
        // A record that lacks the token is seeded with the light's present value, so it shows no
        // change for that token.
        if (!record->containsToken(token))
            record->updateTokenValue(token, value);
        const quint32 pending = record->getTokenValue(token);
        // keep records that at least one light would stay as it is. pendingValues collects the
        // other target values.
        if (pending == value)
            keep = true;
        else
            pendingValues.insert(pending);
    }

    QTableWidget* table = m_ui->m_propertyTable;
    QTableWidgetItem* nameItem = table->item(row, 0);
    nameItem->setText(m_propertyMapper->getPropertyName(token));
    nameItem->setData(Qt::UserRole, token);
    const QString various = tr("Various");
    // With no values at all, current falls back to 0 and the row still counts as having one value.
    const bool oneValue = currentValues.size() < 2;
    const quint32 current = currentValues.isEmpty() ? 0u : *currentValues.constBegin();
    table->item(row, 1)->setText(
        oneValue ? m_propertyMapper->toTokenUserFormat(token, QString::number(current)) : various);

    auto* box = qobject_cast<QComboBox*>(table->cellWidget(row, 2));
    if (!box)
        return;
    const bool blocked = box->blockSignals(true);
    box->clear();
    QStringList names;
    if (token == kLedChemistryToken || token == kZnqLedChemistryToken) {
        names = m_ledChemistryNames.values();
    } else {
        names = m_propertyMapper->getPropertyValues(m_propertyMapper->getPropertyName(token)).keys();
    }
    // Ascending device value; equal values by name.
    QList<QPair<quint32, QString>> options;
    for (const QString& name : names)
        options << qMakePair(m_propertyMapper->toTokenDeviceFormat(token, name), name);
    std::sort(options.begin(), options.end());
    for (const auto& option : options)
        box->addItem(option.second, QVariant(qulonglong(option.first)));

    // The first entry depends on the pending values. If every light keeps its value, "No Change"
    // is selected. If all lights move to one value and none keeps its own, that value is selected.
    // Mixed targets show "Various". For example, A pending 2 and B pending 5, both at current 2,
    // give "Various". With both pending 5, the entry for 5 is selected.
    if (pendingValues.isEmpty()) {
        box->insertItem(0, tr("No Change"));
        box->setCurrentIndex(0);
    } else if (!keep && pendingValues.size() == 1) {
        box->insertItem(0, tr("No Change"));
        const int index = box->findData(QVariant(qulonglong(*pendingValues.constBegin())));
        box->setCurrentIndex(index < 0 ? 0 : index);
    } else {
        box->insertItem(0, various);
        box->setCurrentIndex(0);
    }
    // When all lights share a value, that value is dropped from the options, since picking it
    // would change nothing. "No Change" at index 0 stands for it, which is why the search starts
    // at 1.
    if (oneValue) {
        for (int i = 1; i < box->count(); ++i) {
            if (box->itemData(i).toULongLong() == current) {
                box->removeItem(i);
                break;
            }
        }
    }
    box->setProperty("token", token);
    // A row can be edited only if the token applies to every selected light and there is something
    // to pick besides the first entry.
    box->setEnabled(m_commonTokens.contains(token) && box->count() > 1);
    box->blockSignals(blocked);
}

quint32 EditLightsDialog::getLightProperties(Light* light, const QString& token)
{
    // Reading the chemistry also narrows the chemistry option names to those this light allows. A
    // light that allows none leaves the names as they are.
    if (light && m_propertyMapper->getPropertyName(token) == QLatin1String("Led Chemistry")) {
        const QStringList allowed = LightSettings::allowedChemistries(light);
        if (!allowed.isEmpty())
            m_ledChemistryNames.intersect(QSet<QString>(allowed.cbegin(), allowed.cend()));
    }
    return LightSettings::read(light, token);
}

void EditLightsDialog::setLightProperties(Light* light, const QString& token, quint32 value)
{
    LightSettings::write(light, token, value);
}

void EditLightsDialog::applyButtonRule()
{
    // Reset needs only a change, while Apply and OK also need the single-light fields to pass
    // isValidSave.
    const bool canApply = !m_changedLights.isEmpty() && isValidSave();
    m_ui->m_applyButton->setEnabled(canApply);
    m_ui->m_okButton->setEnabled(canApply);
    m_ui->m_resetButton->setEnabled(!m_changedLights.isEmpty());
}

void EditLightsDialog::handleLightSelectionChanged()
{
    m_currentLights = m_ui->m_devices->getSelectedLights();
    m_singleLight = m_ui->m_devices->isSingleSelected();
    // With nothing selected, the table is emptied and hidden, and only the field visibility is
    // updated.
    if (m_currentLights.isEmpty()) {
        setLightFieldsVisible();
        m_ui->m_propertyTable->setRowCount(0);
        m_ui->m_propertyTable->clearContents();
        m_ui->m_propertyTable->hide();
    } else {
        updateLightEditor();
    }
    applyButtonRule();
}

void EditLightsDialog::handleFixtureTypeChanged(int index)
{
    Q_UNUSED(index);
    // The fixture combo is only shown for a single light.
    if (!m_singleLight || !currentLight())
        return;
    const quint64 base =
        m_dictionary->getBaseSerialNumberForDevice(m_ui->m_fixtureTypeComboBox->currentText());
    const QString baseText = vti::serialNumberToString(base);
    const QString current = m_ui->m_serialNumber->text();
    const QString tail = current.right(4);
    QString text;
    // Keeps the last four characters of the typed serial and takes the rest from the fixture's
    // base serial. For example, base "ABCD1234" with current "WXYZ5678" gives "ABCD5678". A longer
    // base such as "ABCD:EFGH1234" takes its first four characters, a colon, and the four that
    // start eight from the end, giving "ABCD:EFGH5678".
    if (baseText.size() == 8)
        text = baseText.left(4) + tail;
    else
        text = baseText.left(4) + QLatin1Char(':') + baseText.mid(baseText.size() - 8, 4) + tail;
    // The text is set with signals blocked, and handleLightValuesChanged is called once by hand,
    // so the change is recorded as a single step.
    const bool blocked = m_ui->m_serialNumber->blockSignals(true);
    m_ui->m_serialNumber->setText(text);
    m_ui->m_serialNumber->blockSignals(blocked);
    handleLightValuesChanged();
}

void EditLightsDialog::pushStep(quint32 id, const QSet<Light*>& lights,
                                const QHash<quint64, EditLightsData*>& before,
                                const QHash<quint64, EditLightsData*>& after)
{
    QHash<quint64, EditLightsData*> pending;
    // Passes the live pending record of each light, which the command works on together with the
    // before and after copies.
    for (Light* light : lights) {
        if (light)
            pending.insert(light->uid(), m_pending.value(light->uid()));
    }
    m_undoStack->push(new EditLightsCommand(id, lights, m_ui->m_devices, &m_changedLights, pending,
                                            before, after));
}

bool EditLightsDialog::askYesNo(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, this);
    // Only an explicit Yes returns true; No or closing the box counts as No.
    return ShellHooks::runDialogBox(&box) == box.button(QMessageBox::Yes);
}

void EditLightsDialog::handleLightValuesChanged()
{
    Light* light = currentLight();
    if (!m_singleLight || !light) {
        applyButtonRule();
        return;
    }
    EditLightsData* pending = m_pending.value(light->uid());
    if (!pending) {
        applyButtonRule();
        return;
    }
    // Builds the after record from the form fields alone. The spin boxes are one-based and the
    // records zero-based, so the values are reduced by one.
    auto* after = new EditLightsData;
    after->setDmxAddress(quint32(m_ui->m_dmxSpinBox->value() - 1));
    after->setPortNumber(quint32(m_ui->m_portSpinBox->value() - 1));
    after->setLightName(m_ui->m_lightName->text());
    QString fixtureName = m_ui->m_fixtureTypeComboBox->currentText();
    after->setLightNamePrefix(fixtureName);
    after->setProductCode(light->getProperty(kDeviceInfo));

    const quint64 serial = vti::serialNumberToInt(m_ui->m_serialNumber->text());
    // A serial of a supported device that does not fit the chosen fixture moves the combo to the
    // first device name valid for it. The combo is blocked so this does not start another edit.
    if (m_dictionary->isSupportedDevice(serial)) {
        after->setSerial(serial);
        if (!m_dictionary->isValidSerialNumberForDevice(serial, fixtureName)) {
            fixtureName = m_dictionary->getFirstValidDeviceName(serial);
            const int index = m_ui->m_fixtureTypeComboBox->findText(
                fixtureName, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0) {
                const bool blocked = m_ui->m_fixtureTypeComboBox->blockSignals(true);
                m_ui->m_fixtureTypeComboBox->setCurrentIndex(index);
                m_ui->m_fixtureTypeComboBox->blockSignals(blocked);
                after->setLightNamePrefix(fixtureName);
            }
        }
    }
    // A fixture change also resets the product code to the base code of the new fixture name.
    if (pending->getLightNamePrefix() != fixtureName)
        after->setProductCode(m_dictionary->getBaseProductCodeForSecondaryDevice(fixtureName));

    // The before record is a copy of the pending record, so that undo can restore it after the
    // command has changed the live one.
    pushStep(EditLightsCommand::PendingEdit, m_currentLights,
             {{light->uid(), new EditLightsData(pending)}}, {{light->uid(), after}});
    applyButtonRule();
}

void EditLightsDialog::handlePropertyValuesChanged()
{
    auto* box = qobject_cast<QComboBox*>(sender());
    if (!box)
        return;
    const QString token = box->property("token").toString();
    const QString chosen = box->currentText();
    // These two entries mean "leave it", so each light's present value is written back into its
    // pending record.
    const bool keep = chosen == QLatin1String("No Change") || chosen == QLatin1String("Various");
    QHash<quint64, EditLightsData*> before;
    QHash<quint64, EditLightsData*> after;
    for (Light* light : inUidOrder(m_currentLights)) {
        EditLightsData* pending = m_pending.value(light->uid());
        if (!pending)
            continue;
        // For a real choice, every current light gets the same device value converted from the
        // chosen name.
        const quint32 value = keep ? getLightProperties(light, token)
                                   : m_propertyMapper->toTokenDeviceFormat(token, chosen);
        // The after record copies the pending light data and changes only this token.
        auto* next = new EditLightsData;
        next->updateLightData(pending);
        next->updateTokenValue(token, value);
        after.insert(light->uid(), next);
        before.insert(light->uid(), new EditLightsData(pending));
    }
    pushStep(EditLightsCommand::PendingEdit, m_currentLights, before, after);
    applyButtonRule();
}

void EditLightsDialog::handleActionItemTriggered()
{
    updateLightEditor();
    applyButtonRule();
}

void EditLightsDialog::prepareSerialChange(Light* light, const QSet<QString>& oldTokens,
                                           EditLightsData* before, EditLightsData* after)
{
    // Works out the tokens of the new serial and product code, again keeping only setting tokens.
    const quint64 newSerial = after->getSerial();
    const QString newCode = after->getProductCode();
    const QSet<QString> settings(m_lightSettingTokens.cbegin(), m_lightSettingTokens.cend());
    QSet<QString> newTokens;
    for (const QStringList& part : {m_dictionary->getTokenList(newSerial),
                                    m_dictionary->getSecondaryTokenList(newSerial, newCode)}) {
        for (const QString& token : part) {
            if (settings.contains(token))
                newTokens.insert(token);
        }
    }
    // Tokens new to the light, together with the static tokens of its old serial, are stored in
    // the before record with their present values, so that undo can put them back.
    QSet<QString> remember = newTokens - oldTokens;
    for (const QString& token : m_dictionary->getStaticTokenList(light->serialNumber()))
        remember.insert(token);
    for (const QString& token : remember)
        before->updateTokenValue(token, getLightProperties(light, token));
    if (newTokens.contains(QStringLiteral("STRIDE_MULTI_CH_ENABLE")))
        newTokens.insert(kLedChemistryToken);

    // The after record keeps only tokens the new device has. For example, a chosen value for a
    // token the new device lacks is dropped.
    const QHash<QString, quint32> chosen = after->getPropertyValues();
    after->clearTokens();
    for (const QString& token : newTokens) {
        if (token == kLedChemistryToken || token == kZnqLedChemistryToken) {
            const QStringList chemistries = m_dictionary->getLEDChemistries(newSerial, newCode);
            // The chemistry stays as chosen if the new device lists it; otherwise it becomes the
            // device's first listed chemistry, and an empty list sets nothing. The value is always
            // read from the plain LED chemistry token, even for the other chemistry token.
            const quint32 v = chosen.value(kLedChemistryToken, 0);
            if (chemistries.contains(m_propertyMapper->toTokenUserFormat(token, QString::number(v))))
                after->updateTokenValue(token, v);
            else if (!chemistries.isEmpty())
                after->updateTokenValue(token, m_propertyMapper->toTokenDeviceFormat(token, chemistries.first()));
        } else if (chosen.contains(token)) {
            after->updateTokenValue(token, chosen.value(token));
        }
    }
    // Static tokens are set last and take the dictionary's values, replacing any chosen value for
    // the same token.
    for (const QString& token : m_dictionary->getStaticTokenList(newSerial, newCode))
        after->updateTokenValue(token, m_dictionary->getStaticValue(token, newSerial, newCode));
}

void EditLightsDialog::handleApply()
{
    QHash<quint64, EditLightsData*> before;
    QHash<quint64, EditLightsData*> after;
    QSet<quint64> serialChanged;
    // A copy, so the set can change during the step without affecting this loop.
    const QSet<Light*> lights = m_changedLights;
    for (Light* light : inUidOrder(lights)) {
        // The before record is taken from the light itself, with every token it has now, so undo
        // restores the light and not the pending edit.
        auto* old = new EditLightsData(light);
        const QSet<QString> oldTokens = getApplicableTokens(light);
        for (const QString& token : oldTokens)
            old->updateTokenValue(token, getLightProperties(light, token));
        EditLightsData* pending = m_pending.value(light->uid());
        auto* next = new EditLightsData(pending);
        if (pending && pending->getSerial() != old->getSerial()) {
            prepareSerialChange(light, oldTokens, old, next);
            serialChanged.insert(light->uid());
        }
        before.insert(light->uid(), old);
        after.insert(light->uid(), next);
    }
    // One warning covers every light whose serial changes. Answering No frees the records built
    // here and applies nothing.
    if (!serialChanged.isEmpty()
        && !askYesNo(tr("Warning"), tr("Properties for devices with given serial number might be "
                                       "different. Would you like to proceed?"))) {
        deleteHash(before);
        deleteHash(after);
        return;
    }
    // As the serial warning: No applies nothing and leaves every edit
    // pending, the new port shown, so that the user can pick another one.
    if (!confirmPortMoves(inUidOrder(lights), after)) {
        deleteHash(before);
        deleteHash(after);
        return;
    }
    // Passes the live pending record of each changed light to the command, as pushStep does.
    QHash<quint64, EditLightsData*> pending;
    for (Light* light : lights) {
        if (light)
            pending.insert(light->uid(), m_pending.value(light->uid()));
    }
    auto* command = new EditLightsCommand(EditLightsCommand::ApplyToLights, lights, m_ui->m_devices,
                                          &m_changedLights, pending, before, after);
    // Part of the step, so that redo after undo repeats the first apply.
    command->setResetLights(serialChanged);
    // Pushing the command also runs it, since QUndoStack::push calls redo.
    m_undoStack->push(command);
    updateLightEditor();
    applyButtonRule();
}

bool EditLightsDialog::confirmPortMoves(const QList<Light*>& lights,
                                        const QHash<quint64, EditLightsData*>& after)
{
    // Only lights whose port the step changes: one already on a port its
    // interface lacks, and left there, was not put there by this step.
    QMap<quint64, QList<int>> moves;
    // Groups the new one-based ports by controller uid. QMap then visits the controllers in uid
    // order.
    for (Light* light : lights) {
        const EditLightsData* next = after.value(light->uid());
        if (next && next->getPortNumber() != quint32(light->portNumber()))
            moves[light->controllerUID()] << int(next->getPortNumber()) + 1;
    }
    for (auto it = moves.constBegin(); it != moves.constEnd(); ++it) {
        // A light without an interface in the map is sent by none anyway.
        Controller* controller = m_model ? m_model->getController(it.key()) : nullptr;
        if (!controller)
            continue;
        const StrandedLights stranded = StrandedLights::atPorts(it.value(), StrandedLights::portsOf(*controller));
        // The first controller whose check is declined stops the apply, and the rest are not
        // asked.
        if (!stranded.confirm(this, windowTitle(), tr("%1 does not have").arg(controller->name()),
                              tr("Apply anyway?")))
            return false;
    }
    return true;
}

void EditLightsDialog::resetLightFields()
{
    Light* light = currentLight();
    if (!m_singleLight || !light)
        return;
    // Shows the light's applied values rather than its pending record, with signals blocked so
    // that no edit step is pushed.
    setSerial(light->serialNumber(), light->getProperty(kDeviceInfo));
    // A light without an address has channel -1 and shows as 0.
    showUnclamped(m_ui->m_dmxSpinBox, m_dmxMinimum, m_dmxMaximum, light->channel() + 1);
    showUnclamped(m_ui->m_portSpinBox, m_portMinimum, m_portMaximum, int(light->portNumber()) + 1);
    const bool nameBlocked = m_ui->m_lightName->blockSignals(true);
    m_ui->m_lightName->setText(light->name());
    m_ui->m_lightName->blockSignals(nameBlocked);
}

void EditLightsDialog::resetPropertiesTable()
{
    QTableWidget* table = m_ui->m_propertyTable;
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* box = qobject_cast<QComboBox*>(table->cellWidget(row, 2));
        if (!box)
            continue;
        const bool blocked = box->blockSignals(true);
        // Each combo is set back to a "No Change" entry at index 0. A "Various" entry is removed,
        // and "No Change" is added if it is missing.
        const int various = box->findText(tr("Various"), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (various >= 0)
            box->removeItem(various);
        if (box->findText(tr("No Change"), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            box->insertItem(0, tr("No Change"));
        box->setCurrentIndex(0);
        box->blockSignals(blocked);
    }
}

void EditLightsDialog::handleReset()
{
    resetLightFields();
    resetPropertiesTable();
    QHash<quint64, EditLightsData*> before;
    QHash<quint64, EditLightsData*> after;
    const QSet<Light*> lights = m_changedLights;
    // The after record holds each changed light's present values, and the before record holds its
    // pending one, so the reset is an undoable step like any other edit.
    for (Light* light : inUidOrder(lights)) {
        auto* own = new EditLightsData(light);
        for (const QString& token : getApplicableTokens(light))
            own->updateTokenValue(token, getLightProperties(light, token));
        after.insert(light->uid(), own);
        before.insert(light->uid(), new EditLightsData(m_pending.value(light->uid())));
    }
    pushStep(EditLightsCommand::PendingEdit, lights, before, after);
    // Cleared only after the push, because the step is built from this set.
    m_changedLights.clear();
    m_ui->m_applyButton->setEnabled(false);
    m_ui->m_okButton->setEnabled(false);
    m_ui->m_resetButton->setEnabled(false);
}

void EditLightsDialog::handleCancel()
{
    reject();
}

void EditLightsDialog::handleOkButtonClicked()
{
    // Applies first, so the reject below finds nothing pending and closes without asking, unless
    // the apply was declined.
    if (!m_changedLights.isEmpty())
        handleApply();
    reject();
}

void EditLightsDialog::reject()
{
    // Also reached by Escape and by the window's close, so every way out asks before unsaved
    // changes are dropped.
    if (m_changedLights.isEmpty()
        || askYesNo(tr("Rigwarden"), tr("Are you sure you want to exit without saving?\n")))
        QDialog::reject();
}
