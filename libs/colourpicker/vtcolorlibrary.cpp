/*
 * Keeps colour lists as a tree model under one hidden root item: the lists sit one level below the
 * root, and their colours one level below that. Views, drag and drop, and callers that look
 * colours up by id or by value text all read from this tree. Preset files, imported files and the
 * user's colour file are all read through readDocument, which turns the helper's insertList and
 * insertColor signals into createColorList and handleInsertColor calls. Changes to user lists call
 * requestSave, which writes the user lists to the user file at once, when the outermost save batch
 * ends, or later once saves are no longer deferred. loadUserColors must run before any save can
 * write that file, and a user file that cannot be used is moved aside rather than overwritten.
 */
#include "vtcolorlibrary.h"

#include "colordrag.h"
#include "colourpickerlogging.h"
#include "tt3projecthelper.h"
#include "usercolourfolder.h"
#include "vtcolorlibraryitem.h"
#include "xmldocumentreader.h"
#include "xmlelementwriter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QTextStream>

// Made on the first call to Instance. cleanup deletes it and clears the pointer, so a later
// Instance call builds a new library.
VtColorLibrary* VtColorLibrary::m_instance = nullptr;

// List names double as lookup keys, because listNamed compares each top-level display name. These
// strings are what mark the two built-in lists.
const QString VtColorLibrary::ExplicitColorsList = QStringLiteral("Explicit Colors");
const QString VtColorLibrary::ProjectSwatchesList = QStringLiteral("Project Swatches");
const QString VtColorLibrary::UserColorsFileName = QStringLiteral("userColors.xml");

using VtColorPickerLib::ColorDrag;

namespace {

// Parses with namespace processing; a text that declares entities or nests
// too deep for the parser is refused first. Anything refused leaves an
// empty document, and the reason when one is asked for.
bool parseColourList(const QByteArray& bytes, QDomDocument& doc, QString* reason = nullptr)
{
    if (XmlDocumentReader::parse(bytes, doc, reason, true, XmlDocumentReader::Kind::ColourList))
        return true;
    doc = QDomDocument();
    return false;
}

// Whether a user colour file holds only what its writer writes: user lists
// under "ColorLibraryList", colours under each list. The reader would take
// less than any other file holds, and the next save would lose the rest.
bool isUserColourDocument(const QDomDocument& doc, QString* problem)
{
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("ColorLibraryList")) {
        *problem = VtColorLibrary::tr("The root element is \"%1\", not \"ColorLibraryList\".").arg(root.tagName());
        return false;
    }
    for (QDomElement list = root.firstChildElement(); !list.isNull(); list = list.nextSiblingElement()) {
        if (list.tagName() != QLatin1String("ColorLibrary")) {
            *problem = VtColorLibrary::tr("The list element \"%1\" is not known.").arg(list.tagName());
            return false;
        }
        // Only user lists are written back: any other would be dropped.
        if (list.attribute(QStringLiteral("isUserLibrary")).toInt() == 0) {
            *problem = VtColorLibrary::tr("The list \"%1\" is not marked as a user list.")
                           .arg(list.attribute(QStringLiteral("name")));
            return false;
        }
        for (QDomElement colour = list.firstChildElement(); !colour.isNull(); colour = colour.nextSiblingElement()) {
            if (colour.tagName() != QLatin1String("Color")) {
                *problem = VtColorLibrary::tr("The color element \"%1\" is not known.").arg(colour.tagName());
                return false;
            }
        }
    }
    return true;
}

// Whether a parsed file to import holds a colour list at all; a foreign
// document (a picture, a show) parses and would add nothing unsaid.
bool holdsColourList(const QDomDocument& doc, QString* problem)
{
    if (!doc.elementsByTagName(QStringLiteral("ColorLibrary")).isEmpty())
        return true;
    *problem = VtColorLibrary::tr("The file holds no color list: its root element is \"%1\" and it has no "
                                  "\"ColorLibrary\" element.")
                   .arg(doc.documentElement().tagName());
    return false;
}

} // namespace

using Item = VtColorLibraryItem;

VtColorLibrary* VtColorLibrary::Instance()
{
    if (!m_instance)
        m_instance = new VtColorLibrary;
    return m_instance;
}

void VtColorLibrary::cleanup()
{
    // The pointer is cleared before the delete, so Instance no longer returns the library while it
    // is being torn down.
    VtColorLibrary* library = m_instance;
    m_instance = nullptr;
    delete library;
}

