// The opening book compiled into the program.
#pragma once
#include "board/types.h"

extern unsigned char BookEnabled;

Move BookMove();   // a book move for the game position, or 0

// Every move the book holds for the game position, in stored order, with its weight (percent),
// whether or not the book is on; each is the legal move its text names. Returns how many
// (at most MaxBookListing), 0 when the book has none for the position.
constexpr int MaxBookListing = 32;
int ListBookMoves(Move moves[MaxBookListing], int weights[MaxBookListing]);
