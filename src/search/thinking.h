// The thinking lines printed while the engine searches: the xboard and console lines, and the
// "info" lines of UCI mode.
#pragma once

// One line for the best move so far: mark 1 after a fail high ("!"), -1 after a fail low ("?").
// In UCI mode a line only when the best move changed or after a fail high.
void PrintThinking(int score, int mark);
// The line at the end of a pass over the root moves (mark -1: the pass failed low). The same as
// PrintThinking in xboard and console mode; in UCI mode the line of a completed iteration.
void PrintPassEnd(int score, int mark);

// A node count in 5 columns: in full below 100000, then in thousands ("k"), then millions ("m").
const char* FormatCount(unsigned n);

// Moves to mate of a score: positive when the side to move mates, negative when it is mated,
// 0 for no mate. The console, the xboard lines and the mate note all read mates through it.
int MateDistance(int score);

// Follows the score on an xboard line (and the analysis result) once a mate has been found.
constexpr const char* MateFoundText = "--> Shortest mate found!... ";
