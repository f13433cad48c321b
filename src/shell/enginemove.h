// The engine's move in the game position, for every protocol: the book's when it has one, else
// the search's, and never anything but a legal move of the root list.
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
