// Passed pawns scored with pieces and kings: worked positions and the colour flip.
#include <gtest/gtest.h>

#include "eval/passers.h"
#include "eval/pawns.h"
#include "eval/sides.h"
#include "evaltest.h"
#include "flip.h"
#include "pawnwalks.h"
#include "randomplay.h"

namespace {

void Load(const std::string& fen) { ASSERT_TRUE(LoadFen(fen)) << fen; }

Square At(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

int Passers() {
    PawnInfo info;
    ComputePawnInfo(info);
    return PassedPawnEval(info);
}

struct Case {
    const char* fen;
    int expected;
};

void ExpectAll(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        Load(c->fen);
        EXPECT_EQ(Passers(), c->expected) << c->fen;
    }
}

// The a- and h-pawns of both colours in most positions below keep the passers off the outside
// files, so that only the term under test counts.
TEST(PassedPawnEval, BlockersAndKingEscorts) {
    const Case cases[] = {
        {"4k3/p6p/4n3/4P3/8/8/P6P/K7 w - - 0 1", -24},
        {"4k3/p6p/3Kn3/4P3/8/8/P6P/8 w - - 0 1", -24 + 12},
        {"4k3/p6p/3K4/4P3/8/8/P6P/8 w - - 0 1", 12},
        {"4k3/p6p/8/8/4p3/4N3/P6P/K7 w - - 0 1", 24},             // black's mirror
        {"8/p6p/8/8/8/3kp3/P3N2P/K7 w - - 0 1", 40 - 60},          // relative sixth rank
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

TEST(PassedPawnEval, AdvancedConnectedPairs) {
    const Case cases[] = {
        // Black has a knight only (one unit): the pair earns 72, twice when the king is outside
        // the square of either pawn.
        {"1n6/p4k1p/3PP3/8/8/8/P6P/6K1 w - - 0 1", 72},
        {"1n6/p6p/3PP3/8/1k6/8/P6P/6K1 w - - 0 1", 144},
        {"1nr5/p6p/3PP3/8/1k6/8/P6P/6K1 w - - 0 1", 72},            // rook and knight: 2 units
        {"1n6/p6p/8/3PP3/1k6/8/P6P/6K1 w - - 0 1", 0},              // fifth rank: too early
        // Black's pair counts from its fifth rank on, one rank earlier than white's.
        {"6k1/p6p/8/7K/3pp3/8/P6P/1N6 w - - 0 1", -72},
        {"K5k1/p6p/8/8/3pp3/8/P6P/1N6 w - - 0 1", -144},
        {"6k1/p6p/8/8/3pp3/8/P6P/1N4K1 w - - 0 1", -72},             // g1 is inside both squares
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

TEST(PassedPawnEval, OutsidePassersByTheOwnersUnits) {
    const Case cases[] = {
        {"1n3k2/3pp3/8/P6P/8/8/3PP3/1NK3N1 w - - 0 1", 64},    // both outside files, 2 units
        {"1n3k2/3pp3/8/P7/8/8/3PP3/1NK3N1 w - - 0 1", 32},     // the left one only
        {"1n3k2/3pp3/8/P7/8/8/3PP3/2K3N1 w - - 0 1", 48},      // one unit: 96 / 2
        {"1n3k2/3pp3/8/P7/7p/8/3PP3/1NK3N1 w - - 0 1", 0},     // one each: nothing at all
        {"1nk3n1/3pp3/8/8/p6p/8/3PP3/1N3K2 w - - 0 1", -64},
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

TEST(PassedPawnEval, PawnRaces) {
    const Case cases[] = {
        // a7 queens in 1 ply, h4 in 6: 425 - 5.
        {"2K5/P7/8/4k3/7p/8/8/8 w - - 0 1", 420},
        // One ply apart (3 and 4): the first queen covers h1 along the long diagonal.
        {"2K5/8/P7/8/8/7p/8/4k3 w - - 0 1", 425 - 5 * 4},
        {"8/8/P7/3K4/8/7p/8/4k3 w - - 0 1", 0},                  // its own king blocks the diagonal
        // The black king guards h1 (and blocks its own pawn: 40 for white).
        {"2K5/8/P7/8/8/7p/7k/8 w - - 0 1", 40},
        {"2K5/8/P7/4k3/8/7p/8/8 w - - 0 1", 425 - 5 * 4},        // the new queen gives check
        // Black first by one ply: the bonus is measured by black's count (3), as for white.
        {"4K3/8/7P/8/8/p7/8/2k5 b - - 0 1", -(425 - 5 * 3)},
        // Only a side without pieces faces a race: white's a7 meets a knight, black's h4 runs.
        {"2K5/P7/8/4k3/7p/8/8/n7 w - - 0 1", -(425 - 5 * 6)},
        // A pawn set up on its last rank has nothing in front and never promotes: h4 runs alone.
        {"P1K5/8/8/4k3/7p/8/8/8 w - - 0 1", -(425 - 5 * 6)},
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

TEST(PassedPawnEval, ScaledByThePassedPawnWeight) {
    Load("2K5/P7/8/4k3/7p/8/8/8 w - - 0 1");
    PassedPawnWeight = 32;
    EXPECT_EQ(Passers(), 210);
    PassedPawnWeight = 64;
}

TEST(PromotionPlies, RuleOfTheSquare) {
    const struct { const char* fen; const char* pawn; int plies; } cases[] = {
        {"7K/8/8/8/8/8/P7/7k w - - 0 1", "a2", 9},    // from the start rank: five moves
        {"7K/8/8/8/8/8/P7/7k b - - 0 1", "a2", 10},
        {"7K/8/1k6/4P3/8/8/8/8 w - - 0 1", "e5", 0},  // b6 is 3 from e8, e5 needs 3 moves
        {"7K/8/8/4P3/k7/8/8/8 w - - 0 1", "e5", 5},   // a4 is 4 from e8
        {"7K/8/8/4P3/k7/8/8/8 b - - 0 1", "e5", 0},   // to move, 4 is enough
        {"8/8/8/7K/3p4/8/8/k7 w - - 0 1", "d4", 0},
        {"8/8/8/7K/3p4/8/8/k7 b - - 0 1", "d4", 5},
        {"P6K/8/8/8/8/8/8/7k w - - 0 1", "a8", 0},    // set up on the last rank: no promotion
        {"7K/8/8/8/8/8/8/p6k b - - 0 1", "a1", 0},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(PromotionPlies(At(c.pawn)), c.plies) << c.fen;
    }
    Load("k7/3p4/8/8/8/8/8/7K b - - 0 1");   // d7 needs five moves; h1 is 4 from d1
    EXPECT_EQ(PromotionPlies(At("d7")), 0);
    Load("k7/7p/8/8/8/8/8/K7 b - - 0 1");    // a1 is 7 from h1
    EXPECT_EQ(PromotionPlies(At("h7")), 9);
}

// The flip mirrors the term except where the pawn entry itself does not mirror, where an
// advanced pair stands on its fifth rank (black's pair counts there, white's does not), and in a
// race one ply apart (measured by black's count whichever side is first).
bool PairOnFifth(int side, const PawnInfo& info) {
    const uint8_t files = (side ? info.blackFiles : info.whiteFiles) & info.passedFiles;
    const Bitboard pawns = PawnsOf(side);
    auto lead = [&](int f) {
        const Bitboard b = pawns & (0x0101010101010101ULL << f);
        return RelativeRank(side, side ? LowestSquare(b) : HighestSquare(b));
    };
    for (int f = 0; f < 7; ++f)
        if ((files >> f & 3) == 3 && std::min(lead(f), lead(f + 1)) == 4) return true;
    return false;
}

TEST(PassedPawnEval, ColourFlipMirrors) {
    std::vector<std::string> fens = RandomPlayFens(6, 120, 4242);
    for (const char* start : {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
                              "2r1k3/pp3p2/8/8/8/8/2P2PPP/1N2K2R b K - 0 1"})
        for (const std::string& fen : RandomPlayFens(8, 80, 4243, start)) fens.push_back(fen);
    int compared = 0, nonZero = 0, skipped = 0;
    for (const std::string& fen : fens) {
        Load(fen);
        PawnInfo info;
        ComputePawnInfo(info);
        if (PawnVisitOrderShows(info) || PairOnFifth(White, info) || PairOnFifth(Black, info) ||
            (PieceUnits(White) == 0 && PieceUnits(Black) == 0)) {
            ++skipped;
            continue;
        }
        const int original = PassedPawnEval(info);
        ASSERT_TRUE(LoadFlipped()) << fen;
        ++compared;
        nonZero += original != 0;
        EXPECT_EQ(Passers(), -original) << fen;
    }
    EXPECT_GT(compared, 300);
    EXPECT_GT(nonZero, 100);
    RecordProperty("compared", compared);
    RecordProperty("nonZero", nonZero);
    RecordProperty("skipped", skipped);
}

// Random skeletons with few pieces, so that blockers, escorts, pairs against a lone king and
// races all come up, each held against the terms walked file by file.
TEST(PassedPawnEval, AgreesWithTheRulesWalkedFileByFile) {
    uint32_t seed = 4244;
    int pairs = 0, races = 0, nonZero = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string fen = RandomSkeletonFen(seed, i % 3);
        Load(fen);
        PawnInfo info;
        ComputePawnInfo(info);
        const int expected = walks::PassedPawns(info);
        ASSERT_EQ(PassedPawnEval(info), expected) << fen;
        nonZero += expected != 0;
        pairs += walks::PassersOf(White, info) >= 72 || walks::PassersOf(Black, info) >= 72;
        races += walks::Race(info) != 0;
    }
    EXPECT_GT(nonZero, 10000);
    EXPECT_GT(pairs, 200);
    EXPECT_GT(races, 200);
}

}  // namespace
