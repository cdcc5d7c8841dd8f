#pragma once

#include "vtcolor.h"

#include <QAbstractItemModel>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>

class QDomDocument;
class QDomElement;
class QMimeData;
class VtColorLibraryItem;

// The process-wide store of named colour swatches: a root, its colour lists
// and each list's colours, offered as an item model. A list is known by its
// exact name; a colour by its id (a braced UUID), by its text form (an
// explicit colour, kept in the hidden list "Explicit Colors") or by its id
// directly followed by its text form. Built by the first Instance() call and
// kept until the process ends.
//
// Only user lists (modifiable top-level lists other than "Project Swatches")
// are kept in the user colour file; changes to them save it at once, or once
// a batch of edits ends.
class VtColorLibrary : public QAbstractItemModel
{
    Q_OBJECT

public:
    using ThumbnailGenerator = QPixmap (*)(const VtColor&);

    enum ColorDescriptor {
        NoDescriptor = 0,
        TextDescriptor = 1,    // the text itself
        HexNameDescriptor = 2, // "#rrggbb", or the channel values of an N-channel colour
    };

    static const QString ExplicitColorsList;
    static const QString ProjectSwatchesList;

    static VtColorLibrary* Instance();
    // Deletes the instance; the next Instance() builds a fresh one.
    static void cleanup();

    // ---- Model --------------------------------------------------------------
    // The invalid index has no rows: views take rootIndex() as their root.
    QModelIndex rootIndex() const;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // ---- Finding nodes (exact text, lists in order, then rows; first match) --
    QModelIndex getIndexOfListId(const QString& name) const;
    QModelIndex getIndexOfUid(const QString& id) const;
    QModelIndex getIndexOfExplicitColor(const QString& text) const;
    QModelIndex getIndexOfOldPreset(const QString& text) const;
    QModelIndex getIndexOfOriginatingPreset(const QString& text) const;
    // A node two levels below parent with that name.
    QModelIndex getIndexOfName(const QString& name, const QModelIndex& parent) const;
    bool nameExists(const QString& name) const;
    // Whether a colour directly in the named list has that name.
    bool nameExists(const QString& name, const QString& listName) const;
    bool containsUid(const QString& id) const;
    bool isListIndex(const QModelIndex& index) const;
    bool isUserListIndex(const QModelIndex& index) const;

    // ---- Colours by id and text --------------------------------------------
    // The colour of an id, an id followed by a text form, or a text form;
    // opaque magenta when nothing matches. A text form alone is kept as an
    // explicit colour.
    VtColor get(const QString& text);
    QColor getQColor(const QString& text);
    static QString color2Text(const VtColor& color);
    bool set(const QString& id, const VtColor& color);
    QList<VtColor*> getColors(const QString& listName) const;
    QStringList getColorUids(const QString& listName);
    QString getName(const QString& text, int descriptor) const;
    static QString getAlternativeColorDescriptor(const QString& text, int descriptor);
    // "list/colour name" of the colour with that id.
    QString pathOfUid(const QString& id) const;
    static QString UidAndValueToUid(const QString& text);
    static QString UidAndValueToValue(const QString& text);
    // The first originating preset of data that holds "x-tintora3/color".
    static QString getOriginatingPresetFromMimeData(const QMimeData* data);

    // ---- Making and changing colours and lists -----------------------------
    QString createColor(const VtColor& color, const QString& id, const QString& listName,
                        const QString& originatingPreset, const QString& vendorID);
    void createColorWithName(const VtColor& color, const QString& name, const QString& id,
                             const QString& listName, const QString& vendorID);
    QString createExplicitColor(const VtColor& color, const QString& text);
    QModelIndex createNewLibraryIfNecessary(const QString& name, bool hidden);
    QString getNewColorListName(const QString& name) const;
    QString rename(const QString& id, const QString& name, bool keep);
    void remove(const QString& id);
    void clear(const QString& listName);
    QString createNewSwatchUidFromUid(const QString& id, const QString& listName);
    QString getExposableUidFromUid(const QString& id);
    QStringList oldPresets() const;
    void clearOldPresets();
    // Defers saves while true; a pending save is made on every call.
    void setEditingMultipleColors(bool editing);
    bool containsDefaults() const { return m_defaultsAdded; }
    void setContainsDefaults() { m_defaultsAdded = true; }

    void setThumbnailGenerator(ThumbnailGenerator generator) { m_thumbnailGenerator = generator; }
    bool canGeneratePixmap() const { return m_thumbnailGenerator != nullptr; }
    QPixmap generatePixmap(const VtColor& color) const;

