// A new game: the board layer's set-up calls this (board/hooks.h) to wipe what the search learned.
#include "board/hooks.h"
#include "records.h"
#include "threads.h"
#include "tt.h"

void ClearLearnedState() {
    ClearTT();
    ClearHelperPawnTables();
    ResetSearchState();
}
