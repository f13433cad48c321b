// The search's stop flag, raised by the clock, a node limit, or by the stop hook the shell
// installs; and the first thread's judgements of the clock between iterations.
#pragma once
#include "io/timecontrol.h"

// Each search thread's own: a helper raises its flag when the first thread stops the search.
extern constinit thread_local int abortSearch;   // 1: every search function returns 0 at once
extern constinit thread_local int pollCounter;   // AlphaBeta nodes since the last clock test
constexpr int PollInterval = 1000;   // the clock is read once per PollInterval + 1 nodes

// Asked by the first thread at every clock test: true stops the search. The shell installs the
// input it watches (io/input.h's InputStopsSearch); without a hook only the clock and the node
// limit stop a search.
using StopHook = bool (*)();
void SetStopHook(StopHook hook);

// A search starts: its stop flag is lowered and its time starts (StartSearchTime).
void AllotTime(TimeControlRecord& tc);

// Raises abortSearch when the stop hook says so or at the node limit; otherwise raises or clears
// it from the elapsed time, except under a fixed depth or an infinite search.
void CheckClock(const TimeControlRecord& tc);

// The per-node poll of AlphaBeta: true when the search must stop now.
inline bool PollClock() {
    if (pollCounter + 1 > PollInterval) {
        pollCounter = 0;
        CheckClock(TimeControl);
        return abortSearch != 0;
    }
    ++pollCounter;
    return false;
}

// The first thread's judgements between iterations, on the limits of the search: whether the
// iteration to come is beyond the depth limit, and whether the clock allows it (best0 the score
// of the pre-scored best move, easyMove whether that move stood out). Never asked by a helper.
bool DepthLimitReached();
bool ClockAllowsAnotherIteration(int best0, bool easyMove);
// Whether helpers are worth starting for the search: not when its hard limit is too close.
bool HelpersPayOff();
