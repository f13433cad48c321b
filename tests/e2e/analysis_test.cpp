// The xboard analysis end to end, in a live conversation: it searches until a line arrives,
// carries the line out and searches on, answers "." with a status line without stopping, waits
// when it has nothing deeper to do, and never moves. The console's analysis (one search, its
// move, the end) is in commands_test.cpp.
#include <regex>
#include <string>

#include "conversation.h"

namespace {

using e2e::After;
using e2e::IsBlackOpening;
using e2e::IsWhiteOpening;
using e2e::NextThinking;
using e2e::Session;
using e2e::Thinking;

constexpr double Generous = 60;   // seconds; a deadline for what should take a moment

void StartAnalysis(Session& s) {
    s.Send("xboard");
    s.Send("protover 2");
    ASSERT_NE(std::string::npos, s.WaitFor("feature done=1\n", 0, Generous)) << e2e::Visible(s.Out());
    s.Send("post");
    s.Send("analyze");
}

TEST(XboardAnalysis, RunsUntilToldAndReportsItsStatusOnTheWay) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartAnalysis(s));
    size_t from = 0;
    Thinking line;
    ASSERT_TRUE(NextThinking(s, from, line, Generous)) << e2e::Visible(s.Out());
    s.Pause(5.0);
    ASSERT_TRUE(s.Running()) << e2e::Visible(s.Out());
    const size_t mark = s.Out().size();
    size_t status = mark;
    const std::string rest = e2e::StatusLine(s, status, Generous);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(rest, m, std::regex("([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)\n"))) << After(s, mark);
    EXPECT_GE(std::stoi(m[1]), 500);   // centiseconds of one search, begun before the pause
    EXPECT_GT(std::stol(m[2]), 0);
    EXPECT_GE(std::stoi(m[3]), 4);
    EXPECT_LT(std::stoi(m[4]), 20);
    EXPECT_EQ(std::stoi(m[5]), 20);
    // The status did not stop the search: no restart at the shallowest reported depth follows.
    s.Pause(1.0);
    size_t next = status;
    while (NextThinking(s, next, line, 0.01)) EXPECT_GT(line.depth, 4) << After(s, status);
    EXPECT_EQ(std::string::npos, s.Out().find("move ")) << e2e::Visible(s.Out());
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

TEST(XboardAnalysis, FollowsMovesTakeBacksAndSetUpsThenExitsToForceMode) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(StartAnalysis(s));
    size_t from = 0;
    Thinking line;
    ASSERT_TRUE(NextThinking(s, from, line, Generous)) << e2e::Visible(s.Out());
    EXPECT_TRUE(IsWhiteOpening(line.firstMove)) << line.firstMove;
    s.Pause(1.0);

    // Each change of the position: the analysis of the new one begins at once.
    struct Step {
        const char* line;
        bool (*belongs)(const std::string&);
    } steps[] = {{"e2e4", IsBlackOpening},
                 {"undo", IsWhiteOpening},
                 {"new", IsWhiteOpening},
                 {"setboard rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1", IsBlackOpening}};
    for (const Step& step : steps) {
        const size_t mark = s.Out().size();
        const double sent = s.Now();
        s.Send(step.line);
        size_t next = mark;
        bool found = false;
        while (!found && NextThinking(s, next, line, Generous)) found = line.depth == 4;
        ASSERT_TRUE(found) << step.line << ": " << After(s, mark);
        EXPECT_TRUE(step.belongs(line.firstMove)) << step.line << ": " << After(s, mark);
        const double latency = s.ArrivalOf(line.at) - sent;
        EXPECT_LT(latency, 10.0) << step.line;   // a moment; the figure is for the record
        RecordProperty(std::string("ms_to_new_analysis_after_") + std::string(step.line).substr(0, 4),
                       int(latency * 1000));
        s.Pause(0.5);
        while (NextThinking(s, next, line, 0.01))
            EXPECT_TRUE(step.belongs(line.firstMove)) << step.line << ": " << After(s, mark);
    }

    // "exit": the analysis stops and the engine does not move; it is in force mode.
    s.Send("exit");
    s.Send("ping 7");
    size_t pong = s.WaitFor("pong 7\n", 0, Generous);
    ASSERT_NE(std::string::npos, pong) << e2e::Visible(s.Out());
    s.Pause(1.0);
    EXPECT_EQ("", After(s, pong));
    s.Send("e7e5");   // force mode: played, not answered
    s.Send("ping 8");
    pong = s.WaitFor("pong 8\n", pong, Generous);
    ASSERT_NE(std::string::npos, pong) << e2e::Visible(s.Out());
    s.Pause(0.5);
    EXPECT_EQ("", After(s, pong));
    EXPECT_EQ(std::string::npos, s.Out().find("move ")) << e2e::Visible(s.Out());
    EXPECT_EQ(std::string::npos, s.Out().find("Error")) << e2e::Visible(s.Out());
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    EXPECT_NE(std::string::npos, s.Log().find("\n[exit] status=0\n")) << s.Log();
}

