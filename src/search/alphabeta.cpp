// The principal-variation search below the root. A node tries the table, then the null move,
// prunes what cannot reach alpha and deepens internally when it has no move to try first; its
// moves come in stages (hash move, captures that do not lose, the rest), each extended or reduced
// in twelfths of a ply. The draw tests and the principal variation's bookkeeping live here too.
#include "alphabeta.h"

#include <cassert>
#include <optional>

#include "board/attacks.h"
#include "board/game.h"
#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "exchange.h"
#include "interrupt.h"
#include "ordering.h"
#include "premove.h"
#include "quiesce.h"
#include "records.h"
#include "searchoptions.h"
#include "tt.h"

int quiescenceCheckDepth = 0;
int nullMoveDepth = 6 * OnePly;

namespace {

// Depths count twelfths of a ply, so that extensions and reductions can be fractions of one.
constexpr int TwelfthPly = OnePly / 12;
// Check extension by the number of replies (1 .. 5 or more).
constexpr int CheckExt[6] = {0, OnePly, TwelfthPly, 0, 0, -TwelfthPly};
constexpr int CheckAfterCaptureBonus = TwelfthPly;
constexpr int NullReductionDeep = 3 * OnePly, NullReductionShallow = 2 * OnePly;
constexpr int FutilityMargin = 300, DeepFutilityMargin = 600, HopelessDeficit = 900;
constexpr int MateThreatMaterial = 200;   // the threatened side extends unless far ahead
constexpr int ExtensionStep = 2 * OnePly / 3;   // mate threat and pawn push, a full step inside the zone
constexpr int LateMoveCount = 16, LateMoveReduction = -2 * OnePly;
constexpr int LateMoveSlack = 100;        // a pawn: no late-move reduction when that far behind alpha
constexpr int EnPriseCount = 3, EnPriseReduction = 2 * OnePly / 3;

int Material(int side) { return MaterialOf(side) - MaterialOf(Opponent(side)); }
int Pieces(int side) { return PiecesOf(side); }

// After a null move: does the opponent have a capture that wins at least `margin`?
bool OpponentThreatens(int margin, int ply) {
    MoveEntry* first = plyStack[ply].listBegin;
    MakeNullMove(ply);
    MoveEntry* last = GenerateCapturesPseudo(first, ply + 1);
    bool threat = false;
    for (MoveEntry* p = first; p < last && !threat; ++p)
        threat = CaptureGain(p->move) >= margin ||
                 (ExchangeCeiling(p->move) >= margin && StaticExchange(p->move) >= margin);
    UnmakeNullMove(ply);
    return threat;
}

// The next move of the node by stage: hash move, good captures, then everything else.
Move NextMove(int ply) {
    PlyState& ps = plyStack[ply];
    // Most calls come in the last stage, which only walks the ordered list.
    if (ps.stage == StageRemaining) return ps.cursor < ps.listEnd ? (ps.cursor++)->move : 0;
    switch (ps.stage) {
        case StageStart:
            if (ps.inCheck) {
                ps.cursor = ps.listBegin;
                OrderEvasions(ps.listBegin, ps.listEnd, ply);
                ps.stage = StageRemaining;
                break;
            }
            if (ps.hashMove && IsLegalMove(ps.hashMove, ply)) {
                ps.stage = StageHashMove;
                ps.listEnd = ps.listBegin;
                return ps.hashMove;
            }
            ps.hashMove = 0;
            [[fallthrough]];
        case StageHashMove:
            ps.cursor = ps.listBegin;
            ps.listEnd = GenerateCaptures(ps.listBegin, ply);
            if (ps.hashMove & CaptureOrPromotionMask) DropMove(ps.listBegin, ps.listEnd, ply);
            OrderCaptures(ps.listBegin, ps.listEnd);
            ps.stage = StageCaptures;
            [[fallthrough]];
        case StageCaptures:
            if (ps.cursor < ps.listEnd && ps.cursor->score >= 0) return (ps.cursor++)->move;
            ps.listEnd = GenerateQuiet(ps.listEnd, ply);
            if (ps.hashMove) DropMove(ps.cursor, ps.listEnd, ply);
            OrderQuiets(ps.cursor, ps.listEnd, ply);
            ps.stage = StageRemaining;
            break;
        default: break;
    }
    return ps.cursor < ps.listEnd ? (ps.cursor++)->move : 0;
}

// A node not in check, three plies from the horizon and a queen or more behind alpha with
// pieces to spare, is searched one ply shallower and pruned as a two-ply node.
bool IsHopeless(int depth, int alpha, int material, int extFlags) {
    const int us = pos.sideToMove;
    return depth > 2 * OnePly && depth <= 3 * OnePly && Pieces(Opponent(us)) > 1 &&
           material + HopelessDeficit <= alpha && !extFlags && Pieces(us) >= 4;
}

// Futility margin of a node not in check (0: no pruning).
int FutilityMarginFor(int depth, int alpha, int material, int extFlags) {
    const int us = pos.sideToMove;
    int f = 0;
    if (depth > 2 * OnePly || Pieces(Opponent(us)) <= 1) f = 0;
    else if (depth <= OnePly) f = Pieces(us) >= 2 ? FutilityMargin : extFlags ? 0 : DeepFutilityMargin;
    else f = extFlags ? 0 : DeepFutilityMargin;
    return material + f > alpha ? 0 : f;
}

int SearchChild(int alpha, int beta, int ply, int depth) {
    return depth > 0 ? -AlphaBeta(-beta, -alpha, ply + 1, depth, 1)
                     : -Quiesce(-beta, -alpha, ply + 1, quiescenceCheckDepth);
}

// What a node carries from one step of its procedure to the next.
struct Node {
    int alpha, beta, ply, depth, nullAllowed;
    int material = 0;      // the side to move's material lead
    int reduction = 0;     // the null move's depth reduction
    int mateThreat = 0;    // a null move was met by a mate threat
};

// The table probe: the node's score when a hit ends the node. Leaves the entry's move (or 0) in
// the ply's hashMove for the move picker and may forbid the null move.
std::optional<int> ProbeEndsNode(Node& node) {
    PlyState& ps = plyStack[node.ply];
    ProbeResult entry;
    if (!ProbeTT(node.ply, entry)) {
        ps.hashMove = 0;
        return std::nullopt;
    }
    ps.hashMove = entry.move;
    node.mateThreat = entry.mateThreat;
    const int s = entry.score;
    if (entry.depth >= node.depth || (s > MateBound && entry.bound != BoundUpper)) {
        switch (entry.bound) {
            case BoundNull: if (node.nullAllowed && s >= node.beta) return s; break;
            case BoundLower: if (s >= node.beta) return s; break;
            case BoundUpper: if (s <= node.alpha) return s; break;
            default:
                if (node.alpha < s && s < node.beta && ps.hashMove && IsLegalMove(ps.hashMove, node.ply))
                    SetSingleMovePV(node.ply, ps.hashMove);
                return s;
        }
    }
    if (node.mateThreat || (s < node.beta && entry.depth >= node.depth - node.reduction &&
                            (entry.bound == BoundExact || entry.bound == BoundUpper)))
        node.nullAllowed = 0;
    return std::nullopt;
}

// The null move, or at low depth the static threat test: the node's score when passing the turn
// still holds beta (0 when the search was aborted); may discover a mate threat.
std::optional<int> NullMoveEndsNode(Node& node) {
    PlyState& ps = plyStack[node.ply];
    const int us = pos.sideToMove, ply = node.ply, beta = node.beta;
    if (ps.inCheck || !node.nullAllowed || Pieces(us) < 1) return std::nullopt;
    const int e = Evaluate(beta - 1, Infinity, ply);
    if (e < beta) return std::nullopt;
    if (node.depth <= OnePly && Pieces(us) >= 4) {
        if (OpponentThreatens(e - beta, ply)) return std::nullopt;
        StoreTT(ply, node.depth, BoundNull, node.mateThreat, e, 0);
        return e;
    }
    PlyState& child = plyStack[ply + 1];
    ps.currentMove = 0;
    ps.listEnd = ps.listBegin;
    child.listBegin = ps.listBegin;
    child.inCheck = 0;
    child.extFlags = 0;
    MakeNullMove(ply);
    const int score = SearchChild(beta - 1, beta, ply, node.depth - OnePly - node.reduction);
    UnmakeNullMove(ply);
    if (abortSearch) return 0;
    if (score >= beta) {
        StoreTT(ply, node.depth, BoundNull, node.mateThreat, score, 0);
        return score;
    }
    if (score < -MateBound) node.mateThreat = 1;
    return std::nullopt;
}

// A move's change of depth (negative: a reduction) and the flags its child inherits.
struct Extension {
    int depth;
    int flags;
};

// The extension of a move that does not give check: a recapture, a mate threat to answer, a
// pawn reaching the rank before promotion.
Extension QuietExtension(const Node& node, Move move, bool fullZone) {
    const PlyState& ps = plyStack[node.ply];
    const Move incoming = plyStack[node.ply - 1].currentMove;
    const int them = pos.sideToMove;
    int ext = -OnePly, flags = 0;
    const int captured = MoveCaptured(move), before = MoveCaptured(incoming);
    if (captured && TypeOf(captured) != Pawn && before && MoveTo(move) == MoveTo(incoming) &&
        !(ps.extFlags & RecaptureFlag) && MaterialValue[captured] == MaterialValue[before]) {
        ext = fullZone ? 0 : -OnePly / 2;
        flags |= RecaptureFlag;
    }
    if (node.mateThreat && Material(them) < MateThreatMaterial) ext += fullZone ? ExtensionStep : ExtensionStep / 2;
    const int rank = RankOf(MoveTo(move));
    if (TypeOf(MovePiece(move)) == Pawn && (rank == 1 || rank == 6)) {
        ext += fullZone ? ExtensionStep : ExtensionStep / 2;
        flags |= PawnPushFlag;
    }
    return {ext > 0 ? 0 : ext, flags};
}

// Check extension by the number of replies; more for a check right after a capture.
int CheckExtension(long replies, bool fullZone, Move incoming) {
    const int n = replies < 5 ? int(replies) : 5;
    int ext = fullZone ? CheckExt[n] : CheckExt[n] / 2 - OnePly / 2;
    if (MoveCaptured(incoming)) ext += CheckAfterCaptureBonus;
    return ext;
}

// Late moves that change nothing are searched two plies shallower; a quiet move onto a square
// where it hangs loses two thirds of a ply. The move is already made: `moved` is the side that
// played it, `toMove` the side to answer it.
int Reduce(const Node& node, Move move, Extension ext, int searched, int alpha0, int alpha, bool check) {
    const int toMove = pos.sideToMove, moved = Opponent(toMove), ply = node.ply;
    if (searched >= LateMoveCount && Material(moved) + LateMoveSlack > alpha0 && !ext.flags && alpha == alpha0 &&
        node.depth > OnePly && Pieces(toMove) >= 2 && ply >= 2 && !plyStack[ply].extFlags &&
        !plyStack[ply - 2].extFlags)
        return LateMoveReduction;
    const int piece = TypeOf(MovePiece(move));
    if (!check && !MoveCaptured(move) && searched >= EnPriseCount && piece != King &&
        IsEnPrise(piece, moved, AttackersOf(MoveTo(move))))
        return ext.depth - EnPriseReduction;
    return ext.depth;
}

// PrunedUnmade, inlined into the move loop, where every move of a futile node passes it: a call
// there costs the bench about 0.6 % more instructions.
[[gnu::always_inline]] inline bool PrunedBeforeMaking(Move move, int ply, int margin, int alpha) {
    const int us = pos.sideToMove, captured = MoveCaptured(move);
    if (Material(us) + MaterialValue[captured] + margin >= alpha) return false;
    const uint64_t key = KeyAfter(move, ply);
    if (!key) return false;
    const int men = pos.menCount - (captured != 0);
    if (DrawRuleAfterMove(key, FiftyCountAfter(move, ply), men, ply) != DrawRule::None) return false;
    if (GivesCheck(move)) return false;
#ifndef NDEBUG
    MakeMove(move, ply);
    assert(pos.hashKey == key && !DrawnAfterMove(ply) && !SideToMoveInCheck() && Material(us) + margin < alpha);
    UnmakeMove(move, ply);
#endif
    PlyState& child = plyStack[ply + 1];
    child.keyAt = key;
    child.listBegin = plyStack[ply].listEnd;
    child.inCheck = 0;
    return true;
}

// The move made at the node's ply checkmates: the node's result, stored and, inside the window,
// the move alone as its principal variation.
int MateByMove(const Node& node, int alpha, Move move) {
    const int ply = node.ply, score = MateIn(ply);
    StoreTT(ply, node.depth, BoundExact, node.mateThreat, score, move);
    if (alpha < score && score < node.beta) SetSingleMovePV(ply, move);
    return score;
}

// The search of a move already made, in the node's current window (a null window after the
// first move); a move that beats alpha there is searched again in the full window, a deeply
// reduced one then only one ply shallower.
int SearchMove(int alpha, int beta, int window, int ply, int depth, int ext, int searched) {
    const int score = SearchChild(alpha, window, ply, depth + ext);
    if (score > alpha && searched >= 2 && (score < beta || ext < -OnePly) && !abortSearch)
        return SearchChild(alpha, beta, ply, depth + (ext < -OnePly ? -OnePly : ext));
    return score;
}

// The move loop and the node's result.
int SearchMoves(Node& node, int futility) {
    const int ply = node.ply, beta = node.beta, depth = node.depth;
    PlyState& ps = plyStack[ply];
    const int us = pos.sideToMove;
    int alpha = node.alpha, best = -Infinity, searched = 0, pruned = 0, window = beta;
    const int alpha0 = alpha;
    Move bestMove = 0;
    ps.stage = StageStart;
    const bool fullZone = ply >= 3 && ply <= iterationDepth;
    const Move incoming = plyStack[ply - 1].currentMove;
    while (const Move move = NextMove(ply)) {
        ++searched;
        ps.currentMove = move;
        if (futility && window - 1 == alpha && PrunedBeforeMaking(move, ply, futility, alpha)) {
            pruned = 1;
            continue;
        }
        MakeMove(move, ply);
        PrefetchTT(pos.hashKey);   // the child probes the table after the draw and check tests
        PlyState& child = plyStack[ply + 1];
        child.keyAt = pos.hashKey;
        child.listBegin = ps.listEnd;
        int score;
        if (DrawnAfterMove(ply)) {
            score = DrawScore;
            pvLength[ply + 1] = ply + 1;
        } else {
            const int check = SideToMoveInCheck();
            child.inCheck = check;
            if (futility && !check && window - 1 == alpha && Material(us) + futility < alpha) {
                UnmakeMove(move, ply);
                pruned = 1;
                continue;
            }
            if (check) {
                child.listEnd = GenerateEvasions(child.listBegin, ply + 1);
                if (child.listEnd == child.listBegin) {
                    UnmakeMove(move, ply);
                    return MateByMove(node, alpha, move);
                }
            }
            const Extension ext = check ? Extension{CheckExtension(child.listEnd - child.listBegin, fullZone, incoming), 0}
                                        : QuietExtension(node, move, fullZone);
            child.extFlags = ext.flags;
            score = SearchMove(alpha, beta, window, ply, depth, Reduce(node, move, ext, searched, alpha0, alpha, check),
                               searched);
        }
        UnmakeMove(move, ply);
        if (abortSearch) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                if (score >= beta) {
                    StoreTT(ply, depth, BoundLower, node.mateThreat, score, move);
                    RewardMove(move, ply, depth);
                    return score;
                }
                UpdatePV(ply, move);
                bestMove = move;
                alpha = score;
            }
        }
        window = alpha + 1;
    }
    if (bestMove) {
        StoreTT(ply, depth, BoundExact, node.mateThreat, best, bestMove);
        RewardMove(bestMove, ply, depth);
        return best;
    }
    if (searched == 0) return DrawScore;
    const int result = pruned ? alpha : best;
    StoreTT(ply, depth, BoundUpper, node.mateThreat, result, 0);
    return result;
}

}  // namespace

