// The UCI command loop. The interface sends the whole game ("position") before every search and
// keeps both clocks itself; "go" is mapped onto the engine's own time control, so the soft and
// hard limits are those of the matching xboard settings. The engine never plays its move on its
// own board here: the interface sends it back with the next "position", which is then played on
// top of the game already set up, so that the tables keep what they learned as in a game under
// xboard. Anything the engine cannot use is answered with one "info string" line and changes
// nothing.
#include "uci.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "board/fen.h"
#include "board/game.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "io/input.h"
#include "io/output.h"
#include "io/timecontrol.h"
#include "search/interrupt.h"
#include "search/records.h"
#include "search/think.h"
#include "search/thinking.h"
#include "search/tt.h"
#include "shell/charset.h"
#include "shell/enginemove.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/shutdown.h"
#include "shell/ucitokens.h"
#include "shell/version.h"

namespace {

constexpr int UciLineSize = 16384;       // a game of some 3000 plies in one "position" line
constexpr int MaxGameMoves = 4096;

const char* const UciCommands[] = {"uci",       "isready", "ucinewgame", "position", "go",        "stop",
                                   "quit",      "setoption", "debug",    "register", "ponderhit", ""};
enum UciCommand { CmdUci, CmdIsReady, CmdNewGame, CmdPosition, CmdGo, CmdStop, CmdQuit, CmdSetOption, CmdDebug,
                  CmdRegister, CmdPonderHit };

char commandLine[UciLineSize];
int quitRequested = 0;

// The game as set up: its first position and the moves played on it since. A first position
// with no legal move (a mate or stalemate given by its FEN) is the interface's position all the
// same; the board cannot hold it, so it is kept here, and the game on it has no move to play.
char gameStart[UciLineSize];
Move gameMoves[MaxGameMoves];
int gameMoveCount = 0;

// The clock game "go" last started: whether it counts periods, its increment, and the time
// control as it was started, which each clocked "go" of the same game goes back to.
int clockGameStarted = 0, clockGamePeriods = 0;
int64_t clockGameIncrement = 0;
TimeControlRecord clockGame;

// The first word of the line as a UCI command, the text moved past it; -1 for none.
int CommandOf(const char*& text) { return UciWordIndex(NextUciWord(text), UciCommands); }

// One whole line of input, pieced together when it is longer than the line reader's buffer.
// Beyond UciLineSize - 1 characters everything up to the newline is dropped, and said so.
void ReadWholeLine(char* out) {
    size_t length = 0;
    bool cut = false;
    do {
        const char* piece = ReadLine();
        const size_t n = std::strlen(piece), room = UciLineSize - 1 - length;
        cut = cut || n > room;
        std::memcpy(out + length, piece, n < room ? n : room);
        length += n < room ? n : room;
    } while (InputLineCut);
    out[length] = '\0';
    if (cut) PrintMessage("info string the line was longer than %d characters; the rest was dropped", UciLineSize - 1);
}

char* NextLine() {
    ReadWholeLine(commandLine);
    return commandLine;
}

void AnswerUci() {
    PrintMessage("id name %s", VersionText);
    PrintMessage("id author the kolva authors");
    WriteUciOptions();
    PrintMessage("uciok");
}

// ---------------------------------------------------------------------------------------------
// position

// The legal move written in coordinates (e2e4, e7e8q, castling as the king's move), or 0.
Move CoordinateMove(std::string_view word) {
    if (word.size() < 4 || word.size() > 5) return 0;
    char text[6] = {};
    word.copy(text, word.size());
    text[4] = LowerAscii(text[4]);
    for (int i = 0; i < rootMoveCount; ++i)
        if (std::strcmp(MoveToCoordinate(rootMoves[i].move), text) == 0) return rootMoves[i].move;
    return 0;
}

// Plays the moves of the text on the game; stops at the first one that is not legal.
void PlayMoves(const char* text) {
    for (std::string_view word = NextUciWord(text); !word.empty(); word = NextUciWord(text)) {
        const Move m = CoordinateMove(word);
        if (!m || gameMoveCount == MaxGameMoves) {
            PrintMessage("info string illegal move %.*s; it and the moves after it were not played", int(word.size()),
                         word.data());
            return;
        }
        PlayGameMove(m);
        gameMoves[gameMoveCount++] = m & MoveWithoutFlags;
    }
}

// When the moves of the text begin with the moves already played, moves the text past them.
bool ContinuesGame(const char* start, const char*& moves) {
    if (std::strcmp(start, gameStart) != 0) return false;
    const char* text = moves;
    for (int i = 0; i < gameMoveCount; ++i)
        if (NextUciWord(text) != MoveToCoordinate(gameMoves[i])) return false;
    moves = text;
    return true;
}

// The game of the last "position" again, after a set-up that failed.
void RestoreGame() {
    SetupFromFENAsGiven(gameStart);
    for (int i = 0; i < gameMoveCount; ++i) PlayGameMove(gameMoves[i]);
}

// "startpos" or "fen FEN", then optionally "moves" and the moves.
void SetPosition(const char* text) {
    static char start[UciLineSize];
    const std::string_view kind = NextUciWord(text);
    if (kind == "startpos") {
        std::strcpy(start, InitialFen);
    } else if (kind == "fen") {
        // The FEN is everything up to the word "moves".
        const char* end = text + std::strlen(text);
        for (const char *scan = text, *before = text;; before = scan) {
            const std::string_view word = NextUciWord(scan);
            if (word.empty()) break;
            if (word == "moves") {
                end = before;
                break;
            }
        }
        const std::string_view fen = TrimUciBlanks({text, end > text ? size_t(end - text) : 0});
        fen.copy(start, fen.size());
        start[fen.size()] = '\0';
        text = end;
    } else {
        PrintMessage("info string position needs startpos or fen");
        return;
    }
    const std::string_view word = NextUciWord(text);
    if (!word.empty() && word != "moves") {
        PrintMessage("info string position: \"moves\" expected, not %.*s", int(word.size()), word.data());
        text = "";
    }
    if (ContinuesGame(start, text)) {
        PlayMoves(text);
        return;
    }
    // A mate or stalemate is the position the interface states; go then has nothing to play.
    if (!SetupFromFENAsGiven(start)) {
        PrintMessage("info string %s", fenErrorText);
        RestoreGame();
        return;
    }
    std::strcpy(gameStart, start);
    gameMoveCount = 0;
    PlayMoves(text);
}

void NewGame() {
    SetupFromFEN(InitialFen);
    std::strcpy(gameStart, InitialFen);
    gameMoveCount = 0;
    clockGameStarted = 0;
}

// ---------------------------------------------------------------------------------------------
// go

struct GoRequest {
    int64_t time[2] = {-1, -1};   // white's and black's clocks, ms; -1 not given
    int64_t increment[2] = {0, 0};
    int64_t movesToGo = 0, moveTime = 0, depth = 0, nodes = 0;
    bool infinite = false;
    bool ponder = false;             // the interface has played the move it expects: search until ponderhit
    bool restricted = false;         // "searchmoves": only the moves named are searched
    Move searchMoves[MaxListMoves];  // the legal ones among them
    int searchMoveCount = 0;
};

const char* const GoNumberWords[] = {"wtime", "btime", "winc", "binc", "movestogo", "movetime", "depth", "nodes", "mate"};
constexpr int GoNumberWordCount = int(sizeof GoNumberWords / sizeof GoNumberWords[0]);
constexpr int GoNodesWord = 7;
// A node limit is 64 bits wide, as the node count; every other number of "go" fits 32.
constexpr int64_t MaxNodeLimit = INT64_MAX / 2;

// Stores the number of a go word; false when the value cannot be used. Clocks below 0 (a GUI's
// way of saying the flag fell) count as 0.
bool StoreGoNumber(int index, int64_t value, GoRequest& go) {
    const int64_t atLeastZero = value < 0 ? 0 : value;
    switch (index) {
    case 0: go.time[0] = atLeastZero; return true;
    case 1: go.time[1] = atLeastZero; return true;
    case 2: go.increment[0] = atLeastZero; return true;
    case 3: go.increment[1] = atLeastZero; return true;
    case 4: go.movesToGo = atLeastZero; return true;
    case 5: go.moveTime = value; return value > 0;
    case 6: go.depth = value; return value > 0;
    case 7: go.nodes = value; return value > 0;
    default: return false;   // mate: no search for a mate of a given length
    }
}

// Reads the words of "go"; the first problem is reported, the words that can be used are used.
GoRequest ReadGo(const char* text) {
    GoRequest go;
    char problem[160] = "";
    auto note = [&problem](const char* what, std::string_view word) {
        if (!problem[0]) std::snprintf(problem, sizeof problem, "go: %s %.*s", what, int(word.size()), word.data());
    };
    for (std::string_view word = NextUciWord(text); !word.empty(); word = NextUciWord(text)) {
        int index = 0;
        while (index < GoNumberWordCount && word != GoNumberWords[index]) ++index;
        if (index < GoNumberWordCount) {
            const char* after = text;
            int64_t value = 0;
            if (!ReadUciNumber(NextUciWord(after), value, index == GoNodesWord ? MaxNodeLimit : INT32_MAX)) {
                note("a number is missing after", word);
                continue;
            }
            if (!StoreGoNumber(index, value, go)) note("not used:", word);
            text = after;
        } else if (word == "infinite") {
            go.infinite = true;
        } else if (word == "ponder") {
            go.ponder = true;
        } else if (word == "searchmoves") {
            // The moves run to the end of the line; a word that is no legal move is left out.
            go.restricted = true;
            for (std::string_view named = NextUciWord(text); !named.empty(); named = NextUciWord(text)) {
                const Move m = CoordinateMove(named);
                if (!m) note("searchmoves: not a legal move:", named);
                else if (go.searchMoveCount < MaxListMoves) go.searchMoves[go.searchMoveCount++] = m;
            }
        } else {
            note("unknown word", word);
        }
    }
    if (problem[0]) PrintMessage("info string %s", problem);
    return go;
}

// The clocks of a game: the first clocked "go" of the game, or one that changes its kind or its
// increment, starts it as "level" would; a later one goes back to the time control it started,
// whatever the "go"s between them set.
void PlayByTheClocks(TimeControlRecord& tc, const GoRequest& go, int us) {
    const int periods = go.movesToGo > 0;
    if (!clockGameStarted || periods != clockGamePeriods || go.increment[us] != clockGameIncrement) {
        StartClockedGame(tc, int32_t(go.movesToGo), go.time[us], go.increment[us]);
        clockGame = tc;
        clockGameStarted = 1;
        clockGamePeriods = periods;
        clockGameIncrement = go.increment[us];
    } else {
        tc = clockGame;
    }
    ReadClocks(tc, go.time[us], go.time[1 - us] >= 0 ? go.time[1 - us] : go.time[us], int32_t(go.movesToGo));
}

// The time control for this search, every limit from this "go" alone: the clocks of a game, an
// exact time, a depth or node limit alone, no limit under "infinite", or the engine's default
// time per move when nothing is said. Only the clocks tell the engine's time; without them no
// clock of its runs. A ponder search has no time limit until "ponderhit" sets those of its "go".
void ApplyGo(const GoRequest& go) {
    TimeControlRecord& tc = TimeControl;
    const int us = pos.sideToMove == White ? 0 : 1;
    const int32_t depthLimit = go.depth > 0 ? int32_t(go.depth < NoDepthLimit ? go.depth : NoDepthLimit) : NoDepthLimit;
    const bool clocked = !go.infinite && go.moveTime <= 0 && go.time[us] >= 0;
    if (go.infinite) {
        // Only "stop" (or the node limit) ends it.
    } else if (go.moveTime > 0) {
        SetExactTimeMs(tc, int32_t(go.moveTime));
    } else if (clocked) {
        PlayByTheClocks(tc, go, us);
    } else if (go.depth > 0 || go.nodes > 0) {
        SetFixedDepth(tc, go.depth > 0 ? int(depthLimit) : NoDepthLimit);
    } else {
        SetSecondsPerMove(tc, DefaultSecondsPerMove);
    }
    if (!clocked || go.ponder) tc.runningClock = NoClockRunning;   // a ponder search runs on the opponent's time
    tc.depthLimit = depthLimit;
    tc.nodeLimit = go.nodes > 0 ? go.nodes : 0;
    tc.infinite = go.infinite || go.ponder;
}

// The lines that arrive while "go" runs. "isready" is answered and the search goes on, as it
// does after an empty line; "ponderhit" turns a ponder search into the search for the move, under
// the limits of its "go" counted from then; "stop" and "quit" end it. Any other command is
// carried out after the search, and so is the end of the input (the answer is still written):
// they end an infinite or ponder search at once, while a search with a limit runs to it, reading
// no more input, so that lines sent one after the other are carried out in turn.
struct Listening {
    bool goInfinite = false;      // its "go" said infinite
    bool pondering = false;       // a ponder search waiting for "ponderhit"
    bool inputDeferred = false;   // a line or the end of input waits for the end of the search
    bool stopped = false;         // a line ended the running search
    // The search has no end of its own: infinite, or pondering.
    bool Endless() const { return goInfinite || pondering; }
};
Listening listening;

// The ponder search goes on as the search for the move, under the limits of its "go" counted
// from the moment the ponderhit is read. Not from the last clock test that found no input, as
// xboard's expected reply is: that reply comes with the clocks it is timed by, while a ponderhit
// comes alone and is read at the next clock test, and one already waiting when the ponder search
// began would be charged the whole ponder search.
void SearchOnFromPonderHitReading() {
    listening.pondering = false;
    if (!listening.goInfinite) PonderHit(TimeControl, NowMs());
}

bool LineStopsSearch() {
    if (listening.inputDeferred) return false;
    char work[InputLineSize];
    if (!ReadLineUnlessEnded()) {
        listening.inputDeferred = true;
        return listening.Endless();
    }
    std::strcpy(work, InputLine);
    const bool whole = !InputLineCut;
    const char* text = work;
    const int command = CommandOf(text);
    switch (command) {
    case CmdIsReady: PrintMessage("readyok"); return false;
    case CmdPonderHit:
        if (!listening.pondering) return false;
        SearchOnFromPonderHitReading();
        return rootMoveCount == 1 && !listening.goInfinite;   // a single legal move needs no more thought
    case CmdStop: return true;
    case CmdQuit: quitRequested = 1; return true;
    default:
        if (!*SkipUciBlanks(work) && whole) return false;   // an empty line
        HoldLine();
        listening.inputDeferred = true;
        return listening.Endless();
    }
}

bool HearLineDuringSearch() {
    listening.stopped = LineStopsSearch();
    return listening.stopped;
}

// After an infinite or ponder search that ended by itself (the ply limit, a mate seen through),
// or a book move found while pondering: the answer waits for "stop", for "ponderhit" after a
// ponder search, or for what else ends an infinite search.
void AwaitStop() {
    while (listening.Endless() && !listening.inputDeferred && !LineStopsSearch()) {
    }
}

// The root moves of the search: all, or those "searchmoves" named.
void RestrictRoot(const GoRequest& go) {
    BringBackRootMoves();
    if (!go.restricted) return;
    for (int i = 0; i < rootMoveCount; ++i)
        if (std::find(go.searchMoves, go.searchMoves + go.searchMoveCount, rootMoves[i].move) ==
            go.searchMoves + go.searchMoveCount)
            LeaveOutRootMove(rootMoves[i].move);
}

// "bestmove", with the expected reply when there is one; the null move when there was no move.
void Answer(Move best, Move ponder) {
    char bestText[8];
    std::strcpy(bestText, best ? MoveToCoordinate(best) : "0000");
    if (ponder) PrintMessage("bestmove %s ponder %s", bestText, MoveToCoordinate(ponder));
    else PrintMessage("bestmove %s", bestText);
}

void Go(const char* text) {
    const GoRequest go = ReadGo(text);
    ApplyGo(go);
    RestrictRoot(go);
    engineSide = pos.sideToMove;
    listening = Listening{};
    listening.goInfinite = go.infinite;
    listening.pondering = go.ponder;
    Move best = 0, ponder = 0;
    if (rootMoveCount == 0) {
        PrintMessage("info string no legal move in this position");
    } else if (RootMovesToSearch() == 0) {
        // As a position without a legal move is answered.
        PrintMessage("info string searchmoves leaves no legal move to search");
    } else if ((best = go.infinite ? 0 : BookChoice())) {
        PrintMessage("info string book move");
    } else {
        WatchInput(HearLineDuringSearch, ReportProgress);
        best = SearchChoice();
        WatchInput(nullptr);
        ponder = ExpectedReply(best);
    }
    TimeControl.infinite = 0;
    if (!listening.stopped) AwaitStop();
    if (!quitRequested) Answer(best, ponder);
    BringBackRootMoves();   // the moves named were this search's alone
}

}  // namespace

