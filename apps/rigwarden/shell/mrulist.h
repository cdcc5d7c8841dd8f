#pragma once

#include <QString>
#include <QStringList>

// The recently used map files, most recent first, no path twice (compared
// case-sensitively), at most depth of them. Entry i lives in the program's
// settings store under the key prefix + i; every change is written at once.
// The keys are plain keys, not a settings array: users see the store.
class MRUList
{
public:
    // Reads the stored entries 0 to depth - 1, skipping empty or missing
    // ones. An empty key gives the prefix "MRUList".
    MRUList(const QString& key, unsigned int depth);
    ~MRUList();

    // Puts the name at the front, dropping an equal entry and the oldest
    // beyond the depth.
    void append(const QString& fileName);
    void remove(const QString& fileName);
    // Cuts the list to the new depth.
    void setDepth(unsigned int depth);
    unsigned int depth() const { return m_depth; }
    QStringList& getItems() { return m_items; }
    const QStringList& getItems() const { return m_items; }
    // The text of a menu entry for a path: the path itself.
    static QString formatFileName(const QString& fileName);
    // Writes the entries, then removes the keys after the last one up to the
    // first missing or empty key.
    void updateSettings();

private:
    QString m_prefix;
    unsigned int m_depth;
    QStringList m_items;
};
