// Geometric tables, rotated layouts and slider lookups.
#include "board_fixture.h"
#include "reference.h"
#include <random>

namespace {

// Puts men of a neutral code on the given squares so that the lookups see this occupancy.
void SetOccupancy(Bitboard occ) {
    // White gets the whole set and Black none, so the union of the two sides is exactly occ.
    pos.pieceBB[White] = occ;
    pos.pieceBB[Black] = 0;
    // The loop below only adds bits, so men left from an earlier occupancy would stay in the
    // rotated boards without this reset.
    pos.occRot90 = pos.occDiagA1H8 = pos.occDiagA8H1 = 0;
    for (Bitboard b = occ; b;) {
        const Square s = PopLowest(b);
        // One man sets one bit in each layout, at a different place in each: h1 is bit 63 in the
        // first, 0 in the second and 35 in the third.
        pos.occRot90 |= Rot90Bit[s], pos.occDiagA1H8 |= DiagA1H8Bit[s], pos.occDiagA8H1 |= DiagA8H1Bit[s];
    }
}

// The slow reference for the sliders: from s it follows four directions, given as rank and file
// steps, until the board ends or a man stands in the way. The start square is never part of the
// result, and a man standing on it does not matter.
Bitboard WalkRays(Square s, Bitboard occ, const int (&steps)[4][2]) {
    Bitboard b = 0;
    for (auto& d : steps)
        for (int r = RankOf(s) + d[0], f = FileOf(s) + d[1]; reference::Inside(r, f); r += d[0], f += d[1]) {
            // The square is added before it is tested for a man, so the first blocker counts as
            // attacked, whatever its colour.
            b |= SquareBit[r * 8 + f];
            if (occ >> (r * 8 + f) & 1) break;
        }
    return b;
}

class TablesTest : public BoardTest {
protected:
    // SetOccupancy rewrites the bitboards of the shared pos and nothing else in it, which leaves
    // no coherent position behind. Setting up the initial position again keeps that from reaching
    // later tests.
    void TearDown() override { SetupFromFEN(InitialFen); }
};

TEST_F(TablesTest, RotatedBitLayoutsAndShifts) {
    // Each row gives a square's bit number in the three layouts, then the shifts that bring the
    // start of its diagonal down to bit 0. For example, g1 and h2 share a diagonal parallel to
    // a1-h8: they are bits 1 and 2, and both have shift 1.
    struct { const char* square; int rot90, a1h8, a8h1, a1h8Shift, a8h1Shift; } cases[] = {
        {"a1", 7, 28, 0, 28, 0},   {"h1", 63, 0, 35, 0, 28},  {"h8", 56, 35, 63, 28, 63},
        {"a8", 0, 63, 28, 63, 28}, {"g1", 55, 1, 27, 1, 21},  {"h2", 62, 2, 42, 1, 36},
        {"a2", 6, 36, 1, 36, 1},   {"b1", 15, 21, 2, 21, 1},
    };
    for (auto& c : cases) {
        const Square s = Sq(c.square);
        EXPECT_EQ(Rot90Bit[s], Bitboard(1) << c.rot90) << c.square;
        EXPECT_EQ(DiagA1H8Bit[s], Bitboard(1) << c.a1h8) << c.square;
        EXPECT_EQ(DiagA8H1Bit[s], Bitboard(1) << c.a8h1) << c.square;
        EXPECT_EQ(DiagA1H8Shift[s], c.a1h8Shift) << c.square;
        EXPECT_EQ(DiagA8H1Shift[s], c.a8h1Shift) << c.square;
    }
    // Sixty-four entries of one bit each can fill the word only if no two squares share a bit, so
    // full words show that each layout is a permutation of the board.
    Bitboard rot = 0, a1h8 = 0, a8h1 = 0;
    for (Square s = 0; s < 64; s++) rot |= Rot90Bit[s], a1h8 |= DiagA1H8Bit[s], a8h1 |= DiagA8H1Bit[s];
    EXPECT_EQ(rot, ~Bitboard(0));
    EXPECT_EQ(a1h8, ~Bitboard(0));
    EXPECT_EQ(a8h1, ~Bitboard(0));
}

// The pawns' captures of a whole set at once are those of each pawn, split by the side of the
// board they go toward, and never wrap around the board's edge.
TEST_F(TablesTest, PawnCapturesOfASetAreEachPawnsCaptures) {
    std::mt19937_64 random(9);
    std::vector<Bitboard> sets = {~Bitboard(0), FileAMask, FileHMask, RankMask[0], RankMask[7]};
    // The AND of two draws keeps about one bit in four, so these sets hold some 16 pawns.
    for (int i = 0; i < 500; i++) sets.push_back(random() & random());
    for (const Bitboard set : sets) {
        Bitboard white[2] = {}, black[2] = {};   // toward the a-file, toward the h-file
        for (Bitboard b = set; b;) {
            const Square s = PopLowest(b);
            for (Bitboard t = WhitePawnAttacks[s]; t;) {
                const Square to = PopLowest(t);
                // The comparison picks the index: from e2, the capture on d3 goes to a lower file
                // and lands in entry 0, the one on f3 in entry 1.
                white[FileOf(to) > FileOf(s)] |= SquareBit[to];
            }
            for (Bitboard t = BlackPawnAttacks[s]; t;) {
                const Square to = PopLowest(t);
                black[FileOf(to) > FileOf(s)] |= SquareBit[to];
            }
        }
        ASSERT_EQ(PawnCapturesTowardA<White>(set), white[0]) << std::hex << set;
        ASSERT_EQ(PawnCapturesTowardH<White>(set), white[1]) << std::hex << set;
        ASSERT_EQ(PawnCapturesTowardA<Black>(set), black[0]) << std::hex << set;
        ASSERT_EQ(PawnCapturesTowardH<Black>(set), black[1]) << std::hex << set;
        // Both sides can hit one square, as pawns on a2 and c2 do on b3, so the full set is a
        // union and not a sum.
        ASSERT_EQ(PawnCapturesOf<White>(set), white[0] | white[1]) << std::hex << set;
        ASSERT_EQ(PawnCapturesOf<Black>(set), black[0] | black[1]) << std::hex << set;
    }
}

// The rook's and the bishop's halves of QueenRays: disjoint, together all of it, each along
// its own lines only.
TEST_F(TablesTest, OrthogonalAndDiagonalRaysSplitQueenRays) {
    for (Square s = 0; s < 64; s++) {
        EXPECT_EQ(OrthogonalRays[s] | DiagonalRays[s], QueenRays[s]) << s;
        EXPECT_EQ(OrthogonalRays[s] & DiagonalRays[s], 0u) << s;
        // Only the orthogonal half is compared with its rays; with the two checks above, the
        // diagonal half must then be the rest of QueenRays.
        EXPECT_EQ(OrthogonalRays[s], RayNorth[s] | RaySouth[s] | RayEast[s] | RayWest[s]) << s;
    }
    // On an empty board a rook reaches 14 squares from anywhere, while a bishop's count depends on
    // the square: from b7 it is 1 + 1 + 1 + 6 = 9.
    struct { const char* square; int orthogonal, diagonal; } cases[] = {
        {"a1", 14, 7}, {"h8", 14, 7}, {"d4", 14, 13}, {"e1", 14, 7}, {"b7", 14, 9},
    };
    for (auto& c : cases) {
        EXPECT_EQ(PopCount(OrthogonalRays[Sq(c.square)]), c.orthogonal) << c.square;
        EXPECT_EQ(PopCount(DiagonalRays[Sq(c.square)]), c.diagonal) << c.square;
    }
    EXPECT_TRUE(DiagonalRays[Sq("a1")] & SquareBit[Sq("h8")]);
    EXPECT_FALSE(OrthogonalRays[Sq("a1")] & SquareBit[Sq("b2")]);
}

TEST_F(TablesTest, DirectionAndBetween) {
    for (Square s = 0; s < 64; s++) {
        // All ones marks a pair without a common line, and a square paired with itself counts as
        // such. Zero means aligned neighbours with nothing between them. The two must stay
        // distinct, since zero meets no man while all ones meets any occupancy that is not empty.
        EXPECT_EQ(Between[s][s], ~Bitboard(0));
        EXPECT_EQ(Direction[s][s], 0);
    }
    EXPECT_EQ(Between[Sq("e4")][Sq("e5")], 0u);
    EXPECT_EQ(Between[Sq("e4")][Sq("f5")], 0u);
    EXPECT_EQ(Between[Sq("a1")][Sq("h8")], Squares({"b2", "c3", "d4", "e5", "f6", "g7"}));
    EXPECT_EQ(Between[Sq("h1")][Sq("a8")], Squares({"g2", "f3", "e4", "d5", "c6", "b7"}));
    EXPECT_EQ(Between[Sq("e1")][Sq("e8")], Squares({"e2", "e3", "e4", "e5", "e6", "e7"}));
    EXPECT_EQ(Between[Sq("b1")][Sq("c3")], ~Bitboard(0));
    EXPECT_EQ(Direction[Sq("b1")][Sq("c3")], 0);
    // The value is the step in square numbers from the first square toward the second, so swapping
    // the squares flips the sign: h1 is 7 and a8 is 56, which makes seven steps of 7.
    EXPECT_EQ(Direction[Sq("h1")][Sq("a1")], -1);
    EXPECT_EQ(Direction[Sq("a1")][Sq("a8")], 8);
    EXPECT_EQ(Direction[Sq("a1")][Sq("h8")], 9);
    EXPECT_EQ(Direction[Sq("h1")][Sq("a8")], 7);
    EXPECT_EQ(Direction[Sq("a8")][Sq("h1")], -7);
    EXPECT_EQ(Direction[Sq("h8")][Sq("a1")], -9);
    EXPECT_EQ(Direction[Sq("h1")][Sq("a2")], 0);   // not aligned, although 7 squares apart
}

TEST_F(TablesTest, RankAttackExamples) {
    SetOccupancy(Squares({"e4"}));
    EXPECT_EQ(RankLookup(Sq("e4")), RankMask[3] & ~Squares({"e4"}));
    SetOccupancy(Squares({"c4", "e4", "g4"}));
    EXPECT_EQ(RankLookup(Sq("e4")), Squares({"c4", "d4", "f4", "g4"}));
    SetOccupancy(RankMask[0]);
    // On a full rank the corner sees just its neighbour, which also covers the end of the rank at
    // its highest bit.
    EXPECT_EQ(RankLookup(Sq("h1")), Squares({"g1"}));
    SetOccupancy(Squares({"a1", "c1"}));
    EXPECT_EQ(RankLookup(Sq("a1")), Squares({"b1", "c1"}));
}

TEST_F(TablesTest, SingleSquareDiagonalsAreEmpty) {
    // A seven-bit index taken for a short diagonal also picks up men of neighbouring diagonals.
    // For h1, bit 0 is the square itself and bits 1 and 2 are g1 and h2, so the entries must be
    // empty for every index.
    for (int index = 0; index < 128; index++) {
        EXPECT_EQ(DiagA1H8Attacks[Sq("h1")][index], 0u);
        EXPECT_EQ(DiagA1H8Attacks[Sq("a8")][index], 0u);
        EXPECT_EQ(DiagA8H1Attacks[Sq("a1")][index], 0u);
        EXPECT_EQ(DiagA8H1Attacks[Sq("h8")][index], 0u);
    }
}

// Every lookup, for random occupancies of varying density, equals a ray walk; the mobility
// tables count the same squares.
TEST_F(TablesTest, LookupsEqualRayWalks) {
    std::mt19937_64 random(7);
    for (int round = 0; round < 3000; round++) {
        Bitboard occ = random();
        // Each further AND halves the density: the four kinds of round hold about 32, 16, 8 and 4
        // men.
        for (int thin = round % 4; thin > 0; thin--) occ &= random();
        SetOccupancy(occ);
        // All squares are tried, occupied or not, so the slider's own bit in the index must not
        // change the result.
        for (Square s = 0; s < 64; s++) {
            ASSERT_EQ(RookAttacksFrom(s), WalkRays(s, occ, reference::StraightSteps)) << s;
            ASSERT_EQ(BishopAttacksFrom(s), WalkRays(s, occ, reference::DiagonalSteps)) << s;
            // Seven bits are enough: a man on the last square of a line cannot shorten the ray,
            // which ends there anyway. With men on c4, e4 and g4, e4 (square 28) shifts by 24 and
            // gives 4 + 16 + 64 = 84.
            const int rankIndex = int(occ >> (s & 56)) & 127;
            // In this layout a file fills eight consecutive bits from rank 8 down to rank 1, so
            // the e-file starts at bit 32.
            const int fileIndex = int(pos.occRot90 >> ((s & 7) * 8)) & 127;
            const int a1h8Index = int(pos.occDiagA1H8 >> DiagA1H8Shift[s]) & 127;
            const int a8h1Index = int(pos.occDiagA8H1 >> DiagA8H1Shift[s]) & 127;
            ASSERT_EQ(RankMobility[s][rankIndex], PopCount(RankLookup(s)));
            ASSERT_EQ(FileMobility[s][fileIndex], PopCount(FileLookup(s)));
            ASSERT_EQ(DiagA1H8Mobility[s][a1h8Index], PopCount(DiagA1H8Lookup(s)));
            ASSERT_EQ(DiagA8H1Mobility[s][a8h1Index], PopCount(DiagA8H1Lookup(s)));
        }
    }
}

TEST_F(TablesTest, ConstantTables) {
    EXPECT_EQ(KnightAttacks[Sq("a1")], Squares({"b3", "c2"}));
    EXPECT_EQ(KingAttacks[Sq("h8")], Squares({"g8", "g7", "h7"}));
    EXPECT_EQ(WhitePawnAttacks[Sq("a2")], Squares({"b3"}));
    EXPECT_EQ(WhitePawnAttacks[Sq("e8")], 0u);
    EXPECT_EQ(BlackPawnAttacks[Sq("e1")], 0u);
    EXPECT_EQ(BlackPawnAttacks[Sq("h7")], Squares({"g6"}));
    EXPECT_EQ(RayNorth[Sq("e6")], Squares({"e7", "e8"}));
    EXPECT_EQ(RaySouthWest[Sq("c3")], Squares({"b2", "a1"}));
    EXPECT_EQ(RayNorthWest[Sq("b7")], Squares({"a8"}));
    EXPECT_EQ(RaySouthEast[Sq("g2")], Squares({"h1"}));
    EXPECT_EQ(RayEast[Sq("f3")], Squares({"g3", "h3"}));
    EXPECT_EQ(RayWest[Sq("b3")], Squares({"a3"}));
    // The mask covers the square's own file and the files beside it, strictly ahead of the pawn;
    // on the a-file just one neighbour exists.
    EXPECT_EQ(PassedMaskWhite[Sq("a6")], Squares({"a7", "b7", "a8", "b8"}));
    EXPECT_EQ(PassedMaskBlack[Sq("h3")], Squares({"g2", "h2", "g1", "h1"}));
    // The constant is the long diagonal, bits 0, 9, 18 and so on to 63; a1 itself lies on all
    // three lines and is removed.
    EXPECT_EQ(QueenRays[Sq("a1")], (FileAMask | RankMask[0] | 0x8040201008040201ull) & ~SquareBit[0]);
    for (Square s = 0; s < 64; s++) {
        EXPECT_EQ(SquareBit[s], Bitboard(1) << s);
        EXPECT_EQ(ClearBit[s], ~SquareBit[s]);
    }
    EXPECT_EQ(PawnSideInfo[0].pawnCode, 1);
    EXPECT_EQ(PawnSideInfo[1].pawnCode, 9);
    EXPECT_EQ(PawnSideInfo[0].pushDelta, 8);
    EXPECT_EQ(PawnSideInfo[1].pushDelta, -8);
    EXPECT_EQ(PawnSideInfo[0].frontSpan, RayNorth);
    EXPECT_EQ(PawnSideInfo[1].pawnAttacks, BlackPawnAttacks);
    EXPECT_EQ(PawnSideInfo[1].passedMask, PassedMaskBlack);
    // This is the rank a pawn promotes from, not the one it lands on: the seventh for White, the
    // second for Black.
    EXPECT_EQ(PawnSideInfo[0].promotionRank, 0x00FF000000000000ull);
    EXPECT_EQ(PawnSideInfo[1].promotionRank, 0x000000000000FF00ull);
}

}  // namespace

