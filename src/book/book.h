// The opening book compiled into the program.
#pragma once
#include "../board/types.h"

extern unsigned char BookEnabled;

void SeedBook();     // seeds the book's random choice from the clock; runs once before main
Move BookMove();     // a book move for the game position, or 0
