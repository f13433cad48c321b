// The evaluation driver and its own terms on real positions.
#include <gtest/gtest.h>

#include "eval/kingsafety.h"
#include "eval/material.h"
#include "eval/opening.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/psqt.h"
#include "evaltest.h"

namespace {

constexpr int Wide = 32767;

void Load(const std::string& fen) { ASSERT_TRUE(LoadFen(fen)) << fen; }

struct TermCase {
    const char* fen;
    int expected;
};

TEST(GamePhase, FollowsUnitsCastlingRightsAndMen) {
    const struct { const char* fen; int phase; } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", PhaseOpening},
        // 12 units: enough for the opening only while a castling right is left.
        {"rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w KQkq - 0 1", PhaseOpening},
        {"rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w K - 0 1", PhaseOpening},
        {"rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w - - 0 1", PhaseMiddlegame},
        {"rnbqkb1r/pppppppp/8/8/8/8/PPPPPPPP/RNBQKB1R w - - 0 1", PhaseOpening},   // 14 units
        {"rnbqkb1r/pppppppp/8/8/8/8/PPPPPPPP/RNBQKB2 w - - 0 1", PhaseMiddlegame}, // 13
        // Without queens the middlegame needs 10 units, with a queen 6.
        {"rnb1kb1r/pppppppp/8/8/8/8/PPPPPPPP/RNB1KB1R w - - 0 1", PhaseMiddlegame},
        {"rnb1kb1r/pppppppp/8/8/8/8/PPPPPPPP/R1B1KB1R w - - 0 1", PhaseEndgame},
        {"2rqk3/pppppppp/8/8/8/8/PPPPPPPP/R2QK3 w - - 0 1", PhaseMiddlegame},     // 6 with queens
        {"3qk3/pppppppp/8/8/8/8/PPPPPPPP/R2QK3 w - - 0 1", PhaseEndgame},         // 5 with queens
        // Five men are the late endgame unless the units alone say middlegame.
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", PhaseLateEndgame},
        {"4k3/8/8/8/8/8/P7/R3K2R w - - 0 1", PhaseLateEndgame},
        {"4k3/8/8/8/8/8/PP6/R3K2R w - - 0 1", PhaseEndgame},
        {"4k3/8/8/8/8/8/8/QQQ1K3 w - - 0 1", PhaseMiddlegame},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", PhaseLateEndgame},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(ComputeGamePhase(0), c.phase) << c.fen;
    }
}

TEST(GamePhase, ReadsTheCastlingRightsOfTheGivenPly) {
    Load("rnbqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQK2R w - - 0 1");
    pos.castleRights[3] = BlackKingSideRight;
    EXPECT_EQ(ComputeGamePhase(0), PhaseMiddlegame);
    EXPECT_EQ(ComputeGamePhase(3), PhaseOpening);
    Evaluate(-Wide, Wide, 3);
    EXPECT_EQ(GamePhase, PhaseOpening);
}

TEST(MaterialImbalance, TradesOfOneKindForAnother) {
    const TermCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/3QK3 w - - 0 1", 24},            // queen against two rooks
        {"3qk3/8/8/8/8/8/8/R3K2R w - - 0 1", -24},
        {"2b1kn2/8/8/8/8/8/8/2B1KB2 w - - 0 1", 24},         // bishop pair against bishop and knight
        {"2b1kb2/8/8/8/8/8/8/2N1KN2 b - - 0 1", -24},
        {"2b1kb2/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0},          // both pairs
        {"1nb1kn2/8/8/8/8/8/8/2BBKB2 w - - 0 1", 0},         // three bishops are no pair
        {"2b1kb2/8/8/8/8/8/8/2BQKB2 w - - 0 1", 96},         // a major up, minors level
        {"2b1kb2/8/8/8/8/8/8/2BNKB2 w - - 0 1", 96},         // a minor up, majors level
        {"2brkb2/8/8/8/8/8/8/2B1KB2 w - - 0 1", -96},
        {"2b1kn2/8/8/8/8/8/8/2B1K1N1 w - - 0 1", 0},         // level
        {"2b1kb2/8/8/8/8/8/8/2B1K1N1 w - - 0 1", -24},
        {"2b1kn2/8/8/8/8/8/8/3RKN2 w - - 0 1", 32},          // the exchange
        {"2bnkn2/8/8/8/8/8/8/3RKN2 w - - 0 1", -64},         // a rook for two minors
        {"2r1kn2/8/8/8/8/8/8/2B1KBN1 w - - 0 1", 64},
        {"2r1kn2/8/8/8/8/8/8/2B1K1N1 w - - 0 1", -32},
        {"2bnkbn1/8/8/8/8/8/8/R3K1NR w - - 0 1", -64},       // two majors for three minors more
        {"2bnkb2/8/8/8/8/8/8/R3K1NR w - - 0 1", 0},          // two majors for two minors more
        {"1nbnkbn1/8/8/8/8/8/8/R2QK1NR w - - 0 1", 0},       // four majors more: no rule
        {"4k3/8/8/8/8/8/8/3RKN2 w - - 0 1", 0},              // ahead in both kinds
        {"2b1k3/8/8/8/8/8/8/3RKN2 w - - 0 1", 96},
        {"4kb2/8/8/8/8/8/8/4K2R w - - 0 1", 0},              // neither side has two units
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 96},               // a queen alone is two majors
        {"4k3/8/8/8/8/8/8/2BNK3 w - - 0 1", 96},
        // Differences beyond three keep the rule of three.
        {"1nbbkn2/8/8/8/8/8/8/3RK3 w - - 0 1", -64},         // a rook for four minors
        {"3rk3/8/8/8/8/8/8/1NBBKNR1 w - - 0 1", 96},         // four minors up, majors level
        {"3qk3/8/8/8/8/8/8/1NBBKQN1 b - - 0 1", 96},
        {"r2qk2r/8/8/8/8/8/8/1NBBK1N1 w - - 0 1", 0},        // four majors for four minors
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(MaterialImbalance(), c.expected) << c.fen;
    }
}

