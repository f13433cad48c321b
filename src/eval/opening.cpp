// Terms that count in the opening only: a king that can no longer castle shutting its rooks in,
// a d- or e-pawn on its home square blocked by one of its own pieces, and the queen kept at home.
#include "opening.h"
#include "sides.h"

namespace {

constexpr int KingBetweenRooksPenalty = 32, BlockedCentrePawnPenalty = 12, QueenAtHomeBonus = 16;
constexpr Square D1 = 3, D2 = 11, D3 = 19, E2 = 12, E3 = 20;

// A king that can no longer castle and stands between its rooks shuts them in.
bool KingBetweenRooks(int side, int rights) {
    const int sideRights = side == White ? WhiteKingSideRight | WhiteQueenSideRight
                                         : BlackKingSideRight | BlackQueenSideRight;
    if (rights & sideRights) return false;
    // The files the rooks stand on: every rank of the set folded onto one.
    const Bitboard rooks = pos.pieceBB[side | Rook];
    uint32_t files = uint32_t(rooks) | uint32_t(rooks >> 32);
    files |= files >> 16;
    files = (files | files >> 8) & 0xFF;
    if (!files) return false;
    int king = FileOf(KingSquareOf(side));
    return king > LowestFile(files) && king < HighestFile(files);
}

// Squares are given from white's side.
bool CentrePawnBlocked(int side) {
    auto blocked = [&](Square pawn, Square front) {
        int blocker = pos.board[RelativeSquare(side, front)];
        return pos.board[RelativeSquare(side, pawn)] == (side | Pawn) && blocker != 0 &&
               ColourOf(blocker) == side && TypeOf(blocker) != Pawn;
    };
    return blocked(D2, D3) || blocked(E2, E3);
}

int OpeningSide(int side, int rights) {
    int c = 0;
    if (KingBetweenRooks(side, rights)) c -= KingBetweenRooksPenalty;
    if (CentrePawnBlocked(side)) c -= BlockedCentrePawnPenalty;
    if (pos.board[RelativeSquare(side, D1)] == (side | Queen)) c += QueenAtHomeBonus;
    return c;
}

}  // namespace

int OpeningTerms(int ply) {
    int rights = pos.castleRights[ply];
    return OpeningSide(White, rights) - OpeningSide(Black, rights);
}
