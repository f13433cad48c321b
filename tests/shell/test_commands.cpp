// The command loop run in-process on a scripted input, for the state that its output does not
// show: the style weight, the clock settings, the mode flags and the last game result.
#include "shell/commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "board/fen.h"
#include "board/game.h"
#include "board/position.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "shell/messages.h"
#include "io/output.h"
#include "io/timecontrol.h"

#include "../io/capture.h"

namespace {

class CommandLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(AcquireBoardTables());
        InitBoardTables();
        InitPawnSideInfo();
        InitEvalTables();
    }
    static void TearDownTestSuite() { ReleaseBoardTables(); }
    // The settings the loop may change are put back as the test found them.
    void SetUp() override {
        savedTime_ = TimeControl;
        savedXboard_ = XboardMode, savedPost_ = PostMode, savedStyle_ = StyleWeight;
        XboardMode = 1;
        SetLanguage(1);
        ASSERT_EQ(SetupFromFEN(InitialFen), 1);
    }
    void TearDown() override {
        TimeControl = savedTime_;
        XboardMode = savedXboard_, PostMode = savedPost_, StyleWeight = savedStyle_;
    }
    // Runs the loop on the lines (a "quit" is added) and returns what it wrote.
    static std::string Run(const std::string& lines) {
        char inputName[] = "/tmp/kolva-commands-in-XXXXXX";
        int in = mkstemp(inputName);
        std::string text = lines + "quit\n";
        EXPECT_EQ(write(in, text.data(), text.size()), ssize_t(text.size()));
        close(in);
        EXPECT_NE(std::freopen(inputName, "r", stdin), nullptr);
        std::string written = CaptureOutput(CommandLoop);
        unlink(inputName);
        return written;
    }

private:
    TimeControlRecord savedTime_;
    int savedXboard_ = 0, savedPost_ = 0, savedStyle_ = 0;
};

TEST_F(CommandLoopTest, StyleWeights) {
    const struct {
        const char* line;
        int weight;
    } cases[] = {{"style aggressive", 32}, {"style Conservative", 96}, {"STYLE A", 32}, {"style x", 64},
                 {"style c", 96},          {"style", 64},              {"style normal", 64}};
    for (const auto& c : cases) {
        StyleWeight = 0;
        Run(std::string(c.line) + "\n");
        EXPECT_EQ(StyleWeight, c.weight) << c.line;
    }
}

TEST_F(CommandLoopTest, TimeCommandsReachTheClock) {
    Run("st 10\nsd 7\n");
    EXPECT_EQ(TimeControl.mode, ExactTimeMode);
    EXPECT_EQ(TimeControl.secondsPerMove, 10);
    EXPECT_EQ(TimeControl.depthLimit, 7);
    Run("sec 5\nsd 0\n");
    EXPECT_EQ(TimeControl.mode, AverageTimeMode);
    EXPECT_EQ(TimeControl.secondsPerMove, 5);
    EXPECT_EQ(TimeControl.depthLimit, 999);
    Run("sec\nsd\n");
    EXPECT_EQ(TimeControl.secondsPerMove, 1);
    EXPECT_EQ(TimeControl.depthLimit, 999);
    Run("level 40 5 0\ntime 29000\notim 28000\n");
    EXPECT_EQ(TimeControl.mode, PeriodMode);
    EXPECT_EQ(TimeControl.movesLeft, 40);
    EXPECT_EQ(TimeControl.engineTime, 290000);
    EXPECT_EQ(TimeControl.opponentTime, 280000);
    TimeControl.runningClock = EngineClockRunning;
    Run("new\n");   // stops the clocks, keeps the times
    EXPECT_EQ(TimeControl.runningClock, NoClockRunning);
    EXPECT_EQ(TimeControl.engineTime, 290000);
}

TEST_F(CommandLoopTest, ModeFlags) {
    Run("nopost\n");
    EXPECT_EQ(PostMode, PostOff);
    EXPECT_EQ(ForceMode, 1);   // an xboard game starts in force mode
    Run("post\nnew\n");
    EXPECT_EQ(PostMode, PostOn);
    EXPECT_EQ(ForceMode, 0);
    XboardMode = 0;
    Run("force\n");
    EXPECT_EQ(ForceMode, 1);
    EXPECT_EQ(PostMode, PostOn);     // the console loop leaves posting as it was
    EXPECT_EQ(AnalyzeMode, 0);
}

TEST_F(CommandLoopTest, GameEndSetsTheResultAndResets) {
    std::string out = Run("new\nsetboard 7k/8/6Q1/8/8/8/8/K7 w - - 0 1\nQf7\n");
    EXPECT_EQ(out, "1/2-1/2 {Stalemate}\n");
    EXPECT_EQ(GameResult, 5);
    EXPECT_EQ(gamePly, 0);
    EXPECT_EQ(pos.sideToMove, White);
    EXPECT_EQ(pos.board[4], King);            // the initial position again
    EXPECT_EQ(pos.board[60], Black + King);
    EXPECT_EQ(rootMoveCount, 20);
    Run("force\ne2e4\n");
    EXPECT_EQ(GameResult, 0);
    EXPECT_EQ(gamePly, 1);
}

TEST_F(CommandLoopTest, FailedSetboardLeavesTheInitialPosition) {
    std::string out = Run("setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\nsetboard 4k3/8/8/8/8/8/8/4KK2 w - - 0 1\n");
    EXPECT_EQ(out, "Error (Each side must have exactly one king): setboard\n");
    EXPECT_EQ(rootMoveCount, 20);
    EXPECT_EQ(pos.board[3], Queen);
}

}  // namespace
