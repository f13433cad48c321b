// kolva under the real xboard on a virtual display. One short game against fairymax, through
// tools/match.sh, in each of kolva's protocols: xboard, and UCI through polyglot, on one thread and
// on the four cores xboard gives it; and one game in each with xboard's -ponder, against the same
// kolva kept from pondering, in which kolva must think on the opponent's time and have its expected
// reply played; and two games of Chess960 through polyglot against kolva under xboard. It fails
// when kolva forfeits, plays or is charged with an illegal move, crashes or answers with an error;
// the result itself does not matter. And kolva as xboard's analysis engine
// while two moves are typed on the board, through tools/gui-analysis.sh; with its options set from
// xboard's command line and its settings dialog, through tools/gui-settings.sh; as Scid's UCI
// analysis engine showing three lines, through tools/scid-analysis.sh; and in GNOME Chess, whose
// Undo pressed while kolva thinks must stop the search without a move and leave both boards in
// step, and whose Easy with kolva's preset must play at the level, through
// tools/gnome-chess-undo.sh; and pychess's engine player at three of its levels, through
// tools/pychess-levels.py. Each is skipped where xboard, Scid, GNOME Chess, Xvfb,
// fairymax, polyglot or xdotool (as it needs) is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int MatchSkipped = 77;

// The report of a tool of the source tree run on the built kolva with the output directory, with
// its exit status.
std::string RunToolIn(const char* dir, const std::string& tool, const std::string& options, int& status) {
    const std::string command = std::string(KOLVA_SOURCE_DIR) + "/tools/" + tool + " " + options + " -k " +
                                KOLVA_BINARY + " -o " + dir + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot start " + tool;
    std::string report;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) report += buffer;
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return report;
}

// The report of a tool of the source tree run on the built kolva with a fresh output directory,
// with its exit status. The directory goes with the run that went well; after any other it is
// kept for its logs, and the report says where.
std::string RunTool(const std::string& tool, const std::string& options, int& status) {
    char dir[] = "/tmp/kolva-gui-test-XXXXXX";
    if (!mkdtemp(dir)) return "cannot create a directory";
    std::string report = RunToolIn(dir, tool, options, status);
    std::error_code ignored;
    if (status == 0 || status == MatchSkipped) std::filesystem::remove_all(dir, ignored);
    else report += std::string("(its files are kept in ") + dir + ")\n";
    return report;
}

void ExpectCleanGame(const std::string& options, const std::string& threads = "threads per search: up to 1") {
    int status = -1;
    const std::string report = RunTool("match.sh", options + " -n 1 -t 1 -d 3", status);   // 1 minute, depth 3
    if (status == MatchSkipped) GTEST_SKIP() << report;
    EXPECT_EQ(0, status) << report;
    EXPECT_NE(std::string::npos, report.find("game 1: kolva white")) << report;
    EXPECT_EQ(std::string::npos, report.find("protocol errors")) << report;
    EXPECT_NE(std::string::npos, report.find(threads)) << report;
}

TEST(XboardMatch, OneShortGameAgainstFairymaxEndsCleanly) { ExpectCleanGame(""); }

// The figure after `label` in the report, or -1.
int Figure(const std::string& report, const std::string& label) {
    const size_t at = report.find(label);
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + label.size());
}

// A game of 10 s and 0.5 s a move: long enough for dozens of ponder searches, short enough for
// every build, and with an increment that keeps the clock of the slowest build (the sanitizer
// one) clear of the last tenths of a second, where its delays decide. The long games at a minute
// and a second are a benchmark (see the README).
std::string PonderingGame(const std::string& options) {
    int status = -1;
    const std::string report = RunTool("match.sh", options + " -p -P -n 1 -t 0:10 -i 0.5", status);
    if (status == MatchSkipped) return "skipped: " + report;
    EXPECT_EQ(0, status) << report;
    EXPECT_NE(std::string::npos, report.find("game 1: kolva white")) << report;
    EXPECT_EQ(std::string::npos, report.find("protocol errors")) << report;
    std::printf("%s", report.c_str());
    return report;
}

