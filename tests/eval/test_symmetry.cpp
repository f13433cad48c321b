// Colour symmetry of the evaluation over positions from random legal play: every term scores the
// colour-flipped position as the mirror of the original.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/endgame.h"
#include "eval/kingsafety.h"
#include "eval/material.h"
#include "eval/opening.h"
#include "eval/passers.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/psqt.h"
#include "flip.h"

namespace {

constexpr int Wide = 32767;

struct Sample {
    std::string fen;
    int engine;
};

// Plays random legal games from the given starts and keeps every position on the way, each
// with a random engine colour. Captures are preferred half of the time, so the games also reach
// the endgame phases.
std::vector<Sample> RandomPlayPositions(const std::vector<std::string>& starts, int gamesPerStart,
                                        int maxPlies, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Sample> samples;
    for (const std::string& start : starts) {
        for (int game = 0; game < gamesPerStart; ++game) {
            if (!LoadFen(start)) return {};
            for (int ply = 0; ply < maxPlies; ++ply) {
                MoveEntry list[MaxListMoves];
                MoveEntry* captures = list;
                MoveEntry* end;
                MoveEntry* quiets;
                if (SideToMoveInCheck()) {
                    end = quiets = GenerateEvasions(list, 0);
                } else {
                    quiets = GenerateCaptures(list, 0);
                    end = GenerateQuiet(quiets, 0);
                }
                if (end == list) break;
                bool capture = quiets != captures && rng() % 2 == 0;
                MoveEntry* from = capture ? captures : list;
                MoveEntry* to = capture ? quiets : end;
                Move move = from[rng() % uint32_t(to - from)].move;
                MakeMove(move, 0);
                pos.castleRights[0] = pos.castleRights[1];   // the new position is the root
                pos.epSquare[0] = pos.epSquare[1];
                pos.fiftyCount[0] = pos.fiftyCount[1];
                if (!PositionIsConsistent(0)) return {};
                samples.push_back({PositionFen(), rng() % 2 ? Black : White});
                if (pos.menCount <= 2) break;
            }
        }
    }
    return samples;
}

// What one position's evaluation is made of, white-relative, by the functions the driver calls.
struct Terms {
    int phase, mating, material, pawns, passers, imbalance, trapped, kingTable, late;
    int whiteKing, blackKing, opening, pieceSquares, pieces;
    int full;    // Evaluate with an open window, side to move's view
};

Terms Measure() {
    Terms t{};
    ClearPawnHash();   // an entry keeps the locked-pawn term of the engine colour it was made for
    t.full = Evaluate(-Wide, Wide, 0);
    t.phase = GamePhase;
    t.mating = MatingMaterial();
    t.material = pos.materialBalance;
    PawnInfo info = ProbePawnHash();
    t.pawns = info.score;
    t.passers = (info.passedFiles | info.outsideFlags) ? PassedPawnEval(info) : 0;
    t.imbalance = MaterialImbalance();
    t.trapped = TrappedPieces(t.phase);
    t.kingTable = KingCentralisation();
    t.late = t.phase == PhaseLateEndgame ? LateEndgameEval() : 0;   // its signature needs few men
    t.whiteKing = KingSafety(White, info);
    t.blackKing = KingSafety(Black, info);
    t.opening = OpeningTerms(0);
    t.pieceSquares = PieceSquareSum();
    t.pieces = PieceTerms(info, t.phase);
    return t;
}

class Symmetry : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureEvalTables();
        const std::vector<std::string> starts = {
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
            "r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1",
            "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
            "2r1k3/5p2/8/8/8/8/2P5/1N2K2R b K - 0 1",
            "4k3/8/2p5/8/8/5N2/1P6/4K3 w - - 0 1",
        };
        samples = RandomPlayPositions(starts, 3, 100, 20261220);
    }
    static std::vector<Sample> samples;
};
std::vector<Sample> Symmetry::samples;

TEST_F(Symmetry, EnoughVariedPositions) {
    int phases[5] = {};
    for (const Sample& s : samples) {
        ASSERT_TRUE(LoadFen(s.fen)) << s.fen;
        ++phases[ComputeGamePhase(0)];
    }
    EXPECT_GE(samples.size(), 300u);
    for (int p = PhaseOpening; p <= PhaseLateEndgame; ++p) EXPECT_GE(phases[p], 20) << "phase " << p;
}

