// Knowledge of the elementary endings: each case also holds, negated, for the colour flip.
#include <gtest/gtest.h>

#include "eval/endgame.h"
#include "flip.h"

namespace {

struct Case {
    const char* fen;
    int expected;
};

// Checks LateEndgameEval on the position and the negated value on its colour flip.
void ExpectLateEndgame(const Case& c) {
    ASSERT_TRUE(LoadFen(c.fen)) << c.fen;
    EXPECT_EQ(LateEndgameEval(), c.expected) << c.fen;
    ASSERT_TRUE(LoadFlipped()) << c.fen;
    EXPECT_EQ(LateEndgameEval(), -c.expected) << "flipped " << c.fen;
}

TEST(MaterialSignature, TwoBitsPerCountKingsIgnored) {
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        {"4k3/8/8/8/8/8/PPP5/4K3 w - - 0 1", 3},
        {"4k3/ppp5/8/8/8/8/8/4K3 w - - 0 1", 12},
        {"4k3/8/8/8/8/8/8/2BNK3 w - - 0 1", 272},
        {"2bnk3/8/8/8/8/8/8/4K3 w - - 0 1", 1088},
        {"4k3/8/8/8/8/8/8/3QK2r w - - 0 1", 81920},
        {"4k1n1/8/8/8/8/8/P7/4K3 w - - 0 1", 65},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         8 * 1 + 2 * 16 + 2 * 256 + 2 * 4096 + 65536 + 8 * 4 + 2 * 64 + 2 * 1024 + 2 * 16384 + 262144},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen)) << c.fen;
        EXPECT_EQ(MaterialSignature(), c.expected) << c.fen;
    }
}

TEST(DistanceTable, FallsWithTheDistance) {
    const int expected[8] = {32, 32, 20, 14, 9, 5, 2, 0};
    for (int d = 0; d < 8; ++d) EXPECT_EQ(DistanceTable[d], expected[d]);
}

TEST(LateEndgame, MajorPieceMatesPullTheKingsTogether) {
    const Case cases[] = {
        {"8/8/3k4/8/3K4/8/8/7R w - - 0 1", 20},        // two apart
        {"3k4/8/8/8/3K4/8/8/7R b - - 0 1", 9},
        {"7k/8/8/8/8/8/1R6/K7 w - - 0 1", 0},          // seven apart
        {"8/8/8/3k4/8/8/3K4/3Q4 w - - 0 1", 14},
        {"8/8/8/3k4/8/8/3K4/3Qr3 w - - 0 1", 14},      // queen against rook
        {"8/8/8/3K4/8/8/3k4/3qR3 b - - 0 1", -14},
        {"8/8/8/3k4/8/8/P2K4/3Q4 w - - 0 1", 0},       // an extra pawn: no known ending
        {"8/8/8/3k4/8/8/3K4/3QR3 w - - 0 1", 0},
    };
    for (const auto& c : cases) ExpectLateEndgame(c);
}

TEST(LateEndgame, BishopAndKnightDriveToTheBishopsCorner) {
    const Case cases[] = {
        // Light bishop: a8 and h1 are the mating corners, a1 and h8 count 7 steps.
        {"k7/8/2K5/3N4/8/5B2/8/8 w - - 0 1", 60 + 32 + 400},
        {"7k/8/5K2/4N3/8/5B2/8/8 w - - 0 1", 60 + 32 - 24 * 7 + 400},
        // Dark bishop: the other way round.
        {"k7/8/2K5/3N4/8/4B3/8/8 w - - 0 1", 60 + 32 - 24 * 7 + 400},
        {"7k/8/5K2/4N3/8/4B3/8/8 w - - 0 1", 60 + 32 + 400},
        // In the centre: edge distance 3, dark-corner distance 3.
        {"8/8/8/4k3/8/2K5/1N6/B7 w - - 0 1", 60 + 32 - 96 - 72 + 400},
        // The knight far from its own king.
        {"k7/8/2K5/8/8/5B2/8/6N1 w - - 0 1", 60 + 5 + 400},
        // Two knights, or a knight against a pawn, are no known ending.
        {"k7/8/2K5/8/8/8/8/5NN1 w - - 0 1", 0},
        {"k7/8/2K5/8/8/p7/8/6N1 w - - 0 1", 0},
    };
    for (const auto& c : cases) ExpectLateEndgame(c);
}

TEST(LateEndgame, BishopPairDrivesToAnyCorner) {
    const Case cases[] = {
        {"k7/8/2K5/1BB5/8/8/8/8 w - - 0 1", 40 + 400},
        {"8/8/8/4k3/8/2K5/8/BB6 w - - 0 1", 40 - 72 - 48 + 400},
        {"8/8/8/8/8/2K5/8/BB5k w - - 0 1", 2 * 5 + 400},     // h1: edge and corner 0
    };
    for (const auto& c : cases) ExpectLateEndgame(c);
}

