// The clock commands, the clock events and the allotment of each search.
#include "io/timecontrol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "board/position.h"
#include "io/output.h"
#include "search/interrupt.h"
#include "search/records.h"
#include "search/think.h"
#include "shell/settings.h"

namespace {

// A record as the program starts with it.
TimeControlRecord Fresh() {
    TimeControlRecord tc{};
    tc.mode = AverageTimeMode;
    tc.secondsPerMove = 2;
    tc.depthLimit = 999;
    return tc;
}

// Captures the log lines written while it lives.
class LogCapture {
public:
    LogCapture() : saved_(LogFile) { LogFile = file_ = std::tmpfile(); }
    ~LogCapture() {
        LogFile = saved_;
        std::fclose(file_);
    }
    std::string Text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        for (int c; (c = std::fgetc(file_)) != EOF;) text += char(c);
        return text;
    }

private:
    FILE* saved_;
    FILE* file_;
};

TEST(TimeControl, StartsWithTwoSecondsPerMove) {
    EXPECT_EQ(TimeControl.mode, AverageTimeMode);
    EXPECT_EQ(TimeControl.secondsPerMove, 2);
    EXPECT_EQ(TimeControl.depthLimit, 999);
    EXPECT_EQ(TimeControl.runningClock, NoClockRunning);
    EXPECT_EQ(TimeControl.engineTime, 0);
    TimeControlRecord tc = TimeControl;
    AllotTime(tc);
    EXPECT_EQ(tc.softLimit, 1500);
    EXPECT_EQ(tc.hardLimit, 4500);
}

struct AllotCase {
    const char* name;
    const char* level;     // nullptr: no level command
    const char* time;      // nullptr: no time command
    int exactSeconds;      // > 0: st
    int movesLeft;         // > 0: set directly
    int engineMs;          // >= 0: set directly
    int mode, soft, hard;
    const char* clockLine;
};

const AllotCase AllotCases[] = {
    {"defaults", nullptr, nullptr, 0, 0, -1, 2, 1500, 4500,
     "[clock] mv num=12 tm mode=2 remain=0 allow=150 abort=450"},
    {"forty moves in five minutes", "40 5 0", "30000", 0, 0, -1, 5, 7500, 22500,
     "[clock] mv num=12 tm mode=5 remain=30000 allow=750 abort=2250"},
    {"two minutes plus twelve seconds", "0 2 12", nullptr, 0, 0, 120000, 4, 14000, 42000,
     "[clock] mv num=12 tm mode=4 remain=12000 allow=1400 abort=4200"},
    {"exact ten seconds", nullptr, nullptr, 10, 0, -1, 3, 40000, 9850,
     "[clock] mv num=12 tm mode=3 remain=0 allow=4000 abort=985"},
    {"three moves left", "40 5 0", nullptr, 0, 3, 30000, 5, 10000, 15000,
     "[clock] mv num=12 tm mode=5 remain=3000 allow=1000 abort=1500"},
    // A clock with nothing left: a move at once, whatever the increment brings after it.
    {"clock run out, increment", "0 2 12", nullptr, 0, 0, 0, 4, 1, 1,
     "[clock] mv num=12 tm mode=4 remain=0 allow=0 abort=0"},
    {"clock run out, period", "40 5 0", nullptr, 0, 0, 0, 5, 1, 1,
     "[clock] mv num=12 tm mode=5 remain=0 allow=0 abort=0"},
    {"share below nominal", "40 5 0", nullptr, 0, 40, 200000, 5, 4000, 8000,
     "[clock] mv num=12 tm mode=5 remain=20000 allow=400 abort=800"},
    {"share above three nominal", "40 5 0", nullptr, 0, 10, 600000, 5, 21000, 84000,
     "[clock] mv num=12 tm mode=5 remain=60000 allow=2100 abort=8400"},
    // Bases with seconds: the nominal time a move is kept to the millisecond.
    {"forty moves in fifteen seconds", "40 0:15 0", nullptr, 0, 0, -1, 5, 375, 1125,
     "[clock] mv num=12 tm mode=5 remain=1500 allow=37 abort=112"},
    {"ten seconds plus a tenth", "0 0:10 0.1", nullptr, 0, 0, -1, 4, 266, 798,
     "[clock] mv num=12 tm mode=4 remain=1000 allow=26 abort=79"},
    {"a minute and a half plus two", "0 1:30 2", nullptr, 0, 0, -1, 4, 3500, 10500,
     "[clock] mv num=12 tm mode=4 remain=9000 allow=350 abort=1050"},
    // 400 ms cannot pay the floors over the moves to come: the soft limit is the increment and
    // a tenth of the clock, the hard limit the floor that the clock still pays (twice 100 ms
    // and a sixtieth of what is left above the margin).
    {"ten seconds plus a tenth, nearly out", "0 0:10 0.1", nullptr, 0, 0, 400, 4, 140, 210,
     "[clock] mv num=12 tm mode=4 remain=40 allow=14 abort=21"},
    // Two seconds and ten milliseconds: 33 ms a move and the increment, without the floors,
    // which the clock could pay for a dozen moves, not for a game.
    {"two seconds plus ten milliseconds", "0 0:02 0.01", nullptr, 0, 0, -1, 4, 43, 129,
     "[clock] mv num=12 tm mode=4 remain=200 allow=4 abort=12"},
    {"two seconds plus ten milliseconds, 300 ms left", "0 0:02 0.01", nullptr, 0, 0, 300, 4, 40, 120,
     "[clock] mv num=12 tm mode=4 remain=30 allow=4 abort=12"},
    // 80 ms left: the hard limit leaves the margin of 50 ms, and the soft limit stays within it.
    {"ten seconds plus a tenth, 80 ms left", "0 0:10 0.1", nullptr, 0, 0, 80, 4, 30, 30,
     "[clock] mv num=12 tm mode=4 remain=8 allow=3 abort=3"},
    {"forty moves in fifteen seconds, 2 s for 20 moves", "40 0:15 0", nullptr, 0, 20, 2000, 5, 97, 194,
     "[clock] mv num=12 tm mode=5 remain=200 allow=9 abort=19"},
};

