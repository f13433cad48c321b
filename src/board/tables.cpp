// The board's geometric tables. The constant ones are evaluated by the compiler; the line
// attack tables, Direction and Between live in blocks acquired at start-up.
#include "tables.h"
#include <cstdlib>
#include <initializer_list>

namespace {

// Expands to f(0), f(1), ..., f(63): lets a constexpr rule initialise a plain array.
#define K8(f, r) f(r * 8 + 0), f(r * 8 + 1), f(r * 8 + 2), f(r * 8 + 3), f(r * 8 + 4), \
                 f(r * 8 + 5), f(r * 8 + 6), f(r * 8 + 7)
// The argument is pasted as text in front of each index, so it must name a function of one square.
// The values come out in square order, which makes entry s of an array belong to square s.
#define K64(f) K8(f, 0), K8(f, 1), K8(f, 2), K8(f, 3), K8(f, 4), K8(f, 5), K8(f, 6), K8(f, 7)

constexpr bool OnBoard(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }
constexpr Bitboard Bit(int rank, int file) { return Bitboard(1) << (rank * 8 + file); }

// The start square is not part of the ray. One of dr and df must be non-zero, or the walk would
// never leave the board. From square 0 with (1, 1) it sets 9, 18 and so on up to 63.
constexpr Bitboard Ray(Square s, int dr, int df) {
    Bitboard b = 0;
    for (int r = RankOf(s) + dr, f = FileOf(s) + df; OnBoard(r, f); r += dr, f += df) b |= Bit(r, f);
    return b;
}

// Rank and file are checked separately, so a step over the edge is dropped and does not wrap: a
// knight on h1 (7) stepping {1, 2} would reach file 9 and adds nothing.
constexpr Bitboard Steps(Square s, const int (&d)[8][2]) {
    Bitboard b = 0;
    for (const auto& step : d) {
        int r = RankOf(s) + step[0], f = FileOf(s) + step[1];
        if (OnBoard(r, f)) b |= Bit(r, f);
    }
    return b;
}

constexpr int KnightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int KingSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

constexpr Bitboard SquareBitOf(Square s) { return Bitboard(1) << s; }
constexpr Bitboard ClearBitOf(Square s) { return ~SquareBitOf(s); }
constexpr Bitboard NorthOf(Square s) { return Ray(s, 1, 0); }
constexpr Bitboard SouthOf(Square s) { return Ray(s, -1, 0); }
constexpr Bitboard EastOf(Square s) { return Ray(s, 0, 1); }
constexpr Bitboard WestOf(Square s) { return Ray(s, 0, -1); }
constexpr Bitboard NorthEastOf(Square s) { return Ray(s, 1, 1); }
constexpr Bitboard NorthWestOf(Square s) { return Ray(s, 1, -1); }
constexpr Bitboard SouthEastOf(Square s) { return Ray(s, -1, 1); }
constexpr Bitboard SouthWestOf(Square s) { return Ray(s, -1, -1); }
constexpr Bitboard OrthogonalRaysOf(Square s) { return NorthOf(s) | SouthOf(s) | EastOf(s) | WestOf(s); }
constexpr Bitboard DiagonalRaysOf(Square s) {
    return NorthEastOf(s) | NorthWestOf(s) | SouthEastOf(s) | SouthWestOf(s);
}
constexpr Bitboard QueenRaysOf(Square s) { return OrthogonalRaysOf(s) | DiagonalRaysOf(s); }
constexpr Bitboard KnightOf(Square s) { return Steps(s, KnightSteps); }
constexpr Bitboard KingOf(Square s) { return Steps(s, KingSteps); }
// The two squares a pawn on s attacks, one rank forward in direction dr (+1 white, -1 black).
constexpr Bitboard PawnCapturesOf(Square s, int dr) {
    Bitboard b = 0;
    for (int df : {-1, 1})
        if (OnBoard(RankOf(s) + dr, FileOf(s) + df)) b |= Bit(RankOf(s) + dr, FileOf(s) + df);
    return b;
}
constexpr Bitboard WhitePawnOf(Square s) { return PawnCapturesOf(s, 1); }
constexpr Bitboard BlackPawnOf(Square s) { return PawnCapturesOf(s, -1); }
// Includes the square's own file as well as its neighbours; on the a- and h-file two files remain.
constexpr Bitboard AdjacentFiles(Square s) {
    Bitboard b = 0;
    for (int f = FileOf(s) - 1; f <= FileOf(s) + 1; f++)
        if (f >= 0 && f < 8) b |= FileAMask << f;
    return b;
}
// Every square ahead on the three files. Rank index 7 is handled apart because its shift would be
// 64, which is undefined for a 64-bit value. For e2 (12) the shift is 16, leaving files d to f
// from rank index 2 upwards.
constexpr Bitboard PassedWhiteOf(Square s) {
    return RankOf(s) == 7 ? 0 : AdjacentFiles(s) & (~Bitboard(0) << (RankOf(s) * 8 + 8));
}
// Subtracting 1 leaves all the bits below the pawn's rank, so rank index 0 yields an empty mask
// without a special case.
constexpr Bitboard PassedBlackOf(Square s) {
    return AdjacentFiles(s) & ((Bitboard(1) << (RankOf(s) * 8)) - 1);
}

// The rotated layouts: each line's squares are consecutive bits, in the order of LinePosition.
constexpr int DiagA1H8Start(int d) {   // d = file - rank; diagonals laid out for d = 7 down to -7
    // Adds up the lengths of the diagonals laid out earlier: d = 7 starts at bit 0, d = 6 at 1, d
    // = 5 at 3 and the long diagonal d = 0 at 28.
    int start = 0;
    for (int e = 7; e > d; e--) start += 8 - (e < 0 ? -e : e);
    return start;
}
constexpr int DiagA8H1Start(int d) {   // d = file + rank; diagonals laid out for d = 0 up to 14
    int start = 0;
    for (int e = 0; e < d; e++) start += e <= 7 ? e + 1 : 15 - e;
    return start;
}
constexpr int Min(int a, int b) { return a < b ? a : b; }
// Counts steps from the diagonal's lower left end, which lies on rank index 0 or file 0, so the
// smaller coordinate is the distance.
constexpr int A1H8Position(Square s) { return Min(RankOf(s), FileOf(s)); }
// Counts from the upper left end instead, hence the mirrored rank.
constexpr int A8H1Position(Square s) { return Min(7 - RankOf(s), FileOf(s)); }
constexpr int A1H8ShiftOf(Square s) { return DiagA1H8Start(FileOf(s) - RankOf(s)); }
constexpr int A8H1ShiftOf(Square s) { return DiagA8H1Start(FileOf(s) + RankOf(s)); }
// Each file becomes one byte, with rank index 7 in its lowest bit. FileLookup depends on this when
// it shifts by file * 8, and FilePosition must number the squares the same way.
constexpr Bitboard Rot90BitOf(Square s) { return Bitboard(1) << (FileOf(s) * 8 + 7 - RankOf(s)); }
// For d3 (19), d is 1, the diagonal starts at bit 21 and the position is 2, so the bit is 23.
constexpr Bitboard A1H8BitOf(Square s) { return Bitboard(1) << (A1H8ShiftOf(s) + A1H8Position(s)); }
constexpr Bitboard A8H1BitOf(Square s) { return Bitboard(1) << (A8H1ShiftOf(s) + A8H1Position(s)); }

constexpr Bitboard RankMaskOf(int r) { return Rank1Mask << (r * 8); }

}  // namespace

