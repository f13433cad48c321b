// The search driver: the root moves pre-scored by a shallow search, then iterative deepening in an
// aspiration window that widens on a fail high or low, and after each iteration the decision to go
// on, by the clock, an easy move, a mate found or a root still unsettled. Between searches the
// tables are aged, or cleared when the game repeats or nears the fifty-move limit.
//
// The root list holds the legal moves the interface has not left out. With several lines
// (MultiPV) each iteration searches the best of them, then the best of the others, and so on,
// each with its exact score in an aspiration window of its own; with one line, the iteration is
// the single principal-variation pass over the list. A playing level (strength.h) may search more
// lines, end the search at its node budget or depth, and play another line than the best.
#include "think.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "board/attacks.h"
#include "board/game.h"
#include "board/legality.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "eval/evaluate.h"
#include "io/output.h"
#include "io/timecontrol.h"
#include "alphabeta.h"
#include "interrupt.h"
#include "ordering.h"
#include "searchoptions.h"
#include "strength.h"
#include "thinking.h"
#include "threads.h"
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

// Shared by all search threads, written only between searches: the root moves the interface
// left out.
Move leftOut[MaxListMoves];
int leftOutCount = 0;

// Each search thread's own.
constinit thread_local int rootAlpha = -Infinity, rootBeta = Infinity;
constinit thread_local int easyMove = 0;
// The lines each iteration searches: MultiPV, or fewer when fewer moves are left.
constinit thread_local int lineCount = 1;

// The lines of the running search with several of them, the best first, and the aspiration
// window of each rank, carried from one iteration to the next as the single line's is.
constinit thread_local RootLine lines[MaxMultiPV] = {};
constinit thread_local int lineAlpha[MaxMultiPV] = {}, lineBeta[MaxMultiPV] = {};

MoveEntry* RootList() { return plyStack[0].listBegin; }

