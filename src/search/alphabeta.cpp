#include "alphabeta.h"

#include "../board/attacks.h"
#include "../board/game.h"
#include "../board/makemove.h"
#include "../board/movegen.h"
#include "../eval/evaluate.h"
#include "../shell/settings.h"
#include "exchange.h"
#include "interrupt.h"
#include "ordering.h"
#include "quiesce.h"
#include "records.h"
#include "tt.h"

namespace {

// Check extension by the number of replies (1 .. 5 or more).
constexpr int CheckExt[6] = {0, 12, 1, 0, 0, -1};
constexpr int NullReductionDeep = 3 * OnePly, NullReductionShallow = 2 * OnePly;
constexpr int FutilityMargin = 300, DeepFutilityMargin = 600, HopelessDeficit = 900;
constexpr int MateThreatMaterial = 200;   // the threatened side extends unless far ahead
constexpr int ExtensionStep = 8;          // mate threat and pawn push, a full step inside the zone
constexpr int LateMoveCount = 16, LateMoveReduction = -2 * OnePly;
constexpr int EnPriseCount = 3, EnPriseReduction = 8;

int Material(int side) { return pos.pieceCount[side] - pos.pieceCount[side ^ 8]; }
int Pieces(int side) { return pos.pieceCount[side + 4]; }

void UndoNullMove(int ply) {
    pos.sideToMove ^= 8;
    pos.hashKey ^= SideKey() ^ CastleEpKey[pos.epSquare[ply]];
}

// After a null move: does the opponent have a capture that wins at least `margin`?
bool OpponentThreatens(int margin, int ply) {
    MoveEntry* first = plyStack[ply].listBegin;
    MakeNullMove(ply);
    MoveEntry* last = GenerateCapturesPseudo(first, ply + 1);
    bool threat = false;
    for (MoveEntry* p = first; p < last && !threat; ++p) {
        const Move m = p->move;
        threat = OrderValue[MoveCaptured(m)] - OrderValue[MovePiece(m)] >= margin ||
                 StaticExchange(m) >= margin;
    }
    UndoNullMove(ply);
    return threat;
}

// The next move of the node by stage: hash move, good captures, then everything else.
Move NextMove(int ply) {
    PlyState& ps = plyStack[ply];
    switch (ps.stage) {
        case StageStart:
            if (ps.inCheck) {
                ps.cursor = ps.listBegin;
                OrderEvasions(ps.listBegin, ps.listEnd, ply);
                ps.stage = StageRemaining;
                break;
            }
            if (ps.hashMove && pos.board[MoveFrom(ps.hashMove)] == int(MovePiece(ps.hashMove))) {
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

// Draw by repetition, by the fifty-move rule or for want of mating material, after the move
// made at ply. A mate given on the hundredth ply is no draw.
bool DrawnAfterMove(int ply) {
    const int fifty = pos.fiftyCount[ply + 1];
    if (fifty >= 4 && IsRepetition(ply + 1, ply + 1 > 2)) return true;
    if (fifty >= 100) {
        if (!SideToMoveInCheck()) return true;
        MoveEntry* first = plyStack[ply + 1].listBegin;
        return GenerateEvasions(first, ply + 1) != first;
    }
    return pos.menCount <= 6 && MatingMaterial() == 0;
}

// Futility margin of a node not in check (0: no pruning); may lower a hopeless node's depth.
int FutilityMarginFor(int& depth, int alpha, int material, int extFlags) {
    const int us = pos.sideToMove;
    int f = 0;
    if (depth > 3 * OnePly || Pieces(us ^ 8) <= 1) f = 0;
    else if (depth <= OnePly) f = Pieces(us) >= 2 ? FutilityMargin : extFlags ? 0 : DeepFutilityMargin;
    else if (depth <= 2 * OnePly) f = extFlags ? 0 : DeepFutilityMargin;
    else if (material + HopelessDeficit <= alpha && !extFlags && Pieces(us) >= 4) {
        depth -= OnePly;
        f = DeepFutilityMargin;
    }
    return material + f > alpha ? 0 : f;
}

int SearchChild(int alpha, int beta, int ply, int depth) {
    return depth > 0 ? -AlphaBeta(-beta, -alpha, ply + 1, depth, 1)
                     : -Quiesce(-beta, -alpha, ply + 1, quiescenceCheckDepth);
}

}  // namespace

void UpdatePV(int ply, Move move) {
    pvTable[ply][ply] = move;
    pvLength[ply] = pvLength[ply + 1];
    for (int i = ply + 1; i < pvLength[ply]; ++i) pvTable[ply][i] = pvTable[ply + 1][i];
}

int IsRepetition(int ply, int oneIsEnough) {
    const uint64_t key = pos.hashKey;
    int matches = 0;
    for (int back = 4; back <= pos.fiftyCount[ply]; back += 2) {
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

int AlphaBeta(int alpha, int beta, int ply, int depth, int nullAllowed) {
    ++nodeCount;
    pvLength[ply] = ply;
    if (ply >= MaxSearchPly || MoveStackExhausted(ply)) {
        abortSearch = 1;
        return 0;
    }
    if (PollClock()) return 0;
    PlyState& ps = plyStack[ply];
    const int us = pos.sideToMove, them = us ^ 8;
    const int material = Material(us);
    const int reduction = depth > nullMoveDepth ? NullReductionDeep : NullReductionShallow;

    int mateThreat = 0;
    ProbeResult entry;
    if (ProbeTT(ply, entry)) {
        ps.hashMove = entry.move;
        mateThreat = entry.mateThreat;
        const int s = entry.score;
        if (entry.depth >= depth || (s > MateBound && entry.bound != BoundUpper)) {
            switch (entry.bound) {
                case BoundNull:
                    if (nullAllowed && s >= beta) return s;
                    break;
                case BoundLower:
                    if (s >= beta) return s;
                    break;
                case BoundUpper:
                    if (s <= alpha) return s;
                    break;
                default:
                    if (alpha < s && s < beta && ps.hashMove) {
                        pvTable[ply][ply] = ps.hashMove;
                        pvLength[ply] = ply + 1;
                    }
                    return s;
            }
        }
        if (mateThreat || (s < beta && entry.depth >= depth - reduction &&
                           (entry.bound == BoundExact || entry.bound == BoundUpper)))
            nullAllowed = 0;
    } else {
        ps.hashMove = 0;
    }

    if (!ps.inCheck && nullAllowed && Pieces(us) >= 1) {
        const int e = Evaluate(beta - 1, Infinity, ply);
        if (e >= beta) {
            if (depth > OnePly || Pieces(us) <= 3) {
                PlyState& child = plyStack[ply + 1];
                ps.currentMove = 0;
                ps.listEnd = ps.listBegin;
                child.listBegin = ps.listBegin;
                child.inCheck = 0;
                child.extFlags = 0;
                MakeNullMove(ply);
                const int score = SearchChild(beta - 1, beta, ply, depth - OnePly - reduction);
                UndoNullMove(ply);
                if (abortSearch) return 0;
                if (score >= beta) {
                    StoreTT(ply, depth, BoundNull, mateThreat, score, 0);
                    return score;
                }
                if (score < -MateBound) mateThreat = 1;
            } else if (!OpponentThreatens(e - beta, ply)) {
                StoreTT(ply, depth, BoundNull, mateThreat, e, 0);
                return e;
            }
        }
    }

    const int futility = ps.inCheck ? 0 : FutilityMarginFor(depth, alpha, material, ps.extFlags);

    if (!ps.hashMove && beta - alpha > 1 && depth > 2 * OnePly) {
        AlphaBeta(alpha, beta, ply, depth - 2 * OnePly, 0);
        if (abortSearch) return 0;
        ps.hashMove = 0;
        if (ReprobeTT(ply, entry)) {
            ps.hashMove = entry.move;
            mateThreat = entry.mateThreat;
        }
    }

    int best = -Infinity, searched = 0, pruned = 0;
    Move bestMove = 0;
    const int alpha0 = alpha;
    int window = beta;
    ps.stage = StageStart;
    const bool fullZone = ply >= 3 && ply <= iterationDepth;
    const Move incoming = plyStack[ply - 1].currentMove;
    while (const Move move = NextMove(ply)) {
        ++searched;
        ps.currentMove = move;
        MakeMove(move, ply);
        PlyState& child = plyStack[ply + 1];
        child.keyAt = pos.hashKey;
        child.listBegin = ps.listEnd;
        int score;
        if (DrawnAfterMove(ply)) {
            score = DrawScore;
            pvLength[ply + 1] = ply + 1;
        } else {
            const int check = IsSquareAttacked(pos.kingSquare[KingIndex(them)], us);
            child.inCheck = check;
            if (futility && !check && window - 1 == alpha && Material(us) + futility < alpha) {
                UnmakeMove(move, ply);
                pruned = 1;
                continue;
            }
            int ext = -OnePly, flags = 0;
            if (check) {
                child.listEnd = GenerateEvasions(child.listBegin, ply + 1);
                const long replies = child.listEnd - child.listBegin;
                if (replies == 0) {
                    UnmakeMove(move, ply);
                    score = MateScore - ply;
                    StoreTT(ply, depth, BoundExact, mateThreat, score, move);
                    if (alpha < score && score < beta) {
                        pvLength[ply] = ply + 1;
                        pvTable[ply][ply] = move;
                    }
                    return score;
                }
                const int n = replies < 5 ? int(replies) : 5;
                ext = fullZone ? CheckExt[n] : CheckExt[n] / 2 - OnePly / 2;
                if (MoveCaptured(incoming)) ext += 1;
            } else {
                const int captured = MoveCaptured(move), before = MoveCaptured(incoming);
                if (captured && TypeOf(captured) != Pawn && before && MoveTo(move) == MoveTo(incoming) &&
                    !(ps.extFlags & RecaptureFlag) && OrderValue[captured] == OrderValue[before]) {
                    ext = fullZone ? 0 : -OnePly / 2;
                    flags |= RecaptureFlag;
                }
                if (mateThreat && Material(them) < MateThreatMaterial)
                    ext += fullZone ? ExtensionStep : ExtensionStep / 2;
                const int rank = RankOf(MoveTo(move));
                if (TypeOf(MovePiece(move)) == Pawn && (rank == 1 || rank == 6)) {
                    ext += fullZone ? ExtensionStep : ExtensionStep / 2;
                    flags |= PawnPushFlag;
                }
                if (ext > 0) ext = 0;
            }
            const int mover = TypeOf(MovePiece(move));
            if (searched >= LateMoveCount && Material(us) + 100 > alpha0 && !flags && alpha == alpha0 &&
                depth > OnePly && Pieces(them) >= 2 && ply >= 2 && !ps.extFlags && !plyStack[ply - 2].extFlags)
                ext = LateMoveReduction;
            else if (!check && !MoveCaptured(move) && searched >= EnPriseCount && mover != King &&
                     IsEnPrise(mover, us, SquareAttackers(MoveTo(move))))
                ext -= EnPriseReduction;
            child.extFlags = flags;
            score = SearchChild(alpha, window, ply, depth + ext);
            if (score > alpha && searched >= 2 && (score < beta || ext < -OnePly)) {
                if (abortSearch) {
                    UnmakeMove(move, ply);
                    return 0;
                }
                if (ext < -OnePly) ext = -OnePly;
                score = SearchChild(alpha, beta, ply, depth + ext);
            }
        }
        UnmakeMove(move, ply);
        if (abortSearch) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                if (score >= beta) {
                    StoreTT(ply, depth, BoundLower, mateThreat, score, move);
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
        StoreTT(ply, depth, BoundExact, mateThreat, best, bestMove);
        RewardMove(bestMove, ply, depth);
        return best;
    }
    if (searched == 0) return DrawScore;
    const int result = pruned ? alpha : best;
    StoreTT(ply, depth, BoundUpper, mateThreat, result, 0);
    return result;
}
