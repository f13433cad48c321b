// The castling rules of the game: each right's move word, rook squares, the squares that must be
// empty and those the king must not cross attacked, and the table of rights a move keeps.
#include "castling.h"

#include "tables.h"

bool Chess960 = false;
CastlingRule CastlingRules[4];
int32_t RightsKept[64];

namespace {

// The squares of one rank from a to b, both included, in either order.
Bitboard RankSpan(Square a, Square b) {
    const Square low = a < b ? a : b, high = a < b ? b : a;
    Bitboard span = 0;
    for (Square s = low; s <= high; s++) span |= SquareBit[s];
    return span;
}

}  // namespace

void SetCastling(int right, Square king, Square rook) {
    const int side = ColourOfRight(right);
    const bool kingSide = IsKingSideRight(right);
    const Square base = side == White ? 0 : 56;
    const Square kingTo = base + (kingSide ? 6 : 2), rookTo = base + (kingSide ? 5 : 3);
    const Bitboard men = SquareBit[king] | SquareBit[rook];
    CastlingRule& c = CastlingRules[RightIndex(right)];
    c.move = MakeMoveWord(king, kingTo, 0, side + King, kingSide ? CastleKingSide : CastleQueenSide);
    c.rookFrom = rook;
    c.rookTo = rookTo;
    c.mustBeEmpty = (RankSpan(king, kingTo) | RankSpan(rook, rookTo)) & ~men;
    c.kingPath = RankSpan(king, kingTo) & ~SquareBit[king];
    // Only a rook beyond the king's target, with squares beyond it, can stand between the target
    // and an enemy on the rank; the rook landing beside the king covers its other side.
    const bool beyond = kingSide ? rook > kingTo && FileOf(rook) < 7 : rook < kingTo && FileOf(rook) > 0;
    c.rookShield = beyond ? SquareBit[rook] : 0;
}

void StandardCastling() {
    SetCastling(WhiteKingSideRight, 4, 7);
    SetCastling(WhiteQueenSideRight, 4, 0);
    SetCastling(BlackKingSideRight, 60, 63);
    SetCastling(BlackQueenSideRight, 60, 56);
    FinishCastling(15);
}

void FinishCastling(int rights) {
    for (int32_t& kept : RightsKept) kept = 15;
    for (int right = WhiteKingSideRight; right <= BlackQueenSideRight; right <<= 1) {
        if (!(rights & right)) continue;
        const CastlingRule& c = CastlingRules[RightIndex(right)];
        RightsKept[MoveFrom(c.move)] &= ~RightsOf(ColourOfRight(right));
        RightsKept[c.rookFrom] &= ~right;
    }
}

namespace {

// Until a set-up says otherwise, the standard starts.
[[maybe_unused]] const bool standardAtStart = (StandardCastling(), true);

}  // namespace
