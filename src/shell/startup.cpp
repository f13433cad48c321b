// The life of the process: settings, banner and tables, the greeting for interfaces that skip the
// handshake, then the first line decides the mode (UCI, xboard, or a language for the console).
// Also the line reader every mode shares, and the one way out, which gives back what start-up took.
#include "startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "search/threads.h"
#include "search/tt.h"
#include "charset.h"
#include "commands.h"
#include "io/input.h"
#include "messages.h"
#include "options.h"
#include "io/output.h"
#include "settings.h"
#include "uci.h"

char InputLine[InputLineSize];
int InputLineCut = 0;
int Language = 0;

namespace {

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

void WriteBanner() {
    std::printf("\n%s, a chess engine for the console and xboard\n"
                "Bitboards, alpha-beta, an opening book; %s, %s, %s\n",
                VersionText, LanguageName(0), LanguageName(1), LanguageName(2));
}

void AcquireTables() {
    const bool boardTables = AcquireBoardTables();
    if (!boardTables || AllocateTT() != 0) {
        std::printf("\nERROR:  Memory allocation failed.\n");
        Shutdown(ExitNoMemory);
    }
    std::printf("mem ok.  %d mb hash.\n", hashMegabytes);
}

// Written while the mode is still unknown, so newline-first, for interfaces that read them
// without a protover handshake.
void WriteGreetingFeatures() {
    PrintMessage("feature setboard=1 time=1");
    PrintMessage("feature variants=\"normal,nocastle\"");
    PrintMessage("feature sigint=0 sigterm=0 colors=0");
    PrintMessage("feature reuse=0 analyze=1 done=1\n");
}

void WriteLanguageMenu() {
    std::printf("\n       1. %s\n       2. %s\n       3. %s\n", LanguageName(0), LanguageName(1), LanguageName(2));
    std::printf("\n      >");
}

void SetUpBoard() {
    InitBoardTables();
    InitPawnSideInfo();
    InitEvalTables();
    SetupFromFEN(InitialFen);
}

void ConsoleStart() {
    HoldOutput(false);
    SetLanguage(ParseNumber(InputLine));
    SetUpBoard();
    ShowHelp();
}

// The line after "xboard" is consumed whatever it holds; only "protover 2" or later gets the
// feature block.
void XboardHandshake() {
    XboardMode = 1;
    char line[InputLineSize];
    std::strcpy(line, ReadLine());
    const bool protover = MatchKeyword(line, SettingsKeywords) == ProtoverKeyword && ParseNumber(line) >= 2;
    if (!protover) {
        HoldOutput(false);
        SetUpBoard();
        return;
    }
    PrintMessage("feature %s", "done=0");
    PrintMessage("feature %s", "ping=1 setboard=1 time=1 variants=normal,nocastle");
    PrintMessage("feature %s", "sigint=0 sigterm=0 colors=0");
    PrintMessage("feature %s", "analyze=1 reuse=0");
    SetUpBoard();
    PrintMessage("feature myname=\"%s\"", VersionText);
    PrintMessage("feature %s", "memory=1 exclude=1");
    PrintMessage("feature smp=1");
    WriteXboardOptionFeatures();
    PrintMessage("feature done=1");
    HoldOutput(false);   // the greeting and the features leave together
}

}  // namespace

const char* ReadLine() {
    if (!ReadLineUnlessEnded()) Shutdown(ExitEndOfInput);
    return InputLine;
}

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

void Shutdown(int status) {
    StopHelpers();   // the end of input may come while a search runs; its helpers use the tables
    ReleaseBoardTables();
    ReleaseTT();
    if (LogFile) {
        LogLine(LogFile, "\n[exit] status=%d\n", status);
        std::fclose(LogFile);
        LogFile = nullptr;
    }
    std::exit(status);
}

void RunEngine() {
    // A reader that has gone away makes writes fail instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Lines not yet read stay in the descriptor, where a search that watches input can see them.
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    UseUtf8Texts(LocaleIsUtf8());
    SetLanguage(0);
    ReadSettings();
    // An interface that starts the engine sends its first lines at once. The greeting then waits
    // for the answer to them: XBoard takes the greeting's "done=1" for the end of the features,
    // and acts on them (its memory command, say) before the answer to "protover" if that comes
    // in a later piece.
    HoldOutput(InputWaiting());
    WriteBanner();
    AcquireTables();
    WriteGreetingFeatures();
    WriteLanguageMenu();
    const char* first = ReadLine();
    if (std::strcmp(first, "uci") == 0) {
        HoldOutput(false);
        UciMode = 1;
        SetUpBoard();
        UciLoop();
    } else {
        if (std::strcmp(first, "xboard") == 0) XboardHandshake();
        else ConsoleStart();
        CommandLoop();
    }
    Shutdown(ExitNormal);
}
