// Without a table (a request below 2 MB, or no memory at all) the search runs unaided: probes
// miss and stores are dropped.
//
// The table's memory is taken and touched whole where it is sized (tablememory.h), so that the
// first search does not pay for its pages; it is cleared again only once something was written
// to it. Clearing and aging a large table run on several threads.
//
// All search threads share the table and take no lock. An entry holds its data and, instead of
// the bare key, the key combined with the data: an entry whose words come from different writes
// gives back another key, and the probe misses. A 32-bit build writes each word in two halves, so
// there the key is combined with a scramble that spreads every bit of the data over both halves,
// so that no mixture of halves can keep the key a probe looks for either. The old mark stays out
// of it: aging and the probe that clears the mark rewrite the data word alone.
#include "tt.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "eval/pawnhash.h"
#include "tablememory.h"

int hashMegabytes = 16;

TTEntry* TransTable = nullptr;
uint64_t bucketMask = 0;

namespace {

uint64_t TTEntries = 0;
std::atomic<bool> written = false;   // something may be non-zero since the last clear

constexpr uint64_t EntriesPerHalfMegabyte = 32768;
constexpr uint64_t MinimumEntries = 65536;
constexpr uint64_t Megabyte = 1048576;
constexpr int MinimumMegabytes = 2;
constexpr uint64_t HashFullSample = 1000;   // entries; no table has fewer
constexpr uint64_t EntriesPerThread = uint64_t(4) << 20;   // 64 MB: a smaller pass is not split

constexpr int ScoreShift = 3, DepthShift = 20, MoveShift = 32;
constexpr uint64_t BoundMask = 3, MateThreatBit = 1ull << 2;
constexpr uint64_t OldMark = 1ull << 60;
constexpr int ScoreOffset = 65536;
constexpr uint64_t ScoreMask = 0x1FFFF, DepthMask = 0xFFF, MoveMask = 0x0FFFFFFF;

// Half of the machine's memory, and never more than a quarter of the address space: a table
// the machine cannot really hold would get the engine killed when it is cleared.
uint64_t MegabytesLimit() {
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    uint64_t limit = SIZE_MAX / 4 / Megabyte;
    if (pages > 0 && pageSize > 0) {
        uint64_t half = uint64_t(pages) / 2 * uint64_t(pageSize) / Megabyte;
        if (half < limit) limit = half;
    }
    return limit;
}

// The smallest power of two above the entries that fill half the megabytes asked for, so that
// the table fills more than half of them and never more than all; at least MinimumEntries.
uint64_t TableEntriesFor(uint64_t halfSizeEntries) {
    if (halfSizeEntries < MinimumEntries) return MinimumEntries;
    uint64_t entries = MinimumEntries;
    while (entries <= halfSizeEntries) entries <<= 1;
    return entries;
}

int ScoreFromTable(int stored, int ply) {
    if (stored > MateBound) return stored - ply;
    if (stored < -MateBound) return stored + ply;
    return stored;
}

int ScoreToTable(int score, int ply) {
    if (score > MateBound) return score + ply;
    if (score < -MateBound) return score - ply;
    return score;
}

int StoredDepth(uint64_t data) { return int((data >> DepthShift) & DepthMask); }
Move StoredMove(uint64_t data) { return Move((data >> MoveShift) & MoveMask); }

#if UINTPTR_MAX > 0xFFFFFFFFu
// Words are read and written whole: the data itself is all the check needs.
constexpr uint64_t Scramble(uint64_t data) { return data & ~OldMark; }
#else
// Both halves of the data folded into 32 bits, the upper one turned by half its width so that
// the fields of the two halves (the move above, bound, score and depth below) do not line up, and
// the fold in each half of the result.
constexpr uint64_t Scramble(uint64_t data) {
    const uint32_t high = uint32_t((data & ~OldMark) >> 32), fold = uint32_t(data) ^ (high << 16 | high >> 16);
    return uint64_t(fold) << 32 | fold;
}
#endif
constexpr uint64_t CheckOf(uint64_t key, uint64_t data) { return key ^ Scramble(data); }

// Whether the entry holds the key, judged on its data word as read into `data`.
bool Holds(const TTEntry& entry, uint64_t data, uint64_t key) { return entry.check.Load() == CheckOf(key, data); }

void Write(TTEntry& entry, uint64_t key, uint64_t data) {
    entry.check.Store(CheckOf(key, data));
    entry.data.Store(data);
}

// Read-mostly: once set, the flag's cache line is not written again by every store.
void MarkWritten() {
    if (!written.load(std::memory_order_relaxed)) written.store(true, std::memory_order_relaxed);
}

bool Probe(int ply, ProbeResult& out) {
    if (!TransTable) return false;
    const uint64_t key = pos.hashKey;
    TTEntry* entry = TransTable + size_t(key & bucketMask);
    uint64_t data = entry->data.Load();
    if (!Holds(*entry, data, key)) {
        ++entry;
        data = entry->data.Load();
        if (!Holds(*entry, data, key)) return false;
    }
    if (data & OldMark) {
        data &= ~OldMark;
        entry->data.Store(data);
    }
    out.move = StoredMove(data);
    out.bound = int(data & BoundMask);
    out.mateThreat = (data & MateThreatBit) ? 1 : 0;
    out.score = ScoreFromTable(int((data >> ScoreShift) & ScoreMask) - ScoreOffset, ply);
    out.depth = StoredDepth(data);
    return true;
}

void ClearEntries(uint64_t begin, uint64_t end, void*) {
    std::memset(static_cast<void*>(TransTable + begin), 0, size_t((end - begin) * sizeof(TTEntry)));
}

// Between searches, so without atomic accesses, which would keep the loop from running on whole
// vectors.
void AgeEntries(uint64_t begin, uint64_t end, void*) {
    for (uint64_t i = begin; i < end; i++) TransTable[i].data.SetBitsUnshared(OldMark);
}

}  // namespace

