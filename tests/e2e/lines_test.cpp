// Several lines (MultiPV) and root moves left out (UCI's searchmoves, xboard's exclude and
// include), end to end in both protocols: the lines of each iteration with their different
// first moves and their scores in order, as many as there are moves, one line exactly as
// before; a restriction that plays only the moves named, lasts one search in UCI and one
// position in an xboard analysis, and leaves nothing to search when it names no legal move.
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "session.h"

namespace {

using e2e::Session;

constexpr double Generous = 60;   // seconds; a deadline for what should take a moment

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string Uci(const std::vector<std::string>& lines) { return "uci\n" + Join(lines); }

// What follows "uciok".
std::string UciAnswers(const e2e::Result& r) {
    const size_t at = r.out.find("uciok\n");
    return at == std::string::npos ? "<no uciok>" + r.out : r.out.substr(at + 6);
}

// One UCI "info depth" line: depth, line number (0 without one), score (mates as 100000 less
// the moves), the first move of its variation.
struct Info {
    int depth = 0, number = 0, score = 0;
    std::string first;
};

std::vector<Info> Infos(const std::string& out) {
    std::vector<Info> found;
    const std::regex pattern("info depth (\\d+) seldepth \\d+( multipv (\\d+))? score (cp|mate) (-?\\d+)[^\n]* pv (\\S+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pattern); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const int value = std::stoi(m[5]);
        found.push_back({std::stoi(m[1]), m[3].matched ? std::stoi(m[3]) : 0,
                         m[4] == "mate" ? (value > 0 ? 100000 - value : -100000 - value) : value, m[6]});
    }
    return found;
}

std::string BestMove(const std::string& out) {
    std::smatch m;
    return std::regex_search(out, m, std::regex("\nbestmove (\\S+)[^\n]*\n$")) ? std::string(m[1]) : "<none>";
}

// Every iteration from 2 to `depth` reports `lines` lines numbered 1.., with different first
// moves and scores that do not rise; the move played is the last iteration's first line.
void ExpectLines(const std::string& out, int depth, int lines) {
    const std::vector<Info> infos = Infos(out);
    ASSERT_EQ(size_t((depth - 1) * lines), infos.size()) << out;
    for (size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(int(i) / lines + 2, infos[i].depth) << out;
        EXPECT_EQ(int(i) % lines + 1, infos[i].number) << out;
        for (size_t j = i - i % lines; j < i; ++j) {
            EXPECT_NE(infos[j].first, infos[i].first) << out;
            EXPECT_GE(infos[j].score, infos[i].score) << out;
        }
    }
    EXPECT_EQ(infos[infos.size() - size_t(lines)].first, BestMove(out)) << out;
}

constexpr char TwoMoves[] = "7k/8/8/8/8/8/8/K6r w - - 0 1";          // Ka2 and Kb2
constexpr char FreeQueen[] = "k7/8/8/3q4/8/8/8/K2R4 w - - 0 1";      // Rxd5, and eleven other moves

TEST(UciLines, MultiPVGivesThatManyLinesPerIterationOrAsManyAsThereAreMoves) {
    const e2e::Result three = e2e::Run(Uci({"setoption name MultiPV value 3", "position startpos", "go depth 6"}));
    ExpectLines(UciAnswers(three), 6, 3);
    const e2e::Result two = e2e::Run(Uci({"setoption name MultiPV value 3", std::string("position fen ") + TwoMoves,
                                          "go depth 5"}));
    ExpectLines(UciAnswers(two), 5, 2);
    const e2e::Result all = e2e::Run(Uci({"setoption name MultiPV value 256", std::string("position fen ") + FreeQueen,
                                          "go depth 4"}));
    ExpectLines(UciAnswers(all), 4, 12);
    EXPECT_EQ("d1d5", BestMove(UciAnswers(all)));
}

TEST(UciLines, OneLineIsTheOrdinarySearchByteForByte) {
    const std::vector<std::string> search = {"position startpos moves e2e4 e7e5", "go depth 7"};
    const e2e::Result plain = e2e::Run(Uci(search));
    std::vector<std::string> set = {"setoption name MultiPV value 3", "setoption name MultiPV value 1"};
    set.insert(set.end(), search.begin(), search.end());
    const e2e::Result one = e2e::Run(Uci(set));
    EXPECT_EQ(e2e::WithoutUciTiming(UciAnswers(plain)), e2e::WithoutUciTiming(UciAnswers(one)));
    EXPECT_EQ(std::string::npos, UciAnswers(one).find("multipv")) << UciAnswers(one);
}

TEST(UciLines, ABadMultiPVValueChangesNothing) {
    const e2e::Result r = e2e::Run(Uci({"setoption name MultiPV value 0", "setoption name MultiPV value 257",
                                        "setoption name MultiPV value two", "setoption name MultiPV", "position startpos",
                                        "go depth 5"}));
    const e2e::Result plain = e2e::Run(Uci({"position startpos", "go depth 5"}));
    EXPECT_EQ("info string MultiPV: bad value \"0\"\n"
              "info string MultiPV: bad value \"257\"\n"
              "info string MultiPV: bad value \"two\"\n"
              "info string MultiPV: bad value \"\"\n" + e2e::WithoutUciTiming(UciAnswers(plain)),
              e2e::WithoutUciTiming(UciAnswers(r)));
}

TEST(UciLines, SearchmovesSearchesOnlyTheMovesNamed) {
    const e2e::Result two = e2e::Run(Uci({"position startpos", "go depth 5 searchmoves g1f3 b1c3"}));
    const std::vector<Info> infos = Infos(UciAnswers(two));
    ASSERT_FALSE(infos.empty()) << UciAnswers(two);
    for (const Info& info : infos) EXPECT_TRUE(info.first == "g1f3" || info.first == "b1c3") << UciAnswers(two);
    EXPECT_TRUE(BestMove(UciAnswers(two)) == "g1f3" || BestMove(UciAnswers(two)) == "b1c3") << UciAnswers(two);
    // With several lines, as many as the moves named.
    const e2e::Result lines = e2e::Run(Uci({"setoption name MultiPV value 3", "position startpos",
                                            "go depth 5 searchmoves g1f3 b1c3"}));
    ExpectLines(UciAnswers(lines), 5, 2);
    // One move named is played at once, also on a clock, and also where the book knows a move.
    for (const char* go : {"go depth 8 searchmoves a2a3", "go wtime 60000 btime 60000 searchmoves a2a3"}) {
        const e2e::Result one = e2e::Run(Uci({"setoption name OwnBook value true", "position startpos", go}));
        EXPECT_TRUE(std::regex_match(UciAnswers(one), std::regex("info depth 1 [^\n]* pv a2a3\nbestmove a2a3 ponder \\S+\n")))
            << go << "\n" << UciAnswers(one);
    }
}

// A word that is no legal move, such as the null move, is left out with a note wherever it stands,
// and the moves named after it still count: the lines are those of the legal moves named.
TEST(UciLines, SearchmovesLeavesOutAWordThatIsNoMoveAndReadsOn) {
    const std::string note = "info string go: searchmoves: not a legal move: 0000\n";
    for (const char* go : {"go depth 5 searchmoves 0000 e2e4 d2d4", "go depth 5 searchmoves e2e4 0000 d2d4",
                           "go depth 5 searchmoves e2e4 d2d4 0000"}) {
        SCOPED_TRACE(go);
        const e2e::Result r = e2e::Run(Uci({"setoption name MultiPV value 3", "position startpos", go}));
        const std::string answers = UciAnswers(r);
        ASSERT_EQ(0, answers.compare(0, note.size(), note)) << answers;
        ExpectLines(answers, 5, 2);
        std::set<std::string> firsts;
        for (const Info& info : Infos(answers)) firsts.insert(info.first);
        EXPECT_EQ((std::set<std::string>{"d2d4", "e2e4"}), firsts) << answers;
    }
    const e2e::Result alone = e2e::Run(Uci({"position startpos", "go depth 5 searchmoves 0000"}));
    EXPECT_EQ(note + "info string searchmoves leaves no legal move to search\nbestmove 0000\n", UciAnswers(alone));
}

TEST(UciLines, SearchmovesLastsOneSearch) {
    const e2e::Result r = e2e::Run(Uci({"position startpos", "go depth 5 searchmoves a2a3", "position startpos", "go depth 5"}));
    const std::string answers = UciAnswers(r);
    const size_t second = answers.find("bestmove a2a3");
    ASSERT_NE(std::string::npos, second) << answers;
    std::set<std::string> firsts;
    for (const Info& info : Infos(answers.substr(second))) firsts.insert(info.first);
    EXPECT_GT(firsts.size() - firsts.count("a2a3"), 0u) << answers;
    EXPECT_NE("a2a3", BestMove(answers)) << answers;
}

TEST(UciLines, SearchmovesWithoutALegalMoveLeavesNothingToSearch) {
    const std::string none = "info string searchmoves leaves no legal move to search\nbestmove 0000\n";
    const e2e::Result illegal = e2e::Run(Uci({"position startpos", "go depth 5 searchmoves e2e5 e7e5"}));
    EXPECT_EQ("info string go: searchmoves: not a legal move: e2e5\n" + none, UciAnswers(illegal));
    const e2e::Result empty = e2e::Run(Uci({"position startpos", "go depth 5 searchmoves"}));
    EXPECT_EQ(none, UciAnswers(empty));
    // Under "infinite" the answer waits for "stop", as in a position without a legal move.
    const e2e::Result infinite = e2e::Run(Uci({"position startpos", "go infinite searchmoves e2e5", "isready", "stop"}));
    EXPECT_EQ("info string go: searchmoves: not a legal move: e2e5\n"
              "info string searchmoves leaves no legal move to search\nreadyok\nbestmove 0000\n",
              UciAnswers(infinite));
}

// The lines of an infinite search come as the iterations end; "stop" plays the first line's move.
TEST(UciLines, AnInfiniteSearchReportsItsLinesUntilStopped) {
    Session s;
    s.Send("uci");
    s.Send("setoption name MultiPV value 2");
    s.Send("position startpos moves e2e4");
    s.Send("go infinite");
    ASSERT_NE(std::string::npos, s.WaitFor(" multipv 2 ", 0, Generous)) << e2e::Visible(s.Out());
    const size_t deep = s.WaitFor("info depth 6 seldepth", 0, Generous);
    ASSERT_NE(std::string::npos, deep) << e2e::Visible(s.Out());
    ASSERT_NE(std::string::npos, s.WaitFor(" multipv 2 ", deep, Generous)) << e2e::Visible(s.Out());
    s.Send("stop");
    ASSERT_NE(std::string::npos, s.WaitFor("bestmove", 0, Generous)) << e2e::Visible(s.Out());
    ASSERT_NE(std::string::npos, s.WaitFor("\n", s.Out().find("bestmove"), Generous));
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
    const std::vector<Info> infos = Infos(s.Out());
    ASSERT_GE(infos.size(), 2u);
    size_t last = infos.size() - 1;
    while (last > 0 && infos[last].number != 1) --last;
    EXPECT_EQ(infos[last].first, BestMove(s.Out())) << e2e::Visible(s.Out());
    for (const Info& info : infos) EXPECT_TRUE(info.number == 1 || info.number == 2) << e2e::Visible(s.Out());
}

// ---------------------------------------------------------------------------------------------
// xboard

// One xboard thinking line: depth, score and the first move in SAN.
struct Thinking {
    int depth = 0, score = 0;
    std::string first;
};

std::vector<Thinking> ThinkingLines(const std::string& out) {
    std::vector<Thinking> found;
    const std::regex pattern("(^|\n)(\\d+) (-?\\d+) \\d+ \\d+ (\\S+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back({std::stoi((*it)[2]), std::stoi((*it)[3]), (*it)[4]});
    return found;
}

void StartAnalysis(Session& s, const std::string& fen) {
    s.Send("xboard");
    s.Send("protover 2");
    ASSERT_NE(std::string::npos, s.WaitFor("feature done=1\n", 0, Generous)) << e2e::Visible(s.Out());
    s.Send("setboard " + fen);
    s.Send("post");
    s.Send("analyze");
}

// Waits for a thinking line of at least the depth after byte `from`; its first move, or "".
std::string WaitForDepth(Session& s, size_t& from, int depth) {
    const double deadline = s.Now() + Generous;
    while (s.Now() < deadline) {
        const size_t end = s.WaitFor("\n", from, deadline - s.Now());
        if (end == std::string::npos) break;
        const std::vector<Thinking> lines = ThinkingLines(s.Out().substr(from, end - from));
        from = end;
        if (!lines.empty() && lines[0].depth >= depth) return lines[0].first;
    }
    return "";
}

// Sends the line once the analysis shows depth 5, then waits for the analysis it starts: the
// next line of depth 4, the first one shown. Lines of the search it stopped may come before it.
// Where that line starts, or npos.
size_t RestartWith(Session& s, size_t& from, const std::string& line) {
    WaitForDepth(s, from, 5);
    from = s.Out().size();
    s.Send(line);
    const double deadline = s.Now() + Generous;
    while (s.Now() < deadline) {
        const size_t end = s.WaitFor("\n", from, deadline - s.Now());
        if (end == std::string::npos) break;
        const std::vector<Thinking> lines = ThinkingLines(s.Out().substr(from, end - from));
        const size_t start = from;
        from = end;
        if (!lines.empty() && lines[0].depth == 4) {
            from = start;
            return start;
        }
    }
    return std::string::npos;
}

TEST(XboardLines, ExcludeLeavesTheBestMoveOutUntilIncludedAgain) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartAnalysis(s, FreeQueen));
    size_t from = 0;
    EXPECT_EQ("Rxd5", WaitForDepth(s, from, 5)) << e2e::Visible(s.Out());
    // Left out, another move is the best; it stays out at every depth.
    const size_t mark = RestartWith(s, from, "exclude d1d5");
    ASSERT_NE(std::string::npos, mark) << e2e::Visible(s.Out());
    const std::string other = WaitForDepth(s, from, 6);
    EXPECT_FALSE(other.empty() || other == "Rxd5") << other;
    s.Pause(0.5);
    s.Send("ping 1");
    const size_t pong = s.WaitFor("pong 1\n", mark, Generous);
    ASSERT_NE(std::string::npos, pong);
    for (const Thinking& t : ThinkingLines(s.Out().substr(mark, pong - mark))) EXPECT_NE("Rxd5", t.first) << e2e::Visible(s.Out());
    // Back in, it is the best again.
    from = pong;
    ASSERT_NE(std::string::npos, RestartWith(s, from, "include all")) << e2e::Visible(s.Out().substr(pong));
    EXPECT_EQ("Rxd5", WaitForDepth(s, from, 5)) << e2e::Visible(s.Out().substr(pong));
    // Everything left out: nothing to search, the status says so; one move back: only it.
    s.Send("exclude all");
    s.Send("ping 2");
    const size_t pong2 = s.WaitFor("pong 2\n", from, Generous);
    ASSERT_NE(std::string::npos, pong2);
    s.Pause(1.0);
    s.Send(".");
    s.Send("ping 3");
    const size_t pong3 = s.WaitFor("pong 3\n", pong2, Generous);
    ASSERT_NE(std::string::npos, pong3);
    EXPECT_EQ("stat01: 0 0 0 0 0\npong 3\n", s.Out().substr(pong2, pong3 - pong2)) << e2e::Visible(s.Out().substr(pong2));
    s.Send("include Kb2");
    from = pong3;
    EXPECT_EQ("Kb2", WaitForDepth(s, from, 4)) << e2e::Visible(s.Out().substr(pong3));
    EXPECT_EQ("Kb2", WaitForDepth(s, from, 5)) << e2e::Visible(s.Out().substr(pong3));
    // A new position forgets what was left out: a move and its take-back bring Rxd5 back.
    s.Send("exclude Rxd5");
    s.Send("a1b1");
    s.Send("undo");
    s.Send("ping 4");
    const size_t pong4 = s.WaitFor("pong 4\n", pong3, Generous);
    ASSERT_NE(std::string::npos, pong4);
    from = pong4;
    EXPECT_EQ("Rxd5", WaitForDepth(s, from, 5)) << e2e::Visible(s.Out().substr(pong4));
    EXPECT_EQ(std::string::npos, s.Out().find("Error")) << e2e::Visible(s.Out());
    EXPECT_EQ(std::string::npos, s.Out().find("move ")) << e2e::Visible(s.Out());
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

TEST(XboardLines, MultiPVInAnAnalysisShowsTheLinesOfEachDepthTheBestLast) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(StartAnalysis(s, FreeQueen));
    size_t from = 0;
    const size_t mark = RestartWith(s, from, "option MultiPV=3");
    ASSERT_NE(std::string::npos, mark) << e2e::Visible(s.Out());
    WaitForDepth(s, from, 8);
    s.Send("ping 1");
    const size_t pong = s.WaitFor("pong 1\n", mark, Generous);
    ASSERT_NE(std::string::npos, pong);
    std::vector<Thinking> lines = ThinkingLines(s.Out().substr(mark, pong - mark));
    // The analysis restarted: from depth 4 on, three lines per depth.
    ASSERT_GE(lines.size(), 15u) << e2e::Visible(s.Out().substr(mark));
    lines.resize(lines.size() - lines.size() % 3);
    for (size_t i = 0; i < lines.size(); i += 3) {
        EXPECT_EQ(int(i / 3) + 4, lines[i].depth) << e2e::Visible(s.Out().substr(mark));
        EXPECT_TRUE(lines[i].depth == lines[i + 1].depth && lines[i].depth == lines[i + 2].depth);
        EXPECT_LE(lines[i].score, lines[i + 1].score);
        EXPECT_LE(lines[i + 1].score, lines[i + 2].score);
        EXPECT_EQ("Rxd5", lines[i + 2].first);
        EXPECT_TRUE(lines[i].first != lines[i + 1].first && lines[i].first != "Rxd5" && lines[i + 1].first != "Rxd5");
    }
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(Generous));
}

