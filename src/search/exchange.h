// Static exchange on one square, and the attacker sets it is built from. The same attacker
// sets decide whether a quiet move leaves its piece en prise.
#pragma once
#include "board/attacks.h"

// The value of the captured man less that of the capturer: what the capture wins for sure when
// positive, and the cheap test tried before the exchange.
inline int32_t CaptureGain(Move m) { return MaterialValue[MoveCaptured(m)] - MaterialValue[MovePiece(m)]; }

// In an exchange the king is worth so much that capturing into a defended square loses.
constexpr int32_t ExchangeValue[16] = {0, 100, 5000, 300, 0, 300, 500, 900,
                                       0, 100, 5000, 300, 0, 300, 500, 900};
constexpr int PromotionGain = 800;   // a pawn becomes a queen

// The most the exchange of `move` can win: the man it takes and, promoting, the new queen's
// gain; every later capture only takes from that.
inline int32_t ExchangeCeiling(Move m) {
    return ExchangeValue[MoveCaptured(m)] + (MovePromotion(m) ? PromotionGain : 0);
}

// The slider (of either colour) that would attack `target` through `vacated` once the man on
// `vacated` leaves: the first man behind it on their common line, if it moves along that line.
Bitboard XrayBehind(Square target, Square vacated);

// Material the side to move can expect from the capture or promotion `move` when both sides go
// on capturing on its to-square while it pays. Pins are ignored; the king takes part.
int StaticExchange(Move move);

// Whether a man of `pieceType` belonging to `side` would be lost on a square attacked by
// `attackers` (both colours): attacked and undefended, or attacked by a cheaper enemy.
bool IsEnPrise(int pieceType, int side, Bitboard attackers);
