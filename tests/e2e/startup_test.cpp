// The program's life from the first byte to the exit status: greeting, handshake, language
// menu, settings file, logs, and everything odd that can arrive on its input.
#include "harness.h"
#include "session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using e2e::XboardFeatures;

const std::string EnglishHelp =
    "Enter moves in algebraic notation, ie e4, Nf3, O-O\n"
    "Kolva understands the following commands:\n"
    "\n"
    "end         Quit\n"
    "help        Display help\n"
    "new         New game\n"
    "force       Computer stops moving until given \"go\"\n"
    "go          Change colors/Make the computer move\n"
    "post        Show thinking lines\n"
    "nopost      Hide thinking lines\n"
    "sec ##      Thinking time, ## = seconds per move\n"
    "style N|A|C Play style, Normal, Agressive, Conservative\n"
    "take        Take back last move\n"
    "bench       Show nodes per second\n"
    "\n";
const std::string SpanishHelpStart = "Entra las jugadas en notaci\xa2n algebraica pej e4, Cf3, O-O\n";
const std::string GermanHelpStart = "Geben Sie Z\x81ge in algebraischer Notation ein, also etwa e4, Sf3, O-O\n";

const std::string EnglishEnter = "Press \"Enter\": ";
const std::string SpanishEnter = "Oprime \"Enter\": ";
// The literal is cut after \x81 because a hex escape takes every hex digit that follows: the c of
// "cken" would become part of it. In GermanHelpStart the g after \x81 ends the escape by itself.
const std::string GermanEnter = "Dr\x81" "cken Sie \"Enter\": ";

// Console start up to the wait for Enter after the help.
std::string ConsoleOpening(const std::string& help, const std::string& enter, int hash = 16) {
    // Ends right after the prompt with no newline, because the program stops there to read a line.
    // When the input ends at that point, this is the whole output.
    return e2e::Greeting(hash) + "\n" + help + "\n" + enter;
}

// A literal with NUL bytes inside, whole.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
    // N counts the terminating NUL of the literal, hence N - 1. Without a length the string would
    // end at the first NUL: "qu\0it" has N = 6 and gives 5 characters, not 2.
    return std::string(literal, N - 1);
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// ---------------------------------------------------------------------------------------------
// Whole conversations whose output is known to the byte.

struct ExactCase {
    const char* name;
    std::string input;
    std::string ini;
    std::string out;
    // 0 when the session ends by quit or end, 2 when the input runs out first.
    int status;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }


