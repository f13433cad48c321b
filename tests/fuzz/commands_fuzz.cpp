// Fuzz target: the whole program in-process, from the settings file to the last command, with
// the input as its standard input; what comes before a form feed, if there is one, is the
// settings file instead (so that the book, the languages and the log take part). The program's
// one way out (exit, linked here to __wrap_exit) returns to the fuzzer instead of ending the
// process, and must have been taken with status 0 (quit) or 2 (end of input).
//
// The clock is faked (gettimeofday, linked to __wrap_gettimeofday), so that a search under any
// time control stops after a few clock tests and the same input always searches the same nodes.
// While the engine's own clock runs it moves only at the search's clock tests (CheckClock, linked
// to __wrap_ of its name): each halves what is left to the search's hard limit, by an eighth of
// the limit and a millisecond at least, so that the soft limit has passed by the first one. A
// search that runs past its limits runs past them by this clock too, and one that keeps its hard
// limit ends at most an eighth of it (or a millisecond) later, well inside the margin the
// allotment leaves of a clock. Otherwise every reading is later than the last by half the soft limit, at least a
// second, which ends those searches sooner.
//
// In UCI mode every answer passes a check (PrintMessage, linked to __wrap_ of its name): each
// bestmove is a legal move of the position searched that searchmoves did not leave out, or 0000
// once the engine has said there is none (or none that searchmoves leaves); and a search on the
// engine's clock answers before that clock runs out, by the faked clock, whenever the clock held
// more than the margin the allotment keeps.
//
// Left out are inputs with "bench", whose fixed-depth searches take seconds by design (bench_test
// runs it), and so are UCI's "go depth" and "go nodes" alone (searches without a clock); and
// anything with "hash" or "memory", which may ask for gigabytes, in the settings, by UCI's option
// or by xboard's memory command (the settings target reads the settings); and anything with
// "cores" or "threads", whose searches on several threads do not repeat node for node, so that a
// finding would not replay (the e2e and search tests run them, also under ThreadSanitizer).
#include <sys/time.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "board/game.h"
#include "board/notation.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "io/input.h"
#include "io/output.h"
#include "io/timecontrol.h"
#include "search/searchoptions.h"
#include "search/think.h"
#include "search/tt.h"
#include "shell/commands.h"
#include "shell/messages.h"
#include "shell/settings.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "fuzz.h"

namespace {

std::jmp_buf leave;
bool running = false;
int exitStatus = -1;

// The faked clock, in microseconds, and whether a clock test is reading it.
constexpr int64_t ClockTestsToTheHardLimit = 8;   // the least step, as a share of the hard limit
constexpr int64_t MinClockTestStepUs = 1000;      // and the clock's resolution
constexpr int64_t MinClockStepMs = 1000;
int64_t fakeUs = int64_t(1000000000) * 1000;
bool inClockTest = false;

int32_t FakeStamp() { return int32_t(uint32_t(uint64_t(fakeUs / 1000))); }

// How far a clock test moves the clock on the engine's own clock.
int64_t ClockTestStepUs() {
    const int64_t hardUs = std::max<int64_t>(TimeControl.hardLimit, 1) * 1000;
    const int64_t elapsedUs = int64_t(MsBetween(TimeControl.searchStart, FakeStamp())) * 1000;
    return std::max({MinClockTestStepUs, hardUs / ClockTestsToTheHardLimit, (hardUs - elapsedUs) / 2});
}

// Since the last bestmove, the engine has said it has no move (an infinite "go" may still answer
// "isready" before its bestmove).
bool noMoveSaid = false;

// What one run of the program may change and the next must find as a fresh process would.
struct EngineState {
    TimeControlRecord timeControl;
    int firstClockEvent, xboardMode, uciMode, postMode, postRequested, forceMode, analyzeMode, gameResult, styleWeight,
        lines;
    fuzz::Settings settings;
};
EngineState fresh;

EngineState Current() {
    return {TimeControl, FirstClockEvent, XboardMode, UciMode, PostMode, PostRequested, ForceMode, AnalyzeMode, GameResult,
            StyleWeight, multiPVLines, fuzz::CurrentSettings()};
}

void Restore(const EngineState& s) {
    TimeControl = s.timeControl;
    FirstClockEvent = s.firstClockEvent;
    XboardMode = s.xboardMode;
    UciMode = s.uciMode;
    PostMode = s.postMode;
    PostRequested = s.postRequested;
    ForceMode = s.forceMode;
    AnalyzeMode = s.analyzeMode;
    GameResult = s.gameResult;
    StyleWeight = s.styleWeight;
    multiPVLines = s.lines;
    BringBackRootMoves();   // a run may have left with moves left out
    fuzz::RestoreSettings(s.settings);
    WatchInput(nullptr);   // a run may have left in the middle of an analysis
}

// Whether the word occurs in the bytes, in any case.
bool Mentions(const uint8_t* data, size_t size, const char* word) {
    const size_t length = std::strlen(word);
    for (size_t i = 0; i + length <= size; ++i) {
        size_t k = 0;
        while (k < length && std::tolower(data[i + k]) == word[k]) ++k;
        if (k == length) return true;
    }
    return false;
}

void WriteFile(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    FUZZ_CHECK(file && std::fwrite(data, 1, size, file) == size && std::fclose(file) == 0);
}

// A bestmove of UCI mode: a legal move of the position searched (the interface plays it back; the
// engine's board still holds the position) and not one that searchmoves left out, or 0000 after
// the engine said it has none.
void CheckBestMove(const char* text) {
    char word[8] = "";
    std::sscanf(text, "bestmove %7s", word);
    if (std::strcmp(word, "0000") == 0) {
        FUZZ_CHECK(noMoveSaid);
        return;
    }
    bool legal = false;
    for (int i = 0; i < rootMoveCount && !legal; ++i)
        legal = std::strcmp(MoveToCoordinate(rootMoves[i].move), word) == 0 && !RootMoveLeftOut(rootMoves[i].move);
    FUZZ_CHECK(legal);
}

// A search on the engine's own clock answers before the clock runs out, when the clock held more
// than the allotment's margin (the clock was read when "go" came, and charged up to the search's
// start: engineTime and engineStamp).
void CheckClockKept() {
    const TimeControlRecord& tc = TimeControl;
    const bool clocked = tc.mode == IncrementMode || tc.mode == PeriodMode;
    if (!clocked || tc.runningClock != EngineClockRunning || tc.engineTime <= ClockMarginMs) return;
    FUZZ_CHECK(MsBetween(tc.engineStamp, FakeStamp()) <= tc.engineTime);
}

}  // namespace

