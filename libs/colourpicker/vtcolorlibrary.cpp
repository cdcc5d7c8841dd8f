#include "vtcolorlibrary.h"

#include "vtcolorlibraryitem.h"

#include <QMimeData>

VtColorLibrary* VtColorLibrary::m_instance = nullptr;

const QString VtColorLibrary::ExplicitColorsList = QStringLiteral("Explicit Colors");
const QString VtColorLibrary::ProjectSwatchesList = QStringLiteral("Project Swatches");

using Item = VtColorLibraryItem;

VtColorLibrary* VtColorLibrary::Instance()
{
    if (!m_instance)
        m_instance = new VtColorLibrary;
    return m_instance;
}

void VtColorLibrary::cleanup()
{
    VtColorLibrary* library = m_instance;
    m_instance = nullptr;
    delete library;
}

VtColorLibrary::VtColorLibrary()
    : m_root(new Item), m_defaultColor(Qt::magenta)
{
    createNewLibraryIfNecessary(ExplicitColorsList, true);
    const QModelIndex swatches = createNewLibraryIfNecessary(ProjectSwatchesList, false);
    itemFor(swatches)->setCanBeModified(true);
}

VtColorLibrary::~VtColorLibrary()
{
    m_destroying = true;
    if (m_root && m_root->childCount() > 0) {
        removeRows(0, m_root->childCount(), rootIndex());
        emit dataChanged(rootIndex(), rootIndex());
    }
    beginResetModel();
    delete m_root;
    m_root = nullptr;
    endResetModel();
}

// ---- Model ---------------------------------------------------------------------

Item* VtColorLibrary::itemFor(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Item*>(index.internalPointer());
}

QModelIndex VtColorLibrary::indexOf(Item* item) const
{
    if (!item)
        return QModelIndex();
    if (item == m_root)
        return rootIndex();
    const int row = item->row();
    return row < 0 ? QModelIndex() : createIndex(row, 0, item);
}

QModelIndex VtColorLibrary::rootIndex() const
{
    return m_root ? createIndex(0, 0, m_root) : QModelIndex();
}

QModelIndex VtColorLibrary::index(int row, int column, const QModelIndex& parent) const
{
    const Item* parentItem = itemFor(parent);
    if (!parentItem || column < 0)
        return QModelIndex();
    Item* child = parentItem->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex VtColorLibrary::parent(const QModelIndex& index) const
{
    const Item* item = itemFor(index);
    if (!item || item == m_root || !item->parent())
        return QModelIndex();
    Item* parentItem = item->parent();
    if (parentItem == m_root)
        return rootIndex();
    return indexOf(parentItem);
}

int VtColorLibrary::rowCount(const QModelIndex& parent) const
{
    const Item* item = itemFor(parent);
    return item ? item->childCount() : 0;
}

int VtColorLibrary::columnCount(const QModelIndex& parent) const
{
    const Item* item = itemFor(parent);
    return item ? item->columnCount() : 0;
}

bool VtColorLibrary::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) != 0;
}

QVariant VtColorLibrary::data(const QModelIndex& index, int role) const
{
    const Item* item = itemFor(index);
    return item ? item->data(role, index.column()) : QVariant();
}

bool VtColorLibrary::renameRefused(const Item* item, const QString& name) const
{
    const Item* parentItem = item->parent();
    if (!parentItem)
        return item->displayName() == name;
    for (const Item* sibling : parentItem->children()) {
        if (sibling->displayName() == name)
            return true;
    }
    return false;
}

bool VtColorLibrary::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Item* item = itemFor(index);
    if (!item)
        return false;
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && renameRefused(item, value.toString()))
        return false;

    const bool result = item->setData(value, role, 0);
    emit dataChanged(index, index);

    const bool inUserList = isUserList(item) || (item->parent() && isUserList(item->parent()));
    if (inUserList)
        requestSave(true);
    return result;
}

QVariant VtColorLibrary::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? tr("Swatches") : tr("Color ID");
}

QStringList VtColorLibrary::mimeTypes() const
{
    return m_root ? m_root->mimeTypes() : QStringList();
}

QMimeData* VtColorLibrary::mimeData(const QModelIndexList& indexes) const
{
    Q_UNUSED(indexes);
    return nullptr;
}

