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
            if (PawnAttackSquares(us, to) & SquareBit[king]) return true;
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
    // When the nearest man beyond is the mover itself, it still covers the line and was tested
    // above; the own men before the move do not include its destination.
    const Bitboard sliders = pos.pieceBB[IsOrthogonalDirection(d) ? OrthogonalSlot : DiagonalSlot];
    return (NearestBeyond(from, d, occupied) & sliders & pos.pieceBB[us]) != 0;
}