// Apart from Hash64, the settings rows send xboard, a line that gets swallowed, and quit, so the
// greeting is the whole output and its hash size shows which setting took effect. Sizes go down to
// a power of two, 24 to 16 and 3 to 2, and 1 gives no table. In the row for over 127 characters,
// the semicolon and 126 x fill one read, so "hash 32" begins the next and counts.
std::vector<ExactCase> ExactCases() {
    const std::string g = e2e::Greeting();
    return {
        {"HandshakeProtover2", "xboard\nprotover 2\nquit\n", "", g + XboardFeatures, 0},
        {"HandshakeEndsWithEnd", "xboard\nprotover 2\nend\n", "", g + XboardFeatures, 0},
        {"ProtoverKeywordCaseDoesNotMatter", "xboard\nPROTOVER 3\nquit\n", "", g + XboardFeatures, 0},
        {"ProtoverWithBlanks", "xboard\n   protover    2  \nquit\n", "", g + XboardFeatures, 0},
        {"Protover1GetsNoFeatures", "xboard\nprotover 1\nquit\n", "", g, 0},
        {"ProtoverWithoutNumberGetsNoFeatures", "xboard\nprotover\nquit\n", "", g, 0},
        {"LineAfterXboardIsSwallowed", "xboard\nquit\nquit\n", "", g, 0},
        {"NewAfterXboardIsSwallowed", "xboard\nnew\nquit\n", "", g, 0},
        {"XboardIsCaseSensitive", "XBOARD\n", "", ConsoleOpening(EnglishHelp, EnglishEnter), 2},
        {"EndOfInputAtTheMenu", "", "", g, 2},
        {"EndOfInputAtTheMenuWithoutNewline", "xboa", "", ConsoleOpening(EnglishHelp, EnglishEnter), 2},
        {"EndOfInputAtTheProtoverLine", "xboard\n", "", g, 2},
        {"EndOfInputAtACommand", "xboard\nprotover 2\n", "", g + XboardFeatures, 2},
        {"EndOfInputAtTheEnterWait", "1\n", "", ConsoleOpening(EnglishHelp, EnglishEnter), 2},
        {"HelpInXboardMode", "xboard\nprotover 2\nhelp\n\nquit\n", "",
         g + XboardFeatures + EnglishHelp + "\n" + EnglishEnter + "\n", 0},
        {"HelpWaitsForALine", "xboard\nprotover 2\nhelp\n", "",
         g + XboardFeatures + EnglishHelp + "\n" + EnglishEnter + "\n", 2},
        {"Hash64", "xboard\nprotover 2\nquit\n", "hash 64\n", e2e::Greeting(64) + XboardFeatures, 0},
        {"Hash24GivesHash16", "xboard\nnew\nquit\n", "hash 24\n", g, 0},
        {"Hash20GivesHash16", "xboard\nnew\nquit\n", "hash 20\n", g, 0},
        {"Hash3GivesHash2", "xboard\nnew\nquit\n", "hash 3\n", e2e::Greeting(2), 0},
        {"Hash1GivesNoTable", "xboard\nnew\nquit\n", "hash 1\n", e2e::Greeting(0), 0},
        {"Hash0GivesNoTable", "xboard\nnew\nquit\n", "hash 0\n", e2e::Greeting(0), 0},
        {"HashNegativeIsIgnored", "xboard\nnew\nquit\n", "hash 4\nhash -1\n", e2e::Greeting(4), 0},
        {"HashKeyIsCaseInsensitive", "xboard\nnew\nquit\n", "HASH 32\n", e2e::Greeting(32), 0},
        {"HashGluedToItsValueIsNoKey", "xboard\nnew\nquit\n", "hash32\n", g, 0},
        {"CommentsAndEmptyLinesSkipped", "xboard\nnew\nquit\n", ";hash 2\n\n  hash 8\n", e2e::Greeting(8), 0},
        {"LeadingBlankLineIsNoComment", "xboard\nnew\nquit\n", " ;hash 2\n", g, 0},
        {"LaterLineWins", "xboard\nnew\nquit\n", "hash 2\nhash 4\n", e2e::Greeting(4), 0},
        {"SettingsWithCarriageReturns", "xboard\nnew\nquit\n", "hash 8\r\nlang deu\r\n", e2e::Greeting(8), 0},
        {"UnknownAndIgnoredKeys", "xboard\nnew\nquit\n",
         "protover 5\neasy\nhard 3\nfut1 9\nfut2 9\neng\nesp\ndeu\nfoo 1\nhash 8\n", e2e::Greeting(8), 0},
        {"LastLineWithoutNewline", "xboard\nnew\nquit\n", "hash 4", e2e::Greeting(4), 0},
        {"Over127CharactersContinueAsTheNextLine", "xboard\nnew\nquit\n", ";" + std::string(126, 'x') + "hash 32\n",
         e2e::Greeting(32), 0},
        {"Exactly127CharacterComment", "xboard\nnew\nquit\n", ";" + std::string(126, 'x') + "\nhash 4\n",
         e2e::Greeting(4), 0},
        {"BinarySettingsFile", "xboard\nnew\nquit\n",
         Bytes("\x7f" "ELF\x01\x01\x01\0\0\0\0\xff\xfe\r\x80\x81\n\0hash 2\n\x1b[0m\n") + "hash 8\n",
         e2e::Greeting(8), 0},
    };
}

// Adds nothing to the gtest base, so a new case needs only a row in ExactCases. Its name becomes
// part of the test's name and must be unique and made of letters and digits.
class Exact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(Exact, OutputAndStatus) {
    const ExactCase& c = GetParam();
    e2e::Result r = e2e::Run(c.input, c.ini, 30);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(e2e::Visible(c.out), e2e::Visible(r.out));
    EXPECT_EQ("", r.log);   // no "log" key
}

