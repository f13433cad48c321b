// The castling rules of the game: each right's move word, rook squares, the squares that must be
// empty and those the king must not cross attacked, and the table of rights a move keeps.
#include "castling.h"

bool Chess960 = false;
CastlingRule CastlingRules[4] = {StandardRules[0], StandardRules[1], StandardRules[2], StandardRules[3]};
int32_t RightsKept[64];
bool StandardStarts = true;

void SetCastling(int right, Square king, Square rook) {
    CastlingRules[RightIndex(right)] = MakeCastlingRule(right, king, rook);
}

void StandardCastling() {
    for (int i = 0; i < 4; i++) CastlingRules[i] = StandardRules[i];
    FinishCastling(15);
}

void FinishCastling(int rights) {
    for (int32_t& kept : RightsKept) kept = 15;
    StandardStarts = true;
    for (int right = WhiteKingSideRight; right <= BlackQueenSideRight; right <<= 1) {
        if (!(rights & right)) continue;
        const CastlingRule& c = CastlingRules[RightIndex(right)];
        RightsKept[MoveFrom(c.move)] &= ~RightsOf(ColourOfRight(right));
        RightsKept[c.rookFrom] &= ~right;
        if (c.move != StandardRules[RightIndex(right)].move || c.rookFrom != StandardRules[RightIndex(right)].rookFrom)
            StandardStarts = false;
    }
}

namespace {

// Until a set-up says otherwise, the standard starts.
[[maybe_unused]] const bool standardAtStart = (StandardCastling(), true);

}  // namespace
