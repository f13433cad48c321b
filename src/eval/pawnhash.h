// The pawn-structure cache: one entry per pawn key, always replaced.
#pragma once
#include <cstdint>

constexpr int PawnHashEntries = 16384;
constexpr uint64_t PawnHashMask = PawnHashEntries - 1;

// Everything the evaluation needs to know about a pawn skeleton. Files are bit sets, a = bit 0.
struct PawnInfo {
    uint64_t key;            // pawn key of the structure
    int16_t score;           // white-relative pawn score
    uint8_t whiteFiles;      // files holding a white pawn
    uint8_t whiteShelter;    // low nibble kingside (f, g, h), high nibble queenside (c, b, a)
    uint8_t blackFiles;
    uint8_t blackShelter;
    uint8_t passedFiles;     // files holding a passed pawn of either colour
    uint8_t candidateFiles;  // files holding a candidate passed pawn of either colour
    uint8_t outsideFlags;    // OutsideWhiteLeft | OutsideBlackLeft | OutsideWhiteRight | OutsideBlackRight
    uint8_t unused[7];       // explicit so that the entry is 24 bytes in 32- and 64-bit builds alike
};
static_assert(sizeof(PawnInfo) == 24, "the pawn hash entry is 24 bytes");

constexpr uint8_t OutsideWhiteLeft = 1, OutsideBlackLeft = 2, OutsideWhiteRight = 4, OutsideBlackRight = 8;

// Each search thread has its own table: the first thread's comes and goes with the transposition
// table; a helper's is kept from one of its searches to the next (search/threads.h).
extern constinit thread_local PawnInfo* PawnHashTable;

bool AcquirePawnHash();   // the calling thread's PawnHashTable
void ReleasePawnHash();
void ClearPawnHash();

PawnInfo* NewPawnHashTable();   // zeroed; nullptr without the memory
void FreePawnHashTable(PawnInfo* table);
void ClearPawnHashTable(PawnInfo* table);   // nullptr: nothing to clear