TEST(TimeControl, AllotsTheWorkedExamples) {
    pos.moveNumber = 12;
    for (const AllotCase& c : AllotCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TimeControlRecord tc = Fresh();
        if (c.level) SetLevel(tc, c.level);
        if (c.time) SetTime(tc, c.time);
        if (c.exactSeconds) SetExactTime(tc, c.exactSeconds);
        if (c.movesLeft) tc.movesLeft = c.movesLeft;
        if (c.engineMs >= 0) tc.engineTime = c.engineMs;
        abortSearch = 1;
        AllotTime(tc);
        EXPECT_EQ(tc.mode, c.mode);
        EXPECT_EQ(tc.softLimit, c.soft);
        EXPECT_EQ(tc.hardLimit, c.hard);
        EXPECT_EQ(abortSearch, 0);
        std::string text = log.Text();
        EXPECT_NE(text.find(std::string(c.clockLine) + "\n"), std::string::npos) << text;
    }
}

// The fields of the record that "level" fills, for lines of every form: the mode it selects, the
// moves of a period (and those left of it), the base and the increment.
TEST(TimeControl, LevelReadsMinutesSecondsAndFractions) {
    const struct {
        const char* line;
        int mode, moves, periodSeconds, secondsPerMove, perMoveMs, incrementSeconds, incrementMs;
    } cases[] = {
        {"40 5 0", PeriodMode, 40, 300, 7, 7000, 0, 0},
        {"0 2 12", IncrementMode, 0, 120, 2, 2000, 12, 12000},
        {"40 0 0", AverageTimeMode, 40, 0, 2, 0, 0, 0},   // no time at all: two seconds a move
        {"40 0:15 0", PeriodMode, 40, 15, 0, 375, 0, 0},
        {"0 0:10 0.1", IncrementMode, 0, 10, 0, 166, 0, 100},
        {"0 1:30 2", IncrementMode, 0, 90, 1, 1500, 2, 2000},
        {"0 1:00 2.5", IncrementMode, 0, 60, 1, 1000, 2, 2500},   // 1:00 is one whole minute
        {"40 2:30 0", PeriodMode, 40, 150, 3, 3750, 0, 0},
        {"0 0:90 0", IncrementMode, 0, 90, 1, 1500, 0, 0},         // seconds past a minute count
        {"0 5 0.125", IncrementMode, 0, 300, 5, 5000, 0, 125},
        {"0 5 0.1239", IncrementMode, 0, 300, 5, 5000, 0, 123},   // beyond the millisecond: down
        {"0 5 1.", IncrementMode, 0, 300, 5, 5000, 1, 1000},
        {"0 0 0.5", IncrementMode, 0, 0, 0, 0, 0, 500},
        {"0 5 -0.5", IncrementMode, 0, 300, 5, 5000, 0, 0},
        {"0 -1:30 2", IncrementMode, 0, 0, 0, 0, 2, 2000},
        {"40 0:00 0", AverageTimeMode, 40, 0, 2, 0, 0, 0},
    };
    // With a clock running as without one: a level of no time at all is still no zero-time game.
    for (const int running : {NoClockRunning, EngineClockRunning})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.line) + (running == NoClockRunning ? "" : ", a clock running"));
            TimeControlRecord tc = Fresh();
            tc.runningClock = running;
            SetLevel(tc, c.line);
            EXPECT_EQ(tc.mode, c.mode);
            EXPECT_EQ(tc.movesPerPeriod, c.moves);
            if (c.mode == PeriodMode) {
                EXPECT_EQ(tc.movesLeft, c.moves);
            }
            EXPECT_EQ(tc.periodSeconds, c.periodSeconds);
            EXPECT_EQ(tc.secondsPerMove, c.secondsPerMove);
            if (c.mode != AverageTimeMode) {
                EXPECT_EQ(tc.perMoveMs, c.perMoveMs);
                EXPECT_EQ(tc.engineTime, c.periodSeconds * 1000);
                EXPECT_EQ(tc.opponentTime, c.periodSeconds * 1000);
            }
            EXPECT_EQ(tc.incrementSeconds, c.incrementSeconds);
            EXPECT_EQ(tc.incrementMs, c.incrementMs);
        }
}

