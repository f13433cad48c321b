// Whether input is waiting, and the watcher that decides what it does to a running search.
// Standard input is read unbuffered (see RunEngine), so every byte not yet taken by ReadLine is
// still in the descriptor, where poll sees it: no line can hide in a stdio buffer.
#include "input.h"

#include <poll.h>

#include "shell/timecontrol.h"

namespace {

InputWatcher watcher = nullptr;

}  // namespace

void WatchInput(InputWatcher w) { watcher = w; }

bool InputWaiting() {
    pollfd in = {0, POLLIN, 0};
    return poll(&in, 1, 0) > 0 && (in.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool InputStopsSearch() { return watcher && InputWaiting() && watcher(); }
