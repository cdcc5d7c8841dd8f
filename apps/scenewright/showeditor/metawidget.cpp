#include "metawidget.h"

#include "effect.h"
#include "effectclipboard.h"
#include "effectfactory.h"
#include "effectformfactory.h"
#include "effectformwatch.h"
#include "effectlinks.h"
#include "group.h"
#include "grouppicker.h"
#include "linkchains.h"
#include "mapmodel.h"
#include "metaeffect.h"
#include "numbercelldelegate.h"
#include "scenewrightlogging.h"
#include "shellhooks.h"
#include "showlength.h"
#include "timeboxedit.h"
#include "typedtime.h"
#include "xmldocumentreader.h"
#include "ui_metawidget.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextStream>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

const char* const SettingsOrganisation = "Vantrel";
const char* const SettingsApplication = "Scenewright";
const char* const AskTypeChangeKey = "askeffectchange";

const char* const EidProperty = "eid";
const QLatin1String NoGroupName("None");

// How the form factory's kinds table lets the user choose a type name.
EffectFormFactory::Offer offerOf(const QString& typeName)
{
    return EffectFormFactory::offer(int(EffectFactory::getEffectType(typeName)));
}

// The row icons. Black pictures outlined in white on a transparent ground
// (link, cycle), and the running marks on light grey.
const char* const LinkXpm[] = {
    "7 7 3 1",
    "  c None",
    ". c #000000",
    "# c #FFFFFF",
    "   #   ",
    "  #.#  ",
    " #..###",
    "#.....#",
    " #..###",
    "  #.#  ",
    "   #   ",
};

const char* const CycleXpm[] = {
    "10 10 3 1",
    "  c None",
    ". c #000000",
    "# c #FFFFFF",
    "   ####   ",
    "  #....#  ",
    " #.####.# ",
    "#.#    #.#",
    "#.#  ##.##",
    "#.#  #...#",
    "#.#   #.# ",
    " #.#   #  ",
    "  #....#  ",
    "   ####   ",
};

const char* const OpenXpm[] = {
    "8 8 2 1",
    "  c #c0c0c0",
    ". c #000000",
    "  ....  ",
    " .    . ",
    ".      .",
    ".      .",
    ".      .",
    ".      .",
    " .    . ",
    "  ....  ",
};

const char* const CloseXpm[] = {
    "8 8 2 1",
    "  c #c0c0c0",
    ". c #000000",
    "  ....  ",
    " ...... ",
    "........",
    "........",
    "........",
    "........",
    " ...... ",
    "  ....  ",
};

QString secondsText(double ms)
{
    return QString::number(ms / 1000.0, 'g', 6);
}

QString fadeText(uint ms)
{
    return QString::number(ms / 1000.0, 'g', 6);
}

double secondsOf(int ms)
{
    return quint32(ms) / 1000.0;
}

// A Priority cell's number: what its editor committed, or a text read in
// the C locale; letters, or a number beyond 32 bits, give 0.
quint32 priorityOf(const QVariant& value)
{
    bool ok = false;
    const quint32 priority = value.userType() == QMetaType::QString ? value.toString().toUInt(&ok)
                                                                     : value.toUInt(&ok);
    return ok ? priority : 0;
}

// The start and end rules an effect holds, as one value to compare.
auto rulesOf(const Effect& effect)
{
    return std::make_tuple(effect.getStartType(), effect.getStartFixedTime(), effect.getStartLinkEid(),
                           effect.getStartLinkStart(), effect.getStartLinkOffset(), effect.getEndType(),
                           effect.getEndFixedTime(), effect.getEndLinkEid(), effect.getEndLinkStart(),
                           effect.getEndLinkOffset(), effect.getEndCycleCount());
}

MetaWidget::GroupPickerRunner& groupPickerRunner()
{
    static MetaWidget::GroupPickerRunner runner;
    return runner;
}

MetaWidget::MenuRunner& menuRunner()
{
    static MetaWidget::MenuRunner runner;
    return runner;
}

int runGroupPicker(GroupPicker& picker)
{
    if (groupPickerRunner())
        return groupPickerRunner()(picker);
    return picker.exec();
}

} // namespace

MetaWidget::MetaWidget(MetaEffect* root, MapModel* model, QWidget* parent)
    : QWidget(parent), m_model(model), m_ui(new Ui_MetaWidget)
{
    m_ui->setupUi(this);
    m_ownMinimum = minimumSize();

    QTableWidget* table = m_ui->m_effectTable;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setColumnHidden(EidColumn, true);
    table->setColumnHidden(RunningColumn, true);
    resizeTable();
    table->setColumnWidth(NameColumn, 80);
    table->setColumnWidth(TypeColumn, 120);
    table->setColumnWidth(GroupColumn, 100);
    table->setSortingEnabled(true);
    // Rows keep the show's order until the user picks a column.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Priorities take their whole unsigned range, starts and ends their
    // milliseconds: an editor that cannot show what a cell holds changes it.
    table->setItemDelegateForColumn(PriorityColumn,
                                    new NumberCellDelegate(NumberCellDelegate::Unsigned32, table));
    auto* seconds = new NumberCellDelegate(NumberCellDelegate::Seconds, table);
    table->setItemDelegateForColumn(StartColumn, seconds);
    table->setItemDelegateForColumn(EndColumn, seconds);

    const auto names = EffectFactory::getEffectNames();
    for (const QString& name : names) {
        if (offerOf(name) != EffectFormFactory::Offer::Nowhere && !m_effectNames.contains(name))
            m_effectNames << name;
    }
    std::sort(m_effectNames.begin(), m_effectNames.end());
    QStringList newChoices;
    for (const QString& name : qAsConst(m_effectNames)) {
        if (offerOf(name) == EffectFormFactory::Offer::Everywhere)
            newChoices << name;
    }
    m_ui->m_effectComboBox->insertItems(0, newChoices);
    m_ui->m_effectComboBox->setCurrentIndex(newChoices.isEmpty() ? -1 : 0);

    connect(m_ui->m_newEffectButton, &QPushButton::clicked, this,
            &MetaWidget::handleNewEffectClicked);
    connect(m_ui->m_deleteEffectButton, &QPushButton::clicked, this,
            &MetaWidget::handleDeleteEffect);
    connect(table, &QTableWidget::cellChanged, this, &MetaWidget::handleValueChanged);
    connect(table, &QTableWidget::cellClicked, this, &MetaWidget::handleCurrentChanged);
    connect(table, &QTableWidget::itemSelectionChanged, this, &MetaWidget::handleSelectionChanged);
    connect(table, &QTableWidget::customContextMenuRequested, this,
            &MetaWidget::handleContextMenuRequested);
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &MetaWidget::handleHeaderClicked);
    QComboBox* newEffectCombo = m_ui->m_effectComboBox;
    connect(newEffectCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this, newEffectCombo](int index) {
                handleEffectTypeComboBoxChanged(newEffectCombo->itemText(index));
            });

    // Owned by the editor, so that it goes with it.
    m_popupMenu = new QMenu(tr("Popup Menu"), this);
    m_cutAction = m_popupMenu->addAction(tr("Cut Selected Effects"), this,
                                         &MetaWidget::handleCutEffect);
    m_copyAction = m_popupMenu->addAction(tr("Copy Selected Effects"), this,
                                          &MetaWidget::handleCopyEffect);
    m_pasteAction = m_popupMenu->addAction(tr("Paste Selected Effects"), this,
                                           &MetaWidget::handlePasteEffect);
    m_popupMenu->addSeparator();
    m_deleteAction = m_popupMenu->addAction(tr("Delete Selected Effects"), this,
                                            &MetaWidget::handleDeleteEffect);

    // The rules' radio buttons, each set exclusive; owned by the editor.
    const auto buttonGroup = [this](std::initializer_list<QAbstractButton*> buttons) {
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        for (QAbstractButton* button : buttons)
            group->addButton(button);
        return group;
    };
    m_startTypeGroup = buttonGroup({m_ui->m_startFixedRadioButton, m_ui->m_startLinkedRadioButton});
    m_startLinkGroup =
        buttonGroup({m_ui->m_startLinkEndRadioButton, m_ui->m_startLinkStartRadioButton});
    m_endTypeGroup = buttonGroup({m_ui->m_endFixedRadioButton, m_ui->m_endLinkedRadioButton,
                                  m_ui->m_endCyclesRadioButton});
    m_endLinkGroup = buttonGroup({m_ui->m_endLinkEndRadioButton, m_ui->m_endLinkStartRadioButton});

    connect(m_ui->m_startFixedRadioButton, &QRadioButton::toggled, this,
            &MetaWidget::handleStartFixedToggled);
    connect(m_ui->m_startLinkedRadioButton, &QRadioButton::toggled, this,
            &MetaWidget::handleStartLinkedToggled);
    connect(m_ui->m_startFixedLineEdit, &QLineEdit::textChanged, this,
            &MetaWidget::handleStartFixedTimeChanged);
    connect(m_ui->m_startLinkStartRadioButton, &QRadioButton::toggled, this,
            &MetaWidget::handleStartLinkStartToggled);
    connect(m_ui->m_startLinkEndRadioButton, &QRadioButton::toggled, this,
            &MetaWidget::handleStartLinkEndToggled);
    connect(m_ui->m_startLinkEffectComboBox, qOverload<int>(&QComboBox::activated), this,
            &MetaWidget::handleStartLinkEffectActivated);
    connect(m_ui->m_startLinkOffsetLineEdit, &QLineEdit::textChanged, this,
            &MetaWidget::handleStartLinkOffsetChanged);
    connect(m_ui->m_endFixedRadioButton, &QRadioButton::toggled, this,
            &MetaWidget::handleEndFixedToggled);
    connect(m_ui->m_endLinkedRadioButton, &QRadioButton::toggled, this,
            &MetaWidget::handleEndLinkedToggled);
    connect(m_ui->m_endCyclesRadioButton, &QRadioButton::toggled, this,
            &MetaWidget::handleEndCyclesToggled);
    connect(m_ui->m_endFixedLineEdit, &QLineEdit::textChanged, this,
            &MetaWidget::handleEndFixedTimeChanged);
    connect(m_ui->m_endLinkStartRadioButton, &QRadioButton::toggled, this,
            &MetaWidget::handleEndLinkStartToggled);
    connect(m_ui->m_endLinkEndRadioButton, &QRadioButton::toggled, this,
            &MetaWidget::handleEndLinkEndToggled);
    connect(m_ui->m_endLinkEffectComboBox, qOverload<int>(&QComboBox::activated), this,
            &MetaWidget::handleEndLinkEffectActivated);
    connect(m_ui->m_endLinkOffsetLineEdit, &QLineEdit::textChanged, this,
            &MetaWidget::handleEndLinkOffsetChanged);
    // A count beyond the box's range shows cut to it: only what the user
    // sets there is written.
    m_spinEdits.follow(m_ui->m_endCyclesSpinBox, [this](int count) { handleEndCyclesChanged(count); });

    // The time boxes write at every keystroke; what they refuse is told
    // when the editing ends, as in the table's cells.
    const auto fixedField = [](uint (Effect::*get)() const, void (Effect::*set)(uint)) {
        return std::make_unique<TimeBoxEdit>(
            [get](const Effect& effect) { return double((effect.*get)()); },
            [set](Effect& effect, double ms) { (effect.*set)(quint32(ms)); });
    };
    const auto offsetField = [](double (Effect::*get)() const, void (Effect::*set)(double)) {
        return std::make_unique<TimeBoxEdit>([get](const Effect& effect) { return (effect.*get)(); },
                                             [set](Effect& effect, double ms) { (effect.*set)(ms); });
    };
    m_startFixedEdit = fixedField(&Effect::getStartFixedTime, &Effect::setStartFixedTime);
    m_startOffsetEdit = offsetField(&Effect::getStartLinkOffset, &Effect::setStartLinkOffset);
    m_endFixedEdit = fixedField(&Effect::getEndFixedTime, &Effect::setEndFixedTime);
    m_endOffsetEdit = offsetField(&Effect::getEndLinkOffset, &Effect::setEndLinkOffset);
    connect(m_ui->m_startFixedLineEdit, &QLineEdit::editingFinished, this,
            [this] { endTimeEdit(m_ui->m_startFixedLineEdit, *m_startFixedEdit, false); });
    connect(m_ui->m_startLinkOffsetLineEdit, &QLineEdit::editingFinished, this,
            [this] { endTimeEdit(m_ui->m_startLinkOffsetLineEdit, *m_startOffsetEdit, true); });
    connect(m_ui->m_endFixedLineEdit, &QLineEdit::editingFinished, this,
            [this] { endTimeEdit(m_ui->m_endFixedLineEdit, *m_endFixedEdit, false); });
    connect(m_ui->m_endLinkOffsetLineEdit, &QLineEdit::editingFinished, this,
            [this] { endTimeEdit(m_ui->m_endLinkOffsetLineEdit, *m_endOffsetEdit, true); });

    connectMetaEffect(root);
}

