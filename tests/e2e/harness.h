// Runs the built program as a child process, the way a chess interface or a person would, and
// collects everything it leaves behind: its standard output, its exit status and its files.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct Result {
    std::string out;        // everything written to standard output
    int status = -1;        // exit status; 128 + signal number when a signal ended it
    bool timedOut = false;  // killed at the deadline
    std::string log;        // kolva.log, empty when not created
    std::string err;        // kolva.err, empty when not created
};

// Runs the built kolva (path KOLVA_BINARY, a compile definition) in a fresh temporary directory, with
// `ini` written to kolva.ini when not empty, feeding `input` on stdin then closing it; collects stdout,
// the exit status, and the contents of kolva.log / kolva.err if created. Kills it after timeoutSeconds.
// The child runs with LC_ALL=C unless Options::locale says otherwise, so the bytes it writes do not
// depend on the locale of whoever runs the tests.
Result Run(const std::string& input, const std::string& ini = "", int timeoutSeconds = 60);

// Finer control for the unusual cases.
struct Options {
    std::string input;
    std::string ini;                                     // written to kolva.ini when not empty
    int timeoutSeconds = 60;
    bool closeStdout = false;                            // the reader goes away before the first byte
    long addressSpaceKilobytes = 0;                      // when not 0, the child's address-space limit
    bool unprivileged = false;                           // run as "nobody" when started as the super-user
    std::function<void(const std::string& dir)> setup;   // runs on the directory before the start
    std::string locale = "C";                            // the child's LC_ALL, e.g. "C.UTF-8"
    std::string program;                                 // the program to run; the built kolva when empty
};
Result Run(const Options& options);

// The feature lines of the greeting, written before the mode is known.
inline constexpr char GreetingFeatures[] =
    "\nfeature setboard=1 time=1"
    "\nfeature variants=\"normal,nocastle,fischerandom\""
    "\nfeature sigint=0 sigterm=0 colors=0"
    "\nfeature reuse=0 analyze=1 done=1\n";

// The feature block that answers "protover 2".
inline constexpr char XboardFeatures[] =
    "feature done=0\n"
    "feature ping=1 setboard=1 time=1 variants=\"normal,nocastle,fischerandom\"\n"
    "feature sigint=0 sigterm=0 colors=0\n"
    "feature analyze=1 reuse=0\n"
    "feature myname=\"Kolva v1.9.1 QX\"\n"
    "feature memory=1 exclude=1\n"
    "feature smp=1\n"
    "feature option=\"OwnBook -check 0\"\n"
    "feature option=\"Style -combo Normal /// Aggressive /// Conservative\"\n"
    "feature option=\"QuiescenceChecks -spin 0 0 64\"\n"
    "feature option=\"NullMoveDepth -spin 6 0 64\"\n"
    "feature option=\"Clear Hash -button\"\n"
    "feature option=\"MultiPV -spin 1 1 256\"\n"
    "feature option=\"UCI_LimitStrength -check 0\"\n"
    "feature option=\"UCI_Elo -spin 2100 1000 2100\"\n"
    "feature done=1\n";
// The same block when kolva.ini turns the book on ("book 1"): the OwnBook option offers 1.
std::string XboardFeaturesWithBook();

// The exact bytes kolva writes before it reads its first line (banner, mem line, feature lines, menu),
// in the C locale; Utf8Greeting is the same under a UTF-8 locale (the ñ as two bytes).
std::string Greeting(int hashMegabytes = 16);
std::string Utf8Greeting(int hashMegabytes = 16);

// Success when `text` is well-formed UTF-8 (no stray continuation byte, no truncated, overlong or
// surrogate sequence, nothing above U+10FFFF); the failure names the offset of the first bad byte.
::testing::AssertionResult IsValidUtf8(const std::string& text);

// True when every line of `lines` occurs as a whole line of `out`, in this order (other lines may come between).
::testing::AssertionResult HasLinesInOrder(const std::string& out, const std::vector<std::string>& lines);

// UCI answers with the figures that depend on the machine's speed taken out: the rate and the
// time, and the lines a search writes once it has run a second (the root move it is on, and the
// counts alone).
std::string WithoutUciTiming(const std::string& text);

// The times of the "[think]" lines of a log (the searches' lengths), in milliseconds, in order.
std::vector<int> ThinkMilliseconds(const std::string& log);

// The text with control and non-ASCII bytes written as \xNN, for failure messages.
std::string Visible(const std::string& text);

}  // namespace e2e
