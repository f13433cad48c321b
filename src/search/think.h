// The search driver: what the shell calls to get the engine's move. Its results (searchScore,
// nodeCount, iterationDepth) are in records.h.
#pragma once
#include "records.h"

Move Think();

// The root move the running iteration searches, counted from 0 in the root list's order: what
// a status request during an analysis reports.
extern int rootMoveIndex;

// The driver's view of the root, read by the clock test: 0 while settled, else the flags below.
extern int rootState;
constexpr int RootUnsettled = 1;   // a fail high, a fail low or a new best move is being resolved
constexpr int RootFailedLow = 2;   // the iteration failed low; outlives it by one iteration
