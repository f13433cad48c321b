// Search speed on the benchmark positions: nodes, time and nodes per second of each fixed-depth
// search, and of all of them together, as the median of several runs, with the geometric mean of
// the positions' times (the time to a depth). The depth of each is the bench's plus the offset,
// or with "=D" D for all; lines is the number of lines searched (MultiPV, 1 by default), for what
// the extra lines cost; threads the threads of every search (1 by default).
//
//   kolva-searchbench [runs] [depth offset | =depth] [lines] [threads]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/fen.h"
#include "board/notation.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "io/output.h"
#include "io/timecontrol.h"
#include "search/searchoptions.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/bench.h"

namespace {

constexpr int PositionCount = sizeof BenchPositions / sizeof BenchPositions[0];

template <class T> T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bool fixed = argc > 2 && argv[2][0] == '=';
    const int offset = argc > 2 ? std::atoi(argv[2] + (fixed ? 1 : 0)) : 0;
    multiPVLines = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, MaxMultiPV) : 1;
    SetSearchThreads(argc > 4 ? std::atoi(argv[4]) : 1);
    if (!AcquireBoardTables()) return 1;
    InitBoardTables();
    InitPawnSideInfo();
    InitEvalTables();
    hashMegabytes = 16;
    if (AllocateTT()) return 1;
    PostMode = 0;
    SetDepthLimit(TimeControl, 0);

    std::vector<double> totals, means;
    std::vector<int32_t> times;
    long long totalNodes = 0;
    for (int run = 0; run < runs; ++run) {
        long long nodes = 0;
        int32_t ms = 0;
        double logTimes = 0;
        for (const BenchPosition& p : BenchPositions) {
            SetupFromFEN(p.fen);
            const int depth = fixed ? offset : p.depth + offset;
            SetFixedDepth(TimeControl, depth);
            const int32_t start = NowMs();
            const Move m = Think();
            const int32_t took = MsBetween(start, NowMs());
            if (run == 0)
                std::printf("depth %2d  nodes %9lld  ms %6d  nps %8.0f  move %s  score %d\n", depth,
                            (long long)nodeCount, took, took ? double(nodeCount) * 1000.0 / took : 0.0, MoveToCoordinate(m), searchScore);
            nodes += nodeCount;
            ms += took;
            logTimes += std::log(std::max(took, 1));
        }
        totalNodes = nodes;
        totals.push_back(ms ? nodes * 1000.0 / ms : 0.0);
        times.push_back(ms);
        means.push_back(std::exp(logTimes / PositionCount));
        std::printf("run %d: %lld nodes in %d ms = %.0f n/s, geometric mean %.0f ms\n", run + 1, nodes, ms, totals.back(),
                    means.back());
    }
    std::printf("median of %d runs on %d thread%s: %.0f n/s (%lld nodes, %d positions)\n", runs, searchThreads,
                searchThreads > 1 ? "s" : "", Median(totals), totalNodes, PositionCount);
    std::printf("median time of all positions: %d ms, geometric mean of the positions' times %.0f ms\n", Median(times),
                Median(means));
    return 0;
}
