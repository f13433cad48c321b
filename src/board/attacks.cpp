// Checkers and pins of the side to move.
#include "attacks.h"

uint64_t pinKey = 0;
Bitboard pinnedSet = 0;
Bitboard pinLine[64];

Bitboard FindCheckers() {
    const int us = pos.sideToMove, them = Opponent(us);
    const Square k = pos.kingSquare[KingIndex(us)];
    const Bitboard* bb = pos.pieceBB + them;
    const Bitboard pawnSources = us == White ? WhitePawnAttacks[k] : BlackPawnAttacks[k];
    return ((pawnSources & bb[Pawn]) | (KnightAttacks[k] & bb[Knight]) |
            (BishopAttacksFrom(k) & (bb[Bishop] | bb[Queen])) |
            (RookAttacksFrom(k) & (bb[Rook] | bb[Queen]))) & pos.pieceBB[them];
}

// A pinned man is the first man on one of the king's lines with an enemy slider of the right
// kind right behind it; looking from the man along that line finds the king on one side and at
// most that slider on the other.
void UpdatePins() {
    if (pinKey == pos.hashKey) return;
    pinKey = pos.hashKey;
    pinnedSet = 0;
    const int us = pos.sideToMove, them = Opponent(us);
    const Square k = pos.kingSquare[KingIndex(us)];
    const Bitboard enemy = pos.pieceBB[them];
    const Bitboard diagonalSliders = pos.pieceBB[DiagonalSlot] & enemy;
    const Bitboard orthogonalSliders = pos.pieceBB[OrthogonalSlot] & enemy;
    Bitboard candidates = QueenAttacksFrom(k) & pos.pieceBB[us];
    while (candidates) {
        const Square m = PopLowest(candidates);
        const int d = Direction[k][m];
        const Bitboard pinner = LineLookup(m, d) & (IsOrthogonalDirection(d) ? orthogonalSliders : diagonalSliders);
        if (!pinner) continue;
        const Square p = LowestSquare(pinner);
        pinnedSet |= SquareBit[m];
        pinLine[m] = SquareBit[p] | Between[k][p];
    }
}
