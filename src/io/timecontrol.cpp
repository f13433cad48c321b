// The clock: the time-control commands, the two clock events of the engine's turn, and the
// allotment of each search. Stamps are the low 32 bits of the millisecond clock; only their
// differences are used, so the wrap does no harm. Every clock figure is kept within
// +-MaxClockMs so that no sum or product overflows the 32-bit fields.
#include "timecontrol.h"

#include <sys/time.h>

#include <algorithm>

#include "board/blanks.h"
#include "board/position.h"
#include "io/output.h"

TimeControlRecord TimeControl = {AverageTimeMode, NoClockRunning, 0, 0, 0, 0, 0, 0, 0, DefaultSecondsPerMove, 0, 0,
                                 NoDepthLimit, 0, 0, 0, 0, 0, 0, 0, 0};
int FirstClockEvent = NoClockEvent;
int timeSafetySeconds = 0;

namespace {

constexpr int MinSoftMs = 150, MinHardMs = 300;
constexpr int MinClockedMs = 1;   // a clock with nothing left to spend: a move at once
constexpr int SpreadMoves = 60;   // the moves a base time without periods is spread over
constexpr int ExactTimeMarginMs = 150;
constexpr int32_t MaxSeconds = MaxClockMs / 1000;
constexpr int32_t MaxCentiseconds = MaxClockMs / 10;
constexpr int32_t MaxMinutes = MaxSeconds / 60;

int32_t Clamp(int64_t v, int64_t low, int64_t high) { return int32_t(std::clamp(v, low, high)); }
int32_t ClampMs(int64_t ms) { return Clamp(ms, -int64_t(MaxClockMs), MaxClockMs); }

// One whole number as scanf's "%d" reads it: blanks, an optional sign, digits. Values beyond
// the 32-bit range saturate instead of wrapping. False when no number is there.
const char* SkipSpace(const char* p) {
    while (IsWhiteSpace(*p)) ++p;
    return p;
}

bool ReadWholeNumber(const char*& text, int32_t& value) {
    const char* p = SkipSpace(text);
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (*p < '0' || *p > '9') return false;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min<int64_t>(v * 10 + (*p - '0'), INT32_MAX);
    value = int32_t(negative ? -v : v);
    text = p;
    return true;
}

// A base time: whole minutes, or minutes:seconds (the seconds any whole number). A negative
// base reads as 0; the minutes saturate where the clock ends, as they always did.
bool ReadBaseSeconds(const char*& text, int64_t& seconds) {
    int32_t minutes = 0, extra = 0;
    if (!ReadWholeNumber(text, minutes)) return false;
    if (text[0] == ':' && text[1] >= '0' && text[1] <= '9') {
        ++text;
        ReadWholeNumber(text, extra);
    }
    seconds = minutes < 0 ? 0 : int64_t(std::min(minutes, MaxMinutes)) * 60 + extra;
    return true;
}

// An increment in seconds with an optional fraction, kept to the millisecond: digits beyond
// the third are dropped, so a fraction rounds down. A negative increment reads as 0.
bool ReadIncrementMs(const char*& text, int64_t& ms) {
    const bool negative = *SkipSpace(text) == '-';
    int32_t seconds = 0;
    if (!ReadWholeNumber(text, seconds)) return false;
    int64_t fraction = 0;
    if (text[0] == '.' && text[1] >= '0' && text[1] <= '9') {
        int digits = 0;
        for (++text; *text >= '0' && *text <= '9'; ++text, ++digits)
            if (digits < 3) fraction = fraction * 10 + (*text - '0');
        for (; digits < 3; ++digits) fraction *= 10;
    }
    ms = negative ? 0 : int64_t(seconds) * 1000 + fraction;
    return true;
}

int32_t ReadCentiseconds(const char* text) {
    int32_t n = 0;
    ReadWholeNumber(text, n);
    return Clamp(n, -int64_t(MaxCentiseconds), MaxCentiseconds);
}

// A new reading of one side's clock from the interface, logged against the engine's own estimate.
void SetClock(TimeControlRecord& tc, const char* text, bool engine) {
    int32_t now = NowMs();
    int32_t v = ReadCentiseconds(text) * 10;
    int32_t& time = engine ? tc.engineTime : tc.opponentTime;
    int32_t& stamp = engine ? tc.engineStamp : tc.opponentStamp;
    int running = engine ? EngineClockRunning : OpponentClockRunning;
    int32_t estimate = tc.runningClock == running ? ClampMs(int64_t(time) - MsBetween(stamp, now)) : time;
    if (LogFile) LogLine(LogFile, engine ? "[time] gui=%d  est=%d" : "[otim] gui=%d  est=%d", v / 10, estimate / 10);
    time = v;
    stamp = now;
}

int32_t PeriodMs(const TimeControlRecord& tc) { return ClampMs(int64_t(tc.periodSeconds) * 1000); }

// The clock event when the engine starts or finishes thinking: the side whose clock was
// running is charged its time and credited its increment, and the other clock starts.
void ClockEvent(TimeControlRecord& tc, int event, int startClock) {
    int32_t now = NowMs();
    bool chargeOpponent = startClock == EngineClockRunning;
    int32_t& time = chargeOpponent ? tc.opponentTime : tc.engineTime;
    int32_t stamp = chargeOpponent ? tc.opponentStamp : tc.engineStamp;
    if (tc.runningClock != NoClockRunning)
        time = ClampMs(int64_t(time) - MsBetween(stamp, now) + tc.incrementMs);
    else
        FirstClockEvent = event;
    tc.opponentStamp = tc.engineStamp = now;
    tc.runningClock = startClock;
    // The period is counted at the event that did not start the clocks.
    if (tc.mode == PeriodMode && FirstClockEvent != event) {
        if (--tc.movesLeft <= 0) {
            tc.movesLeft = tc.movesPerPeriod;
            tc.engineTime = ClampMs(int64_t(tc.engineTime) + PeriodMs(tc));
            tc.opponentTime = ClampMs(int64_t(tc.opponentTime) + PeriodMs(tc));
        }
    }
}

// Soft and hard limits for a mode with a clock, from the time that remains.
void ClockLimits(const TimeControlRecord& tc, int64_t remain, int64_t& soft, int64_t& hard) {
    const int64_t perMove = tc.perMoveMs, increment = tc.incrementMs;
    if (tc.mode == IncrementMode) {
        soft = std::min(remain / 10, perMove) + increment;
        hard = std::min(remain / 2, 3 * soft);
        return;
    }
    int64_t nominal = perMove + increment;
    int64_t share = tc.movesLeft ? remain / tc.movesLeft : nominal;
    if (share < nominal) {
        soft = 4 * share / 5;
        hard = 2 * soft;
    } else if (share <= 3 * nominal) {
        soft = share;
        hard = 3 * share;
    } else {
        soft = 3 * nominal;
        hard = 12 * nominal;
    }
    if (tc.movesLeft < 6) hard = std::min(hard, (tc.movesLeft / 2 + 1) * soft);
    hard = std::min(hard, remain / 2);
}

// The floors of the limits on a clock, as far as it can pay them, and never a limit past it. A
// floor stands where the clock could pay it for every move it is spread over (the moves left in
// the period, else the moves a base is spread over) beyond the increment; a low clock lowers it
// toward the increment, so that a move does not cost more than the increment brings back while
// the clock is short. The hard limit keeps the margin, and the soft limit stays within it.
void KeepWithinClock(const TimeControlRecord& tc, int64_t remain, int64_t& soft, int64_t& hard) {
    const int64_t usable = std::max<int64_t>(remain - ClockMarginMs, 0);
    const int64_t moves = tc.mode == PeriodMode && tc.movesLeft > 0 ? tc.movesLeft : SpreadMoves;
    const int64_t payable = tc.incrementMs + usable / moves;
    soft = std::max(soft, std::min<int64_t>(MinSoftMs, payable));
    hard = std::max(hard, std::min<int64_t>(MinHardMs, 2 * payable));
    hard = std::clamp<int64_t>(hard, MinClockedMs, std::max<int64_t>(usable, MinClockedMs));
    soft = std::clamp<int64_t>(soft, MinClockedMs, hard);
}

}  // namespace