TEST(LateEndgame, KnightAndPawnAgainstPawn) {
    const Case cases[] = {
        {"7k/8/8/1K1p4/P7/2N5/8/8 w - - 0 1", 20 + 32},
        {"7k/8/8/3p4/P7/2N5/8/7K w - - 0 1", 20 + 0},
    };
    for (const auto& c : cases) ExpectLateEndgame(c);
}

TEST(Opposition, ByKingDistancesAndTheSideToMove) {
    const struct { const char* fen; int white, black; } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1, 1},   // too far apart
        {"8/8/8/4k3/4K3/8/8/8 w - - 0 1", 1, 1},   // touching ranks
        {"8/8/6k1/8/4K3/8/8/8 w - - 0 1", 1, 1},   // two files apart
        {"8/8/4k3/8/4K3/8/8/8 w - - 0 1", 0, 1},   // the side not to move has it
        {"8/8/4k3/8/4K3/8/8/8 b - - 0 1", 1, 0},
        {"8/4k3/8/8/4K3/8/8/8 w - - 0 1", 1, 0},   // three ranks apart: odd
        {"8/4k3/8/8/4K3/8/8/8 b - - 0 1", 0, 1},
        {"8/8/5k2/8/4K3/8/8/8 w - - 0 1", 1, 0},   // two ranks and one file: odd
        {"8/5k2/8/8/4K3/8/8/8 w - - 0 1", 1, 0},   // three ranks and one file: odd
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen)) << c.fen;
        EXPECT_EQ(Opposition(White), c.white) << c.fen;
        EXPECT_EQ(Opposition(Black), c.black) << c.fen;
    }
}

TEST(PawnsVsKing, CentrePawns) {
    const Case cases[] = {
        // King one rank ahead of its pawn wins with the opposition.
        {"8/4k3/8/3K4/4P3/8/8/8 w - - 0 1", 375 + 12 + 9},
        {"8/4k3/8/3K4/4P3/8/8/8 b - - 0 1", 0},
        {"8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", 0},
        {"8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", 375 + 12 + 9},
        // Two ranks ahead always wins.
        {"4k3/8/4K3/8/4P3/8/8/8 w - - 0 1", 375 + 15 + 9},
        {"4k3/8/4K3/8/4P3/8/8/8 b - - 0 1", 375 + 15 + 9},
        // Beside the pawn: only with the move and no square both kings touch.
        {"8/8/4k3/8/3KP3/8/8/8 w - - 0 1", 0},
        {"8/4k3/8/8/3KP3/8/8/8 w - - 0 1", 375 + 9 + 9},
        {"8/4k3/8/8/3KP3/8/8/8 b - - 0 1", 0},
        // The double step counts from the second rank; the lone king nearer the pawn.
        {"7k/8/8/8/8/K7/4P3/8 w - - 0 1", 375 + 6 + 3},
        {"8/8/8/8/8/K3k3/4P3/8 w - - 0 1", 0},
        // The own king outside its pawn's square.
        {"4k3/8/8/8/4P3/8/8/K7 w - - 0 1", 0},
    };
    for (const auto& c : cases) ExpectLateEndgame(c);
}

TEST(PawnsVsKing, RookPawns) {
    const Case cases[] = {
        {"3k4/8/6K1/8/7P/8/8/8 w - - 0 1", 375 + 15 + 9},
        {"5k2/8/6K1/8/7P/8/8/8 w - - 0 1", 0},          // the lone king as near the corner
        {"4k3/8/1K6/8/P7/8/8/8 w - - 0 1", 375 + 15 + 9},
        {"4k3/8/8/8/6KP/8/8/8 w - - 0 1", 0},           // king on the pawn's rank
        {"3k4/8/5K2/8/7P/8/8/8 w - - 0 1", 0},          // king not on the knight file
    };
    for (const auto& c : cases) ExpectLateEndgame(c);
}

// A pawn the lone king cannot catch leaves the score to the pawn race, even when a king-escorted
// pawn would win by the rules above.
TEST(PawnsVsKing, RunawayPawnEndsTheSearch) {
    const Case cases[] = {
        {"8/8/1K6/P7/8/8/8/7k w - - 0 1", 0},
        {"8/4k3/8/P2K4/4P3/8/8/8 w - - 0 1", 0},
        {"8/4k3/8/3K4/4P3/8/P7/8 w - - 0 1", 375 + 12 + 9},   // most advanced pawn first
    };
    for (const auto& c : cases) ExpectLateEndgame(c);
}

}  // namespace