INSTANTIATE_TEST_SUITE_P(Startup, Exact, ::testing::ValuesIn(ExactCases()),
                         [](const ::testing::TestParamInfo<ExactCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Console starts: the answer to the menu and the language of the settings file. Only the part
// up to the wait for Enter is fixed here; what follows belongs to the command loop.

struct LanguageCase {
    const char* name;
    std::string answer;   // the first line
    std::string ini;
    std::string help;     // the help text begins so
    std::string enter;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }


// Only the answers 1, 2 and 3 choose a language, blanks and a carriage return aside; the other
// answers keep the one from the settings, or English. In the settings a word counts by its first
// three letters in either case, so DEUTSCH works as deu does, while en is too short and changes
// nothing. The rows copy the help and prompt strings during static initialisation, which follows
// the order of definition, so those strings must stay above this table.
const LanguageCase LanguageCases[] = {
    {"Answer1", "1", "", EnglishHelp, EnglishEnter},
    {"Answer2", "2", "", SpanishHelpStart, SpanishEnter},
    {"Answer3", "3", "", GermanHelpStart, GermanEnter},
    {"AnswerWithBlanks", "  3 ", "", GermanHelpStart, GermanEnter},
    {"AnswerWithCarriageReturn", "2\r", "", SpanishHelpStart, SpanishEnter},
    {"Answer9KeepsEnglish", "9", "", EnglishHelp, EnglishEnter},
    {"Answer0KeepsEnglish", "0", "", EnglishHelp, EnglishEnter},
    {"WordKeepsEnglish", "x", "", EnglishHelp, EnglishEnter},
    {"EmptyKeepsEnglish", "", "", EnglishHelp, EnglishEnter},
    {"HighBytesKeepEnglish", "\xff\xf1\x81", "", EnglishHelp, EnglishEnter},
    {"EmptyKeepsSettingsSpanish", "", "lang esp\n", SpanishHelpStart, SpanishEnter},
    {"Answer9KeepsSettingsGerman", "9", "lang deu\n", GermanHelpStart, GermanEnter},
    {"AnswerOverridesSettings", "1", "lang deu\n", EnglishHelp, EnglishEnter},
    {"SettingsLanguageFullWord", "", "lang DEUTSCH\n", GermanHelpStart, GermanEnter},
    {"SettingsLanguageEnglishWord", "", "lang deu\nlang english\n", EnglishHelp, EnglishEnter},
    {"SettingsLanguageTooShortKeeps", "", "lang deu\nlang en\n", GermanHelpStart, GermanEnter},
    {"SettingsLanguageOtherKeywordKeeps", "", "lang esp\nlang hash\n", SpanishHelpStart, SpanishEnter},
    {"SettingsLanguageHighBytesKeep", "", "lang esp\nlang \xf1sp\n", SpanishHelpStart, SpanishEnter},
};

class ConsoleLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ConsoleLanguage, HelpAndEnterPrompt) {
    const LanguageCase& c = GetParam();
    e2e::Result r = e2e::Run(c.answer + "\n", c.ini, 30);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(2, r.status);   // end of input at the Enter wait
    const std::string opening = e2e::Greeting() + "\n" + c.help;
    ASSERT_TRUE(StartsWith(r.out, opening)) << e2e::Visible(r.out);
    // The size is tested first: with a shorter output the unsigned subtraction would wrap round
    // and compare would throw out_of_range. The 1 is for the newline before the prompt.
    EXPECT_TRUE(r.out.size() >= c.enter.size() + 1 &&
                r.out.compare(r.out.size() - c.enter.size() - 1, std::string::npos, "\n" + c.enter) == 0)
        << e2e::Visible(r.out);
}

INSTANTIATE_TEST_SUITE_P(Startup, ConsoleLanguage, ::testing::ValuesIn(LanguageCases),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

TEST(ConsoleHelp, LongestMessageIsWrittenWhole) {
    e2e::Result r = e2e::Run("2\n");
    EXPECT_EQ(2, r.status);
    const size_t spanishHelpBytes = 569;
    // ConsoleOpening("", "") gives the greeting and the two newlines around the help, so the three
    // terms add up to the whole output. A message cut short changes the sum.
    EXPECT_EQ(ConsoleOpening("", "").size() + spanishHelpBytes + SpanishEnter.size(), r.out.size());
    const std::string tail = "\nbench       Muestra nodos por segundo\n\n\n" + SpanishEnter;
    ASSERT_GT(r.out.size(), tail.size());
    EXPECT_EQ(e2e::Visible(tail), e2e::Visible(r.out.substr(r.out.size() - tail.size())));
}

// ---------------------------------------------------------------------------------------------
// The log file.

const std::string LogHeader = "**** kolva.log   ****\n";
// Of the greeting only the feature lines are logged: banner and menu go to the terminal alone.
const std::string LoggedGreeting = e2e::GreetingFeatures;

// The order in a log is the header, the greeting's feature lines, then the lines read, marked
// [input], with the program's answers between them. The empty lines before and after [exit] belong
// to the text, so two sessions joined are exactly what an appended log holds.
std::string XboardSessionLog(int status) {
    return LogHeader + LoggedGreeting + "[input]xboard\n[input]protover 2\n" + XboardFeatures + "[input]quit\n" +
           "\n[exit] status=" + std::to_string(status) + "\n\n";
}

TEST(Log, XboardSessionWhole) {
    e2e::Result r = e2e::Run("xboard\nprotover 2\nquit\n", "log 1\n");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Greeting() + XboardFeatures, r.out);
    EXPECT_EQ(e2e::Visible(XboardSessionLog(0)), e2e::Visible(r.log));
}

TEST(Log, OpenedBeforeEveryOtherSetting) {
    // Written after the last settings line whatever comes after the "log" line.
    e2e::Result r = e2e::Run("xboard\nprotover 2\nquit\n", "log 1\nhash 4\nlang deu\n");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Visible(XboardSessionLog(0)), e2e::Visible(r.log));
    // The 4 shows that a setting after the log line still took effect.
    EXPECT_EQ(e2e::Greeting(4) + XboardFeatures, r.out);
}

