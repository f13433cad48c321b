// Whether an ordinary move gives check, found out without making it. The futility test reads
// it, with the key the move leads to (KeyAfter), to skip the make and unmake of a move it prunes.
#pragma once
#include "board/types.h"

// Whether `move` (an ordinary move or a double step of the side to move) would check the enemy
// king: the man on its destination sees the king, or the square it leaves uncovers a slider of
// its side that does. The enemy king must not be in check already.
bool GivesCheck(Move move);

