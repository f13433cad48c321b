// The search on several threads end to end, in live conversations: UCI's Threads and xboard's
// "cores" set the threads of every search that follows (the log names them), "stop" ends a
// search on four threads at once with a legal move, "quit" during one ends the program
// cleanly, pondering, "?" and a take-back during a search work as on one thread, an analysis on
// four threads follows the moves played meanwhile, and a game on four threads plays only legal
// moves. Each runs under ThreadSanitizer too (scripts/test tsan).
#include <regex>
#include <string>
#include <vector>

#include "conversation.h"

namespace {

using e2e::After;
using e2e::BestMoveLine;
using e2e::IsBlackOpening;
using e2e::IsWhiteOpening;
using e2e::NextThinking;
using e2e::Session;
using e2e::Thinking;
using e2e::WaitForDepth;

constexpr double Generous = 120;   // seconds; a deadline for what should take a moment, even under a sanitizer
constexpr double Prompt = 2;       // seconds; far more than an answer during a search may take

void StartUci(Session& s, int threads) {
    s.Send("uci");
    ASSERT_NE(std::string::npos, s.WaitFor("uciok\n", 0, Generous)) << e2e::Visible(s.Out());
    s.Send("setoption name Threads value " + std::to_string(threads));
}

// The thread counts of the searches in the log, in order: 1 where the line names none.
std::vector<int> LoggedThreads(const std::string& log) {
    std::vector<int> threads;
    static const std::regex think("\\[think\\] [^\n]*?( threads=([0-9]+))?\n");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), think); it != std::sregex_iterator(); ++it)
        threads.push_back((*it)[2].matched ? std::stoi((*it)[2]) : 1);
    return threads;
}

// The node counts of the searches that end with each "bestmove": those of their last info line.
std::vector<long> SearchNodes(const std::string& out) {
    std::vector<long> nodes;
    static const std::regex count(" nodes ([0-9]+) ");
    size_t start = 0;
    for (size_t end = out.find("bestmove", start); end != std::string::npos; end = out.find("bestmove", start)) {
        const std::string search = out.substr(start, end - start);
        long last = -1;
        for (auto it = std::sregex_iterator(search.begin(), search.end(), count); it != std::sregex_iterator(); ++it)
            last = std::stol((*it)[1]);
        nodes.push_back(last);
        start = end + 1;
    }
    return nodes;
}

// "quit" ends the program, whose log shows three searches, each on four threads.
void ExpectThreeSearchesOnFourThreads(Session& s) {
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    EXPECT_EQ(std::vector<int>({4, 4, 4}), LoggedThreads(s.Log())) << s.Log();
}

TEST(UciThreads, StopEndsASearchOnFourThreadsAtOnce) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(StartUci(s, 4));
    const char* const searches[] = {"go infinite", "go wtime 600000 btime 600000", "go depth 60"};
    size_t from = 0;
    for (const char* go : searches) {
        SCOPED_TRACE(go);
        s.Send("position startpos moves e2e4");
        s.Send(go);
        ASSERT_NE(std::string::npos, WaitForDepth(s, from, 6, Generous)) << After(s, from);
        const size_t mark = s.Out().size();
        const e2e::Answer answer = e2e::StopAndAwaitBestMove(s, from, Generous);
        EXPECT_TRUE(std::regex_match(answer.line, BestMoveLine)) << After(s, mark);
        RecordProperty(std::string("ms_from_stop_to_bestmove_") + go, int(answer.seconds * 1000));
        EXPECT_LT(answer.seconds, Prompt);
    }
    s.Send("isready");
    ASSERT_NE(std::string::npos, s.WaitFor("readyok\n", from, Generous)) << After(s, from);
    ExpectThreeSearchesOnFourThreads(s);
}

// A ponder search on four threads: "isready" is answered while it runs, "ponderhit" turns it
// into the search for the move, which then ends on its clock; "stop" ends the next one at once,
// and after "Clear Hash" a search on four threads plays a legal move again.
TEST(UciThreads, PonderhitStopAndClearHashWithFourThreads) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(StartUci(s, 4));
    size_t from = 0;
    s.Send("position startpos moves e2e4 e7e5");
    s.Send("go ponder wtime 3000 btime 3000");
    ASSERT_NE(std::string::npos, WaitForDepth(s, from, 6, Generous)) << After(s, from);
    s.Send("isready");
    const size_t ready = s.WaitFor("readyok\n", from, Generous);
    ASSERT_NE(std::string::npos, ready) << After(s, from);
    EXPECT_EQ(std::string::npos, s.Out().find("bestmove", from)) << After(s, from);
    s.Send("ponderhit");
    from = ready;
    const std::string hit = e2e::AwaitBestMove(s, from, Generous);
    ASSERT_FALSE(hit.empty()) << After(s, ready);
    EXPECT_TRUE(std::regex_match(hit, BestMoveLine)) << After(s, ready);
    const size_t end = from;
    s.Send("position startpos moves d2d4 d7d5");
    s.Send("go ponder wtime 600000 btime 600000");
    ASSERT_NE(std::string::npos, WaitForDepth(s, from, 6, Generous)) << After(s, from);
    const e2e::Answer answer = e2e::StopAndAwaitBestMove(s, from, Generous);
    EXPECT_TRUE(std::regex_match(answer.line, BestMoveLine)) << After(s, end);
    EXPECT_LT(answer.seconds, Prompt);
    s.Send("setoption name Clear Hash");
    s.Send("go depth 6");
    const size_t again = s.WaitFor("bestmove ", from, Generous);
    ASSERT_NE(std::string::npos, again) << After(s, from);
    ExpectThreeSearchesOnFourThreads(s);
}