extern const Bitboard ClearBit[64] = {K64(ClearBitOf)};
extern const Bitboard QueenRays[64] = {K64(QueenRaysOf)};
extern const Bitboard OrthogonalRays[64] = {K64(OrthogonalRaysOf)};
extern const Bitboard DiagonalRays[64] = {K64(DiagonalRaysOf)};
extern const Bitboard KnightAttacks[64] = {K64(KnightOf)};
extern const Bitboard KingAttacks[64] = {K64(KingOf)};
extern const Bitboard WhitePawnAttacks[64] = {K64(WhitePawnOf)};
extern const Bitboard BlackPawnAttacks[64] = {K64(BlackPawnOf)};
extern const Bitboard RayNorth[64] = {K64(NorthOf)};
extern const Bitboard RaySouth[64] = {K64(SouthOf)};
extern const Bitboard RayEast[64] = {K64(EastOf)};
extern const Bitboard RayWest[64] = {K64(WestOf)};
extern const Bitboard RayNorthEast[64] = {K64(NorthEastOf)};
extern const Bitboard RayNorthWest[64] = {K64(NorthWestOf)};
extern const Bitboard RaySouthEast[64] = {K64(SouthEastOf)};
extern const Bitboard RaySouthWest[64] = {K64(SouthWestOf)};
namespace {
// An all-empty table lets RaysByStep hold a valid pointer for steps that are no direction.
constexpr Bitboard NoRay[64] = {};
}  // namespace
// Indexed by step + 9: -9 is entry 0, -1 is entry 8, +1 is entry 10 and +9 is entry 18. Step 0,
// which Direction holds for unaligned squares, lands on entry 9 and gives an empty ray.
extern const Bitboard* const RaysByStep[19] = {
    RaySouthWest, RaySouth, RaySouthEast, NoRay, NoRay, NoRay, NoRay, NoRay, RayWest, NoRay,
    RayEast, NoRay, NoRay, NoRay, NoRay, NoRay, RayNorthWest, RayNorth, RayNorthEast,
};
extern const Bitboard PassedMaskWhite[64] = {K64(PassedWhiteOf)};
extern const Bitboard PassedMaskBlack[64] = {K64(PassedBlackOf)};
extern const Bitboard RankMask[8] = {RankMaskOf(0), RankMaskOf(1), RankMaskOf(2), RankMaskOf(3),
                                     RankMaskOf(4), RankMaskOf(5), RankMaskOf(6), RankMaskOf(7)};
