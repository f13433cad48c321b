// Starting, stopping and counting the helper threads of a search. A helper begins from a copy of
// the first thread's root, made before it starts and only read afterwards; what it then shares
// with the others is the transposition table, its published node count and the stop signal.
#include "threads.h"

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "board/position.h"
#include "eval/pawnhash.h"
#include "io/output.h"
#include "alarm.h"
#include "interrupt.h"
#include "records.h"
#include "think.h"

int searchThreads = 1;
constinit thread_local int searchThreadIndex = 0;

namespace {

// The first thread's root as the helpers start from it.
struct RootCopy {
    Position position;
    MoveEntry list[MaxListMoves];
    int count;
    uint32_t history[2][HistorySlots];
    uint32_t maxHistory;
};
RootCopy rootCopy;

// Each helper's nodes on a cache line of its own, so that publishing them slows no other thread.
struct alignas(64) NodeSlot {
    std::atomic<int64_t> nodes{0};
};
NodeSlot helperNodes[MaxSearchThreads];

std::vector<std::thread> helpers;   // touched by the first thread only

// A helper's clock test is every HelperPollNodes nodes, more often than the first thread's, so
// that a hold (alarm.h) empties the cores for the first thread soon.
constexpr int HelperPollNodes = 100;

// Each helper's pawn table, by its number, kept from one search to the next so that a helper
// does not start every search (a fraction of a second in a fast game) with a cold cache. A
// helper uses only its own slot while it runs; the first thread touches them between searches.
PawnInfo* helperPawnTables[MaxSearchThreads] = {};

void RunHelper(int index) {
    pthread_setname_np(pthread_self(), HelperThreadName);   // for top -H, gdb and the tests
    searchThreadIndex = index;
    if (!helperPawnTables[index]) helperPawnTables[index] = NewPawnHashTable();
    PawnHashTable = helperPawnTables[index];
    if (!PawnHashTable) return;   // no memory for its pawn table: the others search without it
    pos = rootCopy.position;
    std::memcpy(historyTable, rootCopy.history, sizeof historyTable);
    maxHistory = rootCopy.maxHistory;
    if (!HelperMustStop()) HelperSearch(rootCopy.list, rootCopy.count, index);
    helperNodes[index].nodes.store(nodeCount, std::memory_order_relaxed);
}

}  // namespace

void SetSearchThreads(int threads) {
    searchThreads = threads < 1 ? 1 : threads > MaxSearchThreads ? MaxSearchThreads : threads;
    for (int index = searchThreads; index < MaxSearchThreads; ++index) {
        FreePawnHashTable(helperPawnTables[index]);
        helperPawnTables[index] = nullptr;
    }
}

void ClearHelperPawnTables() {
    for (PawnInfo* table : helperPawnTables) ClearPawnHashTable(table);
}

void StartHelpers(const MoveEntry* rootList, int rootCount) {
    if (searchThreads <= 1) return;
    rootCopy.position = pos;
    std::memcpy(rootCopy.list, rootList, sizeof(MoveEntry) * size_t(rootCount));
    rootCopy.count = rootCount;
    std::memcpy(rootCopy.history, historyTable, sizeof historyTable);
    rootCopy.maxHistory = maxHistory;
    HoldHelpersAtStart();
    helpers.reserve(size_t(searchThreads - 1));
    for (int index = 1; index < searchThreads; ++index) {
        helperNodes[index].nodes.store(0, std::memory_order_relaxed);
        try {
            helpers.emplace_back(RunHelper, index);
        } catch (const std::system_error&) {
            if (LogFile) LogLine(LogFile, "[threads] %d of %d search threads started", index, searchThreads);
            break;
        }
    }
    if (helpers.empty()) {
        ResetHelperHold();   // no helper, nothing to hold: the search runs as on one thread
        return;
    }
    StartAlarm(TimeControl);
}

int StopHelpers() {
    if (helpers.empty()) return 1;
    StopHelpersAndAlarm();
    for (std::thread& helper : helpers) helper.join();
    ResetHelperHold();
    const int threads = 1 + int(helpers.size());
    nodeCount = SearchedNodes();   // each helper published its last count as it ended
    helpers.clear();
    return threads;
}

void HelperClockTest() {
    helperNodes[searchThreadIndex].nodes.store(nodeCount, std::memory_order_relaxed);
    if (HelperMustStop()) abortSearch = 1;
    pollCounter = PollInterval - HelperPollNodes;
}

bool HelpersRun() { return !helpers.empty(); }

int64_t SearchedNodes() {
    int64_t total = nodeCount;
    for (size_t index = 1; index <= helpers.size(); ++index)
        total += helperNodes[index].nodes.load(std::memory_order_relaxed);
    return total;
}
