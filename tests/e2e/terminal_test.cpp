// The console in a real terminal: a tmux pane running a shell, in which a person starts kolva,
// plays, and goes on using the shell afterwards, whether kolva ended by itself or by a signal.
// The pane's contents are read back with their colour attributes.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string Quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// One private tmux server with one pane, removed with everything it ran when the test ends. The
// shell in the pane runs with the given terminal type.
class Pane {
public:
    explicit Pane(const std::string& term = "xterm-256color") {
        char pattern[] = "/tmp/kolva-terminal-XXXXXX";
        dir_ = mkdtemp(pattern);
        socket_ = dir_ + "/tmux.sock";
        Tmux("new-session -d -x 100 -y 40 -s kolva " +
             Quoted("cd " + Quoted(dir_) + " && exec env TERM=" + term + " PS1='$ ' sh"));
    }
    ~Pane() {
        Tmux("kill-server");
        std::system(("rm -rf " + Quoted(dir_)).c_str());
    }

    void Type(const std::string& line) {
        Tmux("send-keys -t kolva -l " + Quoted(line));
        Tmux("send-keys -t kolva Enter");
    }
    void Keys(const std::string& keys) { Tmux("send-keys -t kolva " + keys); }

    // The whole pane including what has scrolled away; with the escape sequences of the
    // attributes when `attributes` is set.
    std::string Capture(bool attributes) { return Tmux(std::string("capture-pane -p -S - -t kolva") + (attributes ? " -e" : "")); }
    std::string Query(const std::string& format) { return Tmux("display-message -p -t kolva " + Quoted(format)); }
    const std::string& Dir() const { return dir_; }

