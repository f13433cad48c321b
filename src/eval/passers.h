// Passed pawns as far as pieces and kings decide: blockers, escorts, pairs, outside passers, races.
#pragma once
#include "board/types.h"
#include "pawnhash.h"

int PassedPawnEval(const PawnInfo& info);   // white-relative
// 0 when the enemy king is inside the pawn's square or the pawn stands on its last rank (set-up
// allows it), else the plies until it promotes unstopped.
int PromotionPlies(Square pawn);
