// Geometry of the board: constant tables and the line-attack tables built at start-up.
#pragma once
#include "types.h"

// Constant tables (built once by InitBoardTables before anything reads them, or constexpr).
extern Bitboard SquareBit[64], ClearBit[64], QueenRays[64];
extern Bitboard KnightAttacks[64], KingAttacks[64], WhitePawnAttacks[64], BlackPawnAttacks[64];
extern Bitboard RayNorth[64], RaySouth[64], RayEast[64], RayWest[64];
extern Bitboard RayNorthEast[64], RayNorthWest[64], RaySouthEast[64], RaySouthWest[64];
extern Bitboard PassedMaskWhite[64], PassedMaskBlack[64], RankMask[8];
extern Bitboard Rot90Bit[64], DiagA1H8Bit[64], DiagA8H1Bit[64];
extern uint8_t DiagA1H8Shift[64], DiagA8H1Shift[64];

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

constexpr int RankOf(Square s) { return s >> 3; }
constexpr int FileOf(Square s) { return s & 7; }
