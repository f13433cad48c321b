// The speed test: the ordinary search on fixed positions to fixed depths, so that the node
// total identifies the search exactly and the rate compares builds and machines.
#include "shell/bench.h"

#include <cstdint>

#include "board/fen.h"
#include "board/types.h"
#include "search/think.h"
#include "shell/output.h"
#include "shell/timecontrol.h"

namespace {

struct BenchPosition {
    const char* fen;
    int depth;   // plies
};

constexpr BenchPosition BenchPositions[] = {
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -", 10},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -", 10},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -", 13},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -", 10},
    {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -", 10},
    {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -", 9},
};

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
    PostMode = 0;
    PrintMessage("bench ");

    uint32_t nodeTotal = 0;
    double milliseconds = 0.0;
    for (const BenchPosition& entry : BenchPositions) {
        SetupFromFEN(entry.fen);
        PrintPlain("*");
        SetFixedDepth(TimeControl, entry.depth);
        const int32_t start = NowMs();
        Think();
        const int32_t end = NowMs();
        nodeTotal += static_cast<uint32_t>(nodeCount);
        // The stamps are 32-bit and may wrap; their difference does not.
        milliseconds += static_cast<int32_t>(static_cast<uint32_t>(end) - static_cast<uint32_t>(start));
    }

    const double seconds = milliseconds / 1000.0;
    PrintPlain(" n/s = %d/%.2f = %d\n", static_cast<int>(nodeTotal), seconds,
               NodesPerSecond(nodeTotal, seconds));
    PostMode = savedPostMode;
    SetupFromFEN(InitialFen);
}
