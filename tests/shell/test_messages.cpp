#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/notation.h"
#include "shell/messages.h"
#include "shell/startup.h"

namespace {

class Messages : public ::testing::Test {
protected:
    void TearDown() override { SetLanguage(1); }
};

struct MessageCase {
    int language;   // the SetLanguage choice
    int number;
    const char* text;
};

const MessageCase MessageCases[] = {
    {1, 0, "Game over"},
    {2, 0, "Se acab\xa2"},
    {3, 2, "0-1 {Matt}"},
    {3, 4, "0-1 {Wei\xdf gibt auf}"},
    {3, 7, "1/2-1/2 {50-Z\x81ge-Regel}"},
    {3, 16, "Ungen\x81gende Partiedaten"},
    {3, 19, "Nur ein K\x94nig auf jeder Seite"},
    {3, 20, "H\x94" "chstens acht Bauern inkl. Umwandlungen"},
    {3, 21, "FEN unvollst\x84ndig"},
    {2, 20, "Peones m s promociones 8 como m ximo"},
    {2, 24, "Color invalido"},
    {3, 24, "Falsche Seite am Zug"},
    {1, 10, "Invalid - redo: "},
    {2, 10, "Invalido - vuelve hacerlo: "},
    {1, 26, "Invalid enpassant square"},
    {3, 26, "Ung\x81ltiges en-passant-Feld"},
    {1, 27, "???"},
    {2, -1, "???"},
};

TEST_F(Messages, TextsInEachLanguage) {
    for (const MessageCase& c : MessageCases) {
        SetLanguage(c.language);
        EXPECT_STREQ(c.text, Message(c.number)) << "language " << c.language << " row " << c.number;
    }
}

TEST_F(Messages, EveryRowExistsInEveryLanguage) {
    for (int language = 1; language <= 3; language++) {
        SetLanguage(language);
        for (int n = 0; n < MessageCount; n++) {
            EXPECT_STRNE("???", Message(n));
            EXPECT_GT(std::strlen(Message(n)), 2u);
        }
    }
}

TEST_F(Messages, LanguageChoiceAndPieceLetters) {
    SetLanguage(3);
    EXPECT_EQ(2, Language);
    EXPECT_STREQ(" BKS LTD", PieceLetters);
    EXPECT_STREQ(" bks ltd", PieceLettersLower);
    // Letters overwritten by hand come back from any call, even one that keeps the language.
    std::strcpy(PieceLetters, "xxxxxxxx");
    SetLanguage(0);
    EXPECT_EQ(2, Language);
    EXPECT_STREQ(" BKS LTD", PieceLetters);
    SetLanguage(7);
    EXPECT_EQ(2, Language);
    SetLanguage(2);
    EXPECT_EQ(1, Language);
    EXPECT_STREQ(" PRC ATD", PieceLetters);
    EXPECT_STREQ(" prc atd", PieceLettersLower);
    SetLanguage(1);
    EXPECT_STREQ(" PKN BRQ", PieceLetters);
    EXPECT_STREQ(" pkn brq", PieceLettersLower);
}

TEST_F(Messages, HelpTextLayout) {
    SetLanguage(1);
    const std::string english = HelpText();
    EXPECT_EQ(0u, english.find("Enter moves in algebraic notation, ie e4, Nf3, O-O\n"
                               "Kolva understands the following commands:\n\n"
                               "end         Quit\n"
                               "help        Display help\n"));
    EXPECT_NE(std::string::npos, english.find("\nsec ##      Thinking time, ## = seconds per move\n"
                                              "style N|A|C Play style, Normal, Agressive, Conservative\n"));
    const std::string tail = "take        Take back last move\nbench       Show nodes per second\n\n";
    ASSERT_GT(english.size(), tail.size());
    EXPECT_EQ(tail, english.substr(english.size() - tail.size()));

    SetLanguage(2);
    const std::string spanish = HelpText();
    EXPECT_EQ(569u, spanish.size());
    EXPECT_NE(std::string::npos, spanish.find("notaci\xa2n"));
    EXPECT_NE(std::string::npos, spanish.find("\npost        Muestra l\xa1neas de pensar\n"));

    SetLanguage(3);
    const std::string german = HelpText();
    EXPECT_NE(std::string::npos, german.find("\nforce       Computer zieht nicht, bis er \"go\" erh\x84lt\n"));
    EXPECT_NE(std::string::npos, german.find("\ntake        Letzten Zug zur\x81" "cknehmen\n"));
}

}  // namespace
