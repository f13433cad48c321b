/*
 * Runs a program as a child process in a temporary directory of its own and returns what it
 * printed, its exit status, and the log and error files it left there. Run prepares the directory
 * and two pipes and forks; StartChild turns the child into the program, while Converse moves bytes
 * both ways under one deadline. The files are read back before the directory is deleted. The
 * remaining functions share no state with this: they build expected texts, strip or extract
 * timings, and check or display output.
 */
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <regex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

// A missing file reads as an empty one, so a run that wrote no log simply yields an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The monotonic clock keeps a deadline valid when the system's date is changed during a run.
double NowSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::string MakeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kolva-e2e-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return "";
    return buffer.data();
}

// The child: working directory, pipes on fds 0 and 1, default SIGPIPE (an ignored disposition
// would survive exec and hide a missing one in the program), then the program itself.
[[noreturn]] void StartChild(const std::string& dir, int inRead, int outWrite, const Options& options) {
    signal(SIGPIPE, SIG_DFL);
    if (options.addressSpaceKilobytes > 0) {
        rlimit limit{};
        // Both limits survive exec; with the hard one lowered too, an ordinary process cannot
        // raise its allowance again.
        limit.rlim_cur = limit.rlim_max = rlim_t(options.addressSpaceKilobytes) * 1024;
        setrlimit(RLIMIT_AS, &limit);
    }
    // File permissions bind only an ordinary user.
    constexpr uid_t Nobody = 65534;
    // The group goes first: once the user is no longer root, setgid would be refused. Status 126
    // marks a failed preparation, 127 below a program that could not be started.
    if (options.unprivileged && geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(126);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (setenv("LC_ALL", options.locale.c_str(), 1) != 0) _exit(126);
    dup2(inRead, 0);
    dup2(outWrite, 1);
    // Besides the originals of the duplicated ends, this closes the parent's ends inherited
    // through fork. A child still holding the write end of its own input would never see end of
    // file.
    for (int fd = 3; fd < 256; fd++) close(fd);
    const char* program = options.program.empty() ? KOLVA_BINARY : options.program.c_str();
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
}

// A death by signal is reported as a shell does: SIGKILL, 9, gives 137.
int DecodeStatus(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

// Feeds the input and drains the output until the child closes its output, then waits for it;
// everything bounded by the deadline.
void Converse(pid_t child, int inWrite, int outRead, const Options& options, Result& result) {
    const double deadline = NowSeconds() + options.timeoutSeconds;
    size_t written = 0;
    // With nothing to send, closing at once gives the child its end of file.
    if (options.input.empty()) { close(inWrite); inWrite = -1; }
    bool childDone = false;
    int raw = 0;
    while (!childDone) {
        double left = deadline - NowSeconds();
        if (left <= 0) break;
        pollfd fds[2];
        int count = 0;
        if (outRead >= 0) fds[count++] = {outRead, POLLIN, 0};
        if (inWrite >= 0) fds[count++] = {inWrite, POLLOUT, 0};
        if (count == 0) {
            // Output closed and input delivered: only the exit is missing.
            pid_t done = waitpid(child, &raw, WNOHANG);
            if (done == child) { childDone = true; break; }
            // No descriptor is left to wait on, so a short sleep keeps the loop from spinning.
            usleep(2000);
            continue;
        }
        // Waits at most 100 ms at a time, so that the exit and the deadline are looked at
        // regularly. The added millisecond keeps a small remainder from becoming a zero timeout:
        // 0.0004 s left gives 1, not 0.
        int timeoutMs = left > 0.1 ? 100 : int(left * 1000) + 1;
        if (poll(fds, count, timeoutMs) < 0 && errno != EINTR) break;
        for (int i = 0; i < count; i++) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == outRead) {
                char chunk[65536];
                ssize_t got = read(outRead, chunk, sizeof chunk);
                // Zero bytes means that every write end is closed; output still in the pipe is
                // delivered before that.
                if (got > 0) result.out.append(chunk, size_t(got));
                else if (got == 0 || errno != EINTR) { close(outRead); outRead = -1; }
            } else {
                ssize_t put = (fds[i].revents & POLLOUT)
                                  ? write(inWrite, options.input.data() + written, options.input.size() - written)
                                  : -1;
                // A non-blocking write may take only part: if 60000 of 100000 bytes go, the next
                // one starts at offset 60000.
                if (put > 0) written += size_t(put);
                if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (put <= 0 || written == options.input.size()) { close(inWrite); inWrite = -1; }
            }
        }
        if (outRead < 0 || options.closeStdout) {
            pid_t done = waitpid(child, &raw, WNOHANG);
            if (done == child) childDone = true;
        }
    }
    // Reached by the deadline or by a failed poll; both count as timed out. The blocking wait
    // after the kill reaps the child, so no zombie remains.
    if (!childDone) {
        result.timedOut = true;
        kill(child, SIGKILL);
        waitpid(child, &raw, 0);
    }
    result.status = DecodeStatus(raw);
    if (inWrite >= 0) close(inWrite);
    if (outRead >= 0) close(outRead);
}

}  // namespace

