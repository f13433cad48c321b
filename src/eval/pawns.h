// Pawn structure: the skeleton's score and facts, cached in the pawn hash table.
#pragma once
#include "board/types.h"
#include "pawnhash.h"

// Weights x/64 of the pawn terms (also read by the passed-pawn evaluation).
extern int PassedPawnWeight;
extern int PawnStructureWeight;
extern int ClosedPositionTerm;     // 0 switches the locked-pawns term off
extern int ClosedPositionWeight;

extern PawnInfo CurrentPawns;      // pawn information of the position being evaluated
extern uint64_t PawnHashProbes, PawnHashHits;

// Probe-or-compute for pos.pawnKey: copies the entry into CurrentPawns and returns it.
const PawnInfo& ProbePawnHash();
// Fresh computation of the entry for the current position, without touching the table.
void ComputePawnInfo(PawnInfo& info);
// One side's structure sum (good for that side); marks passed and candidate files in info.
int PawnStructure(int side, PawnInfo& info);
// King-shelter quality 0..15 in front of base square f2/c2 (white) or f7/c7 (black).
int ShelterNibble(int side, Square base);