bool VtColorLibrary::insertRows(int row, int count, const QModelIndex& parent)
{
    Item* item = itemFor(parent);
    if (!item || count <= 0 || row < 0 || row > item->childCount())
        return false;
    beginInsertRows(parent, row, row + count - 1);
    const bool inserted = item->insertChildren(row, count);
    endInsertRows();
    emit dataChanged(parent, parent);
    return inserted;
}

bool VtColorLibrary::removeRows(int row, int count, const QModelIndex& parent)
{
    Item* item = itemFor(parent);
    if (!item || item->childCount() == 0)
        return false;
    // Rows outside the children are not announced: a view told of them
    // would lose track of the model.
    if (row < 0 || row >= item->childCount() || count <= 0)
        return false;
    count = qMin(count, item->childCount() - row);

    const bool saves = !m_destroying && (isUserList(item) || isUserList(item->child(row)));
    beginRemoveRows(parent, row, row + count - 1);
    const bool removed = item->removeChildren(row, count);
    endRemoveRows();
    emit dataChanged(parent, parent);
    if (saves)
        requestSave(false);
    return removed;
}

Qt::ItemFlags VtColorLibrary::flags(const QModelIndex& index) const
{
    const Item* item = itemFor(index);
    if (!item)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    if (item->childCount() == 0)
        result |= Qt::ItemIsDragEnabled;
    if (index.column() == 0 && item->canBeModified() && item->displayName() != ProjectSwatchesList)
        result |= Qt::ItemIsEditable;
    return result;
}

// ---- Finding nodes ---------------------------------------------------------------

Item* VtColorLibrary::listNamed(const QString& name) const
{
    if (!m_root)
        return nullptr;
    for (Item* list : m_root->children()) {
        if (list->displayName() == name)
            return list;
    }
    return nullptr;
}

template <typename Field>
Item* VtColorLibrary::findBelowLists(const QString& text, Field field) const
{
    if (!m_root)
        return nullptr;
    for (const Item* list : m_root->children()) {
        for (Item* item : list->children()) {
            if ((item->*field)() == text)
                return item;
        }
    }
    return nullptr;
}

Item* VtColorLibrary::findUid(const QString& id) const
{
    return findBelowLists(id, &Item::getUid);
}

QModelIndex VtColorLibrary::getIndexOfListId(const QString& name) const
{
    return indexOf(listNamed(name));
}

QModelIndex VtColorLibrary::getIndexOfUid(const QString& id) const
{
    return indexOf(findUid(id));
}

QModelIndex VtColorLibrary::getIndexOfExplicitColor(const QString& text) const
{
    return indexOf(findBelowLists(text, &Item::getExplicitColorString));
}

QModelIndex VtColorLibrary::getIndexOfOldPreset(const QString& text) const
{
    return indexOf(findBelowLists(text, &Item::getOldPreset));
}

QModelIndex VtColorLibrary::getIndexOfOriginatingPreset(const QString& text) const
{
    return indexOf(findBelowLists(text, &Item::orignatingPreset));
}

QModelIndex VtColorLibrary::getIndexOfName(const QString& name, const QModelIndex& parent) const
{
    const Item* top = itemFor(parent);
    if (!top)
        return QModelIndex();
    for (const Item* middle : top->children()) {
        for (Item* item : middle->children()) {
            if (item->displayName() == name)
                return indexOf(item);
        }
    }
    return QModelIndex();
}

bool VtColorLibrary::nameExists(const QString& name) const
{
    return getIndexOfName(name, rootIndex()).isValid();
}

bool VtColorLibrary::nameExists(const QString& name, const QString& listName) const
{
    const Item* list = listNamed(listName);
    return list && childNames(list).contains(name);
}

bool VtColorLibrary::containsUid(const QString& id) const
{
    return findUid(id) != nullptr;
}

bool VtColorLibrary::isListIndex(const QModelIndex& index) const
{
    return index.isValid() && parent(index) == rootIndex();
}

bool VtColorLibrary::isUserListIndex(const QModelIndex& index) const
{
    return isListIndex(index) && flags(index).testFlag(Qt::ItemIsEditable);
}

