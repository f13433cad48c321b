// The letters outside ASCII as the locale wants them: whole sessions in each language, in the
// console and under xboard, run once under a UTF-8 locale and once under the C locale. The
// first must be valid UTF-8 with the right letters, in the output and in the log; the second
// carries the tables' single bytes; apart from those letters the two are the same bytes.
#include "harness.h"

#include <string>
#include <vector>

namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Every piece occurs, byte for byte, after the end of the one before.
::testing::AssertionResult HasPiecesInOrder(const std::string& out, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        const size_t found = out.find(piece, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing after byte " << at << ": " << e2e::Visible(piece)
                                                 << "\nin: " << e2e::Visible(out.substr(at));
        at = found + piece.size();
    }
    return ::testing::AssertionSuccess();
}

// The UTF-8 letters of the texts put back as the tables' bytes (code page 437 and ISO 8859-1).
std::string AsTableBytes(std::string text) {
    const struct { const char* utf8; const char* table; } letters[] = {
        {"ü", "\x81"}, {"ä", "\x84"}, {"ö", "\x94"}, {"í", "\xa1"}, {"ó", "\xa2"}, {"ß", "\xdf"}, {"ñ", "\xf1"},
    };
    for (const auto& l : letters) {
        const std::string from = l.utf8;
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, from.size(), l.table);
    }
    return text;
}

struct Session {
    const char* name;
    std::string ini;
    std::string input;
    std::vector<std::string> pieces;   // in UTF-8, in order, after the greeting
};
void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

// The console: the language answer, the help and its Enter, an unrecognised word, an illegal
// move, "take" with no history, two set-up errors (each waits for Enter), and a game that ends
// by a capture leaving too little to mate.
std::string ConsoleInput(int language) {
    return Join({std::to_string(language), "", "xyz", "e2e5", "take", "setboard 8/8", "",
                 "setboard 8/8/8/8/8/8/8/8 w - - 0 1", "", "setboard k7/8/8/8/8/8/1r6/KN6 w - - 0 1", "a1b2", "",
                 "quit"});
}

// Under xboard the language comes from the settings file.
const std::string XboardInput = Join({"xboard", "protover 2", "new", "take", "setboard 8/8",
                                      "setboard k7/8/8/8/8/8/1r6/KN6 w - - 0 1", "a1b2", "help", "", "quit"});

std::vector<Session> Sessions() {
    return {
        {"ConsoleEnglish", "", ConsoleInput(1),
         {"       2. Español\n", "Enter moves in algebraic notation", "\nInvalid - redo: ",
          "\nIllegal move - redo: ", "\nInsufficient history", "\nError (Incomplete FEN): setboard",
          "\nError (Each side must have exactly one king): setboard",
          "\nGame over\n1/2-1/2 {Insufficient force}\nPress \"Enter\": "}},
        {"ConsoleSpanish", "", ConsoleInput(2),
         {"       2. Español\n", "Entra las jugadas en notación algebraica pej e4, Cf3, O-O\n",
          "\npost        Muestra líneas de pensar\nnopost      No muestres líneas de pensar\n",
          "\nInvalido - vuelve hacerlo: ", "\nJugada ilegal - vuelve hacerlo: ", "\nHistoria insuficiente",
          "\nError (FEN incompleta): setboard", "\nError (Un solo Rey): setboard",
          "\nSe acabó\n1/2-1/2 {Material insuficiente}\nOprime \"Enter\": "}},
        {"ConsoleGerman", "", ConsoleInput(3),
         {"       2. Español\n", "Geben Sie Züge in algebraischer Notation ein, also etwa e4, Sf3, O-O\n",
          "\nforce       Computer zieht nicht, bis er \"go\" erhält\n",
          "\ntake        Letzten Zug zurücknehmen\n", "\nDrücken Sie \"Enter\": ", "\nUngültig - wiederholen: ",
          "\nIllegaler Zug - wiederholen: ", "\nUngenügende Partiedaten", "\nError (FEN unvollständig): setboard",
          "\nError (Nur ein König auf jeder Seite): setboard",
          "\nPartie zu Ende\n1/2-1/2 {Ungenügendes Material}\nDrücken Sie \"Enter\": "}},
        {"XboardGerman", "lang deu\n", XboardInput,
         {"feature done=1\n", "Ungenügende Partiedaten\n", "Error (FEN unvollständig): setboard\n",
          "1/2-1/2 {Ungenügendes Material}\n", "Geben Sie Züge in algebraischer Notation",
          "\ntake        Letzten Zug zurücknehmen\n", "Drücken Sie \"Enter\": \n"}},
        {"XboardSpanish", "lang esp\n", XboardInput,
         {"feature done=1\n", "Historia insuficiente\n", "Error (FEN incompleta): setboard\n",
          "1/2-1/2 {Material insuficiente}\n", "Entra las jugadas en notación algebraica",
          "\nnopost      No muestres líneas de pensar\n", "Oprime \"Enter\": \n"}},
    };
}

