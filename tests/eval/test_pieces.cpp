// Piece terms, trapped pieces and king safety on worked positions.
#include <gtest/gtest.h>

#include "eval/kingsafety.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "evaltest.h"
#include "flip.h"
#include "randomplay.h"

namespace {

void Load(const std::string& fen) { ASSERT_TRUE(LoadFen(fen)) << fen; }

PawnInfo Pawns() {
    PawnInfo info;
    ComputePawnInfo(info);
    return info;
}

Square At(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

TEST(PieceCanBeWon, ByAttackersAndDefenders) {
    const struct { const char* fen; const char* square; bool won; } cases[] = {
        {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", "d5", true},     // undefended, attacked
        {"4k3/8/8/8/3n4/8/8/4K3 w - - 0 1", "d4", false},     // not attacked at all
        {"4k3/8/4p3/3n4/8/8/8/3RK3 w - - 0 1", "d5", false},  // defended knight, rook attacks
        {"4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", "d5", true},  // defended knight, pawn attacks
        {"4k3/8/4p3/3b4/4P3/8/8/4K3 w - - 0 1", "d5", true},
        {"4k3/8/4p3/3r4/8/8/B7/4K3 w - - 0 1", "d5", true},   // rook to a bishop
        {"4k3/8/4p3/3r4/8/8/8/3QK3 w - - 0 1", "d5", false},  // rook to a queen only
        {"4k3/8/4p3/3q4/8/8/8/3RK3 w - - 0 1", "d5", true},   // queen to a rook
        {"4k3/8/4p3/3q4/4K3/8/8/8 w - - 0 1", "d5", false},   // queen to the king only
        {"4k3/8/4p3/3p4/4P3/8/8/4K3 w - - 0 1", "d5", false}, // a defended pawn never
        {"k7/8/8/8/8/8/6q1/7K w - - 0 1", "h1", false},       // a king never
        {"4k3/8/8/8/3R4/2P2n2/8/4K3 w - - 0 1", "d4", true},  // white rook to a black knight
        {"4k3/8/8/8/3R4/2P5/8/3rK3 w - - 0 1", "d4", false},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(PieceCanBeWon(At(c.square)), c.won) << c.fen << " " << c.square;
    }
}

TEST(TrappedPieces, BishopsKnightsAndShutInRooks) {
    const struct { const char* fen; int phase; int expected; } cases[] = {
        // a7 bishop behind b6: a defended pawn keeps it shut in; one it can take does not.
        {"6k1/B1p5/1p6/8/8/8/8/6K1 w - - 0 1", PhaseMiddlegame, -160},
        {"6k1/B7/1p6/8/8/8/8/6K1 w - - 0 1", PhaseMiddlegame, 0},
        {"6k1/B1p5/1p6/P7/8/8/8/6K1 w - - 0 1", PhaseMiddlegame, -160},   // a defended pawn is never won
        {"1B1k4/2p5/8/8/8/8/8/6K1 w - - 0 1", PhaseMiddlegame, -160},      // c7 defended by the king
        {"6k1/8/8/8/8/6P1/5P1b/6K1 w - - 0 1", PhaseMiddlegame, 160},
        // Knights in the corner nets.
        {"4k3/Np6/p7/8/8/8/8/4K3 w - - 0 1", PhaseMiddlegame, -120},
        {"4k3/Np6/8/8/8/8/8/4K3 w - - 0 1", PhaseMiddlegame, 0},
        {"4k3/6pN/7p/8/8/8/8/4K3 w - - 0 1", PhaseMiddlegame, -120},
        {"N6k/2p5/8/8/8/8/8/4K3 w - - 0 1", PhaseMiddlegame, 0},            // nothing black attacks c7
        {"N2k4/2p5/8/8/8/8/8/4K3 w - - 0 1", PhaseMiddlegame, -120},
        {"4k3/8/8/8/8/8/7P/6Kn w - - 0 1", PhaseMiddlegame, 120},
        // A rook shut in by its king counts only in the endgame phases.
        {"4k3/8/8/8/8/8/8/6KR w - - 0 1", PhaseEndgame, -32},
        {"4k3/8/8/8/8/8/8/6KR w - - 0 1", PhaseLateEndgame, -32},
        {"4k3/8/8/8/8/8/8/6KR w - - 0 1", PhaseMiddlegame, 0},
        {"4k3/8/8/8/8/8/8/5KR1 w - - 0 1", PhaseEndgame, -32},
        {"4k3/8/8/8/8/8/8/RK6 w - - 0 1", PhaseEndgame, -32},
        {"4k3/8/8/8/8/8/8/1RK5 w - - 0 1", PhaseEndgame, -32},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", PhaseEndgame, 0},
        {"6kr/8/8/8/8/8/8/4K3 w - - 0 1", PhaseEndgame, 32},
        {"rk6/8/8/8/8/8/8/4K3 w - - 0 1", PhaseEndgame, 32},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(TrappedPieces(c.phase), c.expected) << c.fen << " phase " << c.phase;
    }
}

TEST(KingSafetyTables, BuiltFromTheirRules) {
    EnsureEvalTables();   // ctest runs each test in a process of its own
    const int danger[32] = {0, 2, 4, 6, 8, 32, 56, 80, 104, 128, 152, 176, 296, 296, 296, 296,
                            296, 296, 296, 296, 296, 296, 296, 296, 296, 296, 296, 296, 296, 296, 296, 296};
    for (int i = 0; i < 32; ++i) EXPECT_EQ(KingDangerTable[i], danger[i]) << i;
    const struct { int index, entry; } patterns[] = {
        {0, 0}, {0x20, 0}, {1, 0}, {2, 1}, {3, 1}, {0x21, 1}, {0x22, 2}, {0x40, 0}, {0x41, 1},
        {4, 0}, {5, 1}, {8, 1}, {9, 2}, {0x24, 1}, {0x2D, 3}, {0x64, 2}, {0x7F, 3}, {0x60, 1},
    };
    for (const auto& p : patterns) EXPECT_EQ(AttackPatternTable[p.index], p.entry) << p.index;
}

TEST(KingSafety, UnattackedKingPaysItsSquaresDanger) {
    const struct { const char* king; int expected; } cases[] = {
        {"b1", 0}, {"e1", 0}, {"g1", 0}, {"b2", -2}, {"g2", -2}, {"a1", -4}, {"h1", -4},
        {"a2", -4}, {"h2", -4}, {"c3", -6}, {"h3", -6}, {"d4", -8}, {"e6", -8}, {"a8", -8},
    };
    for (const auto& c : cases) {
        const Square k = At(c.king);
        const Square other = FileOf(k) < 4 ? 63 : 56;
        // Only the two kings, far apart.
        std::string rows;
        for (int rank = 7; rank >= 0; --rank) {
            int empty = 0;
            for (int file = 0; file < 8; ++file) {
                const Square s = rank * 8 + file;
                const char man = s == k ? 'K' : s == other ? 'k' : 0;
                if (!man) { ++empty; continue; }
                if (empty) rows += char('0' + empty);
                empty = 0;
                rows += man;
            }
            if (empty) rows += char('0' + empty);
            if (rank) rows += '/';
        }
        Load(rows + " w - - 0 1");
        const PawnInfo info = Pawns();
        EXPECT_EQ(KingSafety(White, info), c.expected) << c.king;
        ASSERT_TRUE(LoadFlipped());
        EXPECT_EQ(KingSafety(Black, Pawns()), c.expected) << c.king << " mirrored";
    }
}

TEST(KingSafety, AttackersPatternsAndShelter) {
    const struct { const char* fen; int side; int expected; } cases[] = {
        // Knight on f4 hits g2 (2 + 1) and h3 behind h2: K = 3, one minor in X, pattern 0.
        {"4k3/8/8/8/5n2/8/8/6K1 w - - 0 1", White, -6},
        // With a queen on h4 as well: h1 (2), f2 (2 + 1), g2 (2 + 1), h2 (2 + 1) make K = 11,
        // the queen adds a pattern point: 12, and the table jumps to 296.
        {"4k3/8/8/8/5n1q/8/8/6K1 w - - 0 1", White, -296},
        {"6k1/8/8/5N1Q/8/8/8/4K3 b - - 0 1", Black, -296},
        // A rook on g5 hits the g2 pawn (K = 2); the rook behind it on g7 joins the attack set,
        // so two pieces make one pattern point (-6). The lone g2 pawn shelters with nibble 2.
        {"4k3/6r1/8/6r1/8/8/6P1/6K1 w - - 0 1", White, -6 + 2},
        {"4k3/8/8/6r1/8/8/6P1/6K1 w - - 0 1", White, -4 + 2},
        // Full shelter: nibble 15 is worth 18 on g1, the queenside nibble counts on b1.
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/6K1 w - - 0 1", White, 18},
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/1K6 w - - 0 1", White, 18},
        {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1", White, 0},   // e1 takes no shelter
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(KingSafety(c.side, Pawns()), c.expected) << c.fen;
    }
}

// Every kind of man counts among the attackers of the king's region, as far as it really reaches
// it: pawns only toward their own diagonals (never across the board's edge), men hitting only a
// square beyond the rank ahead, and the enemy king.
TEST(KingSafety, RegionAttackersOfEveryKind) {
    const struct { const char* fen; int side; int expected; } cases[] = {
        // Pawns on the a-file next to the h-file squares of the region attack nothing there.
        {"4k3/8/8/8/p7/p7/8/6K1 w - - 0 1", White, 0},
        {"6k1/P7/P7/8/8/8/8/4K3 b - - 0 1", Black, 0},
        {"1k6/8/8/7P/7P/8/8/4K3 b - - 0 1", Black, 0},
        {"4k3/8/8/8/8/7p/7p/1K6 w - - 0 1", White, 0},
        // f3 and h3 hit g2 (2 + 1); two pawns make a pattern point: K = 4.
        {"4k3/8/8/8/8/5p1p/8/6K1 w - - 0 1", White, -8},
        {"6k1/8/5P1P/8/8/8/8/4K3 b - - 0 1", Black, -8},
        // e3 hits f1 (2) and g2 (2 + 1); e5 hits only f3 beyond, yet both knights are attackers.
        {"k7/8/8/4n3/8/4n3/8/6K1 w - - 0 1", White, -56},
        {"6k1/8/4N3/8/4N3/8/8/K7 b - - 0 1", Black, -56},
        // The king on e3 hits f2 (2 + 1), the h3 pawn g2 (2 + 1); king and pawn make a point.
        {"8/8/8/8/8/4k2p/8/6K1 w - - 0 1", White, -80},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(KingSafety(c.side, Pawns()), c.expected) << c.fen;
    }
}

TEST(KnightTerm, OutpostsAndBlockade) {
    const struct { const char* fen; const char* square; int side; int expected; } cases[] = {
        {"4k3/8/8/3N4/2P1P3/8/8/4K3 w - - 0 1", "d5", White, 40},    // two defenders, open front
        {"4k3/3p4/8/3N4/2P1P3/8/8/4K3 w - - 0 1", "d5", White, 30},  // a pawn ahead on d7
        {"4k3/1b1p4/8/3N4/2P1P3/8/8/4K3 w - - 0 1", "d5", White, 20}, // and a light bishop
        {"4k3/2bp4/8/3N4/2P1P3/8/8/4K3 w - - 0 1", "d5", White, 30},   // a dark bishop does not
        {"4k3/8/8/3N4/2P5/8/8/4K3 w - - 0 1", "d5", White, 30},      // one defender
        {"4k3/8/8/3N4/8/8/8/4K3 w - - 0 1", "d5", White, 10},        // none
        {"4k3/8/4p3/3N4/2P1P3/8/8/4K3 w - - 0 1", "d5", White, 0},   // e6 can drive it away
        {"4k3/8/8/8/8/3N4/8/4K3 w - - 0 1", "d3", White, 0},         // no outpost square
        {"4k3/3p4/3N4/8/8/8/8/4K3 w - - 0 1", "d6", White, 12 + 9},  // blockade of d7
        {"4k3/8/8/2p1p3/3n4/8/8/4K3 b - - 0 1", "d4", Black, 40},
        {"4k3/8/8/8/8/3n4/3P4/4K3 b - - 0 1", "d3", Black, 12 + 9},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(KnightTerm(c.side, At(c.square)), c.expected) << c.fen;
    }
}

TEST(BishopTerm, DiagonalCountsCombineByBitwiseOr) {
    const struct { const char* fen; int expected; } cases[] = {
        {"4k3/8/8/8/5P2/8/1P6/2B1K3 w - - 0 1", 9},   // 3 and 1
        {"4k3/8/8/8/8/4P3/8/2B1K3 w - - 0 1", 6},     // 2 and 2
        {"4k3/8/8/8/8/8/3P4/2B1K3 w - - 0 1", 9},     // 1 and 2
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 21},      // 5 and 2
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(BishopTerm(At("c1")), c.expected) << c.fen;
    }
}

TEST(RookTerm, FilesMobilityAndSeventhRank) {
    const struct { const char* fen; const char* square; int phase; int expected; } cases[] = {
        {"4k3/8/8/8/3R4/8/8/3RK3 w - - 0 1", "d1", PhaseOpening, 24},            // doubled on an open file
        {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", "d1", PhaseOpening, 16},              // alone
        {"4k3/3p4/8/8/8/8/8/3RK3 w - - 0 1", "d1", PhaseOpening, 4},             // half-open
        {"4k3/8/8/8/3P4/8/8/3RK3 w - - 0 1", "d1", PhaseOpening, 32},            // behind its passer
        {"4k3/3p4/8/8/3P4/8/8/3RK3 w - - 0 1", "d1", PhaseOpening, 0},           // behind a pawn, no passer
        {"4k3/8/8/8/8/8/8/3RK3 w - - 0 1", "d1", PhaseMiddlegame, 16 + 2 * 4},      // a1, b1, c1 and e1
        {"6k1/R7/8/8/8/8/8/4K3 w - - 0 1", "a7", PhaseOpening, 16 + 24},
        {"3k4/R6Q/8/8/8/8/8/4K3 w - - 0 1", "a7", PhaseOpening, 16 + 24 + 12},
        {"8/R7/6k1/8/8/8/8/4K3 w - - 0 1", "a7", PhaseOpening, 16},              // nothing to attack there
        {"8/R5p1/6k1/8/8/8/8/4K3 w - - 0 1", "a7", PhaseOpening, 16 + 24},
        {"4k3/8/8/8/8/8/r5P1/6K1 b - - 0 1", "a2", PhaseOpening, 16 + 24},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        const Square s = At(c.square);
        EXPECT_EQ(RookTerm(ColourOf(pos.board[s]), s, Pawns(), c.phase), c.expected) << c.fen;
    }
}

TEST(QueenTerm, MobilityInTheEndgameAndSeventhRank) {
    Load("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1");   // rank 4, file 7, diagonals 7 and 0
    EXPECT_EQ(QueenTerm(White, At("a1"), PhaseMiddlegame), 0);
    EXPECT_EQ(QueenTerm(White, At("a1"), PhaseEndgame), 4 | 7 | 7 | 0);
    Load("6k1/Q5R1/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(QueenTerm(White, At("a7"), PhaseMiddlegame), 24 + 12);
}

TEST(PieceTerms, SumOfBothSidesExtras) {
    Load("6k1/R7/8/3N4/2P1P3/8/8/2B1K3 w - - 0 1");
    const PawnInfo info = Pawns();
    const int white = RookTerm(White, At("a7"), info, PhaseMiddlegame) + KnightTerm(White, At("d5")) + BishopTerm(At("c1"));
    EXPECT_EQ(PieceTerms(info, PhaseMiddlegame), white);
    ASSERT_TRUE(LoadFlipped());
    EXPECT_EQ(PieceTerms(Pawns(), PhaseMiddlegame), -white);
}

// The one-pass sum leaves out what cannot score; it must still be the sum of every piece's own
// terms, in every phase and on positions with majors on the seventh, outposts and open files.
TEST(PieceTerms, EqualTheSumOfEachPiecesTerms) {
    std::vector<std::string> fens = RandomPlayFens(6, 100, 777);
    for (const std::string& fen : RandomPlayFens(6, 60, 778, "r3k2r/1P4P1/8/3N4/8/8/1p4p1/R2QK2R w KQkq - 0 1"))
        fens.push_back(fen);
    // Majors on the seventh with the king behind them, with pawns there, or with neither.
    for (const char* fen : {"6k1/R6R/8/8/8/8/8/4K3 w - - 0 1", "3k4/RQ6/8/8/8/8/5pp1/4K3 w - - 0 1",
                            "4k3/8/8/8/8/8/r5qr/6K1 b - - 0 1", "8/R5p1/6k1/8/8/8/8/4K3 w - - 0 1",
                            "8/R6Q/6k1/8/8/8/1q6/4K3 b - - 0 1"})
        fens.push_back(fen);
    int seventh = 0, outposts = 0;
    for (const std::string& fen : fens) {
        Load(fen);
        const PawnInfo info = Pawns();
        for (int phase = PhaseOpening; phase <= PhaseLateEndgame; ++phase) {
            int sum = 0;
            for (int side : {White, Black}) {
                int own = 0;
                for (Bitboard b = pos.pieceBB[side | Knight]; b;) {
                    const int term = KnightTerm(side, PopLowest(b));
                    outposts += term != 0;
                    own += term;
                }
                for (Bitboard b = pos.pieceBB[side | Bishop]; b;) own += BishopTerm(PopLowest(b));
                for (Bitboard b = pos.pieceBB[side | Rook]; b;) own += RookTerm(side, PopLowest(b), info, phase);
                for (Bitboard b = pos.pieceBB[side | Queen]; b;) {
                    const Square s = PopLowest(b);
                    own += QueenTerm(side, s, phase);
                    seventh += QueenTerm(side, s, PhaseOpening) != 0;
                }
                sum += side == White ? own : -own;
            }
            EXPECT_EQ(PieceTerms(info, phase), sum) << fen << " phase " << phase;
        }
    }
    EXPECT_GT(seventh, 0);
    EXPECT_GT(outposts, 0);
}

}  // namespace