bool PrunedUnmade(Move move, int ply, int margin, int alpha) { return PrunedBeforeMaking(move, ply, margin, alpha); }

void SetSingleMovePV(int ply, Move move) {
    pvTable[ply][ply] = move;
    pvLength[ply] = ply + 1;
}

void UpdatePV(int ply, Move move) {
    pvTable[ply][ply] = move;
    pvLength[ply] = pvLength[ply + 1];
    for (int i = ply + 1; i < pvLength[ply]; ++i) pvTable[ply][i] = pvTable[ply + 1][i];
}

int RepeatsEarlier(uint64_t key, int fifty, int ply, int oneIsEnough) {
    int matches = 0;
    for (int back = 4; back <= fifty; back += 2) {
        const int q = ply - back;
        uint64_t earlier;
        if (q >= 0) {
            earlier = plyStack[q].keyAt;
        } else {
            if (gamePly + q < 0) break;
            earlier = GameHistory[gamePly + q].key;
        }
        if (earlier == key && (oneIsEnough || ++matches == 2)) return 1;
    }
    return 0;
}

int IsRepetition(int ply, int oneIsEnough) { return RepeatsEarlier(pos.hashKey, pos.fiftyCount[ply], ply, oneIsEnough); }

bool DrawnAfterMove(int ply) {
    switch (DrawRuleAfterMove(pos.hashKey, pos.fiftyCount[ply + 1], pos.menCount, ply)) {
        case DrawRule::Repetition: return true;
        case DrawRule::FiftyMoves: {
            if (!SideToMoveInCheck()) return true;
            MoveEntry* first = plyStack[ply + 1].listBegin;
            return GenerateEvasions(first, ply + 1) != first;
        }
        case DrawRule::FewMen: return MatingMaterial() == 0;
        default: return false;
    }
}

