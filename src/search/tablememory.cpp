// Taking the memory of the transposition table and passing over it on several threads. A fresh
// table is paid for where it is set up (the command that sizes it, before its answer), not by
// the first search: the kernel gives a page only when it is first written, and for gigabytes
// that is seconds. Large pages, where the system offers them, make both the first touch and the
// search's scattered probes cheaper. Clearing and aging a large table is bound by the memory's
// bandwidth, which several cores share out better than one; the threads are the cores the
// process may run on, a few at most.
#include "tablememory.h"

#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr size_t LargePage = size_t(2) << 20;
constexpr unsigned MaxPartThreads = 8;   // beyond this the memory, not the cores, is the limit
constexpr uint64_t BytesPerThread = uint64_t(64) << 20;

unsigned CoresAvailable() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return unsigned(std::max(1, CPU_COUNT(&set)));
}

void ZeroBytes(uint64_t begin, uint64_t end, void* memory) {
    std::memset(static_cast<char*>(memory) + begin, 0, size_t(end - begin));
}

}  // namespace

void ForEachPart(uint64_t count, uint64_t unitsPerThread, void (*work)(uint64_t, uint64_t, void*), void* context) {
    const uint64_t wanted = unitsPerThread ? count / unitsPerThread : 1;
    const unsigned parts = unsigned(std::clamp<uint64_t>(wanted, 1, std::min(MaxPartThreads, CoresAvailable())));
    std::vector<std::thread> workers;
    uint64_t begin = 0;
    for (unsigned part = 1; part < parts; ++part) {
        const uint64_t end = count / parts * part;
        try {
            workers.emplace_back(work, begin, end, context);
        } catch (const std::system_error&) {
            break;   // no thread to be had: the calling thread does the rest
        }
        begin = end;
    }
    work(begin, count, context);
    for (std::thread& worker : workers) worker.join();
}

void* AllocateTableMemory(size_t bytes) {
    const size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
    void* memory = std::aligned_alloc(LargePage, rounded);
    if (!memory) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(memory, rounded, MADV_HUGEPAGE);   // a request: without large pages, small ones serve
#endif
    ForEachPart(bytes, BytesPerThread, ZeroBytes, memory);
    return memory;
}

void FreeTableMemory(void* memory) { std::free(memory); }
