// UCI mode end to end: the handshake and its options, positions with every kind of move, the
// mapping of "go" onto the engine's time control (compared with the xboard settings that mean
// the same), the options' effects, hostile input, and the exit statuses. Where the engine
// searches, the test compares two searches that must be the same, or looks at the form of the
// answer, never at which move it chose.
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "session.h"
#include "shell/bench.h"

namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string Uci(const std::vector<std::string>& lines) { return "uci\n" + Join(lines); }

size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

struct Defaults {
    int hash = 16;
    int threads = 1;
    const char* book = "false";
    const char* style = "Normal";
    int qcd = 0;
    int nad = 6;
    const char* limitStrength = "false";
    int elo = 2100;
};

std::string Handshake(const Defaults& d = {}) {
    return "id name Kolva v1.9.1 QX\n"
           "id author the kolva authors\n"
           "option name Hash type spin default " + std::to_string(d.hash) + " min 0 max 65536\n"
           "option name Threads type spin default " + std::to_string(d.threads) + " min 1 max 256\n"
           "option name OwnBook type check default " + d.book + "\n"
           "option name Ponder type check default false\n"
           "option name Style type combo default " + d.style + " var Normal var Aggressive var Conservative\n"
           "option name QuiescenceChecks type spin default " + std::to_string(d.qcd) + " min 0 max 64\n"
           "option name NullMoveDepth type spin default " + std::to_string(d.nad) + " min 0 max 64\n"
           "option name Clear Hash type button\n"
           "option name MultiPV type spin default 1 min 1 max 256\n"
           "option name UCI_LimitStrength type check default " + d.limitStrength + "\n"
           "option name UCI_Elo type spin default " + std::to_string(d.elo) + " min 1000 max 2100\n"
           "option name UCI_Chess960 type check default false\n"
           "uciok\n";
}

// What the engine wrote after the greeting and the handshake, which first ends the line of the
// greeting's prompt.
std::string Answers(const e2e::Result& r, const Defaults& d = {}) {
    const std::string start = e2e::Greeting(d.hash) + "\n" + Handshake(d);
    if (r.out.compare(0, start.size(), start) != 0) return "<no greeting and handshake>" + r.out;
    return r.out.substr(start.size());
}


// One position that leaves exactly one legal move, for each side: the clock tests then cost
// no search time, and the answer is known.
constexpr char WhiteOneMove[] = "7k/8/8/8/7p/1q6/7P/K7 w - - 0 1";   // h2h3
constexpr char BlackOneMove[] = "k7/7p/1Q6/7P/8/8/8/7K b - - 0 1";   // h7h6

// ---------------------------------------------------------------------------------------------

TEST(Uci, HandshakeReadyAndQuit) {
    const e2e::Result r = e2e::Run(Uci({"isready", "quit"}));
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("readyok\n", Answers(r)) << e2e::Visible(r.out);
}

TEST(Uci, EndOfInputEndsWithStatusTwo) {
    const e2e::Result r = e2e::Run(Uci({"isready"}));
    EXPECT_EQ(2, r.status);
    EXPECT_EQ("readyok\n", Answers(r));
}

TEST(Uci, OptionsDefaultToTheSettingsFile) {
    const e2e::Result r = e2e::Run(Uci({"quit"}), "hash 64\nbook 1\nqcd 3\nnad 4\n");
    Defaults d;
    d.hash = 64;
    d.book = "true";
    d.qcd = 3;
    d.nad = 4;
    EXPECT_EQ("", Answers(r, d)) << e2e::Visible(r.out);
}

TEST(Uci, OnlyTheExactFirstLineSelectsUci) {
    // "UCI" is no handshake: the console starts, with its help text.
    const e2e::Result r = e2e::Run("UCI\n\nquit\n");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(std::string::npos, r.out.find("uciok"));
}

TEST(Uci, TheLogRecordsInputAndOutput) {
    const e2e::Result r = e2e::Run(Uci({"isready", "bogus", "quit"}), "log 1\n");
    EXPECT_TRUE(e2e::HasLinesInOrder(r.log, {"[input]uci", "id name Kolva v1.9.1 QX", "uciok", "[input]isready",
                                             "readyok", "[input]bogus", "info string unknown command: bogus",
                                             "[input]quit", "[exit] status=0"}))
        << r.log;
}

// ---------------------------------------------------------------------------------------------
// position

// A game with both castlings as the king's two-square move, an en-passant capture and an
// under-promotion with capture, against the FEN of the position it reaches.
constexpr char GameMoves[] = "e2e4 g8f6 e4e5 d7d5 e5d6 e7e6 d6c7 f8e7 c7d8n e8g8 g1f3 h7h6 f1e2 h6h5 e1g1";
constexpr char GameFen[] = "rnbN1rk1/pp2bpp1/4pn2/7p/8/5N2/PPPPBPPP/RNBQ1RK1 b - - 1 8";

