// The words and numbers of a UCI line: the blanks that separate words (and those that do not),
// and the number reader's saturation, at 32 bits and at a limit of its caller's.
#include "shell/ucitokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    for (std::string_view w = NextUciWord(text); !w.empty(); w = NextUciWord(text)) words.emplace_back(w);
    return words;
}

TEST(UciTokens, SpaceTabAndCarriageReturnSeparateWords) {
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {" \t\r ", {}},
        {"setoption name Hash value 8\r", {"setoption", "name", "Hash", "value", "8"}},
        {"\tgo\twtime\r\r1000 ", {"go", "wtime", "1000"}},
        {"name\rClear Hash\r", {"name", "Clear", "Hash"}},
        // A form feed, a vertical tab and a newline are no blanks of UCI's.
        {"isready\f x\vy", {"isready\f", "x\vy"}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.words, Words(c.text)) << c.text;
    EXPECT_EQ("8", TrimUciBlanks(" \t8\r\r"));
    EXPECT_EQ("Clear Hash", TrimUciBlanks("Clear Hash\r"));
    EXPECT_STREQ("x \r", SkipUciBlanks("\r\t x \r"));
}

TEST(UciTokens, WholeNumbersSaturateAtTheirLimit) {
    const struct {
        const char* word;
        bool read;
        int64_t value;
    } cases[] = {
        {"0", true, 0},          {"-0", true, 0},        {"08", true, 8},
        {"2147483647", true, 2147483647},                {"2147483648", true, 2147483647},
        {"99999999999999999999", true, 2147483647},      {"-99999999999999999999", true, -2147483647},
        {"", false, 7},          {"-", false, 7},        {"+5", false, 7},
        {"5x", false, 7},        {"1 2", false, 7},      {"8\r", false, 7},
    };
    for (const auto& c : cases) {
        int64_t value = 7;
        EXPECT_EQ(c.read, ReadUciNumber(c.word, value)) << c.word;
        EXPECT_EQ(c.value, value) << c.word;
    }
    // A node limit reads past 32 bits.
    int64_t nodes = 0;
    EXPECT_TRUE(ReadUciNumber("5000000000", nodes, INT64_MAX / 2));
    EXPECT_EQ(5000000000, nodes);
    EXPECT_TRUE(ReadUciNumber("99999999999999999999999", nodes, INT64_MAX / 2));
    EXPECT_EQ(INT64_MAX / 2, nodes);
}

TEST(UciTokens, CommandsAreFoundInAnyCase) {
    const char* const table[] = {"uci", "isready", "go", ""};
    EXPECT_EQ(1, UciWordIndex("isready", table));
    EXPECT_EQ(1, UciWordIndex("ISReady", table));
    EXPECT_EQ(2, UciWordIndex("Go", table));
    EXPECT_EQ(-1, UciWordIndex("isready\f", table));
    EXPECT_EQ(-1, UciWordIndex("", table));
    EXPECT_EQ(-1, UciWordIndex("gox", table));
}

}  // namespace