TEST(XboardMatch, PonderingGameHasPonderHitsAndEndsCleanly) {
    const std::string report = PonderingGame("");
    if (report.rfind("skipped: ", 0) == 0) GTEST_SKIP() << report;
    EXPECT_GE(Figure(report, "ponder searches: "), 5) << report;
    EXPECT_GE(Figure(report, "hits: "), 1) << report;
    EXPECT_GE(Figure(report, "thinking on the opponent's time after: "), 5) << report;
}

TEST(UciMatch, OneShortGameThroughPolyglotAgainstFairymaxEndsCleanly) { ExpectCleanGame("-u"); }

TEST(UciMatch, PonderingGameThroughPolyglotHasPonderhitsAndEndsCleanly) {
    const std::string report = PonderingGame("-u");
    if (report.rfind("skipped: ", 0) == 0) GTEST_SKIP() << report;
    EXPECT_NE(std::string::npos, report.find("UCI Ponder option set: yes")) << report;
    EXPECT_GE(Figure(report, "ponder searches: "), 5) << report;
    EXPECT_GE(Figure(report, "hits: "), 1) << report;
}

// Two games of Chess960 (XBoard's -variant fischerandom, a new shuffled start each) between kolva
// through polyglot, which passes the variant on as UCI_Chess960, and kolva under xboard: both
// protocols' castling as XBoard and polyglot write it, with no illegal move and no error.
TEST(UciMatch, TwoChess960GamesAgainstKolvaUnderXboardEndCleanly) {
    int status = -1;
    const std::string report =
        RunTool("match.sh", std::string("-u -v fischerandom -n 2 -t 1 -d 4 -e ") + KOLVA_BINARY, status);
    if (status == MatchSkipped) GTEST_SKIP() << report;
    EXPECT_EQ(0, status) << report;
    EXPECT_NE(std::string::npos, report.find("game 2: kolva black")) << report;
    EXPECT_EQ(std::string::npos, report.find("protocol errors")) << report;
    EXPECT_NE(std::string::npos, report.find("UCI_Chess960 set by polyglot: yes")) << report;
    std::printf("%s", report.c_str());
}

// The same with four cores: xboard's "cores 4", and polyglot's Threads 4 from it, reach kolva,
// and its searches run on four threads.
TEST(XboardMatch, OneShortGameOnFourThreadsEndsCleanly) {
    ExpectCleanGame("-c 4", "threads per search: up to 4");
}

TEST(UciMatch, OneShortGameOnFourThreadsThroughPolyglotEndsCleanly) {
    ExpectCleanGame("-u -c 4", "threads per search: up to 4");
}

// Ten seconds of analysis with 1. e4 e5 typed on the board: every position is answered by
// thinking lines of its own, the last line is the final position's, and the engine lives until
// xboard quits it.
TEST(XboardGui, AnalysisFollowsTwoMovesTypedOnTheBoard) {
    int status = -1;
    const std::string report = RunTool("gui-analysis.sh", "-s 10", status);
    if (status == MatchSkipped) GTEST_SKIP() << report;
    EXPECT_EQ(0, status) << report;
    EXPECT_NE(std::string::npos, report.find("positions analysed: 3 (moves e2e4 e7e5)")) << report;
    EXPECT_NE(std::string::npos, report.find("engine alive at the end: yes; exit status after quit: 0")) << report;
    std::printf("%s", report.c_str());   // the figures, for whoever reads the test log
}

