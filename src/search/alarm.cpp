// The alarm of a search on several threads and the hold it puts on the helpers. The helpers'
// state is one atomic word: running, held (each waits on the word at its clock test) or stopped.
// The alarm waits in poll for input on standard input, for the hard limit as the first thread
// last published it, or for the end of the search (an eventfd). When either of the first two
// comes it holds the helpers and waits until the first thread lets them go again, or stops them.
// Input the first thread leaves waiting (a line kept for after the search, the end of input) is
// seen by the unchanged count of bytes waiting: the alarm then stops watching input for the rest
// of the search, instead of holding the helpers again at once. A hard limit is held for once.
#include "alarm.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>

namespace {

enum HelperState : int { Running, Held, Stopped };
std::atomic<int> helperState{Running};

std::atomic<bool> deadlineSet{false};
std::atomic<int32_t> deadline{0};   // a NowMs stamp: searchStart + hardLimit

std::atomic<bool> alarmUp{false};
std::thread alarmThread;   // touched by the first thread only
int wakeFd = -1;           // written to end the alarm

void PublishDeadline(const TimeControlRecord& tc) {
    const bool limited = !tc.infinite && tc.mode != FixedDepthMode;
    if (limited) deadline.store(int32_t(uint32_t(tc.searchStart) + uint32_t(tc.hardLimit)), std::memory_order_relaxed);
    deadlineSet.store(limited, std::memory_order_relaxed);
}

// Where the scheduler takes a hint of the time slice a thread wants (a kernel with the EEVDF
// scheduler, Linux 6.12 on), a thread asking for a short one is run soon after it wakes, ahead of
// the searching threads; elsewhere the request fails, to no harm, and a waking thread is run
// soon anyway.
constexpr uint64_t AlarmSliceNs = 100000;   // the shortest slice the kernel grants

// The kernel's sched_attr, its first version (which every kernel with the call takes); the C
// library declares it in a header that clashes with <sched.h>.
struct SchedulingAttributes {
    uint32_t size, policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime, deadline, period;
};
static_assert(sizeof(SchedulingAttributes) == 48);

void AskForShortSlice() {
#ifdef SYS_sched_setattr
    SchedulingAttributes attributes{};
    attributes.size = sizeof attributes;
    attributes.policy = SCHED_OTHER;
    attributes.nice = int32_t(getpriority(PRIO_PROCESS, 0));   // the thread's own
    attributes.runtime = AlarmSliceNs;
    syscall(SYS_sched_setattr, 0, &attributes, 0u);
#endif
}

// Bytes waiting on standard input; -1 where the count cannot be had.
int BytesWaiting() {
    int bytes = 0;
    return ioctl(0, FIONREAD, &bytes) == 0 ? bytes : -1;
}

// After the first thread has heard input: true when it left what was waiting (the same bytes),
// or the end of input, which stays readable with nothing to read; true too where the bytes
// cannot be counted (/dev/null, say), rather than hold the helpers again and again.
bool LeftWaiting(int before) {
    const int after = BytesWaiting();
    if (after < 0 || before < 0) return true;
    if (after != before) return false;
    if (after > 0) return true;
    pollfd in = {0, POLLIN, 0};
    return poll(&in, 1, 0) > 0 && in.revents;
}

// Holds the helpers and waits for the first thread to let them go; false once they are stopped.
bool HoldUntilHeard() {
    int expected = Running;
    if (!helperState.compare_exchange_strong(expected, Held)) return expected != Stopped;
    helperState.wait(Held);
    return helperState.load() != Stopped;
}

void RunAlarm() {
    pthread_setname_np(pthread_self(), "kolva alarm");   // as the system lists it
    AskForShortSlice();
    alarmUp.store(true);
    alarmUp.notify_one();
    bool watchInput = true;
    bool deadlineHeld = false;
    int32_t heldFor = 0;
    for (;;) {
        const bool limited = deadlineSet.load(std::memory_order_relaxed);
        const int32_t due = deadline.load(std::memory_order_relaxed);
        if (deadlineHeld && due != heldFor) deadlineHeld = false;   // a new limit
        int timeout = -1;
        if (limited && !deadlineHeld) {
            const int32_t left = MsBetween(NowMs(), due);
            timeout = left < 0 ? 0 : left + 1;
        }
        pollfd waits[2] = {{wakeFd, POLLIN, 0}, {0, POLLIN, 0}};
        const int ready = poll(waits, watchInput ? 2 : 1, timeout);
        if (helperState.load() == Stopped || waits[0].revents) return;
        if (ready < 0) continue;   // a signal
        const bool input = watchInput && waits[1].revents;
        const bool overdue = limited && !deadlineHeld && MsBetween(NowMs(), due) < 0;
        if (!input && !overdue) continue;
        if (overdue) {
            deadlineHeld = true;
            heldFor = due;
        }
        const int before = input ? BytesWaiting() : 0;
        if (!HoldUntilHeard()) return;
        if (input && LeftWaiting(before)) watchInput = false;
    }
}

}  // namespace

void HoldHelpersAtStart() { helperState.store(Held); }

void StartAlarm(const TimeControlRecord& tc) {
    PublishDeadline(tc);
    if (wakeFd < 0) wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd >= 0 && !alarmThread.joinable()) {
        try {
            alarmUp.store(false);
            alarmThread = std::thread(RunAlarm);
            alarmUp.wait(false);   // up before the helpers take the cores
        } catch (const std::system_error&) {
            // without the alarm the first thread still keeps the time, only later when starved
        }
    }
    helperState.store(Running);
    helperState.notify_all();
}

void StopHelpersAndAlarm() {
    helperState.store(Stopped);
    helperState.notify_all();
    if (!alarmThread.joinable()) return;
    const uint64_t one = 1;
    if (write(wakeFd, &one, sizeof one) < 0) {
        // the eventfd cannot be full after one write; the stopped state ends the alarm's next wait
    }
    alarmThread.join();
    uint64_t count = 0;
    if (read(wakeFd, &count, sizeof count) < 0) {
        // nothing was written: the alarm had ended by itself
    }
}

void ResetHelperHold() { helperState.store(Running); }

bool HelperMustStop() {
    int state = helperState.load(std::memory_order_relaxed);
    while (state == Held) {
        helperState.wait(Held);
        state = helperState.load();
    }
    return state == Stopped;
}

void FirstThreadTested(const TimeControlRecord& tc, bool stopping) {
    PublishDeadline(tc);
    if (stopping) return;
    int expected = Held;
    if (helperState.compare_exchange_strong(expected, Running)) helperState.notify_all();
}
