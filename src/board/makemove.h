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
// The key MakeMove(move, ply) would leave, for an ordinary move or a double step, without making
// it; 0 for the other kinds.
uint64_t KeyAfter(Move move, int ply);
// The fifty-move count MakeMove(move, ply) would leave: 0 after a capture, a pawn move or a
// castling, one more than at ply after any other move.
inline int FiftyCountAfter(Move move, int ply) {
    const int kind = MoveKind(move);
    const bool resets = MoveCaptured(move) || TypeOf(MovePiece(move)) == Pawn || kind == CastleKingSide ||
                        kind == CastleQueenSide;
    return resets ? 0 : pos.fiftyCount[ply] + 1;
}
