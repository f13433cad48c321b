// The transposition table, and beside it the first search thread's pawn hash table (the helpers'
// are the threads module's).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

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

// One 64-bit word of the table, which every search thread reads and writes while the others do.
// Each access is a relaxed atomic one: a whole word on a 64-bit build, two halves on a 32-bit
// one, which has no plain 64-bit load or store. So an entry may be read torn, its words (or
// halves) from different writes; the entry's check catches that.
#if UINTPTR_MAX > 0xFFFFFFFFu
class TableWord {
public:
    uint64_t Load() const { return std::atomic_ref<uint64_t>(word_).load(std::memory_order_relaxed); }
    void Store(uint64_t value) { std::atomic_ref<uint64_t>(word_).store(value, std::memory_order_relaxed); }
    // A plain access, which only a table no search thread uses may take.
    void SetBitsUnshared(uint64_t bits) { word_ |= bits; }

private:
    mutable uint64_t word_;
};
#else
class TableWord {
public:
    uint64_t Load() const {
        const uint64_t low = std::atomic_ref<uint32_t>(low_).load(std::memory_order_relaxed);
        return low | uint64_t(std::atomic_ref<uint32_t>(high_).load(std::memory_order_relaxed)) << 32;
    }
    void Store(uint64_t value) {
        std::atomic_ref<uint32_t>(low_).store(uint32_t(value), std::memory_order_relaxed);
        std::atomic_ref<uint32_t>(high_).store(uint32_t(value >> 32), std::memory_order_relaxed);
    }
    // A plain access, which only a table no search thread uses may take.
    void SetBitsUnshared(uint64_t bits) {
        low_ |= uint32_t(bits);
        high_ |= uint32_t(bits >> 32);
    }

private:
    mutable uint32_t low_, high_;
};
#endif

// Buckets of two entries: slot 0 keeps the deepest recent result, slot 1 everything else. The
// key is stored combined with the data, so that a probe accepts an entry only when both words
// come from one write for the position it looks for.
struct TTEntry {
    TableWord check;   // the key combined with the data (tt.cpp)
    TableWord data;    // bound 0-1, mate threat 2, score + 65536 3-19, depth 20-31, move 32-59, old 60
};
static_assert(sizeof(TTEntry) == 16, "a bucket is 32 bytes on every build");
// The key of the position an entry was written for, as a probe reads it from the entry.
uint64_t EntryKey(const TTEntry& entry);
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
void ClearTT();             // the helpers' pawn tables are not cleared here (ClearHelperPawnTables)
bool ProbeTT(int ply, ProbeResult& out);
bool ReprobeTT(int ply, ProbeResult& out);
void StoreTT(int ply, int depth, int bound, int mateThreat, int score, Move move);
void AgeTT();   // between searches only, with no helper running
// Per mille of the table the running search has written or read, from a sample of its first
// entries; 0 without a table.
int HashFullPermille();