// A fractional increment is credited to the millisecond at each clock event.
TEST(TimeControl, FractionalIncrementIsCredited) {
    TimeControlRecord tc = Fresh();
    SetLevel(tc, "0 0:10 0.1");
    EngineTurnBegins(tc);   // starts the engine's clock
    EngineTurnEnds(tc);     // charges it (a moment) and credits 100 ms
    EXPECT_LE(tc.engineTime, 10100);
    EXPECT_GT(tc.engineTime, 10100 - 5000);
    EngineTurnBegins(tc);   // the opponent's turn ends: 100 ms for it too
    EXPECT_LE(tc.opponentTime, 10100);
    EXPECT_GT(tc.opponentTime, 10100 - 5000);
}

// Bad or short lines, each after an earlier level (or none): every field of the record.
TEST(TimeControl, LevelWithBadArguments) {
    const struct {
        const char* earlier;   // nullptr: none
        const char* line;
        int mode, moves, periodSeconds, secondsPerMove, incrementSeconds, incrementMs, engineTime;
    } cases[] = {
        {nullptr, "-5 -3 -1", AverageTimeMode, 0, 0, 2, 0, 0, 0},
        {nullptr, "abc", AverageTimeMode, 0, 0, 2, 0, 0, 0},
        // A base that stops after its colon is read as whole minutes; the text after it is not
        // read, so the increment keeps its old value.
        {"0 2 12", "40 1: 0", PeriodMode, 40, 60, 1, 12, 12000, 60000},
        // Fields left unread keep their meaning: the old base time stays five minutes.
        {"40 5 0", "0:30", IncrementMode, 0, 300, 5, 0, 0, 300000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.earlier ? c.earlier : "") + " then " + c.line);
        TimeControlRecord tc = Fresh();
        if (c.earlier) SetLevel(tc, c.earlier);
        SetLevel(tc, c.line);
        EXPECT_EQ(tc.mode, c.mode);
        EXPECT_EQ(tc.movesPerPeriod, c.moves);
        EXPECT_EQ(tc.periodSeconds, c.periodSeconds);
        EXPECT_EQ(tc.secondsPerMove, c.secondsPerMove);
        EXPECT_EQ(tc.incrementSeconds, c.incrementSeconds);
        EXPECT_EQ(tc.incrementMs, c.incrementMs);
        EXPECT_EQ(tc.engineTime, c.engineTime);
    }
}

