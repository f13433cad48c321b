// The speed test: the ordinary search on fixed positions to fixed depths, so that the node
// total identifies the search exactly and the rate compares builds and machines.
#include "shell/bench.h"

#include <cstdint>

#include "board/fen.h"
#include "board/types.h"
#include "io/output.h"
#include "io/timecontrol.h"
#include "search/think.h"

namespace {

// Whole nodes per second; 0 when no time could be measured at all.
int NodesPerSecond(uint32_t nodes, double seconds) {
    if (seconds <= 0.0) return 0;
    const double rate = nodes / seconds;
    return rate < INT32_MAX ? static_cast<int>(rate) : INT32_MAX;
}

}  // namespace

void RunBenchmark() {
    SetDepthLimit(TimeControl, NoDepthLimit);
    const int savedPostMode = PostMode;
    PostMode = PostOff;
    PrintMessage("bench ");

    uint32_t nodeTotal = 0;
    double milliseconds = 0.0;
    for (const BenchPosition& entry : BenchPositions) {
        SetupFromFEN(entry.fen);
        PrintPlain("*");
        SetFixedDepth(TimeControl, entry.depth);
        const int32_t start = NowMs();
        Think();
        milliseconds += MsBetween(start, NowMs());
        nodeTotal += static_cast<uint32_t>(nodeCount);
    }

    const double seconds = milliseconds / 1000.0;
    PrintPlain(" n/s = %d/%.2f = %d\n", static_cast<int>(nodeTotal), seconds,
               NodesPerSecond(nodeTotal, seconds));
    PostMode = savedPostMode;
    SetupFromFEN(InitialFen);
}
