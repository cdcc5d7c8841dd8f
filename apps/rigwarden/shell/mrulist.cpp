/*
 * Holds a recent-file list in memory and mirrors it into the settings store. The constructor reads
 * the numbered keys once. After that, append, remove and setDepth each change the list, trim it to
 * the depth and rewrite the store through updateSettings.
 */
#include "mrulist.h"

#include <QSettings>

#include <memory>

namespace {

// Each call opens a new store with the same organisation and application names the main window
// uses. Callers own the result and hold it in a unique_ptr, so it is released, and its changes
// written, when they return.
QSettings* openStore()
{
    return new QSettings(QStringLiteral("Vantrel"), QStringLiteral("Rigwarden"));
}

} // namespace

MRUList::MRUList(const QString& key, unsigned int depth)
    : m_prefix(key.isEmpty() ? QStringLiteral("MRUList") : key), m_depth(depth)
{
    const std::unique_ptr<QSettings> store(openStore());
    // Gaps close up: with depth 3, key 0 empty, key 1 "a" and key 2 "b", the list reads a, b.
    for (unsigned int i = 0; i < m_depth; ++i) {
        const QString entry = store->value(m_prefix + QString::number(i)).toString();
        if (!entry.isEmpty())
            m_items << entry;
    }
}

MRUList::~MRUList() = default;

void MRUList::append(const QString& fileName)
{
    m_items.removeOne(fileName);
    m_items.prepend(fileName);
    while (m_items.size() > int(m_depth))
        m_items.removeLast();
    updateSettings();
}

void MRUList::remove(const QString& fileName)
{
    m_items.removeOne(fileName);
    updateSettings();
}

void MRUList::setDepth(unsigned int depth)
{
    m_depth = depth;
    while (m_items.size() > int(m_depth))
        m_items.removeLast();
    updateSettings();
}

QString MRUList::formatFileName(const QString& fileName)
{
    return fileName;
}

void MRUList::updateSettings()
{
    const std::unique_ptr<QSettings> store(openStore());
    for (int i = 0; i < m_items.size(); ++i)
        store->setValue(m_prefix + QString::number(i), m_items.at(i));
    // Clears keys left by a longer list: going from 4 stored entries to 2 removes keys 2 and 3,
    // then the loop stops at the first empty key, 4.
    for (int j = m_items.size();; ++j) {
        const QString key = m_prefix + QString::number(j);
        if (store->value(key).toString().isEmpty())
            break;
        store->remove(key);
    }
}
