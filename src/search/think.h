// The search driver: what the shell calls to get the engine's move. Its results (searchScore,
// nodeCount, iterationDepth) are in records.h.
#pragma once
#include "records.h"

Move Think();

// A helper thread's search (search/threads.h): the same iterations over the first thread's root
// list, started a ply deeper by every other helper, until the first thread stops them.
void HelperSearch(const MoveEntry* rootList, int rootCount, int helper);

// The root move the running iteration searches, counted from 0 in the root list's order, and
// the moves of the root list: what a status request during an analysis reports.
extern constinit thread_local int rootMoveIndex;
extern constinit thread_local int rootListCount;

// Root moves the searches leave out whatever they score, until they are brought back: what the
// interface excluded, or the moves its list of moves to search does not name. The root list
// holds the other legal moves; with none left, Think returns no move. Compared without the
// annotation bits.
void LeaveOutRootMove(Move m);
void BringBackRootMove(Move m);
void BringBackRootMoves();
bool RootMoveLeftOut(Move m);
// The legal moves of the game position that are not left out.
int RootMovesToSearch();

// The driver's view of the root, read by the clock test: 0 while settled, else the flags below.
extern constinit thread_local int rootState;
constexpr int RootUnsettled = 1;   // a fail high, a fail low or a new best move is being resolved
constexpr int RootFailedLow = 2;   // the iteration failed low; outlives it by one iteration