TEST(Log, EveryLineReadIsLoggedAndTheExitStatus) {
    e2e::Result r = e2e::Run("3\n\n", "log 1\n");
    EXPECT_EQ(2, r.status);
    EXPECT_TRUE(StartsWith(r.log, LogHeader + LoggedGreeting + "[input]3\n\n" + GermanHelpStart)) << e2e::Visible(r.log);
    // The prompt has no newline of its own, so in the log the mark of the next line read follows
    // it directly.
    EXPECT_TRUE(e2e::HasLinesInOrder(r.log, {"[input]3", GermanEnter + "[input]"}));
    const std::string end = "\n[exit] status=2\n\n";
    // For a log shorter than `end`, min makes the offset 0 instead of a wrapped value, and the
    // comparison fails without an exception.
    EXPECT_EQ(end, r.log.substr(r.log.size() - std::min(r.log.size(), end.size())));
}

TEST(Log, EndOfInputAtTheMenuIsLogged) {
    e2e::Result r = e2e::Run("", "log 1\n");
    EXPECT_EQ(2, r.status);
    EXPECT_EQ(LogHeader + LoggedGreeting + "\n[exit] status=2\n\n", r.log);
}

TEST(Log, AppendKeepsTheEarlierSessions) {
    e2e::Options options;
    options.input = "xboard\nprotover 2\nquit\n";
    options.ini = "log 2\n";
    options.setup = [](const std::string& dir) {
        // A complete earlier session, so that the expected log is the same text twice, second
        // header included.
        std::ofstream(dir + "/kolva.log", std::ios::binary) << XboardSessionLog(0);
    };
    e2e::Result r = e2e::Run(options);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(XboardSessionLog(0) + XboardSessionLog(0), r.log);
}

TEST(Log, CreateTruncatesAndALaterLogLineTakesOver) {
    e2e::Options options;
    options.input = "xboard\nprotover 2\nquit\n";
    options.ini = "log 2\nlog 1\n";
    options.setup = [](const std::string& dir) { std::ofstream(dir + "/kolva.log") << "old session\n"; };
    e2e::Result r = e2e::Run(options);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(XboardSessionLog(0), r.log);
}

