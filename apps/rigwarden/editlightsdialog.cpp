/*
 * Edits one or several lights of the map. Each given light gets a pending EditLightsData record
 * keyed by uid, and the device view chooses which lights are current. The single-light fields show
 * the current light's record. Field edits, undo and redo steps, and selection changes all end in
 * applyButtonRule. Widgets are filled with their signals blocked, so loading values never counts
 * as an edit.
 */
#include "editlightsdialog.h"

#include "devicedictionary.h"
#include "deviceview.h"
#include "editlightsdata.h"
#include "light.h"
#include "mapmodel.h"
#include "propertymapper.h"
#include "ui_editlights.h"
#include "vtitext.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

#include <algorithm>
#include <new>

namespace {

// The properties the editor offers in its table.
const QStringList& lightSettingProperties()
{
    // Built once on first call and shared by every dialog; this order sets the order of the tokens
    // the constructor collects.
    static const QStringList names{
        QStringLiteral("Resolution"),         QStringLiteral("Dimming Curve"),
        QStringLiteral("Led Chemistry"),      QStringLiteral("Tintlock"),
        QStringLiteral("Color Control Mode"), QStringLiteral("Unilock Mode"),
        QStringLiteral("Half / Full Mode"),   QStringLiteral("Tallo Input Mode"),
        QStringLiteral("Tallo/Brio Input Mode"), QStringLiteral("DMX Personality")};
    return names;
}

// Fallback entry in the fixture list when a serial's device name is not listed.
const QString kGenericFixture = QStringLiteral("Generic 3-Ch");

} // namespace

EditLightsDialog::EditLightsDialog(MapModel* model, QList<Light*> lights, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::EditLights>()), m_model(model),
      m_propertyMapper(PropertyMapper::getInstance()), m_dictionary(DeviceDictionary::getInstance()),
      m_givenLights(lights)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Without either singleton the constructor throws std::bad_alloc, after setupUi has run.
    if (!m_propertyMapper || !m_dictionary)
        throw std::bad_alloc();

    // Gathers each property's tokens in first-seen order; a token shared by two properties keeps
    // its first place.
    for (const QString& name : lightSettingProperties()) {
        for (const QString& token : m_propertyMapper->getTokenName(name)) {
            if (!m_lightSettingTokens.contains(token))
                m_lightSettingTokens << token;
        }
    }

    // A set, so a light given twice counts once; a single distinct light hides the device list and
    // starts in single-light mode.
    for (Light* light : lights)
        m_currentLights.insert(light);
    m_singleLight = m_openedOnOneLight = m_currentLights.size() == 1;
    if (m_openedOnOneLight)
        m_ui->m_devices->hide();

    // Only the keys of the chemistry value map are kept, as a set of names.
    const QHash<QString, QString> chemistries =
        m_propertyMapper->getPropertyValues(QStringLiteral("Led Chemistry"));
    for (auto it = chemistries.constBegin(); it != chemistries.constEnd(); ++it)
        m_ledChemistryNames.insert(it.key());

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

    // Zero or one light gives the singular title.
    setWindowTitle(m_currentLights.size() <= 1 ? tr("Light Editor") : tr("Lights Editor"));

    // One record per uid: null lights are skipped and a repeated uid keeps its first record.
    for (Light* light : lights) {
        if (light && !m_pending.contains(light->uid()))
            m_pending.insert(light->uid(), new EditLightsData(light));
    }

    fillFixtureTypes();
    updateLightEditor();

    connect(m_ui->m_serialNumber, &QLineEdit::textChanged, this, &EditLightsDialog::handleLightValuesChanged);
    connect(m_ui->m_lightName, &QLineEdit::textChanged, this, &EditLightsDialog::handleLightValuesChanged);
    connect(m_ui->m_portSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &EditLightsDialog::handleLightValuesChanged);
    connect(m_ui->m_dmxSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &EditLightsDialog::handleLightValuesChanged);
    connect(m_ui->m_fixtureTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &EditLightsDialog::handleFixtureTypeChanged);

    // Nothing has changed yet, so every action button starts disabled.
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
    deleteHash();
}

