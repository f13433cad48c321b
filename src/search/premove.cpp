// Whether a move not yet made gives check. It can check only with the man it moves or with a
// slider behind the square it leaves, since the enemy king stood out of check before it.
#include "premove.h"

#include "board/position.h"

bool GivesCheck(Move move) {
    const int us = pos.sideToMove, piece = MovePiece(move);
    const Square from = MoveFrom(move), to = MoveTo(move);
    const Square king = pos.kingSquare[KingIndex(Opponent(us))];
    const Bitboard occupied = (Occupancy() & ~SquareBit[from]) | SquareBit[to];
    switch (TypeOf(piece)) {
        case Pawn:
            if ((us == White ? WhitePawnAttacks[to] : BlackPawnAttacks[to]) & SquareBit[king]) return true;
            break;
        case Knight:
            if (KnightAttacks[to] & SquareBit[king]) return true;
            break;
        case King: break;
        default: {
            // Between is all squares for squares on no common line, so an unaligned slider fails.
            const int d = Direction[to][king];
            if (!(Between[to][king] & occupied) &&
                (IsOrthogonalDirection(d) ? IsOrthogonalSlider(piece) : IsDiagonalSlider(piece)))
                return true;
        }
    }
    const int d = Direction[king][from];
    if (!d || (Between[king][from] & occupied)) return false;
    const Bitboard beyond = RayToward(from, d) & occupied;
    if (!beyond) return false;
    // The nearest man beyond: lowest square going up the board, highest going down. When that is
    // the mover itself, it still covers the line and was tested above.
    const Square s = d > 0 ? LowestSquare(beyond) : HighestSquare(beyond);
    if (s == to) return false;
    const Bitboard sliders = pos.pieceBB[IsOrthogonalDirection(d) ? OrthogonalSlot : DiagonalSlot];
    return (SquareBit[s] & sliders & pos.pieceBB[us]) != 0;
}