TEST(UciThreads, QuitDuringASearchOnFourThreadsEndsWithStatusZero) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(StartUci(s, 4));
    s.Send("go infinite");
    ASSERT_NE(std::string::npos, WaitForDepth(s, 0, 6, Generous)) << After(s, 0);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    EXPECT_EQ(std::string::npos, s.Out().find("bestmove")) << After(s, 0);
    EXPECT_NE(std::string::npos, s.Log().find("\n[exit] status=0\n")) << s.Log();
}

// Up and down between searches. After searches on several threads a new game on one thread
// searches exactly as the first one did.
TEST(UciThreads, ThreadsChangeUpAndDownBetweenSearches) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(StartUci(s, 1));
    const int counts[] = {1, 4, 8, 2, 1};
    size_t from = 0;
    for (int threads : counts) {
        SCOPED_TRACE(threads);
        s.Send("setoption name Threads value " + std::to_string(threads));
        s.Send("ucinewgame");
        s.Send("position startpos moves d2d4 g8f6");
        s.Send("go depth 7");
        const size_t mark = from;
        const std::string best = e2e::AwaitBestMove(s, from, Generous);
        ASSERT_FALSE(best.empty()) << After(s, mark);
        EXPECT_TRUE(std::regex_match(best, BestMoveLine)) << After(s, mark);
    }
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    EXPECT_EQ(std::vector<int>({1, 4, 8, 2, 1}), LoggedThreads(s.Log())) << s.Log();
    const std::vector<long> nodes = SearchNodes(s.Out());
    ASSERT_EQ(5u, nodes.size()) << e2e::Visible(s.Out());
    EXPECT_EQ(nodes.front(), nodes.back());
}

void StartXboard(Session& s, int cores) {
    s.Send("xboard");
    s.Send("protover 2");
    ASSERT_NE(std::string::npos, s.WaitFor("\nfeature done=1\n", 0, Generous)) << e2e::Visible(s.Out());
    ASSERT_NE(std::string::npos, s.Out().find("\nfeature smp=1\n")) << e2e::Visible(s.Out());
    s.Send("cores " + std::to_string(cores));
}

TEST(XboardThreads, AnalysisOnFourCoresFollowsTheMovesAndQuitEndsIt) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(StartXboard(s, 4));
    s.Send("post");
    s.Send("analyze");
    // Each change of the position: once the analysis of the old one is past depth 5, the next
    // line of depth 5 is the new position's.
    size_t from = 0;
    Thinking line;
    auto reachDepth = [&](int depth, bool exactly) {
        bool found = false;
        while (!found && NextThinking(s, from, line, Generous)) found = exactly ? line.depth == depth : line.depth >= depth;
        return found;
    };
    ASSERT_TRUE(reachDepth(6, false)) << e2e::Visible(s.Out());
    EXPECT_TRUE(IsWhiteOpening(line.firstMove)) << line.firstMove;
    const struct {
        const char* line;
        bool (*belongs)(const std::string&);
    } steps[] = {{"e2e4", IsBlackOpening}, {"undo", IsWhiteOpening}, {"d2d4", IsBlackOpening}};
    for (const auto& step : steps) {
        const size_t mark = s.Out().size();
        s.Send(step.line);
        from = mark;
        ASSERT_TRUE(reachDepth(5, true)) << step.line << ": " << After(s, mark);
        EXPECT_TRUE(step.belongs(line.firstMove)) << step.line << ": " << After(s, mark);
        ASSERT_TRUE(reachDepth(6, false)) << step.line << ": " << After(s, mark);
    }
    const size_t mark = s.Out().size();
    size_t after = mark;
    const std::string status = e2e::StatusLine(s, after, Generous);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(status, m, std::regex("[0-9]+ ([0-9]+) [0-9]+ [0-9]+ 20\n"))) << After(s, mark);
    EXPECT_GT(std::stol(m[1]), 0);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    EXPECT_EQ(std::string::npos, s.Out().find("move ")) << e2e::Visible(s.Out());
    const std::vector<int> threads = LoggedThreads(s.Log());
    EXPECT_EQ(4u, threads.size()) << s.Log();   // the four positions analysed
    for (int t : threads) EXPECT_EQ(4, t) << s.Log();
}

