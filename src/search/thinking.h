// The thinking lines printed while the engine searches: the xboard and console lines, and the
// "info" lines of UCI mode.
#pragma once
#include <cstdint>

#include "board/types.h"
#include "records.h"

// One line for the best move so far: mark 1 after a fail high ("!"), -1 after a fail low ("?").
// In UCI mode a line only when the best move changed or after a fail high.
void PrintThinking(int score, int mark);
// The line at the end of a pass over the root moves (mark -1: the pass failed low). The same as
// PrintThinking in xboard and console mode; in UCI mode the line of a completed iteration.
void PrintPassEnd(int score, int mark);

// One line of a search with several (MultiPV): its score and principal variation.
struct RootLine {
    int score;
    int length;
    Move pv[PlyStackEntries];
};
// The lines of a completed iteration, given the best first: in UCI mode numbered by "multipv",
// best first; xboard and console thinking lines as PrintThinking writes them, under the same
// conditions, the best last for xboard.
void PrintLines(const RootLine* lines, int count);

// At the start of every search, once its clock is set: nothing of it has been printed yet.
void StartSearchReport();
// The milliseconds the running search has been reported over: from its start, also after a ponder
// hit has restarted the clock for the move, so that the nodes and the time of every report span
// the same search and their ratio is its real speed.
int32_t ReportedMs();
// The xboard thinking lines of the searches from now on start with this move text, until it is
// set again (empty: none). A ponder search's position is a move ahead of the interface's board:
// its lines name the reply it expects first, so that they read from the board.
void LeadLinesWith(const char* moveText);
// At each clock test of a UCI search: once it has run a second, a line with its depth, nodes,
// speed, time and the table's use whenever a second has passed without one, so that the
// interface's counts never stand still for longer.
void ReportProgress();
// The root move the search takes up, numbered from 1 in the root list's order: in UCI mode,
// once the search has run a second, an "info currmove" line.
void ReportCurrentMove(Move move, int number);
// At its end: when the search printed no line (it ended before the first iteration shown), one
// line of the given depth, score and best move, in UCI mode and for an xboard interface that
// reads thinking output.
void ReportUnshownSearch(int depth, int score, Move best);

// A node count in 5 columns: in full below 100000, then in thousands ("k"), then millions ("m").
const char* FormatCount(uint64_t n);

// Follows the score on an xboard line (and the analysis result) once a mate has been found.
constexpr const char* MateFoundText = "--> Shortest mate found!... ";
