// Mate scores: by the ply at which the mate is given, and back as moves to mate.
#include <gtest/gtest.h>

#include "board/types.h"

namespace {

// The one rule that turns a score into moves to mate, at its edges: the largest scores that are
// no mate (29999 either way, and +30000, which is not above the bound), the first mate scores on
// each side, the mates in 1 to 3, and +-32762, beyond any score a search returns, where only the
// truncating division keeps the thinking lines as they have always been.
TEST(MateDistanceTest, MovesToMateFromTheScore) {
    const struct {
        int score, moves;
    } cases[] = {{0, 0},          {29999, 0},      {-29999, 0},     {30000, 0},      {-30000, -500},
                 {30001, 500},    {-30001, -499},  {MateScore, 1},  {30998, 1},      {30997, 2},
                 {30996, 2},      {30995, 3},      {-30998, -1},    {-30997, -1},    {-30996, -2},
                 {-30994, -3},    {32762, -880},   {-32762, 881}};
    for (const auto& c : cases) EXPECT_EQ(c.moves, MateDistance(c.score)) << c.score;
}

// A mate given or suffered at any ply reads back as the moves that lead to it: the root move's
// mate is a mate in 1, the reply's mates the root side in 1, and each two plies further one move
// more.
TEST(MateDistanceTest, MatesByPlyReadBackAsMoves) {
    for (int ply = 0; ply < MaxSearchPly; ++ply) {
        EXPECT_EQ(MateDistance(MateIn(ply)), ply / 2 + 1) << ply;
        EXPECT_GT(MateIn(ply), MateBound);
    }
    for (int ply = 1; ply < MaxSearchPly; ++ply) {   // ply 0 is a root already mated: no search
        EXPECT_EQ(MateDistance(MatedIn(ply)), -((ply + 1) / 2)) << ply;
        EXPECT_LT(MatedIn(ply), -MateBound);
    }
}

}  // namespace