// xboard's -firstOptions and -defaultHashSize reach the engine as "option" and "memory"; the
// Engine #1 Settings dialog lists its options, and a change made there takes effect: the
// analysis goes from two lines per depth to three.
TEST(XboardGui, SettingsDialogListsTheOptionsAndSetsThem) {
    int status = -1;
    const std::string report = RunTool("gui-settings.sh", "-s 6", status);
    if (status == MatchSkipped) GTEST_SKIP() << report;
    EXPECT_EQ(0, status) << report;
    EXPECT_NE(std::string::npos,
              report.find("options listed in the dialog: OwnBook,Style,QuiescenceChecks,NullMoveDepth,Clear Hash,MultiPV,"
                          "UCI_LimitStrength,UCI_Elo\n"))
        << report;
    const size_t received = report.find("received by the engine: ");
    ASSERT_NE(std::string::npos, received) << report;
    const std::string line = report.substr(received, report.find('\n', received) - received);
    for (const char* sent : {"option Style=Aggressive", "option MultiPV=2", "memory 32", "option OwnBook=1", "option MultiPV=3"})
        EXPECT_NE(std::string::npos, line.find(sent)) << sent << "\n" << report;
    EXPECT_NE(std::string::npos, report.find("lines per depth before the change: 2, after: 3\n")) << report;
    EXPECT_NE(std::string::npos, report.find("engine alive at the end: yes; exit status after quit: 0")) << report;
    std::printf("%s", report.c_str());
}

// Scid's analysis window asked for three lines shows three lines at every depth.
TEST(ScidGui, AnalysisShowsThreeLines) {
    int status = -1;
    const std::string report = RunTool("scid-analysis.sh", "-l 3 -s 8", status);
    if (status == MatchSkipped) GTEST_SKIP() << report;
    EXPECT_EQ(0, status) << report;
    EXPECT_NE(std::string::npos, report.find("Scid asked for 3 lines;")) << report;
    EXPECT_NE(std::string::npos, report.find("engine alive at the end: yes;")) << report;
    std::printf("%s", report.c_str());
}

// GNOME Chess sends "force" and "undo" while kolva searches; a move after them would be taken for
// a desynchronised engine and end the game. kolva's answer to the next move must be accepted.
TEST(GnomeChess, UndoDuringTheEnginesSearchKeepsTheBoardsInStep) {
    int status = -1;
    const std::string report = RunTool("gnome-chess-undo.sh", "-t 5", status);
    if (status == MatchSkipped) GTEST_SKIP() << report;
    EXPECT_EQ(0, status) << report;
    EXPECT_NE(std::string::npos, report.find("moves from kolva after it for the undone position: 0")) << report;
    EXPECT_NE(std::string::npos, report.find("accepted by GNOME Chess: yes; complaints from GNOME Chess: 0")) << report;
    std::printf("%s", report.c_str());
}

// pychess's engine player at its levels 2, 10 and 18 sends UCI_LimitStrength and UCI_Elo from the
// option's range, and kolva's play follows: more nodes a move at each higher level.
TEST(Pychess, LevelsSendThePairAndThePlayFollows) {
    int status = -1;
    const std::string report = RunTool("pychess-levels.py", "2 10 18", status);
    if (status == MatchSkipped) GTEST_SKIP() << report;
    EXPECT_EQ(0, status) << report;
    for (const char* elo : {"UCI_Elo value 1110;", "UCI_Elo value 1550;", "UCI_Elo value 1990;"})
        EXPECT_NE(std::string::npos, report.find(elo)) << elo << "\n" << report;
    EXPECT_NE(std::string::npos, report.find("(rising)")) << report;
    std::printf("%s", report.c_str());
}

// GNOME Chess's Easy, with the README's engines.conf preset for kolva as a UCI engine, sets the
// playing level, and kolva's answer at that level is accepted.
TEST(GnomeChess, EasyPresetPlaysAtTheLevel) {
    int status = -1;
    const std::string report = RunTool("gnome-chess-undo.sh", "-l", status);
    if (status == MatchSkipped) GTEST_SKIP() << report;
    EXPECT_EQ(0, status) << report;
    EXPECT_NE(std::string::npos, report.find("options set: UCI_LimitStrength=true,UCI_Elo=1200\n")) << report;
    EXPECT_NE(std::string::npos, report.find("accepted by GNOME Chess: yes; complaints from GNOME Chess: 0")) << report;
    std::printf("%s", report.c_str());
}

}  // namespace
