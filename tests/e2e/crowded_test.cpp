// The engine under the loads that used to cost it its clock, end to end: a table of a gigabyte
// is in place (its pages resident) by the answer to the command that sized it, and the first
// search on it keeps its clock; 64 and 256 search threads on two cores keep "movetime", xboard's
// "st", "stop" and "quit". The bounds are those of a correct program on a busy machine, far
// from the old faults (a first search of seconds, moves of 5 to 14 s for a second's allotment,
// a "quit" of 17 s); the tight figures are measured apart. The threaded cases name threads, so
// that the ThreadSanitizer target runs them; the table's case does not: under that sanitizer
// the pass over a gigabyte before the first search takes many seconds, a clock no build plays
// on (the threads that clear a table are checked there by the search's own tests).
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "conversation.h"

namespace {

using e2e::After;
using e2e::BestMoveLine;
using e2e::Session;

constexpr double Generous = 120;   // seconds; a deadline for what should take a moment
constexpr int TableMegabytes = 1024;

// Seconds a bound leaves for a busy machine, and for a sanitizer, which makes every node slower
// and starting and ending a thread far slower (255 of them take seconds there): Slack is added
// to a move's allotment, AnswerBound bounds "stop" and "quit" (which end the helpers' threads,
// and with "quit" the process's). A sanitizer also slows down the pass over the table before a
// search (every access of it is checked), which the clock of the first search then pays; an
// optimised build does not.
#if defined(__SANITIZE_THREAD__)
constexpr double Slack = 10, AnswerBound = 10;
constexpr double SanitizerSlack = Slack;
constexpr int MemoryPerTableByte = 6;   // the table, the sanitizer's shadow of it, room for the rest
#elif defined(__SANITIZE_ADDRESS__)
constexpr double Slack = 10, AnswerBound = 10;
constexpr double SanitizerSlack = Slack;
constexpr int MemoryPerTableByte = 3;
#else
constexpr double Slack = 1, AnswerBound = 3;
constexpr double SanitizerSlack = 0;
constexpr int MemoryPerTableByte = 2;   // the engine's own limit is half the machine's memory
#endif

// Kilobytes of a value of /proc/PID/status or /proc/meminfo ("VmRSS:", "MemAvailable:").
long KilobytesOf(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

long ResidentMegabytes(const Session& s) {
    return KilobytesOf("/proc/" + std::to_string(s.Pid()) + "/status", "VmRSS:") / 1024;
}

bool MachineHoldsTheTable() {
    return KilobytesOf("/proc/meminfo", "MemAvailable:") / 1024 >= long(MemoryPerTableByte) * TableMegabytes;
}

struct TableCase {
    const char* name;
    std::vector<std::string> setUp;   // up to the line that sizes the table
    std::string sized;                // the engine's word of the size obtained
    std::string ask, answer;          // the question answered once the table is ready
    std::vector<std::string> search;  // the first search on it
    std::string move;                 // what its answer starts with
};

// A table of a gigabyte: resident when the question after the size is answered, and the first
// search on it answers within its clock (2 s), where it used to pay for the table's pages.
TEST(LargeTable, IsInPlaceBeforeTheNextAnswerAndTheFirstSearchKeepsItsClock) {
    if (!MachineHoldsTheTable()) GTEST_SKIP() << "a table of " << TableMegabytes << " MB needs more memory than is free";
    const std::string size = std::to_string(TableMegabytes);
    const TableCase cases[] = {
        {"uci", {"uci", "setoption name Hash value " + size}, "info string Hash " + size + " MB\n", "isready",
         "readyok\n", {"position startpos", "go wtime 2000 btime 2000 winc 10 binc 10"}, "bestmove "},
        {"xboard", {"xboard", "protover 2", "memory " + size}, "", "ping 7", "pong 7\n",
         {"new", "level 0 0:02 0.01", "time 200", "otim 200", "go"}, "move "},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        for (const std::string& line : c.setUp) s.Send(line);
        s.Send(c.ask);
        const size_t ready = s.WaitFor(c.answer, 0, Generous);
        ASSERT_NE(std::string::npos, ready) << After(s, 0);
        if (!c.sized.empty() && s.Out().find(c.sized) == std::string::npos)
            GTEST_SKIP() << "the engine could not have a table of " << size << " MB here: " << After(s, 0);
        EXPECT_GE(ResidentMegabytes(s), TableMegabytes) << "the table's pages are not in place at \"" << c.answer << "\"";
        const double sent = s.Now();
        for (const std::string& line : c.search) s.Send(line);
        size_t at = 0, from = ready;
        const std::string rest = e2e::RestOfLineAfter(s, c.move, from, Generous, &at);
        ASSERT_FALSE(rest.empty()) << After(s, ready);
        EXPECT_LT(s.ArrivalOf(at) - sent, 2.0 + SanitizerSlack) << "the first search lost its clock: " << After(s, ready);
        s.Send("quit");
        EXPECT_EQ(0, s.WaitForExit(Generous));
    }
}

// Keeps the program started within it on two cores (one where the process may use only one).
// The cases that crowd them take the build's lock first: run side by side, two of them would put
// twice the threads on the same two cores.
class TwoCores {
public:
    TwoCores() : lock_(open(KOLVA_BUILD_DIR "/two-cores.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0644)) {
        if (lock_ >= 0) flock(lock_, LOCK_EX);
        CPU_ZERO(&saved_);
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) CPU_SET(cpu, &two), ++kept;
        sched_setaffinity(0, sizeof two, &two);
    }
    ~TwoCores() {
        sched_setaffinity(0, sizeof saved_, &saved_);
        if (lock_ >= 0) close(lock_);   // the lock goes with the descriptor
    }

private:
    int lock_;
    cpu_set_t saved_;
};

// How long the line with `marker` took to come after `sent`; -1 when it did not come.
double SecondsTo(Session& s, const std::string& marker, size_t& from, double sent) {
    size_t at = 0;
    if (e2e::RestOfLineAfter(s, marker, from, Generous, &at).empty()) return -1;
    return s.ArrivalOf(at) - sent;
}

// With 64 and 256 threads on two cores, "go movetime 1000" answers within its second (the
// bound: one and a half, and the slack), and so does the next search; "stop" and "quit" are
// answered at once (the bound: AnswerBound).
TEST(CrowdedThreads, UciMovetimeStopAndQuitHoldOnTwoCores) {
    for (const int threads : {64, 256}) {
        SCOPED_TRACE(threads);
        TwoCores pinned;
        Session s;
        s.Send("uci");
        s.Send("setoption name Threads value " + std::to_string(threads));
        s.Send("isready");
        size_t from = s.WaitFor("readyok\n", 0, Generous);
        ASSERT_NE(std::string::npos, from) << After(s, 0);
        for (const char* position : {"position startpos", "position startpos moves e2e4"}) {
            s.Send(position);
            const double sent = s.Now();
            s.Send("go movetime 1000");
            const size_t mark = from;
            EXPECT_LT(SecondsTo(s, "bestmove ", from, sent), 1.5 + Slack) << After(s, mark);
            EXPECT_TRUE(std::regex_search(s.Out().substr(mark), BestMoveLine)) << After(s, mark);
        }
        s.Send("go infinite");
        ASSERT_NE(std::string::npos, e2e::WaitForDepth(s, from, 4, Generous)) << After(s, from);
        const e2e::Answer stopped = e2e::StopAndAwaitBestMove(s, from, Generous);
        EXPECT_TRUE(std::regex_match(stopped.line, BestMoveLine)) << After(s, from);
        EXPECT_LT(stopped.seconds, AnswerBound);
        s.Send("go infinite");
        ASSERT_NE(std::string::npos, e2e::WaitForDepth(s, from, 4, Generous)) << After(s, from);
        const double sent = s.Now();
        s.Send("quit");
        EXPECT_EQ(0, s.WaitForExit(Generous));
        EXPECT_LT(s.Now() - sent, AnswerBound);
    }
}

// The same in xboard: "st 1" with "cores" 64 and 256 on two cores moves within its second, and
// "quit" during the ponder search that follows ends the program at once.
TEST(CrowdedThreads, XboardExactTimeAndQuitWhilePonderingHoldOnTwoCores) {
    for (const int threads : {64, 256}) {
        SCOPED_TRACE(threads);
        TwoCores pinned;
        Session s;
        s.Send("xboard");
        s.Send("protover 2");
        s.Send("cores " + std::to_string(threads));
        s.Send("st 1");
        s.Send("ping 1");
        size_t from = s.WaitFor("pong 1\n", 0, Generous);
        ASSERT_NE(std::string::npos, from) << After(s, 0);
        for (const char* start : {"new", "hard"}) {
            s.Send(start);
            const double sent = s.Now();
            s.Send("go");
            const size_t mark = from;
            EXPECT_LT(SecondsTo(s, "move ", from, sent), 1.5 + Slack) << After(s, mark);
            s.Send("force");
        }
        s.Send("go");   // the game goes on with the engine to move; after its move it ponders
        ASSERT_GE(SecondsTo(s, "move ", from, s.Now()), 0) << After(s, from);
        s.Pause(1);
        const double sent = s.Now();
        s.Send("quit");
        EXPECT_EQ(0, s.WaitForExit(Generous));
        EXPECT_LT(s.Now() - sent, AnswerBound);
    }
}

}  // namespace
