#pragma once

#include "vtcolor.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QVariant>

class QDataStream;
class QDomDocument;
class QDomElement;

// One node of the colour library's tree: the root, a colour list or one
// colour of a list. The QObject parent of a node is its parent node, which
// deletes it. Nodes tell no view about their changes; the library does.
class VtColorLibraryItem : public QObject
{
    Q_OBJECT

public:
    enum Kind : qint32 {
        ListKind = 0,          // the root or a colour list
        IdColorKind = 1,       // a colour known by its id
        ExplicitColorKind = 2, // a colour known only by its text form
        OldPresetKind = 3,     // a marker of an older document's preset
    };

    // The data roles beyond Qt's own.
    enum Role {
        ColorRole = Qt::UserRole + 1,          // 257, void* to the node's colour
        UidRole = Qt::UserRole + 2,            // 258
        ExplicitColorRole = Qt::UserRole + 3,  // 259
        OldPresetRole = Qt::UserRole + 4,      // 260
        ModifiableRole = Qt::UserRole + 5,     // 261
        KindRole = Qt::UserRole + 6,           // 262, read only
        VisibleRole = Qt::UserRole + 7,        // 263
        OriginatingPresetRole = Qt::UserRole + 8, // 264
        VendorIdRole = Qt::UserRole + 9,       // 265
    };

    explicit VtColorLibraryItem(VtColorLibraryItem* parent = nullptr);
    ~VtColorLibraryItem() override;

    virtual QVariant data(int role, int column) const;
    virtual bool setData(const QVariant& value, int role, int column);
    virtual QStringList mimeTypes() const;
    virtual bool mimeData(const QString& type, QDataStream& stream) const;

    void appendChild(VtColorLibraryItem* child);
    VtColorLibraryItem* child(int row) const;
    int childCount() const;
    int columnCount() const;
    int row() const;
    VtColorLibraryItem* parent() const;
    const QList<VtColorLibraryItem*>& children() const { return m_children; }

    bool insertChildren(int row, int count);
    bool removeChildren(int row, int count);

    // A new id colour below this node, named "Color" made free against
    // names; a new id when id is empty. Returns the id.
    QString createColor(const VtColor& color, const QString& id, const QSet<QString>& names,
                        const QString& originatingPreset, const QString& vendorID);
    QString createExplicitColor(const VtColor& color, const QString& text);
    VtColorLibraryItem* childWithUid(const QString& id) const;
    VtColorLibraryItem* childWithExplicitColor(const QString& text) const;

    // Sets the colour; an id colour redraws its thumbnail when the library
    // has a generator.
    void setVtColor(const VtColor& color);
    // An empty name changes nothing; any other replaces the name and empties
    // the originating preset and the vendor id.
    void setDisplayName(const QString& name);

    VtColor getVtColor() const { return m_color; }
    QString displayName() const { return m_name; }
    QString getUid() const { return m_uid; }
    // The "value" text a colour list file gets: the colour's text form, or
    // the text read for it when this program could not read that.
    QString valueText() const { return m_unreadValue.isEmpty() ? m_color.aName() : m_unreadValue; }
    QString getExplicitColorString() const { return m_explicitText; }
    QString getOldPreset() const { return m_oldPreset; }
    QString orignatingPreset() const { return m_originatingPreset; }
    QString vendorID() const { return m_vendorID; }
    QPixmap getIcon() const { return m_thumbnail; }
    bool canBeModified() const { return m_modifiable; }
    qint32 kind() const { return m_kind; }
    bool isVisible() const { return m_visible != 0; }

    void setUid(const QString& id);
    // Kept until the colour is next set.
    void keepUnreadValue(const QString& text) { m_unreadValue = text; }
    void setExplicitColorString(const QString& text);
    void setOldPreset(const QString& id);
    void setOriginatingPreset(const QString& path) { m_originatingPreset = path; }
    void setVendorID(const QString& vendorID) { m_vendorID = vendorID; }
    void setIcon(const QPixmap& icon) { m_thumbnail = icon; }
    void setCanBeModified(bool modifiable) { m_modifiable = modifiable; }

    // Project documents: the first child with that id gets the colour, or a
    // new child is made for it; an Invalid colour is refused.
    bool set(const QString& uid, const VtColor& color);
    // The node's colours that have an id as one "ColorLibrary" element of the
    // format "TT3"; any other format gives a null element and ok false.
    QDomElement createElement(QDomDocument& doc, bool& ok, const QString& format, bool isUserLibrary) const;
    // Replaces the node's children by the colours of a "TT3" document.
    bool loadDocument(const QDomDocument& doc, QString& error, double version, const QString& format);

public slots:
    void handleInsertColor(QString uid, QString name, QString valueString, QString originatingPreset,
                           QString listId, QString vendorID);

private:
    // The tool tip of a colour whose value cannot be read: its name and why.
    QString unreadableToolTip() const;
    VtColorLibraryItem* firstChildWithUid(const QString& uid) const;
    // Registers a child under key unless an earlier child holds it, so a
    // lookup finds the first of children sharing an id.
    void registerChild(const QString& key, VtColorLibraryItem* child);
    void unregisterChild(VtColorLibraryItem* child);

    QList<VtColorLibraryItem*> m_children;
    QHash<QString, VtColorLibraryItem*> m_lookup;
    VtColorLibraryItem* m_parent;
    QString m_name;
    QString m_oldPreset;
    VtColor m_color;
    QString m_uid;
    QString m_explicitText;
    QString m_unreadValue;
    QPixmap m_thumbnail;
    QString m_vendorID;
    qint32 m_kind = ListKind;
    qint32 m_visible = 1;
    bool m_modifiable = false;
    QString m_originatingPreset;
};