// Clearing after deleting leaves no dangling pointers, so a second call does nothing.
void EditLightsDialog::deleteHash()
{
    qDeleteAll(m_pending);
    m_pending.clear();
}

DeviceView* EditLightsDialog::deviceView() const
{
    return m_ui->m_devices;
}

void EditLightsDialog::createMenus()
{
    // Needs m_undoStack, which the constructor creates just before calling here.
    m_menuBar = new QMenuBar(this);
    m_fileMenu = m_menuBar->addMenu(tr("&File"));
    m_closeAction = m_fileMenu->addAction(tr("&Close"));
    m_closeAction->setShortcut(QKeySequence::Close);
    // Close takes the same path as Cancel.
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
    // Relies on the layout that setupUi gave the dialog.
    layout()->setMenuBar(m_menuBar);
}

void EditLightsDialog::fillFixtureTypes()
{
    QStringList names;
    // Primary names of every device of the three fixture types, then the secondary names of two
    // more lists.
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
    // Blocked so that the first item becoming current does not run handleFixtureTypeChanged; the
    // earlier blocked state is restored rather than forced off.
    const bool blocked = m_ui->m_fixtureTypeComboBox->blockSignals(true);
    m_ui->m_fixtureTypeComboBox->addItems(names);
    m_ui->m_fixtureTypeComboBox->blockSignals(blocked);
}

Light* EditLightsDialog::currentLight() const
{
    // Null for an empty or multiple selection.
    if (m_currentLights.size() != 1)
        return nullptr;
    return *m_currentLights.constBegin();
}

void EditLightsDialog::updateLightEditor()
{
    Light* light = currentLight();
    // Fields are filled only for a single current light that has a record; otherwise they keep
    // their last values.
    if (m_singleLight && light) {
        if (EditLightsData* record = m_pending.value(light->uid())) {
            const bool nameBlocked = m_ui->m_lightName->blockSignals(true);
            m_ui->m_lightName->setText(record->getLightName());
            m_ui->m_lightName->blockSignals(nameBlocked);
            setUid(record->getLightUid());
            const bool portBlocked = m_ui->m_portSpinBox->blockSignals(true);
            // The spin boxes show the stored values plus one, so a stored DMX address of 0 shows
            // as 1.
            m_ui->m_portSpinBox->setValue(int(record->getPortNumber()) + 1);
            m_ui->m_portSpinBox->blockSignals(portBlocked);
            const bool dmxBlocked = m_ui->m_dmxSpinBox->blockSignals(true);
            m_ui->m_dmxSpinBox->setValue(int(record->getDmxAddress()) + 1);
            m_ui->m_dmxSpinBox->blockSignals(dmxBlocked);
            setSerial(record->getSerial(), record->getProductCode());
        }
    }
    setLightFieldsVisible();
    populatePropertiesTable();
}

void EditLightsDialog::setUid(quint64 uid)
{
    // Upper-case hexadecimal, e.g. uid 255 shows as FF.
    m_ui->m_lightUid->setText(QString::number(uid, 16).toUpper());
}

void EditLightsDialog::setSerial(quint64 serial, const QString& productCode)
{
    const bool serialBlocked = m_ui->m_serialNumber->blockSignals(true);
    const bool typeBlocked = m_ui->m_fixtureTypeComboBox->blockSignals(true);
    m_ui->m_serialNumber->setText(vti::serialNumberToString(serial));
    // The name comes from the serial and the record's product code and is matched exactly, case
    // included. An unlisted name falls back to the generic entry; if that is missing too, the
    // combo box keeps its current index.
    const QString name = m_dictionary->getDeviceName(serial, productCode);
    int index = m_ui->m_fixtureTypeComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = m_ui->m_fixtureTypeComboBox->findText(kGenericFixture, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_ui->m_fixtureTypeComboBox->setCurrentIndex(index);
    // Unblocked in reverse order, each widget back to its own earlier state.
    m_ui->m_fixtureTypeComboBox->blockSignals(typeBlocked);
    m_ui->m_serialNumber->blockSignals(serialBlocked);
}

void EditLightsDialog::setLightFieldsVisible()
{
    // All twelve label and field widgets show only in single-light mode.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_ui->m_lightNameLabel, m_ui->m_lightName, m_ui->m_lightUidLabel, m_ui->m_lightUid,
             m_ui->m_fixtureTypeLabel, m_ui->m_fixtureTypeComboBox, m_ui->m_serialNumberLabel,
             m_ui->m_serialNumber, m_ui->m_portLabel, m_ui->m_portSpinBox, m_ui->m_dmxLabel,
             m_ui->m_dmxSpinBox})
        widget->setVisible(m_singleLight);
}

