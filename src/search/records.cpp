// The search's working records, and their two resets: the ply moves (hash moves and killers)
// between searches, and everything the search learned when a new game begins.
#include "records.h"

#include <cstring>

PlyState plyStack[PlyStackEntries];
MoveEntry moveStack[MoveStackEntries];
Move pvTable[MaxSearchPly][PlyStackEntries];
int pvLength[PlyStackEntries];
uint32_t historyTable[2][HistorySlots];
uint32_t maxHistory;

int searchScore = 0;
int64_t nodeCount = 0;
int iterationDepth = 0;
int selectiveDepth = 0;

void ClearPlyMoves() {
    for (int ply = 0; ply < MaxSearchPly; ply++) {
        plyStack[ply].hashMove = 0;
        plyStack[ply].killer1 = 0;
        plyStack[ply].killer2 = 0;
    }
}

void ResetSearchState() {
    std::memset(historyTable, 0, sizeof historyTable);
    maxHistory = 0;
    ClearPlyMoves();
    searchScore = 0;
}
