/*
 * Runs MatchKeyword and ParseNumber over tables of input and expected result. MatchKeyword edits
 * its text in place: a match returns the keyword's index in the given array and leaves only the
 * argument, while a miss returns -1 and drops just the leading white space. Each case is therefore
 * copied into a writable buffer, and both the returned index and the remaining text are compared.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "shell/settings.h"

namespace {

// The order fixes the indices in CommandCases: "variant nocastle" is 3, and "variant" alone
// matches nothing.
const char* const CommandLike[] = {"end", "quit", "ping", "variant nocastle", "sd", ""};

struct MatchCase {
    const char* text;
    int index;
    const char* rest;   // the text after the call
};

// Indices are positions in SettingsKeywords, so reordering that table changes them. A keyword must
// end at white space or the end of the text, hence "hash32" fails.
const MatchCase MatchCases[] = {
    {"hash 64", 4, "64"},
    {"HASH 32", 4, "32"},
    {"  \tHaSh   7 x ", 4, "7 x "},
    {"hash32", -1, "hash32"},
    {"  hash32", -1, "hash32"},
    {"protover 2", 0, "2"},
    {"PROTOVER 3", 0, "3"},
    {"lang DEUTSCH", 11, "DEUTSCH"},
    {"deu", 14, ""},
    {"deutsch", -1, "deutsch"},
    {"", -1, ""},
    {"   \n", -1, ""},
    {"abcdefghijkl", -1, "abcdefghijkl"},      // 12 characters: too long for a keyword
    {"fut1\r\n", 8, ""},
    {"book\t1\r", 10, "1\r"},
    {"; hash 1", -1, "; hash 1"},
    {"h\xc3\xa4sh 5", -1, "h\xc3\xa4sh 5"},
};

TEST(MatchKeyword, SettingsTable) {
    for (const MatchCase& c : MatchCases) {
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(c.index, MatchKeyword(text, SettingsKeywords)) << "text \"" << c.text << "\"";
        EXPECT_STREQ(c.rest, text) << "text \"" << c.text << "\"";
    }
}

const MatchCase CommandCases[] = {
    {"ping 5", 2, "5"},
    {"ping", 2, ""},
    {"ping  Abc Def", 2, "Abc Def"},
    {"variant nocastle", 3, ""},
    {"VARIANT  NoCastle now", 3, "now"},
    {"variant normal", -1, "variant normal"},
    {"variant", -1, "variant"},
    {"sd 0", 4, "0"},
    {"sdx", -1, "sdx"},
    {"e2e4", -1, "e2e4"},
    {"  Nf3", -1, "Nf3"},
};

TEST(MatchKeyword, TwoWordKeywordsAndArguments) {
    for (const MatchCase& c : CommandCases) {
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(c.index, MatchKeyword(text, CommandLike)) << "text \"" << c.text << "\"";
        EXPECT_STREQ(c.rest, text) << "text \"" << c.text << "\"";
    }
}

TEST(MatchKeyword, LongestLineIsHandledInPlace) {
    std::string line = "quit " + std::string(508, 'x');
    // Exactly full: 5 characters of "quit ", 508 of argument and the terminator make 514.
    char text[514];
    std::strcpy(text, line.c_str());
    EXPECT_EQ(1, MatchKeyword(text, CommandLike));
    EXPECT_EQ(std::string(508, 'x'), text);
}

struct NumberCase {
    const char* text;
    int value;
};

// Values beyond int stop at the nearest limit, so 2147483648 gives INT_MAX. A minus must touch its
// digits, and a plus is not accepted.
const NumberCase NumberCases[] = {
    {"64", 64},
    {"  \t 7", 7},
    {"-3", -3},
    {"+5", 0},
    {"", 0},
    {"x12", 0},
    {"12x3", 12},
    {"007", 7},
    {"-", 0},
    {"- 4", 0},
    {"2147483647", INT_MAX},
    {"2147483648", INT_MAX},
    {"99999999999", INT_MAX},
    {"99999999999999999999999999999999", INT_MAX},
    {"-2147483648", INT_MIN},
    {"-99999999999", INT_MIN},
    {"3\r\n", 3},
};

TEST(ParseNumber, ReadsAndSaturates) {
    for (const NumberCase& c : NumberCases) EXPECT_EQ(c.value, ParseNumber(c.text)) << "text \"" << c.text << "\"";
}

}  // namespace
