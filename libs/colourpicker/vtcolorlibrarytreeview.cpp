/*
 * Shows the shared colour library model as a tree and turns the user's mouse, key, menu, drag and
 * drop actions into calls on that model. The constructor connects the model, the selection model,
 * the context menu and the delegate, applies the row rules through dataChanged, then restores each
 * list's open state from QSettings. Each press, arrow move, context menu or delete stores its row
 * in m_pressedIndex, and later release, rename, paste and delete commands act on that row. Picks
 * reach the outside only through pickColour, which holds back Invalid colours. Batched adds and
 * deletes are wrapped in setEditingMultipleColors(true) and (false), and the filter text is kept
 * so that dataChanged can apply it again.
 */
#include "vtcolorlibrarytreeview.h"

#include "colordrag.h"
#include "colortreehooks.h"
#include "colourpickerlogging.h"
#include "vtcolorlibrary.h"
#include "vtcolorlibraryitem.h"
#include "vtcolorlibrarytreeviewdelegate.h"
#include "xmlelementwriter.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

namespace VtColorPickerLib {

namespace {

// QSettings key for the folder of the last export. It is read as the save dialog's starting folder
// and rewritten after every chosen file name.
const QString ExportDirKey = QStringLiteral("colorPickerExportDir");
const QString ColourListSuffix = QStringLiteral("vtcolors");

// A file name given without a suffix gets ".vtcolors": the import dialog
// lists only such files. A folder's name stays as it is, so that writing
// to it fails and says so.
QString withColourListSuffix(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.suffix().isEmpty() || info.isDir())
        return fileName;
    // For example, "reds" becomes "reds.vtcolors", and "reds." also becomes "reds.vtcolors" with
    // no doubled dot, while "reds.txt" is left as it is.
    return fileName + (fileName.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + ColourListSuffix;
}

// The view and its delegate both read the single model returned by VtColorLibrary::Instance(), so
// both see the same rows and flags.
VtColorLibrary* library()
{
    return VtColorLibrary::Instance();
}

} // namespace

VtColorLibraryTreeView::VtColorLibraryTreeView(QWidget* parent)
    : QTreeView(parent)
{
    // List rows get no tree decoration of their own; the delegate draws their branch indicator
    // inside the button.
    setRootIsDecorated(false);
    setAutoScroll(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setModel(library());
    // The lists are the children of rootIndex and their colours sit one level below, which is the
    // two-level shape the row walks here assume.
    setRootIndex(library()->rootIndex());
    setContextMenuPolicy(Qt::CustomContextMenu);
    setIndentation(10);
    setDragEnabled(true);
    setDropIndicatorShown(true);
    setAcceptDrops(true);
    header()->hide();
    // A double click edits the row through mouseDoubleClickEvent; lists are opened and closed by a
    // single press instead.
    setExpandsOnDoubleClick(false);
    setWordWrap(true);

    connect(this, &QWidget::customContextMenuRequested, this,
            &VtColorLibraryTreeView::handleCustomContextMenuRequested);
    // The selection change is passed on unchanged as this view's own selectionChangedSignal.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VtColorLibraryTreeView::selectionChangedSignal);
    connect(library(), &VtColorLibrary::addedColorToList, this, &VtColorLibraryTreeView::handleAddedColorToList);
    // Lists made later (a new group, an import) follow the same rules once
    // the library announces them named.
    connect(library(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        // Only a change reported on the root reapplies the row rules, and it goes through this
        // class's two-argument dataChanged so that new lists are hidden, spanned and filtered.
        if (topLeft == library()->rootIndex())
            dataChanged(topLeft, topLeft);
    });

    // The delegate is parented to this view, so it is deleted along with it.
    setItemDelegate(new VtColorLibraryTreeViewDelegate(this, this));

    const QModelIndex root = library()->rootIndex();
    // Row rules are applied to the lists that exist now, before their open state is restored.
    dataChanged(root, root);
    restoreModelSettings();
}

// A drag still alive goes with this view as its child; it must not call
// back into a view that is half destroyed.
VtColorLibraryTreeView::~VtColorLibraryTreeView()
{
    // Drags made in mouseMoveEvent are parented to this view, so its direct children are the only
    // QDrag objects that can still be connected.
    for (QDrag* drag : findChildren<QDrag*>(QString(), Qt::FindDirectChildrenOnly))
        disconnect(drag, nullptr, this, nullptr);
}

QString VtColorLibraryTreeView::expansionKey(const QString& listName)
{
    // For example, "My Reds" gives the key "My_Reds_expanded". Names that differ only by a space
    // versus an underscore share one key.
    QString key = listName + QStringLiteral("_expanded");
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    return key;
}

void VtColorLibraryTreeView::saveExpansionState(const QString& listName, bool expanded)
{
    QSettings().setValue(expansionKey(listName), expanded);
}

void VtColorLibraryTreeView::restoreModelSettings()
{
    QSettings settings;
    const QModelIndex root = library()->rootIndex();
    for (int row = 0; row < library()->rowCount(root); ++row) {
        const QModelIndex list = library()->index(row, 0, root);
        // A list with no stored state starts closed.
        setExpanded(list, settings.value(expansionKey(list.data(Qt::EditRole).toString()), false).toBool());
    }
    resizeColumnToContents(0);
}

bool VtColorLibraryTreeView::isUnreadableColour(const QModelIndex& index)
{
    // Only rows of IdColorKind can count as unreadable; every other kind returns false here.
    if (index.data(VtColorLibraryItem::KindRole).toInt() != VtColorLibraryItem::IdColorKind)
        return false;
    const auto* colour = static_cast<const VtColor*>(index.data(VtColorLibraryItem::ColorRole).value<void*>());
    // The colour arrives through ColorRole as a void pointer; a null pointer counts as readable.
    return colour && colour->spec == VtColor::Invalid;
}

// An Invalid colour would empty the colour being chosen (an effect then
// plays black, and its saved show holds no colour): such a row leaves the
// picker's colour as it is.
void VtColorLibraryTreeView::pickColour(const VtColor& colour, const QString& id)
{
    if (colour.spec != VtColor::Invalid)
        emit colorItemClicked(colour, id);
}

bool VtColorLibraryTreeView::hiddenByRowRules(const QModelIndex& index) const
{
    // A row is hidden by any one of three rules: VisibleRole is false, its EditRole name is empty,
    // or it is an explicit colour.
    return !index.data(VtColorLibraryItem::VisibleRole).toBool() || index.data(Qt::EditRole).toString().isEmpty()
        || index.data(VtColorLibraryItem::KindRole).toInt() == VtColorLibraryItem::ExplicitColorKind;
}

void VtColorLibraryTreeView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // An empty role vector tells the base view that every role may have changed.
    QTreeView::dataChanged(topLeft, bottomRight, QVector<int>());
    // Only the direct children of topLeft are walked; bottomRight goes only to the base call.
    for (int row = 0; row < library()->rowCount(topLeft); ++row) {
        const QModelIndex child = library()->index(row, 0, topLeft);
        setRowHidden(row, topLeft, hiddenByRowRules(child));
        // The span is set once, on the first pass that finds the list unspanned.
        if (library()->isListIndex(child) && !isFirstColumnSpanned(row, topLeft))
            setFirstColumnSpanned(row, topLeft, true);
    }
    // The filter runs after the row rules. The setRowHidden calls above would otherwise show rows
    // that the filter hides.
    if (!m_filterText.isEmpty())
        hideRows(topLeft, m_filterText);
    resizeColumnToContents(0);
    // Only the area of topLeft is repainted.
    viewport()->update(visualRect(topLeft));
}

void VtColorLibraryTreeView::hideRows(const QModelIndex& parent, const QString& filter)
{
    filterRows(parent, filter);
    // Fitted once for the whole walk: each fit measures every shown row.
    resizeColumnToContents(0);
}

void VtColorLibraryTreeView::filterRows(const QModelIndex& parent, const QString& filter)
{
    VtColorLibrary* model = library();
    // Stays true only while no child of parent is shown. It decides whether parent itself, when it
    // is a list, is hidden at the end.
    bool allHidden = true;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        // The explicit colours list is skipped entirely, neither filtered nor counted, so its row
        // stays as the row rules left it.
        if (child.data(Qt::DisplayRole).toString() == VtColorLibrary::ExplicitColorsList)
            continue;
        // A row with children is a list: its colours are filtered first, and the recursive call
        // hides or shows the list row itself. A list with no colours falls through and is matched
        // by its name like a colour.
        if (model->rowCount(child) > 0) {
            filterRows(child, filter);
            allHidden = false;
            continue;
        }
        // For example, the filter "red" matches a colour named "Dark Red" or one whose vendor id
        // contains "RED". An empty filter matches every row, so clearing the filter shows
        // everything the row rules allow.
        const bool matches = child.data(Qt::DisplayRole).toString().contains(filter, Qt::CaseInsensitive)
            || child.data(VtColorLibraryItem::VendorIdRole).toString().contains(filter, Qt::CaseInsensitive);
        // Rows the row rules hide (unnamed, explicit, invisible) stay hidden.
        setRowHidden(row, parent, !matches || hiddenByRowRules(child));
        if (matches) {
            allHidden = false;
            // Only a non-empty filter opens a list that holds a match; clearing the filter leaves
            // lists open or closed as they are.
            if (!filter.isEmpty())
                expand(parent);
        }
    }
    // The root is never hidden. A list is hidden when none of its colours is shown or when the row
    // rules hide it.
    if (model->rowCount(parent) > 0 && parent != model->rootIndex())
        setRowHidden(parent.row(), parent.parent(), allHidden || hiddenByRowRules(parent));
}

