// The board diagram as plain text (standard output is a file here, so no colour is sent): the
// white men in upper case, the black men in lower case.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "board/notation.h"
#include "board/position.h"
#include "shell/display.h"
#include "io/output.h"

#include "../io/capture.h"

namespace {

// ShowBoard takes no argument, so the men, the side and the mode have to be in the globals before
// the capture starts.
std::string CaptureBoard() { return CaptureOutput(ShowBoard); }

// The drawing reads globals: the men in pos, the viewpoint in engineSide, the mode in XboardMode
// and the letters in the two letter tables. The fixture copies all of them before a test and
// writes them back after it, so a case may overwrite them freely and later tests in the same
// process see no change.
class BoardDiagram : public ::testing::Test {
protected:
    void SetUp() override {
        memcpy(savedLetters, PieceLetters, sizeof savedLetters);
        memcpy(savedLowerLetters, PieceLettersLower, sizeof savedLowerLetters);
        savedBoard = pos;
        savedSide = engineSide;
        savedMode = XboardMode;
        // With the flag at 1 nothing is drawn, so the cases start from 0, and the one about the
        // protocol sets it itself.
        XboardMode = 0;
    }
    void TearDown() override {
        memcpy(PieceLetters, savedLetters, sizeof savedLetters);
        memcpy(PieceLettersLower, savedLowerLetters, sizeof savedLowerLetters);
        pos = savedBoard;
        engineSide = savedSide;
        XboardMode = savedMode;
    }
    // Only the board array matters to the diagram.
    static void PlaceInitialMen() {
        // From the a-file to the h-file and the same for both colours, which puts both kings on
        // index 4, the e-file.
        static const int backRank[8] = {Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook};
        for (int& code : pos.board) code = 0;
        // Squares count from a1 = 0 along the rank, eight to a rank: the white pawns begin at 8
        // (a2), the black pawns at 48 (a7) and the black pieces at 56 (a8). The colour is added to
        // the code of the man.
        for (int file = 0; file < 8; ++file) {
            pos.board[file] = White + backRank[file];
            pos.board[8 + file] = White + Pawn;
            pos.board[48 + file] = Black + Pawn;
            pos.board[56 + file] = Black + backRank[file];
        }
    }
    // Both strings must hold eight characters, since nine bytes are copied, the terminator
    // included.
    static void UseLetters(const char* upper, const char* lower) {
        memcpy(PieceLetters, upper, 9);
        memcpy(PieceLettersLower, lower, 9);
    }

