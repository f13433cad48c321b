// The command loop. One table of commands serves the xboard protocol and the console; the mode
// decides only how things are shown, and a few commands exist in xboard mode only. In the
// console nothing interrupts the search for a move: a line typed while the engine thinks is read
// when the move has been played. Under xboard every search hears the interface: an analysis
// searches until a line arrives, carries it out and searches on; a game search carries some
// lines out at once, stops for others and keeps the rest for after its move; and with pondering
// on the engine searches on the opponent's time, on the reply it expects.
#include "commands.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/blanks.h"
#include "board/castling.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "io/input.h"
#include "io/output.h"
#include "io/timecontrol.h"
#include "search/interrupt.h"
#include "search/think.h"
#include "search/thinking.h"
#include "search/threads.h"
#include "shell/bench.h"
#include "shell/charset.h"
#include "shell/display.h"
#include "shell/enginemove.h"
#include "shell/messages.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/shutdown.h"

int ForceMode = 0;
int AnalyzeMode = 0;
int GameResult = 0;

const char* const CommandTable[] = {
    "end",   "quit",     "help",  "new",    "go",       "post",   "nopost", "sec",     "easy",
    "hard",  "var",      "novar", "take",   "level",    "time",   "otim",   "random",  "unmove",
    "force", "accepted", "result", "white", "black",    "computer", "setboard", "analyze", "exit",
    "ping",  "style",    "st",    "sd",     "bench",    "xboard", "protover", "variant nocastle",
    ".",     "?",        ""};

