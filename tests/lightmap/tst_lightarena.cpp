/*
 * Exercises the arena that holds Light objects: requests of exactly sizeof(Light) are carved from
 * fixed-size blocks as 64-byte-aligned slots, released slots are handed out again, blocks left
 * empty are given back, and any other size goes to the ordinary heap. Each test records
 * blockCount() first and expects to be back at that count once it has released everything, so each
 * test relies on the arena being left as it was found. The threaded test runs allocate and release
 * from four threads at once and looks for a slot that two owners filled.
 */
#include "light.h"
#include "lightarena.h"
#include "mapmodelfixture.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

// The packed storage of the lights: slots side by side in blocks, freed
// slots used again, empty blocks given back, other sizes left to the heap,
// and no slot handed out twice when threads share it.
class TestLightArena : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MapModelFixture::setUp(); }
    void packsObjectsSideBySideInOrder();
    void reusesFreedSlotsAndGivesBackEmptyBlocks();
    void otherSizesComeFromTheHeap();
    void threadsNeverShareASlot();
    void lightsLiveThere();
};

namespace {

// Only this exact size is served from blocks, and Slot is the step between neighbouring slots that
// the adjacency check below measures against.
constexpr std::size_t Size = sizeof(Light);
const std::size_t Slot = LightArena::slotBytes(Size);

} // namespace

void TestLightArena::packsObjectsSideBySideInOrder()
{
    const int blocks = LightArena::blockCount();
    // More than one block's worth.
    const int count = int(2 * LightArena::BlockBytes / Slot) + 7;
    std::vector<void*> taken;
    for (int i = 0; i < count; ++i) {
        taken.push_back(LightArena::allocate(Size));
        QVERIFY(LightArena::owns(taken.back()));
        // Every slot address must be a multiple of 64.
        QCOMPARE(reinterpret_cast<quintptr>(taken.back()) % 64, quintptr(0));
        // Writes the whole object size into each slot, as a Light would use it.
        std::memset(taken.back(), 0xA5, Size);
    }
    QCOMPARE(LightArena::blockCount(), blocks + 3);
    // Counts neighbouring allocations exactly one slot apart. Across three blocks there are two
    // block-to-block steps, so at most two of the count - 1 pairs may miss, hence count - 3.
    int adjacent = 0;
    for (int i = 1; i < count; ++i)
        adjacent += reinterpret_cast<char*>(taken[size_t(i)]) - reinterpret_cast<char*>(taken[size_t(i) - 1])
                == std::ptrdiff_t(Slot)
            ? 1
            : 0;
    // Only the step into a new block breaks the run.
    QVERIFY(adjacent >= count - 3);
    // Releasing every slot empties all three new blocks, and the final comparison expects each of
    // them given back.
    for (void* slot : taken)
        LightArena::release(slot, Size);
    QCOMPARE(LightArena::blockCount(), blocks);
}

void TestLightArena::reusesFreedSlotsAndGivesBackEmptyBlocks()
{
    const int blocks = LightArena::blockCount();
    // Three slots in a row are expected to open exactly one fresh block, so no earlier test may
    // leave a part-used block behind.
    void* a = LightArena::allocate(Size);
    void* b = LightArena::allocate(Size);
    void* c = LightArena::allocate(Size);
    QCOMPARE(LightArena::blockCount(), blocks + 1);
    LightArena::release(b, Size);
    // owns() must refuse an address far past the slot, even one computed from an owned pointer.
    QVERIFY(!LightArena::owns(static_cast<char*>(b) + LightArena::BlockBytes * 1024));
    // The slot just freed is the next one handed out.
    QCOMPARE(LightArena::allocate(Size), b);
    LightArena::release(a, Size);
    LightArena::release(b, Size);
    // The block stays while c is still live; only the last release gives it back.
    QCOMPARE(LightArena::blockCount(), blocks + 1);
    LightArena::release(c, Size);
    QCOMPARE(LightArena::blockCount(), blocks);
    // Null is ignored, as delete ignores it.
    LightArena::release(nullptr, Size);
}

void TestLightArena::otherSizesComeFromTheHeap()
{
    const int blocks = LightArena::blockCount();
    // Size + 64 is not the arena size, so it comes from the heap and owns() is false; release gets
    // the same size so it can send it back there.
    void* other = LightArena::allocate(Size + 64);
    QVERIFY(other);
    QVERIFY(!LightArena::owns(other));
    std::memset(other, 0, Size + 64);
    LightArena::release(other, Size + 64);
    // Too large for a block at all.
    void* huge = LightArena::allocate(LightArena::BlockBytes);
    QVERIFY(!LightArena::owns(huge));
    LightArena::release(huge, LightArena::BlockBytes);
    // Heap requests never change the block count.
    QCOMPARE(LightArena::blockCount(), blocks);
}

void TestLightArena::threadsNeverShareASlot()
{
    const int blocks = LightArena::blockCount();
    // Each worker gets its own seed and its own ok flag, so the threads share nothing but the
    // arena. About two steps in three allocate and one in three frees a random held slot, so each
    // thread ends holding several thousand slots, checked and released after the loop.
    auto work = [](unsigned seed, bool* ok) {
        std::mt19937 random(seed);
        std::vector<std::pair<unsigned char*, unsigned char>> held;
        for (int step = 0; step < 20000; ++step) {
            // An empty list always allocates, so a release always has something to pick.
            if (held.empty() || random() % 3 != 0) {
                auto* slot = static_cast<unsigned char*>(LightArena::allocate(Size));
                const auto mark = static_cast<unsigned char>(random());
                std::memset(slot, mark, Size);
                held.emplace_back(slot, mark);
            } else {
                const size_t at = random() % held.size();
                const auto& [slot, mark] = held[at];
                // A slot handed out twice would carry another thread's mark.
                if (std::count(slot, slot + Size, mark) != std::ptrdiff_t(Size))
                    *ok = false;
                LightArena::release(slot, Size);
                // Swap-and-pop removal, since the order of held slots does not matter.
                held[at] = held.back();
                held.pop_back();
            }
        }
        for (const auto& [slot, mark] : held) {
            if (std::count(slot, slot + Size, mark) != std::ptrdiff_t(Size))
                *ok = false;
            LightArena::release(slot, Size);
        }
    };
    bool ok[4] = {true, true, true, true};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back(work, t + 1, &ok[t]);
    for (std::thread& thread : threads)
        thread.join();
    for (bool each : ok)
        QVERIFY(each);
    // Once all threads have released their slots, the count must be back where it started.
    QCOMPARE(LightArena::blockCount(), blocks);
}

void TestLightArena::lightsLiveThere()
{
    // A plain new of a Light is expected to come from the arena.
    auto* light = new Light(nullptr);
    light->setObjectName(QStringLiteral("packed"));
#if defined(__SANITIZE_ADDRESS__)
    // Checked one by one under the address sanitizer.
    QVERIFY(!LightArena::owns(light));
#else
    QVERIFY(LightArena::owns(light));
#endif
    delete light;
}

QTEST_GUILESS_MAIN(TestLightArena)
#include "tst_lightarena.moc"
