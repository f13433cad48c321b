// Static exchange: the captures on one square played out cheapest attacker first, sliders behind
// joining as the men in front of them leave, and the best point to stop worked back for each
// side. The en-prise test of a quiet move reads the same attacker sets.
#include "exchange.h"


namespace {

// In an exchange the king is worth so much that capturing into a defended square loses.
constexpr int32_t ExchangeValue[16] = {0, 100, 5000, 300, 0, 300, 500, 900,
                                       0, 100, 5000, 300, 0, 300, 500, 900};
constexpr int PromotionGain = 800;       // a pawn becomes a queen
constexpr int MaxExchangeSteps = 40;     // at most 32 men take part

// Attacker types from the least valuable up.
constexpr int CheapestFirst[6] = {Pawn, Knight, Bishop, Rook, Queen, King};

}  // namespace

Bitboard SquareAttackers(Square s) {
    const Bitboard* bb = pos.pieceBB;
    return (WhitePawnAttacks[s] & bb[Black + Pawn]) | (BlackPawnAttacks[s] & bb[White + Pawn]) |
           (KnightAttacks[s] & (bb[White + Knight] | bb[Black + Knight])) |
           (BishopAttacksFrom(s) & bb[DiagonalSlot]) | (RookAttacksFrom(s) & bb[OrthogonalSlot]) |
           (KingAttacks[s] & (bb[White + King] | bb[Black + King]));
}

Bitboard XrayBehind(Square target, Square vacated) {
    const int step = Direction[target][vacated];
    const Bitboard beyond = RayToward(vacated, step) & Occupancy();
    if (!beyond) return 0;
    // The nearest man beyond: lowest square going up the board, highest going down.
    const Square s = step > 0 ? LowestSquare(beyond) : 63 - __builtin_clzll(beyond);
    return SquareBit[s] & pos.pieceBB[IsOrthogonalDirection(step) ? OrthogonalSlot : DiagonalSlot];
}

int StaticExchange(Move move) {
    const Square from = MoveFrom(move), to = MoveTo(move);
    int32_t gain[MaxExchangeSteps];
    gain[0] = ExchangeValue[MoveCaptured(move)];
    int32_t onSquare = ExchangeValue[MovePiece(move)];
    if (MovePromotion(move)) {
        gain[0] += PromotionGain;
        onSquare = ExchangeValue[Queen];
    }
    Bitboard attackers = (SquareAttackers(to) & ~SquareBit[from]) | XrayBehind(to, from);
    int side = Opponent(pos.sideToMove);
    int k = 0;
    for (;;) {
        const Bitboard ours = attackers & pos.pieceBB[side];
        if (!ours) break;
        Square s = 0;
        int code = 0;
        for (int type : CheapestFirst) {
            const Bitboard b = ours & pos.pieceBB[side + type];
            if (b) {
                s = LowestSquare(b);
                code = side + type;
                break;
            }
        }
        ++k;
        gain[k] = onSquare - gain[k - 1];
        onSquare = ExchangeValue[code];
        attackers = (attackers & ~SquareBit[s]) | XrayBehind(to, s);
        side = Opponent(side);
    }
    for (; k > 0; --k) {
        const int32_t stand = -gain[k - 1];
        gain[k - 1] = -(stand > gain[k] ? stand : gain[k]);
    }
    return gain[0];
}

bool IsEnPrise(int pieceType, int side, Bitboard attackers) {
    const int enemy = Opponent(side);
    const Bitboard* bb = pos.pieceBB;
    if (!(attackers & bb[enemy])) return false;
    if (!(attackers & bb[side])) return pieceType != King;
    Bitboard cheaper = 0;
    switch (pieceType) {
        case Queen: cheaper |= bb[enemy + Rook]; [[fallthrough]];
        case Rook: cheaper |= bb[enemy + Knight] | bb[enemy + Bishop]; [[fallthrough]];
        case Knight:
        case Bishop: cheaper |= bb[enemy + Pawn]; break;
        default: break;
    }
    return (attackers & cheaper) != 0;
}