VtColorLibrary::VtColorLibrary()
    : m_root(new Item), m_defaultColor(Qt::magenta)
{
    // At this point the user file is not loaded, so the setData calls inside only drop their save
    // requests.
    createNewLibraryIfNecessary(ExplicitColorsList, true);
    const QModelIndex swatches = createNewLibraryIfNecessary(ProjectSwatchesList, false);
    // Project Swatches is modifiable, but flags and isUserList both exclude it by name. It is
    // therefore neither renamable in a view nor written to the user file.
    itemFor(swatches)->setCanBeModified(true);
}

VtColorLibrary::~VtColorLibrary()
{
    // With this flag set, removeRows and requestSave ask for no save while every list is torn
    // down; otherwise the user file would be written as the lists disappear.
    m_destroying = true;
    if (m_root && m_root->childCount() > 0) {
        // The lists are removed through removeRows so that attached views get begin/end removal
        // notices while the items still exist.
        removeRows(0, m_root->childCount(), rootIndex());
        emit dataChanged(rootIndex(), rootIndex());
    }
    // The reset makes views drop any index that points at the freed items. Afterwards rootIndex is
    // invalid and every lookup finds nothing.
    beginResetModel();
    delete m_root;
    m_root = nullptr;
    endResetModel();
}

// ---- Model ---------------------------------------------------------------------

Item* VtColorLibrary::itemFor(const QModelIndex& index) const
{
    // An index from another model is refused, so a foreign internal pointer is never cast to an
    // item. Every valid index of this model carries its item as its internal pointer, set by
    // createIndex in index, indexOf and rootIndex.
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
    // A negative row, meaning an item not found under its parent, gives an invalid index rather
    // than a bad one.
    const int row = item->row();
    return row < 0 ? QModelIndex() : createIndex(row, 0, item);
}

QModelIndex VtColorLibrary::rootIndex() const
{
    // Unlike most models, the hidden root has a valid index (row 0, column 0, pointing at the
    // root). index() with an invalid parent therefore finds nothing, so top-level lists are
    // reached only below rootIndex().
    return m_root ? createIndex(0, 0, m_root) : QModelIndex();
}

QModelIndex VtColorLibrary::index(int row, int column, const QModelIndex& parent) const
{
    const Item* parentItem = itemFor(parent);
    // Only the row is checked, through child returning null; any column of zero or more shares the
    // same child item.
    if (!parentItem || column < 0)
        return QModelIndex();
    Item* child = parentItem->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex VtColorLibrary::parent(const QModelIndex& index) const
{
    const Item* item = itemFor(index);
    // The root and invalid indexes have no parent, and a list's parent is rootIndex rather than an
    // invalid index.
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
    // Through rowCount, an invalid index or a foreign one has no children.
    return rowCount(parent) != 0;
}

QVariant VtColorLibrary::data(const QModelIndex& index, int role) const
{
    const Item* item = itemFor(index);
    return item ? item->data(role, index.column()) : QVariant();
}

// Refuses a name that any sibling carries, the item itself included, so setting a colour's present
// name again also fails. For example, under a list holding "Red" and "Blue", renaming "Blue" to
// "Red" or to "Blue" is refused. An item without a parent refuses only its own name.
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
    // Only display and edit roles are checked for duplicate names; other roles pass straight to
    // the item.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && renameRefused(item, value.toString()))
        return false;

    // The item always gets column 0, whatever column the index has, and dataChanged below is sent
    // even if the item refused the value.
    const bool result = item->setData(value, role, 0);
    emit dataChanged(index, index);

    // A change to a user list itself, or to a colour directly in one, asks for a save. Because of
    // requestSave(true), nothing is saved before the user file is loaded.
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
    QMimeData* data = nullptr;
    QString colors, names, presets, vendors;
    for (int i = 0; i < indexes.size(); ++i) {
        const QModelIndex& index = indexes.at(i);
        const Item* item = itemFor(index);
        if (!item || index.row() < 0 || index.column() < 0)
            continue;
        if (!data)
            data = new QMimeData;
        // Each colour travels as its uid followed directly by its aName. This is the same
        // uid-then-value text that UidAndValueToUid and UidAndValueToValue split at the first '}';
        // for example, a uid "{1}" and value text "V" become "{1}V".
        colors += ColorDrag::encodeItem(item->getUid() + item->getVtColor().aName());
        names += ColorDrag::encodeItem(item->displayName());
        presets += ColorDrag::encodeItem(item->orignatingPreset());
        vendors += ColorDrag::encodeItem(item->vendorID());
        // Commas separate items by their position in the given list.
        if (i != indexes.size() - 1) {
            for (QString* text : {&colors, &names, &presets, &vendors})
                *text += QLatin1Char(',');
        }
    }
    // Returns null when no index names an item of this model, so no empty drag payload is made.
    if (!data)
        return nullptr;
    const std::pair<const char*, const QString*> types[] = {
        {VtColor::MimeType, &colors},
        {VtColor::NameMimeType, &names},
        {ColorDrag::OriginatingPresetMimeType, &presets},
        {VtColor::VendorIdMimeType, &vendors},
    };
    for (const auto& type : types) {
        // A format whose text is empty is left out of the payload.
        if (!type.second->isEmpty())
            data->setData(QString::fromLatin1(type.first), type.second->toUtf8());
    }
    return data;
}

