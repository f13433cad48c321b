// What an ordinary move would do, found out without making it: whether it gives check and the
// key of the position it leads to. The futility test reads them to skip the make and unmake of
// a move it prunes.
#pragma once
#include "board/types.h"

// Whether `move` (an ordinary move or a double step of the side to move) would check the enemy
// king: the man on its destination sees the king, or the square it leaves uncovers a slider of
// its side that does. The enemy king must not be in check already.
bool GivesCheck(Move move);

// The key after `move` if it is an ordinary move or a double step; 0 for the other kinds.
uint64_t KeyAfter(Move move, int ply);
