// The search driver: what the shell calls to get the engine's move.
#pragma once
#include "records.h"

extern int searchScore;      // score of the last search's best move, engine's point of view
extern int nodeCount;        // nodes of the last search
extern int iterationDepth;   // nominal depth of the last iteration started

Move Think();
