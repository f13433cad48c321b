// Splitting a UCI line into words and reading its numbers. The blank rule is the board layer's
// IsUciBlank, beside the notation's rule and the white space of the other commands.
#include "ucitokens.h"

#include <cstring>

#include "board/blanks.h"
#include "shell/charset.h"
#include "shell/settings.h"

const char* SkipUciBlanks(const char* text) {
    while (IsUciBlank(*text)) ++text;
    return text;
}

std::string_view NextUciWord(const char*& text) {
    text = SkipUciBlanks(text);
    const char* start = text;
    while (*text && !IsUciBlank(*text)) ++text;
    return {start, size_t(text - start)};
}

std::string_view TrimUciBlanks(std::string_view text) {
    while (!text.empty() && IsUciBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsUciBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool ReadUciNumber(std::string_view word, int64_t& value, int64_t limit) {
    const bool negative = !word.empty() && word[0] == '-';
    if (negative) word.remove_prefix(1);
    if (word.empty()) return false;
    int64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v > (limit - (c - '0')) / 10 ? limit : v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

int UciWordIndex(std::string_view word, const char* const* table) {
    for (int index = 0; table[index][0]; ++index) {
        const char* entry = table[index];
        if (std::strlen(entry) != word.size()) continue;
        size_t i = 0;
        while (i < word.size() && LowerAscii(word[i]) == entry[i]) ++i;
        if (i == word.size()) return index;
    }
    return -1;
}
