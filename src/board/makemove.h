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
template <int Changes = FromAndTo> inline void MoveMan(int code, Square from, Square to) {
    const Bitboard fromTo = SquareBit[from] | SquareBit[to];
    pos.board[from] = 0;
    pos.board[to] = code;
    pos.pieceBB[code] ^= fromTo;
    pos.pieceBB[ColourOf(code)] ^= fromTo;
    if (IsDiagonalSlider(code)) pos.pieceBB[DiagonalSlot] ^= fromTo;
    if (IsOrthogonalSlider(code)) pos.pieceBB[OrthogonalSlot] ^= fromTo;
    if (Changes & FromOnly) ToggleRotated(from);
    if (Changes & ToOnly) ToggleRotated(to);
    const uint64_t keys = ZobristKeys[code][from] ^ ZobristKeys[code][to];
    pos.hashKey ^= keys;
    if (TypeOf(code) == Pawn) pos.pawnKey ^= keys;
    pos.pieceSquareSum += PieceSquareValue[code][to] - PieceSquareValue[code][from];
}
