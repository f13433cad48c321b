// The search driver: the root moves pre-scored by a shallow search, then iterative deepening in an
// aspiration window that widens on a fail high or low, and after each iteration the decision to go
// on, by the clock, an easy move, a mate found or a root still unsettled. Between searches the
// tables are aged, or cleared when the game repeats or nears the fifty-move limit.
#include "think.h"

#include <algorithm>
#include <cinttypes>

#include "board/attacks.h"
#include "board/game.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "eval/evaluate.h"
#include "shell/output.h"
#include "shell/timecontrol.h"
#include "alphabeta.h"
#include "interrupt.h"
#include "ordering.h"
#include "thinking.h"
#include "tt.h"

namespace {

constexpr int AspirationHalfWidth = 33;
constexpr int WideningStep = 100;
constexpr int EasyMoveGap = 200;
constexpr int MaxIterationDepth = 63;
constexpr int MateIterations = 3;        // iterations run after a winning mate is seen
constexpr int FreshnessFifty = 90;       // beyond this the tables are not trusted
constexpr int HistoryAgingShift = 8;
constexpr int NoClockTest = -2147483647;

int rootAlpha = -Infinity, rootBeta = Infinity;
int easyMove = 0;

MoveEntry* RootList() { return plyStack[0].listBegin; }

// The game position repeats an earlier one, or the fifty-move count is high: what the tables
// learned may mislead, so they start empty. Otherwise they are only aged.
void RefreshTables() {
    if (IsRepetition(0, 1) || pos.fiftyCount[0] > FreshnessFifty) {
        ClearTT();
        return;
    }
    AgeTT();
    for (auto& side : historyTable)
        for (uint32_t& counter : side) counter >>= HistoryAgingShift;
    maxHistory >>= HistoryAgingShift;
    ClearPlyMoves();
}

// Plays a root move and readies ply 1 as the search expects it.
void MakeRootMove(Move move) {
    plyStack[0].currentMove = move;
    MakeMove(move, 0);
    plyStack[1].keyAt = pos.hashKey;
    plyStack[1].extFlags = 0;
}

// After a root move: has the opponent no evasion? Generates the evasions at ply 1.
bool RootMoveMates() {
    PlyState& child = plyStack[1];
    child.listEnd = GenerateEvasions(child.listBegin, 1);
    return child.listEnd == child.listBegin;
}

// Pre-scores every root move with a shallow search; a mate ends it at once.
void PreScore() {
    MoveEntry* list = RootList();
    for (int i = 0; i < rootMoveCount; ++i) {
        const Move move = list[i].move;
        MakeRootMove(move);
        plyStack[1].inCheck = SideToMoveInCheck();
        if (plyStack[1].inCheck && RootMoveMates()) {
            list[i].score = MateIn(0);
            UnmakeMove(move, 0);
            return;
        }
        const int depth = plyStack[1].inCheck ? OnePly : 0;
        list[i].score = move & DrawnFlag ? DrawScore : -AlphaBeta(-Infinity, Infinity, 1, depth, 0);
        UnmakeMove(move, 0);
    }
}

// Searches one root move, with a full-window re-search when a later move beats alpha. False
// when the move mates (nothing searched). A re-search restarts the move's node count.
bool SearchRootMove(Move move, int depth, int alpha, int window, int first, int64_t& nodesBefore, int& score) {
    MakeRootMove(move);
    if (DrawnAfterMove(0) || (move & DrawnFlag)) {
        score = DrawScore;
        pvLength[1] = 1;
        UnmakeMove(move, 0);
        return true;
    }
    plyStack[1].inCheck = SideToMoveInCheck();
    if (plyStack[1].inCheck && RootMoveMates()) {
        UnmakeMove(move, 0);
        return false;
    }
    const int ext = plyStack[1].inCheck ? 0 : -OnePly;
    score = -AlphaBeta(-window, -alpha, 1, depth + ext, 1);
    if (score > alpha && score < rootBeta && !first && !abortSearch) {
        easyMove = 0;
        rootState |= RootUnsettled;
        nodesBefore = nodeCount;
        score = -AlphaBeta(-rootBeta, -alpha, 1, depth + ext, 1);
        rootState &= ~RootUnsettled;
    }
    UnmakeMove(move, 0);
    return true;
}

// One iteration: a principal-variation loop over the root moves inside the aspiration window,
// widened and repeated on a fail high of a move or a fail low of the whole list.
void SearchRoot(int depth) {
    MoveEntry* list = RootList();
    int widenedLow = 0, widenedHigh = 0, bestIndex = 0;
    for (;;) {
        int alpha = rootAlpha, window = rootBeta, best = -Infinity, first = 1;
        for (int i = 0; i < rootMoveCount;) {
            const Move move = list[i].move;
            rootMoveIndex = i;
            int64_t nodesBefore = nodeCount;
            int score;
            if (!SearchRootMove(move, depth, alpha, window, first, nodesBefore, score)) {
                MoveToFront(list, list + i);
                searchScore = MateScore;
                return;
            }
            if (abortSearch) {
                MoveToFront(list, list + bestIndex);
                searchScore = alpha;
                return;
            }
            // The score field orders the moves by their node counts; an analysis of many minutes can
            // give one move more than it holds.
            list[i].score = int32_t(std::min<int64_t>(nodeCount - nodesBefore, INT32_MAX));
            if (score <= alpha) {
                if (first) {
                    rootState = RootFailedLow | RootUnsettled;
                    alpha = rootAlpha = score;
                    easyMove = 0;
                }
                window = alpha + 1;
                first = 0;
                ++i;
                continue;
            }
            if (move != pvTable[0][0]) rootState = RootUnsettled;
            UpdatePV(0, move);
            PrintThinking(score, score >= rootBeta ? 1 : 0);
            bestIndex = i;
            if (score < rootBeta) {
                rootAlpha = score - AspirationHalfWidth;
                rootBeta = score + AspirationHalfWidth;
                alpha = best = score;
                window = alpha + 1;
                first = 0;
                ++i;
                continue;
            }
            rootState = RootUnsettled;
            rootBeta = widenedHigh ? Infinity : score + WideningStep;
            widenedHigh = 1;
            RewardMove(move, 0, depth);
            first = 1;
            window = rootBeta;
        }
        PrintPassEnd(alpha, best <= rootAlpha ? -1 : 0);
        if (best > rootAlpha) {
            MoveToFront(list, list + bestIndex);
            searchScore = alpha;
            return;
        }
        rootBeta = rootAlpha + 1;
        rootState = RootFailedLow | RootUnsettled;
        easyMove = 0;
        rootAlpha = widenedLow ? -Infinity : rootAlpha - WideningStep;
        widenedLow = 1;
    }
}

// Whether a table move can be played in the position on the board: its moving piece is on the
// from-square and its captured piece on the to-square (or behind it, en passant).
bool FitsBoard(Move m) {
    const Square from = MoveFrom(m), to = MoveTo(m);
    const int piece = MovePiece(m), captured = MoveCaptured(m);
    if (pos.board[from] != piece) return false;
    if (pos.board[to] == captured) return true;
    if (TypeOf(piece) != Pawn || pos.board[to] != 0 || !captured) return false;
    const Square behind = SquareBehind(to, ColourOf(piece));
    return pos.board[behind] == captured;
}

// Stores the principal variation along its line so the next iteration finds its moves first.
void WritePVToTable() {
    int score = searchScore, depth = OnePly * iterationDepth, made = 0;
    for (; made < pvLength[0]; ++made) {
        const Move m = pvTable[0][made];
        if (!FitsBoard(m)) break;
        StoreTT(made, depth > 0 ? depth : 0, BoundExact, 0, score, m & MoveWithoutFlags);
        MakeMove(m, made);
        score = -score;
        depth -= OnePly;
    }
    while (made > 0) {
        --made;
        UnmakeMove(pvTable[0][made], made);
    }
}

// Between iterations: true when the driver should start the next one.
bool GoOn(int changed, int best0, int& mates) {
    if (searchScore >= MateBound) return ++mates < MateIterations;
    if (changed || TimeControl.infinite) return true;
    if (TimeControl.mode == FixedDepthMode || TimeControl.softLimit == 0) return true;
    const unsigned pct = unsigned(Elapsed(TimeControl)) * 100u / unsigned(TimeControl.softLimit);
    if (pct <= 25) return true;
    if (easyMove) return false;
    if (pct <= 50) return true;
    if (rootState == 0) return searchScore > best0 ? false : pct <= 75;
    return pct <= 200;
}

// The iterations; returns the depth of the last one searched, in full or in part.
int Iterate(int best0) {
    MoveEntry* list = RootList();
    int mates = 0;
    for (;;) {
        ++iterationDepth;
        if (iterationDepth > MaxIterationDepth) return iterationDepth - 1;
        if (!TimeControl.infinite && (iterationDepth > TimeControl.depthLimit ||
                                      (TimeControl.mode == FixedDepthMode && iterationDepth > TimeControl.fixedDepth)))
            return iterationDepth - 1;
        pvLength[0] = 0;
        const Move first = list[0].move;
        SearchRoot(OnePly * iterationDepth);
        if (abortSearch) return iterationDepth;
        const int changed = list[0].move != first;
        if (changed) easyMove = 0;
        rootState &= rootState - 1;   // the lowest flag goes: a fail low is kept one iteration more
        SortByScore(list + 1 + changed, list + rootMoveCount);
        WritePVToTable();
        if (!GoOn(changed, best0, mates)) return iterationDepth;
    }
}

}  // namespace