TEST(Uci, PositionMovesReachTheSamePositionAsItsFen) {
    const e2e::Result moves = e2e::Run(Uci({std::string("position startpos moves ") + GameMoves, "go depth 5"}));
    const e2e::Result fen = e2e::Run(Uci({std::string("position fen ") + GameFen, "go depth 5"}));
    EXPECT_EQ(2, moves.status);   // the input ends after the search, which is answered first
    const std::string answer = e2e::WithoutUciTiming(Answers(moves));
    EXPECT_EQ(e2e::WithoutUciTiming(Answers(fen)), answer);
    EXPECT_EQ(std::string::npos, answer.find("info string")) << answer;
    EXPECT_TRUE(std::regex_search(answer, std::regex("\nbestmove [a-h][1-8][a-h][1-8]( ponder [a-h][1-8][a-h][1-8])?\n$")))
        << answer;
}

TEST(Uci, PromotionLetterAndCaseAndUnderPromotion) {
    // White's pawn on b7 promotes; the letter names the piece in either case, and a promotion
    // without one is no move.
    const std::string fen = "position fen 7k/1P6/8/8/8/8/8/K7 w - - 0 1 moves ";
    const e2e::Result rook = e2e::Run(Uci({fen + "b7b8r", "go depth 3"}));
    const e2e::Result rookUpper = e2e::Run(Uci({fen + "b7b8R", "go depth 3"}));
    const e2e::Result bare = e2e::Run(Uci({fen + "b7b8", "go depth 3"}));
    EXPECT_EQ(e2e::WithoutUciTiming(Answers(rook)), e2e::WithoutUciTiming(Answers(rookUpper)));
    EXPECT_EQ(std::string::npos, Answers(rook).find("info string"));
    EXPECT_TRUE(e2e::HasLinesInOrder(Answers(bare), {"info string illegal move b7b8; it and the moves after it were not played"}))
        << Answers(bare);
}

TEST(Uci, LaterPositionsPlayOnlyTheNewMoves) {
    // The second "position" continues the first: the search keeps its tables, so it is not the
    // search of a freshly set-up position. A position that does not continue the game is set up
    // afresh, and its search is that of a fresh start again.
    const std::string first = "position startpos moves e2e4 e7e5";
    const std::string second = "position startpos moves e2e4 e7e5 g1f3 b8c6";
    const e2e::Result fresh = e2e::Run(Uci({second, "go depth 6"}));
    const e2e::Result continued = e2e::Run(Uci({first, "go depth 6", second, "go depth 6"}));
    const e2e::Result again = e2e::Run(Uci({first, "go depth 6", "position startpos moves d2d4", second, "go depth 6"}));
    const std::string freshLines = e2e::WithoutUciTiming(Answers(fresh));
    const std::string continuedLines = e2e::WithoutUciTiming(Answers(continued));
    const std::string againLines = e2e::WithoutUciTiming(Answers(again));
    ASSERT_EQ(std::string::npos, continuedLines.find("info string")) << continuedLines;
    EXPECT_EQ(std::string::npos, continuedLines.find(freshLines)) << continuedLines;
    EXPECT_NE(std::string::npos, againLines.find(freshLines)) << againLines;
}

TEST(Uci, ALineLongerThanTheReadersBufferIsOneCommand) {
    // 120 plies of knight moves, then e2e4: some 600 characters in one line.
    std::string moves;
    for (int i = 0; i < 30; i++) moves += " g1f3 g8f6 f3g1 f6g8";
    const e2e::Result longLine = e2e::Run(Uci({"position startpos moves" + moves + " e2e4", "go depth 4"}));
    const e2e::Result shortLine = e2e::Run(Uci({"position startpos moves e2e4", "go depth 4"}));
    ASSERT_GT(moves.size(), 513u);
    EXPECT_EQ(e2e::WithoutUciTiming(Answers(shortLine)), e2e::WithoutUciTiming(Answers(longLine)));
}

// ---------------------------------------------------------------------------------------------
// go

// The search's summary line in the log: its node count and its move.
std::string ThinkLine(const std::string& log) {
    std::smatch m;
    if (!std::regex_search(log, m, std::regex("\\[think\\] et=\\d+  (nodes=\\d+  move=\\S+)"))) return "<none>";
    return m[1];
}

class DepthAsSd : public ::testing::TestWithParam<int> {};

TEST_P(DepthAsSd, GoDepthIsTheSearchOfSdUnderXboard) {
    const BenchPosition& p = BenchPositions[GetParam()];
    const std::string depth = std::to_string(p.depth);
    const e2e::Result uci =
        e2e::Run(Uci({std::string("position fen ") + p.fen, "go depth " + depth}), "log 1\n", 600);
    // Under xboard a line sent during the search would stop it: "quit" waits for the move.
    const e2e::Result xboard =
        e2e::RunInTurns({{"", {"xboard", "protover 2", "st 1000", "sd " + depth, std::string("setboard ") + p.fen, "go"}},
                         {"\nmove ", {"quit"}}},
                        "log 1\n", 600);
    const std::string line = ThinkLine(uci.log);
    EXPECT_EQ(ThinkLine(xboard.log), line);
    // The last info line is the last iteration, with the search's node total and best move first.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(uci.out, m,
                                  std::regex("info depth " + depth + " [^\n]* nodes (\\d+) [^\n]* pv (\\S+)[^\n]*\nbestmove (\\S+)")))
        << uci.out;
    EXPECT_NE(std::string::npos, line.find("nodes=" + std::string(m[1]) + " ")) << line;
    EXPECT_EQ(m[2], m[3]);
}

