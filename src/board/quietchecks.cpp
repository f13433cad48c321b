// Quiet checking moves. Only the first men on the enemy king's eight lines can discover check,
// and direct checks are the pieces' moves intersected with the squares that see the king, so
// nothing is made or unmade.
#include "quietchecks.h"
#include "movewriter.h"

using namespace movewriter;

namespace {

struct LineView {
    Bitboard behind;   // the own sliders that check through this line once the man leaves it
    Bitboard rays;     // both rays of the line through the man
};

// The line from a man toward the enemy king, looking away from the king.
LineView Behind(Square m, int toward, Bitboard ownDiagonal, Bitboard ownOrthogonal) {
    const Bitboard away = RayToward(m, -toward);
    const Bitboard sliders = IsOrthogonalDirection(toward) ? ownOrthogonal : ownDiagonal;
    return {LineLookup(m, toward) & away & sliders, away | RayToward(m, toward)};
}

// The single step, and from the starting rank the double step, of one pawn.
template <int Us> MoveEntry* PawnStepsOf(MoveEntry* list, Square m) {
    using G = PawnGeometry<Us>;
    const Bitboard empty = ~Occupancy();
    if (SquareBit[m] & G::BeforePromotion) return list;
    const Bitboard single = G::Push(SquareBit[m]) & empty;
    const Bitboard twice = G::Push(single & G::DoubleStepRank) & empty;
    list = WritePawnMoves(list, single, G::Up, pinnedSet, G::PawnCode);
    return WritePawnMoves(list, twice, 2 * G::Up, pinnedSet, G::PawnCode, DoubleStep);
}

MoveEntry* Mark(MoveEntry* begin, MoveEntry* end, Move flags) {
    for (MoveEntry* e = begin; e != end; e++) e->move |= flags;
    return end;
}

template <int Us> MoveEntry* QuietChecks(MoveEntry* list) {
    UpdatePins();
    const Square enemyKing = pos.kingSquare[KingIndex(Opponent(Us))];
    const Bitboard own = pos.pieceBB[Us], empty = ~Occupancy();
    const Bitboard x = BishopAttacksFrom(enemyKing), y = RookAttacksFrom(enemyKing);
    const Bitboard ownDiagonal = pos.pieceBB[DiagonalSlot] & own;
    const Bitboard ownOrthogonal = pos.pieceBB[OrthogonalSlot] & own;
    Bitboard knights = pos.pieceBB[Us + Knight], diagonal = ownDiagonal, orthogonal = ownOrthogonal;

    MoveEntry* const begin = list;
    for (Bitboard candidates = own & (x | y); candidates;) {
        const Square m = PopLowest(candidates);
        const int toward = Direction[m][enemyKing];
        const LineView line = Behind(m, toward, ownDiagonal, ownOrthogonal);
        if (!line.behind) continue;
        const int code = pos.board[m];
        switch (TypeOf(code)) {
            case Pawn:
                if (toward != 8 && toward != -8) list = PawnStepsOf<Us>(list, m);
                break;
            case King:
                list = AddPieceMoves<true>(list, empty & ~line.rays, 0, SquareBit[m]);
                break;
            case Queen:
                break;   // on such a line a queen would already be giving check
            default:
                list = AddPieceMoves<true>(list, empty, pinnedSet, SquareBit[m]);
                knights &= ClearBit[m], diagonal &= ClearBit[m], orthogonal &= ClearBit[m];
                break;
        }
    }
    list = Mark(begin, list, DiscoveredCheckFlags);

    MoveEntry* const direct = list;
    const Bitboard pawnChecks = PawnAttackSquares(Opponent(Us), enemyKing) & empty;
    list = AddPawnSteps<Us>(list, pawnChecks, pinnedSet);
    list = AddPieceMoves<true>(list, KnightAttacks[enemyKing] & empty, pinnedSet, knights);
    list = AddPieceMoves<true>(list, x & empty, pinnedSet, diagonal);
    list = AddPieceMoves<true>(list, y & empty, pinnedSet, orthogonal);
    return Mark(direct, list, GivesCheckFlag);
}

}  // namespace

MoveEntry* GenerateQuietChecks(MoveEntry* list, int) {
    return pos.sideToMove == White ? QuietChecks<White>(list) : QuietChecks<Black>(list);
}