namespace {

// Commands of the xboard protocol that the console does not know (there they are moves, and
// so invalid ones); numbered on from the end of CommandTable.
const char* const XboardOnlyTable[] = {"undo", "remove", "rejected", "option", "memory", "exclude", "include",
                                       "hint", "bk",     "draw",     "name",   "rating", "ics",     "cores",
                                       "ponder on", "ponder off", "variant", ""};

// The argument of "exclude" and "include" that names every move.
const char* const AllTable[] = {"all", ""};

enum Command {
    CmdEnd, CmdQuit, CmdHelp, CmdNew, CmdGo, CmdPost, CmdNopost, CmdSec, CmdEasy, CmdHard, CmdVar,
    CmdNovar, CmdTake, CmdLevel, CmdTime, CmdOtim, CmdRandom, CmdUnmove, CmdForce, CmdAccepted,
    CmdResult, CmdWhite, CmdBlack, CmdComputer, CmdSetboard, CmdAnalyze, CmdExit, CmdPing, CmdStyle,
    CmdSt, CmdSd, CmdBench, CmdXboard, CmdProtover, CmdVariantNocastle, CmdDot, CmdQuestion,
    CmdUndo, CmdRemove, CmdRejected, CmdOption, CmdMemory, CmdExclude, CmdInclude, CmdHint, CmdBk, CmdDraw,
    CmdName, CmdRating, CmdIcs, CmdCores, CmdPonderOn, CmdPonderOff, CmdVariant
};

// Message numbers.
constexpr int MsgGameOver = 0, MsgBlackResigns = 3, MsgWhiteResigns = 4, MsgInvalid = 10,
              MsgAmbiguous = 11, MsgIllegal = 12, MsgThinking = 13, MsgSeconds = 14, MsgBook = 15,
              MsgNoHistory = 16, MsgMateIn = 17;

constexpr int ResignScore = -600, ResignMaterialDeficit = 500;

enum class Next { Full, Prompt, Leave };

void ShowPrompt() {
    if (pos.sideToMove == Black) PrintMessage("%d . . . ", pos.moveNumber);
    else PrintMessage("%d ", pos.moveNumber);
}

// The state of an xboard analysis that outlives one search (see Analyse).
bool lineStoppedAnalysis = false;
bool analysisRanOut = false;   // the last analysis search ended by itself, in this position
int32_t ranOutMs = 0;          // how long that search took

// Pondering, turned on by xboard's "hard" and off by "easy"; and the reply the engine expects
// to its last move, in the position that move left, for "hint".
bool ponderingOn = false;
Move expectedReply = 0;
uint64_t expectedReplyKey = 0;

// The rules of xboard's "variant": Chess960 from "variant fischerandom" on, until another variant
// or a "new" that no variant came just before (XBoard sends the variant after "new", some
// interfaces before it) and no set-up followed.
bool variantBeforeNew = false;

void SelectRules(bool chess960) {
    Chess960 = chess960;
    variantBeforeNew = true;
}

// "variant NAME" other than nocastle: the keyword matcher reads no word of twelve letters, so the
// name of fischerandom comes as the argument; any other name is unknown, as before.
Next ChooseVariant(const char* name) {
    const size_t length = std::strlen("fischerandom");
    if (std::strncmp(name, "fischerandom", length) == 0 && (!name[length] || IsNotationBlank(name[length]))) {
        SelectRules(true);
    } else {
        PrintMessage("Error (unknown command): variant %s", name);
    }
    return Next::Prompt;
}

// A position set up afresh is analysed afresh, even when it is the same, with every move.
void NewGame() {
    SetupFromFEN(InitialFen);
    BringBackRootMoves();
    analysisRanOut = false;
    expectedReply = 0;
}

// Announces the end of a game and starts the next one; the mode, the clocks and the settings
// carry over.
Next AnnounceGameEnd(int code) {
    if (XboardMode) {
        ShowMessage(code);
    } else {
        ShowBoard();
        ShowMessage(MsgGameOver);
        ShowMessage(code);
        WaitForEnter();
    }
    NewGame();
    return Next::Full;
}

void MateNote(int score) {
    int n = MateDistance(score);
    if (!XboardMode && n > 1) PrintMessage("%s %d", Message(MsgMateIn), n - 1);
}

bool IsMateScore(int score) { return std::abs(score) >= MateBound; }

int RoundedSeconds(int32_t ms) { return (ms + 500) / 1000; }

bool ClockedMode() { return TimeControl.mode == IncrementMode || TimeControl.mode == PeriodMode; }

// ---------------------------------------------------------------------------------------------
// Hearing the interface during the searches of an xboard game. The engine's own search and the
// ponder search (on the position after the reply the engine expects) read each line as it comes:
// some are carried out at once, some stop the search without a move, the rest wait for its end in
// the order they came. A ponder search owes no move, so it answers at once what a search for a
// move answers after it, and any line it cannot answer stops it; the expected reply itself turns
// it into the search for the engine's move.

struct Listening {
    bool pondering = false;   // the search is a ponder search
    Move expected = 0;        // the reply it ponders on
    bool stopped = false;     // a line stopped the search: no move
    bool moveNow = false;     // "?": the best move so far
    bool hit = false;         // the expected reply came
    bool inputEnded = false;
    bool searchEnded = false;   // the ponder search ended by itself: lines are read as they come
};
Listening listening;

Next RunCommand(int command, char* arg);
int TakeCommand(char* line);
void ShowSearchStatus();

// A line stops the search without a move: a ponder search notes in the log whether it was
// another reply (a miss) or a command.
bool Stop(const char* what) {
    if (listening.pondering && LogFile) LogLine(LogFile, "[ponder] %s", what);
    listening.stopped = true;
    return true;
}

// "?": the best move so far, true (the search stops), except in a ponder search, which owes no
// move.
bool MoveNow() {
    if (listening.pondering) return false;
    listening.moveNow = true;
    return true;
}

// The line stops the search; the command loop carries it out next.
bool StopForLine(const char* what = "stop") {
    HoldLine();
    return Stop(what);
}

// A move as the xboard protocol writes it: in coordinates, and castling in Chess960 as O-O or
// O-O-O, which XBoard sends too (there the king's move to g or c may also be a step of the king).
const char* XboardMoveText(Move m) {
    if (Chess960 && MoveKind(m) == CastleKingSide) return "O-O";
    if (Chess960 && MoveKind(m) == CastleQueenSide) return "O-O-O";
    return MoveToCoordinate(m);
}

// The line names the pondered move as interfaces send moves: as XboardMoveText writes it, in
// either case.
bool IsExpectedMove(const char* text) {
    const char* expected = XboardMoveText(listening.expected);
    size_t i = 0;
    for (; expected[i]; ++i)
        if (LowerAscii(text[i]) != LowerAscii(expected[i])) return false;
    return text[i] == '\0' || IsNotationBlank(text[i]);
}

// The expected reply came: the ponder search goes on as the search for the engine's move, timed
// from the reply's arrival, when the engine's turn begins.
void SearchOnFromReplyArrival() {
    listening.pondering = false;
    listening.hit = true;
    LeadLinesWith("");   // the interface's board has caught up with the search's
    if (LogFile) LogLine(LogFile, "[ponder] hit");
    if (ClockedMode()) EngineTurnBegins(TimeControl);
    PonderHit(TimeControl, listening.searchEnded ? NowMs() : QuietSince());
}

// A line heard during a game search or a ponder search, in InputLine; true stops the search.
bool HearDuringGameSearch() {
    char work[InputLineSize];
    std::strcpy(work, InputLine);
    const int command = TakeCommand(work);
    switch (command) {
    case CmdQuestion: return MoveNow();
    case CmdEnd: case CmdQuit: case CmdNew: case CmdForce: case CmdSetboard: case CmdUndo: case CmdRemove:
    case CmdResult:
        return StopForLine();
    case CmdTime: case CmdOtim: case CmdPost: case CmdNopost: case CmdHard: case CmdComputer: case CmdDraw:
    case CmdName: case CmdRating: case CmdIcs:
        RunCommand(command, work);
        return false;
    case CmdEasy:
        RunCommand(command, work);
        return listening.pondering && Stop("stop");   // nothing more to ponder on
    case CmdDot: ShowSearchStatus(); return false;
    case CmdPing:
    case CmdHint:
        // Answered from what the ponder search knows, the reply it ponders on; no move is owed
        // before the answer. "bk" is not: it lists the book of the position on the board, which
        // during pondering holds a reply the opponent has not played, so it stops the ponder
        // search (below) and is answered in the position the interface sees.
        if (listening.pondering) RunCommand(command, work);
        else HoldLine();
        return false;
    default:
        if (!listening.pondering) {
            HoldLine();
            return false;
        }
        if (command < 0 && IsExpectedMove(work)) {
            SearchOnFromReplyArrival();
            if (rootMoveCount != 1) return false;
            listening.moveNow = true;   // nothing to think about
            return true;
        }
        return StopForLine(command < 0 ? "miss" : "stop");
    }
}

// The watcher of a game search: every line waiting is heard at once, since the interface sends
// its clocks before the move they go with and the move's time runs from its arrival. The end of
// input is read after a search for a move, as any line; a ponder search, which would never end,
// stops for it. A search for a move whose room for held lines is taken hears nothing more; a
// ponder search holds only the line that stops it.
bool GameSearchHearsLine() {
    do {
        if (listening.stopped || listening.moveNow) return true;
        if (listening.inputEnded || (!listening.pondering && HoldingIsFull())) return false;
        if (!ReadLineForSearch()) {
            listening.inputEnded = true;
            return listening.pondering && Stop("stop");
        }
        if (HearDuringGameSearch()) return true;
    } while (UnheardInputWaiting());
    return false;
}

// The search for a move, or a ponder search, hearing the interface; 0 when a line stopped it.
Move SearchHearing() {
    WatchInput(GameSearchHearsLine);
    const Move m = SearchChoice();
    WatchInput(nullptr);
    return listening.stopped ? 0 : m;
}

// A ponder search that ended by itself (a mate seen through, the ply limit) waits for the line
// that decides: the expected reply, or one that stops it.
void AwaitPonderDecision() {
    listening.searchEnded = true;
    while (listening.pondering && !listening.stopped) {
        if (!ReadLineUnlessEnded()) {
            Stop("stop");
            return;
        }
        HearDuringGameSearch();
    }
}

// Thinks on the opponent's time: the reply the engine expects is played on the board and
// searched without a time limit until a line decides; until then its thinking lines start with
// the reply, as the line from the interface's board. Returns the engine's move when the reply
// came (the ponder search was the search for it); otherwise 0, the reply taken back unless it
// came before the line that stopped the search, and the lines held are carried out next.
Move Ponder(Move reply) {
    char replyText[16];
    std::snprintf(replyText, sizeof replyText, "%s", MoveToSan(RootEntry(reply), 1));
    if (PlayGameMove(reply) != GameGoesOn) {   // a reply that ends the game is not pondered on
        TakeBack();
        return 0;
    }
    if (LogFile) LogLine(LogFile, "[ponder] %s", XboardMoveText(reply));
    listening = Listening{};
    listening.pondering = true;
    listening.expected = reply;
    TimeControl.infinite = 1;
    LeadLinesWith(replyText);
    const Move m = SearchHearing();
    LeadLinesWith("");
    TimeControl.infinite = 0;
    if (m) AwaitPonderDecision();
    const Listening heard = listening;
    listening = Listening{};
    if (!heard.hit) TakeBack();
    return heard.hit && !heard.stopped ? m : 0;
}

bool PonderWanted(Move reply) { return reply && ponderingOn && !ForceMode && !AnalyzeMode; }

// ---------------------------------------------------------------------------------------------
// The engine's turn

// The search, with the console's thinking-time report; `seconds` receives the time it took. Under
// xboard 0 when a line stopped the search.
Move Search(int& seconds) {
    int32_t start = NowMs();
    if (!XboardMode) ShowMessage(MsgThinking);
    listening = Listening{};
    Move m = XboardMode ? SearchHearing() : SearchChoice();
    seconds = RoundedSeconds(MsBetween(start, NowMs()));
    if (!XboardMode && PostMode == PostOff) std::printf("%d %s", seconds, Message(MsgSeconds));
    return m;
}

void AnnounceMove(Move m, int score, int seconds) {
    if (AnalyzeMode && MateDistance(score) > 0)
        std::printf("%d %d %ld %lld %s", iterationDepth, score, long(seconds), (long long)nodeCount, MateFoundText);
    if (XboardMode && !AnalyzeMode) PrintMessage("move %s", XboardMoveText(m));
    else if (pos.sideToMove == White) PrintMessage("%d %s", pos.moveNumber, MoveToSan(m, 1));
    else PrintMessage("%d . . . %s", pos.moveNumber, MoveToSan(m, 1));
}

bool EngineShouldResign(int score) {
    int engineMaterial = MaterialOf(engineSide), opponentMaterial = MaterialOf(Opponent(engineSide));
    return score < ResignScore && opponentMaterial - engineMaterial > ResignMaterialDeficit;
}

// Announces and plays the engine's move, `reply` the one it expects to it. True when the game
// goes on with the opponent to move; false when it ended, the engine resigned or the analysis is
// over. `next` says how the command loop goes on.
bool PlayEngineMove(Move m, Move reply, int seconds, Next& next) {
    const int score = searchScore;
    AnnounceMove(m, score, seconds);
    const int code = PlayGameMove(m);
    expectedReply = reply;
    expectedReplyKey = pos.hashKey;
    next = Next::Full;
    if (AnalyzeMode) {
        GameResult = code;
        if (IsMateScore(score)) MateNote(score);
        next = Next::Leave;
        return false;
    }
    if (code) {
        GameResult = code;
        next = AnnounceGameEnd(code);
        return false;
    }
    if (EngineShouldResign(score)) {
        GameResult = engineSide == White ? MsgWhiteResigns : MsgBlackResigns;
        next = AnnounceGameEnd(GameResult);
        return false;
    }
    GameResult = 0;
    if (IsMateScore(score)) MateNote(score);
    if (ClockedMode()) EngineTurnEnds(TimeControl);
    return true;
}

// The engine finds a move in the book or by searching, announces it and plays it; it chooses
// from every legal move, whatever an analysis left out. Then, with pondering on, it ponders, and
// plays again each time the reply it expected comes.
Next EngineTurn() {
    BringBackRootMoves();
    if (rootMoveCount == 0) {
        // A game that ended while moves were only being played: nothing to move, say why.
        if (AnalyzeMode) return Next::Leave;
        return GameResult ? AnnounceGameEnd(GameResult) : Next::Full;
    }
    if (ClockedMode()) EngineTurnBegins(TimeControl);
    engineSide = pos.sideToMove;
    Move m = BookChoice();
    const bool fromBook = m != 0;
    int seconds = 0;
    if (m) ShowMessage(MsgBook);
    else m = Search(seconds);
    if (!m) return Next::Full;   // a line stopped the search; it is carried out next
    // The reply is looked for only when it is pondered on: the look-up marks the table.
    Move reply = ponderingOn && !fromBook ? ExpectedReply(m) : 0;
    Next next = Next::Full;
    while (PlayEngineMove(m, reply, seconds, next) && PonderWanted(reply)) {
        m = Ponder(reply);
        if (!m) break;
        reply = ExpectedReply(m);
    }
    return next;
}

Next MoveInput(const char* text) {
    int32_t parsed = ParseMove(text, rootMoves, rootMoves + rootMoveCount);
    if (parsed == NotRecognised || parsed == NoLegalFit || parsed == SeveralFit) {
        if (XboardMode) {
            const char* format = parsed == NotRecognised ? "Error (unknown command): %s"
                                 : parsed == NoLegalFit  ? "Illegal move: %s"
                                                         : "Error (ambiguous move): %s";
            PrintMessage(format, text);
        } else {
            ShowMessage(parsed == NotRecognised ? MsgInvalid : parsed == NoLegalFit ? MsgIllegal : MsgAmbiguous);
        }
        return Next::Prompt;
    }
    GameResult = PlayGameMove(Move(parsed));
    if (ForceMode) return Next::Full;
    if (GameResult) return AnnounceGameEnd(GameResult);
    if (!XboardMode) ShowBoard();
    return EngineTurn();
}

bool TakeBackTwo() {
    if (gamePly < 2) return false;
    TakeBack();
    return TakeBack();
}

Next TakeBackTwoPlies() {
    if (TakeBackTwo()) return Next::Full;
    ShowMessage(MsgNoHistory);
    return Next::Prompt;
}

// xboard's take-backs: "undo" one ply, "remove" two; without the history, the protocol's error.
Next Undo(bool twoPlies) {
    if (twoPlies ? TakeBackTwo() : TakeBack()) return Next::Full;
    PrintMessage("Error (insufficient history): %s", twoPlies ? "remove" : "undo");
    return Next::Prompt;
}

// ---------------------------------------------------------------------------------------------
// The xboard analysis: before each line is read, the position on the board is searched without
// limit until a line arrives; then the line is carried out and the next cycle searches again.
// A search that ran out of things to do (the ply limit, a mate seen through, nothing to move)
// is not repeated for the same position: the engine just waits.

// The status line of the running search, the answer to "." (its time, as its nodes, from its start).
void ShowSearchStatus() {
    PrintMessage("stat01: %d %" PRId64 " %d %d %d", ReportedMs() / 10, SearchedNodes(), iterationDepth,
                 rootListCount - rootMoveIndex - 1, rootListCount);
}

// The answer to "." while the analysis waits: the figures of the search that ran out in this
// position, with no moves left to search; nothing searched at all when the game on the board
// is over or every move is left out.
void ShowFinishedStatus() {
    if (analysisRanOut)
        PrintMessage("stat01: %d %" PRId64 " %d %d %d", ranOutMs / 10, nodeCount, iterationDepth, 0, rootListCount);
    else
        PrintMessage("stat01: %d %d %d %d %d", 0, 0, 0, 0, RootMovesToSearch());
}

// The watcher of an analysis: "." is answered at once and the search goes on; any other line
// stops it and waits for the command loop.
bool AnalysisHearsLine() {
    char work[InputLineSize];
    std::strcpy(work, ReadLine());
    if (MatchKeyword(work, CommandTable) == CmdDot) {
        ShowSearchStatus();
        return false;
    }
    HoldLine();
    lineStoppedAnalysis = true;
    return true;
}

void StartAnalysis() {
    AnalyzeMode = 1;
    ForceMode = 1;
    BookEnabled = 0;
    analysisRanOut = false;
}

void Analyse() {
    // The game on the board is over, every move is left out, or the position is searched out.
    if (RootMovesToSearch() == 0 || analysisRanOut) return;
    lineStoppedAnalysis = false;
    TimeControl.infinite = 1;
    WatchInput(AnalysisHearsLine);
    Think();
    WatchInput(nullptr);
    TimeControl.infinite = 0;
    analysisRanOut = !lineStoppedAnalysis;
    ranOutMs = Elapsed(TimeControl);
}

Next SetBoard(const char* fen) {
    variantBeforeNew = false;
    analysisRanOut = false;
    BringBackRootMoves();
    if (!SetupFromFEN(fen)) {
        PrintMessage("Error (%s): setboard", fenErrorText);
        if (!XboardMode) WaitForEnter();
        NewGame();
    }
    return Next::Full;
}

// xboard's "exclude MOVE" and "include MOVE" (or "all"): the moves an analysis leaves out of the
// position on the board, until it changes. False, with the protocol's error line, for a text
// that is no legal move.
bool LeaveOut(const char* text, bool out) {
    char word[InputLineSize];
    std::strcpy(word, text);
    if (MatchKeyword(word, AllTable) == 0 && !word[0]) {
        BringBackRootMoves();
        for (int i = 0; out && i < rootMoveCount; ++i) LeaveOutRootMove(rootMoves[i].move);
        return true;
    }
    const int32_t parsed = ParseMove(text, rootMoves, rootMoves + rootMoveCount);
    if (parsed == NotRecognised || parsed == NoLegalFit || parsed == SeveralFit) {
        PrintMessage(parsed == SeveralFit ? "Error (ambiguous move): %s %s" : "Error (not a legal move): %s %s",
                     out ? "exclude" : "include", text);
        return false;
    }
    if (out) LeaveOutRootMove(Move(parsed));
    else BringBackRootMove(Move(parsed));
    return true;
}

// "hint": the move the engine expects from the side to move, when it has one; the table's move
// for the position when it expects none here.
void ShowHint() {
    Move m = listening.expected;
    if (!listening.pondering)
        m = expectedReply && expectedReplyKey == pos.hashKey ? RootEntry(expectedReply) : TableMove();
    if (m) PrintMessage("Hint: %s", XboardMoveText(m));
}

// "bk": the book's moves for the position with their weights, each line indented, then the empty
// line that ends the text.
void ShowBookMoves() {
    Move moves[MaxBookListing];
    int weights[MaxBookListing];
    const int count = ListBookMoves(moves, weights);
    if (count == 0) PrintMessage(" no book moves");
    for (int i = 0; i < count; ++i) PrintMessage(" %s %d%%", MoveToSan(moves[i], 1), weights[i]);
    PrintMessage("%s", "");
}

// Cuts the command keyword off the line and returns its number, so that the line keeps only
// the argument; -1 for no command (the line is then a move, its leading blanks removed).
int TakeCommand(char* line) {
    int command = MatchKeyword(line, CommandTable);
    if (command < 0 && XboardMode) {
        command = MatchKeyword(line, XboardOnlyTable);
        if (command >= 0) command += CmdUndo;
    }
    // Scid says "ponder off" for "easy"; "ponder on" is taken as "hard".
    if (command == CmdPonderOn) return CmdHard;
    if (command == CmdPonderOff) return CmdEasy;
    return command;
}

// A setting that changed gives the analysis something new to show; one whose table could not be
// had ends the program.
Next AfterSetting(OptionOutcome outcome) {
    if (outcome == OptionOutcome::NoMemory) Shutdown(ExitNoMemory);
    if (outcome == OptionOutcome::Changed) analysisRanOut = false;
    return Next::Prompt;
}

Next RunCommand(int command, char* arg) {
    switch (command) {
    case CmdEnd:
    case CmdQuit: return Next::Leave;
    case CmdHelp: ShowHelp(); return Next::Full;
    case CmdNew:
        if (!variantBeforeNew) Chess960 = false;
        variantBeforeNew = false;
        NewGame();
        TimeControl.runningClock = NoClockRunning;
        ForceMode = AnalyzeMode;   // an analysis never moves by itself
        return Next::Full;
    case CmdGo:
        AnalyzeMode = 0;   // in xboard mode, "go" ends an analysis and plays as usual
        ForceMode = 0;
        return EngineTurn();
    case CmdPost:
        PostMode = PostOn;
        PostRequested = 1;
        return Next::Prompt;
    case CmdNopost:
        PostMode = PostOff;
        PostRequested = 0;
        return Next::Prompt;
    case CmdSec: SetSecondsPerMove(TimeControl, ParseNumber(arg)); return Next::Prompt;
    case CmdTake: return TakeBackTwoPlies();
    case CmdLevel: SetLevel(TimeControl, arg); return Next::Prompt;
    case CmdTime: SetTime(TimeControl, arg); return Next::Prompt;
    case CmdOtim: SetOpponentTime(TimeControl, arg); return Next::Prompt;
    case CmdForce: ForceMode = 1; return Next::Prompt;
    case CmdResult: NewGame(); return Next::Full;
    case CmdSetboard: return SetBoard(arg);
    case CmdAnalyze:
        StartAnalysis();
        if (XboardMode) return Next::Full;
        EngineTurn();   // the console's analysis is one search whose move ends the program
        return Next::Leave;
    case CmdExit:
        if (XboardMode && AnalyzeMode) {
            AnalyzeMode = 0;   // back to force mode, without a move
            return Next::Prompt;
        }
        AnalyzeMode = 0;
        ForceMode = 0;
        return EngineTurn();
    case CmdPing: PrintMessage("pong %s", arg); return Next::Prompt;
    case CmdStyle: SetStyle(arg); return Next::Prompt;
    case CmdSt: SetExactTime(TimeControl, ParseNumber(arg)); return Next::Prompt;
    case CmdSd: SetDepthLimit(TimeControl, ParseNumber(arg)); return Next::Prompt;
    case CmdBench:
        RunBenchmark();
        WaitForEnter();
        SetSecondsPerMove(TimeControl, DefaultSecondsPerMove);   // the bench's fixed depths are gone
        return Next::Full;
    case CmdDot:
        if (XboardMode && AnalyzeMode) ShowFinishedStatus();   // a running analysis answers it itself
        return Next::Prompt;
    case CmdUndo: return Undo(false);
    case CmdRemove: return Undo(true);
    case CmdOption: return AfterSetting(SetXboardOption(arg));
    case CmdMemory: return AfterSetting(SetXboardMemory(arg));
    case CmdExclude:
    case CmdInclude:
        if (LeaveOut(arg, command == CmdExclude)) analysisRanOut = false;
        return Next::Prompt;
    case CmdEasy: ponderingOn = false; return Next::Prompt;
    case CmdHard: ponderingOn = XboardMode; return Next::Prompt;   // the console never ponders
    case CmdHint: ShowHint(); return Next::Prompt;
    case CmdBk: ShowBookMoves(); return Next::Prompt;
    case CmdCores: SetXboardCores(arg); return Next::Prompt;
    case CmdVariantNocastle: SelectRules(false); return Next::Prompt;
    case CmdVariant: return ChooseVariant(arg);
    default: return Next::Prompt;   // accepted, rejected or ignored; a draw offer is declined by playing on
    }
}

}  // namespace

void CommandLoop() {
    SetStopHook(InputStopsSearch);   // the searches hear what the watchers installed below decide
    TimeControl.runningClock = NoClockRunning;
    if (XboardMode) PostMode = PostOn;
    ForceMode = XboardMode;
    AnalyzeMode = 0;
    ponderingOn = false;
    expectedReply = 0;
    char work[InputLineSize];
    Next next = Next::Full;
    while (next != Next::Leave) {
        if (!XboardMode) {
            if (next == Next::Full) ShowBoard();
            ShowPrompt();
        }
        if (XboardMode && AnalyzeMode) Analyse();
        std::strcpy(work, ReadLine());
        const uint64_t key = pos.hashKey;
        const int ply = gamePly;
        const int command = TakeCommand(work);
        next = command < 0 ? MoveInput(work) : RunCommand(command, work);
        // A move or a take-back gives the analysis a new position to search, with every move.
        if (pos.hashKey != key || gamePly != ply) {
            analysisRanOut = false;
            BringBackRootMoves();
        }
    }
}
