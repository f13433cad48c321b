// Pawn structure: the cached entry, its terms on worked positions, shelters and the cache itself.
#include <gtest/gtest.h>

#include <cstring>

#include "eval/pawns.h"
#include "evaltest.h"
#include "flip.h"
#include "pawnwalks.h"
#include "randomplay.h"

namespace {

void Load(const std::string& fen) { ASSERT_TRUE(LoadFen(fen)) << fen; }

PawnInfo Fresh() {
    PawnInfo info;
    ComputePawnInfo(info);
    return info;
}

struct InfoCase {
    const char* fen;
    int score;
    int whiteFiles, blackFiles, passedFiles, candidateFiles, outsideFlags, whiteShelter, blackShelter;
};

void ExpectInfo(const InfoCase& c) {
    Load(c.fen);
    engineSide = White;
    const PawnInfo info = Fresh();
    EXPECT_EQ(info.key, pos.pawnKey) << c.fen;
    EXPECT_EQ(info.score, c.score) << c.fen;
    EXPECT_EQ(info.whiteFiles, c.whiteFiles) << c.fen;
    EXPECT_EQ(info.blackFiles, c.blackFiles) << c.fen;
    EXPECT_EQ(info.passedFiles, c.passedFiles) << c.fen;
    EXPECT_EQ(info.candidateFiles, c.candidateFiles) << c.fen;
    EXPECT_EQ(info.outsideFlags, c.outsideFlags) << c.fen;
    EXPECT_EQ(info.whiteShelter, c.whiteShelter) << c.fen;
    EXPECT_EQ(info.blackShelter, c.blackShelter) << c.fen;
}

TEST(PawnInfo, WorkedStructures) {
    const InfoCase cases[] = {
        // No pawns: nothing at all, shelters halved to 0.
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0, 0, 0, 0, 0, 0, 0},
        // The initial position balances; every shelter pawn has an enemy pawn ahead of it.
        {InitialFen, 0, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF},
        // A lone passer: square value 12, passed 20, isolated 12 + 4 (open file), no d-pawn bonus
        // with so few pawns; black has none (+64); it owns the only file (left flag only).
        {"4k3/8/8/8/3P4/8/8/4K3 w - - 0 1", 16 + 64, 0x08, 0, 0x08, 0, OutsideWhiteLeft, 0, 0},
        // Isolated d4 among 12 pawns: +5 for the d-pawn, 12 + 4 for the isolani; white mobile 4
        // (b2 is held back by a7 and c7), black mobile 6. White 42, black 50. Black's c7 has an
        // open file ahead (queenside nibble 4 + 5 + 5), white has no c-pawn (0 + 5 + 5).
        {"6k1/ppp2ppp/8/8/3P4/8/PP3PPP/6K1 w - - 0 1", 42 - 50, 0xEB, 0xE7, 0, 0, 0, 0xAF, 0xEF},
        // Doubled passers e5/e4 with d4: the front e-pawn marks the file, the rear one is a duo
        // with d4 and takes the supported-passer bonus, so does d4 (duo with e4). Passed 30 + 20,
        // structure 13 + 12 - 7 + 3 + 12 + 12 + 3 + 12; +64 no black pawns; +24 connected passers.
        {"4k3/8/8/4P3/3PP3/8/8/4K3 w - - 0 1", 110 + 64 + 24, 0x18, 0, 0x18, 0,
         OutsideWhiteLeft | OutsideWhiteRight, 0, 0},
        // The same for black: its rear e5 pawn is visited before the e4 passer marks the file,
        // so it takes no supported-passer bonus (12 less than white's 110).
        {"4k3/8/8/3pp3/4p3/8/8/4K3 w - - 0 1", -98 - 64 - 24, 0, 0x18, 0x18, 0,
         OutsideBlackLeft | OutsideBlackRight, 0, 0},
        // A black passer on a3 marks the a-file, but a white pawn stands there: the flag is white's.
        // White: a5 6, g2 2, two isolated (one open) -28 = -20. Black: g7 2 (isolated), b7 2 - 14
        // (backward, held by a5), a3 15 - 14 (backward) and passed 60 on its sixth rank, isolated
        // -12 = 39. Lone g-pawns give halved nibbles of 5.
        {"6k1/1p4p1/8/P7/8/p7/6P1/6K1 w - - 0 1", -20 - 39, 0x41, 0x43, 0x01, 0, OutsideWhiteLeft, 0x02, 0x22},
        // c4 is a candidate: its only attacker d6 is matched by b4's span; b4 is a passer in a duo
        // (20 + 6 + 3 + 12) and c4 is mobile (8 + 3). Black's isolated d6: 4 - 12 - 4.
        {"6k1/8/3p4/8/1PP5/8/8/6K1 w - - 0 1", 52 + 12, 0x06, 0x08, 0x02, 0x04, OutsideWhiteLeft, 0, 0},
        // Lever support: c6 is levered by c7 and defended by b5, whose passed mask holds only c7
        // (20 + 16); b5 is backward and held by c7 (8 - 14). Black's c7 is isolated (4 - 12);
        // its queenside nibble is 5, halved for the empty a-file.
        {"6k1/2p5/2P5/1P6/8/8/8/6K1 w - - 0 1", 30 + 8, 0x06, 0x04, 0, 0, 0, 0, 0x20},
        // e4 is attacked by d5 and undefended (12 - 14), isolated on an open file (-16). Black's
        // d5 is attacked but defended by c6 and mobile because it attacks e4 (12); c6 is a
        // backward passer (2 - 14 + 12) whose walk ends on c2, where no pawn of its defends it.
        {"6k1/8/2p5/3p4/4P3/8/8/6K1 w - - 0 1", -18 - 12, 0x10, 0x0C, 0x04, 0, OutsideBlackLeft, 0, 0},
        // Set-up allows pawns on the last rank. a8 has no square ahead: passed for a bonus of 0,
        // not mobile, supported by b7 for 0. b7 is a backward passer that walks to b8 (20 - 14,
        // passed 120). +64 no black pawns, +24 connected passers. Black's mirror scores the same.
        {"P7/1P6/8/8/8/8/8/k6K w - - 0 1", 126 + 64 + 24, 0x03, 0, 0x03, 0,
         OutsideWhiteLeft | OutsideWhiteRight, 0, 0},
        {"k7/8/8/8/8/8/1p6/p6K w - - 0 1", -126 - 64 - 24, 0, 0x03, 0x03, 0,
         OutsideBlackLeft | OutsideBlackRight, 0, 0},
    };
    for (const InfoCase& c : cases) ExpectInfo(c);
}