// The four layouts must stay in the member order of OccupancyBits, since the initialiser goes by
// position.
extern const OccupancyBits SquareOccupancy = {{K64(SquareBitOf)}, {K64(Rot90BitOf)}, {K64(A1H8BitOf)}, {K64(A8H1BitOf)}};
extern const uint8_t DiagA1H8Shift[64] = {K64(A1H8ShiftOf)};
extern const uint8_t DiagA8H1Shift[64] = {K64(A8H1ShiftOf)};

#undef K64
#undef K8

// These pointers are null until AcquireBoardTables succeeds, and the blocks hold no usable values
// until InitBoardTables has filled them.
int32_t (*Direction)[64];
Bitboard (*Between)[64];
Bitboard (*RankAttacks)[128], (*FileAttacks)[128], (*DiagA1H8Attacks)[128], (*DiagA8H1Attacks)[128];
int32_t (*RankMobility)[128], (*FileMobility)[128], (*DiagA1H8Mobility)[128], (*DiagA8H1Mobility)[128];
PawnSide PawnSideInfo[2];

namespace {

// T is a whole row, so 64 rows are requested: 64 * 64 * 4 = 16384 bytes for Direction. The memory
// is not cleared.
template <typename T> bool Acquire(T*& block) {
    block = static_cast<T*>(std::malloc(sizeof(T) * 64));
    return block != nullptr;
}

// Resetting the pointer makes a second release harmless, as freeing null does nothing; a partly
// acquired set can be released for the same reason.
template <typename T> void Release(T*& block) {
    std::free(block);
    block = nullptr;
}

// One line type: how a square maps to its line and its place on it.
struct LineKind {
    // positionOf must number squares in the bit order of the matching occupancy layout, because
    // BuildLineTable tests index bits by position.
    int (*lineOf)(Square);
    int (*positionOf)(Square);
    int (*lengthOf)(Square);
};

int RankLine(Square s) { return RankOf(s); }
int FileLine(Square s) { return FileOf(s); }
int A1H8Line(Square s) { return FileOf(s) - RankOf(s); }
int A8H1Line(Square s) { return FileOf(s) + RankOf(s); }
int FilePosition(Square s) { return 7 - RankOf(s); }
int RankPosition(Square s) { return FileOf(s); }
int A1H8Pos(Square s) { return A1H8Position(s); }
int A8H1Pos(Square s) { return A8H1Position(s); }
int FullLength(Square) { return 8; }
// The long diagonal has 8 squares and each step away from it loses one, down to 1 in the corner.
int A1H8Length(Square s) { int d = FileOf(s) - RankOf(s); return 8 - (d < 0 ? -d : d); }
int A8H1Length(Square s) { int d = 7 - RankOf(s) - FileOf(s); return 8 - (d < 0 ? -d : d); }

// Fills one attack table and its mobility table by walking the line both ways from the square,
// stopping after the first occupied position of the 7-bit index.
void BuildLineTable(const LineKind& kind, Bitboard (*attacks)[128], int32_t (*mobility)[128]) {
    for (Square s = 0; s < 64; s++) {
        // Lists the squares of s's line by position. On a short diagonal the entries past its
        // length stay 0 and are not read.
        Square squareAt[8] = {};
        for (Square t = 0; t < 64; t++)
            if (kind.lineOf(t) == kind.lineOf(s)) squareAt[kind.positionOf(t)] = t;
        const int p = kind.positionOf(s), length = kind.lengthOf(s);
        // Seven bits are enough: a man at position 7 has nothing behind it, so it cannot change
        // the set. On short diagonals the upper index bits belong to neighbouring lines; the walk
        // ends at length and ignores them, yet all 128 entries need filling because a lookup can
        // produce any of them.
        for (int index = 0; index < 128; index++) {
            Bitboard set = 0;
            for (int q = p - 1; q >= 0; q--) {
                // The square is added before the blocker test, so the first man met is included
                // whatever its colour. On a rank with position 3 and index 34 (bits 1 and 5), the
                // set is 1, 2, 4, 5 and the mobility 4.
                set |= SquareBit[squareAt[q]];
                if (index >> q & 1) break;
            }
            for (int q = p + 1; q < length; q++) {
                set |= SquareBit[squareAt[q]];
                if (index >> q & 1) break;
            }
            attacks[s][index] = set;
            mobility[s][index] = PopCount(set);
        }
    }
}

int Sign(int x) { return (x > 0) - (x < 0); }

}  // namespace