// Too large for the millisecond clock: clamped, never wrapped.
TEST(TimeControl, LevelTooLargeIsClamped) {
    TimeControlRecord tc = Fresh();
    SetLevel(tc, "1 99999999999 99999999999");
    EXPECT_EQ(tc.mode, PeriodMode);
    EXPECT_GT(tc.periodSeconds, 0);
    EXPECT_LE(int64_t(tc.periodSeconds) * 1000, MaxClockMs);
    EXPECT_EQ(tc.engineTime, tc.periodSeconds * 1000);
    EXPECT_LE(int64_t(tc.incrementSeconds) * 1000, MaxClockMs);
    EXPECT_GT(tc.incrementSeconds, 0);
    AllotTime(tc);
    EXPECT_GT(tc.softLimit, 0);
    EXPECT_GT(tc.hardLimit, 0);
}

TEST(TimeControl, TimeAndOtimLogTheEstimate) {
    LogCapture log;
    TimeControlRecord tc = Fresh();
    SetLevel(tc, "40 5 0");
    SetTime(tc, "29000");
    SetOpponentTime(tc, "  -150");
    EXPECT_EQ(tc.engineTime, 290000);
    EXPECT_EQ(tc.opponentTime, -1500);
    SetTime(tc, "abc");
    EXPECT_EQ(tc.engineTime, 0);
    SetTime(tc, "99999999999");
    EXPECT_EQ(tc.engineTime, MaxClockMs);
    SetOpponentTime(tc, "-99999999999");
    EXPECT_EQ(tc.opponentTime, -MaxClockMs);
    EXPECT_EQ(log.Text(),
              "[time] gui=29000  est=30000\n"
              "[otim] gui=-150  est=30000\n"
              "[time] gui=0  est=29000\n"
              "[time] gui=200000000  est=0\n"
              "[otim] gui=-200000000  est=-150\n");
}

TEST(TimeControl, TimeWritesNoLogWithoutOne) {
    ASSERT_EQ(LogFile, nullptr);
    TimeControlRecord tc = Fresh();
    SetTime(tc, "500");
    EXPECT_EQ(tc.engineTime, 5000);
}

TEST(TimeControl, SecondsAndDepthCommands) {
    TimeControlRecord tc = Fresh();
    SetExactTime(tc, 0);
    EXPECT_EQ(tc.mode, ExactTimeMode);
    EXPECT_EQ(tc.secondsPerMove, 1);
    SetExactTime(tc, INT_MAX);
    EXPECT_EQ(int64_t(tc.secondsPerMove) * 1000, MaxClockMs);
    AllotTime(tc);
    EXPECT_EQ(tc.softLimit, MaxClockMs);
    EXPECT_EQ(tc.hardLimit, MaxClockMs - 150);

    SetSecondsPerMove(tc, -7);
    EXPECT_EQ(tc.mode, AverageTimeMode);
    EXPECT_EQ(tc.secondsPerMove, 1);
    SetSecondsPerMove(tc, 5);
    EXPECT_EQ(tc.secondsPerMove, 5);

    SetDepthLimit(tc, 6);
    EXPECT_EQ(tc.depthLimit, 6);
    SetDepthLimit(tc, 0);
    EXPECT_EQ(tc.depthLimit, 999);
    SetDepthLimit(tc, -4);
    EXPECT_EQ(tc.depthLimit, 999);

    SetFixedDepth(tc, 0);
    EXPECT_EQ(tc.mode, FixedDepthMode);
    EXPECT_EQ(tc.fixedDepth, 1);
    SetFixedDepth(tc, 9);
    EXPECT_EQ(tc.fixedDepth, 9);
}

