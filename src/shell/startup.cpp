// The life of the process: settings, banner and tables, the greeting for interfaces that skip the
// handshake, then the first line decides the mode (UCI, xboard, or a language for the console).
#include "startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "io/input.h"
#include "io/output.h"
#include "search/tt.h"
#include "charset.h"
#include "commands.h"
#include "messages.h"
#include "options.h"
#include "settings.h"
#include "shutdown.h"
#include "uci.h"
#include "version.h"

namespace {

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
    PrintMessage("feature variants=\"normal,nocastle,fischerandom\"");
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
    PrintMessage("feature %s", "ping=1 setboard=1 time=1 variants=\"normal,nocastle,fischerandom\"");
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
