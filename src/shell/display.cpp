// The console board diagram, and the terminal's colours while it is on the screen.
//
// The console is line-oriented: the rest of the program writes with ordinary formatted output
// and the terminal must never be taken over (no cleared screen, no alternate screen, no changed
// tty modes). So curses is given a screen of its own on the null device, with the terminal type
// of the real terminal. Colour pairs are selected there as usual, and the attribute change that
// curses computes for the selected pair is sent to standard output through the same stdio
// stream as the diagram, so it lands exactly between the characters it belongs to. Without
// colour the black men are told apart by lower-case letters instead. Once a colour has reached
// the terminal, every way out gives the terminal its own colours back: the normal exit, and
// the signals that end a console session (interrupt, terminate, hang-up), which are then
// re-raised so that the process still ends the way the signal says.
#include "shell/display.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include "board/notation.h"
#include "board/position.h"
#include "io/output.h"

namespace {

constexpr const char* Separator = "  +---+---+---+---+---+---+---+---+";
constexpr const char* WhiteLabels = "    a   b   c   d   e   f   g   h";
constexpr const char* BlackLabels = "    h   g   f   e   d   c   b   a";

// Pair 1 is the console's own colour, pair 2 marks the white men.
constexpr short ConsolePair = 1;
constexpr short WhiteManPair = 2;
constexpr short CursesBlack = COLOR_BLACK;
constexpr short CursesYellow = COLOR_YELLOW;

enum class TerminalState { Unprepared, Plain, Colour };

TerminalState terminalState = TerminalState::Unprepared;
FILE* shadowDevice = nullptr;
SCREEN* shadowScreen = nullptr;
bool colourSent = false;   // a colour change has reached the real terminal

// The bytes that give the terminal its own colours back, whatever curses takes its default pair
// to be. Worked out while curses is at hand, so that a signal handler can send them with one
// write.
char resetBytes[64];
int resetLength = 0;

int PutToResetBytes(int c) {
    if (resetLength < int(sizeof resetBytes)) resetBytes[resetLength++] = char(c);
    return c;
}

void PrepareResetBytes() {
    resetLength = 0;
    if (exit_attribute_mode) tputs(exit_attribute_mode, 1, PutToResetBytes);
    if (orig_pair) tputs(orig_pair, 1, PutToResetBytes);
}

int PutToStdout(int c) { return fputc(c, stdout); }

bool TerminalCanShowColour() {
    if (!isatty(STDOUT_FILENO)) return false;
    const char* type = getenv("TERM");
    return type && *type && strcmp(type, "dumb") != 0;
}

// curses installs handlers for these while it initialises; the engine runs with none.
constexpr int CursesSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGWINCH};
constexpr int CursesSignalCount = sizeof CursesSignals / sizeof CursesSignals[0];

SCREEN* OpenShadowScreen() {
    struct sigaction saved[CursesSignalCount];
    for (int i = 0; i < CursesSignalCount; ++i) sigaction(CursesSignals[i], nullptr, &saved[i]);
    SCREEN* screen = newterm(nullptr, shadowDevice, shadowDevice);
    for (int i = 0; i < CursesSignalCount; ++i) sigaction(CursesSignals[i], &saved[i], nullptr);
    return screen;
}

// The signals that end a console session from outside. A signal the engine was started with
// ignored (a background job of a shell without job control) stays ignored.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int EndingSignalCount = sizeof EndingSignals / sizeof EndingSignals[0];
struct sigaction savedEndingActions[EndingSignalCount];
bool endingSignalsCaught = false;

// Only write and raise: both are safe in a handler, whatever the interrupted code was doing.
void ResetColoursAndEnd(int number) {
    if (write(STDOUT_FILENO, resetBytes, size_t(resetLength)) < 0) {
        // Nothing to be done about a terminal that is gone; the signal still ends the process.
    }
    // The handler was reset to the default action on entry and the signal is not blocked in
    // here, so this ends the process with the signal's own status.
    raise(number);
}

