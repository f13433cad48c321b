// The playing levels: a strength below the engine's full one, named by a rating, for players who
// want a game they can win. The shell sets the level; the driver asks it for the lines to search,
// the node budget that ends a search, and which of the lines found to play.
#pragma once
#include <cstdint>

#include "board/types.h"
#include "thinking.h"

// The ratings a level may be given: the lowest a beginner who knows the rules can beat, the
// highest close to the engine's full strength.
constexpr int LowestElo = 1000, HighestElo = 2100;

// Whether a level is in force, and its rating (kept while it is off). With the limit off every
// search is the full-strength one, node for node.
extern bool limitStrength;
extern int levelElo;   // LowestElo..HighestElo

// Fixes the seed of the level's choices (the settings file's "seed"); otherwise they are seeded
// from the clock at start-up, as the book's are.
void SeedLevel(uint64_t seed);

// The lines the driver searches: the interface's MultiPV, or more where the level chooses among
// its best lines.
int LevelLines(int multiPV);
// True once a search has spent the level's node budget (counted over all threads).
bool LevelBudgetSpent(int64_t nodes);
// True when an iteration of this depth is deeper than the level searches.
bool LevelDepthReached(int depth);
// The lines of each completed iteration with several, the best first (the first thread's).
void NoteLevelLines(const RootLine* lines, int count);
// The line the level plays, among those of the last completed iteration; nullptr for the best
// line (no level, or nothing noted). Clears what was noted.
const RootLine* LevelChoice();
// Forgets the lines of the previous search; called when a search starts.
void StartLevelSearch();
