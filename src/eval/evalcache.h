// The evaluation cache: what Evaluate found for a position, by the position's key, so that a
// position met again in the same search is not evaluated from nothing.
#pragma once
#include <cstdint>

// An entry holds the score before the lazy cut-off and, once some call got past it, the final
// score; both white-relative. Late-endgame scores never take the cut-off and are final at once.
struct EvalCacheEntry {
    uint64_t key;
    int32_t partial;
    int16_t full;
    uint8_t phase;
    uint8_t state;           // one of the states below
};
constexpr uint8_t EmptyEntry = 0, PartialOnly = 1, FullKnown = 2, FinalScore = 3;

constexpr int EvalCacheEntries = 1 << 18;

// The entry for the key, whichever position it holds now.
EvalCacheEntry& EvalCacheSlot(uint64_t key);
// Forgets every entry: the piece values or the weights of the own king's safety have changed.
void ClearEvalCache();