TEST(TimeControl, FixedDepthKeepsTheLimitsAndLogsNothing) {
    LogCapture log;
    TimeControlRecord tc = Fresh();
    SetFixedDepth(tc, 5);
    tc.softLimit = 1234;
    tc.hardLimit = 5678;
    abortSearch = 1;
    AllotTime(tc);
    EXPECT_EQ(tc.softLimit, 1234);
    EXPECT_EQ(tc.hardLimit, 5678);
    EXPECT_EQ(abortSearch, 0);
    EXPECT_EQ(log.Text(), "");
}

TEST(TimeControl, TimeSafetyReserveIsKept) {
    TimeControlRecord tc = Fresh();
    SetLevel(tc, "0 20 12");
    tc.engineTime = 120000;
    timeSafetySeconds = 20;   // 100 s remain
    AllotTime(tc);
    timeSafetySeconds = 0;
    EXPECT_EQ(tc.softLimit, 10000 + 12000);
    EXPECT_EQ(tc.hardLimit, 50000);
}

TEST(TimeControl, IncrementClockEvents) {
    TimeControlRecord tc = Fresh();
    SetLevel(tc, "0 2 12");
    FirstClockEvent = 0;
    EngineTurnBegins(tc);
    EXPECT_EQ(FirstClockEvent, 1);
    EXPECT_EQ(tc.runningClock, EngineClockRunning);
    EXPECT_EQ(tc.opponentTime, 120000);   // no clock was running: nobody is charged
    EngineTurnEnds(tc);
    EXPECT_EQ(FirstClockEvent, 1);
    EXPECT_EQ(tc.runningClock, OpponentClockRunning);
    EXPECT_GT(tc.engineTime, 120000);     // charged a moment, credited 12 s
    EXPECT_LE(tc.engineTime, 132000);
    EngineTurnBegins(tc);
    EXPECT_GT(tc.opponentTime, 120000);
    EXPECT_LE(tc.opponentTime, 132000);
}

TEST(TimeControl, PeriodCountedAtTheOtherEvent) {
    TimeControlRecord tc = Fresh();
    SetLevel(tc, "2 5 0");
    FirstClockEvent = 0;
    EngineTurnBegins(tc);
    EXPECT_EQ(tc.movesLeft, 2);
    EngineTurnEnds(tc);
    EXPECT_EQ(tc.movesLeft, 1);
    EngineTurnBegins(tc);
    EXPECT_EQ(tc.movesLeft, 1);
    EngineTurnEnds(tc);   // period over: a new one starts with both clocks refilled
    EXPECT_EQ(tc.movesLeft, 2);
    EXPECT_GT(tc.engineTime, 300000);
    EXPECT_GT(tc.opponentTime, 300000);

    // A game in which the engine's turn ended first counts at the beginnings.
    tc = Fresh();
    SetLevel(tc, "40 5 0");
    EngineTurnEnds(tc);
    EXPECT_EQ(FirstClockEvent, 2);
    EXPECT_EQ(tc.movesLeft, 40);
    EngineTurnBegins(tc);
    EXPECT_EQ(tc.movesLeft, 39);
    EngineTurnEnds(tc);
    EXPECT_EQ(tc.movesLeft, 39);
}

TEST(TimeControl, AllotChargesTheRunningEngineClock) {
    TimeControlRecord tc = Fresh();
    SetLevel(tc, "0 2 12");
    tc.runningClock = EngineClockRunning;
    tc.engineStamp = NowMs() - 60000;   // the engine has been thinking for a minute
    AllotTime(tc);
    EXPECT_LE(tc.engineTime, 60000);
    EXPECT_GT(tc.engineTime, 0);
    EXPECT_EQ(tc.engineStamp, tc.searchStart);
}

