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