QString VtColorLibrary::getOriginatingPresetFromMimeData(const QMimeData* data)
{
    // The preset is read only when the foreign drag type is present, and only the first item of
    // its payload is used.
    if (!data || !data->hasFormat(QString::fromLatin1(ColorDrag::ForeignMimeType)))
        return QString();
    return ColorDrag::payloadItems(data, QString::fromLatin1(ColorDrag::OriginatingPresetMimeType)).value(0);
}

bool VtColorLibrary::insertRows(int row, int count, const QModelIndex& parent)
{
    Item* item = itemFor(parent);
    // row may equal childCount to append. For example, with 3 children, row 3 and count 2 announce
    // and insert rows 3 and 4.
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
    // An over-long count is cut to the children that exist. For example, with 5 children, row 2
    // and count 10 remove rows 2 to 4, so count becomes 3.
    count = qMin(count, item->childCount() - row);

    // Whether to save is decided before the removal, while the removed child still exists. This
    // covers removing a user list from the root and removing colours from a user list.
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
    // An invalid index, such as empty space in a view, gets only the enabled flag.
    if (!item)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    // Any item without children can be dragged, an empty list included.
    if (item->childCount() == 0)
        result |= Qt::ItemIsDragEnabled;
    // isUserListIndex relies on this flag, so the name test here also keeps Project Swatches out
    // of the user file.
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
    // Looks two levels below parent; with rootIndex this means colour names across all lists,
    // which is how nameExists(name) uses it.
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
    // An index is a list exactly when its parent is the root's index.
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
    // Returns the text up to and including the first '}', or an empty string when there is no
    // brace. For example, "{7}V" gives "{7}".
    const int brace = text.indexOf(QLatin1Char('}'));
    return brace < 0 ? QString() : text.left(brace + 1);
}

QString VtColorLibrary::UidAndValueToValue(const QString& text)
{
    const int brace = text.indexOf(QLatin1Char('}'));
    // Returns the text after the first '}'. It returns the whole text when there is no brace or
    // the brace is first, so "{7}V" gives "V", "V" gives "V" and "{7}" gives an empty string.
    return brace <= 0 ? text : text.mid(brace + 1);
}

VtColor VtColorLibrary::get(const QString& text)
{
    const QString id = UidAndValueToUid(text);
    const QString value = UidAndValueToValue(text);

    // Value text without a uid is looked up in the explicit list by its text. If it is unknown
    // there, it is added, and the list is made again if it has gone, so this lookup can change the
    // model.
    if (id.isEmpty() && !value.isEmpty()) {
        const QModelIndex explicitList = createNewLibraryIfNecessary(ExplicitColorsList, true);
        const Item* list = itemFor(explicitList);
        if (const Item* known = list ? list->childWithExplicitColor(value) : nullptr)
            return known->getVtColor();
        const VtColor color(value);
        createExplicitColor(color, value);
        return color;
    }
    // A uid takes the first list, in list order, that holds it.
    if (!id.isEmpty() && m_root) {
        for (const Item* list : m_root->children()) {
            if (const Item* item = list->childWithUid(id))
                return item->getVtColor();
        }
    }
    // An unknown uid with a value falls back to the value, which is not stored. Text with neither
    // a uid nor a value, such as an empty string, gives the default magenta.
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
    // Every list is searched, and the first match in each is set. A uid present in several lists
    // is therefore set in each, and result reports only the last one set. Through setData, a
    // change in a user list asks for a save.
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
        // Items with an empty uid are left out; the rest are returned as the pointers held in
        // their colour role.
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
        // Only uids whose colour, looked up through get, has a valid spec are returned.
        if (!id.isEmpty() && get(id).spec != VtColor::Invalid)
            ids << id;
    }
    return ids;
}