TEST(OpeningTerms, KingBetweenRooksBlockedCentrePawnQueenAtHome) {
    const TermCase cases[] = {
        {"4k3/8/8/8/8/8/8/R4K1R w - - 0 1", -32},
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", 0},        // may still castle
        {"4k2r/8/8/8/8/8/8/R3K2R w k - 0 1", -32},     // only black's right is left
        {"4k3/8/8/8/8/8/R7/R4K2 w - - 0 1", 0},        // rooks on one file
        {"4k3/8/8/8/8/8/8/R2K4 w - - 0 1", 0},         // a single rook
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 0},         // king beside, not between
        {"r2k3r/8/8/8/8/8/8/4K3 w - - 0 1", 32},
        {"4k3/8/8/8/8/3B4/3P4/4K3 w - - 0 1", -12},
        {"4k3/8/8/8/8/3BN3/3PP3/4K3 w - - 0 1", -12},  // once for both pawns
        {"4k3/8/8/8/8/3P4/3P4/4K3 w - - 0 1", 0},      // a pawn is no blocker
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", 0},      // an enemy piece is no own blocker
        {"4k3/8/8/8/8/4K3/4P3/8 w - - 0 1", -12},      // the king is a piece too
        {"4k3/3p4/3n4/8/8/8/8/4K3 w - - 0 1", 12},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 16},
        {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", 0},
        {"3qk3/8/8/8/8/8/8/4K3 w - - 0 1", -16},
        {"3q4/8/8/8/8/8/8/Q3K2k w - - 0 1", -16},      // only d1 counts for white's queen
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(OpeningTerms(0), c.expected) << c.fen;
    }
}

TEST(PieceSquares, WhiteReadsItsSquareBlackTheRankMirror) {
    const TermCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", -10},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", -12},
        {"4k3/8/8/8/8/5Q2/8/4K3 w - - 0 1", 9},
        {"4k3/8/5q2/8/8/8/8/4K3 w - - 0 1", -9},
        {"4k3/3R4/8/8/8/8/8/4K3 w - - 0 1", 8},
        {"4k3/8/8/8/5B2/8/8/4K3 w - - 0 1", 4},
        {"4k3/8/8/8/2B5/8/8/4K3 w - - 0 1", 6},
        {"4k3/8/8/2N5/8/8/8/4K3 w - - 0 1", 8},
        {"4k3/8/2N5/8/8/8/8/4K3 w - - 0 1", 10},
        {"r1b1k3/8/8/8/8/5Q2/8/1N2K3 w - - 0 1", 11},   // -10 + 9 - (0 - 12)
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(PieceSquareSum(), c.expected) << c.fen;
    }
}

