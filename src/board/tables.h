// Geometry of the board: constant tables and the line-attack tables built at start-up.
#pragma once
#include "types.h"

// Constant tables: compile-time data.
extern const Bitboard ClearBit[64], QueenRays[64];
extern const Bitboard OrthogonalRays[64], DiagonalRays[64];   // the rook's and the bishop's half of QueenRays
extern const Bitboard KnightAttacks[64], KingAttacks[64], WhitePawnAttacks[64], BlackPawnAttacks[64];
// Squares side's pawn on s attacks (diagonally ahead); enemy pawns there attack s.
inline Bitboard PawnAttackSquares(int side, Square s) { return side ? BlackPawnAttacks[s] : WhitePawnAttacks[s]; }
extern const Bitboard RayNorth[64], RaySouth[64], RayEast[64], RayWest[64];
extern const Bitboard RayNorthEast[64], RayNorthWest[64], RaySouthEast[64], RaySouthWest[64];
extern const Bitboard PassedMaskWhite[64], PassedMaskBlack[64], RankMask[8];
extern const uint8_t DiagA1H8Shift[64], DiagA8H1Shift[64];
// A square's bit in the normal and in the three rotated occupancies, the four tables in one
// block: the updates of a moving man reach all of them from one base address. Each table is
// also known by its own name.
struct OccupancyBits {
    Bitboard square[64], rot90[64], diagA1H8[64], diagA8H1[64];
};
extern const OccupancyBits SquareOccupancy;
inline constexpr const Bitboard (&SquareBit)[64] = SquareOccupancy.square;
inline constexpr const Bitboard (&Rot90Bit)[64] = SquareOccupancy.rot90;
inline constexpr const Bitboard (&DiagA1H8Bit)[64] = SquareOccupancy.diagA1H8;
inline constexpr const Bitboard (&DiagA8H1Bit)[64] = SquareOccupancy.diagA8H1;

// The ten working blocks acquired at start-up (432 KiB in all).
extern int32_t (*Direction)[64];
extern Bitboard (*Between)[64];
extern Bitboard (*RankAttacks)[128], (*FileAttacks)[128], (*DiagA1H8Attacks)[128], (*DiagA8H1Attacks)[128];
extern int32_t (*RankMobility)[128], (*FileMobility)[128], (*DiagA1H8Mobility)[128], (*DiagA8H1Mobility)[128];

struct PawnSide {
    int32_t pawnCode;
    int32_t pushDelta;
    const Bitboard* pawnAttacks;
    const Bitboard* frontSpan;
    const Bitboard* passedMask;
    Bitboard promotionRank;
};
extern PawnSide PawnSideInfo[2];   // index 0 white, 1 black

bool AcquireBoardTables();   // false when memory cannot be had
void ReleaseBoardTables();
void InitBoardTables();
void InitPawnSideInfo();

// The ray tables by step + 9 (steps -9..9; the steps that are no direction give empty rays).
extern const Bitboard* const RaysByStep[19];

// The squares beyond s in direction d (+-1, +-7, +-8, +-9); none for any other d in -9..9.
// A table rather than a switch: the step is data-dependent and a switch on it mispredicts.
inline Bitboard RayToward(Square s, int d) { return RaysByStep[d + 9][s]; }
// The nearest square of `occupied` beyond s in direction d, as a set (empty when there is none):
// the lowest square going up the board, the highest going down.
inline Bitboard NearestBeyond(Square s, int d, Bitboard occupied) {
    const Bitboard beyond = RayToward(s, d) & occupied;
    if (!beyond) return 0;
    return SquareBit[d > 0 ? LowestSquare(beyond) : HighestSquare(beyond)];
}

constexpr int RankOf(Square s) { return s >> 3; }
// The square one step behind s as `side`'s pawns move: the square a double step jumped over,
// seen from its destination, or the pawn that jumped, seen from that square.
constexpr Square SquareBehind(Square s, int side) { return side == White ? s - 8 : s + 8; }
constexpr int FileOf(Square s) { return s & 7; }

constexpr Bitboard FileAMask = 0x0101010101010101ull;
constexpr Bitboard FileHMask = 0x8080808080808080ull;
constexpr Bitboard Rank1Mask = 0xFFull, Rank2Mask = 0xFF00ull, Rank3Mask = 0xFF0000ull;
constexpr Bitboard Rank6Mask = 0xFF0000000000ull, Rank7Mask = 0xFF000000000000ull;
constexpr Bitboard Rank8Mask = 0xFF00000000000000ull;

// The squares the pawns of Side standing on `pawns` attack, all at once, toward the a-file and
// toward the h-file; PawnAttackSquares gives the same one pawn at a time.
template <int Side> constexpr Bitboard PawnCapturesTowardA(Bitboard pawns) {
    return Side == White ? (pawns & ~FileAMask) << 7 : (pawns & ~FileAMask) >> 9;
}
template <int Side> constexpr Bitboard PawnCapturesTowardH(Bitboard pawns) {
    return Side == White ? (pawns & ~FileHMask) << 9 : (pawns & ~FileHMask) >> 7;
}
template <int Side> constexpr Bitboard PawnCapturesOf(Bitboard pawns) {
    return PawnCapturesTowardA<Side>(pawns) | PawnCapturesTowardH<Side>(pawns);
}