QString VtColorLibrary::getName(const QString& text, int descriptor) const
{
    QString name;
    // The name is found in this order: a colour with the text's uid gives its display name, then a
    // colour whose explicit text equals the value gives that text, and only then the alternative
    // descriptor.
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
    // TextDescriptor returns the text unchanged. HexNameDescriptor spells the value with nameFull8
    // for NChannel colours and name8 otherwise. Any other descriptor gives an empty string.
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
    // With TextDescriptor, an unknown id still yields a name (the id itself), so an unknown "{7}"
    // gives "/{7}". A colour "Crimson" in list "Reds" gives "Reds/Crimson".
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
    // Numbering starts at 2. For example, wanted "Red" with "Red" and "Red 2" taken gives "Red 3";
    // a free name comes back unchanged.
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
    // A list that does not exist yet is made on the spot, visible.
    QModelIndex listIndex = getIndexOfListId(listName);
    if (!listIndex.isValid())
        listIndex = createNewLibraryIfNecessary(listName, false);
    Item* list = itemFor(listIndex);
    if (!list)
        return QString();

    const QSet<QString> names = childNames(list);
    const int row = list->childCount();
    // The row is announced at the end of the list, around the item's own createColor, which
    // chooses and returns the id. For a user list, the save request made before the user file is
    // loaded is kept as pending.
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
    // The batch makes the creation and the rename a single save.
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
    // Unlike createColor, this asks for no save.
    return list ? list->createExplicitColor(color, text) : QString();
}

QModelIndex VtColorLibrary::createNewLibraryIfNecessary(const QString& name, bool hidden)
{
    // An existing list is returned as it is, and hidden is not applied to it.
    const QModelIndex existing = getIndexOfListId(name);
    if (existing.isValid() || !m_root)
        return existing;
    const int row = m_root->childCount();
    // The new list is appended after every other list, then named and, when asked, hidden through
    // setData.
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
    // For example, "Imported Colors" when that name is taken gives "Imported Colors 2".
    return m_root ? freeName(name, childNames(m_root)) : name;
}

void VtColorLibrary::createColorList(QString colorListName, bool isUserList)
{
    // The name is always made free among the lists. A second list called "Reds" becomes "Reds 2",
    // and a user list called "Project Swatches" becomes "Project Swatches 2" rather than joining
    // the built-in list.
    const QString name = getNewColorListName(colorListName);
    Item* list = itemFor(createNewLibraryIfNecessary(name, false));
    if (!list)
        return;
    list->setCanBeModified(isUserList);
    // The save request is dropped before the user file is loaded; lists read from that file are
    // written by the save that ends loading.
    if (isUserList)
        requestSave(true);
}

void VtColorLibrary::handleInsertColor(QString uid, QString name, QString valueString, QString originatingPreset,
                                       QString listId, QString vendorID)
{
    Q_UNUSED(originatingPreset);
    const VtColor color(valueString);
    beginSaveBatch();
    createColorWithName(color, name, uid, listId, vendorID);
    // A value this program cannot read is kept as it was written, so that
    // the next save of the list does not lose it.
    Item* list = listNamed(listId);
    // The helper's missing-value marker is not kept as an unread value.
    if (color.spec == VtColor::Invalid && valueString != QLatin1String(TT3ProjectHelper::MissingValue)
        && list && list->childCount() > 0)
        list->child(list->childCount() - 1)->keepUnreadValue(valueString);
    endSaveBatch();
}

void VtColorLibrary::renameItem(Item* item, const QString& name, bool keep)
{
    const QModelIndex index = indexOf(item);
    // The preset and vendor are read before the rename and, when keep is set, written back after
    // it.
    const QString preset = item->orignatingPreset();
    const QString vendor = item->vendorID();
    // The batch turns the several setData calls and the request below into one save.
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
    // Returns an empty string only when no colour has the id; otherwise it returns the name passed
    // in.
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
        // Only the first matching colour in each list is removed. The break stops the walk before
        // the list that just changed is read again.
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
    // An empty list gives removeRows a count of 0, which it refuses, so nothing happens.
    if (list.isValid())
        removeRows(0, rowCount(list), list);
}

