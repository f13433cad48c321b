// The pawn hash table's memory: acquired and released with the transposition table, and zeroed
// whenever that table is cleared. What goes into an entry is decided in pawns.cpp.
#include "pawnhash.h"
#include <cstdlib>
#include <cstring>

constinit thread_local PawnInfo* PawnHashTable = nullptr;

// Zeroed by calloc: a page the search never reaches is never touched, which matters for the
// tables of many helper threads.
bool AcquirePawnHash() {
    PawnHashTable = static_cast<PawnInfo*>(std::calloc(PawnHashEntries, sizeof(PawnInfo)));
    return PawnHashTable != nullptr;
}
void ReleasePawnHash() {
    std::free(PawnHashTable);
    PawnHashTable = nullptr;
}
void ClearPawnHash() {
    if (PawnHashTable) std::memset(PawnHashTable, 0, sizeof(PawnInfo) * PawnHashEntries);
}
