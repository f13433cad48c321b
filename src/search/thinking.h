// The thinking lines printed while the engine searches.
#pragma once

// One line for the best move so far: mark 1 after a fail high ("!"), -1 after a fail low ("?").
void PrintThinking(int score, int mark);

// A node count in 5 columns: in full below 100000, then in thousands ("k"), then millions ("m").
const char* FormatCount(unsigned n);

// Moves to mate of a score: positive when the side to move mates, negative when it is mated.
int MovesToMate(int score);