QString VtColorLibrary::createNewSwatchUidFromUid(const QString& id, const QString& listName)
{
    // The path, "List/Name" of the source, is taken before the copy exists and becomes the copy's
    // originating preset. getExposableUidFromUid later finds the copy by this path.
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
    // A colour already in Project Swatches is returned unchanged.
    if (item && item->parent() && item->parent()->displayName() == ProjectSwatchesList)
        return id;
    // A copy of a copy carries its source's originating preset, so it matches the same earlier
    // copies; a colour without one is keyed by its own path.
    QString key = item ? item->orignatingPreset() : QString();
    if (key.isEmpty())
        key = pathOfUid(id);
    // Any colour whose originating preset equals the key is reused rather than copied again. For
    // example, "Reds/Crimson" finds an earlier swatch copied from it. Otherwise a new copy is
    // made; an unknown id makes none and gives an empty string.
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
    // Markers are collected first, because removing while walking a list's children would skip
    // items. Each removal reads the marker's current row, so earlier removals in the same list do
    // not shift it.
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
    // Without a thumbnail generator this returns an empty pixmap.
    return m_thumbnailGenerator ? m_thumbnailGenerator(color) : QPixmap();
}

void VtColorLibrary::eventLibraryChanged(const QString& listName)
{
    // Only an existing list is announced; onColorLibraryListChanged announces any id.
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
    // The checks run in this order. During destruction nothing is saved. A request marked
    // onlyOnceLoaded is dropped before the user file is loaded. Otherwise, while saves are
    // deferred or the file is not yet loaded, the request is only marked pending for
    // flushPendingSave. Inside a batch it is marked for endSaveBatch, and only then is the file
    // written at once.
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
    // Only the outermost end saves: at depth 2 the first end leaves depth 1 and does nothing. A
    // wanted save that falls while saves are deferred becomes pending.
    if (--m_saveBatchDepth > 0 || !m_saveBatchWanted)
        return;
    m_saveBatchWanted = false;
    if (m_savesDeferred)
        m_savePending = true;
    else
        saveUserColors();
}

void VtColorLibrary::flushPendingSave()
{
    if (!m_savePending)
        return;
    // The flag is cleared first. saveUserColors itself does nothing before the user file is
    // loaded, so the pending save is dropped then.
    m_savePending = false;
    saveUserColors();
}

void VtColorLibrary::setEditingMultipleColors(bool editing)
{
    // Whether deferral starts or ends, any pending save is written now; flushPendingSave ignores
    // the deferral flag.
    m_savesDeferred = editing;
    flushPendingSave();
}

// ---- Colour-list files -------------------------------------------------------------

QString VtColorLibrary::applicationSupportDir()
{
    // Worked out once per process, so later changes to the data location are not seen.
    static const QString folder = userApplicationSupportFolder() + QStringLiteral("/Marbeck Vantrel");
    return folder;
}

void VtColorLibrary::saveUserColors()
{
    if (!m_userFileLoaded)
        return;
    // m_saveCount counts attempts, and m_writeCount below counts the writes that reached the file.
    ++m_saveCount;

    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("ColorLibraryList"));
    doc.appendChild(root);
    for (int row = 0; row < rowCount(rootIndex()); ++row) {
        const QModelIndex list = index(row, 0, rootIndex());
        // Only the lists flagged as user lists are written, so the built-in lists never reach the
        // user file.
        if (!isUserListIndex(list))
            continue;
        bool ok = false;
        root.appendChild(itemFor(list)->createElement(doc, ok, QLatin1String(TT3ProjectHelper::Format), true));
    }
    const QString text = XmlElementWriter::documentText(doc, 1);

    const QString folder = applicationSupportDir();
    const QString fileName = folder + QLatin1Char('/') + UserColorsFileName;
    QString problem;
    if (!QDir().mkpath(folder)) {
        problem = QStringLiteral("the folder cannot be made");
    } else {
        // QSaveFile writes to a temporary file and replaces the old one only on commit, so a
        // failed save leaves the previous file whole.
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
            problem = file.errorString();
        } else {
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            stream << text;
            stream.flush();
            // When this flag is set, the next write is cancelled once so that commit fails and the
            // failure path below runs.
            if (m_failNextCommit) {
                m_failNextCommit = false;
                file.cancelWriting();
            }
            if (!file.commit())
                problem = file.errorString();
        }
    }
    if (!problem.isEmpty()) {
        // The lists stay in memory and the next change tries again.
        if (!m_saveFailureWarned) {
            m_saveFailureWarned = true;
            qWarning().noquote() << QStringLiteral("VtColorLibrary: could not save the user colours to %1: %2")
                                        .arg(QDir::toNativeSeparators(fileName), problem);
        }
        return;
    }
    ++m_writeCount;
    qCDebug(lcColourFiles).noquote() << text;
}

