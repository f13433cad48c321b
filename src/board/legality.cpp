// The legality of a move word from outside the generators. The common kinds (piece moves, pawn
// steps, captures and promotions of a side not in check) are tested on the squares they touch,
// by the generators' own geometry and pin rule; castling, en passant and every move of a side in
// check are looked up in the list the generators write, which is rare enough to cost nothing.
#include "legality.h"

#include "movegen.h"
#include "movewriter.h"

using namespace movewriter;

namespace {

// Bits no generator sets: the one above the promotion type and the one above the kind.
constexpr Move UnusedBits = 1u << 15 | 1u << 27;

constexpr bool IsPromotionType(int type) { return type == Knight || type == Bishop || type == Rook || type == Queen; }

[[gnu::noinline]] bool Generated(Move move, int ply, bool inCheck) {
    MoveEntry list[MaxListMoves];
    const MoveEntry* end = inCheck ? GenerateEvasions(list, ply) : GenerateLegal(list, ply);
    for (const MoveEntry* e = list; e != end; ++e)
        if ((e->move & MoveWithoutFlags) == move) return true;
    return false;
}

// A pawn's step, double step, capture or promotion, its captured man already checked against
// the board.
template <int Us> bool PawnMoveFits(Square from, Square to, int kind, int promotion, int captured) {
    using G = PawnGeometry<Us>;
    constexpr Bitboard HomeRank = Us == White ? Rank2Mask : Rank7Mask;
    const Bitboard origin = SquareBit[from];
    if (kind == DoubleStep)
        return (origin & HomeRank) && to == from + 2 * G::Up && !captured && !promotion && !pos.board[from + G::Up];
    if (kind != NormalMove && kind != Promotion) return false;
    if ((kind == Promotion) != ((origin & G::BeforePromotion) != 0)) return false;
    if (kind == Promotion ? !IsPromotionType(promotion) : promotion != 0) return false;
    if (to == from + G::Up) return !captured;
    return captured && (PawnAttackSquares(Us, from) & SquareBit[to]);
}

}  // namespace

bool IsLegalMove(Move move, int ply) {
    move &= MoveWithoutFlags;
    const int us = pos.sideToMove, piece = MovePiece(move), kind = MoveKind(move);
    const Square from = MoveFrom(move), to = MoveTo(move);
    if ((move & UnusedBits) || !piece || ColourOf(piece) != us || pos.board[from] != piece) return false;
    const bool inCheck = SideToMoveInCheck();
    if (inCheck || kind == CastleKingSide || kind == CastleQueenSide || kind == EnPassant)
        return Generated(move, ply, inCheck);
    const int captured = MoveCaptured(move), promotion = MovePromotion(move), type = TypeOf(piece);
    if (pos.board[to] != captured || (captured && (ColourOf(captured) == us || TypeOf(captured) == King))) return false;
    if (type == Pawn) {
        if (!(us == White ? PawnMoveFits<White>(from, to, kind, promotion, captured)
                          : PawnMoveFits<Black>(from, to, kind, promotion, captured)))
            return false;
    } else {
        if (kind != NormalMove || promotion) return false;
        const Bitboard reach = type == Knight ? KnightAttacks[from] : type == King ? KingAttacks[from] : SliderAttacks(piece, from);
        if (!(reach & SquareBit[to])) return false;
        // Out of check the king steps where the generators let it: to any square not attacked.
        if (type == King) return !IsSquareAttacked(to, Opponent(us));
    }
    UpdatePins();
    return !PinForbids(pinnedSet, from, to);
}
