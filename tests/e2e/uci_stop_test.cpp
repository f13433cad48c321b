// UCI mode in a live conversation: the lines that arrive while "go" runs. "isready" is answered
// without stopping the search, "stop" is answered with the best move so far, "quit" ends the
// program, any other command ends the search and is then carried out; a search that has nothing
// deeper to do under "infinite" waits for "stop" before it answers. Times are measured and
// recorded; the deadlines are generous, for a busy machine.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "session.h"

namespace {

using e2e::Session;

constexpr double Generous = 60;   // seconds; a deadline for what should take a moment
constexpr double Prompt = 2;      // seconds; far more than an answer during a search may take

void StartUci(Session& s) {
    s.Send("uci");
    ASSERT_NE(std::string::npos, s.WaitFor("uciok\n", 0, Generous)) << e2e::Visible(s.Out());
}

std::string After(const Session& s, size_t from) { return e2e::Visible(s.Out().substr(from)); }

const std::regex BestMoveLine("bestmove [a-h][1-8][a-h][1-8][nbrq]?( ponder [a-h][1-8][a-h][1-8][nbrq]?)?\n");

// Waits for the next info line of at least the depth; the position after it, or npos.
size_t WaitForDepth(Session& s, size_t from, int depth, double seconds) {
    const double deadline = s.Now() + seconds;
    static const std::regex pattern("info depth ([0-9]+) [^\n]*");
    while (s.Now() < deadline) {
        const size_t end = s.WaitFor("\n", from, deadline - s.Now());
        if (end == std::string::npos) return end;
        std::smatch m;
        const std::string line = s.Out().substr(from, end - 1 - from);
        from = end;
        if (std::regex_match(line, m, pattern) && std::stoi(m[1]) >= depth) return end;
    }
    return std::string::npos;
}

TEST(UciSearch, IsReadyIsAnsweredWhileGoInfiniteSearchesOn) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartUci(s));
    s.Send("position startpos");
    s.Send("go infinite");
    size_t mark = WaitForDepth(s, 0, 6, Generous);
    ASSERT_NE(std::string::npos, mark) << After(s, 0);
    const double sent = s.Now();
    s.Send("isready");
    const size_t ready = s.WaitFor("\nreadyok\n", mark - 1, Generous);
    ASSERT_NE(std::string::npos, ready) << After(s, mark);
    RecordProperty("ms_to_readyok", int((s.ArrivalOf(ready - 1) - sent) * 1000));
    EXPECT_LT(s.ArrivalOf(ready - 1) - sent, Prompt);
    // The search goes on: deeper lines follow, and no answer comes before "stop".
    ASSERT_NE(std::string::npos, WaitForDepth(s, ready, 1, Generous)) << After(s, mark);
    s.Pause(0.5);
    EXPECT_EQ(std::string::npos, s.Out().find("bestmove")) << After(s, mark);
    s.Send("stop");
    const size_t best = s.WaitFor("\nbestmove ", ready - 1, Generous);
    ASSERT_NE(std::string::npos, best) << After(s, ready);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    const std::string tail = s.Out().substr(best - 9);
    EXPECT_TRUE(std::regex_match(tail, BestMoveLine)) << e2e::Visible(tail);
}

TEST(UciSearch, StopIsAnsweredAtOnceWithTheBestMoveSoFar) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartUci(s));
    const char* const searches[] = {"go infinite", "go wtime 600000 btime 600000", "go movetime 600000",
                                    "go depth 60", "go nodes 2000000000"};
    std::vector<int> latencies;
    size_t from = 0;
    for (const char* go : searches) {
        SCOPED_TRACE(go);
        s.Send("position startpos moves e2e4");
        s.Send(go);
        ASSERT_NE(std::string::npos, WaitForDepth(s, from, 5, Generous)) << After(s, from);
        s.Pause(0.2);
        const size_t mark = s.Out().size();
        const double sent = s.Now();
        s.Send("stop");
        const size_t best = s.WaitFor("bestmove ", mark, Generous);
        ASSERT_NE(std::string::npos, best) << After(s, mark);
        const size_t end = s.WaitFor("\n", best, Generous);
        ASSERT_NE(std::string::npos, end);
        const std::string line = s.Out().substr(best - 9, end - best + 9);
        EXPECT_TRUE(std::regex_match(line, BestMoveLine)) << e2e::Visible(line);
        latencies.push_back(int((s.ArrivalOf(best) - sent) * 1000));
        EXPECT_LT(latencies.back(), Prompt * 1000);
        from = end;
    }
    std::sort(latencies.begin(), latencies.end());
    RecordProperty("median_ms_from_stop_to_bestmove", latencies[latencies.size() / 2]);
    RecordProperty("worst_ms_from_stop_to_bestmove", latencies.back());
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

