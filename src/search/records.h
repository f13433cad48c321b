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

void ResetSearchState();
