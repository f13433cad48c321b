// The search on several threads: a legal move and a legal variation from every search of random
// game positions, the position and the game as the search found them, no thread left running
// after it, the thread count honoured up and down, and a clock or a node limit stopping every
// thread. Each runs under ThreadSanitizer too (scripts/test tsan).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "board/legality.h"
#include "search/threads.h"
#include "search_fixture.h"

namespace {

// The helpers running in this process, by the name the kernel lists for each of its threads.
int RunningHelpers() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name == HelperThreadName;
    }
    return count;
}

// True once no helper is listed any more. A joined thread may still be listed for a moment (the
// kernel wakes the joiner before it takes the thread off the list), so this waits a little for
// that; a helper that lived on would still be listed at the end.
bool NoHelperLeft() {
    for (int tries = 0; tries < 10000; ++tries) {
        if (RunningHelpers() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class ThreadsTest : public SearchTest {
protected:
    // The principal variation of the last search, played out from the root: every move legal.
    static void ExpectLegalVariation() {
        int made = 0;
        for (; made < pvLength[0]; ++made) {
            const Move m = pvTable[0][made];
            EXPECT_TRUE(IsLegalMove(m, made)) << "move " << made << " of the variation: " << MoveToCoordinate(m);
            if (!IsLegalMove(m, made)) break;
            MakeMove(m, made);
        }
        while (made > 0) {
            --made;
            UnmakeMove(pvTable[0][made], made);
        }
    }
    static bool InRootList(Move m) {
        for (int i = 0; i < rootMoveCount; ++i)
            if ((rootMoves[i].move & MoveWithoutFlags) == (m & MoveWithoutFlags)) return true;
        return false;
    }
};

const char* const Starts[] = {
    InitialFen,
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/P5k1/8/8/8/8/5Kp1/8 w - - 0 1",
};

TEST_F(ThreadsTest, EveryMoveAndVariationIsLegalOverRandomGames) {
    std::mt19937 random(4);
    int searches = 0, iterated = 0;
    for (const char* start : Starts) {
        for (int game = 0; game < 8; ++game) {
            Setup(start);
            const int plies = int(random() % 40);
            for (int ply = 0; ply < plies && rootMoveCount > 0; ++ply)
                if (PlayGameMove(rootMoves[random() % unsigned(rootMoveCount)].move)) break;
            if (rootMoveCount == 0) continue;
            const Position position = pos;
            const int gameLength = gamePly;
            SetSearchThreads(4);
            SetFixedDepth(TimeControl, 5);
            TimeControl.nodeLimit = 200000;
            const Move m = Think();
            ++searches;
            EXPECT_TRUE(InRootList(m)) << start << " after " << plies << " plies: " << MoveToCoordinate(m);
            EXPECT_EQ(0, std::memcmp(position.board, pos.board, sizeof pos.board)) << start;
            EXPECT_EQ(position.hashKey, pos.hashKey);
            EXPECT_EQ(position.sideToMove, pos.sideToMove);
            EXPECT_TRUE(PositionIsConsistent());
            EXPECT_EQ(gameLength, gamePly);
            ExpectLegalVariation();
            // A search that iterated started its helpers; each has ended with it.
            if (iterationDepth >= 2) {
                ++iterated;
                EXPECT_EQ(4, searchThreadsUsed);
            }
            EXPECT_TRUE(NoHelperLeft());
            if (HasFailure()) return;
        }
    }
    EXPECT_GE(searches, 35);
    EXPECT_GE(iterated, 30);
}

// Up and down between searches: each search runs on the threads set for it, and one thread
// searches exactly as if there had never been more.
TEST_F(ThreadsTest, ThreadCountChangesBetweenSearches) {
    const char* const fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    Setup(fen);
    const std::string oneThreadMove = SearchToDepth(6);
    const int oneThreadNodes = nodeCount;
    const int counts[] = {4, 1, 8, 2, 1, 3, 1};
    for (int threads : counts) {
        SetSearchThreads(threads);
        const std::string move = Search(fen, 6);
        EXPECT_NE(0u, RootMove(move)) << threads;
        EXPECT_EQ(threads, searchThreadsUsed);
        if (threads == 1) {
            EXPECT_EQ(oneThreadMove, move);
            EXPECT_EQ(oneThreadNodes, nodeCount);
        }
    }
}

// The first thread's clock and a node limit end the search on every thread. While the timed
// search runs, another thread of the test looks for the helpers in the process.
TEST_F(ThreadsTest, ClockAndNodeLimitStopEveryThread) {
    SetSearchThreads(4);
    Setup(InitialFen);
    SetExactTimeMs(TimeControl, 1000);
    std::atomic<bool> searching = true;
    int mostHelpersSeen = 0;
    std::thread observer([&] {
        while (searching) mostHelpersSeen = std::max(mostHelpersSeen, RunningHelpers());
    });
    EXPECT_NE(0u, Think());
    searching = false;
    observer.join();
    EXPECT_EQ(3, mostHelpersSeen);
    EXPECT_EQ(4, searchThreadsUsed);
    EXPECT_TRUE(NoHelperLeft());

    Setup(InitialFen);
    SetDepthLimit(TimeControl, NoDepthLimit);
    SetFixedDepth(TimeControl, NoDepthLimit);
    TimeControl.nodeLimit = 300000;
    EXPECT_NE(0u, Think());
    EXPECT_EQ(4, searchThreadsUsed);
    EXPECT_GE(nodeCount, 300000);   // all threads' nodes: the limit is theirs together
    EXPECT_TRUE(NoHelperLeft());
}

}  // namespace