// Each term the driver adds, whoever computes it, is the mirror of the flipped position's.
TEST_F(Symmetry, EveryTermMirrorsUnderTheColourFlip) {
    for (const Sample& s : samples) {
        ASSERT_TRUE(LoadFen(s.fen));
        engineSide = s.engine;
        const Terms a = Measure();
        ASSERT_TRUE(LoadFlipped()) << s.fen;
        const Terms b = Measure();
        SCOPED_TRACE(s.fen);
        EXPECT_EQ(a.phase, b.phase);
        EXPECT_EQ(a.mating, ((b.mating & 1) << 1) | (b.mating >> 1));
        EXPECT_EQ(a.material, -b.material);
        EXPECT_EQ(a.imbalance, -b.imbalance);
        EXPECT_EQ(a.trapped, -b.trapped);
        EXPECT_EQ(a.kingTable, -b.kingTable);
        EXPECT_EQ(a.late, -b.late);
        EXPECT_EQ(a.whiteKing, b.blackKing);
        EXPECT_EQ(a.blackKing, b.whiteKing);
        EXPECT_EQ(a.opening, -b.opening);
        EXPECT_EQ(a.pieceSquares, -b.pieceSquares);
        EXPECT_EQ(a.pieces, -b.pieces);
    }
}

// The whole score from the side to move's view is the same after the flip, but for the pawn
// skeleton's order-dependent rules (white's pawns are scored first and mark the shared passed
// files; pawns are visited from h8 down for both colours; the outside flags go by the presence
// of a white pawn) and the black rank rule of advanced passer pairs. Those enter only through the
// pawn and passed-pawn sums, so the difference of the two scores must equal their asymmetry.
TEST_F(Symmetry, WholeScoreDiffersOnlyByThePawnSkeletonAsymmetry) {
    const int savedStyle = StyleWeight;
    StyleWeight = 32;   // the engine's own king term is scaled: the flip swaps engineSide too
    int asymmetric = 0, lateAsymmetric = 0;
    for (const Sample& s : samples) {
        ASSERT_TRUE(LoadFen(s.fen));
        engineSide = s.engine;
        const Terms a = Measure();
        const int mover = pos.sideToMove == White ? 1 : -1;
        ASSERT_TRUE(LoadFlipped());
        const Terms b = Measure();
        SCOPED_TRACE(s.fen);
        const int skew = (a.pawns + b.pawns) + (a.passers + b.passers);
        if (skew) ++asymmetric;
        if (a.phase == PhaseLateEndgame && skew) {
            ++lateAsymmetric;   // the mating-material clamp is not linear in the skew
            continue;
        }
        EXPECT_EQ(a.full - b.full, mover * skew);
        if (skew) continue;
        // Symmetric positions stay symmetric through the lazy cut-off as well.
        ASSERT_TRUE(LoadFen(s.fen));
        engineSide = s.engine;
        for (int offset : {-250, -201, -200, 0, 200, 201, 250}) {
            ASSERT_TRUE(LoadFen(s.fen));
            engineSide = s.engine;
            ClearPawnHash();
            int original = Evaluate(a.full + offset, a.full + offset + 1, 0);
            ASSERT_TRUE(LoadFlipped());
            ClearPawnHash();
            EXPECT_EQ(original, Evaluate(a.full + offset, a.full + offset + 1, 0)) << offset;
        }
    }
    StyleWeight = savedStyle;
    std::printf("%zu positions, %d with a pawn-skeleton asymmetry (%d of them in the late endgame)\n",
                samples.size(), asymmetric, lateAsymmetric);
}

// The driver's sum, recomputed from the separately measured terms: each term enters in its
// phases only (king tables from the endgame on, king safety and opening terms before it, the
// mating-material margin of 25 and nothing after it in the late endgame).
TEST_F(Symmetry, ScoreIsTheSumOfTheTermsOfItsPhase) {
    const int savedStyle = StyleWeight;
    StyleWeight = 96;
    for (const Sample& s : samples) {
        ASSERT_TRUE(LoadFen(s.fen));
        engineSide = s.engine;
        const Terms t = Measure();
        SCOPED_TRACE(s.fen);
        const int mover = pos.sideToMove == White ? 1 : -1;
        int score = t.material + t.pawns + t.passers + t.imbalance + t.trapped;
        if (t.phase == PhaseLateEndgame) {
            int e = score + t.kingTable + t.late;
            int expected = t.mating == 0 ? 0 : t.mating == 1 ? std::max(e + 25, 25)
                                            : t.mating == 2 ? std::min(e - 25, -25) : e;
            EXPECT_EQ(t.full, mover * expected);
            continue;
        }
        if (t.phase == PhaseEndgame) score += t.kingTable;
        else {
            int white = t.whiteKing, black = t.blackKing;
            if (s.engine == White) white = (white * StyleWeight) >> 6;
            else black = (black * StyleWeight) >> 6;
            score += white - black;
            if (t.phase == PhaseOpening) score += t.opening;
        }
        score += 6 * mover + t.pieceSquares + t.pieces;
        EXPECT_EQ(t.full, mover * score);
    }
    StyleWeight = savedStyle;
}

TEST(FlipFen, MirrorsEveryField) {
    EXPECT_EQ(FlipFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6"), "r3k2r/8/8/8/3Pp3/8/8/R3K2R b Qk d3");
    EXPECT_EQ(FlipFen("4k3/8/8/8/8/8/8/4K2R b - -"), "4k2r/8/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(FlipFen(FlipFen("rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6")),
              "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6");
}

}  // namespace
