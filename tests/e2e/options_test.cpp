// The options from xboard's side, end to end: the option features of the answer to "protover"
// with the values in force, "option NAME=VALUE" and "memory N" setting what kolva.ini's keys and
// the UCI options set, the log's note of every value set, and the error line of a bad line, which
// changes nothing. (The UCI side of the same table is in uci_test.cpp.)
#include <regex>
#include <string>
#include <vector>

#include "harness.h"
#include "session.h"

namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string Xboard(const std::vector<std::string>& lines) { return "xboard\nprotover 2\n" + Join(lines); }

// The output after the greeting and the feature block.
std::string Answers(const e2e::Result& r, const std::string& features = e2e::XboardFeatures) {
    const std::string start = e2e::Greeting() + features;
    if (r.out.compare(0, start.size(), start) != 0) return "<no greeting and features>" + r.out;
    return r.out.substr(start.size());
}

// The searches' summary lines in the log: node count and move of each.
std::vector<std::string> Searches(const std::string& log) {
    std::vector<std::string> found;
    const std::regex pattern("\\[think\\] et=\\d+  (nodes=\\d+  move=\\S+)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A search of the same position to a fixed depth, its node count in the log.
const std::vector<std::string> SearchAfterOpening = {"nopost", "st 1000", "sd 6", "force", "e2e4", "e7e5", "g1f3", "go"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// An xboard session whose lines after each "go" wait for its move: a line sent during the search
// would be heard by it, and "quit" or "force" would stop it.
e2e::Result XboardMoveByMove(const std::vector<std::string>& lines, const std::string& ini = "") {
    return e2e::RunMoveByMove(Then({"xboard", "protover 2"}, lines), ini);
}

TEST(XboardOptions, FeaturesOfferTheValuesInForce) {
    const e2e::Result r = e2e::Run(Xboard({"quit"}), "book 1\nqcd 3\nnad 4\n");
    std::string features = e2e::XboardFeaturesWithBook();
    features = Replaced(features, "QuiescenceChecks -spin 0 0 64", "QuiescenceChecks -spin 3 0 64");
    features = Replaced(features, "NullMoveDepth -spin 6 0 64", "NullMoveDepth -spin 4 0 64");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Greeting() + features, r.out) << e2e::Visible(r.out);
}

TEST(XboardOptions, SetWhatTheSettingsFileAndTheStyleCommandSet) {
    const e2e::Result options = XboardMoveByMove(Then({"option QuiescenceChecks=2", "option NullMoveDepth = 3 ",
                                                       "option Style=Aggressive"},
                                                      Then(SearchAfterOpening, {"quit"})),
                                                 "log 1\n");
    const e2e::Result settings =
        XboardMoveByMove(Then({"style aggressive"}, Then(SearchAfterOpening, {"quit"})), "qcd 2\nnad 3\nlog 1\n");
    const e2e::Result plain = XboardMoveByMove(Then(SearchAfterOpening, {"quit"}), "log 1\n");
    ASSERT_EQ(1u, Searches(options.log).size()) << options.log;
    EXPECT_EQ(Searches(settings.log), Searches(options.log));
    EXPECT_NE(Searches(plain.log), Searches(options.log));
    EXPECT_TRUE(e2e::HasLinesInOrder(options.log, {"[option] QuiescenceChecks=2", "[option] NullMoveDepth=3",
                                                   "[option] Style=Aggressive"}))
        << options.log;
    EXPECT_EQ(0, options.status);
}

TEST(XboardOptions, OwnBookTurnsTheBookOnAndOff) {
    const e2e::Result on = XboardMoveByMove({"nopost", "option OwnBook=1", "new", "go", "quit"});
    EXPECT_TRUE(std::regex_match(Answers(on), std::regex("0 0 0 0 \\(Book\\)\nmove [a-h][1-8][a-h][1-8]\n")))
        << Answers(on);
    const e2e::Result off = XboardMoveByMove({"nopost", "option OwnBook=0", "sd 2", "new", "go", "quit"}, "book 1\n");
    const std::string features = e2e::XboardFeaturesWithBook();
    EXPECT_TRUE(std::regex_match(Answers(off, features), std::regex("move [a-h][1-8][a-h][1-8]\n"))) << Answers(off, features);
}

// The second search of a position learns from the first; after Clear Hash it is the first again.
TEST(XboardOptions, ClearHashForgetsWhatTheSearchLearned) {
    const std::vector<std::string> again = {"force", "undo", "go"};
    const e2e::Result r = XboardMoveByMove(
        Then({"nopost", "sd 6", "st 1000", "new", "go"}, Then(again, Then({"option Clear Hash"}, Then(again, {"quit"})))),
        "log 1\n");
    const std::vector<std::string> searches = Searches(r.log);
    ASSERT_EQ(3u, searches.size()) << r.log;
    EXPECT_NE(searches[0], searches[1]);
    EXPECT_EQ(searches[0], searches[2]);
    EXPECT_NE(std::string::npos, r.log.find("\n[option] Clear Hash\n")) << r.log;
}

TEST(XboardOptions, MemorySetsTheTableByTheRuleOfTheHashKey) {
    // The search with a 2 MB table equals the one a fresh start with "hash 2" makes, and differs
    // from the one with the default 16 MB.
    const std::vector<std::string> search = {"nopost", "sd 9", "st 1000", "setboard 4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -",
                                             "go", "quit"};
    const e2e::Result memory = XboardMoveByMove(Then({"memory 2"}, search), "log 1\n");
    const e2e::Result setting = XboardMoveByMove(search, "hash 2\nlog 1\n");
    const e2e::Result plain = XboardMoveByMove(search, "log 1\n");
    ASSERT_EQ(1u, Searches(memory.log).size()) << memory.log;
    EXPECT_EQ(Searches(setting.log), Searches(memory.log));
    EXPECT_NE(Searches(plain.log), Searches(memory.log));
    // The log notes the size obtained: the largest power of two not above the request, none below 2.
    const e2e::Result sizes = e2e::Run(Xboard({"memory 20", "memory 64", "memory 1", "memory 0", "quit"}), "log 1\n");
    EXPECT_EQ("", Answers(sizes));
    EXPECT_TRUE(e2e::HasLinesInOrder(sizes.log, {"[input]memory 20", "[option] Hash=16", "[input]memory 64", "[option] Hash=64",
                                                 "[input]memory 1", "[option] Hash=0", "[input]memory 0", "[option] Hash=0"}))
        << sizes.log;
}

TEST(XboardOptions, ABadLineGetsTheErrorLineAndChangesNothing) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"option Nonsense=1", "Error (unknown option): option Nonsense=1"},
        // The hash size is xboard's "memory", not an option of its own.
        {"option Hash=4", "Error (unknown option): option Hash=4"},
        {"option OwnBook=true", "Error (bad value): option OwnBook=true"},
        {"option OwnBook", "Error (bad value): option OwnBook"},
        {"option Style=Wild", "Error (bad value): option Style=Wild"},
        {"option QuiescenceChecks=65", "Error (bad value): option QuiescenceChecks=65"},
        {"option NullMoveDepth=-1", "Error (bad value): option NullMoveDepth=-1"},
        {"option NullMoveDepth=3x", "Error (bad value): option NullMoveDepth=3x"},
        {"option MultiPV=0", "Error (bad value): option MultiPV=0"},
        {"option MultiPV=257", "Error (bad value): option MultiPV=257"},
        {"option multipv=", "Error (bad value): option multipv="},
        {"option", "Error (unknown option): option "},
        {"memory lots", "Error (bad value): memory lots"},
        {"memory -1", "Error (bad value): memory -1"},
        {"memory 65537", "Error (bad value): memory 65537"},
        {"memory", "Error (bad value): memory "},
    };
    std::vector<std::string> lines;
    std::string errors;
    for (const auto& c : cases) {
        lines.push_back(c.line);
        errors += std::string(c.error) + "\n";
    }
    const e2e::Result bad = e2e::Run(Xboard(Then(lines, Then(SearchAfterOpening, {"quit"}))), "log 1\n");
    const e2e::Result plain = e2e::Run(Xboard(Then(SearchAfterOpening, {"quit"})), "log 1\n");
    EXPECT_EQ(errors + Answers(plain), Answers(bad));
    EXPECT_EQ(Searches(plain.log), Searches(bad.log));
    EXPECT_EQ(std::string::npos, bad.log.find("[option]")) << bad.log;
    // The console knows no such command: there the line is an invalid move.
    const e2e::Result console = e2e::Run("1\n\noption OwnBook=1\nquit\n");
    EXPECT_NE(std::string::npos, console.out.find("Invalid - redo:")) << e2e::Visible(console.out);
}

}  // namespace
