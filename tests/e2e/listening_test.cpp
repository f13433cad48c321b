// An xboard game search hears the interface, in a live conversation: "?" plays at once, a
// take-back stops the search without a move, "quit" ends the program, the clocks sent during a
// search serve the next one, and with "hard" the engine ponders after its move, on the reply it
// expects, until the reply (a hit: the search goes on as the search for its move, timed from
// the reply) or another line (a miss or a command: the ponder search stops) arrives. Deadlines
// are generous, for a busy machine; the times measured are recorded.
#include <cstdint>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "conversation.h"
#include "harness.h"
#include "session.h"

namespace {

using e2e::After;
using e2e::NextThinking;
using e2e::Session;
using e2e::Thinking;

constexpr double Generous = 60;   // seconds; a deadline for what should take a moment

// The node count of the last thinking line between two places of the output.
int64_t LastNodes(const Session& s, size_t from, size_t to) {
    static const std::regex pattern("(^|\n)[0-9]+ -?[0-9]+ [0-9]+ ([0-9]+) ");
    const std::string text = s.Out().substr(from, to - from);
    int64_t nodes = -1;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        nodes = std::stoll((*it)[2]);
    return nodes;
}

// The deepest thinking line between two places of the output.
int DeepestBetween(const Session& s, size_t from, size_t to) {
    static const std::regex pattern("(^|\n)([0-9]+) -?[0-9]+ [0-9]+ [0-9]+ ");
    const std::string text = s.Out().substr(from, to - from);
    int deepest = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        deepest = std::max(deepest, std::stoi((*it)[2]));
    return deepest;
}

void Start(Session& s, const std::vector<std::string>& lines) {
    s.Send("xboard");
    s.Send("protover 2");
    ASSERT_NE(std::string::npos, s.WaitFor("feature done=1\n", 0, Generous)) << e2e::Visible(s.Out());
    for (const std::string& line : lines) s.Send(line);
}

// Starts the game with the lines, which start a search, and waits for its first thinking line;
// `from` is then past it.
void StartThinking(Session& s, const std::vector<std::string>& lines, size_t& from) {
    ASSERT_NO_FATAL_FAILURE(Start(s, lines));
    Thinking line;
    ASSERT_TRUE(NextThinking(s, from, line, Generous)) << After(s, 0);
}

// The move line after `from`: its text, and `from` moved past it; empty when none came.
std::string NextMove(Session& s, size_t& from, double seconds) {
    size_t scan = from > 0 ? from - 1 : 0;   // a move line may begin right at `from`
    const std::string move = e2e::RestOfLineAfter(s, "\nmove ", scan, seconds);
    if (!move.empty()) from = scan;
    return move;
}

// ---------------------------------------------------------------------------------------------
// The engine's own search

TEST(XboardGameSearch, QuestionMarkPlaysTheBestMoveAtOnce) {
    Session s("log 1\n");
    size_t from = 0;
    ASSERT_NO_FATAL_FAILURE(StartThinking(s, {"new", "st 30", "post", "go"}, from));
    const double sent = s.Now();
    s.Send("?");
    const std::string move = NextMove(s, from, Generous);
    ASSERT_TRUE(std::regex_match(move, std::regex("[a-h]2[a-h][34]|[bg]1[a-h]3"))) << After(s, 0);
    const double latency = s.Now() - sent;
    RecordProperty("ms_from_question_mark_to_move", int(latency * 1000));
    EXPECT_LT(latency, 10.0);   // the search alone would have run for 30 s
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    const std::vector<int> times = e2e::ThinkMilliseconds(s.Log());
    ASSERT_EQ(1u, times.size()) << s.Log();
    EXPECT_LT(times[0], 29000);
}

// A "?" waiting when the search starts is heard at its first clock test, in its first
// iterations: the move is the best found so far, at worst the best of the root moves' scoring.
TEST(XboardGameSearch, QuestionMarkAtTheFirstClockTestStillMoves) {
    const e2e::Result r = e2e::Run("xboard\nprotover 2\nnew\nnopost\nst 30\ngo\n?\nping 1\nquit\n");
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("feature done=1\nmove ([a-h]2[a-h][34]|[bg]1[a-h]3)\npong 1\n$")))
        << e2e::Visible(r.out);
}