// The game position repeats an earlier one, or the fifty-move count is high: what the tables
// learned may mislead, so they start empty. Otherwise they are only aged.
void RefreshTables() {
    if (IsRepetition(0, 1) || pos.fiftyCount[0] > FreshnessFifty) {
        ClearTT();
        ClearHelperPawnTables();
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
    for (int i = 0; i < rootListCount; ++i) {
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

// One pass of principal-variation search over the root moves from index `from` on, inside the
// aspiration window, widened and repeated on a fail high of a move or a fail low of the whole
// list. The best move goes to index `from`; returns its score. With one line its thinking lines
// are printed as they come; several lines are printed together once the iteration has them all.
int SearchRoot(int depth, int from) {
    MoveEntry* list = RootList();
    const bool printed = lineCount == 1;
    int widenedLow = 0, widenedHigh = 0, bestIndex = from;
    for (;;) {
        int alpha = rootAlpha, window = rootBeta, best = -Infinity, first = 1;
        for (int i = from; i < rootListCount;) {
            const Move move = list[i].move;
            rootMoveIndex = i;
            ReportCurrentMove(move, i + 1);
            int64_t nodesBefore = nodeCount;
            int score = 0;   // SearchRootMove sets it whenever it returns true
            if (!SearchRootMove(move, depth, alpha, window, first, nodesBefore, score)) {
                MoveToFront(list + from, list + i);
                return MateScore;
            }
            if (abortSearch) {
                MoveToFront(list + from, list + bestIndex);
                return alpha;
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
            if (printed) PrintThinking(score, score >= rootBeta ? 1 : 0);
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
        if (printed) PrintPassEnd(alpha, best <= rootAlpha ? -1 : 0);
        if (best > rootAlpha) {
            MoveToFront(list + from, list + bestIndex);
            return alpha;
        }
        rootBeta = rootAlpha + 1;
        rootState = RootFailedLow | RootUnsettled;
        easyMove = 0;
        rootAlpha = widenedLow ? -Infinity : rootAlpha - WideningStep;
        widenedLow = 1;
    }
}

// Stores a principal variation of the given score along its line, from ply `from` on, so the
// next iteration finds its moves first. The line may end in a move taken from the table, which is
// played only if it is legal.
void WritePVToTable(const Move* pv, int length, int score, int from) {
    int depth = OnePly * iterationDepth, made = 0;
    for (; made < length; ++made) {
        const Move m = pv[made];
        if (!IsLegalMove(m, made)) break;
        if (made >= from) StoreTT(made, depth > 0 ? depth : 0, BoundExact, 0, score, m & MoveWithoutFlags);
        MakeMove(m, made);
        score = -score;
        depth -= OnePly;
    }
    while (made > 0) {
        --made;
        UnmakeMove(pv[made], made);
    }
}

// The variation of the line whose first move is the root entry's, as the last pass left it in
// row 0; the move alone when the pass ended without one (a mate found at the root).
void KeepLine(RootLine& line, const MoveEntry& entry, int score) {
    line.score = score;
    if (pvLength[0] < 1 || pvTable[0][0] != entry.move) {
        line.pv[0] = entry.move;
        line.length = 1;
        return;
    }
    line.length = pvLength[0];
    std::copy(pvTable[0], pvTable[0] + pvLength[0], line.pv);
}

// An iteration of several lines: line k is the best of the root moves from index k on, in the
// window of its rank; each line found takes its place among those before it by its score (an
// unstable search may score it above them), its root move with it. The time decisions are the
// first line's, so what the later lines leave of the root's state is forgotten. Returns the best
// line's score, its variation left in row 0. Cut short by the clock, the lines completed in
// this iteration stand; cut short in its first line, it is the pass with one line.
int SearchLines(int depth) {
    MoveEntry* list = RootList();
    int firstState = 0, firstEasyMove = 0, firstScore = 0, completed = 0;
    for (int k = 0; k < lineCount; ++k) {
        rootAlpha = lineAlpha[k];
        rootBeta = lineBeta[k];
        if (k > 0) {
            pvTable[0][0] = list[k].move;   // the move expected to lead the line
            rootState = 0;
        }
        pvLength[0] = 0;
        const int score = SearchRoot(depth, k);
        lineAlpha[k] = rootAlpha;
        lineBeta[k] = rootBeta;
        if (k == 0) {
            firstState = rootState;
            firstEasyMove = easyMove;
            firstScore = score;
        }
        if (abortSearch) break;
        int at = k;
        KeepLine(lines[k], list[k], score);
        for (; at > 0 && lines[at - 1].score < score; --at) {
            std::swap(lines[at - 1], lines[at]);
            std::swap(list[at - 1], list[at]);
        }
        completed = k + 1;
    }
    rootState = firstState;
    easyMove = firstEasyMove;
    if (completed == 0) return firstScore;
    if (completed == lineCount) {
        PrintLines(lines, lineCount);
        NoteLevelLines(lines, lineCount);
    }
    pvLength[0] = lines[0].length;
    std::copy(lines[0].pv, lines[0].pv + lines[0].length, pvTable[0]);
    return lines[0].score;
}

// After an iteration: every line's variation into the table, the best one last so that its
// entries win where they meet; only the best line's score is the root's.
void WriteLinesToTable() {
    if (lineCount == 1) {
        WritePVToTable(pvTable[0], pvLength[0], searchScore, 0);
        return;
    }
    for (int k = lineCount - 1; k > 0; --k) WritePVToTable(lines[k].pv, lines[k].length, lines[k].score, 1);
    WritePVToTable(pvTable[0], pvLength[0], searchScore, 0);
}

// Between iterations: true when the driver should start the next one. Only the first thread
// looks at the clock; a helper goes on until it is stopped.
bool GoOn(int changed, int best0, int& mates) {
    if (searchScore >= MateBound) return ++mates < MateIterations;
    if (changed || IsHelperThread()) return true;
    return ClockAllowsAnotherIteration(best0, easyMove);
}

// The iterations; returns the depth of the last one searched, in full or in part.
int Iterate(int best0) {
    MoveEntry* list = RootList();
    int mates = 0;
    for (;;) {
        ++iterationDepth;
        if (iterationDepth > MaxIterationDepth) return iterationDepth - 1;
        if (!IsHelperThread() && (DepthLimitReached() || LevelDepthReached(iterationDepth))) return iterationDepth - 1;
        pvLength[0] = 0;
        const Move first = list[0].move;
        searchScore = lineCount == 1 ? SearchRoot(OnePly * iterationDepth, 0) : SearchLines(OnePly * iterationDepth);
        if (abortSearch) return iterationDepth;
        const int changed = list[0].move != first;
        if (changed) easyMove = 0;
        rootState &= rootState - 1;   // the lowest flag goes: a fail low is kept one iteration more
        // Behind the lines, the moves by the work their last search took.
        SortByScore(list + (lineCount == 1 ? 1 + changed : lineCount), list + rootListCount);
        WriteLinesToTable();
        if (!GoOn(changed, best0, mates)) return iterationDepth;
    }
}

// The root records as the search expects them, with rootListCount moves at the start of the move
// stack as the root list.
void PrepareRoot() {
    PlyState& root = plyStack[0];
    root.listBegin = moveStack;
    root.listEnd = moveStack + rootListCount;
    plyStack[1].listBegin = root.listEnd;
    root.keyAt = pos.hashKey;
    root.inCheck = SideToMoveInCheck();
    root.extFlags = 0;
    nodeCount = 0;
    rootMoveIndex = 0;
    selectiveDepth = 0;
    pvLength[0] = 0;   // a search without iterations leaves no variation but its report's move
}

// The lines each iteration of a root list of `count` moves searches.
int LinesFor(int count) { return std::clamp(LevelLines(multiPVLines), 1, std::min(count, MaxMultiPV)); }

// The move the search plays: the best, or the line a level chooses, whose variation then takes
// the best one's place (it gives the reply expected) with its score.
Move PlayedMove(Move bestMove) {
    const RootLine* played = LevelChoice();
    if (!played) return bestMove;
    pvLength[0] = played->length;
    std::copy(played->pv, played->pv + played->length, pvTable[0]);
    searchScore = played->score;
    return played->pv[0];
}

// The aspiration windows of the first iteration, one for each line.
void StartIterations() {
    std::fill(lineAlpha, lineAlpha + lineCount, -Infinity);
    std::fill(lineBeta, lineBeta + lineCount, Infinity);
    rootAlpha = -Infinity;
    rootBeta = Infinity;
    rootState = 0;
    pollCounter = 0;
}

}  // namespace

int multiPVLines = 1;

constinit thread_local int rootMoveIndex = 0;
constinit thread_local int rootListCount = 0;
constinit thread_local int rootState = 0;

void LeaveOutRootMove(Move m) {
    if (!RootMoveLeftOut(m) && leftOutCount < MaxListMoves) leftOut[leftOutCount++] = m & MoveWithoutFlags;
}

void BringBackRootMove(Move m) {
    const Move* end = std::remove(leftOut, leftOut + leftOutCount, m & MoveWithoutFlags);
    leftOutCount = int(end - leftOut);
}

void BringBackRootMoves() { leftOutCount = 0; }

bool RootMoveLeftOut(Move m) {
    return std::find(leftOut, leftOut + leftOutCount, m & MoveWithoutFlags) != leftOut + leftOutCount;
}

int RootMovesToSearch() {
    int count = 0;
    for (int i = 0; i < rootMoveCount; ++i) count += !RootMoveLeftOut(rootMoves[i].move);
    return count;
}

void HelperSearch(const MoveEntry* rootList, int rootCount, int helper) {
    rootListCount = rootCount;
    for (int i = 0; i < rootCount; ++i) moveStack[i] = {rootList[i].move, 0};
    PrepareRoot();
    lineCount = LinesFor(rootCount);
    iterationDepth = 1 + helper % 2;
    easyMove = 0;
    searchScore = 0;
    StartIterations();
    Iterate(0);
}

Move Think() {
    AllotTime(TimeControl);
    rootListCount = 0;
    for (int i = 0; i < rootMoveCount; ++i)
        if (!RootMoveLeftOut(rootMoves[i].move)) moveStack[rootListCount++] = {rootMoves[i].move, 0};
    if (rootListCount < 1) return 0;
    StartLevelSearch();
    RefreshTables();
    RebuildPieceValues();

    PrepareRoot();
    pollCounter = NoClockTest;
    iterationDepth = 1;
    searchThreadsUsed = 1;
    StartSearchReport();

    PreScore();
    MoveEntry* list = RootList();
    SortByScore(list, list + rootListCount);
    const int best0 = list[0].score;
    searchScore = best0;

    // A single legal move is played at once in a game, but an infinite search (analysis) is
    // there to show the line that follows it; so is a mate in one, when several lines are asked
    // for and the others are to be shown.
    lineCount = LinesFor(rootListCount);
    int depth = iterationDepth;
    if ((best0 < MateBound || lineCount > 1) && best0 > -MateBound && (rootListCount > 1 || TimeControl.infinite)) {
        easyMove = rootListCount > 1 && best0 - list[1].score > EasyMoveGap;
        StartIterations();
        if (HelpersPayOff()) StartHelpers(list, rootListCount);
        depth = Iterate(best0);
        searchThreadsUsed = StopHelpers();
    }

    const Move best = PlayedMove(list[0].move);
    ReportUnshownSearch(depth, searchScore, best);
    if (LogFile) {
        char threads[24] = "";   // a search on one thread is logged as it always was
        if (searchThreadsUsed > 1) std::snprintf(threads, sizeof threads, "  threads=%d", searchThreadsUsed);
        LogLine(LogFile, "\n[think] et=%d  nodes=%" PRId64 "  move=%s  score=%d%s", Elapsed(TimeControl) / 10,
                nodeCount, MoveToLongText(best), searchScore, threads);
    }
    return best;
}
