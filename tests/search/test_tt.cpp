#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "board/position.h"
#include "eval/pawnhash.h"
#include "search/tt.h"
#include "settings_fixture.h"

namespace {

// Three positions of one bucket (the low bit does not choose the slot) and one elsewhere.
constexpr uint64_t KeyA = 0x1000000000000010ull, KeyB = 0x2000000000000010ull, KeyC = 0x3000000000000011ull;
constexpr uint64_t KeyElsewhere = 0x1000000000000040ull;
constexpr Move MoveA = 0x0123456, MoveB = 0x0654321, MoveC = 0x0777777;

class TransTableTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        hashMegabytes = 2;
        ASSERT_EQ(0, AllocateTT());
        ASSERT_EQ(2, hashMegabytes);
    }

    static void Store(uint64_t key, int depth, Move move, int score = 10, int bound = BoundExact, int ply = 0) {
        pos.hashKey = key;
        StoreTT(ply, depth, bound, 0, score, move);
    }
    static bool Probe(uint64_t key, ProbeResult& out, int ply = 0) {
        pos.hashKey = key;
        return ProbeTT(ply, out);
    }
    static uint64_t SlotKey(int slot) { return EntryKey(TTBucket(KeyA)[slot]); }
    static uint64_t SlotData(int slot) { return TTBucket(KeyA)[slot].data.Load(); }
    static int SlotDepth(int slot) { return int((SlotData(slot) >> 20) & 0xFFF); }
    static constexpr uint64_t OldBit = 1ull << 60;
};

TEST_F(TransTableTest, StoredFieldsComeBack) {
    pos.hashKey = KeyA;
    StoreTT(3, 40, BoundLower, 1, -123, MoveA | GivesCheckFlag);
    ProbeResult r{};
    ASSERT_TRUE(Probe(KeyA, r, 7));
    EXPECT_EQ(MoveA, r.move);   // annotation bits above the low 28 are not kept
    EXPECT_EQ(BoundLower, r.bound);
    EXPECT_EQ(1, r.mateThreat);
    EXPECT_EQ(40, r.depth);
    EXPECT_EQ(-123, r.score);
    EXPECT_FALSE(Probe(KeyB, r));
    EXPECT_FALSE(Probe(KeyElsewhere, r));
    pos.hashKey = KeyA;
    EXPECT_TRUE(ReprobeTT(0, r));
    EXPECT_EQ(0u, SlotData(0) >> 61);
}

TEST_F(TransTableTest, NegativeDepthIsStoredAsZero) {
    Store(KeyA, -5, MoveA);
    ProbeResult r{};
    ASSERT_TRUE(Probe(KeyA, r));
    EXPECT_EQ(0, r.depth);
}

TEST_F(TransTableTest, StoreWithoutMoveKeepsTheStoredMove) {
    Store(KeyA, 2 * OnePly, MoveA);
    Store(KeyA, OnePly, 0, 55, BoundUpper);
    ProbeResult r{};
    ASSERT_TRUE(Probe(KeyA, r));
    EXPECT_EQ(MoveA, r.move);
    EXPECT_EQ(OnePly, r.depth);
    EXPECT_EQ(55, r.score);
    EXPECT_EQ(BoundUpper, r.bound);
    Store(KeyA, OnePly, MoveB);
    ASSERT_TRUE(Probe(KeyA, r));
    EXPECT_EQ(MoveB, r.move);
}

