// Static exchange: the captures on one square played out cheapest attacker first, sliders behind
// joining as the men in front of them leave, and the best point to stop worked back for each
// side. The en-prise test of a quiet move reads the same attacker sets.
#include "exchange.h"


namespace {

constexpr int MaxExchangeSteps = 40;     // at most 32 men take part

// Attacker types from the least valuable up.
constexpr int CheapestFirst[6] = {Pawn, Knight, Bishop, Rook, Queen, King};

inline Bitboard Xray(Square target, Square vacated) {
    const int step = Direction[target][vacated];
    return NearestBeyond(vacated, step, Occupancy()) &
           pos.pieceBB[IsOrthogonalDirection(step) ? OrthogonalSlot : DiagonalSlot];
}

}  // namespace

Bitboard XrayBehind(Square target, Square vacated) { return Xray(target, vacated); }

int StaticExchange(Move move) {
    const Square from = MoveFrom(move), to = MoveTo(move);
    int32_t gain[MaxExchangeSteps];
    gain[0] = ExchangeValue[MoveCaptured(move)];
    int32_t onSquare = ExchangeValue[MovePiece(move)];
    if (MovePromotion(move)) {
        gain[0] += PromotionGain;
        onSquare = ExchangeValue[Queen];
    }
    const Bitboard* bb = pos.pieceBB;
    Bitboard attackers = AttackersOf(to);
    // The sliders on the lines through `to` that others still hide from it: only they can join
    // as the men in front of them leave, and once none is left no x-ray needs looking for.
    Bitboard hidden =
        ((OrthogonalRays[to] & bb[OrthogonalSlot]) | (DiagonalRays[to] & bb[DiagonalSlot])) & ~attackers;
    attackers &= ~SquareBit[from];
    if (hidden) {
        const Bitboard x = Xray(to, from);
        attackers |= x;
        hidden &= ~x;
    }
    int side = Opponent(pos.sideToMove);
    int k = 0;
    for (;;) {
        const Bitboard ours = attackers & bb[side];
        if (!ours) break;
        // The capturer's bit alone: its square is needed only to look behind it.
        Bitboard capturer = 0;
        int code = 0;
        for (int type : CheapestFirst) {
            const Bitboard b = ours & bb[side + type];
            if (b) {
                capturer = b & (0 - b);
                code = side + type;
                break;
            }
        }
        ++k;
        gain[k] = onSquare - gain[k - 1];
        onSquare = ExchangeValue[code];
        attackers ^= capturer;
        if (hidden) {
            const Bitboard x = Xray(to, LowestSquare(capturer));
            attackers |= x;
            hidden &= ~x;
        }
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
