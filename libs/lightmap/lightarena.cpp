#include "lightarena.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// The first 64 bytes of a block; the slots follow, 64-byte aligned.
struct Block
{
    Block* next = nullptr;
    Block* prev = nullptr;
    void* freed = nullptr;     // freed slots, each holding the next one's address
    std::size_t unused = 0;    // offset of the first never-used slot
    std::size_t live = 0;      // slots handed out and not yet freed
};
constexpr std::size_t HeaderBytes = 64;
static_assert(sizeof(Block) <= HeaderBytes, "the block header outgrew its line");

struct State
{
    std::mutex mutex;
    Block* first = nullptr;
    Block* last = nullptr;
    std::size_t slot = 0; // the one object size served, rounded to lines
    int blocks = 0;
};

// Never destroyed: lights may be freed by other objects' destructors at
// exit, in any order.
State& state()
{
    static State* s = new State;
    return *s;
}

Block* blockOf(const void* pointer)
{
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(pointer) & ~(LightArena::BlockBytes - 1));
}

Block* newBlock(State& s)
{
    void* memory = std::aligned_alloc(LightArena::BlockBytes, LightArena::BlockBytes);
    if (!memory)
        return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A hint only: where huge pages are not granted, the block still works.
    madvise(memory, LightArena::BlockBytes, MADV_HUGEPAGE);
#endif
    auto* block = new (memory) Block;
    block->unused = HeaderBytes;
    block->prev = s.last;
    if (s.last)
        s.last->next = block;
    else
        s.first = block;
    s.last = block;
    ++s.blocks;
    return block;
}

void* take(State& s, Block* block)
{
    void* slot = nullptr;
    if (block->freed) {
        slot = block->freed;
        block->freed = *static_cast<void**>(slot);
    } else if (block->unused + s.slot <= LightArena::BlockBytes) {
        slot = reinterpret_cast<char*>(block) + block->unused;
        block->unused += s.slot;
    } else {
        return nullptr;
    }
    ++block->live;
    return slot;
}

} // namespace

void* LightArena::allocate(std::size_t size)
{
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.slot == 0)
            s.slot = slotBytes(size);
        if (slotBytes(size) == s.slot && s.slot + HeaderBytes <= BlockBytes) {
            // The earliest block with room first: the lights stay packed.
            for (Block* block = s.first; block; block = block->next) {
                if (void* slot = take(s, block))
                    return slot;
            }
            if (Block* block = newBlock(s))
                return take(s, block);
        }
    }
    return ::operator new(size);
}

void LightArena::release(void* pointer, std::size_t size) noexcept
{
    if (!pointer)
        return;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (slotBytes(size) != s.slot || !ownsLocked(pointer)) {
        ::operator delete(pointer);
        return;
    }
    Block* block = blockOf(pointer);
    *static_cast<void**>(pointer) = block->freed;
    block->freed = pointer;
    if (--block->live > 0)
        return;
    // The last light of the block is gone: give the block back.
    if (block->prev)
        block->prev->next = block->next;
    else
        s.first = block->next;
    if (block->next)
        block->next->prev = block->prev;
    else
        s.last = block->prev;
    --s.blocks;
    block->~Block();
    std::free(block);
}

int LightArena::blockCount()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.blocks;
}

bool LightArena::owns(const void* pointer)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return ownsLocked(pointer);
}

bool LightArena::ownsLocked(const void* pointer)
{
    const Block* candidate = blockOf(pointer);
    for (const Block* block = state().first; block; block = block->next) {
        if (block == candidate)
            return pointer != static_cast<const void*>(block);
    }
    return false;
}