class LocaleSession : public ::testing::TestWithParam<Session> {};

TEST_P(LocaleSession, Utf8UnderAUtf8LocaleAndTheTablesBytesUnderC) {
    const Session& s = GetParam();
    e2e::Options options;
    options.input = s.input;
    options.ini = s.ini + "log 1\n";
    options.locale = "C.UTF-8";
    const e2e::Result utf8 = e2e::Run(options);
    options.locale = "C";
    const e2e::Result bytes = e2e::Run(options);

    EXPECT_EQ(utf8.status, 0);
    EXPECT_EQ(bytes.status, 0);
    EXPECT_TRUE(e2e::IsValidUtf8(utf8.out));
    EXPECT_EQ(e2e::Visible(utf8.out.substr(0, e2e::Utf8Greeting().size())), e2e::Visible(e2e::Utf8Greeting()));
    EXPECT_TRUE(HasPiecesInOrder(utf8.out, s.pieces));
    // The log holds the messages as they went out.
    EXPECT_TRUE(e2e::IsValidUtf8(utf8.log));
    EXPECT_TRUE(HasPiecesInOrder(utf8.log, std::vector<std::string>(s.pieces.begin() + 1, s.pieces.end())));

    EXPECT_EQ(e2e::Visible(bytes.out.substr(0, e2e::Greeting().size())), e2e::Visible(e2e::Greeting()));
    EXPECT_EQ(e2e::Visible(bytes.out), e2e::Visible(AsTableBytes(utf8.out)));
    // The logs after their header line, whose second field may be a time stamp.
    const size_t utf8Body = utf8.log.find('\n'), bytesBody = bytes.log.find('\n');
    ASSERT_NE(utf8Body, std::string::npos);
    ASSERT_NE(bytesBody, std::string::npos);
    EXPECT_EQ(e2e::Visible(bytes.log.substr(bytesBody)), e2e::Visible(AsTableBytes(utf8.log.substr(utf8Body))));
}

INSTANTIATE_TEST_SUITE_P(Locale, LocaleSession, ::testing::ValuesIn(Sessions()),
                         [](const ::testing::TestParamInfo<Session>& info) { return info.param.name; });

// The checker the sessions rely on refuses what the C locale writes.
TEST(Locale, TheUtf8CheckerRefusesTheTablesBytes) {
    EXPECT_TRUE(e2e::IsValidUtf8(e2e::Utf8Greeting()));
    EXPECT_FALSE(e2e::IsValidUtf8(e2e::Greeting()));
    for (const char* bad : {"Ungen\x81gende", "Wei\xdf", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xbc"})
        EXPECT_FALSE(e2e::IsValidUtf8(bad)) << e2e::Visible(bad);
    for (const char* good : {"", "ascii", "Ungenügende", "\xf0\x9f\x98\x80", "\xef\xbf\xbd"})
        EXPECT_TRUE(e2e::IsValidUtf8(good)) << e2e::Visible(good);
}

}  // namespace
