// The command loop end to end: whole games typed in both modes and three languages, the game
// ends and their reset, set-up, ping, the time-control commands and their log lines, and
// hostile input. Whenever the engine itself moves, the position leaves it one legal move, or
// the test looks only at the form of its answer, never at which move it chose.
#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "session.h"

namespace {

using e2e::XboardFeatures;

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string Xboard(const std::vector<std::string>& lines) { return "xboard\nprotover 2\n" + Join(lines); }
std::string XboardStart(const std::string& features = XboardFeatures) { return e2e::Greeting() + features; }

// A console session: the language answer, the Enter after the help, then the lines.
std::string Console(int language, const std::vector<std::string>& lines) {
    return std::to_string(language) + "\n\n" + Join(lines);
}

size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Every piece occurs, byte for byte, after the end of the one before.
::testing::AssertionResult HasPiecesInOrder(const std::string& out, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = out.find(piece, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing after byte " << at << ": " << e2e::Visible(piece)
                                                 << "\nin: " << e2e::Visible(out.substr(at, 3000));
        at = found + piece.size();
    }
    return ::testing::AssertionSuccess();
}

// The output after the greeting and the feature lines of an xboard session (which offer the
// options' values in force).
std::string XboardAnswers(const e2e::Result& r, const std::string& features = XboardFeatures) {
    const std::string start = XboardStart(features);
    if (r.out.compare(0, start.size(), start) != 0) return "<no greeting>" + r.out;
    return r.out.substr(start.size());
}

// ---------------------------------------------------------------------------------------------
// One game in each language, typed by two people at the console. Every shape of input occurs:
// algebraic, coordinate and informal forms, castling both ways with letters and digits, en
// passant, an under-promotion, a take-back, and an ambiguous, an unrecognised and an illegal
// move. The last black move is the only legal one and is left to the engine ("go"), so that
// the mate is typed with force mode off and announced.

struct ConsoleGame {
    const char* name;
    int language;
    std::vector<std::string> lines;
    std::vector<std::string> expected;   // pieces of the output, in order
    std::vector<std::string> once;       // each occurs exactly once
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ConsoleGame& c, std::ostream* os) { *os << c.name; }


std::vector<ConsoleGame> ConsoleGames() {
    return {
        {"English", 1,
         {"force", "e4", "g8f6", "Pe4e5", "d5", "ed6", "cxd6", "ng1f3", "e5", "Bb5+", "Bd7", "take",
          "d3", "Bf8-e7", "Nd2", "zz", "Nc3", "O-O", "Bb5", "Be3", "Kh8", "Qe2", "Re8", "0-0-0", "Nfd7",
          "a4", "f6", "a5", "Nc5", "a6", "N5d7", "axb7", "Nc5", "bxa8=N", "c5d7", "Nh4", "Nc5", "Nf5",
          "Ncd7", "Nh6", "Nc5", "Qg4", "Ncd7", "Qc4", "Nc5", "Qg8+", "sd 2", "go", "Nf7#", "", "take",
          "quit"},
         {"\nAmbiguous - redo: \n6 ", "\nInvalid - redo: \n6 ", "\nIllegal move - redo: \n7 ",
          "\nThinking ... ", " sec\n20 . . . Rxg8", "\nGame over\n1-0 {Checkmate}\nPress \"Enter\": ",
          "\nInsufficient history\n1 "},
         {"Ambiguous", "Invalid", "Illegal", "Insufficient history", "Game over"}},
        {"Spanish", 2,
         {"force", "e4", "g8f6", "Pe4e5", "d5", "exd6", "cxd6", "cg1f3", "e5", "Ab5+", "Ad7", "take",
          "d3", "Ae7", "Cd2", "Nc3", "Cc3", "o-o", "Ab5", "Ae3", "Rh8", "De2", "Te8", "O-O-O", "Cfd7",
          "a4", "f6", "a5", "Cc5", "a6", "C5d7", "axb7", "Cc5", "bxa8=C", "c5d7", "Ch4", "Cc5", "Cf5",
          "Ccd7", "Ch6", "Cc5", "Dg4", "Ccd7", "Dc4", "Cc5", "Dg8+", "sd 2", "go", "Cf7", "", "take",
          "quit"},
         {"\nAmbiguo - vuelve hacerlo: \n6 ", "\nInvalido - vuelve hacerlo: \n6 ",
          "\nJugada ilegal - vuelve hacerlo: \n7 ", "\nPensando ... ", " seg\n20 . . . Txg8",
          "\nSe acab\xa2\n1-0 {Jaque mate}\nOprime \"Enter\": ", "\nHistoria insuficiente\n1 "},
         {"Ambiguo", "Invalido", "ilegal", "Historia insuficiente", "Se acab"}},
        {"German", 3,
         {"force", "e2e4", "g8f6", "Be4e5", "d5", "e5d6", "cxd6", "sg1f3", "e5", "Lb5+", "Ld7", "take",
          "d3", "Le7", "Sd2", "Nc3", "Sc3", "O-O", "Lb5", "Le3", "Kh8", "De2", "Te8", "0-0-0", "Sfd7",
          "a4", "f6", "a5", "Sc5", "a6", "S5d7", "axb7", "Sc5", "b7a8n", "c5d7", "Sh4", "Sc5", "Sf5",
          "Scd7", "Sh6", "Sc5", "Dg4", "Scd7", "Dc4", "Sc5", "Dg8+", "sd 2", "go", "Sf7#", "", "take",
          "quit"},
         {"\nMehrdeutig - wiederholen: \n6 ", "\nUng\x81ltig - wiederholen: \n6 ",
          "\nIllegaler Zug - wiederholen: \n7 ", "\nDenke ... ", " sek\n20 . . . Txg8",
          "\nPartie zu Ende\n1-0 {Matt}\nDr\x81" "cken Sie \"Enter\": ", "\nUngen\x81gende Partiedaten\n1 "},
         {"Mehrdeutig", "Ung\x81ltig -", "Illegaler", "Ungen\x81gende Partiedaten", "Partie zu Ende"}},
    };
}

class ConsoleGameTest : public ::testing::TestWithParam<ConsoleGame> {};

TEST_P(ConsoleGameTest, TypedToMateAndReset) {
    const ConsoleGame& g = GetParam();
    e2e::Result r = e2e::Run(Console(g.language, g.lines));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(HasPiecesInOrder(r.out, g.expected));
    for (const std::string& piece : g.once) EXPECT_EQ(Count(r.out, piece), 1u) << e2e::Visible(piece);
}

INSTANTIATE_TEST_SUITE_P(Commands, ConsoleGameTest, ::testing::ValuesIn(ConsoleGames()),
                         [](const ::testing::TestParamInfo<ConsoleGame>& info) { return info.param.name; });

// The same game under the protocol, to the byte: only the three error lines, the engine's forced
// move, the result and the pong are answered.
TEST(XboardCommands, ForceModeGameToMate) {
    e2e::Result r = e2e::Run(Xboard(
        {"e2e4", "g8f6", "e4e5", "d7d5", "e5d6", "c7d6", "g1f3", "e7e5", "f1b5", "c8d7", "take", "d2d3",
         "f8e7", "Nd2", "zz", "b1c3", "O-O", "Bb5", "c1e3", "g8h8", "d1e2", "f8e8", "e1c1", "f6d7", "a2a4",
         "f7f6", "a4a5", "d7c5", "a5a6", "c5d7", "a6b7", "d7c5", "b7a8n", "c5d7", "f3h4", "d7c5", "h4f5",
         "c5d7", "f5h6", "d7c5", "e2g4", "c5d7", "g4c4", "d7c5", "c4g8", "sd 2", "go", "h6f7", "force",
         "e2e4", "e7e5", "ping 9", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(e2e::Visible(XboardAnswers(r)), e2e::Visible("Error (ambiguous move): Nd2\n"
                                                           "Error (unknown command): zz\n"
                                                           "Illegal move: Bb5\n"
                                                           "move e8g8\n"
                                                           "1-0 {Checkmate}\n"
                                                           "pong 9\n"));
}

TEST(XboardCommands, ResultInTheLanguageOfTheSettings) {
    // Fool's mate typed in force mode is not announced; "go" then finds no move to make and
    // announces the result that force mode kept back.
    e2e::Result r = e2e::Run(Xboard({"f2f3", "e7e5", "g2g4", "d8h4", "go", "force", "e2e4", "e7e5", "quit"}),
                             "lang deu\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(XboardAnswers(r), "0-1 {Matt}\n");
}

// ---------------------------------------------------------------------------------------------
// Draws announced and followed by the initial position ("e2e4 e7e5" is legal only there).

struct DrawCase {
    const char* name;
    std::vector<std::string> lines;   // after "new" (force off)
    std::string answers;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }


std::vector<DrawCase> DrawCases() {
    const std::vector<std::string> probe = {"force", "e2e4", "e7e5", "take", "take", "ping 1", "quit"};
    auto with = [&](std::vector<std::string> lines) {
        lines.insert(lines.begin(), "new");
        lines.insert(lines.end(), probe.begin(), probe.end());
        return lines;
    };
    return {
        {"Stalemate", with({"setboard 7k/8/6Q1/8/8/8/8/K7 w - - 0 1", "Qf7"}),
         "1/2-1/2 {Stalemate}\nInsufficient history\npong 1\n"},
        {"FiftyMoves", with({"setboard k7/8/8/8/8/8/1R6/K7 w - - 99 80", "b2c2"}),
         "1/2-1/2 {50 move rule}\nInsufficient history\npong 1\n"},
        {"InsufficientForce", with({"setboard k7/8/8/8/8/8/1r6/KN6 w - - 0 1", "Kxb2"}),
         "1/2-1/2 {Insufficient force}\nInsufficient history\npong 1\n"},
        // The engine's king has one move each time; the third occurrence comes with a typed move.
        {"ThreefoldRepetition",
         with({"setboard k7/8/1P1N4/8/8/8/8/6K1 b - - 0 1", "sd 2", "go", "Kh1", "Kg1", "g1h1", "h1g1"}),
         "move a8b8\nmove b8a8\nmove a8b8\nmove b8a8\n1/2-1/2 {3 repetitions}\nInsufficient history\npong 1\n"},
    };
}

class DrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawTest, AnnouncedThenReset) {
    const DrawCase& c = GetParam();
    e2e::Result r = e2e::Run(Xboard(c.lines));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(XboardAnswers(r), c.answers);
}

INSTANTIATE_TEST_SUITE_P(Commands, DrawTest, ::testing::ValuesIn(DrawCases()),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return info.param.name; });

// The material left after the capture Kxb2 decides: "Insufficient force" (and the reset to the
// initial position, where e2e4 is legal) only where no mate is possible; otherwise the game goes
// on and the engine answers with a move (which one does not matter: no capture is open to it).
struct ClaimCase {
    const char* name;
    const char* fen;
    bool announce;
};
void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

const ClaimCase ClaimCases[] = {
    {"KvK", "k7/8/8/8/8/8/1r6/K7 w - - 0 1", true},
    {"KBvK", "k7/8/8/8/8/7B/1r6/K7 w - - 0 1", true},
    {"KNvK", "k7/8/8/8/8/8/1r6/K6N w - - 0 1", true},
    {"KBvKBSameColour", "k7/8/8/7b/8/7B/1r6/K7 w - - 0 1", true},
    {"KBvKBOppositeColours", "k7/8/7b/8/8/7B/1r6/K7 w - - 0 1", false},
    {"KNvKB", "k7/8/7b/8/8/8/1r6/K6N w - - 0 1", false},
    {"KNvKN", "k6n/8/8/8/8/8/1r6/K6N w - - 0 1", false},
    {"KNNvK", "k7/8/8/8/8/8/1r6/K5NN w - - 0 1", false},
};

class ClaimTest : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimTest, AnnouncedOnlyWhenNoMateIsPossible) {
    const ClaimCase& c = GetParam();
    e2e::Result r = e2e::Run(Xboard({"new", "sd 1", std::string("setboard ") + c.fen, "Kxb2", "force", "e2e4", "ping 1", "quit"}));
    EXPECT_EQ(r.status, 0);
    const std::string answers = XboardAnswers(r);
    if (c.announce)
        EXPECT_EQ(answers, "1/2-1/2 {Insufficient force}\npong 1\n");
    else
        EXPECT_TRUE(std::regex_match(answers, std::regex("move [a-h][1-8][a-h][1-8]\nIllegal move: e2e4\npong 1\n")))
            << e2e::Visible(answers);
}

INSTANTIATE_TEST_SUITE_P(Commands, ClaimTest, ::testing::ValuesIn(ClaimCases),
                         [](const ::testing::TestParamInfo<ClaimCase>& info) { return info.param.name; });

TEST(ConsoleCommands, DrawAnnouncedWithTheBoardAndTheEnterWait) {
    e2e::Result r = e2e::Run(Console(1, {"setboard 7k/8/6Q1/8/8/8/8/K7 w - - 0 1", "Qf7", "", "take", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(HasPiecesInOrder(
        r.out, {"\nGame over\n1/2-1/2 {Stalemate}\nPress \"Enter\": ", "\nInsufficient history\n1 "}));
}

TEST(ConsoleCommands, RepetitionByTheEnginesMoveInSpanish) {
    // Here the engine's own forced move completes the third occurrence.
    e2e::Result r = e2e::Run(Console(2, {"setboard k7/8/1P1N4/8/8/8/8/6K1 w - - 0 1", "sd 2", "Rh1", "Rg1",
                                         "Rh1", "Rg1", "", "take", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(HasPiecesInOrder(r.out, {" seg\n1 . . . Rb8", " seg\n2 . . . Ra8", " seg\n3 . . . Rb8",
                                         " seg\n4 . . . Ra8", "\nSe acab\xa2\n1/2-1/2 {3 repeticiones}\nOprime",
                                         "\nHistoria insuficiente\n1 "}));
}

// ---------------------------------------------------------------------------------------------
// setboard

TEST(XboardCommands, SetboardGoodAndBad) {
    const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    // A line of 513 characters fills the reader; its newline then arrives as an empty line,
    // which is no move.
    std::string padded = fen + std::string(504 - fen.size(), ' ');
    std::string tooLong = padded + "xxxxxxxxx";                          // a FEN of 513 characters
    e2e::Result r = e2e::Run(Xboard({
        "setboard 8/8/8/8/8/8/8/8 w - - 0 1", "e2e4", "e7e5",            // bad: initial position
        "setboard " + fen, "e2e4", "e7e5",                                // good: no black pawn
        "setboard", "e2e4",                                               // empty argument
        "setboard " + padded, "e7e5",                                     // 513-character line
        "setboard " + tooLong, "e7e5",                                    // continues as a line
        "setboard " + std::string(504, 'z'), "e2e4", "e7e5",
        "SETBOARD rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "e2e4", "e7e5",
        "setboard 7k/8/6Q1/8/8/8/8/K7 w - - 0 1", "Qf7",                  // force on: no announcement
        "setboard 7k/5Q2/8/8/8/8/8/K7 b - - 0 1", "e2e4",                 // no legal move: refused
        "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(XboardAnswers(r), "Error (Each side must have exactly one king): setboard\n"
                                "Illegal move: e7e5\n"
                                "Error (Incomplete FEN): setboard\n"
                                "Error (unknown command): \n"
                                "Illegal move: e7e5\n"
                                "Error (unknown command): xxxxxxxxx\n"
                                "Illegal move: e7e5\n"
                                "Error (Unrecognized piece): setboard\n"
                                "Error (unknown command): \n"
                                "Illegal move: e2e4\n"
                                "Error (Game over): setboard\n");
}

// Positions that set-up accepts although no game reaches them. Three men giving check once led
// the evasions to offer a king step along the third checker's line, and the search then took a
// king; a pawn on its last rank sent the pawn terms' walks off the board. The engine must answer
// with one of the legal moves, listed here from the move generator's count, and run clean: the
// sanitizer build checks the position after every move the search makes.
struct SetUpOnlyCase {
    const char* name;
    const char* fen;
    std::vector<std::string> legal;
};
void PrintTo(const SetUpOnlyCase& c, std::ostream* os) { *os << c.name; }

class SetUpOnlyTest : public ::testing::TestWithParam<SetUpOnlyCase> {};

TEST_P(SetUpOnlyTest, EnginePlaysALegalMove) {
    const SetUpOnlyCase& c = GetParam();
    e2e::Result r = e2e::Run(Xboard({std::string("setboard ") + c.fen, "sd 4", "go", "ping 1", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.timedOut);
    std::smatch played;
    const std::string answers = XboardAnswers(r);
    ASSERT_TRUE(std::regex_search(answers, played, std::regex("(^|\\n)move ([a-h][1-8][a-h][1-8][qrbn]?)\\n")))
        << e2e::Visible(answers);
    EXPECT_NE(std::find(c.legal.begin(), c.legal.end(), played[2].str()), c.legal.end()) << played[2];
    EXPECT_TRUE(HasPiecesInOrder(answers, {"\npong 1\n"}));
}

INSTANTIATE_TEST_SUITE_P(Commands, SetUpOnlyTest, ::testing::Values(
    SetUpOnlyCase{"ThreeCheckers", "5nbr/7K/8/8/8/8/8/k7 w - - 0 1", {"h7g7", "h7h8"}},
    SetUpOnlyCase{"WhitePawnOnTheEighthRank", "P7/8/k7/8/8/8/8/K7 w - - 0 1", {"a1b1", "a1a2", "a1b2"}},
    SetUpOnlyCase{"BlackPawnOnTheFirstRank", "8/8/8/8/8/k7/8/p6K b - - 0 1",
                  {"a3a2", "a3b2", "a3b3", "a3a4", "a3b4"}}),
    [](const ::testing::TestParamInfo<SetUpOnlyCase>& info) { return std::string(info.param.name); });

TEST(ConsoleCommands, SetboardErrorWaitsForEnterInSpanish) {
    e2e::Result r = e2e::Run(Console(2, {"setboard 8/8/8/8/8/8/8/8 w - - 0 1", "", "take", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(HasPiecesInOrder(r.out, {"\nError (Un solo Rey): setboard\nOprime \"Enter\": ",
                                         "\nHistoria insuficiente\n1 "}));
}

// ---------------------------------------------------------------------------------------------
// ping, keywords, ignored commands, long input

TEST(XboardCommands, PingAnsweredInOrder) {
    e2e::Result r = e2e::Run(Xboard({"ping 1", "e2e4", "ping 2", "ping", "PING  x y ", "new", "sd 2", "e2e4",
                                     "ping 3", "quit"}));
    EXPECT_EQ(r.status, 0);
    std::string answers = XboardAnswers(r);
    EXPECT_TRUE(std::regex_match(answers, std::regex("pong 1\npong 2\npong \npong x y \nmove [a-h][1-8][a-h][1-8]\npong 3\n")))
        << e2e::Visible(answers);
}

TEST(ConsoleCommands, PingComesNewlineFirst) {
    e2e::Result r = e2e::Run(Console(1, {"ping 5", "quit"}));
    EXPECT_TRUE(HasPiecesInOrder(r.out, {"\n1 \npong 5\n1 "}));
}

TEST(XboardCommands, IgnoredCommandsSayNothing) {
    e2e::Result r = e2e::Run(Xboard({"easy", "hard", "var", "novar", "random", "unmove", "accepted", "white",
                                     "black", "computer", "xboard", "protover 2", "variant nocastle",
                                     "VARIANT   NoCastle", ".", "?", "post", "nopost", "style aggressive",
                                     "style", "result 1-0 {White mates}", "force", "e2e4", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(XboardAnswers(r), "");
}

TEST(XboardCommands, KeywordsIgnoreCaseAndOnlyTheFirstWordCounts) {
    e2e::Result r = e2e::Run(Xboard({"Force", "E2E4", "NEW game", "FORCE", "e2e4", "e7e5", "pingpingpin 1",
                                     "abcdefghijkl", "quitquitquitquit", "Ping 4", "QUIT"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(XboardAnswers(r), "Error (unknown command): pingpingpin 1\n"
                                "Error (unknown command): abcdefghijkl\n"
                                "Error (unknown command): quitquitquitquit\n"
                                "pong 4\n");
}

TEST(XboardCommands, LongMoveTexts) {
    std::string e513(513, 'e');
    e2e::Result r = e2e::Run(Xboard({e513, std::string(600, 'e'), std::string(513, '-'), "quit"}));
    EXPECT_EQ(r.status, 0);
    // A line of exactly 513 characters leaves its newline behind as an empty line.
    const std::string empty = "Error (unknown command): \n";
    EXPECT_EQ(XboardAnswers(r), "Error (unknown command): " + e513 + "\n" + empty +
                                    "Error (unknown command): " + e513 + "\n" +
                                    "Error (unknown command): " + std::string(87, 'e') + "\n" +
                                    "Error (unknown command): " + std::string(513, '-') + "\n" + empty);
}

TEST(XboardCommands, TakeNeedsTwoPlies) {
    e2e::Result r = e2e::Run(Xboard({"take", "e2e4", "take", "e7e5", "take", "e2e4", "e7e5", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(XboardAnswers(r), "Insufficient history\nInsufficient history\n");
}

// xboard's take-backs. The position they leave is compared with the one reached directly by a
// search to a fixed depth from each: no search ran before it in either program, so the two
// searches begin from the same empty tables and count the same nodes only if the positions
// (and their histories) agree. A minute a move lets only the depth end the search, however slow
// the build; "quit" waits for the move, since a line sent during the search would stop it.
std::string SearchWithoutTimes(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"xboard", "protover 2"};
    all.insert(all.end(), lines.begin(), lines.end());
    for (const char* line : {"st 60", "sd 5", "post", "go"}) all.push_back(line);
    e2e::Result r = e2e::RunInTurns({{"", all}, {"\nmove ", {"quit"}}});
    EXPECT_EQ(r.status, 0);
    // The third field of a thinking line is the time, which differs from run to run.
    return std::regex_replace(XboardAnswers(r), std::regex("^([0-9]+ -?[0-9]+) [0-9]+ ", std::regex::multiline),
                              "$1 _ ");
}

TEST(XboardCommands, TakeBacksLeaveThePositionAsIfPlayedDirectly) {
    const struct {
        std::vector<std::string> takenBack, direct;
    } cases[] = {
        {{"force", "e2e4", "e7e5", "undo", "c7c5"}, {"force", "e2e4", "c7c5"}},
        {{"force", "e2e4", "e7e5", "g1f3", "undo", "undo", "undo", "d2d4"}, {"force", "d2d4"}},
        {{"force", "e2e4", "e7e5", "g1f3", "b8c6", "remove", "d2d4", "e5d4"}, {"force", "e2e4", "e7e5", "d2d4", "e5d4"}},
        {{"setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "force", "e1g1", "e8c8", "remove", "a1b1"},
         {"setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "force", "a1b1"}},
    };
    for (const auto& c : cases) {
        const std::string taken = SearchWithoutTimes(c.takenBack), direct = SearchWithoutTimes(c.direct);
        EXPECT_EQ(taken, direct) << c.takenBack.back();
        EXPECT_TRUE(std::regex_search(taken, std::regex("\n5 -?[0-9]+ _ [0-9]+ "))) << taken;
        EXPECT_EQ(std::string::npos, taken.find("Error")) << taken;
    }
}

// "remove" in a game takes back the engine's move and the one before, and the engine waits.
TEST(XboardCommands, RemoveInAGameThenAnotherMove) {
    e2e::Result r = e2e::Run(Xboard({"new", "sd 2", "nopost", "e2e4", "remove", "ping 1", "d2d4", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_match(XboardAnswers(r), std::regex("move ([a-h]7[a-h][56]|[bg]8[a-h]6)\n"
                                                              "pong 1\nmove ([a-h]7[a-h][56]|[bg]8[a-h]6)\n")))
        << XboardAnswers(r);
}

TEST(XboardCommands, TakeBacksWithoutHistoryAndRejectedFeatures) {
    e2e::Result r = e2e::Run(Xboard({"rejected sigterm", "rejected reuse", "accepted ping", "undo", "remove",
                                     "force", "e2e4", "remove", "undo", "undo", "ping 1", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(XboardAnswers(r), "Error (insufficient history): undo\n"
                                "Error (insufficient history): remove\n"
                                "Error (insufficient history): remove\n"
                                "Error (insufficient history): undo\n"
                                "pong 1\n");
}

// The interface's menu commands: the book's moves for the position (Book), the engine's hint
// (Hint), and the words about the opponent and the server, which are ignored without a word, as
// a draw offer is (declined). None of them is an error, and the game goes on after them.
TEST(XboardCommands, MenuCommandsAnswerAsTheProtocolSays) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* answers;
    } cases[] = {
        {"book at the start", {"new", "bk"}, " e4 35%\n d4 30%\n Nf3 15%\n c4 10%\n b4 6%\n f4 4%\n\n"},
        // Black's answers come from the record of the colour-flipped position.
        {"book after 1. e4", {"force", "e2e4", "bk"}, " e5 26%\n c5 25%\n e6 14%\n c6 13%\n Nf6 12%\n d6 10%\n\n"},
        {"no book moves", {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "bk"}, " no book moves\n\n"},
        // Nothing searched yet, so no move is expected and the table has none: no hint.
        {"no hint", {"new", "hint"}, ""},
        {"opponent and server", {"name X", "rating 2000 1800", "ics -", "computer", "draw", "NAME   Some One"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = c.lines;
        for (const char* line : {"force", "e2e4", "ping 1", "quit"}) lines.push_back(line);
        const e2e::Result r = e2e::Run(Xboard(lines));
        EXPECT_EQ(0, r.status);
        // After each, e2e4 is legal only in the initial position or the set-up one.
        const bool moved = c.lines.size() > 1 && c.lines[1] == "e2e4";
        EXPECT_EQ(e2e::Visible(std::string(c.answers) + (moved ? "Illegal move: e2e4\n" : "") + "pong 1\n"),
                  e2e::Visible(XboardAnswers(r)));
    }
}

// After the engine's move, "hint" names the reply it expects, a legal move of the side to move.
TEST(XboardCommands, HintAfterTheEnginesMoveIsALegalReply) {
    e2e::Session s;
    for (const char* line : {"xboard", "protover 2", "new", "nopost", "sd 4", "e2e4"}) s.Send(line);
    size_t at = s.WaitFor("move ", 0, 60);
    ASSERT_NE(std::string::npos, at) << e2e::Visible(s.Out());
    s.Send("hint");
    at = s.WaitFor("Hint: ", at, 60);
    ASSERT_NE(std::string::npos, at) << e2e::Visible(s.Out());
    const size_t end = s.WaitFor("\n", at, 60);
    ASSERT_NE(std::string::npos, end);
    const std::string hint = s.Out().substr(at, end - 1 - at);
    EXPECT_TRUE(std::regex_match(hint, std::regex("[a-h][1-8][a-h][1-8]"))) << hint;
    s.Send("force");
    s.Send(hint);
    s.Send("ping 1");
    ASSERT_NE(std::string::npos, s.WaitFor("pong 1\n", end, 60)) << e2e::Visible(s.Out());
    EXPECT_EQ("pong 1\n", s.Out().substr(end)) << e2e::Visible(s.Out().substr(end));
    s.Send("quit");
    EXPECT_EQ(0, s.WaitForExit(60));
}

// The console keeps "take"; the xboard words are no commands there.
TEST(ConsoleCommands, UndoRemoveAndRejectedAreNoCommands) {
    e2e::Result r = e2e::Run(Console(1, {"force", "e4", "undo", "remove", "rejected x", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(HasPiecesInOrder(r.out, {"\nInvalid - redo: \n1 . . . ", "\nInvalid - redo: \n1 . . . ",
                                         "\nInvalid - redo: \n1 . . . "}));
}

// Nor are the interface's menu commands; "hard" and "easy" are accepted and change nothing.
TEST(ConsoleCommands, MenuCommandsAreNoCommands) {
    e2e::Result r = e2e::Run(Console(1, {"force", "e4", "hint", "name x", "rating 1 2", "ics -", "draw", "hard", "easy", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(HasPiecesInOrder(r.out, {"\nInvalid - redo: \n1 . . . ", "\nInvalid - redo: \n1 . . . ",
                                         "\nInvalid - redo: \n1 . . . ", "\nInvalid - redo: \n1 . . . ",
                                         "\nInvalid - redo: \n1 . . . \n1 . . . \n1 . . . "}));
    EXPECT_EQ(Count(r.out, "Invalid - redo"), 5u);
}

// The console reads no input while the engine thinks: a "?" typed during the search is read
// after the move (and ignored), so the search of "st 2" runs to its limit of 1850 ms.
TEST(ConsoleCommands, ALineTypedWhileTheEngineThinksWaitsForTheMove) {
    e2e::Result r = e2e::Run(Console(1, {"st 2", "e4", "?", "quit"}), "log 1\n");
    EXPECT_EQ(r.status, 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.log, m, std::regex("\\[think\\] et=([0-9]+) "))) << r.log;
    EXPECT_GE(std::stoi(m[1]), 180);
    EXPECT_TRUE(HasPiecesInOrder(r.log, {"[think] et=", "[input]?\n"}));
}

// Lines of random bytes and random arguments to every command that does not make the engine
// think: the answers keep their forms and the program ends normally.
std::vector<std::string> RandomLines(uint32_t seed, int count) {
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    static const char* const words[] = {"setboard", "level", "time", "otim", "st", "sd", "sec", "ping", "take",
                                        "style", "force", "post", "nopost", "result", "variant", "protover"};
    static const std::string alphabet = "abcdefghKQRBNPkqrbnpxO0-=+#/ 123456789wW\t:;.?";
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line = next() % 2 ? std::string(words[next() % 16]) + " " : "";
        for (int n = next() % 40; n > 0; --n)
            line += next() % 8 ? alphabet[next() % alphabet.size()] : char(next() % 255 + 1);
        std::replace(line.begin(), line.end(), '\n', ' ');
        lines.push_back(line);
    }
    return lines;
}

TEST(XboardCommands, RandomInputKeepsTheAnswersInShape) {
    std::vector<std::string> lines = RandomLines(2026, 3000);
    lines.push_back("quit");
    e2e::Result r = e2e::Run(Xboard(lines), "", 120);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0);
    std::regex answer("(Error \\([^\n]*\\): [^\n]*|Illegal move: [^\n]*|pong [^\n]*|Insufficient history)");
    std::string answers = XboardAnswers(r);
    size_t start = 0, bad = 0;
    for (size_t end; (end = answers.find('\n', start)) != std::string::npos; start = end + 1)
        if (!std::regex_match(answers.substr(start, end - start), answer) && ++bad < 5)
            ADD_FAILURE() << e2e::Visible(answers.substr(start, end - start));
    EXPECT_EQ(start, answers.size());   // every answer ends with its newline
}

TEST(ConsoleCommands, RandomInputEndsNormally) {
    std::vector<std::string> lines = RandomLines(7, 1500);
    lines.push_back("quit");
    e2e::Result r = e2e::Run(Console(1, lines), "", 120);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0);
}

// ---------------------------------------------------------------------------------------------
// The engine's turn

TEST(XboardCommands, GoPlaysTheSideToMove) {
    e2e::Result r = e2e::Run(Xboard({"sd 2", "go", "force", "ping 1", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_match(XboardAnswers(r), std::regex("move [a-h][1-8][a-h][1-8]\npong 1\n")))
        << XboardAnswers(r);
}

TEST(XboardCommands, ExitLeavesForceAndMoves) {
    e2e::Result r = e2e::Run(Xboard({"sd 2", "e2e4", "exit", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_match(XboardAnswers(r), std::regex("move [a-h][1-8][a-h][1-8]\n"))) << XboardAnswers(r);
}

// Under "post" a search too short for the thinking lines (a mate seen while the root moves are
// scored, a single move, a depth limit below the fourth iteration) still prints one line before
// its move; without "post" the game's output is as it always was.
TEST(XboardCommands, PostShowsEverySearch) {
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* answers;
    } cases[] = {
        {"mate in one", {"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "post", "go"},
         "1 32766 [0-9]+ [0-9]+ Ra8#\nmove a1a8\n1-0 \\{Checkmate\\}\n"},
        {"one move", {"setboard 7k/8/8/8/7p/1q6/7P/K7 w - - 0 1", "post", "st 5", "go"},
         "1 -?[0-9]+ [0-9]+ [0-9]+ h3\nmove h2h3\n0-1 \\{White resigns\\}\n"},
        {"depth 3", {"new", "force", "post", "sd 3", "go"}, "3 -?[0-9]+ [0-9]+ [0-9]+ [^ \n]+( [^ \n]+){2}\nmove [a-h][1-8][a-h][1-8]\n"},
        {"depth 3 without post", {"new", "force", "sd 3", "go"}, "move [a-h][1-8][a-h][1-8]\n"},
        {"post, then nopost", {"new", "force", "post", "nopost", "sd 3", "go"}, "move [a-h][1-8][a-h][1-8]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = c.lines;
        lines.push_back("quit");
        const e2e::Result r = e2e::Run(Xboard(lines));
        EXPECT_EQ(0, r.status);
        EXPECT_TRUE(std::regex_match(XboardAnswers(r), std::regex(c.answers))) << XboardAnswers(r);
    }
}

// The xboard analysis never moves: it searches until a line comes, carries it out and searches
// on, until the end of input ends the program (the live cases are in analysis_test.cpp).
TEST(XboardCommands, AnalyzeNeverMovesAndGoesOnAfterEachLine) {
    e2e::Result r = e2e::Run(Xboard({"sd 2", "e2e4", "analyze", "ping 1"}), "log 1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(r.timedOut);
    const std::string thinking = "([0-9]+ -?[0-9]+ [0-9]+ [0-9]+ [^\n]+\n)*";
    EXPECT_TRUE(std::regex_match(XboardAnswers(r), std::regex(thinking + "pong 1\n" + thinking))) << XboardAnswers(r);
    EXPECT_EQ(r.log.substr(r.log.size() - 18), "\n[exit] status=2\n\n");
}

TEST(ConsoleCommands, AnalyzePrintsItsMoveAndEnds) {
    e2e::Result r = e2e::Run(Console(1, {"sd 2", "e4", "analyze", "ping 1"}), "log 1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n2 \nThinking \\.\\.\\. [0-9]+ sec\n2 [A-Za-z][a-z0-9x=+#-]+$")))
        << e2e::Visible(r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0));
    EXPECT_EQ(r.log.substr(r.log.size() - 18), "\n[exit] status=0\n\n");
}

TEST(ConsoleCommands, EngineAnswersAMoveWithTimeAndAlgebraic) {
    e2e::Result r = e2e::Run(Console(1, {"sd 2", "e4", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nThinking \\.\\.\\. [0-9]+ sec\n1 \\. \\. \\. [A-Za-z][a-z0-9x=+#-]+\n")))
        << e2e::Visible(r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0));
}

// The search's time measured across the wrap of the 32-bit millisecond stamp: with the clock
// started 300 ms before the stamp passes INT32_MAX, a search of just under a second reports
// its seconds as any other does (a signed difference there would overflow).
TEST(ConsoleCommands, SecondsOfASearchAcrossTheWrapOfTheClock) {
    e2e::Options o;
    o.program = KOLVA_CLOCKWRAP_BINARY;
    o.input = Console(1, {"st 1", "e4", "quit"});
    o.ini = "log 1\n";
    e2e::Result r = e2e::Run(o);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nThinking \\.\\.\\. [0-9] sec\n1 \\. \\. \\. [A-Za-z][a-z0-9x=+#-]+\n")))
        << e2e::Visible(r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.log, m, std::regex("\\[think\\] et=([0-9]+) "))) << r.log;
    EXPECT_GE(std::stoi(m[1]), 85);   // the hard limit of "st 1" is 850 ms, measured across the wrap
    EXPECT_LT(std::stoi(m[1]), 6000);
}

TEST(ConsoleCommands, GoWithWhiteToMoveAnnouncesAWhiteMove) {
    e2e::Result r = e2e::Run(Console(3, {"sd 2", "go", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nDenke \\.\\.\\. [0-9]+ sek\n1 [A-Za-z][a-z0-9x=+#-]+\n")));
}

TEST(XboardCommands, BookMoveIsAnnouncedFirst) {
    e2e::Result r = e2e::Run(Xboard({"new", "go", "force", "ping 1", "quit"}), "book 1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_match(XboardAnswers(r, e2e::XboardFeaturesWithBook()),
                                 std::regex("0 0 0 0 \\(Book\\)\nmove [a-h][1-8][a-h][1-8]\npong 1\n")))
        << XboardAnswers(r, e2e::XboardFeaturesWithBook());
}

TEST(ConsoleCommands, BookMoveInGerman) {
    e2e::Result r = e2e::Run(Console(3, {"go", "quit"}), "book 1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n0 0 0 0 \\(Buch\\)\n1 [A-Za-z][a-z0-9x=+#-]+\n")));
    EXPECT_EQ(Count(r.out, "Denke"), 0u);
}

TEST(XboardCommands, AnalysisLeavesTheBookAlone) {
    e2e::Result r = e2e::RunInTurns({{"", {"xboard", "protover 2", "nopost", "analyze", "exit", "go"}}, {"\nmove ", {"quit"}}},
                                    "book 1\n");
    EXPECT_EQ(r.status, 0);
    const std::string answers = XboardAnswers(r, e2e::XboardFeaturesWithBook());
    EXPECT_TRUE(std::regex_match(answers, std::regex("move [a-h][1-8][a-h][1-8]\n"))) << answers;
}

// A rook mate in two: any search that sees three plies reports it, whichever first move it takes.
constexpr const char* MateInTwo = "setboard 7k/8/5K2/8/8/8/8/R7 w - - 0 1";

TEST(ConsoleCommands, MateNoteAfterTheEnginesMove) {
    e2e::Result r = e2e::Run(Console(1, {MateInTwo, "sd 4", "go", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nThinking \\.\\.\\. [0-9]+ sec\n1 [A-Za-z][a-z0-9x=+#-]+\nMate in 1")))
        << e2e::Visible(r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0));
}

TEST(ConsoleCommands, AnalysisAnnouncesTheMateItFound) {
    e2e::Result r = e2e::Run(Console(1, {MateInTwo, "sd 4", "analyze", "quit"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nThinking \\.\\.\\. [0-9]+ sec[0-9]+ 3099[0-9] [0-9]+ [0-9]+ "
                                                    "--> Shortest mate found!\\.\\.\\. \n1 [A-Za-z][a-z0-9x=+#-]+\nMate in 1$")))
        << e2e::Visible(r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0));
}

// ---------------------------------------------------------------------------------------------
// Time control: the log lines of the worked examples, and bad arguments.

// The "[clock]" line for the given mode, with the numbers it carries; false when there is none.
bool ClockLine(const std::string& log, int mode, int& remain, int& allow, int& abort, size_t& from) {
    std::regex line("\\[clock\\] mv num=[0-9]+ tm mode=" + std::to_string(mode) +
                    " remain=(-?[0-9]+) allow=([0-9]+) abort=([0-9]+)\n");
    std::smatch m;
    std::string rest = log.substr(from);
    if (!std::regex_search(rest, m, line)) return false;
    remain = std::stoi(m[1]);
    allow = std::stoi(m[2]);
    abort = std::stoi(m[3]);
    from += m.position(0) + m.length(0);
    return true;
}

TEST(TimeControlLog, WorkedExamples) {
    e2e::Result r = e2e::Run(Xboard({"new", "sd 2", "go", "force", "st 10", "go", "force", "level 0 2 12",
                                     "go", "force", "level 40 5 0", "time 30000", "otim 30000", "go", "quit"}),
                             "log 1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(HasPiecesInOrder(r.log, {"[clock] mv num=1 tm mode=2 remain=0 allow=150 abort=450\n",
                                         "[clock] mv num=1 tm mode=3 remain=0 allow=4000 abort=985\n",
                                         "[time] gui=30000  est=30000\n", "[otim] gui=30000  est=30000\n"}))
        << r.log;
    int remain = 0, allow = 0, abort = 0;
    size_t from = 0;
    // The engine's clock runs from the start of its turn, so a millisecond or two may be gone.
    ASSERT_TRUE(ClockLine(r.log, 4, remain, allow, abort, from)) << r.log;
    EXPECT_LE(remain, 12000);
    EXPECT_GT(remain, 11000);
    EXPECT_EQ(allow, 1400);
    EXPECT_EQ(abort, 4200);
    ASSERT_TRUE(ClockLine(r.log, 5, remain, allow, abort, from)) << r.log;
    EXPECT_LE(remain, 30000);
    EXPECT_GT(remain, 29000);
    bool fits = false;   // soft = remaining / 40, hard = 3 x soft, for a remaining time behind the figure
    for (int ms = remain * 10; ms < remain * 10 + 10; ++ms)
        fits = fits || (allow == ms / 40 / 10 && abort == 3 * (ms / 40) / 10);
    EXPECT_TRUE(fits) << remain << " " << allow << " " << abort;
}

// The lines xboard sends for games of seconds: "-tc 0:10 -inc 0.1" and "-tc 1:30 -inc 2". The
// millisecond or two the engine's clock has run by the allotment does not move these figures.
TEST(TimeControlLog, BasesWithSecondsAndFractionalIncrements) {
    e2e::Result r = e2e::Run(Xboard({"new", "sd 2", "level 0 0:10 0.1", "time 1000", "otim 1000", "go", "force",
                                     "level 0 1:30 2", "time 9000", "otim 9000", "go", "quit"}),
                             "log 1\n");
    EXPECT_EQ(r.status, 0);
    int remain = 0, allow = 0, abort = 0;
    size_t from = 0;
    const struct {
        int remainAtMost, allow, abort;
    } expected[] = {{1000, 26, 79}, {9000, 350, 1050}};
    for (const auto& e : expected) {
        ASSERT_TRUE(ClockLine(r.log, 4, remain, allow, abort, from)) << r.log;
        EXPECT_LE(remain, e.remainAtMost);
        EXPECT_GT(remain, e.remainAtMost - 100);
        EXPECT_EQ(allow, e.allow);
        EXPECT_EQ(abort, e.abort);
    }
    EXPECT_EQ(Count(XboardAnswers(r), "move "), 2u);
}

// The estimate that a "[time]" or "[otim]" line of the log shows, the n-th such line from 0.
int Estimate(const std::string& log, const std::string& tag, int n) {
    std::regex line("\\[" + tag + "\\] gui=-?[0-9]+  est=(-?[0-9]+)\n");
    auto it = std::sregex_iterator(log.begin(), log.end(), line);
    for (; it != std::sregex_iterator() && n > 0; ++it, --n) {}
    return it == std::sregex_iterator() ? INT32_MIN : std::stoi((*it)[1]);
}

TEST(TimeControlLog, ClockEventsChargeCreditAndRefill) {
    // Base plus increment: the engine's move costs a moment and earns 12 s; the opponent's clock
    // runs from then on.
    e2e::Result r = e2e::Run(Xboard({"new", "level 0 2 12", "sd 2", "go", "time 5", "otim 5", "quit"}), "log 1\n");
    EXPECT_EQ(r.status, 0);
    int engine = Estimate(r.log, "time", 0), opponent = Estimate(r.log, "otim", 0);
    EXPECT_GT(engine, 12000 + 1200 - 1000) << r.log;
    EXPECT_LE(engine, 12000 + 1200);
    EXPECT_GT(opponent, 12000 - 1000);
    EXPECT_LE(opponent, 12000);

    // Two moves in five minutes: after the engine's second move a new period refills both clocks.
    r = e2e::Run(Xboard({"new", "level 2 5 0", "sd 2", "go", "a7a6", "time 5", "quit"}), "log 1\n");
    EXPECT_EQ(r.status, 0);
    engine = Estimate(r.log, "time", 0);
    EXPECT_GT(engine, 60000 - 1000) << r.log;
    EXPECT_LE(engine, 60000);
}

TEST(TimeControlLog, BadArgumentsAreReadAsTheClockAllows) {
    e2e::Result r = e2e::Run(
        Xboard({"new", "level abc", "level -1 -1 -1", "level", "level 0:30", "time", "otim abc", "st -3",
                "st abc", "sd -1", "sd abc", "sec 0", "sd 2", "go", "force", "st 99999999999", "go", "force",
                "sec 99999999999", "go", "force", "time 99999999999", "otim -99999999999", "time 5",
                "level 99999999999 99999999999 99999999999", "go", "ping 1", "quit"}),
        "log 1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(HasPiecesInOrder(r.log, {
                                            "[time] gui=0  est=0\n",
                                            "[otim] gui=0  est=0\n",
                                            "[clock] mv num=1 tm mode=2 remain=0 allow=75 abort=225\n",
                                            "[clock] mv num=1 tm mode=3 remain=0 allow=200000000 abort=199999985\n",
                                            "[clock] mv num=2 tm mode=2 remain=0 allow=150000000 abort=200000000\n",
                                            "[time] gui=200000000  est=0\n",
                                            "[otim] gui=-200000000  est=0\n",
                                            "[time] gui=5  est=200000000\n",
                                            "[clock] mv num=2 tm mode=5 remain=",
                                        }))
        << r.log;
    EXPECT_EQ(Count(XboardAnswers(r), "move "), 4u);
    EXPECT_NE(XboardAnswers(r).find("pong 1\n"), std::string::npos);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// xboard's "variant fischerandom": castling read as O-O and as the king taking its rook, written
// as O-O-O; and the rules last until a "new" that no variant came just before.

constexpr char ShuffledStart[] = "setboard 1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1";

TEST(XboardCommands, Chess960CastlingReadBothWaysReachesTheFenAfterIt) {
    const e2e::Result moves = e2e::Run(Xboard({"new", "variant fischerandom", ShuffledStart, "force", "O-O", "e8b8", "nopost",
                                               "sd 4", "go", "quit"}));
    const e2e::Result fen = e2e::Run(Xboard({"new", "variant fischerandom",
                                             "setboard 2kr2r1/pppppppp/8/8/8/8/PPPPPPPP/1R3RK1 w - - 0 2", "force", "nopost",
                                             "sd 4", "go", "quit"}));
    EXPECT_EQ(moves.status, 0);
    const std::string answer = XboardAnswers(moves);
    EXPECT_TRUE(std::regex_search(answer, std::regex("^move [a-h][1-8][a-h][1-8]\n$"))) << e2e::Visible(answer);
    EXPECT_EQ(XboardAnswers(fen), answer);
}

TEST(XboardCommands, Chess960CastlingIsWrittenWithOs) {
    const e2e::Result mate = e2e::Run(Xboard({"new", "variant fischerandom", "setboard 2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1",
                                              "nopost", "sd 3", "go", "quit"}));
    EXPECT_EQ(e2e::Visible(XboardAnswers(mate)), e2e::Visible("move O-O-O\n1-0 {Checkmate}\n"));
    // In the thinking lines too: black's best defence still lets the rook come out by castling.
    const e2e::Result lines = e2e::Run(Xboard({"new", "variant fischerandom",
                                               "setboard 2rkr3/2p1p2p/2P1P3/8/8/8/8/RK6 b A - 0 1", "sd 5", "go", "quit"}));
    EXPECT_TRUE(std::regex_search(XboardAnswers(lines), std::regex("\n5 -?\\d+ \\d+ \\d+ \\S+ O-O-O ")))
        << e2e::Visible(XboardAnswers(lines));
}

TEST(XboardCommands, Chess960LastsUntilANewWithoutAVariantBeforeIt) {
    // GBgb in standard chess: G is no standard letter, and no rook stands in a corner.
    const e2e::Result standard = e2e::Run(Xboard({"new", "variant fischerandom", ShuffledStart, "new", ShuffledStart,
                                                  "force", "O-O", "quit"}));
    EXPECT_EQ(e2e::Visible(XboardAnswers(standard)), e2e::Visible("Error (unknown command): O-O\n"));
    const e2e::Result before = e2e::Run(Xboard({"variant fischerandom", "new", ShuffledStart, "force", "O-O", "quit"}));
    EXPECT_EQ(e2e::Visible(XboardAnswers(before)), "");
    // Any other name stays unknown.
    const e2e::Result other = e2e::Run(Xboard({"variant suicide", "quit"}));
    EXPECT_EQ(e2e::Visible(XboardAnswers(other)), e2e::Visible("Error (unknown command): variant suicide\n"));
}
