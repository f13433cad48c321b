// The line reader, the lines held for later, whether input is waiting, and the watcher that
// decides what it does to a running search (and the tick its mode asks for at every clock test
// of that search). Standard input is read unbuffered (start-up makes it so), so every byte not
// yet taken by the reader is still in the descriptor, where poll sees it: no line can hide in a
// stdio buffer; the lines held are waiting input too, for a search that has not heard them. A
// few held lines are enough: a watcher holds the lines it cannot carry out during the search
// until one of them stops it, and reads no further once the room is taken.
#include "input.h"

#include <poll.h>

#include <cstdio>
#include <cstring>

#include "io/output.h"
#include "io/timecontrol.h"

char InputLine[InputLineSize];
int InputLineCut = 0;

namespace {

InputWatcher watcher = nullptr;
WatchedSearchTick watchedTick = nullptr;

constexpr int HeldLineRoom = 16;
struct HeldLine {
    char text[InputLineSize];
    int cut;
};
HeldLine held[HeldLineRoom];
int firstHeld = 0, heldCount = 0;
int unheard = 0;   // the held lines, from the oldest, that the running search has not heard
int32_t quietSince = 0;

// A read error gives an empty line; one that never clears (standard input a directory, a
// broken device) is taken as the end of input rather than spinning for ever.
constexpr int MaxReadErrorsInARow = 100;

enum class Piece { Text, Error, End };

// Up to InputLineSize - 1 bytes of a line into InputLine, its newline (if it came) kept; the
// number of bytes in `length`, and whether a NUL byte was among them. A read error ends the
// piece; so does the end of input, which ends the whole input only when nothing came before it.
Piece ReadPiece(size_t& length, bool& nul) {
    length = 0;
    nul = false;
    while (length < InputLineSize - 1) {
        const int c = std::getc(stdin);
        if (c == EOF) break;
        InputLine[length++] = char(c);
        if (c == '\0') nul = true;
        if (c == '\n') break;
    }
    InputLine[length] = '\0';
    if (length > 0) return Piece::Text;
    return std::feof(stdin) ? Piece::End : Piece::Error;
}

// The rest of a line that was cut, up to and with its newline.
void SkipRestOfLine() {
    for (int c = std::getc(stdin); c != EOF && c != '\n'; c = std::getc(stdin)) {
    }
}

// The oldest held line back into InputLine; false when none is held.
bool TakeHeldLine() {
    if (heldCount == 0) return false;
    const HeldLine& line = held[firstHeld];
    std::strcpy(InputLine, line.text);
    InputLineCut = line.cut;
    firstHeld = (firstHeld + 1) % HeldLineRoom;
    --heldCount;
    return true;
}

}  // namespace

bool ReadLineUnlessEnded() { return TakeHeldLine() || ReadStandardInputLine(); }

bool ReadStandardInputLine() {
    // Direct writes are not flushed by themselves; make sure a prompt is out before waiting. Held
    // output stays held while the line is already there to be read.
    if (OutputHeld() && !InputWaiting()) HoldOutput(false);
    if (!OutputHeld()) std::fflush(stdout);
    static int readErrorsInARow = 0;
    size_t length = 0;
    bool nul = false;
    switch (ReadPiece(length, nul)) {
    case Piece::Text: readErrorsInARow = 0; break;
    case Piece::End: return false;
    case Piece::Error:
        if (++readErrorsInARow >= MaxReadErrorsInARow) return false;
        std::clearerr(stdin);
        break;
    }
    // The count, not the text, tells where the piece ends: a NUL byte ends the text early.
    const bool newline = length > 0 && InputLine[length - 1] == '\n';
    InputLineCut = length == InputLineSize - 1 && !newline;
    if (newline) InputLine[length - 1] = '\0';
    if (nul && InputLineCut) {
        SkipRestOfLine();
        InputLineCut = 0;
    }
    if (LogFile) LogLine(LogFile, "[input]%s", InputLine);
    return true;
}

void WatchInput(InputWatcher w, WatchedSearchTick tick) {
    watcher = w;
    watchedTick = w ? tick : nullptr;
    unheard = w ? heldCount : 0;
    if (w) quietSince = NowMs();
}

bool InputWaiting() {
    pollfd in = {0, POLLIN, 0};
    return poll(&in, 1, 0) > 0 && (in.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool UnheardInputWaiting() { return unheard > 0 || InputWaiting(); }

bool InputStopsSearch() {
    if (!watcher) return false;
    if (watchedTick) watchedTick();
    if (UnheardInputWaiting()) return watcher();
    quietSince = NowMs();
    return false;
}

int32_t QuietSince() { return quietSince; }

void HoldLine() {
    if (HoldingIsFull()) return;
    HeldLine& line = held[(firstHeld + heldCount++) % HeldLineRoom];
    std::strcpy(line.text, InputLine);
    line.cut = InputLineCut;
}

bool HoldingIsFull() { return heldCount == HeldLineRoom; }

bool ReadLineForSearch() {
    if (unheard == 0) return ReadStandardInputLine();
    --unheard;
    return TakeHeldLine();
}