extern "C" int __wrap_gettimeofday(timeval* tv, void*) {
    if (TimeControl.runningClock != EngineClockRunning)
        fakeUs += std::max<int64_t>(MinClockStepMs, TimeControl.softLimit / 2) * 1000;
    else if (inClockTest)
        fakeUs += ClockTestStepUs();
    tv->tv_sec = time_t(fakeUs / 1000000);
    tv->tv_usec = suseconds_t(fakeUs % 1000000);
    return 0;
}

extern "C" void __real__Z10CheckClockRK17TimeControlRecord(const TimeControlRecord& tc);
extern "C" void __wrap__Z10CheckClockRK17TimeControlRecord(const TimeControlRecord& tc) {
    inClockTest = true;
    __real__Z10CheckClockRK17TimeControlRecord(tc);
    inClockTest = false;
}

extern "C" void __real__Z12PrintMessagePKcz(const char* format, ...);
extern "C" void __wrap__Z12PrintMessagePKcz(const char* format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (UciMode && std::strncmp(text, "bestmove ", 9) == 0) {
        CheckBestMove(text);
        CheckClockKept();
        noMoveSaid = false;
    }
    if (std::strcmp(text, "info string no legal move in this position") == 0 ||
        std::strcmp(text, "info string searchmoves leaves no legal move to search") == 0)
        noMoveSaid = true;
    __real__Z12PrintMessagePKcz("%s", text);
}

extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (!running) __real_exit(status);
    running = false;
    exitStatus = status;
    std::longjmp(leave, 1);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr);
    fresh = Current();
    fresh.settings.hash = 2;   // every set-up clears the table: a small one keeps executions fast
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* formFeed = static_cast<const uint8_t*>(std::memchr(data, '\f', size));
    const size_t settingsSize = formFeed ? size_t(formFeed - data) : 0, skip = formFeed ? settingsSize + 1 : 0;
    if (Mentions(data, size, "bench") || Mentions(data, size, "hash") || Mentions(data, size, "memory") ||
        Mentions(data, size, "depth") || Mentions(data, size, "nodes") || Mentions(data, size, "cores") ||
        Mentions(data, size, "threads"))
        return 0;
    fuzz::InScratchDirectory scratch;
    std::remove("kolva.ini");
    std::remove("kolva.log");
    if (formFeed) WriteFile("kolva.ini", data, settingsSize);
    WriteFile("input", data + skip, size - skip);
    FUZZ_CHECK(std::freopen("input", "rb", stdin) != nullptr);
    Restore(fresh);
    noMoveSaid = false;
    inClockTest = false;
    std::srand(1);   // the book's choice among its moves, the same for the same input
    exitStatus = -1;
    running = true;
    if (setjmp(leave) == 0) RunEngine();
    FUZZ_CHECK(!running);
    FUZZ_CHECK(exitStatus == ExitNormal || exitStatus == ExitEndOfInput);
    return 0;
}
