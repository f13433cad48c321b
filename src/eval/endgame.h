// Knowledge of a few elementary endings, used when at most five men are left.
#pragma once
#include "board/types.h"

// Score bonus by the Chebyshev distance of two squares: near kings score high.
extern const int DistanceTable[8];

// Sum over all men but the kings of a weight per piece code; each count takes two bits.
int MaterialSignature();
// White-relative term of the known ending the material signature names, 0 for any other; only
// for positions of at most five men, where no count overflows its two bits.
int LateEndgameEval();
// Winning score of side's pawns against the lone enemy king, 0 when none wins by itself.
int PawnsVsKing(int side);
// Non-zero when side keeps or takes the opposition with the kings as they stand.
int Opposition(int side);