int32_t NowMs() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return int32_t(uint32_t(uint64_t(tv.tv_sec) * 1000 + uint64_t(tv.tv_usec) / 1000));
}

int32_t MsBetween(int32_t from, int32_t to) { return int32_t(uint32_t(to) - uint32_t(from)); }

int32_t Elapsed(const TimeControlRecord& tc) { return MsBetween(tc.searchStart, NowMs()); }

void SetLevel(TimeControlRecord& tc, const char* text) {
    // A field the text does not supply keeps its old value.
    int32_t moves = tc.movesPerPeriod;
    int64_t baseSeconds = tc.periodSeconds, incrementMs = tc.incrementMs;
    if (ReadWholeNumber(text, moves) && ReadBaseSeconds(text, baseSeconds)) ReadIncrementMs(text, incrementMs);
    if (baseSeconds <= 0 && incrementMs <= 0) {
        tc.movesPerPeriod = std::max(moves, 0);
        tc.incrementSeconds = tc.incrementMs = 0;
        tc.mode = AverageTimeMode;
        tc.secondsPerMove = DefaultSecondsPerMove;
        tc.periodSeconds = 0;
        return;
    }
    StartClockedGame(tc, moves, std::min<int64_t>(baseSeconds, MaxSeconds) * 1000, incrementMs);
}