TEST(KingCentralisation, TableChosenByThePawnsOfBothColours) {
    const TermCase cases[] = {
        {"k7/8/8/8/4K3/8/8/8 w - - 0 1", 12 + 24},            // no pawns: centre
        {"k7/7p/8/8/4K3/8/P7/8 w - - 0 1", 12 + 24},          // both wings: centre
        {"k7/8/8/8/4K3/8/P2P4/8 w - - 0 1", 0 + 12},          // queenside only
        {"k7/3p4/8/8/4K3/8/8/8 w - - 0 1", 0 + 12},
        {"k7/8/8/8/4K3/8/4P2P/8 w - - 0 1", 12 + 36},         // kingside only
        {"k7/4p3/8/8/4K3/8/8/8 w - - 0 1", 12 + 36},
        {"7k/8/8/8/8/8/6P1/K7 w - - 0 1", -36 + 12},
        {"8/6k1/8/8/8/8/6P1/K7 w - - 0 1", -36 - 0},
        {"8/8/8/1k6/8/8/1P6/6K1 w - - 0 1", -28 - 12},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(KingCentralisation(), c.expected) << c.fen;
    }
}

TEST(MatingMaterial, PerSideBits) {
    const TermCase cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0},
        {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", 0},
        {"4k3/8/8/8/8/8/8/1NNNK3 w - - 0 1", 0},
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", 0},
        {"4k3/8/8/8/8/8/8/3BKB2 w - - 0 1", 1},
        {"4k3/8/8/8/8/8/8/3NKB2 w - - 0 1", 1},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", 1},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 1},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 1},
        {"4kb2/8/8/8/8/8/8/3QK3 w - - 0 1", 1},
        {"3qk3/8/8/8/8/8/8/4KB2 w - - 0 1", 2},
        {"4k3/p7/8/8/8/8/P7/4K3 w - - 0 1", 3},
        {"2n1kn2/8/8/8/8/8/8/2B1KN2 w - - 0 1", 1},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(MatingMaterial(), c.expected) << c.fen;
    }
}

TEST(PieceValues, RebuiltFromThePercentagesOfEachSide) {
    Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQkq - 0 1");
    const int base[8] = {0, 100, 0, 300, 0, 300, 500, 900};
    RebuildPieceValues();
    for (int type : {Pawn, Knight, Bishop, Rook, Queen}) {
        EXPECT_EQ(PieceValues[type], base[type]);
        EXPECT_EQ(PieceValues[Black | type], -base[type]);
    }
    EXPECT_EQ(PieceValues[King] | PieceValues[Black | King] | PieceValues[0] | PieceValues[4] |
                  PieceValues[8] | PieceValues[12], 0);
    EXPECT_EQ(pos.materialBalance, -900);

    int saved[2][8];
    std::memcpy(saved, MaterialPercent, sizeof saved);
    MaterialPercent[0][Knight] = 50;   // the side to move at the root: black here
    MaterialPercent[1][Pawn] = 33;
    pos.materialBalance = 12345;       // recomputed from the board, not adjusted
    RebuildPieceValues();
    EXPECT_EQ(PieceValues[Black | Knight], -150);
    EXPECT_EQ(PieceValues[Knight], 300);
    EXPECT_EQ(PieceValues[Pawn], 33);
    EXPECT_EQ(PieceValues[Black | Pawn], -100);
    EXPECT_EQ(pos.materialBalance, 8 * 33 - 800 + 600 - 300 - 900);
    EXPECT_TRUE(PositionIsConsistent(0));

    pos.sideToMove = White;            // now the reduced knight value is white's
    RebuildPieceValues();
    EXPECT_EQ(PieceValues[Knight], 150);
    EXPECT_EQ(PieceValues[Black | Knight], -300);
    EXPECT_EQ(PieceValues[Black | Pawn], -33);

    std::memcpy(MaterialPercent, saved, sizeof saved);
    RebuildPieceValues();
    EXPECT_EQ(PieceValues[Knight], 300);
    EXPECT_EQ(PieceValues[Black | Pawn], -100);
}

// Whole evaluations whose value does not depend on the finer terms.
TEST(Evaluate, WholeScoresOfDecidedPositions) {
    const struct { const char* fen; int expected; } cases[] = {
        // The start position: everything cancels but the side to move.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 6},
        // Bare kings, and a lone knight, cannot mate.
        {"8/8/3k4/8/8/8/8/K7 w - - 0 1", 0},
        {"8/8/3k4/8/8/8/8/K7 b - - 0 1", 0},
        {"8/8/3k4/8/8/8/1N6/K7 w - - 0 1", 0},
        {"8/8/3k4/2n5/8/8/1N6/K7 b - - 0 1", 0},
        // King and bishop against king and pawn: only black can mate.
        {"8/8/3k4/p7/8/8/8/K1B5 w - - 0 1", -25},
        {"8/8/3k4/p7/8/8/8/K1B5 b - - 0 1", 25},
        // Only white can mate, though black is a rook's worth ahead.
        {"8/1n6/3k4/8/4n3/8/P7/K7 w - - 0 1", 25},
        {"8/1n6/3k4/8/4n3/8/P7/K7 b - - 0 1", -25},
        // King and rook against king, kings two apart: material, the centre table
        // (d4 12, d6 8), the distance bonus 20 and the margin of the only mating side.
        {"8/8/3k4/8/3K4/8/8/7R w - - 0 1", 500 + 4 + 20 + 25},
        {"8/8/3k4/8/3K4/8/8/7R b - - 0 1", -(500 + 4 + 20 + 25)},
        {"7r/8/3k4/8/3K4/8/8/8 w - - 0 1", -(500 - 4 + 20 + 25)},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        RebuildPieceValues();
        ClearPawnHash();
        EXPECT_EQ(Evaluate(-Wide, Wide, 0), c.expected) << c.fen;
    }
}

