// The speed test as the console and an interface see it.
#include <regex>
#include <string>
#include <thread>

#include "harness.h"

namespace {

// The speed test searches to fixed depths, so its node total is the same on every run and on
// both builds: it is the engine's bench signature. It changes only when the search or the
// evaluation changes; when such a change is meant, the new total is recorded here.
constexpr long long BenchSignature = 5620991;

struct BenchLine {
    bool found = false;
    long long nodes = 0;
    double seconds = 0;
    long long rate = 0;
};

BenchLine ReadBenchLine(const std::string& out, const std::string& before, const std::string& after) {
    const std::regex pattern(before + R"(\*{6} n/s = (\d+)/(\d+\.\d\d) = (\d+)\n)" + after);
    std::smatch m;
    BenchLine line;
    if (!std::regex_search(out, m, pattern)) return line;
    line.found = true;
    line.nodes = std::stoll(m[1]);
    line.seconds = std::stod(m[2]);
    line.rate = std::stoll(m[3]);
    return line;
}

e2e::Result RunBench(const std::string& input, const std::string& ini = "") {
    e2e::Options options;
    options.input = input;
    options.ini = ini;
    options.timeoutSeconds = 600;
    return e2e::Run(options);
}

// The rate is the printed total over the printed seconds (which are rounded to hundredths).
void ExpectConsistentRate(const BenchLine& line) {
    if (line.seconds < 1.0) return;
    const double rate = line.nodes / line.seconds;
    EXPECT_NEAR(rate, static_cast<double>(line.rate), rate * 0.01);
}

const std::string InitialWhiteRank = "1 | R | N | B | Q | K | B | N | R |";
const std::string WhitePawnRank = "2 | P | P | P | P | P | P | P | P |";

// The search's own log lines come between the marks of the speed test in the log.
std::string WithoutSearchLines(const std::string& log) {
    return std::regex_replace(log, std::regex(R"(\n\[think\][^\n]*\n)"), "");
}

TEST(Bench, ConsoleAndProtocolLayoutsAndTheSameNodeTotal) {
    // The two runs take a while in a debug build, so they run side by side.
    e2e::Result console;
    std::thread consoleRun([&console] {
        // A move, an exact time, a depth limit and thinking output come first, so that the return
        // to the initial position, to two seconds per move and to no depth limit can be seen, and
        // thinking output silent during the speed test and on again after it.
        console = RunBench("1\n\nforce\ne4\nst 30\nsd 1\npost\nbench\n\ngo\nquit\n", "log 1\n");
    });
    const e2e::Result xboard = RunBench("xboard\nprotover 2\nbench\n\nping 1\nquit\n");
    consoleRun.join();

    EXPECT_EQ(0, console.status);
    EXPECT_FALSE(console.timedOut);
    const BenchLine shown = ReadBenchLine(console.out, "\nbench ", "\nPress \"Enter\": \n  \\+---");
    ASSERT_TRUE(shown.found) << e2e::Visible(console.out);
    ExpectConsistentRate(shown);
    const auto afterBench = console.out.find(" n/s = ");
    EXPECT_TRUE(e2e::HasLinesInOrder(console.out.substr(afterBench), {WhitePawnRank, InitialWhiteRank}));
    // Thinking lines begin at iteration 4, beyond the depth limit set before the speed test.
    EXPECT_TRUE(std::regex_search(console.out.substr(afterBench), std::regex("\n 4 +-?\\d+ ")))
        << e2e::Visible(console.out.substr(afterBench));
    const auto logAfterBench = console.log.find(" n/s = ");
    ASSERT_NE(std::string::npos, logAfterBench);
    EXPECT_NE(std::string::npos, console.log.find("[clock] mv num=1 tm mode=2 ", logAfterBench))
        << "seconds per move after the speed test\n" << e2e::Visible(console.log.substr(logAfterBench));

    // The log receives the same text, newline first as on the screen.
    const BenchLine logged = ReadBenchLine(WithoutSearchLines(console.log), "\nbench ", "\nPress \"Enter\": ");
    ASSERT_TRUE(logged.found) << e2e::Visible(console.log);
    EXPECT_EQ(shown.nodes, logged.nodes);
    EXPECT_EQ(shown.seconds, logged.seconds);

    EXPECT_EQ(0, xboard.status);
    EXPECT_FALSE(xboard.timedOut);
    const BenchLine answered = ReadBenchLine(xboard.out, "feature done=1\nbench \n", "Press \"Enter\": \npong 1\n$");
    ASSERT_TRUE(answered.found) << e2e::Visible(xboard.out);
    ExpectConsistentRate(answered);

    EXPECT_EQ(BenchSignature, shown.nodes) << "the search or the evaluation has changed";
    // Equal totals also show that the depth limit set before the console's run was lifted.
    EXPECT_EQ(shown.nodes, answered.nodes) << "the node total depends on nothing but the search";
}

}  // namespace
