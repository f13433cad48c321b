// Where the engine's move comes from, shared by the command loop and the UCI front end so that
// both protocols play with the same book, the same search and the same guard, and expect the
// same replies.
#include "enginemove.h"

#include "board/game.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "book/book.h"
#include "io/output.h"
#include "search/records.h"
#include "search/think.h"
#include "search/tt.h"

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

Move ExpectedReply(Move best) {
    const bool fromVariation = pvLength[0] >= 2 && (pvTable[0][0] & MoveWithoutFlags) == (best & MoveWithoutFlags);
    MoveEntry replies[MaxListMoves];
    MakeMove(best, 0);
    ProbeResult stored{};
    const Move reply = fromVariation ? pvTable[0][1] & MoveWithoutFlags : ProbeTT(1, stored) ? stored.move : 0;
    const MoveEntry* end = GenerateLegal(replies, 1);
    UnmakeMove(best, 0);
    for (const MoveEntry* r = replies; reply && r != end; ++r)
        if ((r->move & MoveWithoutFlags) == reply) return reply;
    return 0;
}

Move TableMove() {
    ProbeResult stored{};
    return ProbeTT(0, stored) ? RootEntry(stored.move) : 0;
}
