// Building blocks shared by the move generators: writing the moves of pieces and pawns into a
// caller's list in ascending square order, with the pin rules. Internal to the board layer.
#pragma once
#include "attacks.h"

namespace movewriter {

inline MoveEntry* Write(MoveEntry* list, Square from, Square to, int piece, int kind = NormalMove,
                        int promotion = 0) {
    list->move = MakeMoveWord(from, to, pos.board[to], piece, kind, promotion);
    return list + 1;
}

// Moves to `targets`; when they are all empty squares (Quiet) no captured man is looked up.
template <bool Quiet = false>
inline MoveEntry* WriteTargets(MoveEntry* list, Square from, Bitboard targets, int piece) {
    if (Quiet) {
        const Move base = MakeMoveWord(from, 0, 0, piece);
        for (; targets; list++) list->move = base | Move(PopLowest(targets)) << ToShift;
        return list;
    }
    while (targets) list = Write(list, from, PopLowest(targets), piece);
    return list;
}

inline Bitboard SliderAttacks(int code, Square s) {
    switch (TypeOf(code)) {
        case Bishop: return BishopAttacksFrom(s);
        case Rook: return RookAttacksFrom(s);
        default: return QueenAttacksFrom(s);
    }
}

// Moves of the knights, bishops, rooks, queens and king in `pieces` to squares in `targets`:
// pinned men first (along their pin line only), then the others, each group by ascending
// square. King steps go only to squares the enemy does not attack. Quiet: every target is empty.
template <bool Quiet = false>
inline MoveEntry* AddPieceMoves(MoveEntry* list, Bitboard targets, Bitboard pinned, Bitboard pieces) {
    for (Bitboard b = pieces & pinned; b;) {
        const Square s = PopLowest(b);
        const int code = pos.board[s];
        if (TypeOf(code) == Knight || TypeOf(code) == Pawn) continue;
        list = WriteTargets<Quiet>(list, s, SliderAttacks(code, s) & targets & pinLine[s], code);
    }
    const int them = Opponent(pos.sideToMove);
    for (Bitboard b = pieces & ~pinned; b;) {
        const Square s = PopLowest(b);
        const int code = pos.board[s];
        switch (TypeOf(code)) {
            case Pawn: break;
            case King:
                for (Bitboard t = KingAttacks[s] & targets; t;) {
                    const Square to = PopLowest(t);
                    if (!IsSquareAttacked(to, them)) list = Write(list, s, to, code);
                }
                break;
            case Knight: list = WriteTargets<Quiet>(list, s, KnightAttacks[s] & targets, code); break;
            default: list = WriteTargets<Quiet>(list, s, SliderAttacks(code, s) & targets, code); break;
        }
    }
    return list;
}

// Pawn geometry of one colour: the step forward and the two capture steps.
template <int Us> struct PawnGeometry {
    static constexpr int Up = Us == White ? 8 : -8;
    static constexpr int TowardA = Us == White ? 7 : -9;   // capture toward the a-file
    static constexpr int TowardH = Us == White ? 9 : -7;   // capture toward the h-file
    static constexpr Bitboard BeforePromotion = Us == White ? Rank7Mask : Rank2Mask;
    static constexpr Bitboard DoubleStepRank = Us == White ? Rank3Mask : Rank6Mask;  // after one step
    static constexpr int PawnCode = Us + Pawn;
    static constexpr Bitboard Shift(Bitboard b, int delta) { return delta > 0 ? b << delta : b >> -delta; }
    static constexpr Bitboard Push(Bitboard pawns) { return Shift(pawns, Up); }
    static constexpr Bitboard CaptureA(Bitboard pawns) { return PawnCapturesTowardA<Us>(pawns); }
    static constexpr Bitboard CaptureH(Bitboard pawns) { return PawnCapturesTowardH<Us>(pawns); }
};

// A pinned pawn may only move along its pin line.
inline bool PinForbids(Bitboard pinned, Square from, Square to) {
    return (pinned & SquareBit[from]) && !(pinLine[from] & SquareBit[to]);
}

// Pawn moves onto `targets`, each coming from target - delta, in ascending target order; with
// Quiet every target is empty (steps), so no captured man is looked up.
template <bool Quiet = false>
inline MoveEntry* WritePawnMoves(MoveEntry* list, Bitboard targets, int delta, Bitboard pinned,
                                 int pawnCode, int kind = NormalMove) {
    while (targets) {
        const Square to = PopLowest(targets), from = to - delta;
        if (PinForbids(pinned, from, to)) continue;
        if (Quiet) list++->move = MakeMoveWord(from, to, 0, pawnCode, kind);
        else list = Write(list, from, to, pawnCode, kind);
    }
    return list;
}

// Promotions onto `targets`, one move per promotion type of `types` (in that order).
template <int N>
inline MoveEntry* WritePromotions(MoveEntry* list, Bitboard targets, int delta, Bitboard pinned,
                                  int pawnCode, const int (&types)[N]) {
    while (targets) {
        const Square to = PopLowest(targets), from = to - delta;
        if (PinForbids(pinned, from, to)) continue;
        for (int type : types) list = Write(list, from, to, pawnCode, Promotion, type);
    }
    return list;
}

// The three promotion groups in their fixed order: capture toward the a-file, step, capture
// toward the h-file; `targets` limits where the pawn may land.
template <int Us, int N>
inline MoveEntry* AddPromotions(MoveEntry* list, Bitboard targets, Bitboard pinned, const int (&types)[N]) {
    using G = PawnGeometry<Us>;
    const Bitboard pawns = pos.pieceBB[G::PawnCode] & G::BeforePromotion;
    const Bitboard enemy = pos.pieceBB[Opponent(Us)], empty = ~(pos.pieceBB[White] | pos.pieceBB[Black]);
    list = WritePromotions(list, G::CaptureA(pawns) & enemy & targets, G::TowardA, pinned, G::PawnCode, types);
    list = WritePromotions(list, G::Push(pawns) & empty & targets, G::Up, pinned, G::PawnCode, types);
    return WritePromotions(list, G::CaptureH(pawns) & enemy & targets, G::TowardH, pinned, G::PawnCode, types);
}

// Single steps, then double steps, of the pawns not about to promote, landing in `targets`.
template <int Us>
inline MoveEntry* AddPawnSteps(MoveEntry* list, Bitboard targets, Bitboard pinned) {
    using G = PawnGeometry<Us>;
    const Bitboard pawns = pos.pieceBB[G::PawnCode] & ~G::BeforePromotion;
    const Bitboard empty = ~(pos.pieceBB[White] | pos.pieceBB[Black]);
    const Bitboard single = G::Push(pawns) & empty;
    const Bitboard twice = G::Push(single & G::DoubleStepRank) & empty;
    list = WritePawnMoves<true>(list, single & targets, G::Up, pinned, G::PawnCode);
    return WritePawnMoves<true>(list, twice & targets, 2 * G::Up, pinned, G::PawnCode, DoubleStep);
}

}  // namespace movewriter