void VtColorLibraryTreeView::handleFilterChanged(const QString& text)
{
    // The text is kept so that every later dataChanged applies it again.
    m_filterText = text;
    hideRows(library()->rootIndex(), text);
    viewport()->update();
}

QModelIndexList VtColorLibraryTreeView::selectedInColumnZero() const
{
    QModelIndexList rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        // selectedIndexes returns one index per selected cell, so keeping only column 0 yields one
        // index per row.
        if (index.column() == 0)
            rows << index;
    }
    return rows;
}

void VtColorLibraryTreeView::expandList(const QModelIndex& list)
{
    // Nothing happens for an invalid or already open list, so no needless column fit is done.
    if (list.isValid() && !isExpanded(list)) {
        expand(list);
        resizeColumnToContents(0);
    }
}

// ---- Mouse ---------------------------------------------------------------------

void VtColorLibraryTreeView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex under = indexAt(event->pos());
    // The pressed row is stored as its column-0 index, so later reads of name, uid and colour
    // roles use that column.
    m_pressedIndex = under.sibling(under.row(), 0);
    if (state() == QAbstractItemView::DragSelectingState)
        setState(QAbstractItemView::NoState);
    QTreeView::mousePressEvent(event);

    if (event->button() != Qt::LeftButton)
        return;
    // With Shift or Ctrl held the press only changes the selection, and the list is not toggled.
    const bool extending = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (library()->rowCount(m_pressedIndex) > 0 && !extending) {
        // Holds the new state, which is saved under the list's name so that restoreModelSettings
        // reopens the list the same way.
        const bool expanded = !isExpanded(m_pressedIndex);
        setExpanded(m_pressedIndex, expanded);
        saveExpansionState(m_pressedIndex.data(Qt::EditRole).toString(), expanded);
        resizeColumnToContents(0);
    }
}

void VtColorLibraryTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release with no valid pressed row, such as one over empty space, picks nothing.
    if (event->button() != Qt::LeftButton || !m_pressedIndex.isValid())
        return;
    // With a modifier held the pick happens only when exactly one cell is selected, so building a
    // selection does not change the picker's colour.
    if (event->modifiers() != Qt::NoModifier && selectedIndexes().size() != 1)
        return;
    const QString id = m_pressedIndex.data(VtColorLibraryItem::UidRole).toString();
    const auto* colour = static_cast<const VtColor*>(m_pressedIndex.data(VtColorLibraryItem::ColorRole).value<void*>());
    // A row is picked only if it has both a uid and a colour pointer.
    if (!id.isEmpty() && colour)
        pickColour(*colour, id);
}

void VtColorLibraryTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex under = indexAt(event->pos());
    const QModelIndex row = under.sibling(under.row(), 0);
    // Whether a row can be edited comes from the model's flags; a double click on any other row
    // does nothing.
    if (library()->flags(row).testFlag(Qt::ItemIsEditable))
        edit(row);
}

void VtColorLibraryTreeView::mouseMoveEvent(QMouseEvent* event)
{
    QModelIndexList rows = selectedInColumnZero();
    // The drag carries the selection when it holds the pressed row. Otherwise, with only the left
    // button down, it carries the pressed row alone.
    if ((rows.isEmpty() || !rows.contains(m_pressedIndex)) && event->buttons() == Qt::LeftButton)
        rows = QModelIndexList{m_pressedIndex};
    if (!rows.isEmpty()) {
        // When the model returns no mime data, no drag starts.
        if (QMimeData* data = library()->mimeData(rows)) {
            auto* drag = new QDrag(this);
            drag->setMimeData(data);
            drag->setPixmap(rows.first().data(Qt::DecorationRole).value<QPixmap>());
            // When the drag object goes away, handleDragDestroyed takes the view out of
            // DraggingState so it does not stay stuck in that state.
            connect(drag, &QObject::destroyed, this, &VtColorLibraryTreeView::handleDragDestroyed);
            ColorDrag::runDrag(drag, Qt::CopyAction);
        }
    }
    // The base view still receives every move.
    QTreeView::mouseMoveEvent(event);
}