// The clocks as a UCI interface gives them: a clocked game started from a base in milliseconds
// and the clocks read before the search allot what "level" and "time" allot.
struct ReadClocksCase {
    const char* name;
    const char* level;
    const char* time;          // centiseconds, for the level's record
    int32_t moves, baseMs, incrementMs;
    int64_t engineMs, opponentMs;
    int32_t movesLeft;
};

TEST(TimeControl, ClockedGameFromNumbersAllotsAsLevelAndTime) {
    const ReadClocksCase cases[] = {
        {"increment", "0 2 12", "12000", 0, 120000, 12000, 120000, 120000, 0},
        {"periods", "40 5 0", "30000", 40, 300000, 0, 300000, 300000, 40},
        {"three moves left", "40 5 0", "3000", 40, 300000, 0, 30000, 90000, 3},
        {"clock run out", "0 2 12", "0", 0, 120000, 12000, -5, 1000, 0},
    };
    for (const ReadClocksCase& c : cases) {
        SCOPED_TRACE(c.name);
        TimeControlRecord level = Fresh(), numbers = Fresh();
        SetLevel(level, c.level);
        SetTime(level, c.time);
        if (c.movesLeft) level.movesLeft = c.movesLeft;
        level.runningClock = EngineClockRunning;
        StartClockedGame(numbers, c.moves, c.baseMs, c.incrementMs);
        ReadClocks(numbers, c.engineMs, c.opponentMs, c.movesLeft);
        EXPECT_EQ(numbers.mode, level.mode);
        EXPECT_EQ(numbers.secondsPerMove, level.secondsPerMove);
        EXPECT_EQ(numbers.incrementSeconds, level.incrementSeconds);
        EXPECT_EQ(numbers.runningClock, EngineClockRunning);
        EXPECT_EQ(numbers.opponentTime, c.opponentMs);
        AllotTime(level);
        AllotTime(numbers);
        EXPECT_EQ(numbers.softLimit, level.softLimit);
        EXPECT_EQ(numbers.hardLimit, level.hardLimit);
    }
}

// A clocked search never plans past the clock: the hard limit leaves the margin (or is the least
// there is when nothing is left above it), and the soft limit is within the hard one.
TEST(TimeControl, NoLimitPastTheClock) {
    const char* const levels[] = {"0 0:02 0.01", "0 0:03 0", "0 0:05 0.1", "0 1 1", "0 2 12", "40 0:15 0", "5 1 0"};
    for (const char* level : levels) {
        for (int32_t clock = 0; clock <= 20000; clock += clock < 400 ? 7 : 331) {
            SCOPED_TRACE(std::string(level) + ", clock " + std::to_string(clock));
            TimeControlRecord tc = Fresh();
            SetLevel(tc, level);
            tc.engineTime = clock;
            AllotTime(tc);
            EXPECT_GE(tc.softLimit, 1);
            EXPECT_LE(tc.softLimit, tc.hardLimit);
            EXPECT_LE(tc.hardLimit, std::max(clock - ClockMarginMs, 1));
        }
    }
}

// A game on a short clock with an increment, every search running to its hard limit and 3 ms
// more that no clock test sees: the clock falls toward the margin and stays there, each move then
// costing what the increment brings back. With the floors of 150 and 300 ms it ran out in a
// dozen moves.
TEST(TimeControl, ALowClockLivesOnItsIncrement) {
    const struct {
        const char* level;
        int32_t lowest;   // the clock never falls below this, ms
    } games[] = {{"0 0:02 0.01", 40}, {"0 0:05 0.1", 40}, {"0 0:10 0.1", 40}, {"0 0:30 0.2", 40}};
    for (const auto& g : games) {
        SCOPED_TRACE(g.level);
        TimeControlRecord tc = Fresh();
        SetLevel(tc, g.level);
        int32_t clock = tc.engineTime, lowest = clock;
        for (int move = 0; move < 300; ++move) {
            tc.engineTime = clock;
            AllotTime(tc);
            clock = clock - tc.hardLimit - 3 + tc.incrementMs;
            lowest = std::min(lowest, clock);
        }
        EXPECT_GE(lowest, g.lowest);
        EXPECT_LT(clock, 200 + tc.incrementMs);   // it did come down to the short clock
    }
}