// With one line again, the thinking lines and the move are those of a search that never had more.
TEST(XboardLines, OneLineIsTheOrdinarySearchByteForByte) {
    // "quit" waits for the move: sent during the search it would stop it.
    const std::vector<std::string> search = {"sd 7", "st 1000", "post", "force", "e2e4", "e7e5", "go", "quit"};
    std::vector<std::string> plainLines = {"xboard", "protover 2"}, oneLines = {"xboard", "protover 2", "option MultiPV=4",
                                                                                "option MultiPV=1"};
    plainLines.insert(plainLines.end(), search.begin(), search.end());
    oneLines.insert(oneLines.end(), search.begin(), search.end());
    const e2e::Result plain = e2e::RunMoveByMove(plainLines);
    const e2e::Result one = e2e::RunMoveByMove(oneLines);
    // The centiseconds are the machine's; everything else must agree.
    const std::regex centiseconds("(^|\n)(\\d+ -?\\d+) \\d+ ");
    const std::string a = std::regex_replace(plain.out, centiseconds, "$1$2 _ ");
    const std::string b = std::regex_replace(one.out, centiseconds, "$1$2 _ ");
    EXPECT_EQ(a, b);
    EXPECT_GE(ThinkingLines(plain.out).size(), 4u) << plain.out;
}

// The engine's own move in a game is chosen from every legal move; a bad move is refused.
TEST(XboardLines, AGameMoveIgnoresExclusionsAndABadMoveIsRefused) {
    const e2e::Result r = e2e::RunMoveByMove({"xboard", "protover 2", "nopost", "setboard " + std::string(FreeQueen), "exclude d1d5",
                                              "exclude z9", "exclude", "include Rd9", "sd 4", "go", "quit"});
    EXPECT_EQ(0, r.status);
    const size_t done = r.out.find("feature done=1\n");
    ASSERT_NE(std::string::npos, done);
    EXPECT_EQ("Error (not a legal move): exclude z9\n"
              "Error (not a legal move): exclude \n"
              "Error (not a legal move): include Rd9\n"
              "move d1d5\n",
              r.out.substr(done + 15));
}

}  // namespace