bool VtColorLibrary::isUserList(const Item* item) const
{
    return item && item->parent() == m_root && m_root && item->canBeModified()
        && item->displayName() != ProjectSwatchesList;
}

// ---- Colours by id and text ------------------------------------------------------

QString VtColorLibrary::UidAndValueToUid(const QString& text)
{
    const int brace = text.indexOf(QLatin1Char('}'));
    return brace < 0 ? QString() : text.left(brace + 1);
}

QString VtColorLibrary::UidAndValueToValue(const QString& text)
{
    const int brace = text.indexOf(QLatin1Char('}'));
    return brace <= 0 ? text : text.mid(brace + 1);
}

VtColor VtColorLibrary::get(const QString& text)
{
    const QString id = UidAndValueToUid(text);
    const QString value = UidAndValueToValue(text);

    if (id.isEmpty() && !value.isEmpty()) {
        const QModelIndex explicitList = createNewLibraryIfNecessary(ExplicitColorsList, true);
        const Item* list = itemFor(explicitList);
        if (const Item* known = list ? list->childWithExplicitColor(value) : nullptr)
            return known->getVtColor();
        const VtColor color(value);
        createExplicitColor(color, value);
        return color;
    }
    if (!id.isEmpty() && m_root) {
        for (const Item* list : m_root->children()) {
            if (const Item* item = list->childWithUid(id))
                return item->getVtColor();
        }
    }
    if (!value.isEmpty())
        return VtColor(value);
    return m_defaultColor;
}

QColor VtColorLibrary::getQColor(const QString& text)
{
    return get(text).getQColor(true);
}

QString VtColorLibrary::color2Text(const VtColor& color)
{
    return color.aName();
}

bool VtColorLibrary::set(const QString& id, const VtColor& color)
{
    if (!m_root)
        return false;
    bool result = false;
    VtColor copy = color;
    for (const Item* list : m_root->children()) {
        for (Item* item : list->children()) {
            if (item->getUid() == id) {
                result = setData(indexOf(item), QVariant::fromValue(static_cast<void*>(&copy)),
                                 VtColorLibraryItem::ColorRole);
                break;
            }
        }
    }
    return result;
}

QList<VtColor*> VtColorLibrary::getColors(const QString& listName) const
{
    QList<VtColor*> colors;
    const Item* list = listNamed(listName);
    if (!list)
        return colors;
    for (const Item* item : list->children()) {
        if (!item->getUid().isEmpty())
            colors << static_cast<VtColor*>(item->data(VtColorLibraryItem::ColorRole, 0).value<void*>());
    }
    return colors;
}

QStringList VtColorLibrary::getColorUids(const QString& listName)
{
    QStringList ids;
    const Item* list = listNamed(listName);
    if (!list)
        return ids;
    for (const Item* item : list->children()) {
        const QString id = item->getUid();
        if (!id.isEmpty() && get(id).spec != VtColor::Invalid)
            ids << id;
    }
    return ids;
}

QString VtColorLibrary::getName(const QString& text, int descriptor) const
{
    QString name;
    if (const Item* item = findUid(UidAndValueToUid(text))) {
        name = item->displayName();
    } else {
        const QString value = UidAndValueToValue(text);
        if (const Item* item = findBelowLists(value, &Item::getExplicitColorString))
            name = item->getExplicitColorString();
    }
    if (name.isEmpty())
        name = getAlternativeColorDescriptor(text, descriptor);
    return name;
}

QString VtColorLibrary::getAlternativeColorDescriptor(const QString& text, int descriptor)
{
    switch (descriptor) {
    case TextDescriptor:
        return text;
    case HexNameDescriptor: {
        const VtColor color(UidAndValueToValue(text));
        return color.spec == VtColor::NChannel ? color.nameFull8() : color.name8();
    }
    default:
        return QString();
    }
}

QString VtColorLibrary::pathOfUid(const QString& id) const
{
    const QString colorName = getName(id, TextDescriptor);
    if (colorName.isEmpty())
        return QString();
    const Item* item = findUid(id);
    const QString listName = item && item->parent() ? item->parent()->displayName() : QString();
    return listName + QLatin1Char('/') + colorName;
}

// ---- Making and changing colours and lists -------------------------------------------

