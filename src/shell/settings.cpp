// kolva.ini: read once at start-up, one keyword and its value a line; unknown keywords are
// ignored, and values out of range clamped or dropped. Its keyword matcher (whole words, any
// case) and its number reader (saturating at the int range) read every command line too.
#include "settings.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/blanks.h"
#include "board/types.h"
#include "book/book.h"
#include "io/output.h"
#include "search/searchoptions.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/tt.h"
#include "charset.h"
#include "messages.h"

const char* const SettingsKeywords[] = {"protover", "easy", "hard", "log",  "hash", "qcd", "nad", "tsf",
                                        "fut1",     "fut2", "book", "lang", "eng",  "esp", "deu", "threads", "elo",
                                        "seed",     ""};

namespace {

enum SettingsIndex { KeyLog = 3, KeyHash = 4, KeyQcd = 5, KeyNad = 6, KeyTsf = 7, KeyBook = 10, KeyLang = 11, KeyThreads = 15,
                     KeyElo = 16, KeySeed = 17 };
constexpr int FirstLanguageKeyword = 11;   // "eng" is 12: index minus this is the SetLanguage choice
constexpr int MaxKeywordLength = 11;
constexpr int SettingsLineSize = 128;      // 127 characters and the terminator
constexpr int MaxQuiescenceCheckDepth = 64, MaxNullMoveDepth = 64, MaxTimeSafety = 60;

void SkipBlanks(char* text) {
    size_t skip = 0;
    while (IsWhiteSpace(text[skip])) skip++;
    if (skip) std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

// Compares the words of the keyword with the words at the front of the text. Returns the
// length of the matched front, or 0.
size_t MatchWords(const char* text, const char* keyword) {
    size_t t = 0, k = 0;
    while (true) {
        size_t length = 0;
        while (text[t + length] && !IsWhiteSpace(text[t + length])) length++;
        if (length > MaxKeywordLength) return 0;
        size_t keyLength = 0;
        while (keyword[k + keyLength] && keyword[k + keyLength] != ' ') keyLength++;
        if (length != keyLength) return 0;
        for (size_t i = 0; i < length; i++)
            if (LowerAscii(text[t + i]) != keyword[k + i]) return 0;
        t += length;
        k += keyLength;
        if (!keyword[k]) return t;
        k++;   // the keyword's blank
        while (IsWhiteSpace(text[t])) t++;
    }
}

// "elo N": a playing level of that rating (into the range), 0 or less the full strength.
void SetLevelSetting(int elo) {
    limitStrength = elo > 0;
    if (limitStrength) levelElo = std::clamp(elo, LowestElo, HighestElo);
}

int Clamp(int value, int maximum) { return value < 1 ? 0 : value > maximum ? maximum : value; }

void OpenLog(int mode) {
    if (mode != 1 && mode != 2) return;
    if (LogFile) std::fclose(LogFile);
    LogFile = std::fopen("kolva.log", mode == 1 ? "w" : "a");
}

void SelectLanguage(char* value) {
    if (std::strlen(value) > 3) value[3] = '\0';
    SetLanguage(MatchKeyword(value, SettingsKeywords) - FirstLanguageKeyword);
}

void ApplySetting(char* line) {
    int index = MatchKeyword(line, SettingsKeywords);
    switch (index) {
    case KeyLog: OpenLog(ParseNumber(line)); break;
    case KeyHash: {
        int megabytes = ParseNumber(line);
        if (megabytes >= 0) hashMegabytes = megabytes;
        break;
    }
    case KeyQcd: quiescenceCheckDepth = Clamp(ParseNumber(line), MaxQuiescenceCheckDepth); break;
    case KeyNad: nullMoveDepth = Clamp(ParseNumber(line), MaxNullMoveDepth) * OnePly; break;
    case KeyTsf: timeSafetySeconds = Clamp(ParseNumber(line), MaxTimeSafety); break;
    case KeyBook:
        if (ParseNumber(line) == 1) BookEnabled = 1;
        break;
    case KeyLang: SelectLanguage(line); break;
    case KeyThreads: SetSearchThreads(ParseNumber(line)); break;
    case KeyElo: SetLevelSetting(ParseNumber(line)); break;
    case KeySeed: SeedLevel(uint64_t(uint32_t(ParseNumber(line)))); break;
    default: break;   // recognised but unused, or unknown
    }
}

}  // namespace

int MatchKeyword(char* text, const char* const* table) {
    SkipBlanks(text);
    if (!text[0]) return -1;
    size_t wordLength = 0;
    while (text[wordLength] && !IsWhiteSpace(text[wordLength])) wordLength++;
    if (wordLength > MaxKeywordLength) return -1;
    for (int index = 0; table[index][0]; index++) {
        size_t matched = MatchWords(text, table[index]);
        if (!matched) continue;
        std::memmove(text, text + matched, std::strlen(text + matched) + 1);
        SkipBlanks(text);
        return index;
    }
    return -1;
}

int ParseNumber(const char* text) {
    while (IsWhiteSpace(*text)) text++;
    bool negative = *text == '-';
    if (negative) text++;
    // Accumulate the magnitude in 64 bits, stopping at the first value no int can hold.
    const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; text++)
        if (value < limit) value = value * 10 + (*text - '0');
    if (value > limit) value = limit;
    return int(negative ? -value : value);
}

void ReadSettings() {
    FILE* file = std::fopen("kolva.ini", "r");
    if (!file) return;
    char line[SettingsLineSize];
    while (std::fgets(line, sizeof line, file)) {
        if (line[0] == ';' || line[0] == '\n') continue;
        ApplySetting(line);
    }
    if (LogFile) LogLine(LogFile, "**** %s  %s ****", "kolva.log", "");
    std::fclose(file);
}