    void eventLibraryChanged(const QString& listName);

    // ---- Colour-list files --------------------------------------------------
    static const QString UserColorsFileName; // "userColors.xml"

    // Writes the user lists to the user colour file; nothing until the user
    // file has been loaded once. Atomic: a failed save leaves the old file.
    void saveUserColors();
    // An empty path loads the user colour file (one that is damaged or that
    // the reader cannot use is moved aside first, never overwritten); any
    // other path imports that file, every list of it as a user list. False,
    // with the reason, for a file that cannot be read or parsed or (an
    // import) holds no colour list; nothing is added then.
    bool loadUserColors(const QString& path, QString* reason = nullptr);
    // What the user is told once about a user colour file moved aside (or
    // that could not be moved); empty when there is nothing to tell. Taking
    // it clears it.
    QString takeSetAsideNotice();
    // Every "*.vtcolors" of the presets folder beside the program.
    void loadPresetFiles();
    void loadPresetFiles(const QString& folder);
    // The export document of the id colours at the indexes.
    QDomDocument createColorDoc(const QModelIndexList& indexes, const QString& name) const;
    // The folder of the user colour file, looked up once per run.
    static QString applicationSupportDir();
    // "Project Swatches" to and from a project document.
    QDomElement createElement(QDomDocument& doc, bool& ok, const QString& format) const;
    bool loadDocument(const QDomDocument& doc, QString& error, double version, const QString& format);

    // For tests: saves that passed the "loaded" test, files written, the
    // pending mark, marking the user file as loaded, and a commit that fails.
    int userColorsSaveCount() const { return m_saveCount; }
    int userColorsWriteCount() const { return m_writeCount; }
    bool isSavePending() const { return m_savePending; }
    void markUserColorsLoaded() { m_userFileLoaded = true; }
    void failNextUserColorsCommit() { m_failNextCommit = true; }

signals:
    void changed(QString listId);
    // A user colour file was moved aside; the notice is waiting.
    void userColorsSetAside();
    void addedColorToList(QModelIndex& listIndex);

public slots:
    void onColorLibraryListChanged(QString listId);
    void createColorList(QString colorListName, bool isUserList);
    void handleInsertColor(QString uid, QString name, QString valueString, QString originatingPreset,
                           QString listId, QString vendorID);

private:
    friend class VtColorLibraryItem;

    VtColorLibrary();
    ~VtColorLibrary() override;

    VtColorLibraryItem* itemFor(const QModelIndex& index) const;
    QModelIndex indexOf(VtColorLibraryItem* item) const;
    VtColorLibraryItem* listNamed(const QString& name) const;
    // The first colour below a list whose field matches; lists in order.
    template <typename Field>
    VtColorLibraryItem* findBelowLists(const QString& text, Field field) const;
    VtColorLibraryItem* findUid(const QString& id) const;
    bool isUserList(const VtColorLibraryItem* item) const;
    static QString freeName(const QString& wanted, const QSet<QString>& taken);
    static QSet<QString> childNames(const VtColorLibraryItem* item);
    // Renames one node as rename() does, without looking it up by id.
    void renameItem(VtColorLibraryItem* item, const QString& name, bool keep);
    bool renameRefused(const VtColorLibraryItem* item, const QString& name) const;

    // The save rule: saves now, or marks a save pending while saves are
    // deferred or (for changes that may save before) the file is not loaded.
    void requestSave(bool onlyOnceLoaded);
    // Makes a pending save now and clears the mark.
    void flushPendingSave();
    // Moves a damaged user file aside and leaves the notice for the user;
    // false when it could not be moved.
    bool moveAside(const QString& fileName, const QString& problem);
    // Adds the document's lists; importName, when given, makes it an import.
    void readDocument(const QDomDocument& doc, const QString& importName = QString());
    void beginSaveBatch();
    void endSaveBatch();

    static VtColorLibrary* m_instance;

    VtColorLibraryItem* m_root = nullptr;
    VtColor m_defaultColor;
    ThumbnailGenerator m_thumbnailGenerator = nullptr;
    bool m_defaultsAdded = false;
    bool m_destroying = false;
    bool m_userFileLoaded = false;
    bool m_savesDeferred = false;
    bool m_savePending = false;
    // Nested operations made of several saving steps save once, at the end.
    int m_saveBatchDepth = 0;
    bool m_saveBatchWanted = false;
    int m_saveCount = 0;
    int m_writeCount = 0;
    bool m_failNextCommit = false;
    bool m_saveFailureWarned = false;
    QString m_setAsideNotice;
};