QString VtColorLibrary::freeName(const QString& wanted, const QSet<QString>& taken)
{
    QString name = wanted;
    for (int n = 2; taken.contains(name); ++n)
        name = QStringLiteral("%1 %2").arg(wanted).arg(n);
    return name;
}

QSet<QString> VtColorLibrary::childNames(const Item* item)
{
    QSet<QString> names;
    names.reserve(item->childCount());
    for (const Item* child : item->children())
        names.insert(child->displayName());
    return names;
}

QString VtColorLibrary::createColor(const VtColor& color, const QString& id, const QString& listName,
                                    const QString& originatingPreset, const QString& vendorID)
{
    QModelIndex listIndex = getIndexOfListId(listName);
    if (!listIndex.isValid())
        listIndex = createNewLibraryIfNecessary(listName, false);
    Item* list = itemFor(listIndex);
    if (!list)
        return QString();

    const QSet<QString> names = childNames(list);
    const int row = list->childCount();
    beginInsertRows(listIndex, row, row);
    const QString newId = list->createColor(color, id, names, originatingPreset, vendorID);
    endInsertRows();

    if (isUserList(list))
        requestSave(false);
    emit dataChanged(listIndex, listIndex);
    emit addedColorToList(listIndex);
    return newId;
}

void VtColorLibrary::createColorWithName(const VtColor& color, const QString& name, const QString& id,
                                         const QString& listName, const QString& vendorID)
{
    beginSaveBatch();
    const QString newId = createColor(color, id, listName, QString(), vendorID);
    Item* list = listNamed(listName);
    // The new colour is the list's last child; an id it shares with an
    // earlier colour must not rename that one.
    Item* item = list && list->childCount() > 0 ? list->child(list->childCount() - 1) : nullptr;
    if (item && item->getUid() == newId)
        renameItem(item, freeName(name, childNames(list)), true);
    endSaveBatch();
}

QString VtColorLibrary::createExplicitColor(const VtColor& color, const QString& text)
{
    Item* list = itemFor(createNewLibraryIfNecessary(ExplicitColorsList, true));
    return list ? list->createExplicitColor(color, text) : QString();
}

QModelIndex VtColorLibrary::createNewLibraryIfNecessary(const QString& name, bool hidden)
{
    const QModelIndex existing = getIndexOfListId(name);
    if (existing.isValid() || !m_root)
        return existing;
    const int row = m_root->childCount();
    insertRows(row, 1, rootIndex());
    const QModelIndex list = index(row, 0, rootIndex());
    setData(list, name, Qt::EditRole);
    if (hidden)
        setData(list, false, VtColorLibraryItem::VisibleRole);
    emit dataChanged(rootIndex(), list);
    return list;
}

QString VtColorLibrary::getNewColorListName(const QString& name) const
{
    return m_root ? freeName(name, childNames(m_root)) : name;
}

void VtColorLibrary::createColorList(QString colorListName, bool isUserList)
{
    const QString name = getNewColorListName(colorListName);
    Item* list = itemFor(createNewLibraryIfNecessary(name, false));
    if (!list)
        return;
    list->setCanBeModified(isUserList);
    if (isUserList)
        requestSave(true);
}

void VtColorLibrary::handleInsertColor(QString uid, QString name, QString valueString, QString originatingPreset,
                                       QString listId, QString vendorID)
{
    Q_UNUSED(originatingPreset);
    createColorWithName(VtColor(valueString), name, uid, listId, vendorID);
}

void VtColorLibrary::renameItem(Item* item, const QString& name, bool keep)
{
    const QModelIndex index = indexOf(item);
    const QString preset = item->orignatingPreset();
    const QString vendor = item->vendorID();
    beginSaveBatch();
    setData(index, name, Qt::EditRole);
    if (keep) {
        setData(index, preset, VtColorLibraryItem::OriginatingPresetRole);
        setData(index, vendor, VtColorLibraryItem::VendorIdRole);
    }
    emit dataChanged(index, index);
    if (isUserList(item->parent()))
        requestSave(true);
    endSaveBatch();
}

QString VtColorLibrary::rename(const QString& id, const QString& name, bool keep)
{
    Item* item = findUid(id);
    if (!item)
        return QString();
    renameItem(item, name, keep);
    return name;
}

