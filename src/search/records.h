// The search's working records that outlive one search: per-ply state, the move stack, the
// principal variation, history, and the results of the last search.
#pragma once
#include "board/types.h"
#include "interrupt.h"

constexpr int StageStart = 0, StageHashMove = 1, StageCaptures = 2, StageRemaining = 3;
constexpr int RecaptureFlag = 8, PawnPushFlag = 16;

struct PlyState {
    MoveEntry* listBegin;
    MoveEntry* listEnd;
    MoveEntry* cursor;
    int stage;
    Move currentMove;
    // The table's move for the node: written by the probe at the node's start and again after
    // internal deepening, tried first by the move picker, which clears it when it is no legal
    // move here (the entry may be another position's) or once DropMove has taken it out of the
    // generated moves.
    Move hashMove;
    Move killer1, killer2;
    uint64_t keyAt;
    int inCheck;
    int extFlags;
};

constexpr int PlyStackEntries = MaxSearchPly + 2;   // room for the child entries of the last ply
constexpr int MoveStackEntries = 4128;
constexpr int HistorySlots = 4096;                  // one per from-to pair

// Every search thread has its own records (search/threads.h); the shell reads the first thread's.
extern constinit thread_local PlyState plyStack[PlyStackEntries];
extern constinit thread_local MoveEntry moveStack[MoveStackEntries];
extern constinit thread_local Move pvTable[MaxSearchPly][PlyStackEntries];
extern constinit thread_local int pvLength[PlyStackEntries];
extern constinit thread_local uint32_t historyTable[2][HistorySlots];   // by colour index
extern constinit thread_local uint32_t maxHistory;

// The history slot of a move: its from and to squares.
constexpr int HistoryIndex(Move m) { return m & (HistorySlots - 1); }

extern constinit thread_local int searchScore;   // score of the last search's best move, engine's point of view
extern constinit thread_local int64_t nodeCount;    // nodes of the last search: 64 bits, an analysis passes 2^31 in minutes
extern constinit thread_local int iterationDepth;   // nominal depth of the last iteration started
extern constinit thread_local int selectiveDepth;   // deepest ply the last search entered
extern constinit thread_local int searchThreadsUsed;   // threads the last search ran on

// A node writes its own list and, for a checking move, its child's evasions behind it; each
// holds fewer than MaxListMoves moves. A node whose list begins beyond this point could run
// off the end of the move stack, so the search treats it like the ply limit.
inline bool MoveStackExhausted(int ply) {
    return plyStack[ply].listBegin > moveStack + (MoveStackEntries - 2 * MaxListMoves);
}

// Common entry of every search node: counts it and starts its principal variation empty. False
// when the node lies beyond the ply limit or the move stack; the search is then stopped.
inline bool EnterNode(int ply) {
    ++nodeCount;
    if (ply > selectiveDepth) selectiveDepth = ply;
    pvLength[ply] = ply;
    if (ply >= MaxSearchPly || MoveStackExhausted(ply)) {
        abortSearch = 1;
        return false;
    }
    return true;
}

// Forgets the hash moves and killers of every ply.
void ClearPlyMoves();
void ResetSearchState();
