// What the fuzz targets share: a check that stops the run with a message libFuzzer shows, the
// engine's tables built once per process, and a scratch directory to work in.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Unlike assert, active in every build: a failed check is a finding.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace fuzz {

// The input as a NUL-terminated text (bytes after a NUL byte are still in the string).
inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Board and evaluation tables and the pawn hash, as at start-up, but no transposition table.
void BuildEngineTables();

// What the settings file sets, as a run found it, so that the next run can start from the same.
struct Settings {
    int hash, qcd, nad, tsf, book, language, threads;
};
Settings CurrentSettings();
void RestoreSettings(const Settings& s);

// While one of these lives, the working directory is a temporary directory of the process's
// own, so that the files the engine reads and writes (kolva.ini, kolva.log) belong to the fuzz
// run alone; libFuzzer's own paths (corpus, artifacts) stay relative to where it was started.
class InScratchDirectory {
public:
    InScratchDirectory();
    ~InScratchDirectory();
    InScratchDirectory(const InScratchDirectory&) = delete;
    InScratchDirectory& operator=(const InScratchDirectory&) = delete;

private:
    int home;
};

}  // namespace fuzz
