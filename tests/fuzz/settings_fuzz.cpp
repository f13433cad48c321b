// Fuzz target: any bytes as the settings file. Reading it must never fail, and every setting it
// leaves must lie within the range the engine relies on: a hash size of 0 or more, the
// quiescence-check and null-move depths and the time reserve clamped, the book switch 0 or 1, one
// of the three languages with its piece letters, and a log only when a "log" line asked for one.
#include "board/notation.h"
#include "book/book.h"
#include "io/output.h"
#include "search/searchoptions.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/messages.h"
#include "shell/settings.h"
#include "fuzz.h"

namespace {

// The defaults, as the program starts with them.
fuzz::Settings defaults;

void Restore(const fuzz::Settings& s) {
    fuzz::RestoreSettings(s);
    SetLanguage(0);   // the piece letters of that language
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    defaults = fuzz::CurrentSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Restore(defaults);
    fuzz::InScratchDirectory scratch;
    FILE* ini = std::fopen("kolva.ini", "wb");
    FUZZ_CHECK(ini && std::fwrite(data, 1, size, ini) == size && std::fclose(ini) == 0);
    std::remove("kolva.log");

    ReadSettings();

    const fuzz::Settings s = fuzz::CurrentSettings();
    FUZZ_CHECK(s.hash >= 0);
    FUZZ_CHECK(s.qcd >= 0 && s.qcd <= 64);
    FUZZ_CHECK(s.nad >= 0 && s.nad <= 64 * OnePly && s.nad % OnePly == 0);
    FUZZ_CHECK(s.tsf >= 0 && s.tsf <= 60);
    FUZZ_CHECK(s.book == 0 || s.book == 1);
    FUZZ_CHECK(s.language >= 0 && s.language <= 2);
    FUZZ_CHECK(s.threads >= 1 && s.threads <= MaxSearchThreads);
    const char* const knightLetters = "NCS";   // English, Spanish, German
    FUZZ_CHECK(PieceLetters[Knight] == knightLetters[s.language]);
    FILE* log = std::fopen("kolva.log", "r");
    FUZZ_CHECK((LogFile != nullptr) == (log != nullptr));
    if (log) std::fclose(log);
    if (LogFile) {
        std::fclose(LogFile);
        LogFile = nullptr;
    }
    return 0;
}
