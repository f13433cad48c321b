// What the live conversations with the program (session.h) read in its output: UCI's info lines
// of a depth, xboard's thinking lines, the form of a bestmove line and the first moves of either
// side from the initial position.
#pragma once
#include <regex>
#include <string>

#include "harness.h"
#include "session.h"

namespace e2e {

// The output from `from` on, readable in a failure message.
inline std::string After(const Session& s, size_t from) { return Visible(s.Out().substr(from)); }

inline const std::regex BestMoveLine("bestmove [a-h][1-8][a-h][1-8][nbrq]?( ponder [a-h][1-8][a-h][1-8][nbrq]?)?\n");

// Waits for the next UCI info line of at least the depth; the position after it, or npos.
inline size_t WaitForDepth(Session& s, size_t from, int depth, double seconds) {
    const double deadline = s.Now() + seconds;
    static const std::regex pattern("info depth ([0-9]+) [^\n]*");
    while (s.Now() < deadline) {
        const size_t end = s.WaitFor("\n", from, deadline - s.Now());
        if (end == std::string::npos) return end;
        std::smatch m;
        const std::string line = s.Out().substr(from, end - 1 - from);
        from = end;
        if (std::regex_match(line, m, pattern) && std::stoi(m[1]) >= depth) return end;
    }
    return std::string::npos;
}

// Sends "stop" and waits for the answer: the whole bestmove line (empty when none came) and the
// seconds from the sending to its arrival; `from` moves past it.
struct Answer {
    std::string line;
    double seconds = 0;
};
inline Answer StopAndAwaitBestMove(Session& s, size_t& from, double deadline) {
    const size_t mark = s.Out().size();
    const double sent = s.Now();
    s.Send("stop");
    const size_t best = s.WaitFor("bestmove ", mark, deadline);
    if (best == std::string::npos) return {};
    const size_t end = s.WaitFor("\n", best, deadline);
    if (end == std::string::npos) return {};
    from = end;
    return {s.Out().substr(best - 9, end - best + 9), s.ArrivalOf(best) - sent};
}

// Sends "." and waits for the status line: the text after "stat01: ", its newline included
// (empty when none came); `from` moves past it.
inline std::string StatusLine(Session& s, size_t& from, double deadline) {
    const size_t mark = s.Out().size();
    s.Send(".");
    const size_t status = s.WaitFor("stat01: ", mark, deadline);
    if (status == std::string::npos) return "";
    const size_t end = s.WaitFor("\n", status, deadline);
    if (end == std::string::npos) return "";
    from = end;
    return s.Out().substr(status, end - status);
}

// An xboard thinking line: depth, score, time, nodes and the variation.
struct Thinking {
    int depth = 0, centiseconds = 0;
    std::string firstMove;
    size_t at = 0;   // where the line starts in the output
};

// The next whole thinking line that begins at or after `from`; `from` moves past it.
inline bool NextThinking(Session& s, size_t& from, Thinking& line, double seconds) {
    static const std::regex pattern("([0-9]+) -?[0-9]+ ([0-9]+) [0-9]+ ([^ \n]+)[^\n]*");
    const double deadline = s.Now() + seconds;
    for (;;) {
        size_t end = s.WaitFor("\n", from, deadline - s.Now());
        if (end == std::string::npos) return false;
        const std::string text = s.Out().substr(from, end - 1 - from);
        std::smatch m;
        const size_t start = from;
        from = end;
        if (!std::regex_match(text, m, pattern)) continue;
        line.depth = std::stoi(m[1]);
        line.centiseconds = std::stoi(m[2]);
        line.firstMove = m[3];
        line.at = start;
        return true;
    }
}

// From the initial position the first moves of the two sides never share a name: White's
// reach ranks 3 and 4, Black's ranks 5 and 6 (after 1. e4 too).
inline bool IsWhiteOpening(const std::string& move) { return std::regex_match(move, std::regex("N?[a-h][34]")); }
inline bool IsBlackOpening(const std::string& move) { return std::regex_match(move, std::regex("N?[a-h][56]")); }

}  // namespace e2e
