// The playing levels end to end: the pair of options in both protocols and the settings file's
// "elo" and "seed"; with the limit off the search is the full one; with it on every move at every
// level is legal (checks, promotions, a single legal move, a mate in one), the lines searched are
// the ones shown, the same seed plays the same moves, and stop, "?", take-back and pondering work
// as without a level.
#include <regex>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "board/tables.h"
#include "harness.h"
#include "session.h"

namespace {

std::string UciLines(const std::vector<std::string>& lines) {
    std::string text = "uci\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The lines in turns that end at each "go": the lines after one go out once its bestmove has come,
// so that none of them stops the search.
e2e::Result UciMoveByMove(const std::vector<std::string>& lines, const std::string& ini = "") {
    std::vector<e2e::Turn> turns(1);
    for (const std::string& line : lines) {
        turns.back().lines.push_back(line);
        if (line.rfind("go", 0) == 0) turns.push_back({"bestmove ", {}});
    }
    return e2e::RunInTurns(turns, ini, 120);
}

std::string Level(int elo) {
    return "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " + std::to_string(elo);
}

std::vector<std::string> BestMoves(const std::string& out) {
    static const std::regex pattern("\nbestmove (\\S+)");
    std::vector<std::string> moves;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pattern); it != std::sregex_iterator(); ++it)
        moves.push_back((*it)[1]);
    return moves;
}

int64_t LastNodes(const std::string& out) {
    static const std::regex pattern(" nodes ([0-9]+) ");
    int64_t nodes = -1;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pattern); it != std::sregex_iterator(); ++it)
        nodes = std::stoll((*it)[1]);
    return nodes;
}

// Whether the coordinate move is legal in the position, by the engine's own move generator.
bool IsLegalIn(const std::string& fen, const std::string& move) {
    static const bool ready = (AcquireBoardTables(), InitBoardTables(), InitPawnSideInfo(), true);
    (void)ready;
    if (!SetupFromFEN(fen.c_str())) return false;
    const int32_t m = ParseMove(move.c_str(), rootMoves, rootMoves + rootMoveCount);
    return m >= 0 && std::string(MoveToCoordinate(Move(m))) == move;
}

const int Levels[] = {1000, 1100, 1200, 1400, 1800, 2000, 2100};

struct Position {
    const char* what;
    const char* fen;
    const char* only;   // the moves (one of which) every level from fromElo on must play, or nullptr
    int fromElo;        // the level from which it must be played
};

const Position Positions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", nullptr, 0},
    {"in check", "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3", nullptr, 0},
    {"single legal move", "7k/8/8/8/7p/1q6/7P/K7 w - - 0 1", "h2h3", 0},
    {"promotions", "8/2P1k3/8/8/8/8/4K1p1/8 w - - 0 1", nullptr, 0},
    {"black promotes", "8/2P1k3/8/8/8/8/4K1p1/8 b - - 0 1", nullptr, 0},
    {"mate in one", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 1400},
    {"mate in one by promotion", "k7/2P5/1K6/8/8/8/8/8 w - - 0 1", "c7c8q c7c8r", 1400},
    {"many captures", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", nullptr, 0},
};

// Every level in every position of the table, with further options before the level.
void ExpectLegalMovesAtEveryLevel(const std::string& extra) {
    for (int elo : Levels) {
        std::vector<std::string> lines = {"uci", extra, Level(elo)};
        for (const Position& p : Positions) {
            lines.push_back(std::string("position fen ") + p.fen);
            lines.push_back("go wtime 3000 btime 3000 winc 30 binc 30");
        }
        lines.push_back("quit");
        const e2e::Result r = UciMoveByMove(lines);
        const std::vector<std::string> moves = BestMoves(r.out);
        ASSERT_EQ(std::size(Positions), moves.size()) << extra << " " << elo << "\n" << r.out;
        for (size_t i = 0; i < moves.size(); ++i) {
            const Position& p = Positions[i];
            EXPECT_TRUE(IsLegalIn(p.fen, moves[i])) << extra << " " << elo << " " << p.what << ": " << moves[i];
            if (p.only && elo >= p.fromElo) {
                EXPECT_NE(std::string::npos, (std::string(" ") + p.only + " ").find(" " + moves[i] + " "))
                    << extra << " " << elo << " " << p.what << ": " << moves[i];
            }
        }
    }
}

