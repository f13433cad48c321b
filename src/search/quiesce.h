// The quiescence search: captures (and for a few plies checks) until the position is quiet.
#pragma once

// Entry point from AlphaBeta. Handles a side in check with the evasions its parent generated,
// detects mates given by its own checking moves, and tries quiet checks while checkPlies >= 1.
int Quiesce(int alpha, int beta, int ply, int checkPlies);
// Captures only, legality tested after each move; never looks at checks.
int QuiesceCaptures(int alpha, int beta, int ply);