void VtColorLibraryTreeView::handleDragDestroyed(QObject* drag)
{
    Q_UNUSED(drag);
    if (state() == QAbstractItemView::DraggingState)
        setState(QAbstractItemView::NoState);
}

// ---- Keys ----------------------------------------------------------------------

void VtColorLibraryTreeView::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Clear:
        // Deletion is done here and the event is then ignored, so it also travels on to the parent
        // widget.
        handleContextMenuDeleteEvent();
        event->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return in a name editor only ends the edit (the delegate commits
        // the name); passed on, it would accept the dialog around the tree.
        // Otherwise it goes on to the parent.
        if (state() == QAbstractItemView::EditingState)
            event->accept();
        else
            event->ignore();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        handleUpDownEvent(event);
        return;
    case Qt::Key_C:
        if (control)
            handleContextMenuCopyEvent();
        return;
    case Qt::Key_V:
        if (control)
            addColorsFromMimeData(QApplication::clipboard()->mimeData(QClipboard::Clipboard), m_pressedIndex, true);
        return;
    default:
        QTreeView::keyPressEvent(event);
    }
}

void VtColorLibraryTreeView::handleUpDownEvent(QKeyEvent* event)
{
    // The base view moves the current row first. The pressed row then follows it, so a later
    // Delete, Paste or Rename acts on the row just reached.
    QTreeView::keyPressEvent(event);
    const QModelIndex current = currentIndex();
    m_pressedIndex = current.sibling(current.row(), 0);
    // List rows are never picked; a colour row's value is looked up again in the model by its uid.
    if (m_pressedIndex.isValid() && !library()->isListIndex(m_pressedIndex)) {
        const QString id = m_pressedIndex.data(VtColorLibraryItem::UidRole).toString();
        pickColour(library()->get(id), id);
    }
}

// ---- Context menu and its commands -----------------------------------------------