TEST(ShelterNibble, PawnsInFrontOfTheKing) {
    const struct { const char* fen; int side; Square base; int expected; } cases[] = {
        {InitialFen, White, 13, 15}, {InitialFen, White, 10, 15}, {InitialFen, Black, 53, 15}, {InitialFen, Black, 50, 15},
        // Fianchetto g3 between f2 and h2: 3 or 2 for g3, +2 for the flanking pawns.
        {"4k3/5ppp/8/8/8/6P1/5P1P/6K1 w - - 0 1", White, 13, 5 + 5 + 5},
        {"4k3/8/8/8/8/6P1/5P1P/6K1 w - - 0 1", White, 13, 4 + 4 + 4},
        // h3 counts 4 behind a g2 pawn or facing an enemy pawn, else 2; no neighbour further out.
        {"4k3/8/8/8/8/7P/5PP1/6K1 w - - 0 1", White, 13, 4 + 4 + 4},
        {"4k3/8/8/8/8/6PP/5P2/6K1 w - - 0 1", White, 13, 4 + 2 + 2},
        {"4k3/7p/8/8/8/6PP/5P2/6K1 w - - 0 1", White, 13, 4 + 2 + 4},
        // f3: 1, +1 with g3 beside it, +1 facing an enemy pawn.
        {"4k3/8/8/8/8/5PP1/7P/6K1 w - - 0 1", White, 13, 2 + 2 + 4},
        {"4k3/5p2/8/8/8/5PP1/7P/6K1 w - - 0 1", White, 13, 3 + 2 + 4},
        // A file without pawns of either colour halves the nibble.
        {"4k3/8/8/8/8/8/5PP1/6K1 w - - 0 1", White, 13, (4 + 4) >> 1},
        {"4k3/7p/8/8/8/8/5PP1/6K1 w - - 0 1", White, 13, 4 + 4},
        {"4k3/8/8/8/8/8/8/6K1 w - - 0 1", White, 13, 0},
        // The queenside reads c, b, a; black looks toward the first rank.
        {"4k3/8/8/8/8/P7/1PP5/2K5 w - - 0 1", White, 10, 4 + 4 + 4},
        {"4k3/5p1p/6p1/8/8/8/5PPP/6K1 b - - 0 1", Black, 53, 5 + 5 + 5},
        {"2k5/1pp5/p7/8/8/8/8/4K3 b - - 0 1", Black, 50, 4 + 4 + 4},
        {"2k5/1pp5/p7/8/8/8/8/4K3 b - - 0 1", White, 10, 0},
    };
    for (const auto& c : cases) {
        Load(c.fen);
        EXPECT_EQ(ShelterNibble(c.side, c.base), c.expected) << c.fen << " base " << c.base;
    }
}

