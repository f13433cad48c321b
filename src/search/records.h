// The search's working records that outlive one search: per-ply state, the move stack, the
// principal variation, history, and the results of the last search.
#pragma once
#include "../board/types.h"

constexpr int StageStart = 0, StageHashMove = 1, StageCaptures = 2, StageRemaining = 999;
constexpr int RecaptureFlag = 8, PawnPushFlag = 16;

struct PlyState {
    MoveEntry* listBegin;
    MoveEntry* listEnd;
    MoveEntry* cursor;
    int stage;
    Move currentMove;
    Move hashMove;
    Move killer1, killer2;
    uint64_t keyAt;
    int inCheck;
    int extFlags;
};

constexpr int PlyStackEntries = 66;
constexpr int MoveStackEntries = 4128;

extern PlyState plyStack[PlyStackEntries];
extern MoveEntry moveStack[MoveStackEntries];
extern Move pvTable[MaxSearchPly][66];
extern int pvLength[MaxSearchPly + 2];
extern uint32_t historyTable[2][4096];
extern uint32_t maxHistory;

extern int searchScore;      // score of the last search's best move, engine's point of view
extern int nodeCount;        // nodes of the last search
extern int iterationDepth;   // nominal depth of the last iteration started

// A node writes its own list and, for a checking move, its child's evasions behind it; each
// holds fewer than MaxListMoves moves. A node whose list begins beyond this point could run
// off the end of the move stack, so the search treats it like the ply limit.
inline bool MoveStackExhausted(int ply) {
    return plyStack[ply].listBegin > moveStack + (MoveStackEntries - 2 * MaxListMoves);
}

void ResetSearchState();
