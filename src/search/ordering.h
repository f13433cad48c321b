// The order in which a node tries its moves, and the history and killer tables that learn it.
#pragma once
#include "board/types.h"

// Stable in-place sort of [first, last) by score, highest first: an entry passes another only
// with a strictly greater score, so equal scores keep generation order.
void SortByScore(MoveEntry* first, MoveEntry* last);

// Moves the entry at p to the front of [first, p], shifting the ones before it back by one.
void MoveToFront(MoveEntry* first, MoveEntry* p);

// Captures: the plain gain by piece values, or the exchange value when that is not positive.
void OrderCaptures(MoveEntry* first, MoveEntry* last);
// Quiet moves (and the losing captures left behind): killers first, then history.
void OrderQuiets(MoveEntry* first, MoveEntry* last, int ply);
// Evasions: captures and killers to the front, the hash move first of all.
void OrderEvasions(MoveEntry* first, MoveEntry* last, int ply);
// Removes the ply's hash move from [first, last) (the list's end moves back) and clears it.
void DropMove(MoveEntry* first, MoveEntry* last, int ply);
// Learns from a cutoff or a best move: history by depth squared, and the ply's killers.
void RewardMove(Move move, int ply, int depth);