void UciLoop() {
    SetStopHook(InputStopsSearch);   // the searches hear what their watcher decides
    std::strcpy(gameStart, InitialFen);
    gameMoveCount = 0;
    quitRequested = clockGameStarted = 0;
    listening = Listening{};
    // The greeting ends with the menu's prompt, which has no newline of its own; without one the
    // interface would read the prompt and "id name" as one line.
    std::fputs("\n", stdout);
    AnswerUci();
    while (!quitRequested) {
        const char* line = NextLine();
        const int command = CommandOf(line);
        switch (command) {
        case CmdUci: AnswerUci(); break;
        case CmdIsReady: PrintMessage("readyok"); break;
        case CmdNewGame: NewGame(); break;
        case CmdPosition: SetPosition(line); break;
        case CmdGo: Go(line); break;
        case CmdQuit: quitRequested = 1; break;
        case CmdSetOption:
            if (SetUciOption(line) == OptionOutcome::NoMemory) Shutdown(ExitNoMemory);
            break;
        case CmdStop:        // nothing is searching
        case CmdPonderHit:   // no ponder search runs
        case CmdDebug:
        case CmdRegister: break;
        default:
            if (const char* text = SkipUciBlanks(commandLine); *text)
                PrintMessage("info string unknown command: %.200s", text);
            break;
        }
    }
}
