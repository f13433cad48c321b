// The thinking lines printed while the engine searches.
#pragma once

// One line for the best move so far: mark 1 after a fail high ("!"), -1 after a fail low ("?").
void PrintThinking(int score, int mark);

// A node count in 5 columns: in full below 100000, then in thousands ("k"), then millions ("m").
const char* FormatCount(unsigned n);

// Moves to mate of a score: positive when the side to move mates, negative when it is mated,
// 0 for no mate. The console, the xboard lines and the mate note all read mates through it.
int MateDistance(int score);

// Follows the score on an xboard line (and the analysis result) once a mate has been found.
constexpr const char* MateFoundText = "--> Shortest mate found!... ";
