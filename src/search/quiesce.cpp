// The quiescence search at the horizon: the static score stands pat, and only captures that could
// still lift it to alpha are tried, by their gain or their exchange. For the first plies quiet
// checks whose piece does not simply hang are tried too, and a check with no evasion is mate;
// beyond them only captures are searched, generated pseudo-legally.
#include "quiesce.h"

#include <optional>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/quietchecks.h"
#include "eval/evaluate.h"
#include "exchange.h"
#include "interrupt.h"
#include "ordering.h"
#include "alphabeta.h"
#include "records.h"

namespace {

constexpr int DeltaSlack = 200;   // a capture may fall this much short of alpha and still be tried

// The static score stands pat: at beta it ends the node, below it it is a floor for alpha. A
// capture is tried only when it could bring the score within the slack of alpha: the gain it
// needs for that. Both nodes below open with these three steps written out: one function that
// returned the cutoff and the gain together cost the bench 0.4 % more instructions.
bool StandPatCutsOff(int standPat, int alpha, int beta) { return standPat > alpha && standPat >= beta; }
int GainNeeded(int alpha, int standPat) { return alpha - standPat - DeltaSlack > 0 ? alpha - standPat - DeltaSlack : 0; }

// Drops the captures that cannot gain delta and brings the best gain to the front; the others
// keep a partial order. Returns the new end of the list.
MoveEntry* FilterCaptures(MoveEntry* first, MoveEntry* last, int delta) {
    int best = -Infinity;
    for (MoveEntry* p = first; p < last;) {
        int gain = CaptureGain(p->move);
        if (gain < delta) {
            // Short of delta even if nothing is lost in return: the exchange need not be played.
            if (ExchangeCeiling(p->move) < delta || (gain = StaticExchange(p->move)) < delta) {
                *p = *--last;
                continue;
            }
        }
        if (gain > best) {
            MoveToFront(first, p);
            best = gain;
        }
        ++p;
    }
    return last;
}

// A direct check whose piece would simply be lost on its destination is not worth trying.
bool CheckerEnPrise(Move m) {
    const Square from = MoveFrom(m), to = MoveTo(m);
    const Bitboard attackers = (AttackersOf(to) & ~SquareBit[from]) | XrayBehind(to, from);
    return IsEnPrise(TypeOf(MovePiece(m)), pos.sideToMove, attackers);
}

// Keeps the moves of [first, last) that pass `keep`, each dropped one replaced by the last;
// returns the new end.
template <class Keep> MoveEntry* KeepOnly(MoveEntry* first, MoveEntry* last, Keep keep) {
    for (MoveEntry* p = first; p < last;) {
        if (keep(p->move)) ++p;
        else *p = *--last;
    }
    return last;
}

// A mating check is worth trying even when its piece hangs.
bool SafeCheck(Move m) { return (m & MatesFlag) || !CheckerEnPrise(m); }
bool CaptureOrPromotion(Move m) { return (m & CaptureOrPromotionMask) != 0; }

// Searches one list (step by step as a node of Quiesce); alpha rises as moves improve it. The
// node's score when the list ends the node: a cutoff, a mate given by one of its moves, or 0
// when the search was aborted.
std::optional<int> SearchList(int& alpha, int beta, int ply, int checkPlies, bool allCheck) {
    PlyState& ps = plyStack[ply];
    PlyState& child = plyStack[ply + 1];
    for (MoveEntry* p = ps.listBegin; p < ps.listEnd; ++p) {
        const Move m = p->move;
        ps.currentMove = m;
        MakeMove(m, ply);
        child.listBegin = ps.listEnd;
        const bool check = allCheck || SideToMoveInCheck();
        child.inCheck = check;
        if (check) {
            child.listEnd = GenerateEvasions(child.listBegin, ply + 1);
            if (child.listEnd == child.listBegin) {
                UnmakeMove(m, ply);
                const int mate = MateIn(ply);
                if (alpha < mate && mate < beta) SetSingleMovePV(ply, m);
                return mate;
            }
        }
        const int score = checkPlies > 0 || check ? -Quiesce(-beta, -alpha, ply + 1, checkPlies - 1)
                                                  : -QuiesceCaptures(-beta, -alpha, ply + 1);
        UnmakeMove(m, ply);
        if (abortSearch) return 0;
        if (score > alpha) {
            if (score >= beta) return score;
            UpdatePV(ply, m);
            alpha = score;
        }
    }
    return std::nullopt;
}

}  // namespace

int Quiesce(int alpha, int beta, int ply, int checkPlies) {
    if (!EnterNode(ply)) return 0;
    const int standPat = Evaluate(alpha, beta, ply);
    if (StandPatCutsOff(standPat, alpha, beta)) return standPat;
    if (standPat > alpha) alpha = standPat;
    PlyState& ps = plyStack[ply];
    if (ps.inCheck) {
        ps.listEnd = KeepOnly(ps.listBegin, ps.listEnd, CaptureOrPromotion);
    } else {
        ps.listEnd = FilterCaptures(ps.listBegin, GenerateCaptures(ps.listBegin, ply), GainNeeded(alpha, standPat));
    }
    if (const std::optional<int> score = SearchList(alpha, beta, ply, checkPlies, false)) return *score;
    if (checkPlies >= 1 && !ps.inCheck) {
        ps.listEnd = KeepOnly(ps.listBegin, GenerateQuietChecks(ps.listBegin, ply), SafeCheck);
        if (const std::optional<int> score = SearchList(alpha, beta, ply, checkPlies, true)) return *score;
    }
    return alpha;
}

int QuiesceCaptures(int alpha, int beta, int ply) {
    if (!EnterNode(ply)) return 0;
    const int standPat = Evaluate(alpha, beta, ply);
    if (StandPatCutsOff(standPat, alpha, beta)) return standPat;
    if (standPat > alpha) alpha = standPat;
    PlyState& ps = plyStack[ply];
    ps.listEnd = FilterCaptures(ps.listBegin, GenerateCapturesPseudo(ps.listBegin, ply), GainNeeded(alpha, standPat));
    const int mover = pos.sideToMove;
    for (MoveEntry* p = ps.listBegin; p < ps.listEnd; ++p) {
        const Move m = p->move;
        ps.currentMove = m;
        MakeMove(m, ply);
        if (IsSquareAttacked(pos.kingSquare[KingIndex(mover)], pos.sideToMove)) {
            UnmakeMove(m, ply);
            continue;
        }
        plyStack[ply + 1].listBegin = ps.listEnd;
        const int score = -QuiesceCaptures(-beta, -alpha, ply + 1);
        UnmakeMove(m, ply);
        if (abortSearch) return 0;
        if (score > alpha) {
            if (score >= beta) return score;
            UpdatePV(ply, m);
            alpha = score;
        }
    }
    return alpha;
}
