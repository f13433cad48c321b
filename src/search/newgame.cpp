// The board layer's upward services that the search provides.
#include "../board/hooks.h"
#include "records.h"
#include "tt.h"

void ClearLearnedState() {
    ClearTT();
    ResetSearchState();
}

void NoteRootChildKey(uint64_t key) { plyStack[1].keyAt = key; }
