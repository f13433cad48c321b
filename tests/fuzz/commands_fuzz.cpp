// Fuzz target: the whole program in-process, from the settings file to the last command, with
// the input as its standard input; what comes before a form feed, if there is one, is the
// settings file instead (so that the book, the languages and the log take part). The program's
// one way out (exit, linked here to __wrap_exit) returns to the fuzzer instead of ending the
// process, and must have been taken with status 0 (quit) or 2 (end of input). The clock is
// faked (gettimeofday, linked to __wrap_gettimeofday): every reading is later than the last by
// half the search's soft limit, at least a second, so that a search under any time control
// stops after a few clock tests, and the same input always searches the same nodes. Left out
// are inputs with "bench", whose fixed-depth searches take seconds by design (bench_test runs
// it), and so are UCI's "go depth" and "go nodes" alone (searches without a clock); and
// anything with "hash", which may ask for gigabytes, in the settings or by UCI's option (the
// settings target reads it).
#include <sys/time.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "eval/evaluate.h"
#include "fuzz.h"
#include "search/options.h"
#include "search/tt.h"
#include "shell/commands.h"
#include "shell/input.h"
#include "shell/messages.h"
#include "shell/output.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/timecontrol.h"

namespace {

std::jmp_buf leave;
bool running = false;
int exitStatus = -1;

constexpr int64_t MinClockStepMs = 1000;
int64_t fakeMs = 1000000000;

// What one run of the program may change and the next must find as a fresh process would.
struct EngineState {
    TimeControlRecord timeControl;
    int firstClockEvent, xboardMode, uciMode, postMode, forceMode, analyzeMode, gameResult, styleWeight;
    fuzz::Settings settings;
};
EngineState fresh;

EngineState Current() {
    return {TimeControl, FirstClockEvent, XboardMode, UciMode, PostMode, ForceMode, AnalyzeMode, GameResult, StyleWeight,
            fuzz::CurrentSettings()};
}

void Restore(const EngineState& s) {
    TimeControl = s.timeControl;
    FirstClockEvent = s.firstClockEvent;
    XboardMode = s.xboardMode;
    UciMode = s.uciMode;
    PostMode = s.postMode;
    ForceMode = s.forceMode;
    AnalyzeMode = s.analyzeMode;
    GameResult = s.gameResult;
    StyleWeight = s.styleWeight;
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

}  // namespace

extern "C" int __wrap_gettimeofday(timeval* tv, void*) {
    fakeMs += std::max<int64_t>(MinClockStepMs, TimeControl.softLimit / 2);
    tv->tv_sec = fakeMs / 1000;
    tv->tv_usec = fakeMs % 1000 * 1000;
    return 0;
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
    if (Mentions(data, size, "bench") || Mentions(data, size, "hash") || Mentions(data, size, "depth") ||
        Mentions(data, size, "nodes"))
        return 0;
    fuzz::InScratchDirectory scratch;
    std::remove("kolva.ini");
    std::remove("kolva.log");
    if (formFeed) WriteFile("kolva.ini", data, settingsSize);
    WriteFile("input", data + skip, size - skip);
    FUZZ_CHECK(std::freopen("input", "rb", stdin) != nullptr);
    Restore(fresh);
    std::srand(1);   // the book's choice among its moves, the same for the same input
    exitStatus = -1;
    running = true;
    if (setjmp(leave) == 0) RunEngine();
    FUZZ_CHECK(!running);
    FUZZ_CHECK(exitStatus == ExitNormal || exitStatus == ExitEndOfInput);
    return 0;
}
