// Start-up pieces the fuzz targets share.
#include "fuzz.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "board/fen.h"
#include "board/tables.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "search/searchoptions.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/messages.h"
#include "shell/settings.h"

namespace fuzz {

void BuildEngineTables() {
    FUZZ_CHECK(AcquireBoardTables());
    InitBoardTables();
    InitPawnSideInfo();
    InitEvalTables();
    hashMegabytes = 0;   // nothing here searches, and every set-up would clear the table
    FUZZ_CHECK(AllocateTT() == 0);
    FUZZ_CHECK(SetupFromFEN(InitialFen) == 1);
}

Settings CurrentSettings() {
    // The values are matched to the fields of Settings by position, and since those are all int, a
    // swapped pair would still compile.
    return {hashMegabytes, quiescenceCheckDepth, nullMoveDepth, timeSafetySeconds, BookEnabled, Language, searchThreads};
}

void RestoreSettings(const Settings& s) {
    hashMegabytes = s.hash;
    quiescenceCheckDepth = s.qcd;
    nullMoveDepth = s.nad;
    timeSafetySeconds = s.tsf;
    BookEnabled = static_cast<unsigned char>(s.book);
    Language = s.language;
    searchThreads = s.threads;
}

namespace {

// mkdtemp overwrites the X's in place, so this must be a writable array; afterwards it holds the
// real path for chdir and RemoveScratch.
char scratch[] = "/tmp/kolva-fuzz-XXXXXX";

void RemoveScratch() {
    // With an error_code, remove_all reports a failed deletion there instead of throwing during
    // exit.
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

}  // namespace

InScratchDirectory::InScratchDirectory() : home(open(".", O_RDONLY | O_DIRECTORY)) {
    FUZZ_CHECK(home >= 0);
    // Runs once per process: later instances reuse the directory and find the files earlier ones
    // left, so a target must remove those it wants absent.
    static const bool made = [] {
        FUZZ_CHECK(mkdtemp(scratch) != nullptr);
        std::atexit(RemoveScratch);
        return true;
    }();
    FUZZ_CHECK(made && chdir(scratch) == 0);
}

InScratchDirectory::~InScratchDirectory() {
    // Goes back through the descriptor, so it must come before the close.
    FUZZ_CHECK(fchdir(home) == 0);
    close(home);
}

}  // namespace fuzz