TEST(TimeControl, ExactTimeInMillisecondsAndSeconds) {
    TimeControlRecord seconds = Fresh(), ms = Fresh();
    SetExactTime(seconds, 10);
    SetExactTimeMs(ms, 10000);
    AllotTime(seconds);
    AllotTime(ms);
    EXPECT_EQ(ms.mode, ExactTimeMode);
    EXPECT_EQ(ms.softLimit, seconds.softLimit);
    EXPECT_EQ(ms.hardLimit, seconds.hardLimit);
    SetExactTimeMs(ms, 2500);
    AllotTime(ms);
    EXPECT_EQ(ms.softLimit, 10000);
    EXPECT_EQ(ms.hardLimit, 2350);
    SetExactTimeMs(ms, 0);   // below a millisecond: one, and the hard limit's floor
    AllotTime(ms);
    EXPECT_EQ(ms.hardLimit, 300);
}

TEST(SearchInterrupt, NodeLimitStopsInEveryMode) {
    TimeControlRecord tc = Fresh();
    tc.searchStart = NowMs();
    tc.softLimit = tc.hardLimit = MaxClockMs;
    rootState = 0;
    const int64_t savedNodes = nodeCount;
    for (int mode : {FixedDepthMode, AverageTimeMode, ExactTimeMode, IncrementMode, PeriodMode}) {
        SCOPED_TRACE(mode);
        tc.mode = mode;
        tc.nodeLimit = 5000;
        nodeCount = 4999;
        abortSearch = 0;
        CheckClock(tc);
        EXPECT_EQ(abortSearch, 0);
        nodeCount = 5000;
        CheckClock(tc);
        EXPECT_EQ(abortSearch, 1);
        tc.nodeLimit = 0;   // no limit
        abortSearch = 0;
        nodeCount = 2000000000;
        CheckClock(tc);
        EXPECT_EQ(abortSearch, 0);
        // Past 2^31 and 2^32 the count and the limit are still compared as they are.
        tc.nodeLimit = 5000000000;
        nodeCount = 4999999999;
        CheckClock(tc);
        EXPECT_EQ(abortSearch, 0);
        nodeCount = 5000000000;
        CheckClock(tc);
        EXPECT_EQ(abortSearch, 1);
    }
    nodeCount = savedNodes;
}

TEST(SearchInterrupt, SoftLimitOnlyWhileTheRootIsSettled) {
    TimeControlRecord tc = Fresh();
    tc.searchStart = NowMs() - 100000;   // the search has run 100 s
    tc.softLimit = 50000;
    tc.hardLimit = MaxClockMs;
    rootState = 0;
    CheckClock(tc);
    EXPECT_EQ(abortSearch, 1);
    rootState = RootUnsettled;
    CheckClock(tc);
    EXPECT_EQ(abortSearch, 0);
    rootState = RootFailedLow | RootUnsettled;
    tc.hardLimit = 60000;
    CheckClock(tc);
    EXPECT_EQ(abortSearch, 1);
    tc.mode = FixedDepthMode;   // never stops on time
    abortSearch = 0;
    CheckClock(tc);
    EXPECT_EQ(abortSearch, 0);
    rootState = 0;
}

TEST(SearchInterrupt, PollsOncePerThousandAndOneNodes) {
    TimeControlRecord saved = TimeControl;
    TimeControl.mode = AverageTimeMode;
    TimeControl.searchStart = NowMs() - 100000;
    TimeControl.softLimit = 150;
    TimeControl.hardLimit = 300;
    abortSearch = 0;
    pollCounter = 0;
    int nodes = 0;
    while (!PollClock()) ++nodes;
    EXPECT_EQ(nodes, 1000);
    EXPECT_EQ(pollCounter, 0);
    pollCounter = -2147483647;   // set while the root moves are pre-scored
    abortSearch = 0;
    for (int i = 0; i < 5000; ++i) ASSERT_FALSE(PollClock());
    TimeControl = saved;
    abortSearch = 0;
}

}  // namespace
