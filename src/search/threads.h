// The parallel search: one search on several threads over the same root position, sharing the
// transposition table and nothing else they write (the design usually called lazy SMP).
//
// How the state is split. Everything one search thread works on is thread_local, under the names it
// always had: the position and its pin cache (board), the search records, history, killers,
// principal variation and move stack, the root list and the driver's view of the root, the stop
// flag and poll counter, the node count (search), and the game phase, pawn hash table and the copy
// of its entry (eval; a helper's pawn table is kept from one of its searches to the next). Shared
// by all threads and only read while they search: the settings, the game history and root moves of
// the game, the piece values. The clock record is the first thread's alone: no helper reads it, as
// the first thread writes it during a search (a ponder hit). Shared and written while they search:
// the transposition table (lockless, tt.h), and here the helpers' node counts and the signal that
// stops them, all through std::atomic.
//
// The first thread is the one the shell calls Think on, and it keeps every job it had alone: it
// reads the clock and the input, decides when the search ends, prints the thinking lines, and
// its move is played. With more threads than cores it would do so only in its share of the
// time; an alarm (alarm.h) holds the helpers when the hard limit or input comes, so that it
// does so at once. The helpers are started for a search once its root is pre-scored and
// joined before Think returns, so that no thread outlives a search; with one thread (the
// default) none is started. A helper searches the first thread's root list from one ply deeper
// every other helper, so that half of them fill the table a ply ahead of the others.
#pragma once
#include <cstdint>

#include "board/types.h"

constexpr int MaxSearchThreads = 256;
constexpr const char* HelperThreadName = "kolva helper";   // as the system lists the helpers

// Threads per search, 1 .. MaxSearchThreads: a setting, written only between searches.
extern int searchThreads;
void SetSearchThreads(int threads);   // clamps into the range
// Forgets what the helpers' pawn tables hold: with every clear of the transposition table (which
// clears the first thread's own).
void ClearHelperPawnTables();

// 0 on the first search thread (and on every thread that is not a helper), 1.. on the helpers.
extern constinit thread_local int searchThreadIndex;
inline bool IsHelperThread() { return searchThreadIndex != 0; }

// Called by the first thread with its root ready (position, pre-scored root list, history):
// starts searchThreads - 1 helpers, each with a copy of that state.
void StartHelpers(const MoveEntry* rootList, int rootCount);
// Stops the helpers and waits for them to end; their nodes join the first thread's nodeCount.
// Returns the threads the search ran on, the first one included. Does nothing (and returns 1)
// when no helper runs, so that any way out of the program can call it.
int StopHelpers();

// The clock test of a helper: publishes its node count, waits while the helpers are held
// (alarm.h), and raises its stop flag once the first thread has stopped the search.
void HelperClockTest();
// For the first thread: whether helpers run in its search.
bool HelpersRun();

// Nodes of the running search over all threads (the helpers' as of their last clock test); once
// it is over, the same as nodeCount.
int64_t SearchedNodes();