// GNOME Chess takes a move back while the engine thinks: "force", "undo". The search stops
// without a move, and the user's move is taken back.
TEST(XboardGameSearch, ForceAndUndoStopItWithoutAMove) {
    Session s;
    size_t from = 0;
    ASSERT_NO_FATAL_FAILURE(StartThinking(s, {"new", "st 30", "post", "e2e4"}, from));
    s.Send("force");
    s.Send("undo");
    s.Send("ping 1");
    const size_t pong = s.WaitFor("pong 1\n", from, Generous);
    ASSERT_NE(std::string::npos, pong) << After(s, from);
    // The initial position again, in force mode: White's move is played and not answered.
    s.Send("d2d4");
    s.Send("ping 2");
    ASSERT_NE(std::string::npos, s.WaitFor("pong 2\n", pong, Generous)) << After(s, pong);
    s.Pause(0.5);
    EXPECT_EQ(std::string::npos, s.Out().find("move ")) << After(s, 0);
    EXPECT_EQ(std::string::npos, s.Out().find("Error")) << After(s, 0);
    EXPECT_EQ(std::string::npos, s.Out().find("Illegal")) << After(s, 0);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

// Every command that stops a search stops it without a move and is then carried out, ChessX's
// "setboard" of the position stepped back to among them. Sent with the rest of the input, each
// is heard at the search's first clock test.
TEST(XboardGameSearch, EachStoppingCommandLeavesNoMove) {
    const struct {
        const char* line;
        const char* probe;     // a move then, legal only where the command left the game
        const char* answers;
    } cases[] = {
        {"force", "g1f3", ""},
        {"new", "d2d4", ""},
        {"setboard rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1", "d7d5", ""},
        {"undo", "e7e6", ""},      // Black to move again
        {"remove", "d2d4", ""},    // the initial position
        {"result 1-0 {White mates}", "e2e4", ""},
        {"quit", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string input = std::string("xboard\nprotover 2\nforce\ne2e4\ne7e5\nnopost\nst 30\ngo\n") + c.line +
                                  "\nforce\n" + c.probe + "\nping 1\nquit\n";
        const e2e::Result r = e2e::Run(input);
        EXPECT_EQ(0, r.status);
        const std::string answers = r.out.substr(r.out.find("feature done=1\n") + 15);
        EXPECT_EQ(std::string(c.answers) + (std::string(c.line) == "quit" ? "" : "pong 1\n"), answers) << e2e::Visible(r.out);
    }
}

// The position after the take-back is the one reached directly. A search stopped by a line that
// is already waiting when it starts stops at its first clock test, after the same nodes in
// every program; so two programs that both run that search, one taking its last move back and
// playing it again, the other not, must then search the position alike, node for node.
TEST(XboardGameSearch, TheTakeBackLeavesThePositionAsIfItWerePlayedDirectly) {
    const std::string start = "xboard\nprotover 2\nforce\ne2e4\ne7e5\ng1f3\nst 60\nsd 5\npost\ngo\nforce\n";
    const e2e::Result taken = e2e::Run(start + "undo\ng1f3\ngo\n", "", 120);
    const e2e::Result direct = e2e::Run(start + "go\n", "", 120);
    EXPECT_EQ(2, taken.status);   // the end of input ends the program after the move
    EXPECT_EQ(2, direct.status);
    const std::regex time("^([0-9]+ -?[0-9]+) [0-9]+ ", std::regex::multiline);
    const std::string a = std::regex_replace(taken.out, time, "$1 _ "), b = std::regex_replace(direct.out, time, "$1 _ ");
    EXPECT_EQ(b, a);
    // One move only, from the second search, after its last line at depth 5.
    const std::regex move("\nmove ");
    EXPECT_EQ(1, std::distance(std::sregex_iterator(a.begin(), a.end(), move), std::sregex_iterator())) << e2e::Visible(a);
    EXPECT_TRUE(std::regex_search(a, std::regex("\n5 -?[0-9]+ _ [0-9]+ [^\n]*\nmove [a-h][1-8][a-h][1-8]\n$"))) << e2e::Visible(a);
    EXPECT_EQ(std::string::npos, a.find("Error")) << e2e::Visible(a);
    EXPECT_EQ(std::string::npos, a.find("Illegal")) << e2e::Visible(a);
}

TEST(XboardGameSearch, QuitEndsTheProgramAtOnce) {
    Session s("log 1\n");
    size_t from = 0;
    ASSERT_NO_FATAL_FAILURE(StartThinking(s, {"new", "st 30", "post", "go"}, from));
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    EXPECT_EQ(std::string::npos, s.Out().find("move ")) << After(s, 0);
    EXPECT_NE(std::string::npos, s.Log().find("[input]quit\n\n[think] et=")) << s.Log();
}

// "time" and "otim" sent during the engine's search are carried out at once (their log lines
// come before the search's end) and the next search allots from them: 20 s left, not 60.
TEST(XboardGameSearch, ClocksSentDuringTheSearchServeTheNextMove) {
    Session s("log 1\n");
    size_t from = 0;
    ASSERT_NO_FATAL_FAILURE(StartThinking(s, {"new", "level 0 1 0", "time 6000", "otim 6000", "post", "go"}, from));
    s.Send("time 2000");
    s.Send("otim 5000");
    s.Send(".");   // a status line, and the search goes on
    ASSERT_NE(std::string::npos, s.WaitFor("stat01: ", from, Generous)) << After(s, from);
    ASSERT_FALSE(NextMove(s, from, Generous).empty()) << After(s, 0);
    s.Send("h7h6");
    ASSERT_FALSE(NextMove(s, from, Generous).empty()) << After(s, 0);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    const std::string log = s.Log();
    const size_t gui = log.find("[time] gui=2000  est=");
    ASSERT_NE(std::string::npos, gui) << log;
    EXPECT_LT(gui, log.find("[think]")) << log;
    std::vector<int> remains;
    const std::regex clock("\\[clock\\] mv num=[0-9]+ tm mode=4 remain=([0-9]+) ");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), clock); it != std::sregex_iterator(); ++it)
        remains.push_back(std::stoi((*it)[1]));
    ASSERT_EQ(2u, remains.size()) << log;
    EXPECT_GT(remains[0], 5000);
    EXPECT_LE(remains[1], 2000);
    EXPECT_GT(remains[1], 1000);
}

