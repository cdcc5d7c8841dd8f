/*
 * A node of the colour library's tree, holding its children in display order plus a hash from each
 * id colour's id, or each explicit colour's text, to the first such child. data() and setData()
 * map the model roles onto the node's fields. The create methods and set() append a child and
 * register it in the hash. removeChildren() unregisters children and defers their deletion.
 * createElement() and loadDocument() turn the node's id colours into a "TT3" project element and
 * back through TT3ProjectHelper, whose insertColor signal is routed to handleInsertColor(). A node
 * takes its parent's modifiable flag when it is built or appended.
 */
#include "vtcolorlibraryitem.h"

#include "tt3projecthelper.h"
#include "vtcolorlibrary.h"

#include <QDataStream>
#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

namespace {

// The base name of new id colours; createColor() adds " 2", " 3" and so on until the name is free.
const QString DefaultColorName = QStringLiteral("Color");

} // namespace

VtColorLibraryItem::VtColorLibraryItem(VtColorLibraryItem* parent)
    : QObject(parent), m_parent(parent)
{
    // The root has no parent and keeps the default of not modifiable.
    if (parent)
        m_modifiable = parent->m_modifiable;
}

// The children are QObject children and go with this node.
VtColorLibraryItem::~VtColorLibraryItem() = default;

QVariant VtColorLibraryItem::data(int role, int column) const
{
    switch (role) {
    case Qt::ToolTipRole:
        // Only an id colour whose colour could not be read gets the explanatory tool tip; every
        // other tool tip falls through to the display text.
        if (column == 0 && m_kind == IdColorKind && m_color.spec == VtColor::Invalid)
            return unreadableToolTip();
        Q_FALLTHROUGH();
    case Qt::DisplayRole:
        if (column == 0)
            return m_name;
        // The second column shows the vendor id.
        if (column == 1)
            return m_vendorID;
        return QVariant();
    case Qt::DecorationRole:
        return column == 0 ? QVariant(m_thumbnail) : QVariant();
    case Qt::EditRole:
        return m_name;
    case ColorRole:
        // A pointer to this node's own colour, not a copy; it stays valid only while the node
        // lives.
        return QVariant::fromValue(static_cast<void*>(const_cast<VtColor*>(&m_color)));
    case UidRole:
        return m_uid;
    case ExplicitColorRole:
        return m_explicitText;
    case OldPresetRole:
        return m_oldPreset;
    case ModifiableRole:
        return m_modifiable;
    case KindRole:
        return m_kind;
    case VisibleRole:
        return m_visible != 0;
    case OriginatingPresetRole:
        return m_originatingPreset;
    case VendorIdRole:
        return m_vendorID;
    default:
        return QVariant();
    }
}

QString VtColorLibraryItem::unreadableToolTip() const
{
    const QString value = valueText();
    const QString why = value.isEmpty() ? tr("This color has no value.")
                                        : tr("This color cannot be read from its value \"%1\".").arg(value);
    return m_name + QLatin1Char('\n') + why;
}

bool VtColorLibraryItem::setData(const QVariant& value, int role, int column)
{
    Q_UNUSED(column);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::EditRole:
        setDisplayName(value.toString());
        return true;
    case ColorRole: {
        // setData copies the colour through the pointer, so a null pointer is refused rather than
        // dereferenced.
        const auto* color = static_cast<const VtColor*>(value.value<void*>());
        if (!color)
            return false;
        setVtColor(*color);
        return true;
    }
    case UidRole:
        setUid(value.toString());
        return true;
    case ExplicitColorRole:
        setExplicitColorString(value.toString());
        return true;
    case OldPresetRole:
        setOldPreset(value.toString());
        return true;
    case ModifiableRole:
        m_modifiable = value.toBool();
        return true;
    case VisibleRole:
        m_visible = value.toBool() ? 1 : 0;
        return true;
    case OriginatingPresetRole:
        m_originatingPreset = value.toString();
        return true;
    case VendorIdRole:
        m_vendorID = value.toString();
        return true;
    default:
        return false;
    }
}

QStringList VtColorLibraryItem::mimeTypes() const
{
    // A node with no id, explicit text or old preset offers no drag type.
    if (m_uid.isEmpty() && m_explicitText.isEmpty() && m_oldPreset.isEmpty())
        return QStringList();
    return QStringList(QString::fromLatin1(VtColor::MimeType));
}

bool VtColorLibraryItem::mimeData(const QString& type, QDataStream& stream) const
{
    if (type != QLatin1String(VtColor::MimeType))
        return false;
    // The id is written first and then the colour's text form, each as a Latin-1 byte array.
    stream << m_uid.toLatin1() << m_color.aName().toLatin1();
    return true;
}

