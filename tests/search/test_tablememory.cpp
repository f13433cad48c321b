// The large tables' memory: parts passed over on threads cover the range once, and the memory
// comes zeroed and aligned for large pages.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "search/tablememory.h"

namespace {

struct Coverage {
    std::vector<std::atomic<uint8_t>> visits;
    explicit Coverage(size_t count) : visits(count) {}
};

void Visit(uint64_t begin, uint64_t end, void* context) {
    auto& coverage = *static_cast<Coverage*>(context);
    for (uint64_t i = begin; i < end; ++i) coverage.visits[i].fetch_add(1, std::memory_order_relaxed);
}

// Counts that split into many parts, into parts that do not divide evenly, into one part, and
// none at all; each unit is visited exactly once.
TEST(TableMemory, PartsOnThreadsCoverTheRangeOnce) {
    const struct {
        uint64_t count, unitsPerThread;
    } cases[] = {{1000, 10}, {1001, 100}, {999, 1000}, {7, 1}, {1, 1}, {0, 1}, {5000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " by " + std::to_string(c.unitsPerThread));
        Coverage coverage(size_t(c.count));
        ForEachPart(c.count, c.unitsPerThread, Visit, &coverage);
        for (uint64_t i = 0; i < c.count; ++i) ASSERT_EQ(1, coverage.visits[i].load()) << "unit " << i;
    }
}

// Memory that held something before is handed out zeroed all the same: the allocator may
// give back what was freed.
TEST(TableMemory, ComesZeroedAndAlignedFromThreads) {
    constexpr size_t Bytes = size_t(130) << 20;   // more than two parts' worth
    void* first = AllocateTableMemory(Bytes);
    ASSERT_NE(nullptr, first);
    std::memset(first, 0xA5, Bytes);
    FreeTableMemory(first);
    auto* memory = static_cast<unsigned char*>(AllocateTableMemory(Bytes));
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(memory) % (uintptr_t(2) << 20));
    size_t nonZero = 0;
    for (size_t i = 0; i < Bytes; i += 4093) nonZero += memory[i] != 0;
    nonZero += memory[Bytes - 1] != 0;
    EXPECT_EQ(0u, nonZero);
    FreeTableMemory(memory);
}

}  // namespace
