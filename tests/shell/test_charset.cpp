// The locale test and the byte map from the texts' single-byte letters to UTF-8.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "shell/charset.h"

namespace {

// Sets the locale variables for one case and puts the runner's own back afterwards.
class Environment {
public:
    Environment() {
        for (int i = 0; i < VariableCount; i++) {
            const char* value = std::getenv(Names[i]);
            had_[i] = value != nullptr;
            if (value) saved_[i] = value;
        }
    }
    ~Environment() {
        for (int i = 0; i < VariableCount; i++) {
            if (had_[i]) setenv(Names[i], saved_[i].c_str(), 1);
            else unsetenv(Names[i]);
        }
    }
    // Each value is set, or unset when null.
    void Set(const char* all, const char* ctype, const char* lang) {
        const char* values[VariableCount] = {all, ctype, lang};
        for (int i = 0; i < VariableCount; i++) {
            if (values[i]) setenv(Names[i], values[i], 1);
            else unsetenv(Names[i]);
        }
    }

private:
    static constexpr int VariableCount = 3;
    static constexpr const char* Names[VariableCount] = {"LC_ALL", "LC_CTYPE", "LANG"};
    bool had_[VariableCount] = {};
    std::string saved_[VariableCount];
};

TEST(Charset, LocaleFromTheEnvironment) {
    struct { const char* all; const char* ctype; const char* lang; bool utf8; } cases[] = {
        {"C.UTF-8", nullptr, nullptr, true},
        {"C.utf8", nullptr, nullptr, true},
        {"C", nullptr, "C.UTF-8", false},            // LC_ALL wins
        {"POSIX", nullptr, nullptr, false},
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, "C", "C.UTF-8", false},            // LC_CTYPE before LANG
        {nullptr, "C.UTF-8", "C", true},
        {nullptr, nullptr, nullptr, false},
        {"xx_NOWHERE.UTF-8", nullptr, nullptr, false},   // not installed: the C locale is in force
    };
    Environment environment;
    for (auto& c : cases) {
        environment.Set(c.all, c.ctype, c.lang);
        EXPECT_EQ(LocaleIsUtf8(), c.utf8) << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
                                          << (c.lang ? c.lang : "-");
        // Only the answer depends on the environment, not the program's own character handling.
        EXPECT_STREQ("C", std::setlocale(LC_CTYPE, nullptr));
    }
}

TEST(Charset, EveryLetterOfTheTexts) {
    struct { unsigned char byte; const char* utf8; } letters[] = {
        {0x81, "\xc3\xbc"},   // ü, code page 437
        {0x84, "\xc3\xa4"},   // ä
        {0x94, "\xc3\xb6"},   // ö
        {0xA1, "\xc3\xad"},   // í
        {0xA2, "\xc3\xb3"},   // ó
        {0xDF, "\xc3\x9f"},   // ß, ISO 8859-1
        {0xF1, "\xc3\xb1"},   // ñ
    };
    for (auto& l : letters) EXPECT_STREQ(l.utf8, Utf8Letter(l.byte)) << int(l.byte);
    // Bytes no text uses, among them the other code page's reading of the same letters, come
    // out as the replacement character, so that the output stays valid.
    for (unsigned char unused : {0x80, 0xE1, 0xA4, 0xFC, 0xE4, 0xF6, 0xFF})
        EXPECT_STREQ("\xef\xbf\xbd", Utf8Letter(unused)) << int(unused);
}

TEST(Charset, ConvertsWholeTextsWithinTheirRoom) {
    char out[16];
    EXPECT_EQ(8, ToUtf8("Espa\xf1ol", out, sizeof out));
    EXPECT_STREQ("Espa\xc3\xb1ol", out);
    EXPECT_EQ(0, ToUtf8("", out, sizeof out));
    EXPECT_STREQ("", out);
    EXPECT_EQ(3, ToUtf8("abc", out, 4));
    EXPECT_EQ(-1, ToUtf8("abcd", out, 4));        // no room for the terminator
    EXPECT_EQ(-1, ToUtf8("Z\x81ge", out, 5));      // the two bytes of ü do not fit
    EXPECT_EQ(5, ToUtf8("Z\x81ge", out, 6));
    EXPECT_STREQ("Z\xc3\xbcge", out);
}

}  // namespace
