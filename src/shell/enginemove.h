// The engine's move in the game position, for every protocol: the book's when it has one, else
// the search's, and never anything but a legal move of the root list; and the reply the engine
// expects to it, which it ponders on and offers as a hint.
#pragma once
#include "board/types.h"

// The root-list entry of the move, with its check and mate bits; 0 when the move is not legal.
Move RootEntry(Move m);

// The book's move when the book is on and has a legal one for the position that the search may
// play (not left out), else 0.
Move BookChoice();

// The search's move (Think); should the search ever return something that is not legal here,
// the first legal move instead, with a note in the log. The root list must not be empty.
Move SearchChoice();

// The reply the engine expects to the best move of the search just ended, in the position before
// that move: the second move of the variation, or the table's move for the position after it when
// the last iteration was cut short; 0 when there is none or it is not legal.
Move ExpectedReply(Move best);

// The table's move for the game position when it is legal there, else 0.
Move TableMove();
