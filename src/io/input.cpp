// Whether input is waiting, the watcher that decides what it does to a running search, and the
// lines a watcher keeps for later. Standard input is read unbuffered (see RunEngine), so every
// byte not yet taken by ReadLine is still in the descriptor, where poll sees it: no line can hide
// in a stdio buffer; the lines held are waiting input too, for a search that has not heard them.
// A few held lines are enough: a watcher holds the lines it cannot carry out during the search
// until one of them stops it, and reads no further once the room is taken.
#include "input.h"

#include <poll.h>

#include <cstring>

#include "shell/startup.h"
#include "io/timecontrol.h"

namespace {

InputWatcher watcher = nullptr;

constexpr int HeldLineRoom = 16;
struct HeldLine {
    char text[InputLineSize];
    int cut;
};
HeldLine held[HeldLineRoom];
int firstHeld = 0, heldCount = 0;
int unheard = 0;   // the held lines, from the oldest, that the running search has not heard
int32_t quietSince = 0;

}  // namespace

void WatchInput(InputWatcher w) {
    watcher = w;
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

bool TakeHeldLine() {
    if (heldCount == 0) return false;
    const HeldLine& line = held[firstHeld];
    std::strcpy(InputLine, line.text);
    InputLineCut = line.cut;
    firstHeld = (firstHeld + 1) % HeldLineRoom;
    --heldCount;
    return true;
}