TEST(Log, OtherValuesOpenNoLog) {
    e2e::Result r = e2e::Run("xboard\nnew\nquit\n", "log 3\nlog 0\nlog\n");
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.log);
    EXPECT_EQ(e2e::Greeting(), r.out);
}

TEST(Log, CannotBeCreated) {
    e2e::Options options;
    options.input = "xboard\nprotover 2\nquit\n";
    options.ini = "log 1\n";
    // A directory in the way stops even a privileged user from creating the file.
    options.setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/kolva.log"); };
    e2e::Result r = e2e::Run(options);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Greeting() + XboardFeatures, r.out);
}

TEST(Log, ReadOnlyDirectory) {
    e2e::Options options;
    // Root is not bound by permission bits, so mode 0555 would stop nothing without this.
    options.unprivileged = true;
    options.input = "xboard\nprotover 2\nquit\n";
    options.ini = "log 1\nhash 4\n";
    options.setup = [](const std::string& dir) { chmod(dir.c_str(), 0555); };
    e2e::Result r = e2e::Run(options);
    EXPECT_EQ(0, r.status);
    // The 4 comes from the line after the refused log, so the settings are still read to the end.
    EXPECT_EQ(e2e::Greeting(4) + XboardFeatures, r.out);
    EXPECT_EQ("", r.log);
}

// ---------------------------------------------------------------------------------------------
// Odd input lines.

TEST(Input, LongLineArrivesAsTwoLines) {
    // 600 characters in all, cut after 513. The two letters show where the cut falls: the first
    // line must hold every a and no b.
    const std::string a513(513, 'a'), rest(87, 'b');
    e2e::Result r = e2e::Run("xboard\nprotover 2\n" + a513 + rest + "\nquit\n", "log 1\n");
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(e2e::HasLinesInOrder(r.log, {"[input]protover 2", "[input]" + a513, "[input]" + rest, "[input]quit"}));
    EXPECT_TRUE(StartsWith(r.out, e2e::Greeting() + XboardFeatures));
    // Echoed whole, and so copied to the log.
    EXPECT_TRUE(e2e::HasLinesInOrder(r.out, {"Error (unknown command): " + a513, "Error (unknown command): " + rest}));
    EXPECT_TRUE(e2e::HasLinesInOrder(r.log, {"Error (unknown command): " + a513, "Error (unknown command): " + rest}));
}

// The digits give a wrong reading away: taken by its first character the answer would mean
// Spanish, and with the rest of the line as the answer, German. English stays because 513 digits
// are none of the three answers.
TEST(Input, LongAnswerToTheMenu) {
    // The rest of the line is the answer to the Enter wait, so the program then waits for a command.
    e2e::Result r = e2e::Run(std::string(513, '2') + "3\n", "log 1\n");
    EXPECT_EQ(2, r.status);
    EXPECT_TRUE(StartsWith(r.out, ConsoleOpening(EnglishHelp, EnglishEnter))) << e2e::Visible(r.out);
    EXPECT_TRUE(e2e::HasLinesInOrder(r.log, {"[input]" + std::string(513, '2'), EnglishEnter + "[input]3"}));
}

TEST(Input, NulBytesEndTheTextOfALine) {
    // Read as qu, an empty line and quit. The real quit is needed to end with 0, as the text of
    // the broken one stops at qu.
    e2e::Result r = e2e::Run(Bytes("xboard\nprotover 2\nqu\0it\n\0\nquit\n"), "log 1\n");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(e2e::HasLinesInOrder(r.log, {"[input]protover 2", "[input]qu", "[input]", "[input]quit"}));
}