int AllocateTT() {
    ReleaseTT();   // a second call replaces the tables instead of losing them
    if (!AcquirePawnHash()) return 1;
    uint64_t megabytes = hashMegabytes < 0 ? 0 : uint64_t(hashMegabytes);
    const uint64_t limit = MegabytesLimit();
    if (megabytes > limit) megabytes = limit;
    uint64_t halfSizeEntries = megabytes * EntriesPerHalfMegabyte;
    for (; megabytes >= MinimumMegabytes; megabytes--, halfSizeEntries -= EntriesPerHalfMegabyte) {
        const uint64_t entries = TableEntriesFor(halfSizeEntries);
        TransTable = static_cast<TTEntry*>(AllocateTableMemory(size_t(entries) * sizeof(TTEntry)));
        if (!TransTable) continue;
        TTEntries = entries;
        bucketMask = (entries - 1) & ~1ull;
        hashMegabytes = int(entries * sizeof(TTEntry) / Megabyte);
        written.store(false, std::memory_order_relaxed);
        ClearTT();
        return 0;
    }
    TTEntries = 0;
    bucketMask = 0;
    hashMegabytes = 0;
    ClearTT();
    return 0;
}

void ReleaseTT() {
    FreeTableMemory(TransTable);
    TransTable = nullptr;
    TTEntries = 0;
    bucketMask = 0;
    ReleasePawnHash();
}

void ClearTT() {
    if (TransTable && written.load(std::memory_order_relaxed)) ForEachPart(TTEntries, EntriesPerThread, ClearEntries, nullptr);
    written.store(false, std::memory_order_relaxed);
    ClearPawnHash();
}

uint64_t TTEntryCount() { return TTEntries; }

uint64_t EntryKey(const TTEntry& entry) { return entry.check.Load() ^ Scramble(entry.data.Load()); }

const TTEntry* TTBucket(uint64_t key) { return TransTable ? TransTable + size_t(key & bucketMask) : nullptr; }

bool ProbeTT(int ply, ProbeResult& out) { return Probe(ply, out); }

bool ReprobeTT(int ply, ProbeResult& out) { return Probe(ply, out); }

void StoreTT(int ply, int depth, int bound, int mateThreat, int score, Move move) {
    if (!TransTable) return;
    MarkWritten();
    const uint64_t key = pos.hashKey;
    TTEntry* bucket = TransTable + size_t(key & bucketMask);
    TTEntry* target = &bucket[1];
    const uint64_t data0 = bucket[0].data.Load();
    if (Holds(bucket[0], data0, key)) {
        target = &bucket[0];
        if (!move) move = StoredMove(data0);
    } else if ((data0 & OldMark) || depth >= StoredDepth(data0)) {
        if (!move) {
            const uint64_t data1 = bucket[1].data.Load();
            if (Holds(bucket[1], data1, key)) move = StoredMove(data1);
        }
        bucket[1].check.Store(bucket[0].check.Load());
        bucket[1].data.Store(data0);
        target = &bucket[0];
    }
    const uint64_t storedDepth = depth < 0 ? 0 : depth > int(DepthMask) ? DepthMask : uint64_t(depth);
    const uint64_t storedScore = uint64_t(ScoreToTable(score, ply) + ScoreOffset) & ScoreMask;
    Write(*target, key,
          (uint64_t(bound) & BoundMask) | (mateThreat ? MateThreatBit : 0) | storedScore << ScoreShift |
              storedDepth << DepthShift | uint64_t(move & MoveMask) << MoveShift);
}

void AgeTT() {
    if (TTEntries) written.store(true, std::memory_order_relaxed);
    ForEachPart(TTEntries, EntriesPerThread, AgeEntries, nullptr);
}

// An entry in use holds data (every store writes a non-zero score field) and has lost the old
// mark that aging gives every entry, empty ones too.
int HashFullPermille() {
    if (!TransTable) return 0;
    int used = 0;
    for (uint64_t i = 0; i < HashFullSample; i++) {
        const uint64_t data = TransTable[i].data.Load();   // helpers may be writing it
        used += data && !(data & OldMark);
    }
    return used;
}
