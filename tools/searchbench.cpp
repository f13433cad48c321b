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
#include "shell/output.h"
#include "shell/timecontrol.h"

namespace {

struct BenchPosition {
    const char* fen;
    int depth;
};

constexpr BenchPosition Positions[] = {
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -", 10},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -", 10},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -", 13},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -", 10},
    {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -", 10},
    {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -", 9},
};
constexpr int PositionCount = sizeof Positions / sizeof Positions[0];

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
        for (const BenchPosition& p : Positions) {
            SetupFromFEN(p.fen);
            SetFixedDepth(TimeControl, p.depth + offset);
            const int32_t start = NowMs();
            const Move m = Think();
            const int32_t took = NowMs() - start;
            if (run == 0)
                std::printf("depth %2d  nodes %9d  ms %6d  nps %8.0f  move %s  score %d\n", p.depth + offset,
                            nodeCount, took, took ? nodeCount * 1000.0 / took : 0.0, MoveToCoordinate(m), searchScore);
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
