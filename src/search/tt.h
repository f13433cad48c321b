// The transposition table (and the allocation of the evaluation's pawn hash table beside it).
#pragma once
#include <cstddef>

#include "board/types.h"

constexpr int BoundNull = 0, BoundLower = 1, BoundUpper = 2, BoundExact = 3;

extern int hashMegabytes;   // requested size; after AllocateTT the size obtained

struct ProbeResult {
    Move move;
    int bound;
    int mateThreat;
    int depth;
    int score;
};

// Buckets of two entries: slot 0 keeps the deepest recent result, slot 1 everything else.
struct TTEntry {
    uint64_t key;
    uint64_t data;   // bound 0-1, mate threat 2, score + 65536 3-19, depth 20-31, move 32-59, old 60
};
uint64_t TTEntryCount();                   // a power of two, or 0 without a table

// The table and the index mask of its buckets, read by the prefetch below.
extern TTEntry* TransTable;
extern uint64_t bucketMask;
// Starts loading the bucket of `key` from memory, so that a probe of it soon after finds it in
// the cache. Without a table this touches address 0, which a prefetch never faults on.
inline void PrefetchTT(uint64_t key) { __builtin_prefetch(TransTable + std::size_t(key & bucketMask)); }
const TTEntry* TTBucket(uint64_t key);     // the two slots a key maps to; nullptr without a table

int AllocateTT();           // 0 on success, 1 when the pawn hash table cannot be had
void ReleaseTT();
void ClearTT();
bool ProbeTT(int ply, ProbeResult& out);
bool ReprobeTT(int ply, ProbeResult& out);
void StoreTT(int ply, int depth, int bound, int mateThreat, int score, Move move);
void AgeTT();
// Per mille of the table the running search has written or read, from a sample of its first
// entries; 0 without a table.
int HashFullPermille();
