// The search driver: what the shell calls to get the engine's move. Its results (searchScore,
// nodeCount, iterationDepth) are in records.h.
#pragma once
#include "records.h"

Move Think();
