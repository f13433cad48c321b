// Node counts of the legal move tree against the published values, and against an independent
// program's counts for positions that only set-up produces.
#include "board_fixture.h"

namespace {

uint64_t Perft(int depth, int ply, bool bulk) {
    MoveEntry list[MaxListMoves];
    MoveEntry* end = GenerateLegal(list, ply);
    if (depth == 1 && bulk) return uint64_t(end - list);
    uint64_t nodes = 0;
    for (MoveEntry* e = list; e != end; e++) {
        MakeMove(e->move, ply);
        nodes += depth == 1 ? 1 : Perft(depth - 1, ply + 1, bulk);
        UnmakeMove(e->move, ply);
    }
    return nodes;
}

struct PerftCase {
    const char* fen;
    int depth;
    uint64_t nodes;
    bool bulk;   // count the last ply without making it, to reach one ply deeper cheaply
};
// Shows the case in test listings as its position and depth.
void PrintTo(const PerftCase& c, std::ostream* os) { *os << c.fen << " depth " << c.depth; }


class PerftTest : public BoardTest, public ::testing::WithParamInterface<PerftCase> {};

TEST_P(PerftTest, MatchesPublishedCount) {
    const PerftCase& c = GetParam();
    Setup(c.fen);
    const uint64_t key = pos.hashKey;
    EXPECT_EQ(Perft(c.depth, 0, c.bulk), c.nodes) << c.fen << " depth " << c.depth;
    EXPECT_EQ(pos.hashKey, key);
    EXPECT_TRUE(PositionIsConsistent());
}

// Depths chosen so that Debug builds, which validate the position after every make and unmake,
// stay within seconds.
const PerftCase Cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 8902, false},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609, true},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2, 2039, false},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603, true},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238, false},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624, true},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467, false},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333, true},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333, true},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487, true},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594, true},
    // En passant that would expose the king, castling that gives check, promotions with check.
    {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 5, 185429, true},
    {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 5, 135655, true},
    {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 5, 206379, true},
    {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", 5, 120330, true},
    {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 5, 141077, true},
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 3, 27826, true},
    {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3, 50509, true},
    {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 5, 266199, true},
    {"8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 4, 31961, true},
    {"4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342, true},
    {"8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683, true},
    {"K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217, true},
    {"8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 6, 43261, true},
    {"8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527, true},
};

INSTANTIATE_TEST_SUITE_P(Positions, PerftTest, ::testing::ValuesIn(Cases));

// Positions that set-up accepts although no game reaches them: three or four men giving check at
// once, and pawns on the first or last rank. The counts are those of Stockfish 15.1 (Debian's
// stockfish, "go perft N").
const PerftCase SetUpOnlyCases[] = {
    {"5nbr/7K/8/8/8/8/8/k7 w - - 0 1", 5, 5106, true},
    {"4r3/1b6/5n2/8/4K3/8/8/k7 w - - 0 1", 5, 89473, true},
    {"4r3/7b/8/3p4/4K3/2n5/8/k7 w - - 0 1", 5, 60029, true},
    {"8/8/8/4k2Q/8/5N2/1B6/4R2K b - - 0 1", 5, 47299, true},
    {"P7/8/k7/8/8/8/8/K7 w - - 0 1", 5, 3298, true},
    {"pPpPpPpP/8/2k5/8/8/2K5/8/PpPpPpPp w - - 0 1", 5, 179417, true},
    {"4k3/8/8/8/8/8/3p4/2P1P1K1 w - - 0 1", 5, 78398, true},
    {"4k3/8/8/8/8/8/3p4/2P1P1K1 b - - 0 1", 5, 156664, true},
};

INSTANTIATE_TEST_SUITE_P(SetUpOnly, PerftTest, ::testing::ValuesIn(SetUpOnlyCases));

// The same trees three plies deep, node by node against the plain board-array generator.
class SetUpOnlyTreeTest : public BoardTest, public ::testing::WithParamInterface<PerftCase> {};

TEST_P(SetUpOnlyTreeTest, EveryNodeMatchesTheReferenceGenerator) {
    Setup(GetParam().fen);
    EXPECT_GT(ReferencePerft(3, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(SetUpOnly, SetUpOnlyTreeTest, ::testing::ValuesIn(SetUpOnlyCases));

}  // namespace
