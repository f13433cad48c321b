// A conversation with the running program, for the cases where what is sent depends on what
// has been answered, and when: the analysis that runs until a line arrives. Lines go to its
// standard input when the test decides; its output is collected as it comes, with the time
// each piece arrived.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "harness.h"

namespace e2e {

class Session {
public:
    // Starts the built kolva in a fresh temporary directory, with `ini` written to kolva.ini
    // when not empty. Its input stays open until Close.
    explicit Session(const std::string& ini = "");
    ~Session();   // kills the program if it still runs, removes the directory
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Send(const std::string& line);   // the line and a newline
    void Close();                         // ends the program's input

    // Collects output until `text` occurs at or after byte `from`, for at most `seconds`; the
    // position just after it, or npos.
    size_t WaitFor(const std::string& text, size_t from, double seconds);
    // Collects output for `seconds`, whatever comes.
    void Pause(double seconds);
    // Waits up to `seconds` for the program to end; its exit status, or -1 while it runs.
    int WaitForExit(double seconds);
    bool Running();
    pid_t Pid() const { return child_; }   // the program's process, while it runs

    const std::string& Out() const { return out_; }
    // Seconds since the start at which byte `at` of Out() arrived.
    double ArrivalOf(size_t at) const;
    double Now() const;   // seconds since the start
    std::string Log() const;   // kolva.log as it is now

private:
    void Collect(double seconds);   // reads what arrives during `seconds`

    std::string dir_;
    pid_t child_ = -1;
    int in_ = -1, out_fd_ = -1;
    int status_ = -1;
    double start_ = 0;
    std::string out_;
    std::vector<std::pair<size_t, double>> arrivals_;   // (end of a piece, its arrival)
};

// A conversation in turns, for input that must not reach the program before it has answered
// what came before: a line read while the engine searches is heard by that search. Each turn's
// lines go out once the output holds the text the turn awaits (found after the text the turn
// before it awaited; an empty text sends at once). After the last turn the input stays open
// until the program ends or `seconds` have passed in all. The result is Run's (kolva.err aside).
struct Turn {
    std::string awaits;
    std::vector<std::string> lines;
};
Result RunInTurns(const std::vector<Turn>& turns, const std::string& ini = "", double seconds = 60);
// The lines in turns that end at each "go": the lines after one go out once its move has come.
Result RunMoveByMove(const std::vector<std::string>& lines, const std::string& ini = "", double seconds = 60);

}  // namespace e2e
