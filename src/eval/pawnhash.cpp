// The pawn hash table's memory: the first search thread's acquired and released with the
// transposition table, a helper's kept by the parallel search, each zeroed whenever the
// transposition table is cleared. What goes into an entry is decided in pawns.cpp.
#include "pawnhash.h"
#include <cstdlib>
#include <cstring>

constinit thread_local PawnInfo* PawnHashTable = nullptr;

// Zeroed by calloc: a page the search never reaches is never touched, which matters for the
// tables of many helper threads.
PawnInfo* NewPawnHashTable() { return static_cast<PawnInfo*>(std::calloc(PawnHashEntries, sizeof(PawnInfo))); }
void FreePawnHashTable(PawnInfo* table) { std::free(table); }
void ClearPawnHashTable(PawnInfo* table) {
    if (table) std::memset(table, 0, sizeof(PawnInfo) * PawnHashEntries);
}

bool AcquirePawnHash() {
    PawnHashTable = NewPawnHashTable();
    return PawnHashTable != nullptr;
}
void ReleasePawnHash() {
    FreePawnHashTable(PawnHashTable);
    PawnHashTable = nullptr;
}
void ClearPawnHash() { ClearPawnHashTable(PawnHashTable); }
