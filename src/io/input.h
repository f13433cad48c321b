// Standard input while the engine searches. A mode that must hear its interface during a
// search (xboard, UCI) installs a watcher for that search; the clock test then asks, without
// blocking, whether input is waiting, and the watcher decides what the waiting line does. Lines
// a watcher reads but leaves for the command loop are held here, in the order they came.
#pragma once
#include <cstdint>

// Called when input is waiting during a search; true stops the search. A watcher may read the
// line with ReadLineUnlessEnded and answer it on the spot (then false: the search goes on), or
// leave it, or hand it back with HoldLine, for the command loop once the search has stopped.
using InputWatcher = bool (*)();

// The watcher for the searches from now on; nullptr (the default) makes the search look at no
// input at all, as in the console.
void WatchInput(InputWatcher watcher);

// True when reading standard input would not block: a line or part of one, or its end, is there.
bool InputWaiting();
// True when the running search has input it has not heard: a line held before it began, or input
// waiting on standard input.
bool UnheardInputWaiting();
// The stamp (NowMs) at which the running search last found no input waiting, or at which it
// began: a line it hears arrived after it. A slow build reads input late by a clock test's
// nodes; timing from here charges that delay to the search.
int32_t QuietSince();

// Keeps the line just read (InputLine, and whether it was cut) for the line reader to give again
// after the lines held before it. A watcher must not read another line while HoldingIsFull.
void HoldLine();
bool HoldingIsFull();
// For the line reader: the oldest held line back into InputLine; false when none is held.
bool TakeHeldLine();

// For a watcher that holds lines and goes on searching: the next line the running search has not
// heard, into InputLine. Lines held before the search began come first (a search can start while
// lines wait: one of them started it, or the last search's move did), then standard input, past
// the lines this search held. False at the end of input.
bool ReadLineForSearch();
