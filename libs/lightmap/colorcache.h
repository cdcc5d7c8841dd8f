#pragma once

#include "lightkey.h"

#include <QtGlobal>

#include <vector>

// The lights' shared conversion results: the channel bytes of a colour for
// one set of output settings, least recently used first out. Every frame of
// a large map looks up thousands of keys and a changing show misses on many
// of them, so the entries live in storage made once, at the first insert:
// neither a hit nor a miss allocates.
class ColorCache
{
public:
    // One result: at most 5 channels of 2 bytes, doubled for Stride.
    struct Buffer
    {
        static constexpr int Capacity = 20;
        quint8 size = 0;
        uchar bytes[Capacity] = {};
    };

    explicit ColorCache(int capacity);

    // The result for key, made the most recently used; null when absent.
    const Buffer* object(const LightKey& key);
    // Adds a result for a key that is absent, first dropping the least
    // recently used one when the cache is full.
    void insert(const LightKey& key, const Buffer& value);
    void clear();
    int size() const { return m_size; }
    int maxCost() const { return m_capacity; }

private:
    struct Entry
    {
        LightKey key;
        Buffer value;
        uint hash = 0;
        int newer = -1;
        int older = -1;
    };

    void allocate();
    int findSlot(const LightKey& key, uint hash) const;
    void unlink(int entry);
    void pushNewest(int entry);
    void removeFromIndex(int entry);

    int m_capacity;
    int m_size = 0;
    std::vector<Entry> m_entries;
    // Open addressing with linear probing: entry indices, -1 for free.
    std::vector<int> m_index;
    uint m_mask = 0;
    int m_newest = -1;
    int m_oldest = -1;
    int m_nextUnused = 0;
};