TEST(PawnStructure, EmptySideScoresNothing) {
    Load("4k3/pppppppp/8/8/8/8/8/4K3 w - - 0 1");
    PawnInfo info{};
    EXPECT_EQ(PawnStructure(White, info), 0);
    EXPECT_NE(PawnStructure(Black, info), 0);
    engineSide = White;
    // White has no pawns (-64) and black's eight passers make seven connections (-64).
    EXPECT_EQ(Fresh().score, -PawnStructure(Black, info) - 64 - 64);
}

TEST(PawnStructure, WeightsScalePassedAndStructureSumsApart) {
    Load("4k3/8/8/8/3P4/8/8/4K3 w - - 0 1");   // passed 20, structure 12 - 16 = -4
    PawnInfo info{};
    EXPECT_EQ(PawnStructure(White, info), 16);
    PassedPawnWeight = 128;
    EXPECT_EQ(PawnStructure(White, info), 36);
    PassedPawnWeight = 64;
    PawnStructureWeight = 32;
    EXPECT_EQ(PawnStructure(White, info), 18);
    PawnStructureWeight = 64;
}

TEST(LockedPawns, OnlyTheEnginesSideIsPenalised) {
    // Six locked pairs: 60 against the engine's side when it has more than five pawns.
    Load("4k3/8/8/ppp2ppp/PPP2PPP/8/8/4K3 w - - 0 1");
    engineSide = White;
    const int asWhite = Fresh().score;
    engineSide = Black;
    const int asBlack = Fresh().score;
    EXPECT_EQ(asWhite - asBlack, -120);
    ClosedPositionWeight = 32;
    EXPECT_EQ(Fresh().score - asBlack, -30);
    ClosedPositionWeight = 64;
    ClosedPositionTerm = 0;
    EXPECT_EQ(Fresh().score, asBlack - 60);
    ClosedPositionTerm = 1;
    // Five pawns are not enough, even with five locked pairs.
    Load("4k3/8/8/1pp2ppp/1PP2PPP/8/8/4K3 w - - 0 1");
    engineSide = White;
    const int five = Fresh().score;
    engineSide = Black;
    EXPECT_EQ(Fresh().score, five);
    // The side's own count decides: white six, black five.
    Load("4k3/8/8/1pp2ppp/PPP2PPP/8/8/4K3 w - - 0 1");
    engineSide = Black;
    const int blackEngine = Fresh().score;
    engineSide = White;
    EXPECT_EQ(Fresh().score - blackEngine, -48);
}

TEST(PawnHash, ProbeReturnsTheFreshComputation) {
    ClearPawnHash();
    for (const std::string& fen : RandomPlayFens(6, 80, 12345)) {
        Load(fen);
        engineSide = White;   // the locked-pawn term is not part of the key
        const PawnInfo fresh = Fresh();
        const PawnInfo first = ProbePawnHash();
        const PawnInfo second = ProbePawnHash();
        EXPECT_EQ(std::memcmp(&first, &fresh, sizeof fresh), 0) << fen;
        EXPECT_EQ(std::memcmp(&second, &fresh, sizeof fresh), 0) << fen;
        EXPECT_EQ(std::memcmp(&CurrentPawns, &fresh, sizeof fresh), 0) << fen;
    }
}

