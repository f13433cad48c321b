// The clock: time-control commands, the clock events of the engine's turn, and the per-move
// allotment that the search reads.
#pragma once
#include <cstdint>

struct TimeControlRecord {
    int32_t mode;             // 1 fixed depth, 2 average s/move, 3 exact s/move, 4 base+increment, 5 moves per period
    int32_t runningClock;     // 0 none, 1 engine's, 2 opponent's
    int32_t engineTime, engineStamp;
    int32_t opponentTime, opponentStamp;
    int32_t movesPerPeriod, movesLeft, periodSeconds, secondsPerMove, incrementSeconds;
    int32_t fixedDepth, depthLimit;
    int32_t searchStart, softLimit, hardLimit;
    int32_t infinite;         // 1: no time or depth limit but the ply limit; only input stops the search
    int32_t moveTimeMs;       // exact time per move in mode 3
    int64_t nodeLimit;        // when above 0, the clock test also stops the search at this many nodes
    int32_t incrementMs;      // the increment to the millisecond; incrementSeconds is its whole seconds
    int32_t perMoveMs;        // nominal time per move of modes 4 and 5, ms (see StartClockedGame)
};

// Values of `mode` and `runningClock`.
constexpr int FixedDepthMode = 1, AverageTimeMode = 2, ExactTimeMode = 3, IncrementMode = 4,
              PeriodMode = 5;
constexpr int NoClockRunning = 0, EngineClockRunning = 1, OpponentClockRunning = 2;

constexpr int DefaultSecondsPerMove = 2;   // also what a level without base time or increment gives
constexpr int NoDepthLimit = 999;

// Largest figure the 32-bit millisecond clock is given; larger values are clamped to it.
constexpr int32_t MaxClockMs = 2000000000;

// What a search on the engine's own clock leaves of it, whatever the allotment: the time to read
// the command that started the search, to write the move, and for the interface to take it and
// stop the clock, on a busy machine and through an adapter such as polyglot. The hard limit
// never comes closer to the end of the clock.
constexpr int32_t ClockMarginMs = 50;

extern TimeControlRecord TimeControl;
extern int timeSafetySeconds;   // seconds kept in reserve on the engine's clock (a setting)
// The clock event that started the clocks, one of these.
constexpr int NoClockEvent = 0, TurnBeginsEvent = 1, TurnEndsEvent = 2;
extern int FirstClockEvent;

int32_t NowMs();
// The milliseconds from one stamp to a later one. The stamps wrap every 49.7 days, so they are
// only ever compared through this difference, which does not.
int32_t MsBetween(int32_t from, int32_t to);
int32_t Elapsed(const TimeControlRecord& tc);
// "level MOVES BASE INCREMENT": BASE in minutes or minutes:seconds, INCREMENT in seconds with
// a fraction read to the millisecond.
void SetLevel(TimeControlRecord& tc, const char* text);
void SetTime(TimeControlRecord& tc, const char* text);
void SetOpponentTime(TimeControlRecord& tc, const char* text);
void SetExactTime(TimeControlRecord& tc, int seconds);
void SetExactTimeMs(TimeControlRecord& tc, int32_t ms);
void SetSecondsPerMove(TimeControlRecord& tc, int seconds);
void SetDepthLimit(TimeControlRecord& tc, int depth);
void SetFixedDepth(TimeControlRecord& tc, int depth);
// A game on the clock: the whole game (movesPerPeriod below 1, mode 4) or periods of that many
// moves (mode 5), with the base time of a period and the increment per move. "level" ends here.
// The increment is kept to the millisecond; the nominal time per move is whole seconds for a base
// of whole minutes (as it always was) and milliseconds for any other base.
void StartClockedGame(TimeControlRecord& tc, int32_t movesPerPeriod, int64_t baseMs, int64_t incrementMs);
// Both clocks as the interface states them just before the engine's search, with the moves left
// in the period (0: not counted); the engine's clock runs from now. The clock events are not
// used then: the interface keeps the clocks.
void ReadClocks(TimeControlRecord& tc, int64_t engineMs, int64_t opponentMs, int32_t movesLeft);
void EngineTurnBegins(TimeControlRecord& tc);
void EngineTurnEnds(TimeControlRecord& tc);
// The search's time starts now: the engine's running clock is charged up to now, and the limits
// of the mode are set unless the search is infinite (as the search starts).
void StartSearchTime(TimeControlRecord& tc);
// The move a search pondered has come: the search, which had no time limit (infinite), gets the
// limits StartSearchTime gives for this move, counted from the move's arrival (a stamp: when the
// search last found no input waiting, which is no later). On a clock the engine's clock starts then: the
// time spent pondering was the opponent's.
void PonderHit(TimeControlRecord& tc, int32_t arrival);

