// The principal-variation search below the root.
#pragma once
#include "../board/types.h"

// Score of the position at `ply` from the side to move's point of view. The caller has set
// plyStack[ply].inCheck and extFlags and, in check, generated the evasions into the ply's list.
int AlphaBeta(int alpha, int beta, int ply, int depth, int nullAllowed);

// Row ply of the principal variation becomes `move` followed by row ply + 1.
void UpdatePV(int ply, Move move);

// Whether the position at `ply` occurred before, 4, 6, ... plies back within the fifty-move
// count, first in the search line and then in the game; oneIsEnough or a second match.
int IsRepetition(int ply, int oneIsEnough);
