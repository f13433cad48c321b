// The evaluation cache: a position met again scores exactly as if evaluated from nothing, in any
// window and whatever an earlier call left in the cache.
#include <gtest/gtest.h>

#include "eval/evalcache.h"
#include "eval/material.h"
#include "evaltest.h"
#include "randomplay.h"

namespace {

constexpr int Wide = 32767;

struct Result {
    int score, phase;
    bool operator==(const Result&) const = default;
};

// Only this position's entry matters: emptying it makes the next call evaluate from nothing.
void Forget() { EvalCacheSlot(pos.hashKey) = EvalCacheEntry{}; }

Result Fresh(int alpha, int beta) {
    Forget();
    const int score = Evaluate(alpha, beta, 0);
    return {score, GamePhase};
}

Result Cached(int alpha, int beta) {
    const int score = Evaluate(alpha, beta, 0);
    return {score, GamePhase};
}

// Windows that take the lazy cut-off below, above, or not at all, relative to the partial score.
std::vector<std::pair<int, int>> WindowsAround(int partial) {
    return {{-Wide, Wide}, {partial + LazyMargin + 1, Wide}, {-Wide, partial - LazyMargin - 1},
            {partial + LazyMargin, partial + LazyMargin + 1}, {partial - 1, partial + 1}};
}

TEST(EvalCache, EveryWindowOrderGivesTheUncachedScore) {
    std::vector<std::string> fens = RandomPlayFens(4, 100, 1515);
    fens.push_back("8/8/4k3/8/8/3BK3/8/8 w - - 0 1");   // late endgame: final at once
    int cutOffs = 0;
    for (const std::string& fen : fens) {
        ASSERT_TRUE(LoadFen(fen)) << fen;
        const int partial = Fresh(Wide, Wide).score;   // far above any score: always cut off
        const auto windows = WindowsAround(partial);
        // Each window first, then every window again with the cache as that call left it.
        for (const auto& first : windows) {
            const Result expected = Fresh(first.first, first.second);
            for (const auto& then : windows) {
                Forget();
                ASSERT_EQ(Cached(first.first, first.second), expected) << fen;
                const Result fresh = Fresh(then.first, then.second);
                Forget();
                Cached(first.first, first.second);
                ASSERT_EQ(Cached(then.first, then.second), fresh) << fen;
                if (fresh.score == partial && then.first != -Wide) cutOffs++;
            }
        }
    }
    EXPECT_GT(cutOffs, 0);   // the cut-off paths were exercised, not only the full score
}

// The style weighs the engine's own king and the piece values come from the search's start: a
// change to either must not be answered with a score cached before it.
TEST(EvalCache, ForgetsScoresWhenWeightsOrValuesChange) {
    const char* fen = "2kr3r/ppp2ppp/2n5/4p3/2B3b1/5N2/PPPP1qPP/R1BQ1R1K w - - 0 1";
    ASSERT_TRUE(LoadFen(fen));
    const int savedStyle = StyleWeight, savedSide = engineSide;
    int savedPercent[2][8];
    std::memcpy(savedPercent, MaterialPercent, sizeof savedPercent);

    const int normal = Fresh(-Wide, Wide).score;
    StyleWeight = 96;
    const int conservative = Cached(-Wide, Wide).score;
    EXPECT_NE(conservative, normal);
    EXPECT_EQ(conservative, Fresh(-Wide, Wide).score);
    engineSide = Opponent(engineSide);
    EXPECT_EQ(Cached(-Wide, Wide).score, Fresh(-Wide, Wide).score);
    StyleWeight = savedStyle;
    engineSide = savedSide;

    Cached(-Wide, Wide);
    MaterialPercent[0][Rook] = 50;
    RebuildPieceValues();
    const int cheapRooks = Cached(-Wide, Wide).score;
    EXPECT_NE(cheapRooks, normal);
    EXPECT_EQ(cheapRooks, Fresh(-Wide, Wide).score);

    std::memcpy(MaterialPercent, savedPercent, sizeof savedPercent);
    RebuildPieceValues();
    EXPECT_EQ(Cached(-Wide, Wide).score, normal);
}

}  // namespace
