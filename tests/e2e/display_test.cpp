// The console board diagram as a person reading through a pipe sees it: plain text, no colour,
// the white men in upper-case letters and the black men in lower case.
#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

const std::string Separator = "  +---+---+---+---+---+---+---+---+";
const std::string WhiteLabels = "    a   b   c   d   e   f   g   h";
const std::string BlackLabels = "    h   g   f   e   d   c   b   a";
const std::string Empty = "   |   |   |   |   |   |   |   |";

// Every diagram in the output: from its opening separator through its label line.
std::vector<std::string> Diagrams(const std::string& out) {
    std::vector<std::string> found;
    const std::string opening = "\n" + Separator + "\n";
    for (auto at = out.find(opening); at != std::string::npos;) {
        const auto white = out.find("\n" + WhiteLabels + "\n", at);
        const auto black = out.find("\n" + BlackLabels + "\n", at);
        const auto labels = std::min(white, black);
        if (labels == std::string::npos) break;
        const auto end = labels + WhiteLabels.size() + 2;
        found.push_back(out.substr(at, end - at));
        at = out.find(opening, end);
    }
    return found;
}

// Rows are written with the English letters; the language's letters replace them by piece type,
// in the same case.
struct Language {
    const char* answer;   // to the language menu
    const char* letters;  // by piece type, 0 and 4 blank
};
void PrintTo(const Language& language, std::ostream* out) { *out << "letters \"" << language.letters << '"'; }

const Language English{"1", " PKN BRQ"};
const Language Spanish{"2", " PRC ATD"};
const Language German{"3", " BKS LTD"};

std::string InLanguage(std::string row, const Language& language) {
    const std::string english = " PKN BRQ";
    for (char& c : row) {
        const bool black = std::islower(static_cast<unsigned char>(c));
        const auto type = english.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        if (c == ' ' || type == std::string::npos) continue;
        const char letter = language.letters[type];
        c = black ? static_cast<char>(std::tolower(static_cast<unsigned char>(letter))) : letter;
    }
    return row;
}

std::string Diagram(const std::vector<std::string>& rows, const std::string& labels, const Language& language) {
    std::string text = "\n" + Separator + "\n";
    for (const std::string& row : rows) text += InLanguage(row, language) + "\n" + Separator + "\n";
    return text + labels + "\n";
}

std::string InitialFromWhitesSide(const Language& language) {
    return Diagram({"8 | r | n | b | q | k | b | n | r |", "7 | p | p | p | p | p | p | p | p |",
                    "6 |" + Empty, "5 |" + Empty, "4 |" + Empty, "3 |" + Empty,
                    "2 | P | P | P | P | P | P | P | P |", "1 | R | N | B | Q | K | B | N | R |"},
                   WhiteLabels, language);
}

// Black to move, so the engine is taken to play White and the person sees the board from Black's side.
const char* const AsymmetricSetup = "setboard 4k3/8/8/3q4/8/8/7P/K1N5 b - - 0 1";

std::string AsymmetricFromBlacksSide(const Language& language) {
    return Diagram({"1 |   |   |   |   |   | N |   | K |", "2 | P |   |   |   |   |   |   |   |",
                    "3 |" + Empty, "4 |" + Empty,
                    "5 |   |   |   |   | q |   |   |   |", "6 |" + Empty, "7 |" + Empty,
                    "8 |   |   |   | k |   |   |   |   |"},
                   BlackLabels, language);
}

class DiagramInLanguage : public ::testing::TestWithParam<Language> {};

// The start, a set-up with Black to move, and a new game: each is a full start with its diagram.
TEST_P(DiagramInLanguage, DrawnFromThePersonsSideAtEveryFullStart) {
    const Language& language = GetParam();
    const e2e::Result r = e2e::Run(std::string(language.answer) + "\n\n" + AsymmetricSetup + "\nnew\nquit\n");
    EXPECT_EQ(0, r.status);
    const std::vector<std::string> diagrams = Diagrams(r.out);
    ASSERT_EQ(3u, diagrams.size()) << e2e::Visible(r.out);
    EXPECT_EQ(InitialFromWhitesSide(language), diagrams[0]);
    EXPECT_EQ(AsymmetricFromBlacksSide(language), diagrams[1]);
    EXPECT_EQ(InitialFromWhitesSide(language), diagrams[2]);
    EXPECT_EQ(std::string::npos, r.out.find('\x1b')) << "escape sequence through a pipe";
}

INSTANTIATE_TEST_SUITE_P(Languages, DiagramInLanguage, ::testing::Values(English, Spanish, German),
                         [](const auto& info) { return std::string("Answer") + info.param.answer; });

TEST(Diagram, SpanishAndGermanBackRanks) {
    EXPECT_TRUE(e2e::HasLinesInOrder(e2e::Run("2\n\nquit\n").out,
                                     {"8 | t | c | a | d | r | a | c | t |", "1 | T | C | A | D | R | A | C | T |"}));
    EXPECT_TRUE(e2e::HasLinesInOrder(e2e::Run("3\n\nquit\n").out,
                                     {"7 | b | b | b | b | b | b | b | b |", "1 | T | S | L | D | K | L | S | T |"}));
}

// A typed move under force is played without a reply; the next full start shows it.
TEST(Diagram, FollowsTheMovesPlayed) {
    const e2e::Result r = e2e::Run("1\n\nforce\ne4\nNf6\nquit\n");
    const std::vector<std::string> diagrams = Diagrams(r.out);
    ASSERT_EQ(3u, diagrams.size()) << e2e::Visible(r.out);
    const std::string last = diagrams[2];
    EXPECT_NE(std::string::npos, last.find("\n6 |   |   |   |   |   | n |   |   |\n")) << last;
    EXPECT_NE(std::string::npos, last.find("\n4 |   |   |   |   | P |   |   |   |\n")) << last;
    EXPECT_NE(std::string::npos, last.find("\n2 | P | P | P | P |   | P | P | P |\n")) << last;
    EXPECT_NE(std::string::npos, last.find("\n8 | r | n | b | q | k | b |   | r |\n")) << last;
}

TEST(Diagram, NeverDrawnUnderTheProtocol) {
    const e2e::Result r = e2e::Run("xboard\nprotover 2\nnew\nforce\ne2e4\nsetboard 4k3/8/8/3q4/8/8/7P/K1N5 b - - 0 1\nquit\n");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(std::string::npos, r.out.find(Separator)) << e2e::Visible(r.out);
    EXPECT_EQ(std::string::npos, r.out.find("a   b   c"));
}

// The diagram goes to the person only, never into the log.
TEST(Diagram, NotCopiedToTheLog) {
    const e2e::Result r = e2e::Run("1\n\nquit\n", "log 1\n");
    EXPECT_EQ(1u, Diagrams(r.out).size());
    EXPECT_NE(std::string::npos, r.log.find("[input]quit")) << e2e::Visible(r.log);
    EXPECT_EQ(std::string::npos, r.log.find(Separator));
}

}  // namespace
