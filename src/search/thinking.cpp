// The thinking lines: the xboard line with mates on the interface's scale, the console's aligned
// columns with long variations wrapped, and UCI's "info" lines, written at the end of an iteration
// (with the table's use) and whenever the best move changes, and the root move being searched once
// a search has run a while. Mate scores are shown as moves to mate. With several lines, each
// iteration's are written together. A search that ends before it has printed anything (a mate
// seen while the root moves are scored, a single move, a depth limit below the first line shown)
// gets one line for an interface that reads them. Only the first search thread writes them, with
// the nodes of all threads, over the time since the search began (a ponder search's lines go on
// across the hit); UCI also gets a line a second with the counts alone once a search has run one.
#include "thinking.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/notation.h"
#include "io/output.h"
#include "io/timecontrol.h"
#include "records.h"
#include "threads.h"
#include "tt.h"

namespace {

// The interface reads a mate in n moves as 32768 - 2n.
constexpr int XboardMateOffset = 1767;
constexpr int FirstPostedIteration = 4;   // shallower iterations pass too quickly to be worth a line
constexpr int MovesPerConsoleLine = 8;
constexpr const char* ContinuationIndent = "                      ";   // 22 blanks
// A search this old shows the root move it is on: the engine panes of the interfaces fill that
// field, and in a shorter search the moves pass too quickly to be read.
constexpr int32_t CurrentMoveAfterMs = 1000;
// How often a long UCI search refreshes the interface's counts.
constexpr int32_t ProgressEveryMs = 1000;

// The best move and depth of the last UCI line, so that a line is written when the move changes.
Move reportedMove = 0;
int reportedDepth = 0;
bool searchShown = false;   // the running search has printed a line
int32_t searchBegan = 0;    // the clock's stamp at the start of the running search
int32_t countsShownMs = 0;  // when the last UCI line with the table's use was written
char leadText[16] = "";     // what the xboard lines start with, its blank included

// The counts of the running search, as every report gives them.
struct Counts {
    int32_t ms;
    int64_t nodes;
    uint64_t nps;
};
Counts SearchCounts() {
    const int32_t elapsed = ReportedMs(), ms = elapsed > 0 ? elapsed : 0;
    const int64_t nodes = SearchedNodes();
    return {ms, nodes, uint64_t(nodes) * 1000 / uint64_t(ms > 0 ? ms : 1)};
}

int ShownSelectiveDepth(int depth) { return selectiveDepth > depth ? selectiveDepth : depth; }

// A principal variation: row 0 of the table, or a line of a search with several.
struct Variation {
    const Move* moves;
    int length;
};
Variation RowZero() { return {pvTable[0], pvLength[0]}; }

// "info depth D seldepth S [multipv K] score cp X|mate N [lowerbound|upperbound] nodes N nps N
// time MS [hashfull H] pv ..."; the score is the side to move's, mates in moves. The line number
// K only when several lines are reported; the table's use on the lines of a finished pass.
void PrintUciInfo(int depth, int score, int mark, Variation pv, int lineNumber, bool passEnd) {
    if (pv.length < 1) return;
    const int n = MateDistance(score);
    const Counts counts = SearchCounts();
    char multipv[24] = "", hashfull[24] = "";
    if (lineNumber > 0) std::snprintf(multipv, sizeof multipv, " multipv %d", lineNumber);
    if (passEnd) {
        std::snprintf(hashfull, sizeof hashfull, " hashfull %d", HashFullPermille());
        countsShownMs = counts.ms;
    }
    char line[128 + 6 * PlyStackEntries];
    int length = std::snprintf(line, sizeof line,
                               "info depth %d seldepth %d%s score %s %d%s nodes %" PRId64 " nps %" PRIu64 " time %d%s pv",
                               depth, ShownSelectiveDepth(depth), multipv, n ? "mate" : "cp", n ? n : score,
                               mark > 0 ? " lowerbound" : mark < 0 ? " upperbound" : "", counts.nodes, counts.nps,
                               counts.ms, hashfull);
    for (int i = 0; i < pv.length && length < int(sizeof line) - 8; ++i)
        length += std::snprintf(line + length, sizeof line - size_t(length), " %s", MoveToCoordinate(pv.moves[i]));
    PrintMessage("%s", line);
    if (lineNumber <= 1) reportedMove = pv.moves[0];
    reportedDepth = depth;
    searchShown = true;
}

// The xboard thinking line: depth, score (mates on the interface's scale), centiseconds, nodes
// and the variation in SAN, after the lead text; the search's first move is marked by the fail.
void PrintXboardLine(int depth, int score, int mark, Variation pv) {
    const int n = MateDistance(score);
    char text[16];
    std::snprintf(text, sizeof text, "%s%s", MoveToSan(pv.moves[0], 1), mark < 0 ? "?" : mark > 0 ? "!" : "");
    const int reported = n != 0 && score > 0 ? score + XboardMateOffset
                         : n != 0 && score < 0 ? score - XboardMateOffset
                                               : score;
    const Counts counts = SearchCounts();
    const long centis = long(counts.ms / 10);
    const long long nodes = (long long)counts.nodes;
    if (MateDistance(searchScore) >= 2)
        std::printf("%d %d %ld %lld %s%s %s", depth, reported, centis, nodes, leadText, text, MateFoundText);
    else
        std::printf("%d %d %ld %lld %s%s", depth, reported, centis, nodes, leadText, text);
    for (int i = 1; i < pv.length; ++i) std::printf(" %s", MoveToSan(pv.moves[i], 0));
    std::printf("\n");
    std::fflush(stdout);
    searchShown = true;
}

// The console's line: depth, score or moves to mate, the node count and the variation, wrapped
// after every eight further moves.
void PrintConsoleLine(int score, int mark, Variation pv) {
    const int n = MateDistance(score);
    char text[16];
    std::snprintf(text, sizeof text, "%s%s", MoveToSan(pv.moves[0], 1), mark < 0 ? "?" : mark > 0 ? "!" : "");
    if (std::strlen(text) < 6) std::strncat(text, "      ", 6 - std::strlen(text));
    PrintMessage("%2d", iterationDepth);
    if (n != 0) {
        char mateText[16];
        std::snprintf(mateText, sizeof mateText, n > 0 ? "M%d" : "-M%d", n > 0 ? n : -n);
        PrintPlain(" %6s", mateText);
    } else {
        PrintPlain(" %6d", score);
    }
    PrintPlain(" %s %s", FormatCount(uint64_t(SearchedNodes())), text);
    for (int i = 1; i < pv.length; ++i) {
        PrintPlain(" %s", MoveToShortText(pv.moves[i]));
        if (i % MovesPerConsoleLine == 0 && i + 1 < pv.length) PrintMessage("%s", ContinuationIndent);
    }
}

bool ThinkingShown() { return PostMode != PostOff && iterationDepth >= FirstPostedIteration; }

}  // namespace

