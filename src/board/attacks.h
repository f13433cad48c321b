// Attacked squares, checkers, and the pins of the side to move.
#pragma once
#include "position.h"

// Pin cache: valid while pinKey equals pos.hashKey. pinLine is meaningful only for pinned men:
// the squares between the king and the pinner, plus the pinner's square.
extern uint64_t pinKey;
extern Bitboard pinnedSet;
extern Bitboard pinLine[64];

// 1 when a man of bySide attacks s; the occupant of s itself does not matter.
inline int IsSquareAttacked(Square s, int bySide) {
    const Bitboard* bb = pos.pieceBB + bySide;
    const Bitboard pawnSources = bySide == Black ? WhitePawnAttacks[s] : BlackPawnAttacks[s];
    if (pawnSources & bb[Pawn]) return 1;
    if (KnightAttacks[s] & bb[Knight]) return 1;
    if (BishopAttacksFrom(s) & (bb[Bishop] | bb[Queen])) return 1;
    if (RookAttacksFrom(s) & (bb[Rook] | bb[Queen])) return 1;
    return (KingAttacks[s] & bb[King]) != 0;
}

inline bool SideToMoveInCheck() {
    return IsSquareAttacked(pos.kingSquare[KingIndex(pos.sideToMove)], Opponent(pos.sideToMove));
}

Bitboard FindCheckers();   // enemy men attacking the king of the side to move
void UpdatePins();         // makes pinnedSet and pinLine valid for the current position
