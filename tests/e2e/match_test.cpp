// One short game under the real xboard against fairymax, through tools/match.sh. It fails when
// kolva forfeits, plays or is charged with an illegal move, crashes or answers with an error;
// the result itself does not matter. Skipped where xboard, Xvfb or fairymax is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

constexpr int MatchSkipped = 77;

TEST(XboardMatch, OneShortGameAgainstFairymaxEndsCleanly) {
    char dir[] = "/tmp/kolva-match-test-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string command = std::string(KOLVA_SOURCE_DIR) + "/tools/match.sh -n 1 -t 1 -d 3 -k " +
                                KOLVA_BINARY + " -o " + dir + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    std::string report;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) report += buffer;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << report;
    if (WEXITSTATUS(status) == MatchSkipped) GTEST_SKIP() << report;
    EXPECT_EQ(0, WEXITSTATUS(status)) << report;
    EXPECT_NE(std::string::npos, report.find("game 1: kolva white")) << report;
    EXPECT_EQ(std::string::npos, report.find("protocol errors")) << report;
}

}  // namespace