Result Run(const Options& options) {
    // Writing to a child that has already ended must not end the test program.
    signal(SIGPIPE, SIG_IGN);
    Result result;
    std::string dir = MakeTempDir();
    if (dir.empty()) {
        ADD_FAILURE() << "cannot create a temporary directory";
        return result;
    }
    if (!options.ini.empty()) WriteFile(dir + "/kolva.ini", options.ini);
    // mkdtemp makes the directory accessible to its owner only; the child, once it has changed
    // user, must still be able to enter it.
    if (options.unprivileged) chmod(dir.c_str(), 0755);
    // Runs after the ini file is written, so it can still alter or replace it.
    if (options.setup) options.setup(dir);

    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
        ADD_FAILURE() << "cannot create pipes";
        return result;
    }
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) StartChild(dir, toChild[0], fromChild[1], options);
    // Were the parent to keep the child's write end open, reading the output would never reach end
    // of file.
    close(toChild[0]);
    close(fromChild[1]);
    // A blocking write could hang on a full pipe while the child itself waits for its output to be
    // read.
    fcntl(toChild[1], F_SETFL, O_NONBLOCK);
    if (child < 0) {
        ADD_FAILURE() << "cannot fork";
        close(toChild[1]);
        close(fromChild[0]);
        return result;
    }
    int outRead = fromChild[0];
    if (options.closeStdout) { close(outRead); outRead = -1; }
    Converse(child, toChild[1], outRead, options, result);

    result.log = ReadFile(dir + "/kolva.log");
    result.err = ReadFile(dir + "/kolva.err");
    std::error_code ignored;
    // Restores the owner's rights in case the run took them away, since removal needs them. Errors
    // in the clean-up do not fail the test.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir, ignored);
    return result;
}

Result Run(const std::string& input, const std::string& ini, int timeoutSeconds) {
    Options options;
    options.input = input;
    options.ini = ini;
    options.timeoutSeconds = timeoutSeconds;
    return Run(options);
}

namespace {
std::string GreetingWith(int hashMegabytes, const std::string& enye) {
    return "\nKolva v1.9.1 QX, a chess engine for the console and xboard\n"
           "Bitboards, alpha-beta, an opening book; English, Espa" + enye + "ol, Deutsch\n"
           "mem ok.  " + std::to_string(hashMegabytes) + " mb hash.\n" + GreetingFeatures +
           "\n       1. English\n       2. Espa" + enye + "ol\n       3. Deutsch\n"
           "\n      >";
}
}  // namespace

std::string XboardFeaturesWithBook() {
    std::string features = XboardFeatures;
    const std::string off = "OwnBook -check 0";
    // The default features must contain the text sought; otherwise replace throws
    // std::out_of_range.
    return features.replace(features.find(off), off.size(), "OwnBook -check 1");
}

// Whole lines go first, then the timing inside those kept. "info depth 8 seldepth 12 nodes 500
// ..." vanishes, while a line with a score before its nodes loses only its "nps" and "time" pairs.
std::string WithoutUciTiming(const std::string& text) {
    static const std::regex afterASecond("info (currmove|depth \\d+ seldepth \\d+ nodes) [^\n]*\n");
    const std::string lines = std::regex_replace(text, afterASecond, "");
    return std::regex_replace(lines, std::regex(" nps \\d+ time \\d+"), "");
}

// Lists the times in log order, scaled by ten: "et=150" gives 1500.
std::vector<int> ThinkMilliseconds(const std::string& log) {
    std::vector<int> times;
    const std::regex pattern("\\[think\\] et=([0-9]+) ");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it)
        times.push_back(10 * std::stoi((*it)[1]));
    return times;
}

// The same greeting in two encodings: here the ñ is the single Latin-1 byte, below the two bytes
// of UTF-8.
std::string Greeting(int hashMegabytes) { return GreetingWith(hashMegabytes, "\xf1"); }
std::string Utf8Greeting(int hashMegabytes) { return GreetingWith(hashMegabytes, "\xc3\xb1"); }

::testing::AssertionResult IsValidUtf8(const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        // Length 0 rejects stray continuation bytes, C0 and C1, which could only begin overlong
        // forms, and leads above F4.
        size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                      : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        bool good = length != 0 && at + length <= text.size();
        uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        for (size_t i = 1; good && i < length; i++) {
            const unsigned char next = static_cast<unsigned char>(text[at + i]);
            good = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 B1 gives 3, then 3 << 6 | 0x31 = 0xF1.
            code = code << 6 | (next & 0x3Fu);
        }
        // Refuses overlong forms and surrogates: E0 80 80 decodes to 0, ED A0 80 to D800.
        if (good && length == 3) good = code >= 0x800 && (code < 0xD800 || code > 0xDFFF);
        if (good && length == 4) good = code >= 0x10000 && code <= 0x10FFFF;
        if (!good)
            return ::testing::AssertionFailure() << "byte " << at << " (\\x" << std::hex << int(lead)
                                                 << ") begins no valid UTF-8 sequence in:\n" << Visible(text);
        at += length;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult HasLinesInOrder(const std::string& out, const std::vector<std::string>& lines) {
    std::vector<std::string> outLines;
    std::string::size_type start = 0;
    // The <= keeps the piece after the last newline: "a\n" splits into "a" and an empty line.
    while (start <= out.size()) {
        auto end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        outLines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    size_t at = 0;
    // The search never goes back, so other lines may stand between the expected ones, and a line
    // listed twice must occur twice.
    for (size_t i = 0; i < lines.size(); i++) {
        while (at < outLines.size() && outLines[at] != lines[i]) at++;
        if (at == outLines.size())
            return ::testing::AssertionFailure() << "line " << i << " \"" << Visible(lines[i])
                                                 << "\" not found in order in:\n" << Visible(out);
        at++;
    }
    return ::testing::AssertionSuccess();
}

std::string Visible(const std::string& text) {
    std::string shown;
    // Unsigned, so that a byte above 7F prints as two hex digits: F1 becomes \xF1.
    for (unsigned char c : text) {
        if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
            shown += char(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            shown += code;
        }
    }
    return shown;
}

}  // namespace e2e