bool EditLightsDialog::isValidSave() const
{
    // With several lights there are no single-light fields to check.
    if (!m_singleLight)
        return true;
    QString productCode;
    if (Light* light = currentLight()) {
        if (EditLightsData* record = m_pending.value(light->uid()))
            productCode = record->getProductCode();
    }
    // The serial is parsed from the text as typed, so an edit is checked before it is applied; the
    // name must also be non-empty.
    const quint64 serial = vti::serialNumberToInt(m_ui->m_serialNumber->text());
    return m_dictionary->isSupportedDevice(serial, productCode) && !m_ui->m_lightName->text().isEmpty();
}

void EditLightsDialog::populatePropertiesTable()
{
    QTableWidget* table = m_ui->m_propertyTable;
    // Emptied and given three headed columns; setVisible shows the table only when it has rows.
    table->setRowCount(0);
    table->clearContents();
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("Property"), tr("Current Value"), tr("Options")});
    table->setVisible(table->rowCount() > 0);
}

void EditLightsDialog::applyButtonRule()
{
    // Apply and OK need a changed light and a valid entry, while Reset needs only a changed light,
    // so an invalid edit can still be reset.
    const bool canApply = !m_changedLights.isEmpty() && isValidSave();
    m_ui->m_applyButton->setEnabled(canApply);
    m_ui->m_okButton->setEnabled(canApply);
    m_ui->m_resetButton->setEnabled(!m_changedLights.isEmpty());
}

void EditLightsDialog::handleLightSelectionChanged()
{
    m_currentLights = m_ui->m_devices->getSelectedLights();
    m_singleLight = m_ui->m_devices->isSingleSelected();
    // An empty selection empties and hides the property table, and the fields follow the view's
    // single-selection flag. Any other selection refills the editor.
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
    // Only a single current light has a serial field to rewrite.
    if (!m_singleLight || !currentLight())
        return;
    // Keeps the last four characters of the typed serial and takes the rest from the chosen type's
    // base serial text. With an 8-character base ABCD0000 and a typed serial ending in 1234, the
    // result is ABCD1234; a 12-character base ABCDEFGH0000 gives ABCD:EFGH1234.
    const quint64 base =
        m_dictionary->getBaseSerialNumberForDevice(m_ui->m_fixtureTypeComboBox->currentText());
    const QString baseText = vti::serialNumberToString(base);
    const QString current = m_ui->m_serialNumber->text();
    const QString tail = current.right(4);
    QString text;
    if (baseText.size() == 8)
        text = baseText.left(4) + tail;
    else
        text = baseText.left(4) + QLatin1Char(':') + baseText.mid(baseText.size() - 8, 4) + tail;
    // Set with signals blocked, so handleLightValuesChanged is called once by hand.
    const bool blocked = m_ui->m_serialNumber->blockSignals(true);
    m_ui->m_serialNumber->setText(text);
    m_ui->m_serialNumber->blockSignals(blocked);
    handleLightValuesChanged();
}

void EditLightsDialog::handleLightValuesChanged()
{
    applyButtonRule();
}

void EditLightsDialog::handlePropertyValuesChanged()
{
    applyButtonRule();
}

void EditLightsDialog::handleActionItemTriggered()
{
    // The stack has already done the step, so the editor reloads from the records and the buttons
    // are judged again.
    updateLightEditor();
    applyButtonRule();
}

void EditLightsDialog::handleApply()
{
    applyButtonRule();
}

void EditLightsDialog::handleReset()
{
    // All three buttons are turned off, whatever the entries.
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
    // Runs handleApply, then closes the dialog through reject.
    handleApply();
    reject();
}

void EditLightsDialog::reject()
{
    // Cancel, the Close action, OK and QDialog's Escape key all come through here.
    QDialog::reject();
}
