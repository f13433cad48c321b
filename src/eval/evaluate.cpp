// The evaluation's driver: material, pawn structure, passers, imbalance and the terms of the game
// phase first, then a lazy cut-off before the costlier piece terms.
#include "evaluate.h"
#include "board/position.h"
#include "endgame.h"
#include "kingsafety.h"
#include "material.h"
#include "opening.h"
#include "passers.h"
#include "pawns.h"
#include "pieces.h"
#include "psqt.h"
#include <algorithm>

int StyleWeight = NormalStyle;
int LazyMargin = 200;
constinit thread_local int GamePhase = PhaseOpening;

void SetStyle(const char* text) {
    const char c = text[0];
    StyleWeight = c == 'a' || c == 'A' ? AggressiveStyle : c == 'c' || c == 'C' ? ConservativeStyle : NormalStyle;
}

namespace {

constexpr int SideToMoveBonus = 6;
constexpr int LoneMatingSideMargin = 25;   // the only side able to mate is never scored below this

int FromMover(int whiteScore) { return pos.sideToMove == White ? whiteScore : -whiteScore; }

// Both king terms; the engine's own king is weighed by its playing style.
int KingSafetyTerms(const PawnInfo& pawns) {
    int terms[2];
    KingSafetyOfBoth(pawns, terms);
    int white = terms[0], black = terms[1];
    static_assert(NormalStyle == 1 << 6, "the normal style leaves the term as it is");
    if (engineSide == White) white = (white * StyleWeight) >> 6;
    else black = (black * StyleWeight) >> 6;
    return white - black;
}

// With at most five men: the known endings, then who can still mate at all.
int LateEndgameScore(int score) {
    int e = score + LateEndgameEval();
    switch (MatingMaterial()) {
        case 0: return DrawScore;
        case 1: return std::max(e + LoneMatingSideMargin, LoneMatingSideMargin);
        case 2: return std::min(e - LoneMatingSideMargin, -LoneMatingSideMargin);
        default: return e;
    }
}

}  // namespace

void InitEvalTables() { InitKingSafetyTables(); }

int Evaluate(int alpha, int beta, int ply) {
    int score = pos.materialBalance;
    const PawnInfo& pawns = ProbePawnHash();
    score += pawns.score;
    if (pawns.passedFiles | pawns.outsideFlags) score += PassedPawnEval(pawns);

    GamePhase = ComputeGamePhase(ply);
    score += MaterialImbalance();
    score += TrappedPieces(GamePhase);
    if (GamePhase >= PhaseEndgame) {
        score += KingCentralisation();
        if (GamePhase == PhaseLateEndgame) return FromMover(LateEndgameScore(score));
    } else {
        score += KingSafetyTerms(pawns);
        if (GamePhase == PhaseOpening) score += OpeningTerms(ply);
    }

    // Everything cheap is in; far outside the window the piece terms cannot bring it back.
    int partial = FromMover(score);
    if (partial + LazyMargin < alpha || partial - LazyMargin > beta) return partial;

    score += pos.sideToMove == White ? SideToMoveBonus : -SideToMoveBonus;
    score += PieceSquareSum() + PieceTerms(pawns, GamePhase);
    return FromMover(score);
}
