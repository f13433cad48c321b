// Stopping the search on time, on a node limit or on input. The soft limit stops it only while
// the root is settled; while a fail high, a fail low or a new best move is being resolved only the
// hard limit does. Input stops it only when the shell watches input for this search (analysis,
// UCI); a node limit, when one is set, and a playing level's node budget stop it in every mode.
// All of that is the first search thread's to decide: a helper only learns from its clock test
// that the search has stopped.
//
// Every reading of the clock record is here, out of line of the search's own code (and kept out
// of line under link-time optimisation too), so that a helper, which never asks, does not load
// the record even speculatively (a compiler may fold a cheap test of it into the test that keeps
// helpers out) while the first thread may be writing it (a ponder hit).
#include "interrupt.h"

#include "alarm.h"
#include "records.h"
#include "strength.h"
#include "think.h"
#include "threads.h"

constinit thread_local int abortSearch = 0;
constinit thread_local int pollCounter = 0;

namespace {

StopHook stopHook = nullptr;   // written between searches only

// A search on the clock with less than this to its hard limit runs on the first thread alone:
// starting and stopping helpers takes some milliseconds, on a loaded machine a good part of such
// a search, and the helpers bring nothing in it that would pay for them.
constexpr int32_t HelpersMinimumHardLimitMs = 50;

void FirstThreadClockTest(const TimeControlRecord& tc) {
    if ((stopHook && stopHook()) || (tc.nodeLimit > 0 && SearchedNodes() >= tc.nodeLimit) ||
        (limitStrength && LevelBudgetSpent(SearchedNodes()))) {
        abortSearch = 1;
        return;
    }
    if (tc.infinite || tc.mode == FixedDepthMode) return;
    int32_t elapsed = Elapsed(tc);
    if (elapsed > tc.hardLimit) abortSearch = 1;
    else if (elapsed > tc.softLimit && rootState == 0) abortSearch = 1;
    else abortSearch = 0;
}

}  // namespace

void SetStopHook(StopHook hook) { stopHook = hook; }

void AllotTime(TimeControlRecord& tc) {
    abortSearch = 0;
    StartSearchTime(tc);
}

void CheckClock(const TimeControlRecord& tc) {
    if (IsHelperThread()) {
        HelperClockTest();
        return;
    }
    FirstThreadClockTest(tc);
    if (HelpersRun()) FirstThreadTested(tc, abortSearch != 0);
}

[[gnu::noinline]] bool DepthLimitReached() {
    return !TimeControl.infinite && (iterationDepth > TimeControl.depthLimit ||
                                     (TimeControl.mode == FixedDepthMode && iterationDepth > TimeControl.fixedDepth));
}

[[gnu::noinline]] bool ClockAllowsAnotherIteration(int best0, bool easyMove) {
    if (TimeControl.infinite) return true;
    if (TimeControl.mode == FixedDepthMode || TimeControl.softLimit == 0) return true;
    const unsigned pct = unsigned(Elapsed(TimeControl)) * 100u / unsigned(TimeControl.softLimit);
    if (pct <= 25) return true;
    if (easyMove) return false;
    if (pct <= 50) return true;
    if (rootState == 0) return searchScore > best0 ? false : pct <= 75;
    return pct <= 200;
}

[[gnu::noinline]] bool HelpersPayOff() {
    return TimeControl.infinite || TimeControl.mode == FixedDepthMode || TimeControl.hardLimit >= HelpersMinimumHardLimitMs;
}
