// The console board diagram.
//
// The console is line-oriented: the rest of the program writes with ordinary formatted output
// and the terminal must never be taken over (no cleared screen, no alternate screen, no changed
// tty modes). So curses is given a screen of its own on the null device, with the terminal type
// of the real terminal. Colour pairs are selected there as usual, and the attribute change that
// curses computes for the selected pair is sent to standard output through the same stdio
// stream as the diagram, so it lands exactly between the characters it belongs to. Without
// colour the black men are told apart by lower-case letters instead.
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
#include "shell/output.h"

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
        // The terminal's own colours, whatever curses takes its default pair to be.
        if (exit_attribute_mode) tputs(exit_attribute_mode, 1, PutToStdout);
        if (orig_pair) tputs(orig_pair, 1, PutToStdout);
        fflush(stdout);
        colourSent = false;
    }
    CloseShadowScreen();
    terminalState = TerminalState::Plain;
}
