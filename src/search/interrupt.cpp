// Stopping the search on time, on a node limit or on input. The soft limit stops it only while
// the root is settled; while a fail high, a fail low or a new best move is being resolved only the
// hard limit does. Input stops it only when the shell watches input for this search (analysis,
// UCI); a node limit, when one is set, and a playing level's node budget stop it in every mode.
// All of that is the first search thread's to decide: a helper only learns from its clock test
// that the search has stopped.
#include "interrupt.h"

#include "records.h"
#include "strength.h"
#include "think.h"
#include "threads.h"

constinit thread_local int abortSearch = 0;
constinit thread_local int pollCounter = 0;

void CheckClock(const TimeControlRecord& tc) {
    if (IsHelperThread()) {
        HelperClockTest();
        return;
    }
    if (InputStopsSearch() || (tc.nodeLimit > 0 && SearchedNodes() >= tc.nodeLimit) ||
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
