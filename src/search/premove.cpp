// Check and key of a move not yet made. A move can check only with the man it moves or with a
// slider behind the square it leaves, since the enemy king stood out of check before it; and its
// key changes as MakeMove changes it: by the man's two squares, a captured man, the side to
// move, the castling rights it ends and the en-passant squares it ends and makes.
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

namespace {

// The castling rights that survive a move from or to s: a king leaving home loses both of its
// side's, a rook leaving its corner or taken there the one of that corner.
constexpr int RightsKept(Square s) {
    switch (s) {
        case 0: return 15 & ~WhiteQueenSideRight;
        case 4: return 15 & ~(WhiteKingSideRight | WhiteQueenSideRight);
        case 7: return 15 & ~WhiteKingSideRight;
        case 56: return 15 & ~BlackQueenSideRight;
        case 60: return 15 & ~(BlackKingSideRight | BlackQueenSideRight);
        case 63: return 15 & ~BlackKingSideRight;
        default: return 15;
    }
}
constexpr auto Kept = [] {
    struct { int32_t rights[64]; } t{};
    for (Square s = 0; s < 64; s++) t.rights[s] = RightsKept(s);
    return t;
}();

}  // namespace

uint64_t KeyAfter(Move move, int ply) {
    const int piece = MovePiece(move), captured = MoveCaptured(move), kind = MoveKind(move);
    if (kind != NormalMove && kind != DoubleStep) return 0;
    const Square from = MoveFrom(move), to = MoveTo(move);
    uint64_t key = pos.hashKey ^ CastleEpKey[pos.epSquare[ply]] ^ SideKey() ^ ZobristKeys[piece][from] ^
                   ZobristKeys[piece][to];
    if (captured) key ^= ZobristKeys[captured][to];
    const int rights = pos.castleRights[ply];
    if (rights) key ^= CastleEpKey[rights] ^ CastleEpKey[rights & Kept.rights[from] & Kept.rights[to]];
    if (kind == DoubleStep) {
        // The square jumped over counts only when an enemy pawn could take there.
        const int us = pos.sideToMove;
        const Square e = SquareBehind(to, us);
        const Bitboard capturers = us == White ? WhitePawnAttacks[e] : BlackPawnAttacks[e];
        if (capturers & pos.pieceBB[Opponent(us) + Pawn]) key ^= CastleEpKey[e];
    }
    return key;
}
