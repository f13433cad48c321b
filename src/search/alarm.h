// Keeping the first search thread in charge when the threads outnumber the cores. The first
// thread alone reads the clock and the input, but with more runnable threads than cores it runs
// only a share of the time, and would hear the hard limit, a "stop" or a "quit" seconds late. So
// while helpers run, an alarm thread sleeps until the hard limit or until input arrives, and then
// holds the helpers (each parks at its next clock test) until the first thread has had a clock
// test of its own, which it then has the cores for.
#pragma once
#include "io/timecontrol.h"

// The first thread, around the helpers' start: they come up held, so that starting many of them
// does not wait on those already searching; StartAlarm then starts the alarm and lets them go.
void HoldHelpersAtStart();
void StartAlarm(const TimeControlRecord& tc);
// Stops the helpers for good (each returns from its next clock test with the search stopped, a
// held one at once) and ends the alarm.
void StopHelpersAndAlarm();
// Lets helpers run again for the next search.
void ResetHelperHold();

// A helper's clock test: waits while the helpers are held; true once the search is stopped.
bool HelperMustStop();
// The first thread after each of its clock tests while helpers run: tells the alarm the hard
// limit in force (a ponder hit sets one) and, unless the search is stopping, lets held helpers go.
void FirstThreadTested(const TimeControlRecord& tc, bool stopping);