// The end of the input during an analysis on four cores ends the program as always, with the
// helpers stopped before the tables they search go.
TEST(XboardThreads, EndOfInputDuringAnAnalysisOnFourCores) {
    const e2e::Result r = e2e::Run("xboard\nprotover 2\ncores 4\npost\nanalyze\nping 1\n", "log 1\n", int(Generous));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.out.find("\npong 1\n")) << e2e::Visible(r.out);
    EXPECT_EQ("\n[exit] status=2\n\n", r.log.substr(r.log.size() - 18));
    // The search that "ping" ended; the next one, which the end of the input ended, logs nothing.
    EXPECT_EQ(std::vector<int>({4}), LoggedThreads(r.log)) << r.log;
}

// A game search on four cores hears the interface: "?" plays at once; then, pondering on the
// reply it expects (again on four threads), a take-back ("force", "undo") stops the ponder
// search without a move.
TEST(XboardThreads, MoveNowAndATakeBackDuringAPonderSearchOnFourCores) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(StartXboard(s, 4));
    for (const char* line : {"new", "hard", "st 30", "post", "go"}) s.Send(line);
    size_t from = 0;
    Thinking line;
    ASSERT_TRUE(NextThinking(s, from, line, Generous)) << After(s, 0);
    const double sent = s.Now();
    s.Send("?");
    const size_t move = s.WaitFor("\nmove ", from, Generous);
    ASSERT_NE(std::string::npos, move) << After(s, from);
    EXPECT_LT(s.Now() - sent, 10.0);   // the search alone would have run for 30 s
    from = s.WaitFor("\n", move + 1, Generous);
    ASSERT_NE(std::string::npos, from);
    ASSERT_TRUE(NextThinking(s, from, line, Generous)) << After(s, move);   // pondering
    s.Send("force");
    s.Send("undo");
    s.Send("ping 1");
    const size_t pong = s.WaitFor("pong 1\n", from, Generous);
    ASSERT_NE(std::string::npos, pong) << After(s, move);
    EXPECT_EQ(std::string::npos, s.Out().find("\nmove ", move + 1)) << After(s, move);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    const std::string log = s.Log();
    EXPECT_NE(std::string::npos, log.find("[ponder] ")) << log;
    for (int t : LoggedThreads(log)) EXPECT_EQ(4, t) << log;
}

// "cores" sets the threads of the searches that follow, at least one.
TEST(XboardThreads, CoresSetsTheThreadsOfTheSearchesThatFollow) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(StartXboard(s, 3));
    s.Send("sd 5");
    size_t from = 0;
    for (const char* next : {"cores 0", "cores 2", "cores 1", ""}) {
        s.Send("go");
        from = s.WaitFor("\nmove ", from, Generous);
        ASSERT_NE(std::string::npos, from) << e2e::Visible(s.Out());
        s.Send("force");
        if (*next) s.Send(next);
    }
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    EXPECT_EQ(std::vector<int>({3, 1, 2, 1}), LoggedThreads(s.Log())) << s.Log();
}

// The engine plays both sides for forty plies, each move searched on four threads: every move
// is the search's own (the guard that would replace an illegal one never speaks), and the
// searches ran on four threads. A game that ends starts the next one.
TEST(XboardThreads, GameOnFourCoresPlaysOnlyTheSearchesLegalMoves) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(StartXboard(s, 4));
    s.Send("sd 5");
    s.Send("new");
    s.Send("force");
    constexpr int Plies = 40;
    static const std::regex move("move [a-h][1-8][a-h][1-8][nbrq]?\n");
    size_t from = 0;
    for (int ply = 0; ply < Plies; ++ply) {
        s.Send("go");
        const size_t at = s.WaitFor("\nmove ", from, Generous);
        ASSERT_NE(std::string::npos, at) << "ply " << ply << ": " << After(s, from);
        const size_t end = s.WaitFor("\n", at, Generous);
        ASSERT_NE(std::string::npos, end);
        EXPECT_TRUE(std::regex_match(s.Out().substr(at - 5, end - at + 5), move)) << After(s, at - 5);
        from = end - 1;
        s.Send("force");
    }
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    EXPECT_EQ(std::string::npos, s.Log().find("[guard]")) << s.Log();
    EXPECT_EQ(std::string::npos, s.Out().find("Illegal")) << e2e::Visible(s.Out());
    int searchedOnFour = 0;
    for (int t : LoggedThreads(s.Log())) searchedOnFour += t == 4;
    EXPECT_GE(searchedOnFour, 30) << s.Log();   // a single legal move needs no search
}

}  // namespace
