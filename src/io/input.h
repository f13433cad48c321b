// Standard input: the line reader every mode shares, the lines held for later, and the poll that
// tells a running search whether input is waiting. A mode that must hear its interface during a
// search (xboard, UCI) installs a watcher for that search; the search's stop hook (InputStopsSearch)
// then asks, without blocking, whether input is waiting, and the watcher decides what the waiting
// line does. Lines a watcher reads but leaves for the command loop are held here, in the order
// they came, and the line reader gives them again before it reads on.
#pragma once
#include <cstdint>

constexpr int InputLineSize = 514;   // 513 characters and the terminator
extern char InputLine[InputLineSize];
// 1 when the last line read filled InputLine before its newline: the rest follows as the next line.
extern int InputLineCut;

// One line into InputLine without its newline, logged as "[input]": the oldest line held first,
// without being read or logged again, else one from standard input. False at the end of input. A
// NUL byte ends the text of a line: what follows it, up to the newline, is dropped, never read as
// a line of its own. (The shell's ReadLine ends the program at the end of input.)
bool ReadLineUnlessEnded();
// The same from standard input alone, past the lines held.
bool ReadStandardInputLine();

// Called when input is waiting during a search; true stops the search. A watcher may read the
// line with ReadLineUnlessEnded and answer it on the spot (then false: the search goes on), or
// leave it, or hand it back with HoldLine, for the command loop once the search has stopped.
using InputWatcher = bool (*)();

// What a mode does at every clock test of a search it watches, before the input is looked at:
// what it owes its interface while the search runs undisturbed.
using WatchedSearchTick = void (*)();

// The watcher for the searches from now on; nullptr (the default) makes the search look at no
// input at all, as in the console, and calls no tick.
void WatchInput(InputWatcher watcher, WatchedSearchTick tick = nullptr);

// True when input that arrived during the search must stop it: what the shell installs as the
// search's stop hook. Looks at no input at all unless a watcher is installed.
bool InputStopsSearch();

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

// For a watcher that holds lines and goes on searching: the next line the running search has not
// heard, into InputLine. Lines held before the search began come first (a search can start while
// lines wait: one of them started it, or the last search's move did), then standard input, past
// the lines this search held. False at the end of input.
bool ReadLineForSearch();