// What follows a NUL byte on its line is never a line of its own, not even past the 513
// characters after which a long line is read as two.
TEST(Input, TheRestOfALineAfterANulIsNoLine) {
    // 6 characters, the NUL and 506 x make 513, so quit begins just where a reader counting past
    // the NUL would start a second line; the session would then end with 0. The NUL is added as a
    // char, since the literal "\0" would append nothing.
    const std::string line = std::string("ping 1") + '\0' + std::string(506, 'x') + "quit\n";
    e2e::Result r = e2e::Run("xboard\nprotover 2\n" + line, "log 1\n");
    EXPECT_EQ(2, r.status);   // the input ended; "quit" was never read
    EXPECT_EQ(e2e::Greeting() + XboardFeatures + "pong 1\n", r.out);
    EXPECT_TRUE(e2e::HasLinesInOrder(r.log, {"[input]protover 2", "[input]ping 1", "[exit] status=2"})) << r.log;
    EXPECT_EQ(std::string::npos, r.log.find("[input]quit")) << r.log;
}

TEST(Input, NulAtTheMenu) {
    // An octal escape takes at most three digits, so this is a NUL, the character 3 and a newline.
    // The text ends at the NUL, which makes the answer empty and not German.
    e2e::Result r = e2e::Run(Bytes("\0003\n"));
    EXPECT_EQ(2, r.status);
    EXPECT_TRUE(StartsWith(r.out, ConsoleOpening(EnglishHelp, EnglishEnter))) << e2e::Visible(r.out);
}

TEST(Input, HighBytesAndCarriageReturns) {
    e2e::Result r = e2e::Run("xboard\nprotover 2\n\xff\xfe\x80\n\xe9t\xe9\r\nquit\r\n", "log 1\n");
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(e2e::HasLinesInOrder(r.log, {"[input]\xff\xfe\x80", "[input]\xe9t\xe9\r", "[input]quit\r"}));
}

TEST(Input, XboardWithCarriageReturnIsAConsoleStart) {
    e2e::Result r = e2e::Run("xboard\r\n");
    EXPECT_EQ(2, r.status);
    EXPECT_EQ(ConsoleOpening(EnglishHelp, EnglishEnter), r.out);
}

TEST(Input, ClosedOutputPipeDoesNotKill) {
    e2e::Options options;
    options.input = "xboard\nprotover 2\nquit\n";
    options.ini = "log 1\n";
    // A write to a pipe with no reader raises SIGPIPE, which ends a process by default. Status 0
    // and the whole log show that the session went on to its quit.
    options.closeStdout = true;
    e2e::Result r = e2e::Run(options);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(XboardSessionLog(0), r.log);
}

TEST(Input, ClosedOutputPipeAndEndOfInput) {
    e2e::Options options;
    options.input = "xboard\nprotover 2\n";
    options.closeStdout = true;
    e2e::Result r = e2e::Run(options);
    EXPECT_EQ(2, r.status);
}

TEST(Input, NumbersBeyondAnIntInCommands) {
    // 99999999999 is above 2147483647, the largest 32-bit int. The other limit in a row keeps the
    // search short: depth 2 where the time is huge or negative, one second where the depth is
    // huge. A string holds several commands, and as Send writes its newlines unchanged, they
    // arrive as separate lines.
    const char* const commands[] = {
        "sd 2\nst 99999999999",
        "sd 2\nsec 99999999999",
        "sd 2\nlevel 99999999999 99999999999 99999999999\ntime 99999999999\notim 99999999999",
        "sd 2\nlevel 0 5 99999999999\ntime 99999999999",
        "sd 2\ntime -99999999999\notim -99999999999",
        "st 1\nsd 99999999999",
    };
    for (const char* command : commands) {
        // "quit" waits for the move: a line sent during the search would stop it.
        e2e::Result r = e2e::RunInTurns({{"", {"xboard", "protover 2", "new", command, "go"}}, {"\nmove ", {"quit"}}});
        EXPECT_FALSE(r.timedOut) << command;
        EXPECT_EQ(0, r.status) << command;
        // Without a move the second turn is never sent and the input stays open, so a missing move
        // also shows as a time-out, unless the program ended by itself.
        EXPECT_NE(std::string::npos, r.out.find("\nmove ")) << command;
    }
}

// Exit statuses of console sessions, whatever the command loop shows on the way.
struct StatusCase {
    const char* name;
    std::string input;
    int status;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }


const StatusCase StatusCases[] = {
    {"ConsoleQuit", "1\n\nquit\n", 0},
    {"ConsoleEnd", "2\n\nend\n", 0},
    {"ConsoleQuitWithCarriageReturn", "1\r\n\r\nquit\r\n", 0},
    {"ConsoleEndOfInputAtACommand", "3\n\n", 2},
    {"ConsoleEndOfInputAfterAMove", "1\n\nforce\ne4\n", 2},
    {"ConsoleHelpThenEndOfInputAtTheEnterWait", "1\n\nhelp\n", 2},
    {"ConsoleHelpThenQuit", "1\n\nhelp\n\nquit\n", 0},
    {"XboardEndOfInputAfterAMove", "xboard\nprotover 2\nforce\ne2e4\n", 2},
};

class ExitStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, OfTheSession) {
    const StatusCase& c = GetParam();
    // The log is switched on because the console output isn't checked here; its last lines must
    // give the same status as the process.
    e2e::Result r = e2e::Run(c.input, "log 1\n", 30);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(c.status, r.status);
    const std::string end = "\n[exit] status=" + std::to_string(c.status) + "\n\n";
    ASSERT_GE(r.log.size(), end.size());
    EXPECT_EQ(end, r.log.substr(r.log.size() - end.size()));
}

INSTANTIATE_TEST_SUITE_P(Startup, ExitStatus, ::testing::ValuesIn(StatusCases),
                         [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Odd settings files.

TEST(Settings, TenThousandLines) {
    std::string ini;
    for (int i = 0; i < 10000; i++) ini += (i % 3 == 0) ? "qcd 3\n" : (i % 3 == 1) ? "; comment\n" : "nad 2\n";
    // Placed last, so 4 in the greeting, where the default is 16, means that the 10000 lines
    // before it were read through.
    ini += "hash 4\n";
    e2e::Result r = e2e::Run("xboard\nnew\nquit\n", ini);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Greeting(4), r.out);
}

TEST(Settings, VeryLongLines) {
    // Lines are read in pieces of up to 127 characters. 5000 blanks are 39 full pieces and 47
    // over, so the next piece is those 47 and "hash 2", a valid setting. The second line's first
    // piece begins with "hash 8" and runs on in z: the digit before the letters counts, and the
    // later value wins.
    std::string ini = std::string(5000, ' ') + "hash 2\n" + "hash 8" + std::string(3000, 'z') + "\n";
    e2e::Result r = e2e::Run("xboard\nnew\nquit\n", ini);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Greeting(8), r.out);
}

TEST(Settings, DirectoryInsteadOfAFile) {
    e2e::Options options;
    options.input = "xboard\nnew\nquit\n";
    options.setup = [](const std::string& dir) { std::filesystem::create_directory(dir + "/kolva.ini"); };
    e2e::Result r = e2e::Run(options);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Greeting(), r.out);
}

TEST(Settings, UnreadableFile) {
    e2e::Options options;
    options.unprivileged = true;
    options.input = "xboard\nnew\nquit\n";
    options.ini = "hash 4\n";
    // Mode 0 has to bind the program, hence unprivileged; had it read the file, the greeting would
    // show 4.
    options.setup = [](const std::string& dir) { chmod((dir + "/kolva.ini").c_str(), 0); };
    e2e::Result r = e2e::Run(options);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Greeting(), r.out);
}

// The largest power of two of megabytes the program allows itself: half of the machine's memory,
// at most a quarter of the address space.
int HashCap() {
    // In megabytes. With a 64-bit size_t this is 2^42 - 1 and the memory decides; with 32 bits it
    // is 1023, which makes 512 the highest result.
    uint64_t limit = SIZE_MAX / 4 / 1048576;
    // Halved before multiplying, in 64 bits throughout: 4194304 pages of 4096 bytes give 8192 MB.
    uint64_t half = uint64_t(sysconf(_SC_PHYS_PAGES)) / 2 * uint64_t(sysconf(_SC_PAGESIZE)) / 1048576;
    if (half < limit) limit = half;
    // Doubles while the next power still fits: a limit of 6000 gives 4096. The result is at least
    // 1, even for a limit of 0.
    int megabytes = 1;
    while (uint64_t(megabytes) * 2 <= limit) megabytes *= 2;
    return megabytes;
}

