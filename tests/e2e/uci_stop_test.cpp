// UCI mode in a live conversation: the lines that arrive while "go" runs. "isready" is answered
// without stopping the search, "stop" is answered with the best move so far, "quit" ends the
// program, any other command ends the search and is then carried out; a search that has nothing
// deeper to do under "infinite" waits for "stop" before it answers. Times are measured and
// recorded; the deadlines are generous, for a busy machine.
#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "conversation.h"

namespace {

using e2e::After;
using e2e::BestMoveLine;
using e2e::Session;
using e2e::WaitForDepth;

constexpr double Generous = 60;   // seconds; a deadline for what should take a moment
constexpr double Prompt = 2;      // seconds; far more than an answer during a search may take

void StartUci(Session& s) {
    s.Send("uci");
    ASSERT_NE(std::string::npos, s.WaitFor("uciok\n", 0, Generous)) << e2e::Visible(s.Out());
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
        const e2e::Answer answer = e2e::StopAndAwaitBestMove(s, from, Generous);
        ASSERT_FALSE(answer.line.empty()) << After(s, mark);
        EXPECT_TRUE(std::regex_match(answer.line, BestMoveLine)) << e2e::Visible(answer.line);
        latencies.push_back(int(answer.seconds * 1000));
        EXPECT_LT(latencies.back(), Prompt * 1000);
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

// After the answer that ends at `end`, the position the interface set up for Black is searched
// as usual: Black's answer comes from ranks 7 and 8, and "quit" ends the program.
void ExpectBlackToAnswer(Session& s, size_t end) {
    s.Send("go depth 4");
    const size_t next = s.WaitFor("\nbestmove ", end - 1, Generous);
    ASSERT_NE(std::string::npos, next) << After(s, end);
    EXPECT_TRUE(std::regex_match(s.Out().substr(next, 2), std::regex("[a-h][78]"))) << After(s, end);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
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
    ExpectBlackToAnswer(s, end);
}

// A search without an end of its own that has nothing deeper to do waits, answering isready:
// an infinite one for "stop", a ponder search for "ponderhit" (or "stop").
TEST(UciSearch, InfiniteAndPonderWaitWhenTheMateIsSeenThrough) {
    for (const auto& [go, end] : {std::pair{"go infinite", "stop"}, std::pair{"go ponder wtime 60000 btime 60000", "ponderhit"}}) {
        SCOPED_TRACE(go);
        Session s;
        ASSERT_NO_FATAL_FAILURE(StartUci(s));
        s.Send("position fen kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1");
        s.Send(go);
        const size_t mate = s.WaitFor(" score mate 2 ", 0, Generous);
        ASSERT_NE(std::string::npos, mate) << After(s, 0);
        s.Pause(1.0);
        EXPECT_EQ(std::string::npos, s.Out().find("bestmove")) << After(s, 0);
        s.Send("isready");
        const size_t ready = s.WaitFor("\nreadyok\n", mate, Generous);
        ASSERT_NE(std::string::npos, ready) << After(s, mate);
        s.Send(end);
        const size_t best = s.WaitFor("\nbestmove a1a6", ready - 1, Generous);
        EXPECT_NE(std::string::npos, best) << After(s, mate);
        s.Send("quit");
        EXPECT_EQ(0, s.WaitForExit(Generous));
    }
}

// A search of a few milliseconds before the longer one a test watches; quick is where its move ends.
void QuickSearchFirst(Session& s, size_t& quick) {
    ASSERT_NO_FATAL_FAILURE(StartUci(s));
    s.Send("position startpos");
    s.Send("go depth 3");
    quick = s.WaitFor("\nbestmove ", 0, Generous);
    ASSERT_NE(std::string::npos, quick) << After(s, 0);
}

// An engine pane shows the root move being searched once the search has run a second; before
// that the moves pass too quickly to be read.
TEST(UciSearch, TheRootMoveSearchedIsShownAfterASecond) {
    Session s;
    size_t quick = 0;
    ASSERT_NO_FATAL_FAILURE(QuickSearchFirst(s, quick));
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

// One UCI "info" line with counts: the depth, nodes, rate and time, whether it has the table's
// use, the first move of its variation (empty on a line with the counts alone), and where it ends.
struct Counts {
    int depth = 0, ms = 0;
    long long nodes = 0, nps = 0;
    bool hashfull = false;
    std::string first;
    size_t end = 0;
};

std::vector<Counts> CountLines(const std::string& out, size_t from = 0) {
    static const std::regex pattern("info depth ([0-9]+) seldepth [0-9]+( score (cp|mate) -?[0-9]+( lowerbound| upperbound)?)? "
                                    "nodes ([0-9]+) nps ([0-9]+) time ([0-9]+)( hashfull [0-9]+)?( pv ([a-h1-8qrbn]+))?[^\n]*\n");
    std::vector<Counts> found;
    for (auto it = std::sregex_iterator(out.begin() + long(from), out.end(), pattern); it != std::sregex_iterator();
         ++it) {
        const auto& m = *it;
        found.push_back({std::stoi(m[1]), std::stoi(m[7]), std::stoll(m[5]), std::stoll(m[6]), m[8].matched, m[10],
                         from + size_t(m.position(0) + m.length(0))});
    }
    return found;
}

// The rate a line gives is its nodes over its time (to the rounding of a millisecond), and a rate
// one thread can reach; a line of the first tenth of a second is too short to tell.
void ExpectTrueRate(const Counts& c, const std::string& out) {
    if (c.ms < 100) return;
    EXPECT_LT(c.nps, e2e::MostNodesPerSecond) << e2e::Visible(out);
    EXPECT_GE(c.nps, c.nodes * 1000 / (c.ms + 1)) << e2e::Visible(out);
    EXPECT_LE(c.nps, c.nodes * 1000 / c.ms) << e2e::Visible(out);
}

// Waits for `count` more lines with the counts alone after `from`; the position after the last,
// or npos when they did not come.
size_t WaitForCountsAlone(Session& s, size_t from, int count) {
    static const std::regex alone("info depth [0-9]+ seldepth [0-9]+ nodes [0-9]+ nps [0-9]+ time [0-9]+ hashfull [0-9]+\n");
    for (int k = 0; k < count; ++k) {
        std::smatch m;
        while (!std::regex_search(s.Out().cbegin() + long(from), s.Out().cend(), m, alone))
            if (s.WaitFor("\n", s.Out().size(), Generous) == std::string::npos) return std::string::npos;
        from += size_t(m.position(0) + m.length(0));
    }
    return from;
}

// A search that has run a second writes a line with the counts alone whenever a second has gone
// by without one that gives the table's use, so that an engine pane never stands still for longer;
// a search under a second writes none.
TEST(UciSearch, ASearchPastASecondGivesItsCountsEverySecond) {
    Session s;
    size_t quick = 0;
    ASSERT_NO_FATAL_FAILURE(QuickSearchFirst(s, quick));
    for (const Counts& c : CountLines(s.Out())) EXPECT_FALSE(c.first.empty()) << After(s, 0);
    s.Send("go infinite");
    ASSERT_NE(std::string::npos, WaitForCountsAlone(s, quick, 2)) << After(s, quick);
    size_t from = 0;
    ASSERT_FALSE(e2e::StopAndAwaitBestMove(s, from, Generous).line.empty()) << After(s, quick);
    const std::vector<Counts> lines = CountLines(s.Out(), quick);
    int shownAt = 0, alones = 0;
    for (const Counts& c : lines) {
        ExpectTrueRate(c, After(s, quick));
        if (c.first.empty()) {
            ++alones;
            EXPECT_TRUE(c.hashfull) << After(s, quick);
            EXPECT_GE(c.ms, 1000) << After(s, quick);
            EXPECT_GE(c.ms - shownAt, 1000) << After(s, quick);
        }
        if (c.hashfull) shownAt = c.ms;
    }
    EXPECT_GE(alones, 2) << After(s, quick);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

// ---------------------------------------------------------------------------------------------
// Pondering: "go ponder" searches the position sent (the interface has played the move it
// expects) without a time limit; "ponderhit" gives it the limits of its "go", counted from then;
// "stop" ends it with a bestmove, which the interface discards.

// The deepest info line of the output between two places.
int DeepestInfo(const Session& s, size_t from, size_t to) {
    static const std::regex pattern("info depth ([0-9]+) ");
    const std::string text = s.Out().substr(from, to - from);
    int deepest = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        deepest = std::max(deepest, std::stoi((*it)[1]));
    return deepest;
}

TEST(UciPondering, PonderhitTimesTheSearchFromThenAndItGoesOn) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(StartUci(s));
    s.Send("setoption name Ponder value true");
    s.Send("position startpos moves e2e4 e7e5");
    // 10 s each, no increment: the search for the move may take about 0.17 s.
    s.Send("go ponder wtime 10000 btime 10000");
    const size_t deep = WaitForDepth(s, 0, 6, Generous);
    ASSERT_NE(std::string::npos, deep) << After(s, 0);
    s.Send("isready");
    const size_t ready = s.WaitFor("\nreadyok\n", deep - 1, Generous);
    ASSERT_NE(std::string::npos, ready) << After(s, deep);
    s.Pause(1.5);   // far beyond the time the search for the move would have had
    EXPECT_EQ(std::string::npos, s.Out().find("bestmove")) << After(s, 0);
    const size_t hitAt = s.Out().size();
    const int pondered = DeepestInfo(s, 0, hitAt);
    s.Send("ponderhit");
    const size_t best = s.WaitFor("bestmove ", hitAt, Generous);
    ASSERT_NE(std::string::npos, best) << After(s, hitAt);
    const size_t end = s.WaitFor("\n", best, Generous);
    ASSERT_NE(std::string::npos, end);
    const std::string line = s.Out().substr(best - 9, end - best + 9);
    EXPECT_TRUE(std::regex_match(line, BestMoveLine)) << e2e::Visible(line);
    // The lines after the hit go on from the depth pondered.
    static const std::regex info("info depth ([0-9]+) ");
    const std::string after = s.Out().substr(hitAt, best - hitAt);
    for (auto it = std::sregex_iterator(after.begin(), after.end(), info); it != std::sregex_iterator(); ++it)
        EXPECT_GE(std::stoi((*it)[1]), pondered) << e2e::Visible(after);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    const std::string log = s.Log();
    EXPECT_NE(std::string::npos, log.find("[input]ponderhit\n[clock] mv num=2 tm mode=4 remain=1000 allow=16 abort=49\n"))
        << log;
    const std::vector<int> times = e2e::ThinkMilliseconds(log);
    ASSERT_EQ(1u, times.size()) << log;
    EXPECT_LT(times[0], 3000);   // from the ponderhit: 1.5 s had gone by before it
    EXPECT_EQ(std::string::npos, s.Out().find("info string")) << After(s, 0);
}

// The lines of a ponder search are those of the position sent, the expected move played; after
// "ponderhit" every line counts its time, as its nodes, from the start of the ponder search:
// never less than the pondering had shown, and at the rate it states, one thread's.
TEST(UciPondering, AfterPonderhitTheLinesCountTimeAndNodesOverTheSameSpan) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartUci(s));
    s.Send("position startpos moves e2e4 e7e5 g1f3");
    // Pondered over two seconds, as the lines with the counts alone show, then a second and a half
    // after the hit: a line comes in it, and none that counts from the hit could show two seconds.
    s.Send("go ponder movetime 1500");
    ASSERT_NE(std::string::npos, WaitForCountsAlone(s, 0, 2)) << After(s, 0);
    const size_t hitAt = s.Out().size();
    s.Send("ponderhit");
    size_t from = hitAt;
    ASSERT_FALSE(e2e::AwaitBestMove(s, from, Generous).empty()) << After(s, hitAt);
    int ponderedMs = 0;
    const std::vector<Counts> lines = CountLines(s.Out());
    EXPECT_FALSE(CountLines(s.Out(), hitAt).empty()) << After(s, 0);
    for (const Counts& c : lines) {
        ExpectTrueRate(c, After(s, 0));
        if (c.end <= hitAt) {
            if (!c.first.empty()) {
                EXPECT_TRUE(std::regex_match(c.first, std::regex("[a-h][78][a-h][1-8]"))) << After(s, 0);
            }
            ponderedMs = c.ms;
        } else {
            EXPECT_GE(c.ms, ponderedMs) << After(s, 0);
        }
    }
    EXPECT_GE(ponderedMs, 2000) << After(s, 0);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

TEST(UciPondering, StopEndsThePonderSearchWithABestMove) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartUci(s));
    s.Send("position startpos moves e2e4 e7e5 g1f3");
    s.Send("go ponder wtime 60000 btime 60000 winc 1000 binc 1000");
    ASSERT_NE(std::string::npos, WaitForDepth(s, 0, 5, Generous)) << After(s, 0);
    s.Pause(0.5);
    EXPECT_EQ(std::string::npos, s.Out().find("bestmove")) << After(s, 0);
    const size_t mark = s.Out().size();
    const double sent = s.Now();
    s.Send("stop");
    const size_t best = s.WaitFor("bestmove ", mark, Generous);
    ASSERT_NE(std::string::npos, best) << After(s, mark);
    RecordProperty("ms_from_stop_to_bestmove_while_pondering", int((s.ArrivalOf(best) - sent) * 1000));
    EXPECT_LT(s.ArrivalOf(best) - sent, Prompt);
    const size_t end = s.WaitFor("\n", best, Generous);
    ASSERT_NE(std::string::npos, end);
    const std::string line = s.Out().substr(best - 9, end - best + 9);
    EXPECT_TRUE(std::regex_match(line, BestMoveLine)) << e2e::Visible(line);
    // The interface goes on with the move really played and an ordinary search.
    s.Send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5");
    ExpectBlackToAnswer(s, end);
}

// The option is offered and set like the others; the engine ponders when asked, whatever it says.
TEST(UciPondering, ThePonderOptionTakesTrueAndFalse) {
    const e2e::Result r = e2e::Run("uci\nsetoption name Ponder value true\nsetoption name ponder value FALSE\n"
                                   "setoption name Ponder value maybe\nisready\nquit\n");
    EXPECT_EQ(0, r.status);
    EXPECT_NE(std::string::npos, r.out.find("\noption name Ponder type check default false\n")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("uciok\ninfo string Ponder: bad value \"maybe\"\nreadyok\n")) << r.out;
}

}  // namespace