TEST(Strength, EveryLevelPlaysALegalMoveEverywhere) { ExpectLegalMovesAtEveryLevel(""); }

TEST(StrengthOnThreads, EveryLevelPlaysALegalMoveEverywhereWithThreeLines) {
    ExpectLegalMovesAtEveryLevel("setoption name Threads value 3\nsetoption name MultiPV value 3");
}

// The positions of a short game, searched to a depth no level's budget allows: the budget alone
// ends each search, so that the moves depend on nothing but the seed.
std::vector<std::string> LevelMoves(const std::string& ini) {
    std::vector<std::string> lines = {"uci"};
    const char* games[] = {"", "e2e4", "e2e4 e7e5", "e2e4 e7e5 g1f3", "d2d4", "d2d4 d7d5 c2c4", "c2c4", "g1f3 g8f6"};
    for (const char* moves : games) {
        lines.push_back(std::string("position startpos") + (*moves ? " moves " : "") + moves);
        lines.push_back("go depth 60");
    }
    lines.push_back("quit");
    return BestMoves(UciMoveByMove(lines, ini).out);
}

TEST(Strength, TheSameSeedPlaysTheSameMovesAndTwoSeedsDiffer) {
    const std::vector<std::string> one = LevelMoves("elo 1100\nseed 1\n");
    ASSERT_EQ(8u, one.size());
    EXPECT_EQ(one, LevelMoves("elo 1100\nseed 1\n"));
    EXPECT_NE(one, LevelMoves("elo 1100\nseed 2\n"));
}

TEST(Strength, TheSettingsFileSetsThePairInBothProtocols) {
    struct Case {
        const char* ini;
        const char* check;
        int elo;
    };
    for (const Case& c : {Case{"elo 1500\n", "true", 1500}, Case{"elo 0\n", "false", 2100},
                          Case{"elo 5000\n", "true", 2100}, Case{"elo 300\n", "true", 1000}, Case{"", "false", 2100}}) {
        const e2e::Result uci = e2e::Run("uci\nquit\n", c.ini);
        EXPECT_NE(std::string::npos,
                  uci.out.find(std::string("\noption name UCI_LimitStrength type check default ") + c.check + "\n" +
                               "option name UCI_Elo type spin default " + std::to_string(c.elo) + " min 1000 max 2100\n"))
            << c.ini << uci.out;
        const e2e::Result xboard = e2e::Run("xboard\nprotover 2\nquit\n", c.ini);
        EXPECT_NE(std::string::npos,
                  xboard.out.find(std::string("\nfeature option=\"UCI_LimitStrength -check ") +
                                  (c.check[0] == 't' ? "1" : "0") + "\"\nfeature option=\"UCI_Elo -spin " +
                                  std::to_string(c.elo) + " 1000 2100\"\n"))
            << c.ini << xboard.out;
    }
}

TEST(Strength, OptionsRefuseValuesOutOfTheRange) {
    const e2e::Result r = e2e::Run(UciLines({"setoption name UCI_Elo value 999", "setoption name UCI_Elo value 2101",
                                             "setoption name UCI_LimitStrength value maybe", "quit"}));
    EXPECT_TRUE(e2e::HasLinesInOrder(r.out, {"info string UCI_Elo: bad value \"999\"",
                                             "info string UCI_Elo: bad value \"2101\"",
                                             "info string UCI_LimitStrength: bad value \"maybe\""}))
        << r.out;
    const e2e::Result x = e2e::Run("xboard\nprotover 2\noption UCI_Elo=5000\noption UCI_Elo=1000\n"
                                   "option UCI_LimitStrength=1\nquit\n", "log 1\n");
    EXPECT_TRUE(e2e::HasLinesInOrder(x.out, {"Error (bad value): option UCI_Elo=5000"})) << x.out;
    EXPECT_TRUE(e2e::HasLinesInOrder(x.log, {"[option] UCI_Elo=1000", "[option] UCI_LimitStrength=1"})) << x.log;
}