TEST(Settings, HugeHashRequestIsCapped) {
    e2e::Result r = e2e::Run("xboard\nprotover 2\nquit\n", "hash 99999999999\n", 120);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Greeting(HashCap()) + XboardFeatures, r.out);
}

#if !defined(__SANITIZE_ADDRESS__)
// Left out under AddressSanitizer, whose shadow memory reserves far more address space than these
// limits leave.
TEST(Settings, HashShrinksToWhatCanBeHad) {
    e2e::Options options;
    options.input = "xboard\nnew\nquit\n";
    options.ini = "hash 1024\n";
    // 400 MB of address space rule out tables of 1024 and 512 MB, so 256 is the most that can be
    // had.
    options.addressSpaceKilobytes = 400 * 1024;
    e2e::Result r = e2e::Run(options);
    EXPECT_EQ(0, r.status);
    const std::string before = "mem ok.  ", after = " mb hash.\n";
    auto at = r.out.find(before);
    ASSERT_NE(std::string::npos, at) << e2e::Visible(r.out);
    // atoi stops at the blank after the number. The size is read from the output because it
    // depends on what else fills the address space.
    const int megabytes = std::atoi(r.out.c_str() + at + before.size());
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 384 & 383 is
    // 256.
    EXPECT_TRUE(megabytes >= 2 && megabytes <= 256 && (megabytes & (megabytes - 1)) == 0) << megabytes;
    EXPECT_EQ(e2e::Greeting(megabytes), r.out);
}

// Lowers the address-space limit until start-up no longer succeeds. Just above the limit at
// which the program cannot even be loaded lies a band where the working tables cannot be had:
// there the program must say so and end with status 1, and at no limit may it crash.
TEST(Settings, NoMemoryForTheWorkingTables) {
    const std::string greeting = e2e::Greeting(0);
    const std::string failure = greeting.substr(0, greeting.find("mem ok.")) + "\nERROR:  Memory allocation failed.\n";
    auto startWithin = [](long kilobytes) {
        e2e::Options options;
        options.input = "xboard\nnew\nquit\n";
        options.ini = "hash 0\n";
        options.addressSpaceKilobytes = kilobytes;
        options.timeoutSeconds = 30;
        return e2e::Run(options);
    };
    long limit = 256 * 1024;
    // The search below starts from a limit that works and keeps it so; if 256 MB failed, its
    // result would mean nothing.
    ASSERT_EQ(0, startWithin(limit).status);
    // Coarse steps come first to save runs. If the program needed 10000 KB, steps of 8192 would
    // stop at 16384, steps of 1024 at 10240 and steps of 32 at 10016. `limit` moves only after a
    // successful run.
    for (long step : {8192L, 1024L, 32L}) {
        while (limit > step && startWithin(limit - step).status == 0) limit -= step;
    }
    // `limit` is now the lowest limit found to work; below it, the first failure.
    bool sawMemoryFailure = false;
    // Goes down in the finest step, so that a narrow band isn't jumped over, for at most 127 runs.
    for (long kilobytes = limit - 32; kilobytes > limit - 4096 && kilobytes > 0; kilobytes -= 32) {
        e2e::Result r = startWithin(kilobytes);
        EXPECT_FALSE(r.timedOut) << kilobytes;
        // Where the program no longer loads, the dynamic loader says so (127), or at some limits
        // of a few kilobytes crashes itself, before the program's first instruction and so before
        // any output (Debian 12's loader, setting up thread-local storage it could not allocate;
        // which limits, depends on the program's size).
        const bool notLoaded = r.status == 127 || (r.status == 128 + SIGSEGV && r.out.empty());
        EXPECT_TRUE(r.status == 0 || r.status == 1 || notLoaded) << "status " << r.status << " at " << kilobytes;
        if (r.status == 1) {
            EXPECT_EQ(e2e::Visible(failure), e2e::Visible(r.out)) << kilobytes;
            sawMemoryFailure = true;
        }
        if (notLoaded) break;
    }
    // Without this the test would pass if the program went straight from working to not loading,
    // with the error message never checked.
    EXPECT_TRUE(sawMemoryFailure) << "no limit below " << limit << " KB gave the memory failure";
}
#endif

}  // namespace
