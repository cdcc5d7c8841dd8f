/*
 * Exercises ColorCache, a fixed-capacity map from LightKey to a small byte Buffer, through insert,
 * object, size, maxCost and clear. The helpers build keys whose colour sets the hash and whose
 * dimming curve tells them apart. They also build buffers that carry a 16-bit tag, which tagOf
 * reads back so each lookup can be checked against what was stored. One randomized test replays
 * 20000 steps against a newest-first std::list and requires the cache to agree with it on every
 * hit, miss and size.
 */
#include "colorcache.h"

#include <QtTest>

#include <list>
#include <random>

// The lights' shared conversion cache: least recently used first out, keys
// whose colours share a hash kept apart, Invalid colours never found.
class TestColorCache : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatWasInsertedAndDropsTheOldest();
    void lookupMakesAnEntryTheNewest();
    void followsAReferenceThroughCollidingKeys_data();
    void followsAReferenceThroughCollidingKeys();
    void invalidColoursAreNeverFound();
    void clearEmptiesAndStartsAgain();
};

namespace {

// Keys of one colour share their hash; the dimming curve tells them apart.
LightKey key(int colour, int curve)
{
    LightKey k;
    // The low byte of colour goes to red and the next byte to green, so colours 0 to 65535 give
    // distinct values; the tests use at most 1000.
    k.colour = VtColor::fromRgb8(colour & 0xFF, (colour >> 8) & 0xFF, 9);
    k.dimmingCurve = curve;
    return k;
}

ColorCache::Buffer buffer(int tag)
{
    ColorCache::Buffer b;
    b.size = 3;
    // The tag is split little-endian over bytes 0 and 1; the largest tag used, 999 * 40 + 39 =
    // 39999, fits in 16 bits.
    b.bytes[0] = uchar(tag);
    b.bytes[1] = uchar(tag >> 8);
    return b;
}

int tagOf(const ColorCache::Buffer* b)
{
    // A null pointer yields -1, which no tag equals, so a missed lookup fails any QCOMPARE against
    // a tag.
    return b ? b->bytes[0] | (b->bytes[1] << 8) : -1;
}

} // namespace

void TestColorCache::findsWhatWasInsertedAndDropsTheOldest()
{
    ColorCache cache(3);
    QCOMPARE(cache.maxCost(), 3);
    QCOMPARE(cache.size(), 0);
    QVERIFY(!cache.object(key(1, 0)));
    // Capacity 3 and four inserts: key 1, the oldest, must be the one dropped.
    for (int i = 1; i <= 4; ++i)
        cache.insert(key(i, 0), buffer(i));
    QCOMPARE(cache.size(), 3);
    QVERIFY(!cache.object(key(1, 0)));
    for (int i = 2; i <= 4; ++i)
        QCOMPARE(tagOf(cache.object(key(i, 0))), i);
}

void TestColorCache::lookupMakesAnEntryTheNewest()
{
    ColorCache cache(3);
    for (int i = 1; i <= 3; ++i)
        cache.insert(key(i, 0), buffer(i));
    // This hit refreshes key 1, so the following insert evicts key 2, now the least recently used.
    QVERIFY(cache.object(key(1, 0)));
    cache.insert(key(4, 0), buffer(4));
    QVERIFY(cache.object(key(1, 0)));
    QVERIFY(!cache.object(key(2, 0)));
}

void TestColorCache::followsAReferenceThroughCollidingKeys_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("colours");
    // One colour gives every key the same hash; with 40 curves and room for 16, evictions happen
    // among keys that all share one hash.
    QTest::newRow("one hash for all") << 16 << 1;
    QTest::newRow("a few hashes") << 50 << 7;
    // 1000 colours times 40 curves give 40000 keys for 200 slots, so most steps miss.
    QTest::newRow("many hashes") << 200 << 1000;
}

void TestColorCache::followsAReferenceThroughCollidingKeys()
{
    QFETCH(int, capacity);
    QFETCH(int, colours);
    ColorCache cache(capacity);
    // The reference: newest first.
    std::list<std::pair<int, int>> reference;
    // A fixed seed keeps the sequence of keys the same on every run.
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const int colour = int(random() % uint(colours));
        const int curve = int(random() % 40u);
        // Each (colour, curve) pair gets its own tag, e.g. colour 3 with curve 7 gives 3 * 40 + 7
        // = 127.
        const int tag = colour * 40 + curve;
        auto found = std::find_if(reference.begin(), reference.end(),
                                  [&](const std::pair<int, int>& e) { return e.first == tag; });
        const ColorCache::Buffer* got = cache.object(key(colour, curve));
        if (found == reference.end()) {
            QVERIFY2(!got, qPrintable(QStringLiteral("step %1").arg(step)));
            cache.insert(key(colour, curve), buffer(tag));
            reference.emplace_front(tag, tag);
            // Mirrors the cache's eviction: the reference drops its oldest entry once it holds
            // more than the capacity.
            if (int(reference.size()) > capacity)
                reference.pop_back();
        } else {
            QCOMPARE(tagOf(got), tag);
            // A hit moves the entry to the front, matching the recency update object() is expected
            // to make.
            reference.splice(reference.begin(), reference, found);
        }
        QCOMPARE(cache.size(), int(reference.size()));
    }
}

void TestColorCache::invalidColoursAreNeverFound()
{
    ColorCache cache(4);
    LightKey invalid;
    invalid.colour = VtColor();
    // The Invalid key is stored and counted in size, but object() must not return it.
    cache.insert(invalid, buffer(1));
    QCOMPARE(cache.size(), 1);
    QVERIFY(!cache.object(invalid));
    // They still age out like any other entry.
    for (int i = 0; i < 4; ++i)
        cache.insert(key(i, 0), buffer(i));
    // Four more inserts fill capacity 4, so the Invalid entry is the one evicted.
    QCOMPARE(cache.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(tagOf(cache.object(key(i, 0))), i);
}

void TestColorCache::clearEmptiesAndStartsAgain()
{
    ColorCache cache(2);
    cache.insert(key(1, 0), buffer(1));
    cache.insert(key(2, 0), buffer(2));
    cache.clear();
    QCOMPARE(cache.size(), 0);
    QVERIFY(!cache.object(key(1, 0)));
    cache.insert(key(3, 0), buffer(3));
    cache.insert(key(4, 0), buffer(4));
    cache.insert(key(5, 0), buffer(5));
    QCOMPARE(cache.size(), 2);
    // clear() keeps the capacity of 2, so the third insert evicts key 3.
    QVERIFY(!cache.object(key(3, 0)));
    QCOMPARE(tagOf(cache.object(key(5, 0))), 5);
}

QTEST_APPLESS_MAIN(TestColorCache)
#include "tst_colorcache.moc"
