// kolva-referee: plays one game between two UCI engines on a clock and judges it with kolva's own
// rules of the game (legality, mate, stalemate, repetition, the fifty moves, dead positions).
//
//   kolva-referee BASE INC "MOVES" WHITE BLACK
//
// BASE and INC are seconds (fractions allowed); MOVES the opening, coordinate moves from the
// initial position ("" for none); WHITE and BLACK each a program and its options, separated by
// commas: "/usr/games/stockfish,UCI_LimitStrength=true,UCI_Elo=1500"; the item "go=WORDS" adds
// those words to every "go" it gets (e.g. "go=nodes 5000", a node limit per move). An engine
// loses by running out of its clock (its bestmove later than its time left), by an illegal or
// missing move, or by dying. Games of more than MaxPlies plies are drawn. Prints the moves in
// SAN, then the line "moves" with them in coordinates, the line "result 1-0|0-1|1/2-1/2 REASON"
// with the engines' average nodes and milliseconds per move, and last "lowest clock W B": the
// least each engine had left on its clock as one of its moves came (before the increment).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/game.h"
#include "board/position.h"
#include "board/notation.h"
#include "board/tables.h"
#include "eval/evaluate.h"

namespace {

constexpr int MaxPlies = 600;
constexpr int ReadSlackMs = 1000;   // how long past its clock the referee waits for a move

struct Engine {
    std::string program;
    std::vector<std::pair<std::string, std::string>> options;
    std::string goWords;   // added to every "go"
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string buffer;
    int64_t clockMs = 0, nodes = 0, lastNodes = 0, spentMs = 0;
    int64_t lowestMs = INT64_MAX;   // the least left on the clock as a move came
    int moves = 0;
};

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Engine ParseEngine(const std::string& text) {
    Engine e;
    size_t start = 0, comma = text.find(',');
    e.program = text.substr(0, comma);
    while (comma != std::string::npos) {
        start = comma + 1;
        comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t eq = item.find('=');
        const std::string name = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
        if (name == "go") e.goWords += " " + value;
        else e.options.emplace_back(name, value);
    }
    return e;
}

bool Start(Engine& e) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
    e.pid = fork();
    if (e.pid < 0) return false;
    if (e.pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        execl(e.program.c_str(), e.program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    e.in = toChild[1];
    e.out = fromChild[0];
    return true;
}

void Send(Engine& e, const std::string& line) {
    const std::string text = line + "\n";
    if (write(e.in, text.data(), text.size()) != ssize_t(text.size())) { /* a dead engine: read fails */ }
}

// The next line of the engine's output, waiting until the deadline; false on timeout or its end.
bool ReadLine(Engine& e, int64_t deadline, std::string& line) {
    for (;;) {
        const size_t newline = e.buffer.find('\n');
        if (newline != std::string::npos) {
            line = e.buffer.substr(0, newline);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            e.buffer.erase(0, newline + 1);
            return true;
        }
        const int64_t left = deadline - NowMs();
        if (left <= 0) return false;
        pollfd p{e.out, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0) continue;
        char chunk[4096];
        const ssize_t n = read(e.out, chunk, sizeof chunk);
        if (n <= 0) return false;
        e.buffer.append(chunk, size_t(n));
    }
}

bool WaitFor(Engine& e, const char* prefix, int64_t deadline) {
    std::string line;
    while (ReadLine(e, deadline, line))
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

bool Handshake(Engine& e) {
    if (!Start(e)) return false;
    Send(e, "uci");
    if (!WaitFor(e, "uciok", NowMs() + 10000)) return false;
    for (const auto& [name, value] : e.options) Send(e, "setoption name " + name + " value " + value);
    Send(e, "ucinewgame");
    Send(e, "isready");
    return WaitFor(e, "readyok", NowMs() + 10000);
}

void Stop(Engine& e) {
    if (e.pid <= 0) return;
    Send(e, "quit");
    for (int i = 0; i < 50 && waitpid(e.pid, nullptr, WNOHANG) == 0; ++i) usleep(20000);
    if (waitpid(e.pid, nullptr, WNOHANG) == 0) {
        kill(e.pid, SIGKILL);
        waitpid(e.pid, nullptr, 0);
    }
}

// The engine's move text and the time it took; empty when it forfeits.
std::string AskMove(Engine& e, const Engine& other, bool white, int64_t incMs, const std::string& position) {
    Send(e, position);
    const int64_t w = white ? e.clockMs : other.clockMs, b = white ? other.clockMs : e.clockMs;
    const int64_t start = NowMs();
    Send(e, "go wtime " + std::to_string(w) + " btime " + std::to_string(b) + " winc " + std::to_string(incMs) +
                " binc " + std::to_string(incMs) + e.goWords);
    std::string line;
    while (ReadLine(e, start + e.clockMs + ReadSlackMs, line)) {
        const size_t at = line.find(" nodes ");
        if (line.rfind("info", 0) == 0 && at != std::string::npos) e.lastNodes = std::atoll(line.c_str() + at + 7);
        if (line.rfind("bestmove ", 0) != 0) continue;
        const int64_t spent = NowMs() - start;
        e.clockMs -= spent;
        e.spentMs += spent;
        if (e.clockMs < e.lowestMs) e.lowestMs = e.clockMs;
        e.nodes += e.lastNodes;
        e.lastNodes = 0;
        ++e.moves;
        if (e.clockMs < 0) return "";
        e.clockMs += incMs;
        const size_t end = line.find(' ', 9);
        return line.substr(9, end == std::string::npos ? std::string::npos : end - 9);
    }
    e.clockMs = -1;
    return "";
}

const char* ResultText(int result, bool whiteToMove) {
    switch (result) {
    case BlackIsMated: return "1-0 mate";
    case WhiteIsMated: return "0-1 mate";
    case Stalemate: return "1/2-1/2 stalemate";
    case ThreefoldRepetition: return "1/2-1/2 repetition";
    case FiftyMoveRule: return "1/2-1/2 fifty";
    case InsufficientForce: return "1/2-1/2 material";
    default: return whiteToMove ? "0-1 forfeit" : "1-0 forfeit";
    }
}

// Prints the move in SAN with its number, plays it and notes it in coordinates; returns what
// PlayGameMove says of the game.
int PlayAndPrint(Move m, const char* text, std::string& played) {
    if (pos.sideToMove == White) std::printf("%s%d. ", played.empty() ? "" : " ", pos.moveNumber);
    else std::printf(played.empty() ? "%d... " : " ", pos.moveNumber);
    std::printf("%s", MoveToSan(m, 1));
    played += std::string(played.empty() ? "" : " ") + text;
    return PlayGameMove(m);
}

// Plays the opening moves; false when one of them is not legal or ends the game.
bool PlayOpening(const char* moves, std::string& played) {
    char text[16];
    int used = 0;
    for (const char* p = moves; std::sscanf(p, "%15s%n", text, &used) == 1; p += used) {
        const int32_t m = ParseMove(text, rootMoves, rootMoves + rootMoveCount);
        if (m < 0 || PlayAndPrint(Move(m), text, played) != GameGoesOn) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: kolva-referee BASE INC \"MOVES\" WHITE BLACK\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    if (!AcquireBoardTables()) return 1;
    InitBoardTables();
    InitPawnSideInfo();
    const int64_t baseMs = int64_t(std::atof(argv[1]) * 1000), incMs = int64_t(std::atof(argv[2]) * 1000);
    SetupFromFEN(InitialFen);
    std::string played;
    if (!PlayOpening(argv[3], played)) {
        std::fprintf(stderr, "kolva-referee: the opening has an illegal move\n");
        return 2;
    }
    Engine engines[2] = {ParseEngine(argv[4]), ParseEngine(argv[5])};
    for (Engine& e : engines) e.clockMs = baseMs;
    const char* result = nullptr;
    for (int side = 0; side < 2 && !result; ++side)
        if (!Handshake(engines[side])) result = side == 0 ? "0-1 forfeit" : "1-0 forfeit";
    int plies = 0;
    while (!result) {
        const bool white = pos.sideToMove == White;
        Engine& e = engines[white ? 0 : 1];
        const std::string text = AskMove(e, engines[white ? 1 : 0], white, incMs,
                                         "position startpos" + (played.empty() ? "" : " moves " + played));
        const int32_t m = text.empty() ? NotRecognised : ParseMove(text.c_str(), rootMoves, rootMoves + rootMoveCount);
        if (m < 0) {
            result = ResultText(-1, white);
            std::printf("\n{%s: %s}", white ? "white" : "black", text.empty() ? "no move in time" : text.c_str());
            break;
        }
        const int end = PlayAndPrint(Move(m), text.c_str(), played);
        if (end != GameGoesOn) result = ResultText(end, !white);
        else if (++plies >= MaxPlies) result = "1/2-1/2 length";
    }
    std::printf("\nmoves %s", played.c_str());
    std::printf("\nresult %s", result);
    for (const Engine& e : engines)
        std::printf("  %lld %lld", (long long)(e.moves ? e.nodes / e.moves : 0),
                    (long long)(e.moves ? e.spentMs / e.moves : 0));
    std::printf("\nlowest clock");
    for (const Engine& e : engines) std::printf(" %lld", (long long)(e.moves ? e.lowestMs : e.clockMs));
    std::printf("\n");
    for (Engine& e : engines) Stop(e);
    return 0;
}