TEST(UciSearch, QuitDuringASearchEndsWithStatusZero) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartUci(s));
    s.Send("go infinite");
    ASSERT_NE(std::string::npos, WaitForDepth(s, 0, 5, Generous)) << After(s, 0);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    EXPECT_EQ(std::string::npos, s.Out().find("bestmove")) << After(s, 0);
}

TEST(UciSearch, AnotherCommandEndsTheSearchAndIsCarriedOut) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartUci(s));
    s.Send("go infinite");
    ASSERT_NE(std::string::npos, WaitForDepth(s, 0, 5, Generous)) << After(s, 0);
    s.Send("position startpos moves e2e4");
    const size_t best = s.WaitFor("\nbestmove ", 0, Generous);
    ASSERT_NE(std::string::npos, best) << After(s, 0);
    const size_t end = s.WaitFor("\n", best, Generous);
    // The new position is set up: Black's answers come from ranks 7 and 8.
    s.Send("go depth 4");
    const size_t next = s.WaitFor("\nbestmove ", end - 1, Generous);
    ASSERT_NE(std::string::npos, next) << After(s, end);
    EXPECT_TRUE(std::regex_match(s.Out().substr(next, 2), std::regex("[a-h][78]"))) << After(s, end);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

TEST(UciSearch, InfiniteWaitsForStopWhenTheMateIsSeenThrough) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartUci(s));
    s.Send("position fen kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
    s.Send("go infinite");
    const size_t mate = s.WaitFor(" score mate 2 ", 0, Generous);
    ASSERT_NE(std::string::npos, mate) << After(s, 0);
    s.Pause(1.0);
    EXPECT_EQ(std::string::npos, s.Out().find("bestmove")) << After(s, 0);
    s.Send("isready");
    const size_t ready = s.WaitFor("\nreadyok\n", mate, Generous);
    ASSERT_NE(std::string::npos, ready) << After(s, mate);
    s.Send("stop");
    const size_t best = s.WaitFor("\nbestmove a1a6", ready - 1, Generous);
    EXPECT_NE(std::string::npos, best) << After(s, mate);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

// An engine pane shows the root move being searched once the search has run a second; before
// that the moves pass too quickly to be read.
TEST(UciSearch, TheRootMoveSearchedIsShownAfterASecond) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartUci(s));
    s.Send("position startpos");
    s.Send("go depth 3");
    const size_t quick = s.WaitFor("\nbestmove ", 0, Generous);
    ASSERT_NE(std::string::npos, quick) << After(s, 0);
    EXPECT_EQ(std::string::npos, s.Out().find("currmove")) << After(s, 0);
    const double sent = s.Now();
    s.Send("go infinite");
    const size_t current = s.WaitFor("info currmove ", quick, Generous);
    ASSERT_NE(std::string::npos, current) << After(s, quick);
    EXPECT_GE(s.ArrivalOf(current - 14) - sent, 1.0);
    const size_t end = s.WaitFor("\n", current, Generous);
    ASSERT_NE(std::string::npos, end);
    const std::string line = s.Out().substr(current - 14, end - current + 14);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex("info currmove [a-h][1-8][a-h][1-8] currmovenumber ([0-9]+)\n")))
        << e2e::Visible(line);
    EXPECT_GE(std::stoi(m[1]), 1);
    EXPECT_LE(std::stoi(m[1]), 20);
    s.Send("stop");
    ASSERT_NE(std::string::npos, s.WaitFor("\nbestmove ", end - 1, Generous)) << After(s, end);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

}  // namespace
