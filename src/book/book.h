// The opening book compiled into the program.
#pragma once
#include "board/types.h"

extern unsigned char BookEnabled;

Move BookMove();   // a book move for the game position, or 0