TEST(PopCount, EqualsBitByBitCount) {
    std::mt19937_64 random(15);
    // Besides the empty and the full set, these put bits at both ends of the word and on both
    // sides of the middle, where a count done in halves could go wrong.
    std::vector<Bitboard> sets = {0, ~Bitboard(0), 1, Bitboard(1) << 63, 0xFFFFFFFFull,
                                  0xFFFFFFFF00000000ull, 0x8000000180000001ull, 0x5555555555555555ull};
    for (int i = 0; i < 2000; i++) sets.push_back(random() & random() & random());
    for (int i = 0; i < 2000; i++) sets.push_back(random() | random());
    for (const Bitboard b : sets) {
        int bits = 0;
        for (int s = 0; s < 64; s++) bits += int(b >> s & 1);
        ASSERT_EQ(PopCount(b), bits) << std::hex << b;
    }
}

// The halves of the 32-bit scans meet between squares 31 and 32.
TEST(BitScan, LowestAndHighestSquareOfEverySet) {
    std::mt19937_64 random(16);
    std::vector<Bitboard> sets = {~Bitboard(0), 0xFFFFFFFFull, 0xFFFFFFFF00000000ull, 0x0000000180000000ull};
    for (int s = 0; s < 64; s++) sets.push_back(Bitboard(1) << s);
    for (int i = 0; i < 2000; i++) sets.push_back(random() & random() & random() & random());
    // The shift lowers the highest square by a varying amount; unshifted draws would nearly always
    // have it close to 63.
    for (int i = 0; i < 2000; i++) sets.push_back(random() >> (random() & 63));
    for (const Bitboard b : sets) {
        // The ANDs and shifts above can leave nothing, and the loops below need at least one bit
        // to stop at.
        if (!b) continue;
        int lowest = 0, highest = 63;
        while (!(b >> lowest & 1)) lowest++;
        while (!(b >> highest & 1)) highest--;
        ASSERT_EQ(LowestSquare(b), lowest) << std::hex << b;
        ASSERT_EQ(HighestSquare(b), highest) << std::hex << b;
        // PopLowest removes the bit from its argument, so it works on a copy and b stays whole for
        // the checks and messages.
        Bitboard rest = b;
        ASSERT_EQ(PopLowest(rest), lowest) << std::hex << b;
        // Subtracting 1 flips the lowest set bit and the zeros below it, so the AND clears just
        // that bit: 12 becomes 8.
        ASSERT_EQ(rest, b & (b - 1)) << std::hex << b;
    }
}
