// The pawn-structure cache: one entry per pawn key, always replaced.
#pragma once
#include <cstdint>

constexpr int PawnHashEntries = 16384;

struct PawnInfo {
    uint64_t key;
    uint8_t data[16];   // the fields of the pawn-structure entry (filled in by the pawn evaluation)
};
static_assert(sizeof(PawnInfo) == 24, "the pawn hash entry is 24 bytes");

extern PawnInfo* PawnHashTable;

bool AcquirePawnHash();
void ReleasePawnHash();
void ClearPawnHash();
