// The evaluation cache's table: fixed size, always replaced, cleared when the scores it holds
// would no longer be the same.
#include "evalcache.h"
#include <cstring>

namespace {
EvalCacheEntry table[EvalCacheEntries];
}  // namespace

EvalCacheEntry& EvalCacheSlot(uint64_t key) { return table[key & (EvalCacheEntries - 1)]; }

void ClearEvalCache() { std::memset(table, 0, sizeof table); }
