// Stopping the search on time or on input. The soft limit stops it only while the root is
// settled; while a fail high, a fail low or a new best move is being resolved only the hard limit
// does. Input stops it only when the shell watches input for this search (analysis).
#include "interrupt.h"

#include "think.h"

int abortSearch = 0;
int pollCounter = 0;

void CheckClock(const TimeControlRecord& tc) {
    if (InputStopsSearch()) {
        abortSearch = 1;
        return;
    }
    if (tc.infinite || tc.mode == FixedDepthMode) return;
    int32_t elapsed = Elapsed(tc);
    if (elapsed > tc.hardLimit) abortSearch = 1;
    else if (elapsed > tc.softLimit && rootState == 0) abortSearch = 1;
    else abortSearch = 0;
}
