// The memory of the large tables: taken whole before a search needs it, and passed over on
// several threads where it is large enough for that to pay.
#pragma once
#include <cstddef>
#include <cstdint>

// Zeroed memory of `bytes`, every page of it already touched (so that no search later pays for
// the page faults), aligned for the system's large pages; nullptr when it cannot be had.
void* AllocateTableMemory(size_t bytes);
void FreeTableMemory(void* memory);

// Runs work(begin, end) over parts of [0, count) that together cover it once, each part on a
// thread of its own when count / unitsPerThread is large enough, else all of it on the calling
// thread; returns once every part is done.
void ForEachPart(uint64_t count, uint64_t unitsPerThread, void (*work)(uint64_t begin, uint64_t end, void* context),
                 void* context);