void VtColorLibraryItem::appendChild(VtColorLibraryItem* child)
{
    if (!child)
        return;
    // Besides reparenting, the child takes this node's modifiable flag. Unlike the create methods,
    // this adds no entry to the lookup hash.
    child->setParent(this);
    child->m_parent = this;
    child->m_modifiable = m_modifiable;
    m_children.append(child);
}

VtColorLibraryItem* VtColorLibraryItem::child(int row) const
{
    if (row < 0 || row >= m_children.size())
        return nullptr;
    return m_children.at(row);
}

int VtColorLibraryItem::childCount() const
{
    return m_children.size();
}

int VtColorLibraryItem::columnCount() const
{
    // Lists and id colours have two columns (name and vendor id); explicit colours and old-preset
    // markers have none.
    return (m_kind == ListKind || m_kind == IdColorKind) ? 2 : 0;
}

int VtColorLibraryItem::row() const
{
    if (!m_parent)
        return 0;
    // A node missing from its parent's children would get -1 here.
    return m_parent->m_children.indexOf(const_cast<VtColorLibraryItem*>(this));
}

VtColorLibraryItem* VtColorLibraryItem::parent() const
{
    return m_parent;
}

bool VtColorLibraryItem::insertChildren(int row, int count)
{
    // row may equal the child count, which appends. A count of 0 succeeds and changes nothing.
    if (row < 0 || row > m_children.size() || count < 0)
        return false;
    for (int i = 0; i < count; ++i)
        m_children.insert(row, new VtColorLibraryItem(this));
    return true;
}

bool VtColorLibraryItem::removeChildren(int row, int count)
{
    if (m_children.isEmpty() || count <= 0 || row < 0 || row >= m_children.size())
        return false;
    // A count that runs past the end is cut short by the loop: with 5 children, row 3 and count 10
    // remove 2 and still return true.
    for (int i = 0; i < count && row < m_children.size(); ++i) {
        VtColorLibraryItem* child = m_children.takeAt(row);
        // The child is already out of m_children, so unregisterChild() cannot pick it again as the
        // replacement for its own key.
        unregisterChild(child);
        // Views may still hold indexes to the node until control returns.
        child->deleteLater();
    }
    return true;
}

QString VtColorLibraryItem::createColor(const VtColor& color, const QString& id, const QSet<QString>& names,
                                        const QString& originatingPreset, const QString& vendorID)
{
    auto* child = new VtColorLibraryItem(this);
    m_children.append(child);

    QString name = DefaultColorName;
    // With names {"Color", "Color 2"} the loop ends at "Color 3".
    for (int n = 2; names.contains(name); ++n)
        name = QStringLiteral("%1 %2").arg(DefaultColorName).arg(n);

    // setUid() comes before setVtColor() so the node is already an id colour and gets a thumbnail;
    // setDisplayName() comes before the preset and vendor are stored because it empties them.
    child->setUid(id.isEmpty() ? QUuid::createUuid().toString() : id);
    child->setVtColor(color);
    child->setDisplayName(name);
    child->m_originatingPreset = originatingPreset;
    if (!vendorID.isEmpty())
        child->m_vendorID = vendorID;
    registerChild(child->m_uid, child);
    return child->m_uid;
}

QString VtColorLibraryItem::createExplicitColor(const VtColor& color, const QString& text)
{
    auto* child = new VtColorLibraryItem(this);
    m_children.append(child);
    // Setting the text first makes the node an explicit colour, so setVtColor() draws no thumbnail
    // for it.
    child->setExplicitColorString(text);
    child->setVtColor(color);
    registerChild(text, child);
    return text;
}

VtColorLibraryItem* VtColorLibraryItem::childWithUid(const QString& id) const
{
    // Ids and explicit texts share one hash, so either lookup finds whichever kind of child holds
    // that key.
    return m_lookup.value(id, nullptr);
}

VtColorLibraryItem* VtColorLibraryItem::childWithExplicitColor(const QString& text) const
{
    return m_lookup.value(text, nullptr);
}

void VtColorLibraryItem::setVtColor(const VtColor& color)
{
    m_color = color;
    // Dropping the unread text makes valueText() report the new colour's text form.
    m_unreadValue.clear();
    if (m_kind != IdColorKind)
        return;
    // Reached through the friend access to the library's instance pointer; with no library or no
    // generator, the old thumbnail stays.
    const VtColorLibrary* library = VtColorLibrary::m_instance;
    if (library && library->canGeneratePixmap())
        m_thumbnail = library->generatePixmap(m_color);
}

void VtColorLibraryItem::setDisplayName(const QString& name)
{
    if (name.isEmpty())
        return;
    m_name = name;
    m_originatingPreset.clear();
    m_vendorID.clear();
}

void VtColorLibraryItem::setUid(const QString& id)
{
    m_uid = id;
    m_kind = IdColorKind;
}

void VtColorLibraryItem::setExplicitColorString(const QString& text)
{
    m_explicitText = text;
    m_kind = ExplicitColorKind;
}

