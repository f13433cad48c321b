#include "pawns.h"
#include "../board/position.h"

int PassedPawnWeight = 64;
int PawnStructureWeight = 64;
int ClosedPositionTerm = 1;
int ClosedPositionWeight = 64;

PawnInfo CurrentPawns;
uint64_t PawnHashProbes = 0, PawnHashHits = 0;

void ComputePawnInfo(PawnInfo& info) {
    info = PawnInfo{};
    info.key = pos.pawnKey;
}

int PawnStructure(int, PawnInfo&) { return 0; }
int ShelterNibble(int, Square) { return 0; }

const PawnInfo& ProbePawnHash() {
    ComputePawnInfo(CurrentPawns);
    return CurrentPawns;
}