void VtColorLibraryTreeView::handleCustomContextMenuRequested(const QPoint& pt)
{
    const QModelIndex under = indexAt(pt);
    m_pressedIndex = under.sibling(under.row(), 0);
    // A right-click on empty space leaves the pressed row invalid and shows no menu.
    if (!m_pressedIndex.isValid())
        return;

    bool allEditable = true;
    bool holdsSwatches = false;
    // allEditable requires every selected row to be both modifiable and editable, and it stays
    // true for an empty selection. A selected project swatches list still allows Paste.
    for (const QModelIndex& index : selectedInColumnZero()) {
        if (!index.data(VtColorLibraryItem::ModifiableRole).toBool()
            || !library()->flags(index).testFlag(Qt::ItemIsEditable))
            allEditable = false;
        if (index.data(Qt::DisplayRole).toString() == VtColorLibrary::ProjectSwatchesList)
            holdsSwatches = true;
    }
    const QMimeData* clipboard = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // The clipboard counts as holding a colour when it has either the library's own MIME type or
    // the foreign one.
    const bool clipboardHasColour = clipboard
        && (clipboard->hasFormat(QString::fromLatin1(VtColor::MimeType))
            || clipboard->hasFormat(QString::fromLatin1(ColorDrag::ForeignMimeType)));

    QMenu menu(this);
    // Rename is offered only when exactly one row is selected.
    if (allEditable && selectionModel()->selectedRows(0).size() == 1)
        connect(menu.addAction(QTreeView::tr("Rename")), &QAction::triggered, this,
                &VtColorLibraryTreeView::handleContextMenuRenameEvent);
    if ((allEditable || holdsSwatches) && clipboardHasColour)
        connect(menu.addAction(QTreeView::tr("Paste")), &QAction::triggered, this,
                &VtColorLibraryTreeView::handleContextMenuPasteEvent);
    if (allEditable)
        connect(menu.addAction(QTreeView::tr("Delete")), &QAction::triggered, this,
                &VtColorLibraryTreeView::handleContextMenuDeleteEvent);
    // The pressed row decides whether Copy is offered, but the command copies the whole selection.
    if (!library()->isListIndex(m_pressedIndex))
        connect(menu.addAction(QTreeView::tr("Copy")), &QAction::triggered, this,
                &VtColorLibraryTreeView::handleContextMenuCopyEvent);
    connect(menu.addAction(QTreeView::tr("Export...")), &QAction::triggered, this,
            &VtColorLibraryTreeView::handleExportRequest);
    ColorTreeHooks::execMenu(&menu);
}

void VtColorLibraryTreeView::handleContextMenuRenameEvent()
{
    // The pressed row's flags are checked again when the action fires.
    if (m_pressedIndex.isValid() && library()->flags(m_pressedIndex).testFlag(Qt::ItemIsEditable))
        edit(m_pressedIndex);
}

void VtColorLibraryTreeView::handleContextMenuCopyEvent()
{
    // When the selection yields no mime data, the clipboard is left unchanged.
    if (QMimeData* data = library()->mimeData(selectedInColumnZero()))
        QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void VtColorLibraryTreeView::handleContextMenuPasteEvent()
{
    addColorsFromMimeData(QApplication::clipboard()->mimeData(QClipboard::Clipboard), m_pressedIndex, true);
}

void VtColorLibraryTreeView::handleContextMenuDeleteEvent()
{
    // Persistent indexes follow the rows as earlier ones are removed. A row that disappears along
    // with an earlier one, such as a colour inside a deleted list, becomes invalid and is skipped.
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& index : selectedInColumnZero())
        rows << QPersistentModelIndex(index);
    library()->setEditingMultipleColors(true);
    for (const QPersistentModelIndex& persistent : qAsConst(rows)) {
        if (!persistent.isValid())
            continue;
        const QModelIndex index = persistent;
        if (!index.data(VtColorLibraryItem::ModifiableRole).toBool()
            || !library()->flags(index).testFlag(Qt::ItemIsEditable))
            continue;
        QModelIndex next = index.sibling(index.row() + 1, 0);
        // The selection moves to the row below, or to the row above for the last row. For example,
        // deleting row 2 of three rows selects row 1, and deleting a sole row clears the
        // selection.
        if (!next.isValid() && index.row() > 0)
            next = index.sibling(index.row() - 1, 0);
        m_pressedIndex = next;
        // The neighbour is selected, and picked if it is a colour, before the row is removed.
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (next.isValid() && !library()->isListIndex(next)) {
            const QString id = next.data(VtColorLibraryItem::UidRole).toString();
            pickColour(library()->get(id), id);
        }
        library()->removeRows(index.row(), 1, index.parent());
    }
    library()->setEditingMultipleColors(false);
}

