// The search driver: what the shell calls to get the engine's move. Its results (searchScore,
// nodeCount, iterationDepth) are in records.h.
#pragma once
#include "records.h"

Move Think();

// The root move the running iteration searches, counted from 0 in the root list's order: what
// a status request during an analysis reports.
extern int rootMoveIndex;
