#include <gtest/gtest.h>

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
    static uint64_t SlotKey(int slot) { return TTBucket(KeyA)[slot].key; }
    static uint64_t SlotData(int slot) { return TTBucket(KeyA)[slot].data; }
    static int SlotDepth(int slot) { return int((SlotData(slot) >> 20) & 0xFFF); }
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
    Store(KeyA, 24, MoveA);
    Store(KeyA, 12, 0, 55, BoundUpper);
    ProbeResult r{};
    ASSERT_TRUE(Probe(KeyA, r));
    EXPECT_EQ(MoveA, r.move);
    EXPECT_EQ(12, r.depth);
    EXPECT_EQ(55, r.score);
    EXPECT_EQ(BoundUpper, r.bound);
    Store(KeyA, 12, MoveB);
    ASSERT_TRUE(Probe(KeyA, r));
    EXPECT_EQ(MoveB, r.move);
}

TEST_F(TransTableTest, ShallowerStoreGoesToSlotOne) {
    Store(KeyA, 36, MoveA);
    Store(KeyB, 24, MoveB);
    EXPECT_EQ(KeyA, SlotKey(0));
    EXPECT_EQ(KeyB, SlotKey(1));
    // Slot 1 takes everything else, whatever it held.
    Store(KeyC, 12, MoveC);
    EXPECT_EQ(KeyA, SlotKey(0));
    EXPECT_EQ(KeyC, SlotKey(1));
    ProbeResult r{};
    EXPECT_FALSE(Probe(KeyB, r));
    ASSERT_TRUE(Probe(KeyC, r));
    EXPECT_EQ(MoveC, r.move);
}

TEST_F(TransTableTest, EqualDepthPushesSlotZeroDown) {
    Store(KeyA, 36, MoveA);
    Store(KeyB, 36, MoveB);
    EXPECT_EQ(KeyB, SlotKey(0));
    EXPECT_EQ(KeyA, SlotKey(1));
    ProbeResult r{};
    ASSERT_TRUE(Probe(KeyA, r));
    EXPECT_EQ(MoveA, r.move);
    EXPECT_EQ(36, r.depth);
}

TEST_F(TransTableTest, PromotionToSlotZeroTakesTheMoveOfSlotOne) {
    Store(KeyA, 36, MoveA);
    Store(KeyB, 24, MoveB);   // slot 1
    Store(KeyB, 48, 0);       // deep enough for slot 0; the move comes along from slot 1
    EXPECT_EQ(KeyB, SlotKey(0));
    EXPECT_EQ(KeyA, SlotKey(1));
    ProbeResult r{};
    ASSERT_TRUE(Probe(KeyB, r));
    EXPECT_EQ(MoveB, r.move);
    EXPECT_EQ(48, r.depth);
}

TEST_F(TransTableTest, AgedSlotZeroGivesWayToAnyStore) {
    Store(KeyA, 60, MoveA);
    AgeTT();
    EXPECT_NE(0u, SlotData(0) & (1ull << 60));
    Store(KeyB, 0, MoveB);
    EXPECT_EQ(KeyB, SlotKey(0));
    EXPECT_EQ(KeyA, SlotKey(1));
    EXPECT_EQ(0u, SlotData(0) & (1ull << 60));
    EXPECT_EQ(60, SlotDepth(1));
}

TEST_F(TransTableTest, ProbeMakesAnAgedEntryCurrent) {
    Store(KeyA, 60, MoveA);
    AgeTT();
    ProbeResult r{};
    ASSERT_TRUE(Probe(KeyA, r));   // old entries stay usable
    EXPECT_EQ(60, r.depth);
    EXPECT_EQ(0u, SlotData(0) & (1ull << 60));
    Store(KeyB, 12, MoveB);
    EXPECT_EQ(KeyA, SlotKey(0));
    EXPECT_EQ(KeyB, SlotKey(1));
}

TEST_F(TransTableTest, AgingMarksEveryEntry) {
    Store(KeyA, 12, MoveA);
    AgeTT();
    for (uint64_t i = 0; i < TTEntryCount(); i += 4099) {
        EXPECT_NE(0u, TTBucket(i)[0].data & (1ull << 60)) << i;
        EXPECT_NE(0u, TTBucket(i)[1].data & (1ull << 60)) << i;
    }
    EXPECT_NE(0u, TTBucket(TTEntryCount() - 1)[1].data & (1ull << 60));
}

TEST_F(TransTableTest, MateScoresAreStoredIndependentOfThePath) {
    Store(KeyA, 12, MoveA, MateScore - 8, BoundExact, 4);
    const int raw = int((SlotData(0) >> 3) & 0x1FFFF) - 65536;
    EXPECT_EQ(MateScore - 4, raw);
    ProbeResult r{};
    ASSERT_TRUE(Probe(KeyA, r, 2));
    EXPECT_EQ(MateScore - 6, r.score);

    Store(KeyB, 12, MoveB, -(MateScore - 8), BoundExact, 4);   // slot 1
    ASSERT_TRUE(Probe(KeyB, r, 2));
    EXPECT_EQ(-(MateScore - 6), r.score);

    // Scores at the mate boundary are not mate scores.
    Store(KeyC, 12, MoveC, MateBound, BoundExact, 9);
    ASSERT_TRUE(Probe(KeyC, r, 1));
    EXPECT_EQ(MateBound, r.score);
}

TEST_F(TransTableTest, ExtremeScoresSurviveThePlyCorrection) {
    const int scores[] = {Infinity, -Infinity, MateBound + 1, -MateBound - 1, 0, 1, -1};
    for (int score : scores) {
        Store(KeyA, 12, MoveA, score, BoundExact, 63);
        ProbeResult r{};
        ASSERT_TRUE(Probe(KeyA, r, 63));
        EXPECT_EQ(score, r.score);
        EXPECT_EQ(BoundExact, r.bound);
        EXPECT_EQ(12, r.depth);
        EXPECT_EQ(MoveA, r.move);
    }
}

TEST_F(TransTableTest, ClearEmptiesBothTables) {
    Store(KeyA, 12, MoveA);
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
    EXPECT_EQ(0u, TTBucket(TTEntryCount() - 1)[1].data);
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
    StoreTT(0, 12, BoundExact, 0, 5, MoveA);
    AgeTT();
    ProbeResult r{};
    EXPECT_FALSE(ProbeTT(0, r));
    EXPECT_FALSE(ReprobeTT(0, r));
    ReleaseTT();
}

}  // namespace