bool VtColorLibrary::moveAside(const QString& fileName, const QString& problem)
{
    QString backup = fileName + QStringLiteral(".bak");
    // Tries ".bak", then ".bak2", ".bak3" and so on, skipping names that exist. A dangling link
    // counts as existing because QFileInfo::exists is false for it. For example, if
    // "userColors.xml.bak" exists, the file goes to "userColors.xml.bak2".
    for (int n = 2; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
        backup = fileName + QStringLiteral(".bak") + QString::number(n);
    const QString file = QDir::toNativeSeparators(fileName);
    const QString aside = QDir::toNativeSeparators(backup);
    const bool moved = QDir().rename(fileName, backup);
    if (moved) {
        qWarning().noquote() << QStringLiteral("VtColorLibrary: the user colour file %1 could not be read (%2); "
                                               "it was moved to %3")
                                    .arg(file, problem, aside);
        m_setAsideNotice = tr("Your color lists could not be read from %1: %2\n\n"
                              "The file was moved to %3, and a new file was started.")
                               .arg(file, problem, aside);
    } else {
        qWarning().noquote() << QStringLiteral("VtColorLibrary: the user colour file %1 could not be read (%2) nor "
                                               "moved to %3; user colours are not saved in this run")
                                    .arg(file, problem, aside);
        m_setAsideNotice = tr("Your color lists could not be read from %1: %2\n\n"
                              "The file could not be moved to %3 either, so the color lists you change "
                              "are not saved in this run.")
                               .arg(file, problem, aside);
    }
    // The signal is sent whether or not the move worked. The return value tells loadUserColors
    // whether later saves may write the file.
    emit userColorsSetAside();
    return moved;
}

QString VtColorLibrary::takeSetAsideNotice()
{
    QString notice;
    // The notice is handed over and cleared, so each one is shown once.
    notice.swap(m_setAsideNotice);
    return notice;
}

void VtColorLibrary::readDocument(const QDomDocument& doc, const QString& importName)
{
    TT3ProjectHelper helper;
    // What the user imports becomes the user's list, whatever the file
    // marks: renamable, deletable and kept in the user file. An unnamed
    // list, which the tree would hide, takes the file's name.
    const bool imported = !importName.isEmpty();
    QString list;
    // The lambdas hold references to locals that are valid only while this function runs. Each
    // colour goes to the list most recently announced before it.
    connect(&helper, &TT3ProjectHelper::insertList, this, [&](const QString& name, bool isUserList) {
        // For example, an unnamed list imported from "Spring.vtcolors" becomes "Spring", or
        // "Spring 2" if that name is taken.
        list = imported && name.isEmpty() ? getNewColorListName(importName) : name;
        createColorList(list, imported || isUserList);
    });
    connect(&helper, &TT3ProjectHelper::insertColor, this,
            [&](const QString& uid, const QString& name, const QString& value, const QString& preset, const QString&,
                const QString& vendor) { handleInsertColor(uid, name, value, preset, list, vendor); });
    QString error;
    QStringList oldPresets;
    // The helper's error text and old presets are not used.
    helper.loadDocument(doc, error, 0, oldPresets);
}

bool VtColorLibrary::loadUserColors(const QString& path, QString* reason)
{
    qCDebug(lcColourFiles) << path;
    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));

    // A pending save is written before deferral starts, so it does not mix with the lists being
    // read.
    flushPendingSave();
    m_savesDeferred = true;

    // An empty path means the user's colour file; any other path is an import.
    const bool userFile = path.isEmpty();
    const QString fileName = userFile ? applicationSupportDir() + QLatin1Char('/') + UserColorsFileName : path;
    qCDebug(lcColourFiles) << "Filepath:" << fileName;
    QFile file(fileName);
    const bool opened = file.open(QIODevice::ReadOnly);
    qCDebug(lcColourFiles) << "opened" << (opened ? "true" : "false");
    QDomDocument doc;
    QString problem = opened ? QString() : file.errorString();
    // For the user file the bare QFile error is kept; for an import it is wrapped in a sentence.
    if (!opened && !userFile)
        problem = tr("The file cannot be read: %1.").arg(problem);
    bool usable = opened && parseColourList(file.readAll(), doc, &problem);
    file.close();
    // The user file must hold only what saveUserColors writes, while an import need only hold some
    // ColorLibrary element. A refused document is emptied, and readDocument still runs on the
    // empty document.
    if (usable && !(userFile ? isUserColourDocument(doc, &problem) : holdsColourList(doc, &problem))) {
        usable = false;
        doc = QDomDocument();
    }

    // A user file that is damaged, or that the reader cannot use, is kept
    // aside: saving over it would lose every list it holds.
    bool loaded = true;
    // A missing user file, as on a first run, is not moved: loaded stays true and the lists start
    // empty. A file that could not be moved leaves loaded false, so no save writes over it in this
    // run.
    if (userFile && !usable && (QFileInfo::exists(fileName) || QFileInfo(fileName).isSymLink()))
        loaded = moveAside(fileName, problem);

    QString importName;
    if (!userFile) {
        importName = QFileInfo(fileName).completeBaseName();
        if (importName.isEmpty())
            importName = tr("Imported Colors");
    }
    readDocument(doc, importName);
    // Only the user file marks the library as loaded; imports never do.
    if (userFile && loaded)
        m_userFileLoaded = true;

    m_savesDeferred = false;
    // Lifting the deferral writes one save for everything read, provided the user file is loaded.
    flushPendingSave();
    if (gui)
        QGuiApplication::restoreOverrideCursor();
    if (reason)
        *reason = usable ? QString() : problem;
    // The reason is cleared on success and holds the problem otherwise.
    return usable;
}

