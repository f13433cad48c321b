// Where the engine's move comes from, shared by the command loop and the UCI front end so that
// both protocols play with the same book, the same search and the same guard.
#include "enginemove.h"

#include "board/game.h"
#include "book/book.h"
#include "search/think.h"
#include "shell/output.h"

Move RootEntry(Move m) {
    if (!m) return 0;
    for (int i = 0; i < rootMoveCount; ++i)
        if ((rootMoves[i].move & MoveWithoutFlags) == (m & MoveWithoutFlags)) return rootMoves[i].move;
    return 0;
}

Move BookChoice() {
    const Move m = BookEnabled ? RootEntry(BookMove()) : 0;
    return m && !RootMoveLeftOut(m) ? m : 0;
}

Move SearchChoice() {
    const Move m = Think();
    Move legal = RootEntry(m);
    if (!legal) {
        // The search must always return a legal move; never play anything else.
        if (LogFile) LogLine(LogFile, "[guard] search returned %08x, playing the first legal move", unsigned(m));
        legal = rootMoves[0].move;
    }
    return legal;
}
