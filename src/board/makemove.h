// Making and unmaking moves in place, with incremental keys; the null move.
#pragma once
#include "position.h"

// Plays a move generated for the current position; reads the per-ply state at ply and writes it
// at ply + 1.
void MakeMove(Move move, int ply);
// The exact inverse of MakeMove with the same arguments.
void UnmakeMove(Move move, int ply);
// Passes the turn; reads the per-ply state at ply and writes it at ply + 1.
void MakeNullMove(int ply);
// The exact inverse of MakeNullMove with the same argument.
void UnmakeNullMove(int ply);

// Which squares' occupancy a man's move changes: both, or only one when the other square stays
// occupied because a captured man leaves it or comes back to it.
constexpr int FromAndTo = 3, FromOnly = 1, ToOnly = 2;

// Moves a man between two squares in every representation (board, bitboards, keys, and the
// rotated occupancies of the squares whose occupancy changes); counters do not change.
// Unsigned indices: they need no sign extension on the way to an address.
template <int Changes = FromAndTo> inline void MoveMan(uint32_t code, uint32_t from, uint32_t to) {
    const OccupancyBits& o = SquareOccupancy;
    const Bitboard fromTo = o.square[from] | o.square[to];
    pos.board[from] = 0;
    pos.board[to] = int32_t(code);
    pos.pieceBB[code] ^= fromTo;
    pos.pieceBB[ColourOf(code)] ^= fromTo;
    if (IsDiagonalSlider(code)) pos.pieceBB[DiagonalSlot] ^= fromTo;
    if (IsOrthogonalSlider(code)) pos.pieceBB[OrthogonalSlot] ^= fromTo;
    if (Changes == FromAndTo) {
        pos.occRot90 ^= o.rot90[from] ^ o.rot90[to];
        pos.occDiagA1H8 ^= o.diagA1H8[from] ^ o.diagA1H8[to];
        pos.occDiagA8H1 ^= o.diagA8H1[from] ^ o.diagA8H1[to];
    } else {
        const uint32_t changed = Changes == FromOnly ? from : to;
        pos.occRot90 ^= o.rot90[changed];
        pos.occDiagA1H8 ^= o.diagA1H8[changed];
        pos.occDiagA8H1 ^= o.diagA8H1[changed];
    }
    const uint64_t* const keys = ZobristKeys[code];
    const uint64_t change = keys[from] ^ keys[to];
    pos.hashKey ^= change;
    if (TypeOf(code) == Pawn) pos.pawnKey ^= change;
    const int8_t* const values = PieceSquareValue[code].data();
    pos.pieceSquareSum += values[to] - values[from];
}