int AlphaBeta(int alpha, int beta, int ply, int depth, int nullAllowed) {
    if (!EnterNode(ply) || PollClock()) return 0;
    Node node{alpha, beta, ply, depth, nullAllowed};
    node.material = Material(pos.sideToMove);
    node.reduction = depth > nullMoveDepth ? NullReductionDeep : NullReductionShallow;
    if (const std::optional<int> score = ProbeEndsNode(node)) return *score;
    if (const std::optional<int> score = NullMoveEndsNode(node)) return *score;
    PlyState& ps = plyStack[ply];
    if (!ps.inCheck && IsHopeless(node.depth, alpha, node.material, ps.extFlags)) node.depth -= OnePly;
    const int futility = ps.inCheck ? 0 : FutilityMarginFor(node.depth, alpha, node.material, ps.extFlags);
    // Internal deepening: without a hash move a wide-window node first searches two plies
    // shallower, and the move that search stores becomes the ply's hashMove.
    if (!ps.hashMove && beta - alpha > 1 && node.depth > 2 * OnePly) {
        AlphaBeta(alpha, beta, ply, node.depth - 2 * OnePly, 0);
        if (abortSearch) return 0;
        ps.hashMove = 0;
        ProbeResult entry;
        if (ReprobeTT(ply, entry)) {
            ps.hashMove = entry.move;
            node.mateThreat = entry.mateThreat;
        }
    }
    return SearchMoves(node, futility);
}