TEST(Strength, WithTheLimitOffTheSearchIsTheFullOne) {
    const std::string search = "position startpos moves e2e4 e7e5 g1f3\ngo depth 7";
    const e2e::Result plain = e2e::Run(UciLines({search, "quit"}));
    const e2e::Result off = e2e::Run(UciLines({Level(1100), "setoption name UCI_LimitStrength value false", search, "quit"}));
    const e2e::Result eloOnly = e2e::Run(UciLines({"setoption name UCI_Elo value 1100", search, "quit"}));
    const std::regex timing(" nps \\d+ time \\d+");
    const auto strip = [&](const std::string& out) { return std::regex_replace(out.substr(out.find("uciok")), timing, ""); };
    EXPECT_EQ(strip(plain.out), strip(off.out));
    EXPECT_EQ(strip(plain.out), strip(eloOnly.out));
}

TEST(Strength, TheBudgetGrowsWithTheLevelAndTheLinesShowIt) {
    const auto run = [](const std::string& level) {
        return UciMoveByMove({"uci", level, "position startpos moves e2e4 e7e5 g1f3", "go depth 8", "quit"});
    };
    const e2e::Result low = run(Level(1000));
    const e2e::Result middle = run(Level(1800));
    const e2e::Result full = run("");
    EXPECT_LT(LastNodes(low.out), LastNodes(middle.out));
    EXPECT_LT(LastNodes(middle.out), LastNodes(full.out));
    // The lowest level chooses among several lines, and shows them all.
    EXPECT_NE(std::string::npos, low.out.find(" multipv 6 ")) << low.out;
    EXPECT_EQ(std::string::npos, full.out.find(" multipv ")) << full.out;
}

// An infinite search and a ponder search at a level end at its budget and wait for "stop" and
// "ponderhit", then answer with a legal move.
void ExpectStopAndPonderhitAnswered(const std::string& extra) {
    for (const char* ending : {"stop", "ponderhit"}) {
        e2e::Session s;
        s.Send("uci");
        ASSERT_NE(std::string::npos, s.WaitFor("uciok\n", 0, 60));
        if (!extra.empty()) s.Send(extra);
        s.Send(Level(1000));
        s.Send("position startpos moves e2e4");
        s.Send(std::string(ending) == "stop" ? "go infinite" : "go ponder wtime 5000 btime 5000");
        s.Send("isready");
        const size_t ready = s.WaitFor("readyok\n", 0, 60);
        ASSERT_NE(std::string::npos, ready) << s.Out();
        s.Pause(0.5);
        EXPECT_EQ(std::string::npos, s.Out().find("bestmove", ready)) << ending << s.Out();   // it waits
        s.Send(ending);
        const size_t best = s.WaitFor("bestmove ", ready, 60);
        ASSERT_NE(std::string::npos, best) << s.Out();
        const std::string move = s.Out().substr(best, 4);
        EXPECT_TRUE(IsLegalIn("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", move)) << move;
        s.Send("quit");
        EXPECT_EQ(0, s.WaitForExit(60));
    }
}

TEST(StrengthOnThreads, StopAndPonderhitAreAnsweredOnFourThreads) {
    ExpectStopAndPonderhitAnswered("setoption name Threads value 4");
}

// stop, ponderhit and the xboard conversation's "?", take-back and pondering with a level on.
TEST(Strength, StopPonderMoveNowAndTakeBackWorkWithALevel) {
    ExpectStopAndPonderhitAnswered("");
    const e2e::Result x = e2e::RunInTurns({{"", {"xboard", "protover 2", "new", "option UCI_LimitStrength=1",
                                                 "option UCI_Elo=1200", "hard", "level 0 1 0", "e2e4"}},
                                           {"\nmove ", {"?", "remove", "d2d4"}},
                                           {"\nmove ", {"quit"}}},
                                          "log 1\n");
    EXPECT_EQ(0, x.status) << x.out;
    const std::regex moves("\nmove ([a-h][1-8][a-h][1-8][qrbn]?)");
    std::vector<std::string> played;
    for (auto it = std::sregex_iterator(x.out.begin(), x.out.end(), moves); it != std::sregex_iterator(); ++it)
        played.push_back((*it)[1]);
    ASSERT_GE(played.size(), 2u) << x.out;
    EXPECT_TRUE(IsLegalIn("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", played[0])) << played[0];
    EXPECT_EQ(std::string::npos, x.out.find("Error")) << x.out;
    EXPECT_EQ(std::string::npos, x.out.find("Illegal")) << x.out;
}

}  // namespace