    // The sizeof of these two arrays sets how much is saved and restored, so their length must
    // stay that of the letter tables.
    char savedLetters[9];
    char savedLowerLetters[9];
    Position savedBoard;
    int savedSide;
    int savedMode;
};

// Eight blank cells, each closed by its bar; the bar that opens the row comes from Row.
const char* const Empty = "   |   |   |   |   |   |   |   |";

// Row(8, " r | n ...") gives "8 | r | n ...": the rank digit, a blank and the bar on the left
// edge.
std::string Row(int rank, const char* squares) { return std::to_string(rank) + " |" + squares; }

// The diagram built line by line from its rows, top row first.
std::string Diagram(const std::string (&rows)[8], const char* labels) {
    // The two leading blanks stand below the rank digit and its blank, so each plus sign falls
    // under a bar. Both kinds of line are 35 characters long.
    const std::string separator = "  +---+---+---+---+---+---+---+---+";
    std::string text = "\n" + separator + "\n";
    for (const std::string& row : rows) text += row + "\n" + separator + "\n";
    return text + labels + "\n";
}

// The board is seen from the side the engine does not play: with engineSide Black, rank 8 is on
// top and the files run from a to h.
TEST_F(BoardDiagram, InitialPositionFromWhitesSide) {
    PlaceInitialMen();
    engineSide = Black;
    const std::string rows[8] = {
        Row(8, " r | n | b | q | k | b | n | r |"), Row(7, " p | p | p | p | p | p | p | p |"),
        Row(6, Empty),  Row(5, Empty), Row(4, Empty), Row(3, Empty),
        Row(2, " P | P | P | P | P | P | P | P |"), Row(1, " R | N | B | Q | K | B | N | R |"),
    };
    EXPECT_EQ(CaptureBoard(), Diagram(rows, "    a   b   c   d   e   f   g   h"));
}

// Turned round, rank 1 is on top and the files run from h to a, so the king (e) now stands left of
// the queen (d).
TEST_F(BoardDiagram, InitialPositionFromBlacksSide) {
    PlaceInitialMen();
    engineSide = White;
    const std::string rows[8] = {
        Row(1, " R | N | B | K | Q | B | N | R |"), Row(2, " P | P | P | P | P | P | P | P |"),
        Row(3, Empty),  Row(4, Empty), Row(5, Empty), Row(6, Empty),
        Row(7, " p | p | p | p | p | p | p | p |"), Row(8, " r | n | b | k | q | b | n | r |"),
    };
    EXPECT_EQ(CaptureBoard(), Diagram(rows, "    h   g   f   e   d   c   b   a"));
}

// Asymmetric men show that files and ranks are each mirrored, and that the case follows the colour.
TEST_F(BoardDiagram, EachSquareLandsInItsCellInBothViews) {
    // The board still holds whatever was there before, so it is emptied first; otherwise stray men
    // would show up in the rows expected to be blank.
    for (int& code : pos.board) code = 0;
    pos.board[0] = White + King;     // a1
    pos.board[15] = White + Pawn;    // h2
    pos.board[35] = Black + Queen;   // d5
    // The index is 8 * (rank - 1) + file with a = 0, here 8 * 7 + 6 = 62.
    pos.board[62] = Black + King;    // g8
    pos.board[57] = White + Knight;  // b8
    pos.board[46] = Black + Bishop;  // g6

    engineSide = Black;
    const std::string whiteView[8] = {
        Row(8, "   | N |   |   |   |   | k |   |"), Row(7, Empty),
        Row(6, "   |   |   |   |   |   | b |   |"), Row(5, "   |   |   | q |   |   |   |   |"),
        Row(4, Empty),                      Row(3, Empty),
        Row(2, "   |   |   |   |   |   |   | P |"), Row(1, " K |   |   |   |   |   |   |   |"),
    };
    EXPECT_EQ(CaptureBoard(), Diagram(whiteView, "    a   b   c   d   e   f   g   h"));

    // The same men again with only the side changed. A man on file f moves to column 7 - f: the
    // bishop on g6 goes from column 6 to 1, the queen on d5 from 3 to 4.
    engineSide = White;
    const std::string blackView[8] = {
        Row(1, "   |   |   |   |   |   |   | K |"), Row(2, " P |   |   |   |   |   |   |   |"),
        Row(3, Empty),                      Row(4, Empty),
        Row(5, "   |   |   |   | q |   |   |   |"), Row(6, "   | b |   |   |   |   |   |   |"),
        Row(7, Empty),                      Row(8, "   | k |   |   |   |   | N |   |"),
    };
    EXPECT_EQ(CaptureBoard(), Diagram(blackView, "    h   g   f   e   d   c   b   a"));
}

// One set of letters and the four occupied ranks of the initial position as they must then be
// printed, without line ends.
struct LanguageCase {
    const char* upper;
    const char* lower;
    const char* firstRank;
    const char* secondRank;
    const char* seventhRank;
    const char* eighthRank;
};

TEST_F(BoardDiagram, BothColoursUseTheLettersOfTheLanguageInTheirCase) {
    const LanguageCase cases[] = {
        {" PKN BRQ", " pkn brq", "1 | R | N | B | Q | K | B | N | R |", "2 | P | P | P | P | P | P | P | P |",
         "7 | p | p | p | p | p | p | p | p |", "8 | r | n | b | q | k | b | n | r |"},
        {" PRC ATD", " prc atd", "1 | T | C | A | D | R | A | C | T |", "2 | P | P | P | P | P | P | P | P |",
         "7 | p | p | p | p | p | p | p | p |", "8 | t | c | a | d | r | a | c | t |"},
        {" BKS LTD", " bks ltd", "1 | T | S | L | D | K | L | S | T |", "2 | B | B | B | B | B | B | B | B |",
         "7 | b | b | b | b | b | b | b | b |", "8 | t | s | l | d | k | l | s | t |"},
    };
    PlaceInitialMen();
    engineSide = Black;
    for (const LanguageCase& c : cases) {
        UseLetters(c.upper, c.lower);
        const std::string text = CaptureBoard();
        // The line end on both sides makes the match a whole line, so text before or after the
        // rank would fail.
        for (const char* rank : {c.eighthRank, c.seventhRank, c.secondRank, c.firstRank})
            EXPECT_NE(text.find(std::string("\n") + rank + "\n"), std::string::npos) << c.upper << ": " << rank;
    }
}

TEST_F(BoardDiagram, NothingIsDrawnUnderTheProtocol) {
    PlaceInitialMen();
    XboardMode = 1;
    EXPECT_EQ(CaptureBoard(), "");
}

// Besides the missing escape character, this checks that ReleaseTerminal writes nothing here and
// that a board drawn after it is the same as before.
TEST_F(BoardDiagram, NoEscapeSequenceWithoutATerminal) {
    PlaceInitialMen();
    engineSide = Black;
    const std::string text = CaptureBoard();
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(CaptureOutput(ReleaseTerminal), "");
    EXPECT_EQ(CaptureBoard(), text);
}

}  // namespace
