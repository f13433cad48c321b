// Set-up from FEN: lenient parsing, validation order, error texts, and hostile input.
#include "board_fixture.h"
#include "search/records.h"
#include "search/think.h"
#include "shell/messages.h"
#include <cstring>
#include <random>

namespace {

// Language and position are global and outlive a test, so the fixture puts both back after each
// one; without that, a test ending in language 3 or on a bare board would leak into the next.
// SetUp is inherited and only makes sure the tables exist.
class FenTest : public BoardTest {
protected:
    void TearDown() override {
        SetLanguage(1);
        SetupFromFEN(InitialFen);
    }
    // Not a plain getter: it replaces the current position with the initial one, so call it before
    // setting up the position under test.
    static uint64_t InitialKey() {
        SetupFromFEN(InitialFen);
        return pos.hashKey;
    }
};

// One refused text and the exact message expected in languages 1, 2 and 3, in that order.
struct ErrorCase {
    const char* fen;
    const char* english;
    const char* spanish;
    const char* german;
};

// Several rows also pin the order of the checks. "8/8/8/8 x" has only four ranks, yet the colour
// is what gets reported; "4k3/8/8/8/8/P7/PPPPPPPP/4K2r b" has nine pawns and also a white king in
// check out of turn, and the pawn count wins. The literals split after "H\x94" must stay split: c
// is a hex digit, so "\x94c" would be read as one longer escape.
const ErrorCase Errors[] = {
    {"8/8/8/8/8/8/8/8 w - - 0 1", "Each side must have exactly one king", "Un solo Rey", "Nur ein K\x94nig auf jeder Seite"},
    {"8/8/8/8/8/P7/PPPPPPPP/8 w - - 0 1", "Each side must have exactly one king", "Un solo Rey", "Nur ein K\x94nig auf jeder Seite"},
    {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "Each side must have exactly one king", "Un solo Rey", "Nur ein K\x94nig auf jeder Seite"},
    {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", "Maximum 8 pawns plus promoted pieces",
     "Peones m s promociones 8 como m ximo", "H\x94" "chstens acht Bauern inkl. Umwandlungen"},
    {"4k3/8/8/8/8/8/PPPPPPPP/1NN1KN2 w - - 0 1", "Maximum 8 pawns plus promoted pieces",
     "Peones m s promociones 8 como m ximo", "H\x94" "chstens acht Bauern inkl. Umwandlungen"},
    {"4k3/8/8/8/8/Q7/PPPPPPPP/3QK3 w - - 0 1", "Maximum 8 pawns plus promoted pieces",
     "Peones m s promociones 8 como m ximo", "H\x94" "chstens acht Bauern inkl. Umwandlungen"},
    {"4k3/pppppppp/8/8/8/8/8/rrr1K3 b - - 0 1", "Maximum 8 pawns plus promoted pieces",
     "Peones m s promociones 8 como m ximo", "H\x94" "chstens acht Bauern inkl. Umwandlungen"},
    {"4k3/8/8/8/8/P7/PPPPPPPP/4K2r b - - 0 1", "Maximum 8 pawns plus promoted pieces",
     "Peones m s promociones 8 como m ximo", "H\x94" "chstens acht Bauern inkl. Umwandlungen"},
    {"rnbqkbnr/pppppppp/8/8", "Incomplete FEN", "FEN incompleta", "FEN unvollst\x84ndig"},
    {"rnbqkbnr/pppp\npppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Incomplete FEN", "FEN incompleta", "FEN unvollst\x84ndig"},
    {"", "Incomplete FEN", "FEN incompleta", "FEN unvollst\x84ndig"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/P w KQkq - 0 1", "Bad rank/file", "Fila/columna invalida", "Ung\x81ltige Reihe/Linie"},
    {"rnbqkbnrp/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Bad rank/file", "Fila/columna invalida", "Ung\x81ltige Reihe/Linie"},
    {"4k3/8/8/8/8/8/8/4K34P w - - 0 1", "Bad rank/file", "Fila/columna invalida", "Ung\x81ltige Reihe/Linie"},
    {"4k3/8/8/8/8/8/8/8/8/4K3 w - - 0 1", "Bad rank/file", "Fila/columna invalida", "Ung\x81ltige Reihe/Linie"},
    {"4k3/8/8/8/8/8/8/8/4K3\t w", "Bad rank/file", "Fila/columna invalida", "Ung\x81ltige Reihe/Linie"},
    {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Unrecognized piece", "Ficha desconocido", "Figur nicht erkannt"},
    {"9/8/8/8/8/8/8/8 w - - 0 1", "Unrecognized piece", "Ficha desconocido", "Figur nicht erkannt"},
    {"4k3/8/8/8/8/8/8/4K3\tw - - 0 1", "Bad rank/file", "Fila/columna invalida", "Ung\x81ltige Reihe/Linie"},
    {"4k3/8/8/8/8/8/8/4K2\tw - - 0 1", "Unrecognized piece", "Ficha desconocido", "Figur nicht erkannt"},
    {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "Bad active color", "Color invalido", "Falsche Seite am Zug"},
    {"4k3/8/8/8/8/8/8/4K3 ", "Bad active color", "Color invalido", "Falsche Seite am Zug"},
    {"8/8/8/8 x", "Bad active color", "Color invalido", "Falsche Seite am Zug"},
    {"4k3/8/8/8/8/8/8/4K2r b - - 0 1", "Color not moving is in check", "Jaque al Rey sin turno",
     "Seite nicht am Zug steht im Schach"},
    {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "Color not moving is in check", "Jaque al Rey sin turno",
     "Seite nicht am Zug steht im Schach"},
    {"8/6k1/8/8/3Pp3/8/8/B3K3 b - d3 0 1", "Invalid enpassant square", "Casilla enpassant invalida",
     "Ung\x81ltiges en-passant-Feld"},
    {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "Game over", "Se acab\xa2", "Partie zu Ende"},
    {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "Game over", "Se acab\xa2", "Partie zu Ende"},
};

TEST_F(FenTest, EveryErrorHasItsTextInEachLanguage) {
    const uint64_t initial = InitialKey();
    for (int language = 1; language <= 3; language++) {
        SetLanguage(language);
        for (const ErrorCase& c : Errors) {
            // Filling the whole buffer, terminator included, means the text of the previous case
            // cannot satisfy the comparison below; the set-up has to write its own text and end
            // it.
            std::memset(fenErrorText, 'x', sizeof fenErrorText);
            EXPECT_EQ(SetupFromFEN(c.fen), 0) << c.fen;
            const char* expected = language == 1 ? c.english : language == 2 ? c.spanish : c.german;
            EXPECT_STREQ(fenErrorText, expected) << c.fen;
            // The engine stands in the initial position, as after "new".
            EXPECT_EQ(pos.hashKey, initial);
            EXPECT_EQ(pos.sideToMove, White);
            // Sixteen pawn moves and four knight moves: the root move list must be rebuilt too,
            // not just the board.
            EXPECT_EQ(rootMoveCount, 20);
            EXPECT_EQ(gamePly, 0);
            EXPECT_TRUE(PositionIsConsistent());
        }
    }
}

// Set up as given, a finished game is the position itself, with nothing to play; every other
// refusal still holds.
TEST_F(FenTest, AsGivenKeepsAFinishedGameAndRefusesTheRest) {
    const uint64_t initial = InitialKey();
    for (const ErrorCase& c : Errors) {
        // The English text serves as the row's category here, whatever language is in force. The
        // two such rows are a stalemate (queen f7) and a mate (queen g7).
        const bool finished = std::strcmp(c.english, "Game over") == 0;
        EXPECT_EQ(SetupFromFENAsGiven(c.fen), finished ? 1 : 0) << c.fen;
        EXPECT_TRUE(PositionIsConsistent()) << c.fen;
        if (!finished) {
            EXPECT_EQ(pos.hashKey, initial) << c.fen;
            continue;
        }
        EXPECT_EQ(rootMoveCount, 0) << c.fen;
        // The initial position has White to move, so this also shows that the finished position
        // was not swapped for it.
        EXPECT_EQ(pos.sideToMove, Black) << c.fen;
        EXPECT_EQ(pos.board[63], Black + King) << c.fen;   // h8, where the FEN put it
    }
    // A game still in progress gets its usual moves from this entry point as well.
    EXPECT_EQ(SetupFromFENAsGiven(InitialFen), 1);
    EXPECT_EQ(rootMoveCount, 20);
}

// The near neighbours of the refused rows. An ASSERT that fails inside Setup leaves only Setup, so
// the test carries on with the next text.
TEST_F(FenTest, AcceptedSetUps) {
    Setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    Setup("4k3/8/8/8/8/Q7/PPPPPPP1/3QK3 w - - 0 1");   // seven pawns and two queens
    Setup("P3k3/8/8/8/8/8/8/4K2p w - - 0 1");          // pawns on the first and eighth rank
    Setup("4k3/8/8/8/8/8/8/4K3 B");                    // upper-case colour
    EXPECT_EQ(pos.sideToMove, Black);
    // The engine takes the side that is not to move: Black to move gives it White, and the reverse
    // below.
    EXPECT_EQ(engineSide, White);
    Setup("4k3/8/8/8/8/8/8/4K3 W");
    EXPECT_EQ(engineSide, Black);
    Setup("4k30/8/8/8/8/8/8/4K34 w");                  // zero and surplus squares place nothing
    // Just the two kings. The last rank "4K34" counts 4 + 1 + 3 + 4 = 12 squares and passes
    // because the surplus is empty, while "4K34P" among the errors puts a man beyond the edge and
    // is refused.
    EXPECT_EQ(pos.menCount, 2);
}

// Rights are a bit mask: 1 and 2 for White's king and queen side, 4 and 8 for Black's. So "Kq" is
// 1 + 8 = 9, and "KQkq" without a rook on h1 is 15 - 1 = 14. An ep of 0 means none; square 0 is
// a1, which can never be an en passant square.
struct FieldCase {
    const char* fen;
    int rights, ep, fifty, moveNumber;
};

TEST_F(FenTest, LenientFields) {
    // A missing castling field grants whatever kings and rooks allow, while "-" grants nothing.
    // Fields after a malformed one keep their defaults, 0 and 1: with "z6 12 30" neither number is
    // read. Out-of-range counters do not refuse the text: a fifty count of 150 becomes 0, and move
    // number 12345 becomes 1234.
    const FieldCase cases[] = {
        {"4k3/8/8/8/8/8/8/4K2R w K", 1, 0, 0, 1},
        {"4k3/8/8/8/8/8/8/R3K2R w", 3, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", 9, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", 14, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kx - 7 9", 15, 0, 0, 1},     // a bad letter grants all and stops
        {"r3k2r/8/8/8/8/8/8/R3K2R w -", 0, 0, 0, 1},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 7 9", 0, 0, 7, 9},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0, Sq("d6"), 0, 1},
        {"4k3/8/8/2Pp4/8/8/8/4K3 w - d6 0 1", 0, Sq("d6"), 0, 1},
        {"4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1", 0, 0, 0, 1},         // nobody can capture
        {"4k3/8/8/8/3Pp3/8/8/4K3 w - d3 0 1", 0, 0, 0, 1},        // wrong rank for white to move
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", 0, Sq("d3"), 0, 1},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 12 30", 0, Sq("d6"), 12, 30},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - z6 12 30", 0, 0, 0, 1},      // malformed square ends the parse
        {"4k3/8/8/8/8/8/8/4K3 w - - 150 2", 0, 0, 0, 2},
        {"4k3/8/8/8/8/8/8/4K3 w - - 99 12345", 0, 0, 99, 1234},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", 0, 0, 0, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 5", 0, 0, 0, 1},
        {"4k3/8/8/8/8/8/8/4K3   w \t -  -  3  7", 0, 0, 3, 7},
        {"r3k2r/8/8/8/8/8/8/R3K2R w K\t- - 7 9", 15, 0, 0, 1},    // a tab is not a separator here
    };
    for (const FieldCase& c : cases) {
        Setup(c.fen);
        EXPECT_EQ(pos.castleRights[0], c.rights) << c.fen;
        EXPECT_EQ(pos.epSquare[0], c.ep) << c.fen;
        EXPECT_EQ(pos.fiftyCount[0], c.fifty) << c.fen;
        EXPECT_EQ(pos.moveNumber, c.moveNumber) << c.fen;
        EXPECT_TRUE(PositionIsConsistent()) << c.fen;
        // The first history entry must repeat the position's own state, field by field.
        EXPECT_EQ(GameHistory[0].key, pos.hashKey);
        EXPECT_EQ(GameHistory[0].castleRights, c.rights);
        EXPECT_EQ(GameHistory[0].epSquare, c.ep);
        EXPECT_EQ(GameHistory[0].fiftyCount, c.fifty);
    }
}

TEST_F(FenTest, EnPassantPlausibility) {
    // Before d2-d4 the pawn stood on d2 and the diagonal a1-g7 was open, so Black's king would
    // have been in check with White to move. No legal game gets there, and only the en passant
    // square claims it: the same board with "-" is accepted next.
    EXPECT_EQ(SetupFromFEN("8/6k1/8/8/3Pp3/8/8/B3K3 b - d3 0 1"), 0);
    Setup("8/6k1/8/8/3Pp3/8/8/B3K3 b - - 0 1");
    // A blocker between the king and the jumped pawn, or a slider of the wrong kind, is fine.
    Setup("8/6k1/5n2/8/3Pp3/8/8/B3K3 b - d3 0 1");
    // The knight on f6 closes the diagonal wherever the pawn stood, so the square is kept.
    EXPECT_EQ(pos.epSquare[0], Sq("d3"));
    Setup("8/6k1/8/8/3Pp3/8/8/R3K3 b - d3 0 1");
    // Along the file: the king below the jumped pawn, a rook above it.
    EXPECT_EQ(SetupFromFEN("3R4/8/8/8/3Pp3/8/8/3k2K1 b - d3 0 1"), 0);
    EXPECT_STREQ(fenErrorText, "Invalid enpassant square");
    Setup("3R4/8/8/8/3Pp3/8/8/3k2K1 b - - 0 1");
}

TEST_F(FenTest, KeyAndCountersOfTheSetUp) {
    Setup("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
    EXPECT_TRUE(PositionIsConsistent());
    // Each side has two rooks, a king and a pawn here, so the count leaves out kings and pawns.
    EXPECT_EQ(PiecesOf(White), 2);
    EXPECT_EQ(PiecesOf(Black), 2);
    EXPECT_EQ(pos.kingSquare[0], Sq("e1"));
    EXPECT_EQ(pos.kingSquare[1], Sq("e8"));
    const uint64_t withEp = pos.hashKey;
    Setup("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq - 0 1");
    // The two set-ups differ only in the en passant square, so XOR cancels every other part of the
    // keys and must leave exactly that square's entry.
    EXPECT_EQ(withEp ^ pos.hashKey, CastleEpKey[Sq("d6")]);
}

// Runs once with an accepted text and once with a refused one, since a refusal also changes the
// position and stale search data must not survive it. The marks sit at scattered indexes, so
// clearing only the first entries would not pass.
TEST_F(FenTest, SetUpClearsLearnedState) {
    for (int failing = 0; failing < 2; failing++) {
        historyTable[0][100] = 5;
        historyTable[1][4095] = 9;
        maxHistory = 9;
        plyStack[0].hashMove = 77;
        plyStack[63].killer1 = 1;
        plyStack[17].killer2 = 2;
        searchScore = 123;
        EXPECT_EQ(SetupFromFEN(failing ? "xyz" : "4k3/8/8/8/8/8/8/4K3 w - - 0 1"), failing ? 0 : 1);
        EXPECT_EQ(historyTable[0][100], 0u);
        EXPECT_EQ(historyTable[1][4095], 0u);
        EXPECT_EQ(maxHistory, 0u);
        EXPECT_EQ(plyStack[0].hashMove, 0u);
        EXPECT_EQ(plyStack[63].killer1, 0u);
        EXPECT_EQ(plyStack[17].killer2, 0u);
        EXPECT_EQ(searchScore, 0);
    }
}

// A few thousand hostile texts: each must end in a consistent position or an error with one of
// the set-up texts, never anything else.
TEST_F(FenTest, HostileTextsEndInAPositionOrAnError) {
    const uint64_t initial = InitialKey();
    const std::string valid[] = {
        InitialFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
        "8/6k1/8/8/3Pp3/8/8/B3K3 b - d3 0 1",
    };
    const char alphabet[] = "PNBRQKpnbrqk0123456789/ -wbWBKQkqabcdefgh\t\n\r";
    // The fixed seed repeats the same sequence of draws on every run, so a failing round can be
    // met again.
    std::mt19937 random(4242);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 4000; round++) {
        std::string text;
        switch (round % 6) {
            case 0:   // random bytes, up to 600 of them
                // Bytes run from 1 to 255; a zero would end the text early, because it is passed
                // on as a C string.
                for (int n = random() % 600; n > 0; n--) text += char(1 + random() % 255);
                break;
            case 1:   // random characters of the FEN alphabet
                for (int n = random() % 600; n > 0; n--) text += alphabet[random() % (sizeof alphabet - 1)];
                break;
            case 2:   // a valid text truncated
                text = valid[random() % 5];
                // The length runs from 0 to the full size, so the empty and the uncut text both
                // occur.
                text.resize(random() % (text.size() + 1));
                break;
            case 3: {   // a valid text with a few characters changed, inserted or deleted
                text = valid[random() % 5];
                // Deletions can use up the text, and the modulo below needs a size above zero.
                for (int n = 1 + random() % 4; n > 0 && !text.empty(); n--) {
                    const size_t at = random() % text.size();
                    const char c = alphabet[random() % (sizeof alphabet - 1)];
                    // Insert, replace and delete are equally likely: one third here, then half of
                    // the remaining two thirds each.
                    if (random() % 3 == 0) text.insert(at, 1, c);
                    else if (random() % 2) text[at] = c;
                    else text.erase(at, 1);
                }
                break;
            }
            case 4:   // twelve-square ranks, surplus ranks, pieces beyond the eighth rank
                // The first rank spans twelve squares, the last four either pawns or empty. A
                // trailing "p" lands on a ninth file, or on a surplus rank when slashes precede
                // it.
                text = std::string(random() % 2 ? "4k3PPPP" : "4k34") + "/8/8/8/8/8/8/4K3" +
                       std::string(random() % 3, '/') + (random() % 2 ? "p" : "") + " w - - 0 1";
                break;
            default:   // long runs of digits and slashes
                for (int n = random() % 600; n > 0; n--) text += "0918/"[random() % 5];
                text += random() % 2 ? " w" : "";
                break;
        }
        if (SetupFromFEN(text.c_str())) {
            accepted++;
            ASSERT_TRUE(PositionIsConsistent()) << text;
            // Finished games are refused by this entry point, so an accepted position must have a
            // move.
            ASSERT_GT(rootMoveCount, 0) << text;
        } else {
            refused++;
            ASSERT_LT(std::strlen(fenErrorText), sizeof fenErrorText);
            bool known = false;
            // The numbers of all messages a refusal may use; a new refusal text needs its number
            // added here.
            for (int n : {0, 19, 20, 21, 22, 23, 24, 25, 26}) known |= std::strcmp(fenErrorText, Message(n)) == 0;
            ASSERT_TRUE(known) << fenErrorText;
            ASSERT_EQ(pos.hashKey, initial);
        }
    }
    // These floors keep the loop from passing emptily, as it would if everything were refused. The
    // three purely random kinds make up 2000 of the 4000 rounds, so more than 2000 refusals needs
    // some from the altered texts too.
    EXPECT_GT(accepted, 200);
    EXPECT_GT(refused, 2000);
}

}  // namespace
