// Attacked squares, checkers, and the pins of the side to move.
#pragma once
#include "position.h"

// Pin cache: valid while pinKey equals pos.hashKey. pinLine is meaningful only for pinned men:
// the squares between the king and the pinner, plus the pinner's square.
// Each thread keeps its own cache, of its own position.
extern constinit thread_local uint64_t pinKey;
extern constinit thread_local Bitboard pinnedSet;
extern constinit thread_local Bitboard pinLine[64];

// 1 when a man of bySide attacks s; the occupant of s itself does not matter.
inline int IsSquareAttacked(Square s, int bySide) {
    const Bitboard* bb = pos.pieceBB + bySide;
    const Bitboard pawnSources = PawnAttackSquares(Opponent(bySide), s);
    if (pawnSources & bb[Pawn]) return 1;
    if (KnightAttacks[s] & bb[Knight]) return 1;
    if (BishopAttacksFrom(s) & (bb[Bishop] | bb[Queen])) return 1;
    if (RookAttacksFrom(s) & (bb[Rook] | bb[Queen])) return 1;
    return (KingAttacks[s] & bb[King]) != 0;
}

// Every man of either colour that attacks s with the current occupancy; the occupant of s
// itself does not matter.
inline Bitboard AttackersOf(Square s) {
    const Bitboard* bb = pos.pieceBB;
    return (PawnAttackSquares(Black, s) & bb[White + Pawn]) | (PawnAttackSquares(White, s) & bb[Black + Pawn]) |
           (KnightAttacks[s] & (bb[White + Knight] | bb[Black + Knight])) |
           (KingAttacks[s] & (bb[White + King] | bb[Black + King])) |
           (BishopAttacksFrom(s) & bb[DiagonalSlot]) | (RookAttacksFrom(s) & bb[OrthogonalSlot]);
}

// The men of Side alone that attack s: the same set as AttackersOf(s) & pos.pieceBB[Side], kept
// as a second form because it looks up only one side's men, which on the 32-bit build makes king
// safety's use of it 1.3 % of the bench's instructions cheaper (the board tests hold the two
// together).
template <int Side> Bitboard AttackersOfSide(Square s) {
    const Bitboard* own = pos.pieceBB + Side;
    return ((PawnAttackSquares(Opponent(Side), s) & own[Pawn]) | (KnightAttacks[s] & own[Knight]) |
            (KingAttacks[s] & own[King]) | (BishopAttacksFrom(s) & pos.pieceBB[DiagonalSlot]) |
            (RookAttacksFrom(s) & pos.pieceBB[OrthogonalSlot])) & own[0];
}

inline bool SideToMoveInCheck() {
    return IsSquareAttacked(pos.kingSquare[KingIndex(pos.sideToMove)], Opponent(pos.sideToMove));
}

Bitboard FindCheckers();   // enemy men attacking the king of the side to move
void UpdatePins();         // makes pinnedSet and pinLine valid for the current position