// All or nothing: on failure every pointer is null again. It must succeed before InitBoardTables
// runs, and a repeated call needs a release first, since Acquire overwrites the pointers.
bool AcquireBoardTables() {
    // Every block is asked for, even after a failure, so that the release below finds them all.
    const bool acquired[] = {Acquire(Direction),       Acquire(Between),         Acquire(RankAttacks),
                             Acquire(FileAttacks),     Acquire(DiagA1H8Attacks), Acquire(DiagA8H1Attacks),
                             Acquire(RankMobility),    Acquire(FileMobility),    Acquire(DiagA1H8Mobility),
                             Acquire(DiagA8H1Mobility)};
    bool ok = true;
    for (bool a : acquired) ok = ok && a;
    if (!ok) ReleaseBoardTables();
    return ok;
}

void ReleaseBoardTables() {
    Release(Direction), Release(Between);
    Release(RankAttacks), Release(FileAttacks), Release(DiagA1H8Attacks), Release(DiagA8H1Attacks);
    Release(RankMobility), Release(FileMobility), Release(DiagA1H8Mobility), Release(DiagA8H1Mobility);
}

void InitBoardTables() {
    for (Square a = 0; a < 64; a++)
        for (Square b = 0; b < 64; b++) {
            Direction[a][b] = 0;
            // All ones marks a pair on no common line, including a square with itself. Aligned
            // neighbours get 0, so the two cases stay distinct.
            Between[a][b] = ~Bitboard(0);
            if (!(QueenRays[a] & SquareBit[b])) continue;
            // From a1 (0) to d4 (27) the step is 8 + 1 = 9, and Between collects 9 and 18. The
            // loop must reach b because the ray test has shown that it lies on this line.
            const int step = Sign(RankOf(b) - RankOf(a)) * 8 + Sign(FileOf(b) - FileOf(a));
            Direction[a][b] = step;
            Between[a][b] = 0;
            for (Square s = a + step; s != b; s += step) Between[a][b] |= SquareBit[s];
        }
    // Each kind is paired with the tables that its own lookup reads; swapping two would index one
    // layout with the occupancy of another.
    BuildLineTable({RankLine, RankPosition, FullLength}, RankAttacks, RankMobility);
    BuildLineTable({FileLine, FilePosition, FullLength}, FileAttacks, FileMobility);
    BuildLineTable({A1H8Line, A1H8Pos, A1H8Length}, DiagA1H8Attacks, DiagA1H8Mobility);
    BuildLineTable({A8H1Line, A8H1Pos, A8H1Length}, DiagA8H1Attacks, DiagA8H1Mobility);
}

// Entry 0 is white and 1 black, as in KingIndex. Only constant tables are referenced, so this does
// not depend on the acquired blocks. The last field is the rank from which the next step promotes.
void InitPawnSideInfo() {
    PawnSideInfo[0] = {Pawn, 8, WhitePawnAttacks, RayNorth, PassedMaskWhite, Rank7Mask};
    PawnSideInfo[1] = {Black + Pawn, -8, BlackPawnAttacks, RaySouth, PassedMaskBlack, Rank2Mask};
}
