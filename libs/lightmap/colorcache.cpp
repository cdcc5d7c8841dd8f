#include "colorcache.h"

namespace {

// The colours' own hash keeps its fields in separate bytes (the alpha in
// the lowest): spread over every bit before the table's mask takes the low
// ones, or all opaque colours would share a probe run.
uint spread(uint h)
{
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

} // namespace

ColorCache::ColorCache(int capacity) : m_capacity(qMax(1, capacity)) {}

void ColorCache::allocate()
{
    m_entries.resize(size_t(m_capacity));
    // At most half full, so probe runs stay short.
    uint slots = 1;
    while (slots < uint(m_capacity) * 2u)
        slots *= 2u;
    m_index.assign(slots, -1);
    m_mask = slots - 1u;
}

int ColorCache::findSlot(const LightKey& key, uint hash) const
{
    for (uint slot = hash & m_mask;; slot = (slot + 1u) & m_mask) {
        const int entry = m_index[slot];
        if (entry < 0)
            return -1;
        if (m_entries[size_t(entry)].hash == hash && m_entries[size_t(entry)].key == key)
            return int(slot);
    }
}

const ColorCache::Buffer* ColorCache::object(const LightKey& key)
{
    if (m_size == 0)
        return nullptr;
    const int slot = findSlot(key, spread(qHash(key)));
    if (slot < 0)
        return nullptr;
    const int entry = m_index[size_t(slot)];
    if (entry != m_newest) {
        unlink(entry);
        pushNewest(entry);
    }
    return &m_entries[size_t(entry)].value;
}

void ColorCache::insert(const LightKey& key, const Buffer& value)
{
    if (m_entries.empty())
        allocate();
    int entry;
    if (m_nextUnused < m_capacity) {
        entry = m_nextUnused++;
    } else {
        entry = m_oldest;
        removeFromIndex(entry);
        unlink(entry);
        --m_size;
    }
    Entry& e = m_entries[size_t(entry)];
    e.key = key;
    e.value = value;
    e.hash = spread(qHash(key));
    uint slot = e.hash & m_mask;
    while (m_index[slot] >= 0)
        slot = (slot + 1u) & m_mask;
    m_index[slot] = entry;
    pushNewest(entry);
    ++m_size;
}

void ColorCache::clear()
{
    std::fill(m_index.begin(), m_index.end(), -1);
    m_size = 0;
    m_newest = m_oldest = -1;
    m_nextUnused = 0;
}

void ColorCache::unlink(int entry)
{
    Entry& e = m_entries[size_t(entry)];
    if (e.newer >= 0)
        m_entries[size_t(e.newer)].older = e.older;
    else
        m_newest = e.older;
    if (e.older >= 0)
        m_entries[size_t(e.older)].newer = e.newer;
    else
        m_oldest = e.newer;
    e.newer = e.older = -1;
}

void ColorCache::pushNewest(int entry)
{
    Entry& e = m_entries[size_t(entry)];
    e.newer = -1;
    e.older = m_newest;
    if (m_newest >= 0)
        m_entries[size_t(m_newest)].newer = entry;
    m_newest = entry;
    if (m_oldest < 0)
        m_oldest = entry;
}

void ColorCache::removeFromIndex(int entry)
{
    // The entry's own slot: keys with an Invalid colour never compare
    // equal, so it is found by index, not by key.
    uint slot = m_entries[size_t(entry)].hash & m_mask;
    while (m_index[slot] != entry)
        slot = (slot + 1u) & m_mask;
    // Backward-shift deletion keeps every probe run unbroken.
    uint hole = slot;
    for (uint next = (hole + 1u) & m_mask; m_index[next] >= 0; next = (next + 1u) & m_mask) {
        const uint home = m_entries[size_t(m_index[next])].hash & m_mask;
        // Moves into the hole unless its home lies cyclically in (hole, next].
        const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!stays) {
            m_index[hole] = m_index[next];
            hole = next;
        }
    }
    m_index[hole] = -1;
}