void VtColorLibrary::loadPresetFiles()
{
    // The default folder is relative to the executable, at "../Resources/Presets".
    loadPresetFiles(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/Presets"));
}

void VtColorLibrary::loadPresetFiles(const QString& folder)
{
    const QDir dir(folder);
    // With Unsorted, lists follow the directory's own order. A file that cannot be opened or
    // parsed reaches readDocument as an empty document, and without an import name its lists keep
    // the user marking the file gives them.
    const QStringList files =
        dir.entryList(QStringList(QStringLiteral("*.vtcolors")), QDir::Files, QDir::Unsorted);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QDomDocument doc;
        if (file.open(QIODevice::ReadOnly))
            parseColourList(file.readAll(), doc);
        readDocument(doc);
    }
}

QDomDocument VtColorLibrary::createColorDoc(const QModelIndexList& indexes, const QString& name) const
{
    QDomDocument doc;
    QStringList uids, names, values, presets, vendors;
    for (const QModelIndex& index : indexes) {
        const Item* item = itemFor(index);
        // Only items with a uid are exported.
        if (!item || item->getUid().isEmpty())
            continue;
        // Ids are left empty, so the receiving library gives the colours new ones.
        uids << QString();
        names << item->displayName();
        values << item->valueText();
        presets << item->orignatingPreset();
        vendors << item->vendorID();
    }
    TT3ProjectHelper helper;
    bool ok = false;
    QDomElement list = helper.createElement(doc, ok, uids, names, values, presets, vendors);
    list.setAttribute(QStringLiteral("name"), name);
    // The exported list is marked as a user list.
    list.setAttribute(QStringLiteral("isUserLibrary"), 1);
    doc.appendChild(list);
    return doc;
}

QDomElement VtColorLibrary::createElement(QDomDocument& doc, bool& ok, const QString& format) const
{
    // Only Project Swatches is written, and ok is false when that list is gone.
    const Item* project = listNamed(ProjectSwatchesList);
    if (!project) {
        ok = false;
        return QDomElement();
    }
    return project->createElement(doc, ok, format, false);
}

bool VtColorLibrary::loadDocument(const QDomDocument& doc, QString& error, double version, const QString& format)
{
    // Loads into Project Swatches only, and returns false when that list is gone.
    Item* project = listNamed(ProjectSwatchesList);
    return project ? project->loadDocument(doc, error, version, format) : false;
}

