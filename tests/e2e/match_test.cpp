// One short game under the real xboard against fairymax, through tools/match.sh, in each of
// kolva's protocols: xboard, and UCI through polyglot. It fails when kolva forfeits, plays or is
// charged with an illegal move, crashes or answers with an error; the result itself does not
// matter. Skipped where xboard, Xvfb, fairymax (or polyglot) is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

constexpr int MatchSkipped = 77;

// The report of tools/match.sh for one game of 1 minute at depth 3, with its exit status.
std::string PlayOneGame(const std::string& options, int& status) {
    char dir[] = "/tmp/kolva-match-test-XXXXXX";
    if (!mkdtemp(dir)) return "cannot create a directory";
    const std::string command = std::string(KOLVA_SOURCE_DIR) + "/tools/match.sh " + options + " -n 1 -t 1 -d 3 -k " +
                                KOLVA_BINARY + " -o " + dir + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "cannot start the match";
    std::string report;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) report += buffer;
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return report;
}

void ExpectCleanGame(const std::string& options) {
    int status = -1;
    const std::string report = PlayOneGame(options, status);
    if (status == MatchSkipped) GTEST_SKIP() << report;
    EXPECT_EQ(0, status) << report;
    EXPECT_NE(std::string::npos, report.find("game 1: kolva white")) << report;
    EXPECT_EQ(std::string::npos, report.find("protocol errors")) << report;
}

TEST(XboardMatch, OneShortGameAgainstFairymaxEndsCleanly) { ExpectCleanGame(""); }

TEST(UciMatch, OneShortGameThroughPolyglotAgainstFairymaxEndsCleanly) { ExpectCleanGame("-u"); }

}  // namespace
