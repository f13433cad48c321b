// Search speed on the benchmark positions: nodes, time and nodes per second of each fixed-depth
// search, and of all of them together, as the median of several runs.
//
//   kolva-searchbench [runs] [depth offset]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/fen.h"
#include "board/notation.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "search/think.h"
#include "search/tt.h"
#include "shell/bench.h"
#include "shell/output.h"
#include "shell/timecontrol.h"

namespace {

constexpr int PositionCount = sizeof BenchPositions / sizeof BenchPositions[0];

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int offset = argc > 2 ? std::atoi(argv[2]) : 0;
    if (!AcquireBoardTables()) return 1;
    InitBoardTables();
    InitPawnSideInfo();
    InitEvalTables();
    hashMegabytes = 16;
    if (AllocateTT()) return 1;
    PostMode = 0;
    SetDepthLimit(TimeControl, 0);

    std::vector<double> totals;
    long long totalNodes = 0;
    for (int run = 0; run < runs; ++run) {
        long long nodes = 0;
        int32_t ms = 0;
        for (const BenchPosition& p : BenchPositions) {
            SetupFromFEN(p.fen);
            SetFixedDepth(TimeControl, p.depth + offset);
            const int32_t start = NowMs();
            const Move m = Think();
            const int32_t took = MsBetween(start, NowMs());
            if (run == 0)
                std::printf("depth %2d  nodes %9lld  ms %6d  nps %8.0f  move %s  score %d\n", p.depth + offset,
                            (long long)nodeCount, took, took ? double(nodeCount) * 1000.0 / took : 0.0, MoveToCoordinate(m), searchScore);
            nodes += nodeCount;
            ms += took;
        }
        totalNodes = nodes;
        totals.push_back(ms ? nodes * 1000.0 / ms : 0.0);
        std::printf("run %d: %lld nodes in %d ms = %.0f n/s\n", run + 1, nodes, ms, totals.back());
    }
    std::sort(totals.begin(), totals.end());
    std::printf("median of %d runs: %.0f n/s (%lld nodes, %d positions)\n", runs, totals[totals.size() / 2],
                totalNodes, PositionCount);
    return 0;
}
