// The principal-variation search below the root.
#pragma once
#include "board/types.h"

// Score of the position at `ply` from the side to move's point of view. The caller has set
// plyStack[ply].inCheck and extFlags and, in check, generated the evasions into the ply's list.
int AlphaBeta(int alpha, int beta, int ply, int depth, int nullAllowed);

// Row ply of the principal variation becomes `move` followed by row ply + 1.
void UpdatePV(int ply, Move move);
// Row ply of the principal variation becomes `move` alone (a mate, or a table hit that ends the
// node).
void SetSingleMovePV(int ply, Move move);

// Whether the position at `ply` occurred before, 4, 6, ... plies back within the fifty-move
// count, first in the search line and then in the game; oneIsEnough or a second match.
int IsRepetition(int ply, int oneIsEnough);
// The same for a position not on the board, by its key and fifty-move count at `ply`.
int RepeatsEarlier(uint64_t key, int fifty, int ply, int oneIsEnough);

// Draw by repetition, by the fifty-move rule or for want of mating material, after the move
// made at ply (the position is that of ply + 1). From ply 3 on one earlier occurrence is enough;
// nearer the root, where the move is actually played, it takes the third. A mate given on the
// hundredth ply is no draw.
bool DrawnAfterMove(int ply);
