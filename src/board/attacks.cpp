// Checkers and pins of the side to move.
#include "attacks.h"

constinit thread_local uint64_t pinKey = 0;
constinit thread_local Bitboard pinnedSet = 0;
constinit thread_local Bitboard pinLine[64] = {};

Bitboard FindCheckers() {
    const int us = pos.sideToMove, them = Opponent(us);
    const Square k = pos.kingSquare[KingIndex(us)];
    const Bitboard* bb = pos.pieceBB + them;
    const Bitboard pawnSources = PawnAttackSquares(us, k);
    return ((pawnSources & bb[Pawn]) | (KnightAttacks[k] & bb[Knight]) |
            (BishopAttacksFrom(k) & (bb[Bishop] | bb[Queen])) |
            (RookAttacksFrom(k) & (bb[Rook] | bb[Queen]))) & pos.pieceBB[them];
}

// A pinned man is the only man between its king and an enemy slider of the right kind on one of
// the king's lines. Starting from those sliders, which are few and often none, is cheaper than
// looking beyond each of the king's first neighbours on its lines.
void UpdatePins() {
    if (pinKey == pos.hashKey) return;
    pinKey = pos.hashKey;
    pinnedSet = 0;
    const int us = pos.sideToMove, them = Opponent(us);
    const Square k = pos.kingSquare[KingIndex(us)];
    const Bitboard own = pos.pieceBB[us], occ = own | pos.pieceBB[them];
    Bitboard pinners = ((OrthogonalRays[k] & pos.pieceBB[OrthogonalSlot]) |
                        (DiagonalRays[k] & pos.pieceBB[DiagonalSlot])) & pos.pieceBB[them];
    while (pinners) {
        const Square p = PopLowest(pinners);
        const Bitboard line = Between[k][p], men = line & occ;
        if (!(men & own) || (men & (men - 1))) continue;   // a check, an enemy man or two men between
        pinnedSet |= men;
        pinLine[LowestSquare(men)] = line | SquareBit[p];
    }
}