void VtColorLibrary::remove(const QString& id)
{
    if (!m_root)
        return;
    const QList<Item*> lists = m_root->children();
    for (Item* list : lists) {
        const QList<Item*>& items = list->children();
        for (int row = 0; row < items.size(); ++row) {
            if (items.at(row)->getUid() == id) {
                removeRows(row, 1, indexOf(list));
                break;
            }
        }
    }
    emit dataChanged(rootIndex(), rootIndex());
}

void VtColorLibrary::clear(const QString& listName)
{
    const QModelIndex list = getIndexOfListId(listName);
    if (list.isValid())
        removeRows(0, rowCount(list), list);
}

QString VtColorLibrary::createNewSwatchUidFromUid(const QString& id, const QString& listName)
{
    const QString path = pathOfUid(id);
    const Item* source = findUid(id);
    if (!source)
        return QString();
    const QString sourceName = source->displayName();
    const VtColor color = source->getVtColor();
    const QString vendor = source->vendorID();

    beginSaveBatch();
    const QString newId = createColor(color, QString(), listName, path, vendor);
    Item* list = listNamed(listName);
    Item* copy = list ? list->childWithUid(newId) : nullptr;
    if (copy)
        renameItem(copy, freeName(sourceName, childNames(list)), true);
    endSaveBatch();
    return newId;
}

QString VtColorLibrary::getExposableUidFromUid(const QString& id)
{
    const Item* item = findUid(id);
    if (item && item->parent() && item->parent()->displayName() == ProjectSwatchesList)
        return id;
    QString key = item ? item->orignatingPreset() : QString();
    if (key.isEmpty())
        key = pathOfUid(id);
    if (const Item* copy = findBelowLists(key, &Item::orignatingPreset))
        return copy->getUid();
    return createNewSwatchUidFromUid(id, ProjectSwatchesList);
}

QStringList VtColorLibrary::oldPresets() const
{
    QStringList presets;
    if (!m_root)
        return presets;
    for (const Item* list : m_root->children()) {
        for (const Item* item : list->children()) {
            if (!item->getOldPreset().isEmpty())
                presets << item->getOldPreset();
        }
    }
    return presets;
}

void VtColorLibrary::clearOldPresets()
{
    if (!m_root)
        return;
    QList<Item*> markers;
    for (const Item* list : m_root->children()) {
        for (Item* item : list->children()) {
            if (item->kind() == VtColorLibraryItem::OldPresetKind)
                markers << item;
        }
    }
    for (Item* marker : qAsConst(markers)) {
        Item* list = marker->parent();
        removeRows(marker->row(), 1, indexOf(list));
    }
    emit dataChanged(rootIndex(), rootIndex());
}

QPixmap VtColorLibrary::generatePixmap(const VtColor& color) const
{
    return m_thumbnailGenerator ? m_thumbnailGenerator(color) : QPixmap();
}

void VtColorLibrary::eventLibraryChanged(const QString& listName)
{
    if (listNamed(listName))
        emit changed(listName);
}

void VtColorLibrary::onColorLibraryListChanged(QString listId)
{
    emit changed(listId);
}

// ---- Saving ------------------------------------------------------------------------

void VtColorLibrary::requestSave(bool onlyOnceLoaded)
{
    if (m_destroying)
        return;
    if (onlyOnceLoaded && !m_userFileLoaded)
        return;
    if (m_savesDeferred || !m_userFileLoaded) {
        m_savePending = true;
        return;
    }
    if (m_saveBatchDepth > 0) {
        m_saveBatchWanted = true;
        return;
    }
    saveUserColors();
}

void VtColorLibrary::beginSaveBatch()
{
    ++m_saveBatchDepth;
}

void VtColorLibrary::endSaveBatch()
{
    if (--m_saveBatchDepth > 0 || !m_saveBatchWanted)
        return;
    m_saveBatchWanted = false;
    if (m_savesDeferred)
        m_savePending = true;
    else
        saveUserColors();
}

void VtColorLibrary::setEditingMultipleColors(bool editing)
{
    m_savesDeferred = editing;
    if (m_savePending) {
        m_savePending = false;
        saveUserColors();
    }
}

void VtColorLibrary::saveUserColors()
{
    if (!m_userFileLoaded)
        return;
    ++m_saveCount;
}