// Counts just below ten million whose thousands round to 10000 are shown in millions, so that
// the field keeps its five columns.
const char* FormatCount(uint64_t n) {
    static char text[24];
    const uint64_t thousands = (n + 500) / 1000;
    if (n < 100000) std::snprintf(text, sizeof text, "%5" PRIu64, n);
    else if (n < 10000000 && thousands < 10000) std::snprintf(text, sizeof text, "%4" PRIu64 "k", thousands);
    else std::snprintf(text, sizeof text, "%4" PRIu64 "m", (n + 500000) / 1000000);
    return text;
}

void PrintPassEnd(int score, int mark) {
    if (IsHelperThread()) return;   // the first thread reports the search
    if (UciMode) PrintUciInfo(iterationDepth, score, mark, RowZero(), 0, true);
    else PrintThinking(score, mark);
}

void PrintThinking(int score, int mark) {
    if (IsHelperThread()) return;
    if (UciMode) {
        // A new search starts again at the shallow depths.
        if (mark > 0 || pvTable[0][0] != reportedMove || iterationDepth < reportedDepth)
            PrintUciInfo(iterationDepth, score, mark, RowZero(), 0, false);
        return;
    }
    if (!ThinkingShown()) return;
    if (XboardMode) PrintXboardLine(iterationDepth, score, mark, RowZero());
    else PrintConsoleLine(score, mark, RowZero());
}

// UCI numbers the lines, the best first. An xboard interface takes each thinking line for the
// best so far, so there the best comes last (XBoard itself shows the lines of a depth by score,
// in whatever order they come); the console lists them best first.
void PrintLines(const RootLine* lines, int count) {
    if (IsHelperThread()) return;
    for (int k = 0; k < count; ++k) {
        const RootLine& line = lines[XboardMode ? count - 1 - k : k];
        const Variation pv = {line.pv, line.length};
        if (UciMode) PrintUciInfo(iterationDepth, line.score, 0, pv, k + 1, true);
        else if (!ThinkingShown()) return;
        else if (XboardMode) PrintXboardLine(iterationDepth, line.score, 0, pv);
        else PrintConsoleLine(line.score, 0, pv);
    }
}

void StartSearchReport() {
    searchShown = false;
    searchBegan = TimeControl.searchStart;
    countsShownMs = 0;
}

int32_t ReportedMs() { return MsBetween(searchBegan, NowMs()); }

void LeadLinesWith(const char* moveText) {
    std::snprintf(leadText, sizeof leadText, "%s%s", moveText, moveText[0] ? " " : "");
}

void ReportProgress() {
    const int32_t ms = ReportedMs();
    if (ms < ProgressEveryMs || ms - countsShownMs < ProgressEveryMs) return;
    const Counts counts = SearchCounts();
    countsShownMs = counts.ms;
    PrintMessage("info depth %d seldepth %d nodes %" PRId64 " nps %" PRIu64 " time %d hashfull %d", iterationDepth,
                 ShownSelectiveDepth(iterationDepth), counts.nodes, counts.nps, counts.ms, HashFullPermille());
}

void ReportCurrentMove(Move move, int number) {
    if (UciMode && !IsHelperThread() && ReportedMs() >= CurrentMoveAfterMs)
        PrintMessage("info currmove %s currmovenumber %d", MoveToCoordinate(move), number);
}

// UCI interfaces always read the lines; under xboard an analysis shows them, and a game does
// once the interface has asked for thinking output with "post" (without it the game's output
// stays as it always was). The console keeps its own output.
void ReportUnshownSearch(int depth, int score, Move best) {
    const bool shown = UciMode || (XboardMode && PostMode != PostOff && (TimeControl.infinite || PostRequested));
    if (searchShown || !shown) return;
    // The variation is the move alone when the last one is not about it (no iteration ran, or
    // the last was cut short before it found its move).
    if (pvLength[0] < 1 || pvTable[0][0] != best) {
        pvTable[0][0] = best;
        pvLength[0] = 1;
    }
    if (UciMode) PrintUciInfo(depth, score, 0, RowZero(), 0, false);
    else PrintXboardLine(depth, score, 0, RowZero());
}
