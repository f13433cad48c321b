// The search's stop flag, raised by the clock, a node limit, or by input where the shell watches it.
#pragma once
#include "io/timecontrol.h"

// Each search thread's own: a helper raises its flag when the first thread stops the search.
extern constinit thread_local int abortSearch;   // 1: every search function returns 0 at once
extern constinit thread_local int pollCounter;   // AlphaBeta nodes since the last clock test
constexpr int PollInterval = 1000;   // the clock is read once per PollInterval + 1 nodes

// Raises abortSearch on input the shell says must stop the search or at the node limit;
// otherwise raises or clears it from the elapsed time, except under a fixed depth or an infinite
// search.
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
