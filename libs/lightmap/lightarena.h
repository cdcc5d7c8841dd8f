#pragma once

#include <cstddef>

// Storage for the lights, side by side in large aligned blocks instead of
// wherever the heap happens to put them. Every frame walks every light
// several times; scattered among the small allocations of their names and
// property tables, 15,000 lights cover about 28 MB and nearly every light
// costs a TLB miss and cache misses that prefetching does not hide. Packed
// into blocks that the kernel may back with huge pages, they cover a third
// of that, in the order they were made, which is the order the frame walks
// them.
//
// Only objects of one size (a Light's) come from here; anything else goes
// to the global allocator. A block is returned to the system when its last
// light is freed. Safe to use from several threads.
class LightArena
{
public:
    static void* allocate(std::size_t size);
    static void release(void* pointer, std::size_t size) noexcept;

    // For tests: the blocks held now, and whether a pointer lies in one.
    static int blockCount();
    static bool owns(const void* pointer);

    // The size of one block, and of the slots of a given object size.
    static constexpr std::size_t BlockBytes = std::size_t(2) << 20;
    static constexpr std::size_t slotBytes(std::size_t size) { return (size + 63) & ~std::size_t(63); }

private:
    static bool ownsLocked(const void* pointer);
};