void CatchEndingSignals() {
    struct sigaction action {};
    action.sa_handler = ResetColoursAndEnd;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int number : EndingSignals) sigaddset(&action.sa_mask, number);
    for (int i = 0; i < EndingSignalCount; ++i) {
        sigaction(EndingSignals[i], nullptr, &savedEndingActions[i]);
        if (savedEndingActions[i].sa_handler != SIG_IGN) sigaction(EndingSignals[i], &action, nullptr);
    }
    endingSignalsCaught = true;
}

void RestoreEndingSignals() {
    if (!endingSignalsCaught) return;
    for (int i = 0; i < EndingSignalCount; ++i) sigaction(EndingSignals[i], &savedEndingActions[i], nullptr);
    endingSignalsCaught = false;
}

void CloseShadowScreen() {
    if (shadowScreen) {
        endwin();
        delscreen(shadowScreen);
        shadowScreen = nullptr;
    }
    if (shadowDevice) {
        fclose(shadowDevice);
        shadowDevice = nullptr;
    }
}

void PrepareTerminal() {
    terminalState = TerminalState::Plain;
    if (!TerminalCanShowColour()) return;
    shadowDevice = fopen("/dev/null", "r+");
    if (!shadowDevice) return;
    shadowScreen = OpenShadowScreen();
    if (!shadowScreen || !has_colors() || start_color() == ERR) {
        CloseShadowScreen();
        return;
    }
    PrepareResetBytes();
    terminalState = TerminalState::Colour;
    atexit(ReleaseTerminal);
}

// Makes the pair the current colour of the standard screen and of the real terminal.
void SelectPair(short pair) {
    if (terminalState != TerminalState::Colour) return;
    start_color();
    init_pair(ConsolePair, CursesYellow, CursesBlack);
    init_pair(WhiteManPair, CursesBlack, CursesYellow);
    wcolor_set(stdscr, pair, nullptr);
    attr_t attributes;
    short current;
    wattr_get(stdscr, &attributes, &current, nullptr);
    if (!colourSent) CatchEndingSignals();
    vidputs((attributes & ~A_COLOR) | COLOR_PAIR(current), PutToStdout);
    colourSent = true;
}

void ShowSquare(int code) {
    if (code == 0) {
        fputs("   ", stdout);
    } else if (ColourOf(code) == Black) {
        // Without colour the letter's case is all that tells the sides apart.
        const char* letters = terminalState == TerminalState::Colour ? PieceLetters : PieceLettersLower;
        printf(" %c ", letters[TypeOf(code)]);
    } else {
        SelectPair(WhiteManPair);
        printf(" %c ", PieceLetters[TypeOf(code)]);
        SelectPair(ConsolePair);
    }
    fputc('|', stdout);
}

}  // namespace

void ShowBoard() {
    if (XboardMode) return;
    if (terminalState == TerminalState::Unprepared) PrepareTerminal();
    // The person sits opposite the engine: with the engine on Black, rank 8 is at the top.
    const bool whiteBelow = engineSide == Black;
    printf("\n%s\n", Separator);
    for (int row = 0; row < 8; ++row) {
        const int rank = whiteBelow ? 7 - row : row;
        printf("%d |", rank + 1);
        for (int column = 0; column < 8; ++column) {
            const int file = whiteBelow ? column : 7 - column;
            ShowSquare(pos.board[rank * 8 + file]);
        }
        printf("\n%s\n", Separator);
    }
    printf("%s\n", whiteBelow ? WhiteLabels : BlackLabels);
}

void ReleaseTerminal() {
    if (terminalState != TerminalState::Colour) return;
    if (colourSent) {
        fwrite(resetBytes, 1, size_t(resetLength), stdout);
        fflush(stdout);
        RestoreEndingSignals();
        colourSent = false;
    }
    CloseShadowScreen();
    terminalState = TerminalState::Plain;
}