// Which slot of a bucket each store takes: a store as deep as slot 0's entry, or any store once
// that entry is old, takes slot 0 and pushes its entry down to slot 1; any other store takes
// slot 1, whatever it held. A key already in slot 1 that moves up brings its move along.
TEST_F(TransTableTest, StoresChooseTheirSlotByDepthAndAge) {
    struct StoreStep {
        uint64_t key;
        int depth;
        Move move;
        bool ageFirst = false;
    };
    const struct {
        const char* name;
        std::vector<StoreStep> stores;
        uint64_t slot0, slot1, gone;   // gone: a key no longer found (0: none)
        uint64_t probe;
        Move move;
        int depth;
    } cases[] = {
        {"a shallower store goes to slot 1", {{KeyA, 3 * OnePly, MoveA}, {KeyB, 2 * OnePly, MoveB}},
         KeyA, KeyB, 0, KeyB, MoveB, 2 * OnePly},
        {"slot 1 takes everything else",
         {{KeyA, 3 * OnePly, MoveA}, {KeyB, 2 * OnePly, MoveB}, {KeyC, OnePly, MoveC}},
         KeyA, KeyC, KeyB, KeyC, MoveC, OnePly},
        {"an equal depth pushes slot 0 down", {{KeyA, 3 * OnePly, MoveA}, {KeyB, 3 * OnePly, MoveB}},
         KeyB, KeyA, 0, KeyA, MoveA, 3 * OnePly},
        {"moving up to slot 0 takes the move of slot 1",
         {{KeyA, 3 * OnePly, MoveA}, {KeyB, 2 * OnePly, MoveB}, {KeyB, 4 * OnePly, 0}},
         KeyB, KeyA, 0, KeyB, MoveB, 4 * OnePly},
        {"an old slot 0 gives way to any store", {{KeyA, 5 * OnePly, MoveA}, {KeyB, 0, MoveB, true}},
         KeyB, KeyA, 0, KeyA, MoveA, 5 * OnePly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTT();
        for (const StoreStep& step : c.stores) {
            if (step.ageFirst) AgeTT();
            Store(step.key, step.depth, step.move);
        }
        EXPECT_EQ(c.slot0, SlotKey(0));
        EXPECT_EQ(c.slot1, SlotKey(1));
        EXPECT_EQ(0u, SlotData(0) & OldBit);   // a store is never old
        ProbeResult r{};
        if (c.gone) {
            EXPECT_FALSE(Probe(c.gone, r));
        }
        ASSERT_TRUE(Probe(c.probe, r));
        EXPECT_EQ(c.move, r.move);
        EXPECT_EQ(c.depth, r.depth);
    }
}

TEST_F(TransTableTest, ProbeMakesAnAgedEntryCurrent) {
    Store(KeyA, 5 * OnePly, MoveA);
    AgeTT();
    ProbeResult r{};
    ASSERT_TRUE(Probe(KeyA, r));   // old entries stay usable
    EXPECT_EQ(5 * OnePly, r.depth);
    EXPECT_EQ(0u, SlotData(0) & OldBit);
    Store(KeyB, OnePly, MoveB);
    EXPECT_EQ(KeyA, SlotKey(0));
    EXPECT_EQ(KeyB, SlotKey(1));
}

TEST_F(TransTableTest, AgingMarksEveryEntry) {
    Store(KeyA, OnePly, MoveA);
    AgeTT();
    for (uint64_t i = 0; i < TTEntryCount(); i += 4099) {
        EXPECT_NE(0u, TTBucket(i)[0].data.Load() & OldBit) << i;
        EXPECT_NE(0u, TTBucket(i)[1].data.Load() & OldBit) << i;
    }
    EXPECT_NE(0u, TTBucket(TTEntryCount() - 1)[1].data.Load() & OldBit);
}

TEST_F(TransTableTest, MateScoresAreStoredIndependentOfThePath) {
    Store(KeyA, OnePly, MoveA, MateIn(8), BoundExact, 4);
    const int raw = int((SlotData(0) >> 3) & 0x1FFFF) - 65536;
    EXPECT_EQ(MateIn(4), raw);
    ProbeResult r{};
    ASSERT_TRUE(Probe(KeyA, r, 2));
    EXPECT_EQ(MateIn(6), r.score);

    Store(KeyB, OnePly, MoveB, MatedIn(8), BoundExact, 4);   // slot 1
    ASSERT_TRUE(Probe(KeyB, r, 2));
    EXPECT_EQ(MatedIn(6), r.score);

    // Scores at the mate boundary are not mate scores.
    Store(KeyC, OnePly, MoveC, MateBound, BoundExact, 9);
    ASSERT_TRUE(Probe(KeyC, r, 1));
    EXPECT_EQ(MateBound, r.score);
}

// Two positions of KeyA's bucket: KeyB shares all of KeyA's low half, this one only the bucket.
constexpr uint64_t KeyD = 0x9F3C5A1278E40010ull, KeyE = 0x13B7E29C4A0E0010ull;

// An entry put together from two writes, its check word and its data word, and on a 32-bit build
// (which writes a word in two halves) any of their halves, taken from either: only an entry wholly
// of one write is found, and only for the key of that write. The two writes differ in every half
// of both words.
TEST_F(TransTableTest, EntryMadeOfTwoWritesIsFoundForNeitherKey) {
    const struct {
        uint64_t first, second;
    } pairs[] = {{KeyA, KeyB}, {KeyD, KeyE}, {KeyB, KeyE}};
    struct Words {
        uint64_t check, data;
    };
    auto written = [](uint64_t key, int depth, Move move, int score, int bound) {
        ClearTT();
        Store(key, depth, move, score, bound);
        const TTEntry& slot = TTBucket(key)[0];
        return Words{slot.check.Load(), slot.data.Load()};
    };
    auto halves = [](uint64_t first, uint64_t second, bool lowFromSecond, bool highFromSecond) {
        const uint64_t low = 0xFFFFFFFFull;
        return ((lowFromSecond ? second : first) & low) | ((highFromSecond ? second : first) & ~low);
    };
    for (const auto& p : pairs) {
        const Words a = written(p.first, 36, MoveA, 77, BoundExact);
        const Words b = written(p.second, 24, MoveB, -5, BoundLower);
        for (int mix = 0; mix < 16; ++mix) {
            const bool wholeWords = (mix & 3) % 3 == 0 && (mix & 12) % 12 == 0;
            if (sizeof(void*) == 8 && !wholeWords) continue;
            ClearTT();
            TTEntry& slot = const_cast<TTEntry&>(TTBucket(p.first)[0]);
            slot.check.Store(halves(a.check, b.check, mix & 1, mix & 2));
            slot.data.Store(halves(a.data, b.data, mix & 4, mix & 8));
            ProbeResult r{};
            EXPECT_EQ(mix == 0, Probe(p.first, r)) << std::hex << p.first << " mix " << mix;
            if (mix == 0) {
                EXPECT_EQ(MoveA, r.move);
            }
            EXPECT_EQ(mix == 15, Probe(p.second, r)) << std::hex << p.second << " mix " << mix;
            if (mix == 15) {
                EXPECT_EQ(MoveB, r.move);
            }
        }
    }
}

// Threads store and probe positions of one bucket at once, so that entries are overwritten while
// they are read. Whatever a probe finds must be what a store wrote for that very key: its move,
// its bound and a score that belongs to the depth found with it.
TEST_F(TransTableTest, ThreadsHammeringOneBucketNeverReadAnotherKeysData) {
    constexpr int ThreadCount = 4, Rounds = 100000;
    const uint64_t keys[] = {KeyA, KeyB, KeyC, 0x4000000000000010ull, KeyD, KeyE,
                             0x5A5A5A5A5A5A0011ull, 0xC3C3C3C3C3C20010ull};
    constexpr int KeyCount = int(sizeof keys / sizeof keys[0]);
    auto moveFor = [](uint64_t key) { return Move((key * 0x2545F4914F6CDD1Dull) >> 36) | 1; };
    auto boundFor = [](uint64_t key) { return int(key >> 62); };
    auto scoreFor = [](uint64_t key, int depth) { return int((key >> 40) % 20000) - 10000 + depth; };
    std::atomic<int> wrong = 0, othersFound = 0;
    auto hammer = [&](int thread) {
        for (int round = 0; round < Rounds; ++round) {
            const uint64_t own = keys[(thread + ThreadCount * (round & 1)) % KeyCount];
            const int depth = round % 61;
            pos.hashKey = own;
            StoreTT(0, depth, boundFor(own), 0, scoreFor(own, depth), moveFor(own));
            const uint64_t key = keys[round % KeyCount];
            pos.hashKey = key;
            ProbeResult r{};
            if (!ProbeTT(0, r)) continue;
            if (r.move != moveFor(key) || r.bound != boundFor(key) || r.score != scoreFor(key, r.depth)) ++wrong;
            if (key != own) ++othersFound;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t) threads.emplace_back(hammer, t);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_GT(othersFound.load(), 0);   // the threads did meet in the bucket
}

TEST_F(TransTableTest, ExtremeScoresSurviveThePlyCorrection) {
    const int scores[] = {Infinity, -Infinity, MateBound + 1, -MateBound - 1, 0, 1, -1};
    for (int score : scores) {
        Store(KeyA, OnePly, MoveA, score, BoundExact, 63);
        ProbeResult r{};
        ASSERT_TRUE(Probe(KeyA, r, 63));
        EXPECT_EQ(score, r.score);
        EXPECT_EQ(BoundExact, r.bound);
        EXPECT_EQ(OnePly, r.depth);
        EXPECT_EQ(MoveA, r.move);
    }
}

TEST_F(TransTableTest, ClearEmptiesBothTables) {
    Store(KeyA, OnePly, MoveA);
    PawnHashTable[5].key = 77;
    ClearTT();
    ProbeResult r{};
    EXPECT_FALSE(Probe(KeyA, r));
    EXPECT_EQ(0u, SlotData(0));
    EXPECT_EQ(0u, PawnHashTable[5].key);
    // Aging alone also leaves marks that a clear must remove.
    ClearTT();
    AgeTT();
    ClearTT();
    EXPECT_EQ(0u, SlotData(0));
    EXPECT_EQ(0u, TTBucket(TTEntryCount() - 1)[1].data.Load());
}

// The sample is the first thousand entries: what this search wrote or probed there, per mille;
// an entry elsewhere in the table is not counted, one from before the last aging is not in use.
TEST_F(TransTableTest, HashFullCountsTheEntriesOfThisSearchInItsSample) {
    EXPECT_EQ(0, HashFullPermille());
    for (uint64_t bucket = 0; bucket < 100; ++bucket) Store(bucket * 2, 12, MoveA);   // slot 0 of buckets 0..99
    Store((1ull << 40) | 2, 6, MoveB);   // another position of bucket 1, shallower: its slot 1
    Store(1ull << 16, 12, MoveA);        // entry 65536, beyond the sample
    EXPECT_EQ(101, HashFullPermille());
    AgeTT();
    EXPECT_EQ(0, HashFullPermille());
    ProbeResult r{};
    ASSERT_TRUE(Probe(4, r));   // read again: in use once more
    Store(6, 12, MoveA);
    EXPECT_EQ(2, HashFullPermille());
    ClearTT();
    EXPECT_EQ(0, HashFullPermille());
    ReleaseTT();
    hashMegabytes = 0;
    ASSERT_EQ(0, AllocateTT());
    EXPECT_EQ(0, HashFullPermille());   // no table
}

struct SizeCase {
    int requested;
    int obtained;
    uint64_t entries;
};

const SizeCase SizeCases[] = {
    {16, 16, 1048576}, {24, 16, 1048576}, {64, 64, 4194304}, {20, 16, 1048576}, {32, 32, 2097152},
    {2, 2, 131072},    {3, 2, 131072},    {1, 0, 0},         {0, 0, 0},
};

class TransTableSize : public SettingsTest {};

TEST_F(TransTableSize, LargestPowerOfTwoNotAboveTheRequest) {
    for (const SizeCase& c : SizeCases) {
        hashMegabytes = c.requested;
        ASSERT_EQ(0, AllocateTT());
        EXPECT_EQ(c.obtained, hashMegabytes) << "requested " << c.requested;
        EXPECT_EQ(c.entries, TTEntryCount()) << "requested " << c.requested;
        EXPECT_EQ(c.entries != 0, TTBucket(KeyA) != nullptr);
        EXPECT_NE(nullptr, PawnHashTable);
        ReleaseTT();
    }
}

TEST_F(TransTableSize, WithoutATableProbesMissAndStoresAreDropped) {
    hashMegabytes = 1;
    ASSERT_EQ(0, AllocateTT());
    ASSERT_EQ(nullptr, TTBucket(KeyA));
    pos.hashKey = KeyA;
    StoreTT(0, OnePly, BoundExact, 0, 5, MoveA);
    AgeTT();
    ProbeResult r{};
    EXPECT_FALSE(ProbeTT(0, r));
    EXPECT_FALSE(ReprobeTT(0, r));
    ReleaseTT();
}

}  // namespace