// A ping during the engine's search is answered after its move, so that pongs and moves keep
// their order; lines held for after the move keep theirs.
TEST(XboardGameSearch, PingWaitsForTheMove) {
    Session s;
    size_t from = 0;
    ASSERT_NO_FATAL_FAILURE(StartThinking(s, {"new", "st 2", "post", "go"}, from));
    s.Send("ping 1");
    s.Send("hint");
    s.Send("ping 2");
    const size_t pong = s.WaitFor("pong 2\n", from, Generous);
    ASSERT_NE(std::string::npos, pong) << After(s, from);
    EXPECT_TRUE(std::regex_search(s.Out().substr(from), std::regex("\nmove [^\n]+\npong 1\n(Hint: [a-h][1-8][a-h][1-8]\n)?pong 2\n$")))
        << After(s, from);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

// A line held for after the move does not keep the search from hearing the next one: "force"
// after a ping still stops it, and the pong comes first.
TEST(XboardGameSearch, AHeldLineDoesNotDeafenTheSearch) {
    Session s;
    size_t from = 0;
    ASSERT_NO_FATAL_FAILURE(StartThinking(s, {"new", "st 30", "post", "go"}, from));
    s.Send("ping 1");
    s.Pause(0.3);
    s.Send("force");
    s.Send("ping 2");
    ASSERT_NE(std::string::npos, s.WaitFor("pong 2\n", from, Generous)) << After(s, from);
    EXPECT_TRUE(std::regex_search(s.Out().substr(from), std::regex("\npong 1\npong 2\n$"))) << After(s, from);
    EXPECT_EQ(std::string::npos, s.Out().find("move ")) << After(s, 0);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

// ---------------------------------------------------------------------------------------------
// Pondering

// A ping held during the search for a move is answered after the move, although the engine then
// ponders: the ponder search hears the lines held before it began.
TEST(XboardPondering, APingHeldDuringTheSearchIsAnsweredWhileItPonders) {
    Session s;
    size_t from = 0;
    ASSERT_NO_FATAL_FAILURE(StartThinking(s, {"new", "hard", "st 2", "post", "e2e4"}, from));
    s.Send("ping 1");
    const size_t pong = s.WaitFor("pong 1\n", from, Generous);
    ASSERT_NE(std::string::npos, pong) << After(s, from);
    EXPECT_TRUE(std::regex_search(s.Out().substr(from), std::regex("\nmove [a-h][1-8][a-h][1-8]\n([^\n]*\n)*pong 1\n")))
        << After(s, from);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

// The reply the engine ponders on, as "hint" names it during the ponder search.
std::string HintDuringPonder(Session& s, size_t& from) {
    s.Send("hint");
    return e2e::RestOfLineAfter(s, "Hint: ", from, Generous);
}

TEST(XboardPondering, TheExpectedReplyContinuesThePonderSearchAsTheEnginesSearch) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(Start(s, {"new", "hard", "st 2", "post", "e2e4"}));
    size_t from = 0;
    ASSERT_FALSE(NextMove(s, from, Generous).empty()) << After(s, 0);
    // Pondering: thinking lines come while it is the opponent's turn; a ping is answered at
    // once and "?" changes nothing.
    Thinking line;
    size_t scan = from;
    ASSERT_TRUE(NextThinking(s, scan, line, Generous)) << After(s, from);
    s.Send("?");
    s.Send("ping 1");
    const size_t pong = s.WaitFor("pong 1\n", from, Generous);
    ASSERT_NE(std::string::npos, pong) << After(s, from);
    s.Pause(2.5);
    const std::string expected = HintDuringPonder(s, from);
    ASSERT_TRUE(std::regex_match(expected, std::regex("[a-h][1-8][a-h][1-8]"))) << After(s, pong);
    const int pondered = DeepestBetween(s, pong, s.Out().size());
    const int64_t ponderedNodes = LastNodes(s, pong, s.Out().size());
    EXPECT_GE(pondered, 5) << After(s, pong);
    EXPECT_EQ(std::string::npos, s.Out().find("move ", pong)) << After(s, pong);
    const size_t sentAt = s.Out().size();
    const double sent = s.Now();
    s.Send(expected);
    s.Send(".");   // the status of the search the reply turned the ponder search into
    size_t next = sentAt;
    const std::string move = NextMove(s, next, Generous);
    ASSERT_TRUE(std::regex_match(move, std::regex("[a-h][1-8][a-h][1-8]"))) << After(s, sentAt);
    const double took = s.Now() - sent;
    RecordProperty("ms_from_ponder_hit_to_move", int(took * 1000));
    // The search went on from the depth and the nodes pondered, and so did its lines; its time
    // is counted from the reply, so it still had its 1850 ms ahead after 2.5 s of pondering.
    std::smatch status;
    const std::string rest = s.Out().substr(sentAt);
    ASSERT_TRUE(std::regex_search(rest, status, std::regex("stat01: [0-9]+ ([0-9]+) ([0-9]+) [0-9]+ [0-9]+\n")))
        << After(s, sentAt);
    EXPECT_GE(std::stoi(status[2]), pondered) << After(s, pong);
    EXPECT_GE(std::stoll(status[1]), ponderedNodes) << After(s, pong);
    // (Up to the move: after it the engine ponders again, from the shallow depths.)
    for (size_t at = sentAt; NextThinking(s, at, line, 0) && line.at < next;)
        EXPECT_GE(line.depth, pondered) << After(s, sentAt);
    EXPECT_GT(took, 1.0);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    const std::string log = s.Log();
    EXPECT_TRUE(std::regex_search(log, std::regex("\\[ponder\\] " + expected + "\n[^]*\\[input\\]" + expected +
                                                  "\n\\[ponder\\] hit\n\\[clock\\] mv num=2 tm mode=3 remain=0 allow=800 abort=185\n")))
        << log;
    const std::vector<int> times = e2e::ThinkMilliseconds(log);
    ASSERT_GE(times.size(), 2u) << log;
    EXPECT_GE(times[1], 1800);    // from the reply, not from the start of the ponder search
    EXPECT_LT(times[1], 5000);    // and not much beyond the hard limit, however busy the machine
    EXPECT_EQ(std::string::npos, s.Out().find("Error")) << After(s, 0);
}

// White's second move after 1. e4 and any answer, given in coordinates, as a thinking line writes
// it: the piece that stood on its square at the start (the e-pawn from e4), a capture where a
// pawn changes file, a check where one is given.
std::regex SecondMoveSan(const std::string& move) {
    const std::string to = move.substr(2, 2), check = "[+#]?";
    if (move[1] == '2' || move.compare(0, 2, "e4") == 0)
        return std::regex((move[0] == to[0] ? to : std::string(1, move[0]) + "x" + to) + check);
    return std::regex(std::string(1, "RNBQKBNR"[move[0] - 'a']) + "x?" + to + check);
}

long long NodesPerSecond(long long nodes, int centiseconds) { return nodes * 100 / (centiseconds > 0 ? centiseconds : 1); }

// The ponder search's lines read from the interface's board: they start with the reply it
// expects. Once the reply has come they are the search for the move, from the engine's side,
// and every report (the lines, the status) counts the time as the nodes, from the start of the
// ponder search: never less than the pondering had shown, and at a rate one thread can reach.
TEST(XboardPondering, PonderingLinesStartWithTheReplyAndTheReportsSpanTheWholeSearch) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(Start(s, {"new", "hard", "st 1", "post", "e2e4"}));
    size_t from = 0;
    ASSERT_FALSE(NextMove(s, from, Generous).empty()) << After(s, 0);
    const size_t moved = from;
    s.Pause(2.0);
    const std::string expected = HintDuringPonder(s, from);
    ASSERT_TRUE(std::regex_match(expected, std::regex("[a-h][1-8][a-h][1-8]"))) << After(s, moved);
    const std::regex lead = SecondMoveSan(expected);
    Thinking line;
    int pondered = 0, ponderedCentis = 0;
    for (size_t at = moved; NextThinking(s, at, line, 0) && line.at < from; ++pondered) {
        EXPECT_TRUE(std::regex_match(line.firstMove, lead)) << expected << "\n" << After(s, moved);
        ponderedCentis = line.centiseconds;
    }
    EXPECT_GE(pondered, 2) << After(s, moved);
    const size_t sentAt = s.Out().size();
    s.Send(expected);
    std::string status;
    size_t afterStatus = sentAt;
    ASSERT_FALSE((status = e2e::StatusLine(s, afterStatus, Generous)).empty()) << After(s, sentAt);
    size_t next = sentAt;
    ASSERT_FALSE(NextMove(s, next, Generous).empty()) << After(s, sentAt);
    std::smatch figures;
    ASSERT_TRUE(std::regex_match(status, figures, std::regex("([0-9]+) ([0-9]+) [0-9]+ [0-9]+ [0-9]+\n"))) << status;
    EXPECT_GE(std::stoi(figures[1]), ponderedCentis) << status << After(s, moved);
    EXPECT_LT(NodesPerSecond(std::stoll(figures[2]), std::stoi(figures[1])), e2e::MostNodesPerSecond) << status;
    // Up to the move; after it the engine ponders again.
    for (size_t at = sentAt; NextThinking(s, at, line, 0) && line.at < next;) {
        if (line.at >= afterStatus) {
            EXPECT_FALSE(std::regex_match(line.firstMove, lead)) << After(s, sentAt);
        }
        EXPECT_GE(line.centiseconds, ponderedCentis) << After(s, moved);
        EXPECT_LT(NodesPerSecond(line.nodes, line.centiseconds), e2e::MostNodesPerSecond) << After(s, sentAt);
    }
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

// Scid's "ponder off" and "ponder on" are "easy" and "hard", answered with nothing: "ponder on"
// makes the engine ponder after its move, "ponder off" ends that ponder search.
TEST(XboardPondering, PonderOnAndOffAreHardAndEasy) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(Start(s, {"new", "ponder on", "st 1", "post", "e2e4"}));
    size_t from = 0;
    ASSERT_FALSE(NextMove(s, from, Generous).empty()) << After(s, 0);
    Thinking line;
    size_t scan = from;
    ASSERT_TRUE(NextThinking(s, scan, line, Generous)) << After(s, from);   // pondering
    s.Send("ponder off");
    s.Send("ping 1");
    const size_t pong = s.WaitFor("pong 1\n", from, Generous);
    ASSERT_NE(std::string::npos, pong) << After(s, from);
    s.Send("ponder on");
    s.Pause(1.0);
    s.Send("ping 2");
    ASSERT_NE(std::string::npos, s.WaitFor("pong 2\n", pong, Generous)) << After(s, pong);
    EXPECT_EQ("pong 2\n", s.Out().substr(pong)) << After(s, pong);   // nothing searched, nothing said
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    const std::string log = s.Log();
    EXPECT_TRUE(std::regex_search(log, std::regex("\\[input\\]ponder off\n\\[ponder\\] stop\n"))) << log;
    EXPECT_EQ(std::string::npos, s.Out().find("Error")) << After(s, 0);
}

// Another reply stops the ponder search; the reply is played and a fresh search follows, its
// lines from the shallowest depth shown. A take-back during the ponder search stops it too.
TEST(XboardPondering, AnotherReplyOrATakeBackStopsThePonderSearch) {
    Session s("log 1\n");
    ASSERT_NO_FATAL_FAILURE(Start(s, {"new", "hard", "st 2", "post", "e2e4"}));
    size_t from = 0;
    ASSERT_FALSE(NextMove(s, from, Generous).empty()) << After(s, 0);
    s.Pause(1.0);
    const std::string expected = HintDuringPonder(s, from);
    ASSERT_FALSE(expected.empty()) << After(s, 0);
    // After 1. e4 and any answer both moves are legal; one of them was not expected.
    const std::string other = expected == "a2a3" ? "h2h3" : "a2a3";
    const size_t sentAt = s.Out().size();
    s.Send(other);
    size_t next = sentAt;
    ASSERT_FALSE(NextMove(s, next, Generous).empty()) << After(s, sentAt);
    // The lines start again at the shallowest depth shown, 4: the ponder search was deeper.
    Thinking line;
    bool restarted = false;
    for (size_t at = sentAt; !restarted && NextThinking(s, at, line, 0);) restarted = line.depth == 4;
    EXPECT_TRUE(restarted) << After(s, sentAt);
    // "remove" during the next ponder search: back to the position after 1. e4 and the answer,
    // White to move, where the same move is legal again.
    s.Pause(0.5);
    s.Send("remove");
    s.Send("ping 1");
    const size_t pong = s.WaitFor("pong 1\n", next, Generous);
    ASSERT_NE(std::string::npos, pong) << After(s, next);
    EXPECT_EQ(std::string::npos, s.Out().find("move ", next)) << After(s, next);
    s.Send("force");
    s.Send(other);
    s.Send("ping 2");
    ASSERT_NE(std::string::npos, s.WaitFor("pong 2\n", pong, Generous)) << After(s, pong);
    EXPECT_EQ(std::string::npos, s.Out().find("Illegal", pong)) << After(s, pong);
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    const std::string log = s.Log();
    EXPECT_TRUE(std::regex_search(log, std::regex("\\[input\\]" + other + "\n\\[ponder\\] miss\n\n\\[think\\][^\n]*\n\\[clock\\] ")))
        << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("\\[input\\]remove\n\\[ponder\\] stop\n"))) << log;
    EXPECT_EQ(std::string::npos, log.find("[ponder] hit")) << log;
}

