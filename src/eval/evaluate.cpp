// The evaluation's driver: material, pawn structure, passers, imbalance and the terms of the game
// phase first, then a lazy cut-off before the costlier piece terms. Partial and full scores are
// kept in the evaluation cache, which is cleared when the engine's side or style changes, since
// the king term weighs the engine's own king by its style.
#include "evaluate.h"
#include "board/position.h"
#include "endgame.h"
#include "evalcache.h"
#include "kingsafety.h"
#include "material.h"
#include "opening.h"
#include "passers.h"
#include "pawns.h"
#include "pieces.h"
#include "psqt.h"
#include <algorithm>

int StyleWeight = 64;
int LazyMargin = 200;
int GamePhase = PhaseOpening;

namespace {

constexpr int SideToMoveBonus = 6;
constexpr int LoneMatingSideMargin = 25;   // the only side able to mate is never scored below this

int FromMover(int whiteScore) { return pos.sideToMove == White ? whiteScore : -whiteScore; }

// Both king terms; the engine's own king is weighed by its playing style.
int KingSafetyTerms(const PawnInfo& pawns) {
    const Bitboard reach[2] = {ReachWithoutKing(White), ReachWithoutKing(Black)};
    int white = KingSafety(White, pawns, reach), black = KingSafety(Black, pawns, reach);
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

namespace {

// The king term weighs the engine's own king by the style: cached scores hold for one pair.
int cachedEngineSide = -1, cachedStyleWeight = -1;

EvalCacheEntry& CacheEntryForPosition() {
    if (engineSide != cachedEngineSide || StyleWeight != cachedStyleWeight) {
        ClearEvalCache();
        cachedEngineSide = engineSide;
        cachedStyleWeight = StyleWeight;
    }
    return EvalCacheSlot(pos.hashKey);
}

bool OutsideWindow(int partial, int alpha, int beta) {
    return partial + LazyMargin < alpha || partial - LazyMargin > beta;
}

// The terms after the lazy cut-off, added to the white-relative score before it.
int FullScore(int score, const PawnInfo& pawns) {
    score += pos.sideToMove == White ? SideToMoveBonus : -SideToMoveBonus;
    return score + PieceSquareSum() + PieceTerms(pawns, GamePhase);
}

// A position met before: its cached partial score, and its full score when some earlier call
// went past the cut-off (otherwise computed now and kept).
int EvaluateCached(EvalCacheEntry& entry, int alpha, int beta) {
    GamePhase = entry.phase;
    if (entry.state == FinalScore) return FromMover(entry.full);
    const int partial = FromMover(entry.partial);
    if (OutsideWindow(partial, alpha, beta)) return partial;
    if (entry.state != FullKnown) {
        entry.full = int16_t(FullScore(entry.partial, ProbePawnHash()));
        entry.state = FullKnown;
    }
    return FromMover(entry.full);
}

}  // namespace

int Evaluate(int alpha, int beta, int ply) {
    EvalCacheEntry& entry = CacheEntryForPosition();
    if (entry.key == pos.hashKey && entry.state != EmptyEntry) return EvaluateCached(entry, alpha, beta);

    int score = pos.materialBalance;
    const PawnInfo& pawns = ProbePawnHash();
    score += pawns.score;
    if (pawns.passedFiles | pawns.outsideFlags) score += PassedPawnEval(pawns);

    GamePhase = ComputeGamePhase(ply);
    score += MaterialImbalance();
    score += TrappedPieces(GamePhase);
    entry.key = pos.hashKey;
    entry.phase = uint8_t(GamePhase);
    if (GamePhase >= PhaseEndgame) {
        score += KingCentralisation();
        if (GamePhase == PhaseLateEndgame) {
            entry.full = int16_t(LateEndgameScore(score));
            entry.state = FinalScore;
            return FromMover(entry.full);
        }
    } else {
        score += KingSafetyTerms(pawns);
        if (GamePhase == PhaseOpening) score += OpeningTerms(ply);
    }
    entry.partial = score;
    entry.state = PartialOnly;

    // Everything cheap is in; far outside the window the piece terms cannot bring it back.
    const int partial = FromMover(score);
    if (OutsideWindow(partial, alpha, beta)) return partial;

    entry.full = int16_t(FullScore(score, pawns));
    entry.state = FullKnown;
    return FromMover(entry.full);
}
