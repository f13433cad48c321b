// The principal-variation search below the root.
#pragma once
#include "board/types.h"

// Score of the position at `ply` from the side to move's point of view. The caller has set
// plyStack[ply].inCheck and extFlags and, in check, generated the evasions into the ply's list.
int AlphaBeta(int alpha, int beta, int ply, int depth, int nullAllowed);

// Row ply of the principal variation becomes `move` followed by row ply + 1.
void UpdatePV(int ply, Move move);
// Row ply of the principal variation becomes `move` alone (a mate, or a table hit that ends the
// node).
void SetSingleMovePV(int ply, Move move);

// Whether the position at `ply` occurred before, 4, 6, ... plies back within the fifty-move
// count, first in the search line and then in the game; oneIsEnough or a second match.
int IsRepetition(int ply, int oneIsEnough);
// The same for a position not on the board, by its key and fifty-move count at `ply`.
int RepeatsEarlier(uint64_t key, int fifty, int ply, int oneIsEnough);

// The draw rule that may settle the position after the move made at ply (that of ply + 1), from
// its key, its fifty-move count and its number of men, whether or not the move is made: a
// repetition draws (from ply 3 on one earlier occurrence is enough; nearer the root, where the
// move is actually played, it takes the third), the fifty-move limit draws unless the move mated,
// and a few men draw when neither side has mating material among them.
enum class DrawRule { None, Repetition, FiftyMoves, FewMen };
inline DrawRule DrawRuleAfterMove(uint64_t key, int fifty, int men, int ply) {
    if (fifty >= 4 && RepeatsEarlier(key, fifty, ply + 1, ply + 1 > 2)) return DrawRule::Repetition;
    if (fifty >= FiftyMovePlies) return DrawRule::FiftyMoves;
    if (men <= 6) return DrawRule::FewMen;
    return DrawRule::None;
}

// Draw by repetition, by the fifty-move rule or for want of mating material, after the move
// made at ply (the position is that of ply + 1): the rule above, applied to the board.
bool DrawnAfterMove(int ply);

// The futility test of a move (of the side to move at ply) settled before the move is made,
// where that is certain: the material it leaves stays `margin` short of alpha, it gives no check
// and no draw rule can apply after it. The child's entry is then set as making the move sets it.
// False leaves the test to be made after the move, as for every move it does not cover.
bool PrunedUnmade(Move move, int ply, int margin, int alpha);