// ---- Adding colours ------------------------------------------------------------

void VtColorLibraryTreeView::addColorsFromMimeData(const QMimeData* data, QModelIndex target, bool allowSameList)
{
    const QList<VtColor> colours = ColorDrag::getColorListFromMimeData(data);
    const QStringList ids = ColorDrag::getColorUidListFromMimeData(data);
    const QStringList names = ColorDrag::getColorNameListFromMimeData(data);
    const QStringList vendors = ColorDrag::getVendorIDListFromMimeData(data);
    qCDebug(lcColourPicker) << ids;

    VtColorLibrary* model = library();
    model->setEditingMultipleColors(true);
    for (int i = 0; i < colours.size(); ++i) {
        // Ids and vendor ids are used only when each list has exactly one entry per colour, while
        // names are taken by position. For example, with three colours, two ids and two names, no
        // ids are used and the third colour is named "Color".
        const bool matched = ids.size() == colours.size();
        const QString id = matched ? VtColorLibrary::UidAndValueToUid(ids.at(i)) : QString();
        const QString vendor = vendors.size() == colours.size() ? vendors.at(i) : QString();
        const QString name = names.size() > i ? names.at(i) : QStringLiteral("Color");

        const QModelIndex source = model->getIndexOfUid(id);
        // The name of the list that already holds this uid, or empty when the uid is not in the
        // model.
        const QString sourceList = source.isValid() ? source.parent().data(Qt::EditRole).toString() : QString();
        // A colour target stands for its list. An invalid target, such as a drop on empty space,
        // has no modifiable list, so nothing is added.
        const QModelIndex targetList = model->isListIndex(target) ? target : target.parent();
        const QString targetName = targetList.data(Qt::EditRole).toString();
        // The break ends the whole batch, so no later colour in the data is added either.
        if ((!allowSameList && sourceList == targetName)
            || !targetList.data(VtColorLibraryItem::ModifiableRole).toBool())
            break;

        // Signals stay blocked until after the loop, even when it ends early, while the library
        // reports each add.
        blockSignals(true);
        // A known uid becomes a new swatch of that uid in the target list; anything else becomes a
        // new colour with its name and vendor id.
        if (!id.isEmpty() && model->containsUid(id))
            model->createNewSwatchUidFromUid(id, targetName);
        else
            model->createColorWithName(colours.at(i), name, QString(), targetName, vendor);
        expandList(targetList);
    }
    model->setEditingMultipleColors(false);
    blockSignals(false);
    viewport()->update();
}

void VtColorLibraryTreeView::handleAddedColorToList(QModelIndex& listIndex)
{
    expandList(listIndex);
}

// ---- Drag and drop -------------------------------------------------------------

bool VtColorLibraryTreeView::hasColourData(const QMimeData* data)
{
    // A drag is accepted when it carries a plain colour or the library's own colour type.
    return data && (data->hasColor() || data->hasFormat(QString::fromLatin1(VtColor::MimeType)));
}

void VtColorLibraryTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (hasColourData(event->mimeData())) {
        event->accept();
        viewport()->update();
    } else {
        event->ignore();
    }
}

void VtColorLibraryTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    const QModelIndex under = indexAt(event->pos());
    // Drops are allowed only over rows that are editable or modifiable, so empty space refuses
    // them.
    const bool open = under.isValid()
        && (library()->flags(under).testFlag(Qt::ItemIsEditable)
            || under.data(VtColorLibraryItem::ModifiableRole).toBool());
    if (open && hasColourData(event->mimeData()))
        event->accept();
    else
        event->ignore();
}

void VtColorLibraryTreeView::dropEvent(QDropEvent* event)
{
    // With allowSameList false, dragging a colour within its own list adds nothing.
    addColorsFromMimeData(event->mimeData(), indexAt(event->pos()), false);
    // The drop is accepted even when the batch added nothing.
    event->acceptProposedAction();
}

