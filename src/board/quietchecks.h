// Quiet moves that give check, for the quiescence search.
#pragma once
#include "types.h"

// The legal non-capturing, non-promoting, non-castling moves that give check: discovered checks
// first, marked DiscoveredCheckFlags, then direct checks, marked GivesCheckFlag. The side to
// move must not be in check; the ply is not used.
MoveEntry* GenerateQuietChecks(MoveEntry* list, int ply);