INSTANTIATE_TEST_SUITE_P(BenchPositions, DepthAsSd, ::testing::Range(0, int(std::size(BenchPositions))));

// The allotment's log line: mode, remaining time, soft and hard limit (centiseconds).
struct ClockLine {
    int mode = -1, remain = -1, allow = -1, abort = -1;
};

std::vector<ClockLine> ClockLines(const std::string& log) {
    std::vector<ClockLine> lines;
    const std::regex pattern("\\[clock\\] mv num=\\d+ tm mode=(\\d+) remain=(-?\\d+) allow=(\\d+) abort=(\\d+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it)
        lines.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
    return lines;
}

struct ClockCase {
    const char* name;
    const char* fen;
    std::vector<std::string> xboard;   // the time commands before "go"
    std::vector<std::string> gos;      // UCI "go" lines; the last one is compared
    int allow, abort;                  // the limits both must log, centiseconds
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class GoClocks : public ::testing::TestWithParam<ClockCase> {};

TEST_P(GoClocks, FollowTheLimitsOfTheMatchingXboardSettings) {
    const ClockCase& c = GetParam();
    std::vector<std::string> xboardLines = {"setboard " + std::string(c.fen)};
    xboardLines.insert(xboardLines.end(), c.xboard.begin(), c.xboard.end());
    xboardLines.push_back("go");
    xboardLines.push_back("quit");
    std::vector<std::string> uciLines;
    for (const std::string& go : c.gos) {
        uciLines.push_back("position fen " + std::string(c.fen));
        uciLines.push_back(go);
    }
    uciLines.push_back("quit");
    const e2e::Result xboard = e2e::Run("xboard\nprotover 2\n" + Join(xboardLines), "log 1\n");
    const e2e::Result uci = e2e::Run(Uci(uciLines), "log 1\n");
    const std::vector<ClockLine> x = ClockLines(xboard.log), u = ClockLines(uci.log);
    ASSERT_EQ(1u, x.size()) << xboard.log;
    ASSERT_EQ(c.gos.size(), u.size()) << uci.log;
    EXPECT_EQ(x[0].mode, u.back().mode);
    EXPECT_NEAR(x[0].remain, u.back().remain, 1);   // a millisecond may pass before the allotment
    EXPECT_EQ(c.allow, x[0].allow);
    EXPECT_EQ(c.abort, x[0].abort);
    // The UCI clocks are read when "go" arrives and run until the allotment, so on a busy
    // machine a few milliseconds may come off a limit that depends on the time remaining.
    EXPECT_NEAR(c.allow, u.back().allow, 5);
    EXPECT_NEAR(c.abort, u.back().abort, 15);
    EXPECT_NE(std::string::npos, uci.out.find(c.fen == std::string(WhiteOneMove) ? "\nbestmove h2h3" : "\nbestmove h7h6"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoClocks,
    ::testing::Values(
        ClockCase{"Increment", WhiteOneMove, {"level 0 2 12", "time 12000", "otim 12000"},
                  {"go wtime 120000 btime 120000 winc 12000 binc 12000"}, 1400, 4200},
        ClockCase{"IncrementBlack", BlackOneMove, {"level 0 1 1", "time 6000", "otim 6000"},
                  {"go wtime 60000 btime 60000 winc 1000 binc 1000"}, 200, 600},
        ClockCase{"Periods", WhiteOneMove, {"level 40 5 0", "time 30000", "otim 30000"},
                  {"go wtime 300000 btime 300000 movestogo 40"}, 750, 2250},
        // Later in a game the per-move share still comes from the game's base time.
        ClockCase{"SuddenDeathLate", WhiteOneMove, {"level 0 5 0", "time 1000", "otim 29000"},
                  {"go wtime 300000 btime 300000", "go wtime 10000 btime 290000"}, 100, 300},
        ClockCase{"ExactTime", WhiteOneMove, {"st 3"}, {"go movetime 3000"}, 1200, 285},
        // Short clocks: no floor the clock cannot pay, and never a limit past the clock less
        // its margin of 50 ms.
        ClockCase{"TwoSecondsTenMilliseconds", WhiteOneMove, {"level 0 0:02 0.01", "time 200", "otim 200"},
                  {"go wtime 2000 btime 2000 winc 10 binc 10"}, 4, 12},
        ClockCase{"ClockNearlyOut", WhiteOneMove, {"level 0 0:03 0", "time 5", "otim 5"},
                  {"go wtime 50 btime 50 winc 0 binc 0"}, 0, 0},
        ClockCase{"ExactTimeBeatsClocks", WhiteOneMove, {"st 1"}, {"go wtime 50000 btime 50000 movetime 1000"}, 400, 85}));

TEST(Uci, MovetimeStopsAtTheHardLimit) {
    const e2e::Result r = e2e::Run(Uci({"position startpos moves e2e4", "go movetime 1000"}), "log 1\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.log, m, std::regex("\\[think\\] et=(\\d+) ")));
    // The hard limit is 850 ms; the clock is read every thousand nodes, so not much later.
    EXPECT_GE(std::stoi(m[1]), 85);
    EXPECT_LT(std::stoi(m[1]), 300);   // generous: a busy machine
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nbestmove [a-h][1-8][a-h][1-8]")));
}

TEST(Uci, NodeLimitStopsAtTheNextClockTest) {
    const e2e::Result r = e2e::Run(Uci({"position startpos", "go nodes 20000"}), "log 1\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.log, m, std::regex("\\[think\\] et=\\d+  nodes=(\\d+) ")));
    // The limit is checked with the clock, once in every 1001 nodes.
    EXPECT_GE(std::stoi(m[1]), 20000);
    EXPECT_LE(std::stoi(m[1]), 21001 + 2000);   // the unwinding to the root counts too
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nbestmove [a-h][1-8][a-h][1-8]")));
}

// Whatever "go" came before, a clocked "go" plays by the clocks: the earlier "go" of another kind
// leaves no limit behind, and the clock game keeps what it started with. Its allotment is the
// one it gets when it follows the first clocked "go" directly.
TEST(Uci, EveryGoSetsAllItsLimitsAfresh) {
    const std::string clocked = "go wtime 1000 btime 1000";
    const e2e::Result direct =
        e2e::Run(Uci({"position startpos", "go wtime 3000 btime 3000", "position startpos", clocked}), "log 1\n");
    const std::vector<ClockLine> d = ClockLines(direct.log);
    ASSERT_EQ(2u, d.size()) << direct.log;
    for (const char* between : {"go nodes 1000", "go movetime 300", "go depth 2", "go infinite"}) {
        SCOPED_TRACE(between);
        std::vector<std::string> lines = {"position startpos", "go wtime 3000 btime 3000", "position startpos", between};
        if (std::string(between) == "go infinite") lines.push_back("stop");
        lines.push_back("position startpos");
        lines.push_back(clocked);
        // The end of the input waits for the search, which must end by itself.
        const e2e::Result r = e2e::Run(Uci(lines), "log 1\n", 120);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(2, r.status);
        const std::vector<ClockLine> u = ClockLines(r.log);
        ASSERT_FALSE(u.empty()) << r.log;
        EXPECT_EQ(d.back().mode, u.back().mode);
        EXPECT_NEAR(d.back().remain, u.back().remain, 5);
        EXPECT_NEAR(d.back().allow, u.back().allow, 5);
        EXPECT_NEAR(d.back().abort, u.back().abort, 15);
        EXPECT_EQ(3u, Count(r.out, "\nbestmove ")) << r.out;
    }
}

// The line of each finished iteration says how much of the table the search uses, per mille:
// more as the search goes deeper, nothing without a table. The lines between, written when the
// best move changes, do not.
TEST(Uci, IterationLinesShowTheTablesUse) {
    const std::regex iteration("info depth (\\d+) [^\n]* time \\d+ hashfull (\\d+) pv [^\n]*\n");
    for (const int hash : {16, 0}) {
        SCOPED_TRACE(hash);
        const e2e::Result r = e2e::Run(Uci({"setoption name Hash value " + std::to_string(hash), "position startpos moves e2e4",
                                            "go depth 8"}));
        std::vector<int> depths, used;
        const std::string out = r.out;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), iteration); it != std::sregex_iterator(); ++it) {
            depths.push_back(std::stoi((*it)[1]));
            used.push_back(std::stoi((*it)[2]));
        }
        // Every iteration from the first on has its line, the last one just before the answer.
        ASSERT_FALSE(depths.empty()) << out;
        EXPECT_EQ(2, depths.front()) << out;
        for (size_t i = 1; i < depths.size(); ++i) {
            EXPECT_TRUE(depths[i] == depths[i - 1] || depths[i] == depths[i - 1] + 1) << out;
            EXPECT_LE(used[i - 1], used[i]) << out;
            EXPECT_LE(used[i], 1000);
        }
        EXPECT_TRUE(std::regex_search(out, std::regex("info depth 8 [^\n]* hashfull \\d+ pv [^\n]*\nbestmove "))) << out;
        if (hash) {
            EXPECT_GT(used.back(), 0) << out;
        } else {
            EXPECT_EQ(0, used.back()) << out;
        }
        // The lines written when the best move changes come between, without the figure.
        EXPECT_GT(Count(out, "info depth "), depths.size()) << out;
    }
}

TEST(Uci, MateScoresInMovesForBothSides) {
    const e2e::Result mates = e2e::Run(Uci({"position fen kbK5/pp6/1P6/8/8/8/8/R7 w - - 0 1", "go depth 5"}));
    EXPECT_TRUE(std::regex_search(mates.out, std::regex("\ninfo depth 5 seldepth \\d+ score mate 2 nodes ")));
    const e2e::Result mated = e2e::Run(Uci({"position fen 5k2/8/5K2/8/8/8/8/7R b - - 0 1", "go depth 6"}));
    EXPECT_TRUE(std::regex_search(mated.out, std::regex("\ninfo depth 6 seldepth \\d+ score mate -2 nodes ")));
}

// ---------------------------------------------------------------------------------------------
// options

int LastNodes(const std::string& out) {
    int nodes = -1;
    const std::regex pattern(" nodes (\\d+) ");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pattern); it != std::sregex_iterator(); ++it)
        nodes = std::stoi((*it)[1]);
    return nodes;
}

// The node counts of the searches that end with each "bestmove".
std::vector<int> SearchNodes(const std::string& out) {
    std::vector<int> nodes;
    size_t start = 0;
    for (size_t end = out.find("bestmove", start); end != std::string::npos; end = out.find("bestmove", start)) {
        nodes.push_back(LastNodes(out.substr(start, end - start)));
        start = end + 1;
    }
    return nodes;
}

TEST(Uci, ClearHashForgetsWhatTheSearchLearned) {
    const e2e::Result r = e2e::Run(Uci({"position startpos", "go depth 6", "position startpos", "go depth 6",
                                        "setoption name Clear Hash", "position startpos", "go depth 6"}));
    const std::vector<int> nodes = SearchNodes(r.out);
    ASSERT_EQ(3u, nodes.size()) << r.out;
    EXPECT_NE(nodes[0], nodes[1]);
    EXPECT_EQ(nodes[0], nodes[2]);
}

TEST(Uci, HashIsRebuiltByTheSettingsFilesRule) {
    const e2e::Result r = e2e::Run(Uci({"setoption name Hash value 33", "setoption name Hash value 1",
                                        "setoption name Hash value 4", "setoption name Hash value 65537",
                                        "setoption name Hash value lots", "uci", "quit"}));
    Defaults d;
    d.hash = 4;
    EXPECT_EQ("info string Hash 32 MB\n"
              "info string Hash 0 MB\n"
              "info string Hash 4 MB\n"
              "info string Hash: bad value \"65537\"\n"
              "info string Hash: bad value \"lots\"\n" + Handshake(d),
              Answers(r))
        << e2e::Visible(r.out);
}

TEST(Uci, ThreadsTakesOneToTwoHundredFiftySix) {
    const e2e::Result r = e2e::Run(Uci({"setoption name Threads value 4", "setoption name Threads value 0",
                                        "setoption name Threads value 257", "setoption name Threads value two",
                                        "setoption name threads value 256", "uci", "setoption name Threads value 1",
                                        "uci", "quit"}),
                                   "threads 3\n");
    Defaults d, set, one;
    d.threads = 3;
    set.threads = 256;
    one.threads = 1;
    EXPECT_EQ("info string Threads: bad value \"0\"\n"
              "info string Threads: bad value \"257\"\n"
              "info string Threads: bad value \"two\"\n" + Handshake(set) + Handshake(one),
              Answers(r, d))
        << e2e::Visible(r.out);
}

TEST(Uci, OwnBookAnswersFromTheBook) {
    const e2e::Result on = e2e::Run(Uci({"setoption name OwnBook value true", "position startpos", "go depth 3"}));
    EXPECT_TRUE(std::regex_match(Answers(on), std::regex("info string book move\nbestmove [a-h][1-8][a-h][1-8]\n")))
        << Answers(on);
    const e2e::Result off = e2e::Run(Uci({"position startpos", "go depth 3"}), "book 1\n");
    Defaults d;
    d.book = "true";
    EXPECT_TRUE(std::regex_match(Answers(off, d), std::regex("info string book move\nbestmove [a-h][1-8][a-h][1-8]\n")));
    const e2e::Result offAgain =
        e2e::Run(Uci({"setoption name OwnBook value false", "position startpos", "go depth 3"}), "book 1\n");
    EXPECT_EQ(std::string::npos, Answers(offAgain, d).find("book move")) << Answers(offAgain, d);
    EXPECT_NE(std::string::npos, Answers(offAgain, d).find("info depth 3 ")) << Answers(offAgain, d);
}

TEST(Uci, SearchOptionsAreTheSettingsFilesKeys) {
    // The same search as with qcd and nad in kolva.ini, and the style as the "style" command sets
    // it; the handshake then offers the values in force.
    const std::vector<std::string> search = {"position startpos moves e2e4 e7e5 g1f3", "go depth 6"};
    std::vector<std::string> set = {"setoption name QuiescenceChecks value 2", "setoption name NullMoveDepth value 3",
                                    "setoption name Style value Aggressive"};
    set.insert(set.end(), search.begin(), search.end());
    set.push_back("uci");
    set.push_back("quit");
    const e2e::Result options = e2e::Run(Uci(set));
    const e2e::Result settings = e2e::Run(Uci(search), "qcd 2\nnad 3\n");
    const e2e::Result plain = e2e::Run(Uci(search));
    const e2e::Result xboard = e2e::RunInTurns(
        {{"", {"xboard", "protover 2", "st 1000", "sd 6", "style aggressive", "force", "e2e4", "e7e5", "g1f3", "go"}},
         {"\nmove ", {"quit"}}},
        "qcd 2\nnad 3\nlog 1\n");
    const int optionNodes = SearchNodes(options.out).at(0);
    EXPECT_NE(LastNodes(plain.out), LastNodes(settings.out));
    EXPECT_NE(LastNodes(settings.out), optionNodes);   // the style changes the evaluation
    EXPECT_NE(std::string::npos, ThinkLine(xboard.log).find("nodes=" + std::to_string(optionNodes) + " "))
        << ThinkLine(xboard.log) << " " << optionNodes;
    Defaults d;
    d.style = "Aggressive";
    d.qcd = 2;
    d.nad = 3;
    EXPECT_NE(std::string::npos, options.out.find("bestmove")) << options.out;
    EXPECT_TRUE(options.out.size() > Handshake(d).size() &&
                options.out.compare(options.out.size() - Handshake(d).size(), std::string::npos, Handshake(d)) == 0)
        << options.out;
}

// ---------------------------------------------------------------------------------------------
// hostile input

TEST(Uci, BadInputIsAnsweredWithInfoStringsAndChangesNothing) {
    const std::string one = std::string("position fen ") + WhiteOneMove;
    const e2e::Result r = e2e::Run(Uci({
        "hello world",
        one,
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e2e4 e7e5 e1e3 g1f3",
        one + " moves h2h4",
        "position",
        "position startpos e2e4",
        one,
        "setoption Hash 8",
        "setoption name Nonsense value 3",
        "setoption name QuiescenceChecks value 99999999999999999999",
        "setoption name NullMoveDepth value -1",
        "setoption name Style value Wild",
        "setoption name OwnBook value maybe",
        "go depth 1 wtime",
        "go depth 2 searchmoves e2e4 d2d4",
        "go depth 99999999999 movetime 99999999999999 nodes 99999999999999",
        "go mate 3 depth 1",
        "go depth 1 pondering",
        "go depth 0 depth 1",
        "isready",
        "quit",
    }));
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("info string unknown command: hello world\n"
              "info string Each side must have exactly one king\n"
              "info string illegal move e1e3; it and the moves after it were not played\n"
              "info string illegal move h2h4; it and the moves after it were not played\n"
              "info string position needs startpos or fen\n"
              "info string position: \"moves\" expected, not e2e4\n"
              "info string setoption needs: name N [value V]\n"
              "info string no option named \"Nonsense\"\n"
              "info string QuiescenceChecks: bad value \"99999999999999999999\"\n"
              "info string NullMoveDepth: bad value \"-1\"\n"
              "info string Style: bad value \"Wild\"\n"
              "info string OwnBook: bad value \"maybe\"\n"
              "info string go: a number is missing after wtime\n"
              // A single legal move is searched no deeper than its scoring, but reported.
              "info depth 1 seldepth 2 score cp -1632 nodes 27 pv h2h3\n"
              "bestmove h2h3 ponder b3h3\n"
              // Neither move named is legal here: none is left to search.
              "info string go: searchmoves: not a legal move: e2e4\n"
              "info string searchmoves leaves no legal move to search\n"
              "bestmove 0000\n"
              "info depth 1 seldepth 1 score cp -1632 nodes 1 pv h2h3\n"
              "bestmove h2h3 ponder b3h3\n"
              "info string go: not used: mate\n"
              "info depth 1 seldepth 1 score cp -1632 nodes 1 pv h2h3\n"
              "bestmove h2h3 ponder b3h3\n"
              "info string go: unknown word pondering\n"
              "info depth 1 seldepth 1 score cp -1632 nodes 1 pv h2h3\n"
              "bestmove h2h3 ponder b3h3\n"
              "info string go: not used: depth\n"
              "info depth 1 seldepth 1 score cp -1632 nodes 1 pv h2h3\n"
              "bestmove h2h3 ponder b3h3\n"
              "readyok\n",
              e2e::WithoutUciTiming(Answers(r)))
        << e2e::Visible(r.out);
}

// Past 16383 characters the rest of the line, up to its newline, is dropped, however much of it
// there is: here the last move, which would give the move to White again.
TEST(Uci, ALineTooLongIsCutNotSpliced) {
    std::string line = "position startpos moves e2e4";
    line += std::string(16421 - 5 - line.size(), ' ') + " e7e5";
    ASSERT_EQ(16421u, line.size());
    const e2e::Result longLine = e2e::Run(Uci({line, "go depth 3"}));
    const e2e::Result shortLine = e2e::Run(Uci({"position startpos moves e2e4", "go depth 3"}));
    EXPECT_EQ("info string the line was longer than 16383 characters; the rest was dropped\n" +
                  e2e::WithoutUciTiming(Answers(shortLine)),
              e2e::WithoutUciTiming(Answers(longLine)));
}

// A FEN whose side to move has no legal move is the interface's position all the same: "go" is
// answered as in the same position reached by moves, and no move can be played on it.
TEST(Uci, AFinishedPositionIsThePosition) {
    const std::string noMove = "info string no legal move in this position\nbestmove 0000\n";
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string answers;
    } cases[] = {
        {"mate after another game", {"position startpos moves e2e4", "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go depth 1"},
         noMove},
        {"stalemate", {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go wtime 1000 btime 1000"}, noMove},
        {"mate with blanks and a CR", {"position fen  6rk/5Npp/8/8/8/8/8/4K3 b - - 0 1 \r", "go infinite"}, noMove},
        {"moves after it", {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1 moves h8g8", "go depth 1"},
         "info string illegal move h8g8; it and the moves after it were not played\n" + noMove},
        {"a move later", {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1 moves h8g8",
                          "go depth 1"},
         "info string illegal move h8g8; it and the moves after it were not played\n" + noMove},
        {"other refusals as before", {"position startpos moves e2e4", "position fen 7k/8/8/8/8/8/8/8 b - - 0 1", "go depth 1"},
         "info string Each side must have exactly one king\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const e2e::Result r = e2e::Run(Uci(c.lines));
        EXPECT_EQ(2, r.status);
        if (std::string(c.name) == "other refusals as before") {
            // The game before it stands: Black answers 1. e4.
            EXPECT_TRUE(std::regex_match(Answers(r), std::regex(c.answers + "(info [^\n]*\n)+bestmove [a-h][78][a-h][56].*\n")))
                << Answers(r);
        } else {
            EXPECT_EQ(c.answers, Answers(r));
        }
    }
    // The position the FEN gives, reached by moves, is answered the same.
    const e2e::Result moves = e2e::Run(Uci({"position startpos moves f2f3 e7e5 g2g4 d8h4", "go depth 1"}));
    const e2e::Result fen = e2e::Run(Uci({"position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", "go depth 1"}));
    EXPECT_EQ(noMove, Answers(moves));
    EXPECT_EQ(noMove, Answers(fen));
}

// A GUI or a script on another system ends its lines with CR LF: the CR, like a space or a tab,
// separates words in every command and is part of no name or value.
TEST(Uci, CarriageReturnsAndTabsSeparateWordsInEveryCommand) {
    const e2e::Result r = e2e::Run(Uci({"setoption name Hash value 8\r", "setoption name Clear Hash\r",
                                        "setoption\tname\tStyle\tvalue\tAggressive\r", "setoption name  OwnBook value true \r",
                                        "setoption name QuiescenceChecks value 3\r\r", "setoption name NullMoveDepth\rvalue\r5\r",
                                        "isready\r", "\tuci\r", "position startpos moves e2e4\r", "quit\r"}));
    Defaults d;
    d.hash = 8;
    d.book = "true";
    d.style = "Aggressive";
    d.qcd = 3;
    d.nad = 5;
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("info string Hash 8 MB\nreadyok\n" + Handshake(d), Answers(r)) << e2e::Visible(r.out);
    // A form feed is no blank here: that line is no command.
    const e2e::Result formFeed = e2e::Run(Uci({"isready\f", "quit"}));
    EXPECT_EQ("info string unknown command: isready\f\n", Answers(formFeed)) << e2e::Visible(formFeed.out);
}

// A NUL byte ends the text of a line; what follows it on the line is never a command of its own.
TEST(Uci, ANulByteEndsTheTextOfItsLine) {
    const std::string line = std::string("isready") + '\0' + std::string(505, 'x') + "quit";
    const e2e::Result r = e2e::Run(Uci({line, "isready"}));
    EXPECT_EQ(2, r.status);   // the input ended; "quit" was never read as a command
    EXPECT_EQ("readyok\nreadyok\n", Answers(r)) << e2e::Visible(r.out);
    const e2e::Result longer = e2e::Run(Uci({"position startpos moves e2e4" + std::string(20000, ' ') + '\0' + " e7e5",
                                             "go depth 2"}));
    const e2e::Result plain = e2e::Run(Uci({"position startpos moves e2e4", "go depth 2"}));
    EXPECT_EQ("info string the line was longer than 16383 characters; the rest was dropped\n" + e2e::WithoutUciTiming(Answers(plain)),
              e2e::WithoutUciTiming(Answers(longer)));
}

// A search that ends before its first iteration is printed still gives the interface one "info"
// line with its score and move: a mate seen while the root moves are scored, a single move, a
// depth below the first iteration.
TEST(Uci, EverySearchReportsItsScoreAndMove) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* info;
    } cases[] = {
        {"mate in one", {"position fen 6rk/6pp/7N/4N3/8/8/8/4K3 w - - 0 1", "go depth 3"},
         "info depth 1 seldepth \\d+ score mate 1 nodes \\d+ nps \\d+ time \\d+ pv e5f7\n"},
        {"mate in one, infinite", {"position fen 6rk/6pp/7N/4N3/8/8/8/4K3 w - - 0 1", "go infinite", "stop"},
         "info depth 1 seldepth \\d+ score mate 1 nodes \\d+ nps \\d+ time \\d+ pv e5f7\n"},
        // Every move of the side to move is answered by a mate: also seen before any iteration.
        {"mated in one", {"position fen k7/2K4p/8/8/8/8/8/7R b - - 0 1", "go depth 3"},
         "info depth 1 seldepth \\d+ score mate -1 nodes \\d+ nps \\d+ time \\d+ pv a8a7\n"},
        {"one legal move", {std::string("position fen ") + WhiteOneMove, "go wtime 10000 btime 10000"},
         "info depth 1 seldepth \\d+ score cp -?\\d+ nodes \\d+ nps \\d+ time \\d+ pv h2h3\n"},
        {"depth 1", {"position startpos", "go depth 1"},
         "info depth 1 seldepth \\d+ score cp -?\\d+ nodes \\d+ nps \\d+ time \\d+ pv [a-h][1-8][a-h][1-8]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const e2e::Result r = e2e::Run(Uci(c.lines));
        EXPECT_TRUE(std::regex_match(Answers(r), std::regex(std::string(c.info) + "bestmove (\\S+)( ponder \\S+)?\n")))
            << Answers(r);
        // The move reported is the move played.
        std::smatch m;
        const std::string answers = Answers(r);
        ASSERT_TRUE(std::regex_search(answers, m, std::regex(" pv (\\S+)\nbestmove (\\S+)")));
        EXPECT_EQ(m[1], m[2]);
    }
}

TEST(Uci, NoLegalMoveIsAnsweredWithTheNullMove) {
    // The moves end the game with a mate; the interface still gets its bestmove.
    const e2e::Result r = e2e::Run(Uci({"position startpos moves f2f3 e7e5 g2g4 d8h4", "go depth 3"}));
    EXPECT_EQ("info string no legal move in this position\nbestmove 0000\n", Answers(r));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Chess960: castling written as the king taking its own rook, both ways and on both wings, reaches
// the position of the FEN after it; a castling that mates is the move the engine answers.

constexpr char Chess960On[] = "setoption name UCI_Chess960 value true";
constexpr char Shuffled[] = "position fen 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1 moves ";

struct CastlingPair {
    const char* moves;
    const char* after;
};

TEST(Uci, Chess960CastlingIsTheKingTakingItsRook) {
    const CastlingPair pairs[] = {
        {"e1g1 e8b8", "position fen 2kr2r1/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 w - - 0 2"},
        {"e1b1 e8g8", "position fen 1r3rk1/pppppppp/8/8/8/8/PPPPPPPP/2KR2R1 w - - 0 2"},
    };
    for (const CastlingPair& p : pairs) {
        const e2e::Result moves = e2e::Run(Uci({Chess960On, std::string(Shuffled) + p.moves, "go depth 4"}));
        const e2e::Result fen = e2e::Run(Uci({Chess960On, p.after, "go depth 4"}));
        const std::string answer = e2e::WithoutUciTiming(Answers(moves));
        EXPECT_EQ(std::string::npos, answer.find("info string")) << answer;
        EXPECT_EQ(e2e::WithoutUciTiming(Answers(fen)), answer) << p.moves;
    }
}

TEST(Uci, Chess960CastlingThatMatesIsTheBestMove) {
    // Only castling brings the rook from a1 to the d-file, past the king on b1.
    const std::string mate = "position fen 2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1";
    const std::string answer = Answers(e2e::Run(Uci({Chess960On, mate, "go depth 3"})));
    EXPECT_TRUE(std::regex_search(answer, std::regex(" pv b1a1\n(.*\n)*bestmove b1a1\n$"))) << answer;
    // Without the option the field's A is no standard letter, and the placement allows no right.
    const std::string standard = Answers(e2e::Run(Uci({mate, "go depth 3"})));
    EXPECT_EQ(std::string::npos, standard.find("b1a1")) << standard;
}

TEST(Uci, Chess960GamesAreNotPlayedFromTheBook) {
    // The standard start is start 518 of Chess960; the book knows its moves, but only for chess.
    const std::string book = "setoption name OwnBook value true";
    const std::string chess = Answers(e2e::Run(Uci({book, "position startpos", "go depth 1"})));
    const std::string chess960 = Answers(e2e::Run(Uci({book, Chess960On, "position startpos", "go depth 1"})));
    EXPECT_NE(std::string::npos, chess.find("info string book move")) << chess;
    EXPECT_EQ(std::string::npos, chess960.find("book move")) << chess960;
}