// ---- Export ----------------------------------------------------------------------

void VtColorLibraryTreeView::handleExportRequest()
{
    VtColorLibrary* model = library();
    const QModelIndexList selected = selectedInColumnZero();
    QString suggested;
    // A file name is suggested only when exactly one list is selected.
    if (selected.size() == 1 && model->isListIndex(selected.first()))
        suggested = selected.first().data(Qt::EditRole).toString();

    QModelIndexList colours;
    for (const QModelIndex& index : selected) {
        if (!model->isListIndex(index))
            colours << index;
    }
    // Colours of the selected lists are added after the directly selected colours, without
    // duplicates. For example, selecting list A (a1, a2) and colour a1 exports [a1, a2].
    for (const QModelIndex& index : selected) {
        if (!model->isListIndex(index))
            continue;
        for (int row = 0; row < model->rowCount(index); ++row) {
            const QModelIndex colour = model->index(row, 0, index);
            if (!colours.contains(colour))
                colours << colour;
        }
    }

    QSettings settings;
    const QString folder = settings.value(ExportDirKey, QDir::homePath()).toString();
    const QString chosenName =
        ColorTreeHooks::getSaveFileName(this, QStringLiteral("Export Colors to a File"),
                                        folder + QLatin1Char('/') + suggested,
                                        QTreeView::tr("Vt Color Files (*.vtcolors);;All Files (*.* *)"),
                                        ColourListSuffix);
    if (chosenName.isEmpty())
        return;
    const QString fileName = withColourListSuffix(chosenName);
    const QFileInfo chosen(fileName);
    // The folder of the final file name is remembered for the next export.
    settings.setValue(ExportDirKey, chosen.absolutePath());

    // The document is named after the file's base name, so "/x/reds.vtcolors" gives "reds".
    const QString text = XmlElementWriter::documentText(model->createColorDoc(colours, chosen.baseName()), 1);
    // Written whole or not at all: an existing file is replaced only by a
    // complete new one.
    QSaveFile file(fileName);
    bool written = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << text;
        stream.flush();
        // Only a successful commit replaces the file; without one, QSaveFile discards what was
        // written.
        written = ColorTreeHooks::commit(file);
    }
    if (!written) {
        const QString message = QTreeView::tr("Unable to write file %1.").arg(QDir::toNativeSeparators(fileName));
        // A folder gets its own reason; any other failure reports the file's error string.
        const QString reason = chosen.isDir()
                                   ? QTreeView::tr("%1 is a folder.").arg(QDir::toNativeSeparators(fileName))
                                   : file.errorString();
        qWarning().noquote() << message + QLatin1Char(' ') + reason;
        ColorTreeHooks::warning(this, QTreeView::tr("Export Failed"), message, reason);
        return;
    }
    // The written text is logged under the lcColourFiles category.
    qCDebug(lcColourFiles).noquote() << text;
}

// ---- Other events ----------------------------------------------------------------

void VtColorLibraryTreeView::showEvent(QShowEvent* event)
{
    // showed is emitted before the base view is shown.
    emit showed();
    resizeColumnToContents(0);
    QTreeView::showEvent(event);
    // Told once the library is on screen, not from inside its show event.
    QTimer::singleShot(0, this, &VtColorLibraryTreeView::tellSetAside);
}

void VtColorLibraryTreeView::tellSetAside()
{
    const QString notice = library()->takeSetAsideNotice();
    // An empty notice shows nothing.
    if (!notice.isEmpty())
        ColorTreeHooks::warning(this, QTreeView::tr("Color Lists Moved Aside"), notice);
}

void VtColorLibraryTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Both changed ranges go through dataChanged. It repaints the first index's area and reapplies
    // the row rules to its children.
    if (!selected.isEmpty())
        dataChanged(selected.indexes().first(), selected.indexes().last());
    if (!deselected.isEmpty())
        dataChanged(deselected.indexes().first(), deselected.indexes().last());
}

} // namespace VtColorPickerLib
