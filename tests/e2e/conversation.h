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

// The rest of the line after the next `marker` at or after `from`, without its newline (empty
// when none came in time); `from` moves past the line, and `at`, when given, is where the rest
// begins.
inline std::string RestOfLineAfter(Session& s, const std::string& marker, size_t& from, double seconds,
                                   size_t* at = nullptr) {
    const size_t start = s.WaitFor(marker, from, seconds);
    if (start == std::string::npos) return "";
    const size_t end = s.WaitFor("\n", start, seconds);
    if (end == std::string::npos) return "";
    from = end;
    if (at) *at = start;
    return s.Out().substr(start, end - 1 - start);
}

// The next whole bestmove line at or after `from`, its newline included (empty when none came);
// `from` moves past it.
inline std::string AwaitBestMove(Session& s, size_t& from, double seconds, size_t* at = nullptr) {
    const std::string rest = RestOfLineAfter(s, "bestmove ", from, seconds, at);
    return rest.empty() ? "" : "bestmove " + rest + "\n";
}

// Sends "stop" and waits for the answer: the whole bestmove line (empty when none came) and the
// seconds from the sending to its arrival; `from` moves past it.
struct Answer {
    std::string line;
    double seconds = 0;
};
inline Answer StopAndAwaitBestMove(Session& s, size_t& from, double deadline) {
    size_t scan = s.Out().size(), best = 0;
    const double sent = s.Now();
    s.Send("stop");
    const std::string line = AwaitBestMove(s, scan, deadline, &best);
    if (line.empty()) return {};
    from = scan;
    return {line, s.ArrivalOf(best) - sent};
}

// Sends "." and waits for the status line: the text after "stat01: ", its newline included
// (empty when none came); `from` moves past it.
inline std::string StatusLine(Session& s, size_t& from, double deadline) {
    size_t scan = s.Out().size();
    s.Send(".");
    const std::string rest = RestOfLineAfter(s, "stat01: ", scan, deadline);
    if (rest.empty()) return "";
    from = scan;
    return rest + "\n";
}

// Far above what one thread of this engine searches in a second on any machine: a rate above it
// counts the nodes and the time of a report over different spans.
inline constexpr long long MostNodesPerSecond = 50000000;

// An xboard thinking line: depth, score, time, nodes and the variation.
struct Thinking {
    int depth = 0, centiseconds = 0;
    long long nodes = 0;
    std::string firstMove;
    size_t at = 0;   // where the line starts in the output
};

// The next whole thinking line that begins at or after `from`; `from` moves past it.
inline bool NextThinking(Session& s, size_t& from, Thinking& line, double seconds) {
    static const std::regex pattern("([0-9]+) -?[0-9]+ ([0-9]+) ([0-9]+) ([^ \n]+)[^\n]*");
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
        line.nodes = std::stoll(m[3]);
        line.firstMove = m[4];
        line.at = start;
        return true;
    }
}

// From the initial position the first moves of the two sides never share a name: White's
// reach ranks 3 and 4, Black's ranks 5 and 6 (after 1. e4 too).
inline bool IsWhiteOpening(const std::string& move) { return std::regex_match(move, std::regex("N?[a-h][34]")); }
inline bool IsBlackOpening(const std::string& move) { return std::regex_match(move, std::regex("N?[a-h][56]")); }

}  // namespace e2e