TEST(Evaluate, LateEndgameIgnoresTheWindow) {
    Load("8/8/3k4/8/3K4/8/8/7R w - - 0 1");
    ClearPawnHash();
    int full = Evaluate(-Wide, Wide, 0);
    EXPECT_EQ(Evaluate(full + 1000, full + 1001, 0), full);
    EXPECT_EQ(Evaluate(full - 1001, full - 1000, 0), full);
    EXPECT_EQ(GamePhase, PhaseLateEndgame);
}

// The partial score P is what a window far away returns; the cut-off happens exactly when P
// lies more than LazyMargin outside the window, and the full score then adds only the side to
// move and the piece terms.
TEST(Evaluate, LazyCutOffAtItsMargin) {
    const char* fens[] = {
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 0 1",
        "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R b KQkq - 0 1",
        "2r3k1/1q3ppp/p3p3/1p1n4/3P4/P2B1N2/1P3PPP/2RQ2K1 w - - 0 1",
        "8/5pk1/6p1/3R4/8/6P1/5PK1/2b5 b - - 0 1",
    };
    for (const char* fen : fens) {
        Load(fen);
        ClearPawnHash();
        const int partial = Evaluate(Wide, Wide, 0);
        const int full = Evaluate(-Wide, Wide, 0);
        const int mover = pos.sideToMove == White ? 1 : -1;
        const PawnInfo& pawns = ProbePawnHash();
        EXPECT_EQ(full - partial, mover * (6 * mover + PieceSquareSum() + PieceTerms(pawns, GamePhase))) << fen;
        EXPECT_NE(full, partial) << fen;
        EXPECT_EQ(Evaluate(partial + LazyMargin + 1, Wide, 0), partial) << fen;
        EXPECT_EQ(Evaluate(partial + LazyMargin, Wide, 0), full) << fen;
        EXPECT_EQ(Evaluate(-Wide, partial - LazyMargin - 1, 0), partial) << fen;
        EXPECT_EQ(Evaluate(-Wide, partial - LazyMargin, 0), full) << fen;
        const int saved = LazyMargin;   // the margin is a setting, not a constant
        LazyMargin = 0;
        EXPECT_EQ(Evaluate(partial + 1, Wide, 0), partial) << fen;
        EXPECT_EQ(Evaluate(partial, Wide, 0), full) << fen;
        LazyMargin = saved;
    }
}

// The engine's own king term is weighed by the style; the other king's is not.
TEST(Evaluate, StyleWeighsOnlyTheEnginesKing) {
    const char* fens[] = {
        "2kr3r/ppp2ppp/2n5/4p3/2B3b1/5N2/PPPP1qPP/R1BQ1R1K w - - 0 1",
        "r1b2r2/ppp2pkp/2n3p1/3qp1NQ/2B5/8/PPPP1PPP/RNB2RK1 w - - 0 1",
    };
    for (const char* fen : fens) {
        Load(fen);
        ClearPawnHash();
        const PawnInfo& pawns = ProbePawnHash();
        const int white = KingSafety(White, pawns), black = KingSafety(Black, pawns);
        ASSERT_NE(white, 0) << fen;
        ASSERT_NE(black, 0) << fen;
        const int saved = StyleWeight;
        int scores[2][3];
        const int weights[3] = {AggressiveStyle, NormalStyle, ConservativeStyle};
        for (int e = 0; e < 2; ++e)
            for (int w = 0; w < 3; ++w) {
                engineSide = e ? Black : White;
                StyleWeight = weights[w];
                scores[e][w] = Evaluate(-Wide, Wide, 0);
            }
        StyleWeight = saved;
        for (int w = 0; w < 3; ++w) {
            EXPECT_EQ(scores[0][w] - scores[0][1], ((white * weights[w]) >> 6) - white) << fen;
            EXPECT_EQ(scores[1][w] - scores[1][1], -(((black * weights[w]) >> 6) - black)) << fen;
        }
    }
}

}  // namespace