MetaWidget::~MetaWidget()
{
    // The table goes after this object's own part: none of its last
    // signals may reach a slot here.
    m_ui->m_effectTable->disconnect(this);
    m_ui->m_effectTable->horizontalHeader()->disconnect(this);
    // Nor may a time box that loses the focus as it goes.
    for (QLineEdit* box : {m_ui->m_startFixedLineEdit, m_ui->m_startLinkOffsetLineEdit,
                           m_ui->m_endFixedLineEdit, m_ui->m_endLinkOffsetLineEdit})
        box->disconnect(this);
    if (m_formEffectGone)
        disconnect(m_formEffectGone);
    delete m_ui;
}

QTableWidget* MetaWidget::effectTable() const
{
    return m_ui->m_effectTable;
}

MetaEffect* MetaWidget::metaEffect() const
{
    return m_metaEffect;
}

void MetaWidget::setGroupPickerRunner(GroupPickerRunner runner)
{
    groupPickerRunner() = std::move(runner);
}

void MetaWidget::setMenuRunner(MenuRunner runner)
{
    menuRunner() = std::move(runner);
}

// ---- The root ----------------------------------------------------------

void MetaWidget::connectMetaEffect(MetaEffect* root)
{
    if (!root)
        return;
    // The old show's effects go after this: no form may keep one.
    if (root != m_metaEffect)
        removeEffectForm();
    m_metaEffect = root;
    connect(root, &QObject::destroyed, this, &MetaWidget::disconnectMetaEffect,
            Qt::UniqueConnection);
    connect(root, &MetaEffect::updateEffectTimesComplete, this,
            &MetaWidget::handleUpdateEffectTimesComplete, Qt::UniqueConnection);
    connect(root, &MetaEffect::internalUpdateLightsComplete, this,
            &MetaWidget::handleInternalUpdateLightsComplete, Qt::UniqueConnection);
}

void MetaWidget::disconnectMetaEffect(QObject* object)
{
    if (object)
        disconnect(object, &QObject::destroyed, this, &MetaWidget::disconnectMetaEffect);
}

void MetaWidget::refreshMetaWidget()
{
    m_ui->m_effectTable->setRowCount(0);
    MetaEffect* root = m_metaEffect;
    if (!root)
        return;
    const auto children = root->getEffects();
    for (Effect* child : children) {
        if (!child)
            continue;
        appendEffect(child, groupName(child->getGid()));
        root->updateEndTime();
    }
    root->setBegin(0);
    emit root->beginChanged();
    root->updateEndTime();
}

void MetaWidget::save(QTextStream& stream)
{
    if (m_metaEffect) {
        // A show file from elsewhere may name effects it does not hold.
        EffectLinks::dropMissingLinks(m_metaEffect);
        m_metaEffect->save(stream);
    }
    clearModified();
}

void MetaWidget::clearModified()
{
    m_modified = false;
    // A time box's editing put back now leaves the show unlike its file
    // where the box wrote another time than the field held before it.
    for (TimeBoxEdit* edit : timeBoxEdits())
        edit->showSaved();
    if (m_formWatch)
        m_formWatch->rebase();
}

void MetaWidget::saveNotKept(bool wasModified)
{
    m_modified = wasModified;
    for (TimeBoxEdit* edit : timeBoxEdits())
        edit->saveNotKept();
}

bool MetaWidget::isModified() const
{
    if (m_formWatch)
        m_formWatch->check();
    return m_modified;
}