// A book move, a finished game and "easy" (or "ponder off") start no ponder search: nothing more
// is written after the move (and the result).
TEST(XboardPondering, NoPonderSearchAfterABookMoveAFinishedGameOrEasy) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* ini;
        const char* after;
    } cases[] = {
        {"book", {"new", "hard", "post", "e2e4"}, "book 1\n", "pong 1\n"},
        {"easy", {"new", "hard", "easy", "post", "sd 3", "e2e4"}, "", "pong 1\n"},
        {"ponder off", {"new", "hard", "ponder off", "post", "sd 3", "e2e4"}, "", "pong 1\n"},
        {"mate", {"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "hard", "post", "go"}, "", "1-0 {Checkmate}\npong 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(c.ini);
        ASSERT_NO_FATAL_FAILURE(Start(s, c.lines));
        size_t from = 0;
        ASSERT_FALSE(NextMove(s, from, Generous).empty()) << After(s, 0);
        s.Pause(1.0);
        s.Send("ping 1");
        const size_t pong = s.WaitFor("pong 1\n", from, Generous);
        ASSERT_NE(std::string::npos, pong) << After(s, from);
        EXPECT_EQ(c.after, s.Out().substr(from)) << After(s, from);
        s.Send("quit");
        EXPECT_EQ(0, s.WaitForExit(Generous));
    }
}

// A ponder search with nothing deeper to search (the mate is seen through) waits for the reply
// and then moves at once.
TEST(XboardPondering, APonderSearchThatEndedByItselfWaitsForTheReply) {
    Session s("log 1\n");
    // Black to move, mated in two whatever it does: 1... Kg8 2. Ra8+ or so.
    ASSERT_NO_FATAL_FAILURE(Start(s, {"setboard 7k/8/5K2/8/8/8/8/R7 w - - 0 1", "hard", "st 5", "post", "go"}));
    size_t from = 0;
    ASSERT_FALSE(NextMove(s, from, Generous).empty()) << After(s, 0);
    s.Pause(1.0);
    const std::string expected = HintDuringPonder(s, from);
    ASSERT_FALSE(expected.empty()) << After(s, 0);
    const double sent = s.Now();
    s.Send(expected);
    const std::string move = NextMove(s, from, Generous);
    ASSERT_FALSE(move.empty()) << After(s, 0);
    RecordProperty("ms_from_reply_to_move_after_a_finished_ponder_search", int((s.Now() - sent) * 1000));
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    EXPECT_NE(std::string::npos, s.Log().find("[ponder] hit")) << s.Log();
}

}  // namespace