    // Waits until the text has appeared `count` times in the pane; false after a generous deadline.
    bool WaitFor(const std::string& text, int count = 1) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string screen = Capture(false);
            int seen = 0;
            for (auto at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) ++seen;
            if (seen >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::string Tmux(const std::string& arguments) {
        const std::string command = "TERM=xterm-256color tmux -S " + Quoted(socket_) + " -f /dev/null " + arguments + " 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }

    std::string dir_;
    std::string socket_;
};

// A character on the screen with the colours it was drawn in (-1 is the terminal's default).
struct Cell {
    char c;
    int fg;
    int bg;
};
using Line = std::vector<Cell>;

constexpr int Default = -1, Black = 0, Yellow = 3;

// Replays the SGR sequences of a capture into coloured lines; the colours carry across lines.
std::vector<Line> Interpret(const std::string& capture) {
    std::vector<Line> lines(1);
    int fg = Default, bg = Default;
    for (size_t i = 0; i < capture.size(); ++i) {
        const char c = capture[i];
        if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
            const size_t end = capture.find_first_of("ABCDEFGHJKSTfhlmnsu", i + 2);
            if (end == std::string::npos) break;
            if (capture[end] == 'm') {
                std::vector<int> codes;
                const std::string body = capture.substr(i + 2, end - i - 2);
                size_t at = 0;
                do {
                    const size_t next = body.find(';', at);
                    const std::string part = body.substr(at, next == std::string::npos ? std::string::npos : next - at);
                    codes.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
                    at = next == std::string::npos ? next : next + 1;
                } while (at != std::string::npos);
                for (size_t k = 0; k < codes.size(); ++k) {
                    const int code = codes[k];
                    if (code == 0) fg = bg = Default;
                    else if (code >= 30 && code <= 37) fg = code - 30;
                    else if (code == 39) fg = Default;
                    else if (code >= 40 && code <= 47) bg = code - 40;
                    else if (code == 49) bg = Default;
                    else if ((code == 38 || code == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
                        (code == 38 ? fg : bg) = codes[k + 2];
                        k += 2;
                    }
                }
            }
            i = end;
        } else if (c == '\x1b') {
            ++i;   // a two-character sequence such as a character-set choice
        } else if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back({c, fg, bg});
        }
    }
    return lines;
}

// The characters of the line without trailing blanks.
std::string Text(const Line& line) {
    std::string s;
    for (const Cell& cell : line) s += cell.c;
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool IsWhiteManColour(const Cell& cell) { return cell.fg == Black && cell.bg == Yellow; }

// The coloured board rows, diagram by diagram: each diagram is its rows from the top.
std::vector<std::vector<Line>> BoardRows(const std::vector<Line>& lines) {
    std::vector<std::vector<Line>> diagrams;
    for (const Line& line : lines) {
        const std::string text = Text(line);
        if (text.size() >= 35 && text[0] >= '1' && text[0] <= '8' && StartsWith(text.substr(1), " |")) {
            if (diagrams.empty() || diagrams.back().size() == 8) diagrams.emplace_back();
            diagrams.back().push_back(line);
        }
    }
    return diagrams;
}

// The cells of the square in column 0..7 of a row: " X " then the bar.
const Cell* Square(const Line& row, int column) { return &row[3 + 4 * column]; }

// Which squares of the diagram hold white men, given the rows of the position from White's side.
void ExpectColours(const std::vector<Line>& diagram, const std::vector<std::string>& whiteMen) {
    ASSERT_EQ(8u, diagram.size());
    for (int row = 0; row < 8; ++row) {
        const Line& line = diagram[row];
        ASSERT_GE(line.size(), 35u) << Text(line);
        for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(IsWhiteManColour(line[i])) << Text(line);
        for (int column = 0; column < 8; ++column) {
            const Cell* square = Square(line, column);
            const bool white = whiteMen[row][column] == 'W';
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(white, IsWhiteManColour(square[k])) << "row " << Text(line) << " column " << column;
            EXPECT_FALSE(IsWhiteManColour(square[3])) << "bar of " << Text(line);
        }
    }
}

const std::vector<std::string> InitialWhiteMen = {"........", "........", "........", "........",
                                                  "........", "........", "WWWWWWWW", "WWWWWWWW"};
const std::vector<std::string> AfterE4 = {"........", "........", "........", "........",
                                          "....W...", "........", "WWWW.WWW", "WWWWWWWW"};

const Line* FindLine(const std::vector<Line>& lines, const std::string& text) {
    for (const Line& line : lines)
        if (Text(line) == text) return &line;
    return nullptr;
}

bool AllDefault(const Line& line) {
    for (const Cell& cell : line)
        if (cell.fg != Default || cell.bg != Default) return false;
    return true;
}

// Starts kolva from the shell, remembering the shell's tty modes to compare them afterwards.
void TypeStartLine(Pane& pane, const std::string& program) {
    // Typed ahead of the shell's first prompt, a line would be echoed before the prompt.
    ASSERT_TRUE(pane.WaitFor("$")) << pane.Capture(false);
    // A line typed while a command runs is echoed by the terminal at once, and the command's
    // output would then continue that echoed line; so each line waits for the prompt.
    pane.Type("echo marker-before-kolva");
    ASSERT_TRUE(pane.WaitFor("\nmarker-before-kolva\n$")) << pane.Capture(false);
    pane.Type("saved=$(stty -g); " + program +
              "; echo \"kolva-status=$?\"; [ \"$saved\" = \"$(stty -g)\" ] && echo tty-modes-kept; echo shell-back");
    ASSERT_TRUE(pane.WaitFor("      >"));
}

void AnswerMenuAndHelp(Pane& pane) {
    pane.Type("1");
    ASSERT_TRUE(pane.WaitFor("Press \"Enter\":"));
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor("    a   b   c   d   e   f   g   h"));
}

void StartKolva(Pane& pane) {
    ASSERT_NO_FATAL_FAILURE(TypeStartLine(pane, Quoted(KOLVA_BINARY)));
    ASSERT_NO_FATAL_FAILURE(AnswerMenuAndHelp(pane));
}

// A program that leaves kolva.pid in the pane's directory and then becomes kolva. An interactive
// shell abandons the rest of its command line when a job dies of an interrupt, so the program
// runs under a shell of its own, which catches the interrupt (caught, not ignored: kolva starts
// with the default action) and goes on to report the status.
std::string SignalledKolva(Pane& pane) {
    std::ofstream(pane.Dir() + "/kolva-with-pid") << "trap : INT\n"
                                                   << "sh -c 'echo $$ >kolva.pid; exec \"$0\"' " << Quoted(KOLVA_BINARY) << "\n"
                                                   << "exit $?\n";
    return "sh ./kolva-with-pid";
}

int KolvaPid(Pane& pane) {
    int pid = 0;
    std::ifstream(pane.Dir() + "/kolva.pid") >> pid;
    return pid;
}

// After kolva the shell echoes what is typed and prints in the terminal's own colours.
void ExpectShellAsBefore(Pane& pane, const std::string& status) {
    ASSERT_TRUE(pane.WaitFor("kolva-status=")) << pane.Capture(false);
    EXPECT_TRUE(pane.WaitFor("kolva-status=" + status)) << pane.Capture(false);
    ASSERT_TRUE(pane.WaitFor("\nshell-back\n$")) << pane.Capture(false);
    pane.Type("echo o''k");
    ASSERT_TRUE(pane.WaitFor("\nok\n")) << pane.Capture(false);
    const std::vector<Line> lines = Interpret(pane.Capture(true));
    EXPECT_NE(nullptr, FindLine(lines, "tty-modes-kept")) << pane.Capture(false);
    const Line* ok = FindLine(lines, "ok");
    ASSERT_NE(nullptr, ok);
    EXPECT_TRUE(AllDefault(*ok));
    const Line* typed = FindLine(lines, "$ echo o''k");
    ASSERT_NE(nullptr, typed) << "the shell no longer echoes";
    EXPECT_TRUE(AllDefault(*typed));
    // Nothing was cleared: what the shell printed before kolva is still there.
    EXPECT_NE(nullptr, FindLine(lines, "marker-before-kolva"));
}

TEST(Terminal, WhiteMenInColourAndTheTerminalLeftAsItWas) {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    Pane pane;
    ASSERT_NO_FATAL_FAILURE(StartKolva(pane));
    EXPECT_EQ("0\n", pane.Query("#{alternate_on}")) << "kolva must not switch to the alternate screen";
    pane.Type("force");
    pane.Type("e4");
    ASSERT_TRUE(pane.WaitFor("    a   b   c   d   e   f   g   h", 2));
    pane.Type("quit");
    ASSERT_NO_FATAL_FAILURE(ExpectShellAsBefore(pane, "0"));

    const std::vector<Line> lines = Interpret(pane.Capture(true));
    const std::vector<std::vector<Line>> diagrams = BoardRows(lines);
    ASSERT_EQ(2u, diagrams.size()) << pane.Capture(false);
    ExpectColours(diagrams[0], InitialWhiteMen);
    ExpectColours(diagrams[1], AfterE4);

    // Until the first white man the terminal's own colours are in force; from then on the
    // console colour, yellow on black.
    for (int row = 0; row < 6; ++row) EXPECT_TRUE(AllDefault(diagrams[0][row])) << Text(diagrams[0][row]);
    const Cell* blackRook = Square(diagrams[1][0], 0);
    EXPECT_EQ('R', blackRook[1].c);
    EXPECT_EQ(Yellow, blackRook[1].fg);
    EXPECT_EQ(Black, blackRook[1].bg);
}

TEST(Terminal, EndOfInputLeavesTheTerminalAsItWas) {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    Pane pane;
    ASSERT_NO_FATAL_FAILURE(StartKolva(pane));
    pane.Keys("C-d");
    ASSERT_NO_FATAL_FAILURE(ExpectShellAsBefore(pane, "2"));
}

// An analysis prints its move and ends the program from inside the command loop.
TEST(Terminal, AnalysisEndLeavesTheTerminalAsItWas) {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    Pane pane;
    ASSERT_NO_FATAL_FAILURE(StartKolva(pane));
    pane.Type("sd 2");
    pane.Type("analyze");
    ASSERT_NO_FATAL_FAILURE(ExpectShellAsBefore(pane, "0"));
}

// A signal that ends the program from outside: typed as a key in the pane, or sent to kolva alone.
struct SignalCase {
    const char* name;
    const char* term;     // the pane's terminal type
    bool protocol;        // under the xboard protocol instead of the console
    int number;
    const char* key;      // the key that sends it, or nullptr to send it with kill
    const char* status;   // as the shell reports it: 128 + the signal's number
    bool colour;          // the console's colours are in use when the signal comes
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndedBySignal : public ::testing::TestWithParam<SignalCase> {};

// Whatever ends it, kolva goes the way the signal says, and the shell is left with its own colours
// and tty modes. Under the protocol, and without colour, the signals keep their default action.
TEST_P(EndedBySignal, TheShellGetsItsColoursBackAndTheSignalsStatus) {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    const SignalCase& c = GetParam();
    Pane pane(c.term);
    ASSERT_NO_FATAL_FAILURE(TypeStartLine(pane, SignalledKolva(pane)));
    if (c.protocol) {
        pane.Type("xboard");
        pane.Type("protover 2");
        ASSERT_TRUE(pane.WaitFor("feature done=1")) << pane.Capture(false);
        pane.Type("st 60");
        pane.Type("go");
    } else {
        ASSERT_NO_FATAL_FAILURE(AnswerMenuAndHelp(pane));
        pane.Type("sec 60");
        pane.Type("e4");
        ASSERT_TRUE(pane.WaitFor("Thinking ...")) << pane.Capture(false);
    }
    if (c.key) {
        pane.Keys(c.key);
    } else {
        const int pid = KolvaPid(pane);
        ASSERT_GT(pid, 0);
        ASSERT_EQ(0, kill(pid, c.number));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectShellAsBefore(pane, c.status));

    const std::vector<Line> lines = Interpret(pane.Capture(true));
    const std::vector<std::vector<Line>> diagrams = BoardRows(lines);
    if (c.colour) {
        ASSERT_LE(1u, diagrams.size()) << pane.Capture(false);
        ExpectColours(diagrams[0], InitialWhiteMen);
        return;
    }
    for (const Line& line : lines) EXPECT_TRUE(AllDefault(line)) << Text(line);
    if (c.protocol) {
        EXPECT_TRUE(diagrams.empty()) << pane.Capture(false);
        return;
    }
    // Without colour the case of the letters tells the sides apart.
    ASSERT_LE(2u, diagrams.size()) << pane.Capture(false);
    EXPECT_EQ("8 | r | n | b | q | k | b | n | r |", Text(diagrams[1][0]));
    EXPECT_EQ("4 |   |   |   |   | P |   |   |   |", Text(diagrams[1][4]));
    EXPECT_EQ("1 | R | N | B | Q | K | B | N | R |", Text(diagrams[1][7]));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndedBySignal,
    ::testing::Values(SignalCase{"InterruptKey", "xterm-256color", false, SIGINT, "C-c", "130", true},
                      SignalCase{"Terminate", "xterm-256color", false, SIGTERM, nullptr, "143", true},
                      SignalCase{"HangUp", "xterm-256color", false, SIGHUP, nullptr, "129", true},
                      SignalCase{"InterruptKeyOnADumbTerminal", "dumb", false, SIGINT, "C-c", "130", false},
                      SignalCase{"TerminateOnAnUnknownTerminal", "kolva-no-such-terminal", false, SIGTERM, nullptr, "143", false},
                      SignalCase{"HangUpWithTheTerminalTypeEmpty", "", false, SIGHUP, nullptr, "129", false},
                      SignalCase{"InterruptKeyUnderTheProtocol", "xterm-256color", true, SIGINT, "C-c", "130", false},
                      SignalCase{"TerminateUnderTheProtocol", "xterm-256color", true, SIGTERM, nullptr, "143", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