TEST(PawnHash, HitsByKeyAlwaysReplacesAndClears) {
    Load("6k1/ppp2ppp/8/8/3P4/8/PP3PPP/6K1 w - - 0 1");
    ClearPawnHash();
    PawnInfo& slot = PawnHashTable[pos.pawnKey & 0x3FFF];
    const uint64_t probes = PawnHashProbes, hits = PawnHashHits;
    ProbePawnHash();
    EXPECT_EQ(PawnHashHits, hits);
    EXPECT_EQ(slot.key, pos.pawnKey);
    ProbePawnHash();
    EXPECT_EQ(PawnHashHits, hits + 1);
    EXPECT_EQ(PawnHashProbes, probes + 2);

    // Another structure in the same slot is replaced, whatever it held.
    slot.key ^= 0x4000;
    slot.score = 1234;
    EXPECT_EQ(ProbePawnHash().score, -8);
    EXPECT_EQ(slot.key, pos.pawnKey);
    EXPECT_EQ(PawnHashHits, hits + 1);

    // A stored entry keeps its locked-pawn term when the engine changes sides, until cleared.
    Load("4k3/8/8/ppp2ppp/PPP2PPP/8/8/4K3 w - - 0 1");
    engineSide = White;
    const int asWhite = ProbePawnHash().score;
    engineSide = Black;
    EXPECT_EQ(ProbePawnHash().score, asWhite);
    ClearPawnHash();
    EXPECT_EQ(ProbePawnHash().score, asWhite + 120);
}

// Files stay where they are under the flip; only the owners of the outside files swap.
uint8_t SwapOutsideOwners(uint8_t flags) {
    return uint8_t(((flags & (OutsideWhiteLeft | OutsideWhiteRight)) << 1) |
                   ((flags & (OutsideBlackLeft | OutsideBlackRight)) >> 1));
}

TEST(PawnInfo, ColourFlipMirrorsEveryField) {
    int compared = 0, skipped = 0, passers = 0;
    std::vector<std::string> fens = RandomPlayFens(10, 120, 777);
    for (const std::string& fen : RandomPlayFens(6, 60, 778, "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1"))
        fens.push_back(fen);
    for (const std::string& fen : fens) {
        Load(fen);
        engineSide = White;
        const PawnInfo info = Fresh();
        if (PawnVisitOrderShows(info)) { ++skipped; continue; }
        ASSERT_TRUE(LoadFlipped()) << fen;
        const PawnInfo flipped = Fresh();
        ++compared;
        passers += info.passedFiles != 0;
        EXPECT_EQ(flipped.score, -info.score) << fen;
        EXPECT_EQ(flipped.whiteFiles, info.blackFiles) << fen;
        EXPECT_EQ(flipped.blackFiles, info.whiteFiles) << fen;
        EXPECT_EQ(flipped.passedFiles, info.passedFiles) << fen;
        EXPECT_EQ(flipped.candidateFiles, info.candidateFiles) << fen;
        EXPECT_EQ(flipped.outsideFlags, SwapOutsideOwners(info.outsideFlags)) << fen;
        EXPECT_EQ(flipped.whiteShelter, info.blackShelter) << fen;
        EXPECT_EQ(flipped.blackShelter, info.whiteShelter) << fen;
    }
    EXPECT_GT(compared, 300);
    EXPECT_GT(passers, 100);
    RecordProperty("compared", compared);
    RecordProperty("skipped", skipped);
}

TEST(PawnInfo, AgreesWithTheRulesWalkedSquareBySquare) {
    uint32_t seed = 20261221;
    int passers = 0, candidates = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string fen = RandomSkeletonFen(seed);
        Load(fen);
        engineSide = i & 1 ? Black : White;
        const PawnInfo fresh = Fresh(), walked = walks::Entry();
        ASSERT_EQ(std::memcmp(&fresh, &walked, sizeof fresh), 0)
            << fen << " score " << fresh.score << " walked " << walked.score;
        for (int side : {White, Black}) {
            PawnInfo a{}, b{};
            a.passedFiles = b.passedFiles = uint8_t(i * 37);   // files marked before the call
            ASSERT_EQ(PawnStructure(side, a), walks::Structure(side, b)) << fen << " side " << side;
            ASSERT_EQ(a.passedFiles, b.passedFiles) << fen;
            ASSERT_EQ(a.candidateFiles, b.candidateFiles) << fen;
        }
        passers += fresh.passedFiles != 0;
        candidates += fresh.candidateFiles != 0;
    }
    EXPECT_GT(passers, 5000);
    EXPECT_GT(candidates, 1000);
}

}  // namespace