void MetaWidget::endOpenEdits()
{
    // The table's editor is on its current cell; the Type cells hold their
    // combo boxes for good and are no editors.
    QTableWidget* table = m_ui->m_effectTable;
    const QModelIndex current = table->currentIndex();
    QWidget* editor = current.isValid() && current.column() != TypeColumn ? table->indexWidget(current) : nullptr;
    if (editor) {
        // The delegate's own way out when its editor loses the focus.
        QAbstractItemDelegate* delegate = table->itemDelegate(current);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

    // The focus leaves the box and comes back, as a click elsewhere and
    // back would: every kind of box and cell editor of every form ends its
    // editing its own way (an offset box writes, a scale entry that writes
    // on Return only writes nothing).
    QWidget* focus = QApplication::focusWidget();
    const bool inForm = focus && m_effectWidget && m_effectWidget->isAncestorOf(focus);
    if (!inForm && focus != m_ui->m_endCyclesSpinBox)
        return;
    QPointer<QWidget> field = focus;
    QPointer<QWidget> holder = focus->parentWidget();
    focus->clearFocus();
    // A cell editor of a form's table closed: its table takes the focus.
    QWidget* back = field && field->isVisible() ? field.data() : nullptr;
    for (QWidget* widget = holder; !back && widget; widget = widget->parentWidget()) {
        if (widget->isVisible() && widget->focusPolicy() != Qt::NoFocus)
            back = widget;
        if (widget == m_effectWidget)
            break;
    }
    if (back)
        back->setFocus(Qt::OtherFocusReason);
}

// ---- Rows --------------------------------------------------------------

QStringList MetaWidget::rowTypeChoices(const QString& effectType) const
{
    QStringList choices;
    for (const QString& name : m_effectNames) {
        if (name == effectType || offerOf(name) == EffectFormFactory::Offer::Everywhere)
            choices << name;
    }
    return choices;
}

void MetaWidget::appendEffect(Effect* effect, QString groupName)
{
    if (!effect)
        return;
    QTableWidget* table = m_ui->m_effectTable;
    const int row = table->rowCount();
    table->setSortingEnabled(false);
    {
        const QSignalBlocker blocker(table);
        table->insertRow(row);

        table->setItem(row, NameColumn, new QTableWidgetItem(rowIcon(QStringLiteral("ICON_OPEN")),
                                                             effect->getName()));

        auto* combo = new QComboBox();
        combo->addItems(rowTypeChoices(effect->getType()));
        combo->setCurrentIndex(
            combo->findText(effect->getType(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        combo->setProperty(EidProperty, uint(quint32(effect->getEid())));
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, combo](int index) { handleTypeComboChanged(combo, combo->itemText(index)); });
        table->setItem(row, TypeColumn, new QTableWidgetItem(combo->currentText()));
        table->setCellWidget(row, TypeColumn, combo);

        table->setItem(row, GroupColumn, new QTableWidgetItem(groupName));

        auto* priority = new QTableWidgetItem();
        priority->setData(Qt::EditRole, uint(effect->getPriority()));
        table->setItem(row, PriorityColumn, priority);

        auto* start = new QTableWidgetItem();
        start->setData(Qt::EditRole, secondsOf(effect->getBegin()));
        if (effect->getStartType() == Effect::StartLinked)
            start->setIcon(rowIcon(QStringLiteral("ICON_LINK")));
        table->setItem(row, StartColumn, start);

        auto* end = new QTableWidgetItem();
        end->setData(Qt::EditRole, secondsOf(effect->getEnd()));
        if (effect->getEndType() == Effect::EndCycles)
            end->setIcon(rowIcon(QStringLiteral("ICON_CYCLE")));
        else if (effect->getEndType() == Effect::EndLinked)
            end->setIcon(rowIcon(QStringLiteral("ICON_LINK")));
        table->setItem(row, EndColumn, end);

        table->setItem(row, FadeInColumn, new QTableWidgetItem(fadeText(effect->getFadeIn())));
        table->setItem(row, FadeOutColumn, new QTableWidgetItem(fadeText(effect->getFadeOut())));
        table->setItem(row, EidColumn,
                       new QTableWidgetItem(QString::number(quint32(effect->getEid()))));
        table->setItem(row, RunningColumn, new QTableWidgetItem(QStringLiteral("0")));
    }
    resetSorting();
    widenTimeColumns();
}

bool MetaWidget::rowEid(int row, unsigned int& eid) const
{
    const QTableWidgetItem* item = m_ui->m_effectTable->item(row, EidColumn);
    if (!item)
        return false;
    bool ok = false;
    eid = item->text().toUInt(&ok);
    return ok;
}

int MetaWidget::getRow(unsigned int eid) const
{
    const int rows = m_ui->m_effectTable->rowCount();
    for (int row = 0; row < rows; ++row) {
        unsigned int rowId = 0;
        if (rowEid(row, rowId) && rowId == eid)
            return row;
    }
    return -1;
}

unsigned int MetaWidget::getNextEid() const
{
    if (!m_metaEffect)
        return 1;
    // -1 means "no id yet": it is no id to count from. A show file writes
    // it as 4294967295, so the largest id a file keeps is one below.
    constexpr quint32 LargestEid = 4294967294u;
    quint32 largest = 0;
    std::vector<quint32> held;
    const auto children = m_metaEffect->getEffects();
    for (const Effect* child : children) {
        if (child && child->getEid() != -1) {
            held.push_back(quint32(child->getEid()));
            largest = std::max(largest, held.back());
        }
    }
    if (largest < LargestEid)
        return largest + 1;
    // The top of the range is taken: the smallest id from 1 that no effect
    // holds, which a show of n effects finds at n + 1 at the latest.
    std::sort(held.begin(), held.end());
    quint32 free = 1;
    for (quint32 id : held) {
        if (id > free)
            break;
        if (id == free)
            ++free;
    }
    return free;
}

Effect* MetaWidget::getEffect(unsigned int eid) const
{
    return m_metaEffect ? m_metaEffect->getEffect(eid) : nullptr;
}

quint64 MetaWidget::getGID(QString name) const
{
    if (name.isEmpty() || name == NoGroupName || !m_model)
        return 0;
    const auto groups = m_model->getGroups();
    for (const Group* group : groups) {
        if (group && group->name() == name)
            return group->uid();
    }
    return 0;
}

QString MetaWidget::groupName(quint64 gid) const
{
    const Group* group = m_model ? m_model->getGroup(gid) : nullptr;
    return group ? group->name() : QString(NoGroupName);
}

void MetaWidget::resizeTable()
{
    QTableWidget* table = m_ui->m_effectTable;
    table->resizeRowsToContents();
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
}

void MetaWidget::resetSorting()
{
    QTableWidget* table = m_ui->m_effectTable;
    // The indicator may have been cleared meanwhile; enabling sorting
    // re-sorts by whatever it shows.
    table->horizontalHeader()->setSortIndicator(m_sortSection, m_sortOrder);
    table->setSortingEnabled(true);
}

void MetaWidget::handleHeaderClicked(int section)
{
    QTableWidget* table = m_ui->m_effectTable;
    m_sortSection = section;
    m_sortOrder = table->horizontalHeader()->sortIndicatorOrder();
    table->sortByColumn(section, m_sortOrder);
}

QImage MetaWidget::getIcon(const QString& name)
{
    if (name == QLatin1String("ICON_LINK"))
        return QImage(LinkXpm);
    if (name == QLatin1String("ICON_CYCLE"))
        return QImage(CycleXpm);
    if (name == QLatin1String("ICON_OPEN"))
        return QImage(OpenXpm);
    if (name == QLatin1String("ICON_CLOSE"))
        return QImage(CloseXpm);
    return QImage();
}

QIcon MetaWidget::rowIcon(const QString& name)
{
    auto found = m_icons.constFind(name);
    if (found != m_icons.constEnd())
        return *found;
    const QImage image = getIcon(name);
    const QIcon icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    m_icons.insert(name, icon);
    return icon;
}

// ---- New effects and groups ----------------------------------------------

void MetaWidget::handleNewEffectClicked()
{
    MetaEffect* root = m_metaEffect;
    if (!root)
        return;
    Effect* effect =
        EffectFactory::effectMaker(m_ui->m_effectComboBox->currentText(), m_model, nullptr);
    if (!effect)
        return;
    effect->init();

    const unsigned int eid = getNextEid();
    effect->setEid(int(eid));
    effect->setStartType(Effect::StartFixed);
    effect->setStartFixedTime(0);
    effect->setEndType(Effect::EndCycles);
    effect->setEndCycleCount(1);
    effect->setName(tr("Effect %1").arg(eid));

    root->addChild(effect);
    root->updateEffectTimes();
    appendEffect(effect, groupName(effect->getGid()));
    root->updateEndTime();

    handleShowGroupPicker(eid);

    const int row = getRow(eid);
    if (row >= 0)
        m_ui->m_effectTable->setCurrentCell(row, EidColumn);
    m_modified = true;
}

void MetaWidget::handleCurrentChanged(int row, int column)
{
    if (column != GroupColumn)
        return;
    unsigned int eid = 0;
    if (rowEid(row, eid))
        handleShowGroupPicker(eid);
}

void MetaWidget::handleShowGroupPicker(unsigned int eid)
{
    if (getRow(eid) < 0)
        return;
    QPointer<Effect> effect = getEffect(eid);
    if (!effect)
        return;
    const quint64 remembered = effect->getGid();

    int result = QDialog::Rejected;
    {
        GroupPicker picker(m_model, effect, nullptr);
        result = runGroupPicker(picker);
    }
    if (!effect)
        return;

    const Group* shown = nullptr;
    if (result == QDialog::Accepted) {
        shown = m_model ? m_model->getGroup(effect->getGid()) : nullptr;
        if (!shown)
            return;
        effect->setGid(shown->uid());
        effect->init();
        // OK on the group the effect had changes nothing.
        if (shown->uid() != remembered)
            m_modified = true;
    } else {
        // Back to the former group even when the map does not know it: the
        // cell never stopped showing it.
        effect->setGid(remembered);
        effect->init();
        shown = m_model ? m_model->getGroup(remembered) : nullptr;
        if (!shown)
            return;
    }

    const int row = getRow(eid);
    QTableWidgetItem* cell = row >= 0 ? m_ui->m_effectTable->item(row, GroupColumn) : nullptr;
    if (!cell)
        return;
    m_ui->m_effectTable->setSortingEnabled(false);
    {
        const QSignalBlocker blocker(m_ui->m_effectTable);
        cell->setText(shown->name());
    }
    resetSorting();
}

// ---- Type changes --------------------------------------------------------

void MetaWidget::handleEffectTypeComboBoxChanged(QString type)
{
    // The New Effect choice is read when the button is pressed.
    Q_UNUSED(type);
}

void MetaWidget::handleTableEffectTypeComboBoxChanged(QString newType)
{
    handleTypeComboChanged(qobject_cast<QComboBox*>(sender()), newType);
}

void MetaWidget::handleTypeComboChanged(QComboBox* combo, const QString& newType)
{
    if (!combo)
        return;
    bool ok = false;
    const unsigned int eid = combo->property(EidProperty).toUInt(&ok);
    if (!ok)
        return;
    if (Effect* child = getEffect(eid))
        handleEffectTypeChanged(child, newType);
}

bool MetaWidget::confirmTypeChange()
{
    QSettings store{QLatin1String(SettingsOrganisation), QLatin1String(SettingsApplication)};
    if (!store.value(QLatin1String(AskTypeChangeKey), true).toBool())
        return true;

    QMessageBox box;
    box.setText(tr("Confirm Effect Type Change"));
    box.setInformativeText(tr("Are you sure that you want to change the effect type?\n"
                              "All parameter values will be discarded."));
    QPushButton* yes = box.addButton(tr("Yes"), QMessageBox::YesRole);
    QPushButton* yesDontAsk = box.addButton(tr("Yes, and Don't Ask Again"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(tr("No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);

    QAbstractButton* clicked = ShellHooks::runDialogBox(&box);
    if (clicked && clicked == yesDontAsk) {
        store.setValue(QLatin1String(AskTypeChangeKey), false);
        return true;
    }
    return clicked && clicked == yes;
}

void MetaWidget::restoreTypeCell(Effect* effect)
{
    QTableWidget* table = m_ui->m_effectTable;
    const int row = getRow(quint32(effect->getEid()));
    if (row < 0)
        return;
    auto* combo = qobject_cast<QComboBox*>(table->cellWidget(row, TypeColumn));
    QTableWidgetItem* item = table->item(row, TypeColumn);
    if (!combo)
        return;
    // Re-enters the type change through the combo's signal, which returns
    // at once while m_changingType is set.
    combo->setCurrentIndex(
        combo->findText(effect->getType(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (item) {
        // A type the row does not offer shows as an empty cell, as when the
        // row was built.
        table->setSortingEnabled(false);
        item->setText(combo->currentText());
        resetSorting();
    }
}

void MetaWidget::handleEffectTypeChanged(Effect* effect, QString newType)
{
    if (m_changingType || !effect)
        return;
    m_changingType = true;
    QTableWidget* table = m_ui->m_effectTable;
    const bool wasBlocked = table->blockSignals(true);
    const auto finish = [this, table, wasBlocked] {
        table->blockSignals(wasBlocked);
        m_changingType = false;
    };

    if (!confirmTypeChange()) {
        restoreTypeCell(effect);
        finish();
        return;
    }
    if (newType == effect->getType()) {
        finish();
        return;
    }

    MetaEffect* root = m_metaEffect;
    // The new effect is made before the old one goes: a type no kind is
    // built for keeps the effect as it is.
    Effect* replacement = (root && root->getEffects().contains(effect))
                              ? EffectFactory::effectMaker(newType, m_model, nullptr)
                              : nullptr;
    if (!replacement) {
        restoreTypeCell(effect);
        finish();
        return;
    }

    root->setActive(false);
    // The old effect leaves the show here but is deleted only after the new
    // one has taken its base fields; its parameters are lost.
    root->removeEffect(effect);
    root->init();

    // The kind's init() sees the kept name and group, the other base fields
    // as a new effect has them; the second init() sees them all.
    replacement->setName(effect->getName());
    replacement->setGid(effect->getGid());
    replacement->init();
    replacement->copyBaseFields(*effect);
    emit replacement->beginChanged();
    replacement->init();
    const int eid = replacement->getEid();
    if (m_formEffect == effect)
        removeEffectForm();
    delete effect;
    effect = nullptr;

    connect(replacement, &Effect::cycleTimeChanged, root, &MetaEffect::updateEffectTimes);
    root->insertEffect(replacement);
    root->sortEffects();
    root->init();
    m_modified = true;
    root->updateEffectTimes();

    const int row = getRow(quint32(eid));
    if (row >= 0) {
        table->setCurrentCell(row, EidColumn);
        table->setSortingEnabled(false);
        if (QTableWidgetItem* item = table->item(row, TypeColumn))
            item->setText(newType);
        resetSorting();
    }
    refreshWidgets();
    root->setActive(true);
    finish();
}

// ---- Selection and cell edits ------------------------------------------------

void MetaWidget::handleSelectionChanged()
{
    refreshWidgets();
}

void MetaWidget::clearTimeEditors()
{
    m_ui->m_startButtonGroup->setEnabled(false);
    m_ui->m_endButtonGroup->setEnabled(false);
    // Silently: clearing the editors is no edit of the effect.
    const QSignalBlocker startFixed(m_ui->m_startFixedLineEdit);
    const QSignalBlocker startOffset(m_ui->m_startLinkOffsetLineEdit);
    const QSignalBlocker startLink(m_ui->m_startLinkEffectComboBox);
    const QSignalBlocker endFixed(m_ui->m_endFixedLineEdit);
    const QSignalBlocker endOffset(m_ui->m_endLinkOffsetLineEdit);
    const QSignalBlocker endLink(m_ui->m_endLinkEffectComboBox);
    const QSignalBlocker cycles(m_ui->m_endCyclesSpinBox);
    m_ui->m_startFixedLineEdit->clear();
    m_ui->m_startLinkOffsetLineEdit->clear();
    m_ui->m_startLinkEffectComboBox->clear();
    m_ui->m_endFixedLineEdit->clear();
    m_ui->m_endLinkOffsetLineEdit->clear();
    m_ui->m_endLinkEffectComboBox->clear();
    m_ui->m_endCyclesSpinBox->setValue(1);
    forgetTimeEdits();
}

void MetaWidget::refreshWidgets()
{
    QTableWidget* table = m_ui->m_effectTable;
    const auto selected = table->selectedItems();
    const int count = selected.count();
    if (count <= 6) {
        clearTimeEditors();
        m_ui->m_effectGroupBox->setTitle(tr("Effect Parameters"));
        return;
    }
    if (count > 13)
        return;

    Effect* effect = nullptr;
    unsigned int eid = 0;
    if (rowEid(selected.first()->row(), eid))
        effect = getEffect(eid);
    updateEffectPropertiesWidget(effect);
    // After the form: an effect without one clears the box's title.
    if (effect)
        m_ui->m_effectGroupBox->setTitle(tr("%1 Parameters").arg(effect->getName()));
    refreshStartTimeEditor(effect);
    m_ui->m_startButtonGroup->setEnabled(true);
    refreshEndTimeEditor(effect);
    m_ui->m_endButtonGroup->setEnabled(true);
}

void MetaWidget::handleValueChanged(int row, int column)
{
    QTableWidget* table = m_ui->m_effectTable;
    unsigned int eid = 0;
    if (!rowEid(row, eid))
        return;
    const QTableWidgetItem* cell = table->item(row, column);
    const QString text = cell ? cell->text() : QString();
    // A number cell holds what its editor committed: its value, not a text.
    const QVariant value = cell ? cell->data(Qt::EditRole) : QVariant();
    Effect* child = getEffect(eid);
    MetaEffect* root = m_metaEffect;
    table->setSortingEnabled(false);

    if (child && root && !refuseTimeBeyondOneDay(row, column, value, *child)) {
        // An edit whose result the effect holds already writes nothing and
        // leaves the show unmodified.
        bool changed = false;
        switch (column) {
        case NameColumn:
            if (text != child->getName()) {
                child->setName(text);
                refreshWidgets();
                changed = true;
            }
            break;
        case TypeColumn:
            // Marks the show itself when it changes the effect.
            handleEffectTypeChanged(child, text);
            break;
        case PriorityColumn: {
            const quint32 priority = priorityOf(value);
            if (priority != child->getPriority()) {
                child->setPriority(priority);
                root->sortEffects();
                changed = true;
            }
            break;
        }
        case StartColumn: {
            const quint32 start = TypedTime::fieldMilliseconds(TypedTime::milliseconds(value));
            if (child->getStartType() != Effect::StartFixed || child->getStartFixedTime() != start) {
                child->setStartType(Effect::StartFixed);
                child->setStartFixedTime(start);
                changed = true;
            }
            break;
        }
        case EndColumn: {
            // The typed end becomes a duration from the effect's begin.
            const quint32 duration = TypedTime::fieldMilliseconds(
                TypedTime::milliseconds(value) - double(quint32(child->getBegin())));
            if (child->getEndType() != Effect::EndFixed || child->getEndFixedTime() != duration) {
                child->setEndType(Effect::EndFixed);
                child->setEndFixedTime(duration);
                changed = true;
            }
            break;
        }
        case FadeInColumn: {
            const quint32 fade = TypedTime::fieldMilliseconds(TypedTime::milliseconds(value));
            if (fade != child->getFadeIn()) {
                child->setFadeIn(fade);
                changed = true;
            }
            break;
        }
        case FadeOutColumn: {
            const quint32 fade = TypedTime::fieldMilliseconds(TypedTime::milliseconds(value));
            if (fade != child->getFadeOut()) {
                child->setFadeOut(fade);
                changed = true;
            }
            break;
        }
        default: // the Group cell's text is not read; hidden cells are not edited
            break;
        }
        if (changed && (column == StartColumn || column == EndColumn)) {
            root->updateEffectTimes();
            root->updateEndTime();
            // The rule is fixed now, with the typed time: the start and end
            // boxes show it, as they show what they wrote themselves.
            showSelectedRules();
        }
        if (changed)
            m_modified = true;
        // The name may have taken the row elsewhere, the type the effect.
        if (column != NameColumn && column != TypeColumn)
            showHeldValue(row, column, *child);
    }
    resetSorting();
}

void MetaWidget::showSelectedRules()
{
    const QList<Effect*> effects = selectedEffects();
    if (effects.size() != 1)
        return;
    refreshStartTimeEditor(effects.first());
    refreshEndTimeEditor(effects.first());
}

void MetaWidget::showHeldValue(int row, int column, const Effect& effect)
{
    QTableWidgetItem* cell = m_ui->m_effectTable->item(row, column);
    if (!cell)
        return;
    const QSignalBlocker blocker(m_ui->m_effectTable);
    switch (column) {
    case GroupColumn:
        cell->setText(groupName(effect.getGid()));
        break;
    case PriorityColumn:
        cell->setData(Qt::EditRole, uint(effect.getPriority()));
        break;
    case StartColumn:
        cell->setData(Qt::EditRole, secondsOf(effect.getBegin()));
        break;
    case EndColumn:
        cell->setData(Qt::EditRole, secondsOf(effect.getEnd()));
        break;
    case FadeInColumn:
        cell->setText(fadeText(effect.getFadeIn()));
        break;
    case FadeOutColumn:
        cell->setText(fadeText(effect.getFadeOut()));
        break;
    default:
        break;
    }
}

bool MetaWidget::refuseTimeBeyondOneDay(int row, int column, const QVariant& value, const Effect& effect)
{
    if (column != StartColumn && column != EndColumn && column != FadeInColumn && column != FadeOutColumn)
        return false;
    if (!ShowLength::beyondOneDay(TypedTime::milliseconds(value)))
        return false;
    // The cell shows the effect's time again: the typed one is not taken.
    showHeldValue(row, column, effect);
    TypedTime::tellBeyondOneDay(this);
    return true;
}

// ---- News from the root ------------------------------------------------------

void MetaWidget::handleUpdateEffectTimesComplete()
{
    MetaEffect* root = m_metaEffect;
    if (!root)
        return;
    QTableWidget* table = m_ui->m_effectTable;
    // Rows must stay where they are while the cells are written.
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    {
        const QSignalBlocker blocker(table);
        QHash<quint32, int> rowOf;
        for (int row = table->rowCount() - 1; row >= 0; --row) {
            unsigned int eid = 0;
            if (rowEid(row, eid))
                rowOf.insert(eid, row); // the topmost row wins
        }
        const auto children = root->getEffects();
        for (const Effect* child : children) {
            if (!child)
                continue;
            const int row = rowOf.value(quint32(child->getEid()), -1);
            if (row < 0)
                continue;
            if (QTableWidgetItem* start = table->item(row, StartColumn)) {
                start->setData(Qt::EditRole, secondsOf(child->getBegin()));
                if (child->getStartType() == Effect::StartFixed)
                    start->setIcon(QIcon());
                else if (child->getStartType() == Effect::StartLinked)
                    start->setIcon(rowIcon(QStringLiteral("ICON_LINK")));
            }
            if (QTableWidgetItem* end = table->item(row, EndColumn)) {
                end->setData(Qt::EditRole, secondsOf(child->getEnd()));
                if (child->getEndType() == Effect::EndFixed)
                    end->setIcon(QIcon());
                else if (child->getEndType() == Effect::EndLinked)
                    end->setIcon(rowIcon(QStringLiteral("ICON_LINK")));
                else if (child->getEndType() == Effect::EndCycles)
                    end->setIcon(rowIcon(QStringLiteral("ICON_CYCLE")));
            }
        }
    }
    if (sorting)
        resetSorting();
    widenTimeColumns();
}

// A Start or End cell narrower than its link or cycle icon and its number
// shows no number at all: the two columns widen to what their cells need.
// A column the user made wider stays as it is.
void MetaWidget::widenTimeColumns()
{
    QTableWidget* table = m_ui->m_effectTable;
    for (int column : {int(StartColumn), int(EndColumn)}) {
        const int before = table->columnWidth(column);
        table->resizeColumnToContents(column);
        if (table->columnWidth(column) < before)
            table->setColumnWidth(column, before);
    }
}

void MetaWidget::handleInternalUpdateLightsComplete()
{
    MetaEffect* root = m_metaEffect;
    if (!root)
        return;
    // One pass over the rows with the children by id (the first child of
    // each id, as getEffect finds it): no row scan per child.
    const auto children = root->getEffects();
    QHash<quint32, const Effect*> byId;
    byId.reserve(children.size());
    for (const Effect* child : children) {
        if (child && !byId.contains(quint32(child->getEid())))
            byId.insert(quint32(child->getEid()), child);
    }

    QTableWidget* table = m_ui->m_effectTable;
    const QSignalBlocker blocker(table);
    const QString on = QStringLiteral("1");
    const QString off = QStringLiteral("0");
    const int rows = table->rowCount();
    for (int row = 0; row < rows; ++row) {
        QTableWidgetItem* running = table->item(row, RunningColumn);
        unsigned int eid = 0;
        if (!running || !rowEid(row, eid))
            continue;
        const Effect* child = byId.value(eid, nullptr);
        if (!child)
            continue;
        const QString mark = running->text();
        QTableWidgetItem* name = table->item(row, NameColumn);
        if (child->getActive() && mark == off) {
            if (name)
                name->setIcon(rowIcon(QStringLiteral("ICON_CLOSE")));
            running->setText(on);
        } else if (!child->getActive() && mark == on) {
            if (name)
                name->setIcon(rowIcon(QStringLiteral("ICON_OPEN")));
            running->setText(off);
        }
    }
}

void MetaWidget::handleClicked(int row, int column, int button, const QPoint& position)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(button);
    Q_UNUSED(position);
}

// ---- Start and end editors --------------------------------------------------

QList<Effect*> MetaWidget::selectedEffects() const
{
    QList<Effect*> effects;
    const QTableWidget* table = m_ui->m_effectTable;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* cell = table->item(row, EidColumn);
        unsigned int eid = 0;
        if (!cell || !cell->isSelected() || !rowEid(row, eid))
            continue;
        if (Effect* child = getEffect(eid))
            effects << child;
    }
    return effects;
}

void MetaWidget::recomputeTimes()
{
    if (MetaEffect* root = m_metaEffect)
        root->updateEffectTimes();
}

bool MetaWidget::legalToLink(Effect* effect, Effect* candidate)
{
    if (m_linkChains)
        return m_linkChains->legalToLink(candidate);
    LinkChains chains(m_metaEffect, effect);
    return chains.legalToLink(candidate);
}

bool MetaWidget::fillLinkCandidates(Effect* effect, QComboBox* combo, QList<Effect*>& candidates,
                                    quint32 storedEid)
{
    combo->clear();
    candidates.clear();
    MetaEffect* root = m_metaEffect;
    if (root) {
        root->clearEffectHash();
        LinkChains chains(root, effect);
        m_linkChains = &chains;
        const auto children = root->getEffects();
        for (Effect* child : children) {
            if (child && legalToLink(effect, child))
                candidates << child;
        }
        m_linkChains = nullptr;
    }
    if (candidates.isEmpty()) {
        combo->addItem(tr("None Available"));
        return false;
    }
    QStringList names;
    int current = -1;
    for (int i = 0; i < candidates.size(); ++i) {
        names << candidates.at(i)->getName();
        if (current < 0 && quint32(candidates.at(i)->getEid()) == storedEid)
            current = i;
    }
    combo->insertItems(0, names);
    combo->setCurrentIndex(qMax(current, 0));
    return true;
}

// The start and end editors work alike; a side names one editor's widgets,
// its candidates and the effect's fields of its rule. Only the end has the
// cycles rule, which its own handlers keep.
struct MetaWidget::RuleSide
{
    QRadioButton* fixedButton;
    QRadioButton* linkedButton;
    QLineEdit* fixedTime;
    QRadioButton* linkStart;
    QRadioButton* linkEnd;
    QComboBox* linkEffect;
    QLineEdit* linkOffset;
    TimeBoxEdit& fixedEdit;
    TimeBoxEdit& offsetEdit;
    QList<Effect*>& candidates;
    int (Effect::*getType)() const;
    void (Effect::*setType)(int);
    uint (Effect::*getFixedTime)() const;
    void (Effect::*setFixedTime)(uint);
    bool (Effect::*getLinkStart)() const;
    void (Effect::*setLinkStart)(bool);
    int (Effect::*getLinkEid)() const;
    void (Effect::*setLinkEid)(int);
    double (Effect::*getLinkOffset)() const;
    void (Effect::*setLinkOffset)(double);
    // The enable patterns of its fixed and linked rules.
    void (MetaWidget::*showFixed)();
    void (MetaWidget::*showLinked)();
};

// The fixed and linked rules have the same numbers on both sides.
static_assert(Effect::StartFixed == Effect::EndFixed && Effect::StartLinked == Effect::EndLinked,
              "one side's rule numbers serve both");

MetaWidget::RuleSide MetaWidget::startSide()
{
    return {m_ui->m_startFixedRadioButton, m_ui->m_startLinkedRadioButton, m_ui->m_startFixedLineEdit,
            m_ui->m_startLinkStartRadioButton, m_ui->m_startLinkEndRadioButton,
            m_ui->m_startLinkEffectComboBox, m_ui->m_startLinkOffsetLineEdit, *m_startFixedEdit,
            *m_startOffsetEdit, m_startLinkEffects,
            &Effect::getStartType, &Effect::setStartType, &Effect::getStartFixedTime,
            &Effect::setStartFixedTime, &Effect::getStartLinkStart, &Effect::setStartLinkStart,
            &Effect::getStartLinkEid, &Effect::setStartLinkEid, &Effect::getStartLinkOffset,
            &Effect::setStartLinkOffset, &MetaWidget::refreshStartFixed, &MetaWidget::refreshStartLinked};
}

MetaWidget::RuleSide MetaWidget::endSide()
{
    return {m_ui->m_endFixedRadioButton, m_ui->m_endLinkedRadioButton, m_ui->m_endFixedLineEdit,
            m_ui->m_endLinkStartRadioButton, m_ui->m_endLinkEndRadioButton,
            m_ui->m_endLinkEffectComboBox, m_ui->m_endLinkOffsetLineEdit, *m_endFixedEdit,
            *m_endOffsetEdit, m_endLinkEffects,
            &Effect::getEndType, &Effect::setEndType, &Effect::getEndFixedTime,
            &Effect::setEndFixedTime, &Effect::getEndLinkStart, &Effect::setEndLinkStart,
            &Effect::getEndLinkEid, &Effect::setEndLinkEid, &Effect::getEndLinkOffset,
            &Effect::setEndLinkOffset, &MetaWidget::refreshEndFixed, &MetaWidget::refreshEndLinked};
}

bool MetaWidget::fillRuleEditor(const RuleSide& side, Effect* effect)
{
    // Filling shows the effect; no handler may write it back.
    const QSignalBlocker fixedButton(side.fixedButton);
    const QSignalBlocker linkedButton(side.linkedButton);
    const QSignalBlocker fixedField(side.fixedTime);
    const QSignalBlocker linkStart(side.linkStart);
    const QSignalBlocker linkEnd(side.linkEnd);
    const QSignalBlocker linkCombo(side.linkEffect);
    const QSignalBlocker offsetField(side.linkOffset);
    // The boxes show another effect, or this one anew: an editing is over.
    side.fixedEdit.forget();
    side.offsetEdit.forget();

    side.fixedTime->setText(secondsText((effect->*side.getFixedTime)()));
    if ((effect->*side.getLinkStart)())
        side.linkStart->setChecked(true);
    else
        side.linkEnd->setChecked(true);
    const bool any = fillLinkCandidates(effect, side.linkEffect, side.candidates,
                                        quint32((effect->*side.getLinkEid)()));
    side.linkedButton->setEnabled(any);
    side.linkOffset->setText(secondsText((effect->*side.getLinkOffset)()));

    switch ((effect->*side.getType)()) {
    case Effect::StartFixed:
        side.fixedButton->setChecked(true);
        (this->*side.showFixed)();
        return false;
    case Effect::StartLinked:
        if (any) {
            side.linkedButton->setChecked(true);
            (this->*side.showLinked)();
            return false;
        }
        // Nothing left to link to: the stored fixed time holds.
        (effect->*side.setType)(Effect::StartFixed);
        side.fixedButton->setChecked(true);
        (this->*side.showFixed)();
        return true;
    default:
        return false;
    }
}

void MetaWidget::refreshStartTimeEditor(Effect* effect)
{
    if (!effect)
        return;
    if (fillRuleEditor(startSide(), effect)) {
        recomputeTimes();
        m_modified = true;
    }
}

void MetaWidget::refreshEndTimeEditor(Effect* effect)
{
    if (!effect)
        return;
    bool madeFixed = false;
    {
        // The cycles rule is the end's own; checking its button unchecks the
        // others, which must not report either.
        const QSignalBlocker fixedButton(m_ui->m_endFixedRadioButton);
        const QSignalBlocker linkedButton(m_ui->m_endLinkedRadioButton);
        const QSignalBlocker cyclesButton(m_ui->m_endCyclesRadioButton);
        const QSignalBlocker cycles(m_ui->m_endCyclesSpinBox);
        m_ui->m_endCyclesSpinBox->setValue(int(qMin<uint>(effect->getEndCycleCount(), 1000u)));
        madeFixed = fillRuleEditor(endSide(), effect);
        if (effect->getEndType() == Effect::EndCycles) {
            m_ui->m_endCyclesRadioButton->setChecked(true);
            refreshEndCycles();
        }
    }
    if (madeFixed) {
        recomputeTimes();
        m_modified = true;
    }
}

void MetaWidget::refreshStartFixed()
{
    enableStartRule(false);
}

void MetaWidget::refreshStartLinked()
{
    enableStartRule(true);
}

void MetaWidget::refreshEndFixed()
{
    enableEndRule(true, false, false);
}

void MetaWidget::refreshEndLinked()
{
    enableEndRule(false, true, false);
}

void MetaWidget::refreshEndCycles()
{
    enableEndRule(false, false, true);
}

void MetaWidget::enableStartRule(bool linked)
{
    m_ui->m_startLinkStartRadioButton->setEnabled(linked);
    m_ui->m_startLinkEndRadioButton->setEnabled(linked);
    m_ui->m_startLinkEffectComboBox->setEnabled(linked);
    m_ui->m_startLinkOffsetLineEdit->setEnabled(linked);
    m_ui->m_startFixedLineEdit->setEnabled(!linked);
}

void MetaWidget::enableEndRule(bool fixed, bool linked, bool cycles)
{
    m_ui->m_endLinkStartRadioButton->setEnabled(linked);
    m_ui->m_endLinkEndRadioButton->setEnabled(linked);
    m_ui->m_endLinkEffectComboBox->setEnabled(linked);
    m_ui->m_endLinkOffsetLineEdit->setEnabled(linked);
    m_ui->m_endFixedLineEdit->setEnabled(fixed);
    m_ui->m_endCyclesSpinBox->setEnabled(cycles);
}

// The handlers write the user's edit into every selected effect; when that
// changed a rule they recompute the times once and mark the show modified.
// A choice the effects hold already (the same link target picked again,
// the same count) marks nothing.

void MetaWidget::editRule(const std::function<void(Effect*)>& write, QWidget* focus)
{
    bool changed = false;
    for (Effect* effect : selectedEffects()) {
        const auto before = rulesOf(*effect);
        write(effect);
        changed = changed || rulesOf(*effect) != before;
    }
    if (changed) {
        recomputeTimes();
        m_modified = true;
    }
    if (focus)
        focus->setFocus();
}

void MetaWidget::chooseFixedRule(const RuleSide& side)
{
    (this->*side.showFixed)();
    // A time the box refuses is none: the effect's own fixed time holds.
    const QString text = side.fixedTime->text();
    const bool refused = TypedTime::beyondOneDay(text);
    const quint32 ms = TypedTime::fieldMilliseconds(TypedTime::milliseconds(text));
    editRule(
        [&side, ms, refused](Effect* effect) {
            (effect->*side.setType)(Effect::StartFixed);
            if (!refused)
                (effect->*side.setFixedTime)(ms);
        },
        side.fixedTime);
}

void MetaWidget::chooseLinkedRule(const RuleSide& side)
{
    (this->*side.showLinked)();
    const int index = side.linkEffect->currentIndex();
    const Effect* target =
        (index >= 0 && index < side.candidates.size()) ? side.candidates.at(index) : nullptr;
    // An offset the box refuses is none: the effect's own offset holds.
    const QString text = side.linkOffset->text();
    const bool refused = TypedTime::offsetBeyondOneDay(text);
    const double offset = TypedTime::milliseconds(text);
    const bool toStart = side.linkStart->isChecked();
    editRule(
        [&side, target, offset, refused, toStart](Effect* effect) {
            (effect->*side.setType)(Effect::StartLinked);
            (effect->*side.setLinkStart)(toStart);
            if (target) {
                (effect->*side.setLinkEid)(target->getEid());
                if (!refused)
                    (effect->*side.setLinkOffset)(offset);
            }
        },
        side.linkOffset);
}

void MetaWidget::editFixedTime(const RuleSide& side, const QString& text)
{
    if (TypedTime::beyondOneDay(text)) {
        putBackTimeEdit(side.fixedEdit);
        return;
    }
    side.fixedEdit.remember(selectedEffects(), m_modified);
    const quint32 ms = TypedTime::fieldMilliseconds(TypedTime::milliseconds(text));
    editRule([&side, ms](Effect* effect) { (effect->*side.setFixedTime)(ms); });
    settleTimeEdit(side.fixedEdit);
}

void MetaWidget::editLinkStart(const RuleSide& side, bool toStart)
{
    editRule([&side, toStart](Effect* effect) { (effect->*side.setLinkStart)(toStart); },
             side.linkOffset);
}

void MetaWidget::editLinkEffect(const RuleSide& side, int index)
{
    // The "None Available" entry names no effect: the target stays.
    const bool named = index >= 0 && index < side.candidates.size();
    const int eid = named ? side.candidates.at(index)->getEid() : 0;
    editRule(
        [&side, named, eid](Effect* effect) {
            if (named)
                (effect->*side.setLinkEid)(eid);
        },
        side.linkOffset);
}

void MetaWidget::editLinkOffset(const RuleSide& side, const QString& text)
{
    if (TypedTime::offsetBeyondOneDay(text)) {
        putBackTimeEdit(side.offsetEdit);
        return;
    }
    side.offsetEdit.remember(selectedEffects(), m_modified);
    const double offset = TypedTime::milliseconds(text);
    editRule([&side, offset](Effect* effect) { (effect->*side.setLinkOffset)(offset); });
    settleTimeEdit(side.offsetEdit);
}

void MetaWidget::putBackTimeEdit(const TimeBoxEdit& edit)
{
    bool modified = m_modified;
    if (!edit.putBack(modified))
        return;
    recomputeTimes();
    m_modified = modified;
}

void MetaWidget::settleTimeEdit(const TimeBoxEdit& edit)
{
    bool modified = m_modified;
    if (edit.holdsRemembered(modified))
        m_modified = modified;
}

void MetaWidget::endTimeEdit(QLineEdit* box, TimeBoxEdit& edit, bool offset)
{
    // Only what the user typed is judged: a box left as it was filled (a
    // long time from a file) tells nothing.
    const bool typed = box->isModified();
    box->setModified(false);
    const QString text = box->text();
    const bool refused =
        typed && (offset ? TypedTime::offsetBeyondOneDay(text) : TypedTime::beyondOneDay(text));
    if (refused)
        putBackTimeEdit(edit);
    edit.forget();
    if (!typed)
        return;
    const QList<Effect*> effects = selectedEffects();
    if (!effects.isEmpty()) {
        const double held = edit.fieldOf(*effects.first());
        if (!TypedTime::shows(text, held)) {
            const QSignalBlocker blocker(box);
            box->setText(secondsText(held));
        }
    }
    if (refused)
        TypedTime::tellBeyondOneDay(this);
}

QList<TimeBoxEdit*> MetaWidget::timeBoxEdits() const
{
    return {m_startFixedEdit.get(), m_startOffsetEdit.get(), m_endFixedEdit.get(), m_endOffsetEdit.get()};
}

void MetaWidget::forgetTimeEdits()
{
    for (TimeBoxEdit* edit : timeBoxEdits())
        edit->forget();
}

void MetaWidget::handleStartFixedToggled(bool on)
{
    if (on)
        chooseFixedRule(startSide());
}

void MetaWidget::handleStartLinkedToggled(bool on)
{
    if (on)
        chooseLinkedRule(startSide());
}

void MetaWidget::handleStartFixedTimeChanged(const QString& text)
{
    editFixedTime(startSide(), text);
}

void MetaWidget::handleStartLinkStartToggled(bool on)
{
    if (on)
        editLinkStart(startSide(), true);
}

void MetaWidget::handleStartLinkEndToggled(bool on)
{
    if (on)
        editLinkStart(startSide(), false);
}

void MetaWidget::handleStartLinkEffectActivated(int index)
{
    editLinkEffect(startSide(), index);
}

void MetaWidget::handleStartLinkOffsetChanged(const QString& text)
{
    editLinkOffset(startSide(), text);
}

void MetaWidget::handleEndFixedToggled(bool on)
{
    if (on)
        chooseFixedRule(endSide());
}

void MetaWidget::handleEndLinkedToggled(bool on)
{
    if (on)
        chooseLinkedRule(endSide());
}

void MetaWidget::handleEndCyclesToggled(bool on)
{
    if (!on)
        return;
    refreshEndCycles();
    const uint count = uint(m_ui->m_endCyclesSpinBox->value());
    editRule(
        [count](Effect* effect) {
            effect->setEndType(Effect::EndCycles);
            effect->setEndCycleCount(count);
        },
        m_ui->m_endCyclesSpinBox);
}

void MetaWidget::handleEndFixedTimeChanged(const QString& text)
{
    editFixedTime(endSide(), text);
}

void MetaWidget::handleEndLinkStartToggled(bool on)
{
    if (on)
        editLinkStart(endSide(), true);
}

void MetaWidget::handleEndLinkEndToggled(bool on)
{
    if (on)
        editLinkStart(endSide(), false);
}

void MetaWidget::handleEndLinkEffectActivated(int index)
{
    editLinkEffect(endSide(), index);
}

void MetaWidget::handleEndLinkOffsetChanged(const QString& text)
{
    editLinkOffset(endSide(), text);
}

void MetaWidget::handleEndCyclesChanged(int count)
{
    const uint cycles = uint(qMax(count, 1));
    editRule([cycles](Effect* effect) { effect->setEndCycleCount(cycles); });
}

// ---- Parameter forms -----------------------------------------------------------

void MetaWidget::removeEffectForm()
{
    // The last change the form made counts before it goes.
    if (m_formWatch && m_formEffect)
        m_formWatch->check();
    if (m_formEffectGone)
        disconnect(m_formEffectGone);
    m_formEffectGone = {};
    m_formEffect = nullptr;
    if (!m_effectWidget)
        return;
    QWidget* form = m_effectWidget;
    m_effectWidget = nullptr;
    m_ui->m_effectParameterLayout->removeWidget(form);
    delete form;
    m_ui->m_effectGroupBox->setTitle(tr("Effect Parameters"));
}

void MetaWidget::updateEffectPropertiesWidget(Effect* effect)
{
    if (!effect)
        return;
    const int type = int(effect->effectType());
    QWidget* form = nullptr;
    if (EffectFormFactory::hasForm(type))
        form = EffectFormFactory::makeForm(type, effect, m_model);
    else if (type != MetaEffectType)
        qCDebug(lcScenewright).noquote() << QStringLiteral("Invalid Effect Type: %1").arg(type);
    if (!form) {
        // The form of the effect selected before would edit that effect
        // under this one's title.
        removeEffectForm();
        return;
    }
    // A form that preloads (the animation's) pauses playback meanwhile.
    if (form->metaObject()->indexOfSignal("flashEffectPreloadToggled(bool)") >= 0) {
        connect(form, SIGNAL(flashEffectPreloadToggled(bool)), this,
                SLOT(handleFlashEffectPreloadToggled(bool)));
    }

    form->setParent(m_ui->m_effectParameterFrame);
    QWidget* old = m_effectWidget;
    // The last change the old form made counts before it goes.
    if (m_formWatch)
        m_formWatch->check();
    m_formWatch = new EffectFormWatch(form, effect);
    connect(m_formWatch, &EffectFormWatch::effectChanged, this, [this] { m_modified = true; });
    if (old) {
        QLayoutItem* replaced = m_ui->m_effectParameterLayout->replaceWidget(old, form);
        delete replaced;
        if (!replaced)
            m_ui->m_effectParameterLayout->addWidget(form);
        delete old;
    } else {
        m_ui->m_effectParameterLayout->addWidget(form);
    }
    m_effectWidget = form;

    // The form goes with its effect at the latest.
    if (m_formEffectGone)
        disconnect(m_formEffectGone);
    m_formEffect = effect;
    m_formEffectGone = connect(effect, &QObject::destroyed, this, [this] { removeEffectForm(); });

    fitParameterBox(form);
    form->show();
}

void MetaWidget::fitParameterBox(QWidget* form)
{
    // The form's minimum size, raised to what its layout needs at the font
    // in use: a form laid out in less overlaps its own boxes.
    const QSize minimum = form->minimumSize().expandedTo(form->minimumSizeHint());
    m_ui->m_effectParameterFrame->setMinimumHeight(minimum.height());
    m_ui->m_effectParameterFrame->setMinimumWidth(minimum.width());
    // The box: 20 more each way, and no less than the frame with the box's
    // own title and margins.
    QGroupBox* box = m_ui->m_effectGroupBox;
    box->layout()->invalidate();
    const QSize boxMinimum =
        QSize(minimum.width() + 20, minimum.height() + 20).expandedTo(box->layout()->totalMinimumSize());
    box->setMinimumHeight(boxMinimum.height());
    box->setMinimumWidth(boxMinimum.width());
    // The editor follows, so that its window grows rather than the
    // splitter laying the time boxes over the form. The splitters between
    // the box and the editor pass a new minimum up only on their next
    // layout request: let them know now.
    for (QWidget* between = box->parentWidget(); between && between != this; between = between->parentWidget())
        between->updateGeometry();
    layout()->invalidate();
    setMinimumSize(m_ownMinimum.expandedTo(layout()->totalMinimumSize()));
}

void MetaWidget::handleFlashEffectPreloadToggled(bool preloading)
{
    emit pauseEffectEngine(preloading);
}

void MetaWidget::enableDemoMode()
{
    QTableWidget* table = m_ui->m_effectTable;
    if (table->rowCount() != 1)
        return;
    table->setCurrentCell(0, EidColumn);
    QCoreApplication::processEvents();
    QWidget* form = m_effectWidget;
    if (!form || !m_formEffect || m_formEffect->effectType() != FixedColorType)
        return;
    if (form->metaObject()->indexOfMethod("enableDemoMode()") >= 0)
        QMetaObject::invokeMethod(form, "enableDemoMode", Qt::DirectConnection);
}

// ---- Whole effects ----------------------------------------------------------------

QString MetaWidget::clipboardText(const QList<Effect*>& effects) const
{
    QString text;
    QTextStream stream(&text);
    for (Effect* effect : effects) {
        stream << "<EFFECT-ENTRY>\n";
        effect->save(stream);
    }
    stream.flush();
    return text;
}

void MetaWidget::handleCopyEffect()
{
    EffectClipboard::put(clipboardText(selectedEffects()), m_metaEffect);
}

void MetaWidget::handleCutEffect()
{
    // Written before any goes: the text keeps the links among them.
    const auto effects = selectedEffects();
    const QString text = clipboardText(effects);
    for (Effect* effect : effects)
        deleteEffect(effect);
    EffectClipboard::put(text, m_metaEffect);
    m_modified = true;
}

void MetaWidget::handleDeleteEffect()
{
    const auto effects = selectedEffects();
    for (Effect* effect : effects)
        deleteEffect(effect);
}

void MetaWidget::deleteEffect(Effect* effect)
{
    if (!effect)
        return;
    if (m_formEffect == effect)
        removeEffectForm();
    MetaEffect* root = m_metaEffect;
    if (root) {
        // Effects that follow it keep the times they have now.
        EffectLinks::releaseLinksTo(root, effect);
        root->removeEffect(effect);
    }

    QTableWidget* table = m_ui->m_effectTable;
    table->setSortingEnabled(false);
    const int row = getRow(quint32(effect->getEid()));
    {
        // The view would move its selection to a neighbour row; the deleted
        // effect's selection ends with it instead.
        const QSignalBlocker blocker(table);
        if (row >= 0)
            table->removeRow(row);
        table->clearSelection();
    }
    delete effect;
    refreshWidgets();
    resetSorting();
    if (root) {
        root->init();
        // The rows show the rules that were links as fixed now.
        root->updateEffectTimes();
    }
    m_modified = true;
}

void MetaWidget::handlePasteEffect()
{
    MetaEffect* root = m_metaEffect;
    const QString text = EffectClipboard::text();
    if (root) {
        // Copies keep following what the originals followed only within
        // the show they were copied from; text from another program is
        // trusted as far as its links are safe here.
        const bool sameShow =
            EffectClipboard::originOf(text, root) != EffectClipboard::Origin::OtherShow;
        const QStringList parts = text.split(QStringLiteral("<EFFECT-ENTRY>"));
        // Each copy with the times the text gave it.
        struct Pasted
        {
            Effect* effect;
            int begin;
            int end;
        };
        QList<Pasted> pasted;
        for (const QString& part : parts) {
            if (part.trimmed().isEmpty())
                continue;
            // Outside text: parsed only; a part is one element or nothing.
            // A part that does not parse, or nests too deep for the parser,
            // comes to nothing, unreported.
            QDomDocument document;
            if (!XmlDocumentReader::parse(part, document, nullptr) || document.childNodes().count() != 1)
                continue;
            QDomNode node = document.firstChild();
            Effect* effect = EffectFactory::getEffectFromDom(&node, m_model);
            if (!effect)
                continue;
            pasted << Pasted{effect, effect->getBegin(), effect->getEnd()};
            effect->setEid(int(getNextEid()));
            effect->setName(tr("Copy of %1").arg(effect->getName()));
            root->addChild(effect);
            appendEffect(effect, groupName(effect->getGid()));
        }
        // Once all are in: copies may follow each other.
        for (const Pasted& copy : qAsConst(pasted))
            EffectLinks::settlePastedLinks(root, copy.effect, copy.begin, copy.end, sameShow);
        root->updateEffectTimes();
    }
    m_modified = true;
}

void MetaWidget::handleSelectAll()
{
    m_ui->m_effectTable->selectAll();
}

void MetaWidget::handleContextMenuRequested(const QPoint& position)
{
    if (!m_popupMenu)
        return;
    const bool any = !m_ui->m_effectTable->selectedItems().isEmpty();
    for (QAction* action : {m_cutAction, m_copyAction, m_pasteAction, m_deleteAction})
        action->setEnabled(any);
    const QPoint global = mapToGlobal(position);
    if (menuRunner()) {
        // exec() runs the chosen action itself; the hook's choice runs here.
        if (QAction* chosen = menuRunner()(*m_popupMenu, global))
            chosen->trigger();
    } else {
        m_popupMenu->exec(global);
    }
}