// A mate in two is seen through in a few iterations; then the analysis has nothing deeper to do
// and waits, and lines that leave the position as it is do not start it again.
TEST(XboardAnalysis, WaitsWhenTheMateIsSeenThrough) {
    Session s;
    s.Send("xboard");
    s.Send("protover 2");
    s.Send("setboard 7k/8/5K2/8/8/8/8/R7 w - - 0 1");
    s.Send("post");
    s.Send("analyze");
    const size_t mate = s.WaitFor("--> Shortest mate found!... ", 0, Generous);
    ASSERT_NE(std::string::npos, mate) << e2e::Visible(s.Out());
    size_t quiet = std::string::npos;
    for (int tries = 0; tries < 60 && quiet == std::string::npos; ++tries) {
        const size_t before = s.Out().size();
        s.Pause(1.0);
        if (s.Out().size() == before) quiet = before;
    }
    ASSERT_NE(std::string::npos, quiet) << "the analysis never ran out";
    ASSERT_TRUE(s.Running());
    s.Send(".");   // no search runs: the figures of the one that ran out, nothing left to search
    s.Send("ping 1");
    const size_t pong = s.WaitFor("pong 1\n", quiet, Generous);
    ASSERT_NE(std::string::npos, pong) << After(s, quiet);
    EXPECT_TRUE(std::regex_match(s.Out().substr(quiet), std::regex("stat01: [0-9]+ [0-9]+ [0-9]+ 0 21\npong 1\n")))
        << After(s, quiet);
    s.Pause(1.0);
    EXPECT_EQ("", After(s, pong));
    EXPECT_EQ(std::string::npos, s.Out().find("move ")) << e2e::Visible(s.Out());
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

// A mate in one is found while the root moves are scored, before any iteration: the analysis
// still shows it, with its score on the interface's scale (a mate in one move is 32766), and
// shows it again when the position comes back after a take-back. "." is answered all along.
TEST(XboardAnalysis, AMateInOneIsShownEachTimeItsPositionIsAnalysed) {
    Session s;
    s.Send("xboard");
    s.Send("protover 2");
    s.Send("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    s.Send("post");
    s.Send("analyze");
    const std::regex line("(^|\n)1 32766 [0-9]+ [0-9]+ Ra8#?\n");
    ASSERT_NE(std::string::npos, s.WaitFor(" Ra8", 0, Generous)) << After(s, 0);
    ASSERT_NE(std::string::npos, s.WaitFor("\n", s.Out().find(" Ra8"), Generous)) << After(s, 0);
    EXPECT_TRUE(std::regex_search(s.Out(), line)) << After(s, 0);
    size_t from = s.Out().size();
    s.Send(".");
    s.Send("ping 1");
    size_t pong = s.WaitFor("pong 1\n", from, Generous);
    ASSERT_NE(std::string::npos, pong) << After(s, from);
    EXPECT_TRUE(std::regex_match(s.Out().substr(from), std::regex("stat01: [0-9]+ [0-9]+ 1 0 17\npong 1\n")))
        << After(s, from);
    // The mate played: nothing to search, "." still answered. Then back to the mate in one.
    from = s.Out().size();
    s.Send("a1a8");
    s.Send(".");
    s.Send("undo");
    s.Send("ping 2");
    pong = s.WaitFor("pong 2\n", from, Generous);
    ASSERT_NE(std::string::npos, pong) << After(s, from);
    EXPECT_TRUE(std::regex_match(s.Out().substr(from), std::regex("stat01: 0 0 0 0 0\n1 32766 [0-9]+ [0-9]+ Ra8#?\npong 2\n")))
        << After(s, from);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

// "go" during an analysis ends it and the engine plays the side to move, as in a game; "new"
// during one keeps the engine in force mode, so the move after it is only played.
TEST(XboardAnalysis, GoEndsItAndPlaysNewKeepsForceMode) {
    // "quit" waits for the move: sent during the game search it would stop it.
    e2e::Result go = e2e::RunInTurns({{"", {"xboard", "protover 2", "nopost", "analyze", "go"}}, {"\nmove ", {"quit"}}}, "", 120);
    EXPECT_EQ(0, go.status);
    EXPECT_TRUE(std::regex_search(go.out, std::regex("feature done=1\nmove [a-h]2[a-h][34]\n$|feature done=1\nmove [bg]1[a-h]3\n$")))
        << e2e::Visible(go.out);
    e2e::Result fresh = e2e::Run("xboard\nprotover 2\nnopost\nanalyze\nnew\nexit\ne2e4\nping 1\nquit\n", "", 120);
    EXPECT_EQ(0, fresh.status);
    EXPECT_TRUE(std::regex_search(fresh.out, std::regex("feature done=1\npong 1\n$"))) << e2e::Visible(fresh.out);
}

// The end of input is noticed by the running analysis too, and ends the process as always.
TEST(XboardAnalysis, EndOfInputEndsIt) {
    e2e::Result r = e2e::Run("xboard\nprotover 2\npost\nanalyze\nping 1\n", "log 1\n", 120);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.out.find("\npong 1\n")) << e2e::Visible(r.out);
    EXPECT_EQ(std::string::npos, r.out.find("move ")) << e2e::Visible(r.out);
    EXPECT_EQ("\n[exit] status=2\n\n", r.log.substr(r.log.size() - 18));
}

}  // namespace
