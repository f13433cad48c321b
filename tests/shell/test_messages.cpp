/*
 * Checks the texts of the three languages in both of their forms, the single bytes of the tables
 * and UTF-8. Two settings decide what a call returns, the language from SetLanguage and the form
 * from UseUtf8Texts; both last until they are changed, so a test sets them before it asks for a
 * text. SetLanguage also fills the piece letters. One list pairs the non-ASCII texts with their
 * UTF-8, and a sweep over messages, prompt, language names and help checks that list in both
 * directions: no such text may be absent from it, and no entry may go unused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "board/notation.h"
#include "shell/messages.h"

namespace {

// The language and the form of the texts outlive a test, so each one ends by going back to table
// bytes and language 1, even if an assertion cut it short.
class Messages : public ::testing::Test {
protected:
    void TearDown() override {
        UseUtf8Texts(false);
        SetLanguage(1);
    }
};

struct MessageCase {
    // Counted from 1, while the Language variable counts from 0: choice 3 is stored as 2.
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
            // The placeholder is three characters long and would pass the length check below, so
            // it needs a comparison of its own.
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
    // 0 and 7 are no valid choices: the language stays as it was, but the letters are still
    // written anew.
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

// The commands are padded to twelve columns, so "sec ##" gets six blanks and "style N|A|C" only
// one.
TEST_F(Messages, HelpTextLayout) {
    SetLanguage(1);
    const std::string english = HelpText();
    // Position 0 means that the help begins with these lines, not merely that it contains them.
    EXPECT_EQ(0u, english.find("Enter moves in algebraic notation, ie e4, Nf3, O-O\n"
                               "Kolva understands the following commands:\n\n"
                               "end         Quit\n"
                               "help        Display help\n"));
    EXPECT_NE(std::string::npos, english.find("\nsec ##      Thinking time, ## = seconds per move\n"
                                              "style N|A|C Play style, Normal, Agressive, Conservative\n"));
    const std::string tail = "take        Take back last move\nbench       Show nodes per second\n\n";
    // A fatal check, because with a shorter text the unsigned subtraction below would wrap round
    // and substr would throw.
    ASSERT_GT(english.size(), tail.size());
    EXPECT_EQ(tail, english.substr(english.size() - tail.size()));

    SetLanguage(2);
    const std::string spanish = HelpText();
    // This counts bytes in the table form, where an accented letter takes one; in UTF-8 it takes
    // two and the sum would differ. Any change to the length of a Spanish help line changes this
    // number.
    EXPECT_EQ(569u, spanish.size());
    EXPECT_NE(std::string::npos, spanish.find("notaci\xa2n"));
    EXPECT_NE(std::string::npos, spanish.find("\npost        Muestra l\xa1neas de pensar\n"));

    SetLanguage(3);
    const std::string german = HelpText();
    EXPECT_NE(std::string::npos, german.find("\nforce       Computer zieht nicht, bis er \"go\" erh\x84lt\n"));
    EXPECT_NE(std::string::npos, german.find("\ntake        Letzten Zug zur\x81" "cknehmen\n"));
}

// Every text entry with a letter outside ASCII: its bytes in the tables, from two code pages,
// and the UTF-8 it must become under a UTF-8 locale.
struct Utf8Entry {
    const char* table;
    const char* utf8;
};
// The entries are whole texts, since messages are compared for equality; a new text with a letter
// outside ASCII needs its pair here.
const Utf8Entry Utf8Entries[] = {
    {"Se acab\xa2", "Se acabó"},
    {"0-1 {Wei\xdf gibt auf}", "0-1 {Weiß gibt auf}"},
    {"1/2-1/2 {50-Z\x81ge-Regel}", "1/2-1/2 {50-Züge-Regel}"},
    {"1/2-1/2 {Ungen\x81gendes Material}", "1/2-1/2 {Ungenügendes Material}"},
    {"Ung\x81ltig - wiederholen: ", "Ungültig - wiederholen: "},
    {"Ungen\x81gende Partiedaten", "Ungenügende Partiedaten"},
    {"Nur ein K\x94nig auf jeder Seite", "Nur ein König auf jeder Seite"},
    {"H\x94" "chstens acht Bauern inkl. Umwandlungen", "Höchstens acht Bauern inkl. Umwandlungen"},
    {"FEN unvollst\x84ndig", "FEN unvollständig"},
    {"Ung\x81ltige Reihe/Linie", "Ungültige Reihe/Linie"},
    {"Ung\x81ltiges en-passant-Feld", "Ungültiges en-passant-Feld"},
    {"Dr\x81" "cken Sie \"Enter\": ", "Drücken Sie \"Enter\": "},
    {"Entra las jugadas en notaci\xa2n algebraica pej e4, Cf3, O-O",
     "Entra las jugadas en notación algebraica pej e4, Cf3, O-O"},
    {"Geben Sie Z\x81ge in algebraischer Notation ein, also etwa e4, Sf3, O-O",
     "Geben Sie Züge in algebraischer Notation ein, also etwa e4, Sf3, O-O"},
    {"Computer zieht nicht, bis er \"go\" erh\x84lt", "Computer zieht nicht, bis er \"go\" erhält"},
    {"Muestra l\xa1neas de pensar", "Muestra líneas de pensar"},
    {"No muestres l\xa1neas de pensar", "No muestres líneas de pensar"},
    {"Letzten Zug zur\x81" "cknehmen", "Letzten Zug zurücknehmen"},
    {"Espa\xf1ol", "Español"},
};

bool IsAscii(const std::string& text) {
    // The loop variable is unsigned on purpose: where plain char is signed, bytes from 0x80 up are
    // negative and the test would never hold.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Each text in both encodings: an ASCII text stays as it is, any other must be one of the
// entries above and becomes exactly its UTF-8. Returns the entry's index, or -1.
int CheckBothForms(const std::string& table, const std::string& utf8, const std::string& where) {
    if (IsAscii(table)) {
        EXPECT_EQ(table, utf8) << where;
        return -1;
    }
    for (size_t i = 0; i < std::size(Utf8Entries); i++) {
        if (table != Utf8Entries[i].table) continue;
        EXPECT_EQ(Utf8Entries[i].utf8, utf8) << where;
        return int(i);
    }
    // The result is -1 as for an ASCII text, but the failure is recorded here and the sweep goes
    // on to the next text.
    ADD_FAILURE() << where << ": a text with non-ASCII bytes that no case lists";
    return -1;
}

TEST_F(Messages, EveryNonAsciiEntryBecomesItsUtf8) {
    // One flag per entry, kept across all three languages, as each text belongs to only some of
    // them.
    std::vector<bool> seen(std::size(Utf8Entries));
    auto note = [&](int index) { if (index >= 0) seen[size_t(index)] = true; };
    for (int language = 1; language <= 3; language++) {
        SetLanguage(language);
        const std::string where = std::string("language ").append(std::to_string(language));
        for (int n = -1; n <= MessageCount; n++) {
            UseUtf8Texts(false);
            // Copied into a string before the form is switched, so the comparison does not depend
            // on what the next call does with the returned pointer.
            const std::string table = Message(n);
            UseUtf8Texts(true);
            note(CheckBothForms(table, Message(n), where + " row " + std::to_string(n)));
        }
        UseUtf8Texts(false);
        // LanguageName counts from 0, unlike SetLanguage, hence the minus one.
        const std::string prompt = EnterPrompt(), name = LanguageName(language - 1);
        std::string help = HelpText();
        UseUtf8Texts(true);
        note(CheckBothForms(prompt, EnterPrompt(), where + " prompt"));
        note(CheckBothForms(name, LanguageName(language - 1), where + " name"));
        // The help is made of entries: with each of them put in its UTF-8, the whole must match.
        for (size_t i = 0; i < std::size(Utf8Entries); i++) {
            const std::string from = Utf8Entries[i].table;
            // The search resumes at the place just replaced. It comes to an end because the UTF-8
            // form no longer matches the table bytes.
            for (size_t at = help.find(from); at != std::string::npos; at = help.find(from, at)) {
                help.replace(at, from.size(), Utf8Entries[i].utf8);
                seen[i] = true;
            }
        }
        // UTF-8 is still on here. A help line with a non-ASCII letter that no entry lists stays
        // unconverted in the copy and shows up as a difference.
        EXPECT_EQ(help, HelpText()) << where << " help";
    }
    // An entry that no language produced fails, so a text changed in the tables cannot leave its
    // old pair behind.
    for (size_t i = 0; i < seen.size(); i++) EXPECT_TRUE(seen[i]) << "no text is " << Utf8Entries[i].utf8;
}

TEST_F(Messages, TheTablesBytesUntilUtf8IsAsked) {
    SetLanguage(3);
    EXPECT_STREQ("Ungen\x81gende Partiedaten", Message(16));
    UseUtf8Texts(true);
    EXPECT_STREQ("Ungenügende Partiedaten", Message(16));
    // Going back must give the original bytes again, which shows that the conversion leaves the
    // table's own text as it was.
    UseUtf8Texts(false);
    EXPECT_STREQ("Ungen\x81gende Partiedaten", Message(16));
    EXPECT_STREQ("Espa\xf1ol", LanguageName(1));
}

}  // namespace
