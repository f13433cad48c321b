/*
 * Runs the kolva binary as a child process with its standard input and output on pipes, so that a
 * test can talk to it while it works. The constructor forks; Send and Close drive the input, and
 * the output is read by Collect alone, which WaitFor, Pause and WaitForExit call again and again
 * within their deadlines. They share one buffer that only grows, so a byte offset stays valid
 * between calls. RunInTurns plays a scripted conversation on top of this, and RunMoveByMove turns
 * a flat list of lines into such a script.
 */
#include "session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Puts an exit and a death by signal into one number, as shells do: exit(2) gives 2, SIGKILL (9)
// gives 137. Both are at least 0, so status_ can use -1 for a child not yet reaped.
int DecodeStatus(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

Session::Session(const std::string& ini) {
    // A write to a child that has ended then fails with EPIPE, on which Send returns, instead of
    // killing the test process.
    signal(SIGPIPE, SIG_IGN);
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kolva-session-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return;
    dir_ = buffer.data();
    if (!ini.empty()) std::ofstream(dir_ + "/kolva.ini", std::ios::binary) << ini;
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    start_ = MonotonicSeconds();
    child_ = fork();
    if (child_ == 0) {
        // An ignored signal stays ignored across exec, so the default has to be put back for the
        // program.
        signal(SIGPIPE, SIG_DFL);
        setenv("LC_ALL", "C", 1);
        if (chdir(dir_.c_str()) != 0) _exit(126);
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        // Among these are the child's own copies of the pipe ends. With the write end of its input
        // still open here, Close in the parent would never bring end of input.
        for (int fd = 3; fd < 256; fd++) close(fd);
        execl(KOLVA_BINARY, KOLVA_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = toChild[1];
    out_fd_ = fromChild[0];
}

Session::~Session() {
    if (in_ >= 0) close(in_);
    if (Running()) {
        kill(child_, SIGKILL);
        int raw = 0;
        waitpid(child_, &raw, 0);
    }
    if (out_fd_ >= 0) close(out_fd_);
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

void Session::Send(const std::string& line) {
    if (in_ < 0) return;
    const std::string text = line + "\n";
    size_t written = 0;
    while (written < text.size()) {
        ssize_t put = write(in_, text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        written += size_t(put);
    }
}

void Session::Close() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

void Session::Collect(double seconds) {
    const double deadline = MonotonicSeconds() + seconds;
    for (;;) {
        const double left = deadline - MonotonicSeconds();
        if (left <= 0 || out_fd_ < 0) return;
        pollfd fd = {out_fd_, POLLIN, 0};
        // The cast drops the fraction, so 1 is added: with 0.4 ms left poll gets 1, not 0, and the
        // loop doesn't spin.
        int ready = poll(&fd, 1, int(left * 1000) + 1);
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        char chunk[65536];
        ssize_t got = read(out_fd_, chunk, sizeof chunk);
        if (got > 0) {
            out_.append(chunk, size_t(got));
            arrivals_.push_back({out_.size(), Now()});
            return;
        }
        if (got == 0 || errno != EINTR) {
            close(out_fd_);
            out_fd_ = -1;
        }
    }
}

size_t Session::WaitFor(const std::string& text, size_t from, double seconds) {
    const double deadline = Now() + seconds;
    for (;;) {
        // Searched from `from` each time, because the text may be split between two pieces.
        size_t found = out_.find(text, from);
        if (found != std::string::npos) return found + text.size();
        const double left = deadline - Now();
        if (left <= 0 || out_fd_ < 0) return std::string::npos;
        Collect(left);
    }
}

void Session::Pause(double seconds) {
    const double deadline = Now() + seconds;
    while (Now() < deadline) {
        if (out_fd_ < 0) {
            usleep(10000);
            continue;
        }
        Collect(deadline - Now());
    }
}

int Session::WaitForExit(double seconds) {
    const double deadline = Now() + seconds;
    while (Running() && Now() < deadline) {
        if (out_fd_ >= 0) Collect(0.05);
        else usleep(10000);
    }
    return status_;
}

bool Session::Running() {
    // Once reaped, the child must not be waited for or killed again, as its pid may be reused;
    // status_ keeps the answer.
    if (child_ <= 0 || status_ >= 0) return false;
    int raw = 0;
    if (waitpid(child_, &raw, WNOHANG) != child_) return true;
    status_ = DecodeStatus(raw);
    return false;
}

// Pieces are in order of their ends: with ends 10 and 25, byte 9 is in the first and byte 10 in
// the second.
double Session::ArrivalOf(size_t at) const {
    for (const auto& [end, when] : arrivals_)
        if (at < end) return when;
    return Now();
}

double Session::Now() const { return MonotonicSeconds() - start_; }

std::string Session::Log() const {
    std::ifstream in(dir_ + "/kolva.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Result RunInTurns(const std::vector<Turn>& turns, const std::string& ini, double seconds) {
    Session session(ini);
    Result result;
    size_t from = 0;
    for (const Turn& turn : turns) {
        if (!turn.awaits.empty()) {
            // The limit covers the whole conversation, so a wait gets only what the earlier turns
            // left over.
            const size_t found = session.WaitFor(turn.awaits, from, seconds - session.Now());
            if (found == std::string::npos) break;
            from = found;
        }
        for (const std::string& line : turn.lines) session.Send(line);
    }
    result.status = session.WaitForExit(seconds - session.Now());
    result.timedOut = result.status < 0;
    result.out = session.Out();
    result.log = session.Log();
    return result;
}

Result RunMoveByMove(const std::vector<std::string>& lines, const std::string& ini, double seconds) {
    std::vector<Turn> turns(1);
    for (const std::string& line : lines) {
        turns.back().lines.push_back(line);
        if (line == "go") turns.push_back({"\nmove ", {}});
    }
    return RunInTurns(turns, ini, seconds);
}

}  // namespace e2e
