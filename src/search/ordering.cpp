// Move ordering: captures by their material gain or their exchange, quiet moves by killers and
// history, evasions with captures and killers first and the hash move before all; and the reward
// of a move that proved best. The lists are short, so sorting is by insertion.
#include "ordering.h"

#include "board/position.h"
#include "exchange.h"
#include "records.h"

void SortByScore(MoveEntry* first, MoveEntry* last) {
    for (MoveEntry* p = first + 1; p < last; ++p) {
        const MoveEntry entry = *p;
        MoveEntry* q = p;
        for (; q > first && q[-1].score < entry.score; --q) *q = q[-1];
        *q = entry;
    }
}

void MoveToFront(MoveEntry* first, MoveEntry* p) {
    const MoveEntry entry = *p;
    for (; p > first; --p) *p = p[-1];
    *first = entry;
}

void OrderCaptures(MoveEntry* first, MoveEntry* last) {
    for (MoveEntry* p = first; p < last; ++p) {
        const Move m = p->move;
        int32_t score = CaptureGain(m);
        if (score <= 0) score = StaticExchange(m);
        p->score = score;
    }
    SortByScore(first, last);
}

void OrderQuiets(MoveEntry* first, MoveEntry* last, int ply) {
    const PlyState& ps = plyStack[ply];
    const uint32_t* history = historyTable[pos.sideToMove >> 3];
    // Most moves have no history yet, and 0 is the lowest score: those go behind the others as
    // the scores are made, in their order and without a branch, so only the others need sorting.
    static constinit thread_local MoveEntry unscored[MaxListMoves] = {};
    MoveEntry* scored = first;
    int zeros = 0;
    for (MoveEntry* p = first; p < last; ++p) {
        MoveEntry e = *p;
        const Move m = e.move;
        if (m == ps.killer1) e.score = int32_t(maxHistory + 2);
        else if (m == ps.killer2) e.score = int32_t(maxHistory + 1);
        else e.score = int32_t(history[HistoryIndex(m)]);
        unscored[zeros] = e;
        *scored = e;
        zeros += e.score == 0;
        scored += e.score != 0;
    }
    for (int i = 0; i < zeros; ++i) scored[i] = unscored[i];
    SortByScore(first, scored);
}

void OrderEvasions(MoveEntry* first, MoveEntry* last, int ply) {
    const PlyState& ps = plyStack[ply];
    for (MoveEntry* p = first; p < last; ++p) {
        const Move m = p->move;
        if (MoveCaptured(m) || m == ps.killer1 || m == ps.killer2) MoveToFront(first, p);
    }
    if (!ps.hashMove) return;
    for (MoveEntry* p = first; p < last; ++p)
        if (p->move == ps.hashMove) {
            MoveToFront(first, p);
            return;
        }
}

void DropMove(MoveEntry* first, MoveEntry* last, int ply) {
    PlyState& ps = plyStack[ply];
    for (MoveEntry* p = first; p < last; ++p)
        if (p->move == ps.hashMove) {
            *p = last[-1];
            ps.listEnd = last - 1;
            ps.hashMove = 0;
            return;
        }
}

void RewardMove(Move move, int ply, int depth) {
    if (move & CaptureOrPromotionMask) return;
    uint32_t& counter = historyTable[pos.sideToMove >> 3][HistoryIndex(move)];
    counter += uint32_t(depth * depth / (OnePly * OnePly));
    if (counter > maxHistory) maxHistory = counter;
    PlyState& ps = plyStack[ply];
    if (move != ps.killer1) {
        ps.killer2 = ps.killer1;
        ps.killer1 = move;
    }
}