void VtColorLibraryItem::setOldPreset(const QString& id)
{
    m_oldPreset = id;
    m_kind = OldPresetKind;
}

void VtColorLibraryItem::registerChild(const QString& key, VtColorLibraryItem* child)
{
    // The first child registered under a key keeps it; later duplicates stay unreachable by lookup
    // until it is removed.
    if (!m_lookup.contains(key))
        m_lookup.insert(key, child);
}

void VtColorLibraryItem::unregisterChild(VtColorLibraryItem* child)
{
    // The key is chosen by kind, the same way the create methods registered it.
    const QString key = child->m_kind == ExplicitColorKind ? child->m_explicitText : child->m_uid;
    auto it = m_lookup.find(key);
    // Nothing is erased when the key belongs to another child, for instance a duplicate that never
    // held the entry.
    if (it == m_lookup.end() || it.value() != child)
        return;
    m_lookup.erase(it);
    // A later child with the same key takes the place.
    for (VtColorLibraryItem* other : qAsConst(m_children)) {
        const QString otherKey = other->m_kind == ExplicitColorKind ? other->m_explicitText : other->m_uid;
        if ((other->m_kind == IdColorKind || other->m_kind == ExplicitColorKind) && otherKey == key) {
            m_lookup.insert(key, other);
            break;
        }
    }
}

VtColorLibraryItem* VtColorLibraryItem::firstChildWithUid(const QString& uid) const
{
    // A linear scan over the children rather than the hash, so it also finds children that were
    // never registered.
    for (VtColorLibraryItem* child : m_children) {
        if (child->m_uid == uid)
            return child;
    }
    return nullptr;
}

bool VtColorLibraryItem::set(const QString& uid, const VtColor& color)
{
    // An Invalid colour is refused even when a child with that id exists.
    if (color.spec == VtColor::Invalid)
        return false;
    if (VtColorLibraryItem* child = firstChildWithUid(uid)) {
        child->setVtColor(color);
        return true;
    }
    auto* child = new VtColorLibraryItem(this);
    m_children.append(child);
    child->setUid(uid);
    child->setVtColor(color);
    registerChild(uid, child);
    return true;
}

void VtColorLibraryItem::handleInsertColor(QString uid, QString name, QString valueString,
                                           QString originatingPreset, QString listId, QString vendorID)
{
    Q_UNUSED(listId);
    set(uid, VtColor(valueString));
    // Naming happens after set() because setDisplayName() empties the preset and vendor, which are
    // then stored again. If set() refused the colour and no child had the id, nothing is named.
    if (VtColorLibraryItem* child = firstChildWithUid(uid)) {
        child->setDisplayName(name);
        child->m_originatingPreset = originatingPreset;
        child->m_vendorID = vendorID;
    }
}

QDomElement VtColorLibraryItem::createElement(QDomDocument& doc, bool& ok, const QString& format,
                                              bool isUserLibrary) const
{
    if (format != QLatin1String(TT3ProjectHelper::Format)) {
        ok = false;
        return QDomElement();
    }
    QStringList uids, names, values, presets, vendors;
    for (const VtColorLibraryItem* child : m_children) {
        // Explicit colours and old-preset markers have no id and are left out of the element.
        if (child->m_uid.isEmpty())
            continue;
        uids << child->m_uid;
        names << child->m_name;
        values << child->valueText();
        presets << child->m_originatingPreset;
        vendors << child->m_vendorID;
    }
    TT3ProjectHelper helper;
    QDomElement list = helper.createElement(doc, ok, uids, names, values, presets, vendors);
    list.setAttribute(QStringLiteral("name"), m_name);
    list.setAttribute(QStringLiteral("isUserLibrary"), isUserLibrary ? 1 : 0);
    // ok ends true here whatever the helper set.
    ok = true;
    return list;
}

bool VtColorLibraryItem::loadDocument(const QDomDocument& doc, QString& error, double version,
                                      const QString& format)
{
    // Any other format is accepted and leaves the children untouched.
    if (format != QLatin1String(TT3ProjectHelper::Format))
        return true;
    removeChildren(0, m_children.size());
    // The removed children are already unregistered one by one, so this only empties whatever is
    // left.
    m_lookup.clear();

    auto* helper = new TT3ProjectHelper;
    connect(helper, &TT3ProjectHelper::insertColor, this, &VtColorLibraryItem::handleInsertColor);
    QStringList oldPresets;
    // Colours arrive through handleInsertColor() while the helper reads. Old-preset markers are
    // added only when the read succeeds, yet the method returns true either way.
    if (helper->loadDocument(doc, error, version, oldPresets)) {
        for (const QString& id : qAsConst(oldPresets)) {
            auto* marker = new VtColorLibraryItem(this);
            m_children.append(marker);
            marker->setOldPreset(id);
        }
    }
    // The helper is deleted after control returns to the event loop, not at once.
    helper->deleteLater();
    return true;
}