int rootMoveIndex = 0;
int rootState = 0;

Move Think() {
    AllotTime(TimeControl);
    if (rootMoveCount < 1) return 0;
    RefreshTables();
    RebuildPieceValues();

    PlyState& root = plyStack[0];
    root.listBegin = moveStack;
    root.listEnd = moveStack + rootMoveCount;
    for (int i = 0; i < rootMoveCount; ++i) moveStack[i] = {rootMoves[i].move, 0};
    plyStack[1].listBegin = root.listEnd;
    root.keyAt = pos.hashKey;
    root.inCheck = SideToMoveInCheck();
    root.extFlags = 0;
    pollCounter = NoClockTest;
    iterationDepth = 1;
    nodeCount = 0;
    rootMoveIndex = 0;
    selectiveDepth = 0;
    pvLength[0] = 0;   // a search without iterations leaves no variation but its report's move
    StartSearchReport();

    PreScore();
    MoveEntry* list = RootList();
    SortByScore(list, list + rootMoveCount);
    const int best0 = list[0].score;
    searchScore = best0;

    // A single legal move is played at once in a game, but an infinite search (analysis) is
    // there to show the line that follows it.
    int depth = iterationDepth;
    if (best0 < MateBound && best0 > -MateBound && (rootMoveCount > 1 || TimeControl.infinite)) {
        easyMove = rootMoveCount > 1 && best0 - list[1].score > EasyMoveGap;
        rootAlpha = -Infinity;
        rootBeta = Infinity;
        rootState = 0;
        pollCounter = 0;
        depth = Iterate(best0);
    }

    const Move best = list[0].move;
    ReportUnshownSearch(depth, searchScore, best);
    if (LogFile)
        LogLine(LogFile, "\n[think] et=%d  nodes=%" PRId64 "  move=%s  score=%d", Elapsed(TimeControl) / 10,
                nodeCount, MoveToLongText(best), searchScore);
    return best;
}
