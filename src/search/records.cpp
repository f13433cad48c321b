// The search's working records, and their two resets: the ply moves (hash moves and killers)
// between searches, and everything the search learned when a new game begins.
#include "records.h"

#include <cstring>

constinit thread_local PlyState plyStack[PlyStackEntries] = {};
constinit thread_local MoveEntry moveStack[MoveStackEntries] = {};
constinit thread_local Move pvTable[MaxSearchPly][PlyStackEntries] = {};
constinit thread_local int pvLength[PlyStackEntries] = {};
constinit thread_local uint32_t historyTable[2][HistorySlots] = {};
constinit thread_local uint32_t maxHistory = 0;

constinit thread_local int searchScore = 0;
constinit thread_local int64_t nodeCount = 0;
constinit thread_local int iterationDepth = 0;
constinit thread_local int selectiveDepth = 0;
constinit thread_local int searchThreadsUsed = 1;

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
