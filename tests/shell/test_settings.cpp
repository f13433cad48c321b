// The settings file read in a directory of its own, for the values that no output shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "book/book.h"
#include "board/notation.h"
#include "io/output.h"
#include "search/threads.h"
#include "search/tt.h"
#include "shell/messages.h"
#include "shell/settings.h"

namespace {

// The values that Read hands back in one piece, in the order of the braces in IniCases: {16, 0,
// 72, 0, 0, 0} is hash 16, qcd 0, nad 72, tsf 0, book 0, language 0.
struct Settings {
    int hash, qcd, nad, tsf, book, language;
};

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the directory's real name in place of the X's.
        char pattern[] = "/tmp/kolva-settings-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        ResetToDefaults();
    }
    // The settings are globals that outlive a test, so they are put back here before and after it.
    // Language goes to 1 while the cases without a "lang" line expect 0, which shows that
    // ReadSettings sets it itself.
    static void ResetToDefaults() {
        if (LogFile) std::fclose(LogFile);
        LogFile = nullptr;
        hashMegabytes = 16;
        quiescenceCheckDepth = 0;
        nullMoveDepth = 72;
        timeSafetySeconds = 0;
        BookEnabled = 0;
        SetLanguage(1);
        searchThreads = 1;
    }
    void TearDown() override {
        ResetToDefaults();
        // Leave the directory before removing it. The log, which lies in it, has been closed by
        // the reset.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(dir);
    }
    static Settings Read(const std::string& ini) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // ReadSettings opens the file. Opening it truncates, so no text of an earlier case
        // remains.
        std::ofstream("kolva.ini", std::ios::binary) << ini;
        ReadSettings();
        return {hashMegabytes, quiescenceCheckDepth, nullMoveDepth, timeSafetySeconds, BookEnabled, Language};
    }
    std::string dir;
    std::filesystem::path previous;
};

void ExpectSettings(const Settings& expected, const Settings& got, const std::string& ini) {
    EXPECT_EQ(expected.hash, got.hash) << ini;
    EXPECT_EQ(expected.qcd, got.qcd) << ini;
    EXPECT_EQ(expected.nad, got.nad) << ini;
    EXPECT_EQ(expected.tsf, got.tsf) << ini;
    EXPECT_EQ(expected.book, got.book) << ini;
    EXPECT_EQ(expected.language, got.language) << ini;
}

struct IniCase {
    std::string ini;
    Settings expected;
};

// nad is stored as twelve times the clamped number: 3 gives 36, and 65 is cut to 64 and gives 768.
// qcd is held to 0 .. 64 and tsf to 0 .. 60. A number ends at its first other character, so "2x"
// reads as 2 and "+4" as 0. A language word that is not recognised leaves the earlier choice
// standing.
const IniCase IniCases[] = {
    {"", {16, 0, 72, 0, 0, 0}},
    {"hash 64\nnad 3\nqcd 2\ntsf 5\nbook 1\nlang esp\n", {64, 2, 36, 5, 1, 1}},
    {"qcd 100\ntsf -3\nhash -1\nnad 0\n", {16, 64, 0, 0, 0, 0}},
    {"qcd 64\nnad 64\ntsf 60\n", {16, 64, 768, 60, 0, 0}},
    {"qcd 65\nnad 65\ntsf 61\n", {16, 64, 768, 60, 0, 0}},
    {"qcd -1\nnad -7\ntsf 0\n", {16, 0, 0, 0, 0, 0}},
    {"nad 99999999999\nqcd -99999999999\n", {16, 0, 768, 0, 0, 0}},
    {"hash 99999999999\n", {2147483647, 0, 72, 0, 0, 0}},
    {"book 0\n", {16, 0, 72, 0, 0, 0}},
    {"book 2\n", {16, 0, 72, 0, 0, 0}},
    {"BOOK 1\n", {16, 0, 72, 0, 1, 0}},
    {"Book\t1\r\n", {16, 0, 72, 0, 1, 0}},
    {"lang deu\n", {16, 0, 72, 0, 0, 2}},
    {"lang DEUTSCH\n", {16, 0, 72, 0, 0, 2}},
    {"lang deu\nlang english\n", {16, 0, 72, 0, 0, 0}},
    {"lang deu\nlang en\n", {16, 0, 72, 0, 0, 2}},
    {"lang deu\nlang\n", {16, 0, 72, 0, 0, 2}},
    {"lang deu\nlang lan\n", {16, 0, 72, 0, 0, 2}},
    {"lang esp\nlang book\n", {16, 0, 72, 0, 0, 1}},
    {";hash 1\n\nqcd 3\n", {16, 3, 72, 0, 0, 0}},
    {"hash32\nqcd3\n", {16, 0, 72, 0, 0, 0}},
    {"  hash 8\n\tqcd 4\n", {8, 4, 72, 0, 0, 0}},
    {"qcd 2x\nnad +4\n", {16, 2, 0, 0, 0, 0}},
};

TEST_F(SettingsFile, KeysValuesAndClamps) {
    for (const IniCase& c : IniCases) {
        // A key absent from the file keeps its old value, so without this the 64 of one case's
        // hash would show up in the next.
        ResetToDefaults();
        ExpectSettings(c.expected, Read(c.ini), c.ini);
    }
}

// The threads of each search, clamped into 1 .. 256; the other keys leave them alone.
TEST_F(SettingsFile, ThreadsKeyClampsIntoTheRange) {
    // Numbers outside the range go to its nearer end, even one too large for 32 bits; a bare
    // "threads" or a similar key leaves the 1 of the reset.
    const struct {
        const char* ini;
        int threads;
    } cases[] = {{"threads 4\n", 4},   {"THREADS\t8\r\n", 8}, {"threads 256\n", 256}, {"threads 257\n", 256},
                 {"threads 0\n", 1},   {"threads -3\n", 1},    {"threads\n", 1},      {"threads 2\nhash 8\n", 2},
                 {"cores 4\n", 1},     {"thread 4\n", 1},      {"threads 99999999999\n", 256}};
    for (const auto& c : cases) {
        ResetToDefaults();
        Read(c.ini);
        EXPECT_EQ(c.threads, searchThreads) << c.ini;
    }
}

TEST_F(SettingsFile, LanguageAlsoSetsThePieceLetters) {
    Read("lang deu\n");
    EXPECT_STREQ(" BKS LTD", PieceLetters);
    EXPECT_STREQ("Partie zu Ende", Message(0));
}

TEST_F(SettingsFile, MissingFileKeepsDefaults) {
    // No Read here: the new directory is empty, so there is no kolva.ini to find.
    ReadSettings();
    ExpectSettings({16, 0, 72, 0, 0, 0}, {hashMegabytes, quiescenceCheckDepth, nullMoveDepth, timeSafetySeconds,
                                          BookEnabled, Language}, "(none)");
    EXPECT_EQ(nullptr, LogFile);
}

TEST_F(SettingsFile, LogHeaderAfterTheLastLine) {
    Read("log 1\nhash 4\n");
    ASSERT_NE(nullptr, LogFile);
    // Closing writes out what is still buffered, so that the text can be read back. The null
    // pointer then keeps TearDown from closing the file a second time.
    std::fclose(LogFile);
    LogFile = nullptr;
    std::ifstream in("kolva.log", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("**** kolva.log   ****\n", text);
    EXPECT_EQ(4, hashMegabytes);
}

}  // namespace
