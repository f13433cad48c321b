// Whether a move word that did not come from the generators is a legal move of the position on
// the board. The transposition table hands the search such words, and with several search
// threads an entry may have been written for another position.
#pragma once
#include "types.h"

// True exactly when the generators would write this word (its annotation bits aside) for the
// position on the board. The ply selects castleRights[ply] and epSquare[ply].
bool IsLegalMove(Move move, int ply);