void StartClockedGame(TimeControlRecord& tc, int32_t movesPerPeriod, int64_t baseMs, int64_t incrementMs) {
    tc.movesPerPeriod = std::max(movesPerPeriod, 0);
    tc.incrementMs = Clamp(incrementMs, 0, MaxClockMs);
    tc.incrementSeconds = tc.incrementMs / 1000;
    tc.runningClock = NoClockRunning;
    const int32_t base = Clamp(baseMs, 0, MaxClockMs);
    tc.periodSeconds = base / 1000;
    const int32_t spread = tc.movesPerPeriod < 1 ? SpreadMoves : tc.movesPerPeriod;
    if (tc.movesPerPeriod < 1) {
        tc.mode = IncrementMode;
    } else {
        tc.mode = PeriodMode;
        tc.movesLeft = tc.movesPerPeriod;
    }
    tc.secondsPerMove = tc.periodSeconds / spread;
    // Whole minutes give whole seconds a move, as they always have; a shorter or odder base is
    // short enough that the fraction of a second matters.
    tc.perMoveMs = base % 60000 == 0 ? tc.secondsPerMove * 1000 : base / spread;
    tc.engineTime = tc.opponentTime = tc.periodSeconds * 1000;
}

void ReadClocks(TimeControlRecord& tc, int64_t engineMs, int64_t opponentMs, int32_t movesLeft) {
    const int32_t now = NowMs();
    tc.engineTime = Clamp(engineMs, 0, MaxClockMs);
    tc.opponentTime = Clamp(opponentMs, 0, MaxClockMs);
    tc.engineStamp = tc.opponentStamp = now;
    tc.runningClock = EngineClockRunning;
    if (movesLeft > 0) tc.movesLeft = movesLeft;
}

void SetTime(TimeControlRecord& tc, const char* text) { SetClock(tc, text, true); }
void SetOpponentTime(TimeControlRecord& tc, const char* text) { SetClock(tc, text, false); }

void SetExactTime(TimeControlRecord& tc, int seconds) {
    tc.mode = ExactTimeMode;
    tc.secondsPerMove = Clamp(seconds, 1, MaxSeconds);
    tc.moveTimeMs = tc.secondsPerMove * 1000;
}

void SetExactTimeMs(TimeControlRecord& tc, int32_t ms) {
    tc.mode = ExactTimeMode;
    tc.moveTimeMs = Clamp(ms, 1, MaxClockMs);
    tc.secondsPerMove = std::max(tc.moveTimeMs / 1000, 1);
}

void SetSecondsPerMove(TimeControlRecord& tc, int seconds) {
    tc.mode = AverageTimeMode;
    tc.secondsPerMove = Clamp(seconds, 1, MaxSeconds);
}

void SetDepthLimit(TimeControlRecord& tc, int depth) { tc.depthLimit = depth > 0 ? depth : NoDepthLimit; }

void SetFixedDepth(TimeControlRecord& tc, int depth) {
    tc.mode = FixedDepthMode;
    tc.fixedDepth = std::max(depth, 1);
}

void EngineTurnBegins(TimeControlRecord& tc) { ClockEvent(tc, TurnBeginsEvent, EngineClockRunning); }
void EngineTurnEnds(TimeControlRecord& tc) { ClockEvent(tc, TurnEndsEvent, OpponentClockRunning); }

namespace {

// The soft and hard limits of the search that starts (or is timed from) now, by the mode.
void SetLimits(TimeControlRecord& tc) {
    int64_t remain = std::max<int64_t>(int64_t(tc.engineTime) - int64_t(timeSafetySeconds) * 1000, 0);
    int64_t perMove = int64_t(tc.secondsPerMove) * 1000, soft = 0, hard = 0;
    switch (tc.mode) {
    case FixedDepthMode: return;
    case AverageTimeMode:
        soft = perMove * 3 / 4;
        hard = perMove * 9 / 4;
        break;
    case ExactTimeMode:
        soft = int64_t(tc.moveTimeMs) * 4;
        hard = int64_t(tc.moveTimeMs) - ExactTimeMarginMs;
        break;
    default:
        ClockLimits(tc, remain, soft, hard);
        KeepWithinClock(tc, remain, soft, hard);
        break;
    }
    // Without a clock of its own the engine may always take the floors.
    const bool clocked = tc.mode == IncrementMode || tc.mode == PeriodMode;
    tc.softLimit = Clamp(soft, clocked ? MinClockedMs : MinSoftMs, MaxClockMs);
    tc.hardLimit = Clamp(hard, clocked ? MinClockedMs : MinHardMs, MaxClockMs);
    if (LogFile)
        LogLine(LogFile, "[clock] mv num=%d tm mode=%d remain=%d allow=%d abort=%d", pos.moveNumber, tc.mode,
                int32_t(remain / 10), tc.softLimit / 10, tc.hardLimit / 10);
}

}  // namespace

void StartSearchTime(TimeControlRecord& tc) {
    int32_t now = NowMs();
    tc.searchStart = now;
    if (tc.runningClock == EngineClockRunning) {
        tc.engineTime = ClampMs(int64_t(tc.engineTime) - MsBetween(tc.engineStamp, now));
        tc.engineStamp = now;
    }
    if (!tc.infinite) SetLimits(tc);   // else the limits are not read
}

void PonderHit(TimeControlRecord& tc, int32_t arrival) {
    tc.infinite = 0;
    tc.searchStart = arrival;
    if (tc.mode == IncrementMode || tc.mode == PeriodMode) {
        tc.runningClock = EngineClockRunning;
        tc.engineStamp = arrival;
    }
    SetLimits(tc);
}
