// Reading typed moves against the legal moves, and the printed forms of moves.
#include "board/notation.h"

#include "board_fixture.h"
#include "shell/messages.h"

namespace {

constexpr int English = 1, Spanish = 2, German = 3;
constexpr const char* Initial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// The e7 pawn can step to e8 or take the rook on d8, and either arrival has four promotion pieces,
// so a text without a piece letter fits several legal moves.
constexpr const char* Promotions = "k2r4/4P3/8/8/8/8/8/4K3 w - - 0 1";
// The knights on b1 and f3 both reach d2, and they differ in file as well as rank, so either one
// tells them apart.
constexpr const char* TwoKnights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
constexpr const char* Castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
// The b3 pawn and the f1 bishop can both take on c4, which makes a leading "b" ambiguous between a
// file and a piece. BishopOnly removes the black pawn, so only the bishop can reach c4.
constexpr const char* PawnOrBishop = "4k3/8/8/8/2p5/1P6/8/4KB2 w - - 0 1";
constexpr const char* BishopOnly = "4k3/8/8/8/8/1P6/8/4KB2 w - - 0 1";
// Both rooks stand on the a-file and reach a3, so the file letter cannot separate them and only
// the rank digit does.
constexpr const char* TwoRooks = "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1";
constexpr const char* KnightTakesBishop = "4k3/8/8/3b4/8/4N3/8/4K3 w - - 0 1";
constexpr const char* EnPassant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
constexpr const char* OpenCentre = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2";

// Parsed and Root both search the global root list, so a test has to call Setup for its position
// before using either.
class NotationTest : public BoardTest {
protected:
    // The language outlives a single test. Several tests never set it and expect English letters,
    // so it is put back here, also after a test that leaves German selected.
    void TearDown() override { SetLanguage(English); }
    static std::string Parsed(const char* text) {
        int32_t r = ParseMove(text, rootMoves, rootMoves + rootMoveCount);
        // Refusals become the text of their negative code, so one expected string per row can hold
        // either a move or a refusal.
        return r < 0 ? std::to_string(r) : Coord(Move(r));
    }
    // The root-list entry (with its check and mate bits) of a move given in coordinates.
    static Move Root(const std::string& coordinate) {
        // Coordinates include the promotion letter, so e7e8q and e7e8n are different entries and
        // the first match is the only one.
        for (int i = 0; i < rootMoveCount; ++i)
            if (Coord(rootMoves[i].move) == coordinate) return rootMoves[i].move;
        // This records a failure without stopping the test. The caller goes on with 0, the value
        // the padded forms print as "Null".
        ADD_FAILURE() << coordinate << " is not legal";
        return 0;
    }
};

struct ParseCase {
    int language;
    const char* fen;
    const char* text;
    // In the rows, -1 goes with text that is no usable move form, -2 with a readable move that is
    // not legal, and -3 with one that fits several legal moves. Castling that is not available
    // gives -1, not -2.
    const char* expected;   // the move in coordinates, or -1, -2, -3
};

// Case matters only where a letter has two readings. With PawnOrBishop, "bc4" is the pawn move
// b3c4 and "Bc4" the bishop move f1c4, yet "bd3" falls back to the bishop because no pawn fits.
// English promotion letters are accepted in other languages only after both squares are given: in
// German "e7e8q" queens, while "e8Q" is refused.
const ParseCase ParseCases[] = {
    // Every shape, English letters.
    {English, Initial, "e4", "e2e4"},
    {English, Initial, "E4", "e2e4"},
    {English, Initial, "e2e4", "e2e4"},
    {English, Initial, "e2-e4", "e2e4"},
    {English, Initial, "Pe2e4", "e2e4"},
    {English, Initial, "pe4", "e2e4"},
    {English, Initial, "  e4 and the rest", "e2e4"},
    {English, Initial, "Nf3", "g1f3"},
    {English, Initial, "nf3", "g1f3"},
    {English, Initial, "ng1f3", "g1f3"},
    {English, Initial, "Ng1-f3", "g1f3"},
    {English, Initial, "g1f3", "g1f3"},
    {English, Initial, "Nf3!?", "g1f3"},
    {English, Initial, "e5", "-2"},
    {English, Initial, "Nd4", "-2"},
    {English, Initial, "e9", "-1"},
    {English, Initial, "z4", "-1"},
    {English, Initial, "", "-1"},
    {English, Initial, "   ", "-1"},
    {English, Initial, "--+=", "-1"},
    {English, Initial, "Nf3z", "-1"},
    {English, Initial, "e2e4e5e6", "-1"},
    {English, Initial, "O-O", "-1"},
    {English, OpenCentre, "exd5", "e4d5"},
    {English, OpenCentre, "ed5", "e4d5"},
    {English, OpenCentre, "Exd5", "e4d5"},
    {English, OpenCentre, "d5", "e4d5"},
    {English, EnPassant, "exd6", "e5d6"},
    {English, EnPassant, "ed6", "e5d6"},
    {English, PawnOrBishop, "bc4", "b3c4"},
    {English, PawnOrBishop, "bxc4", "b3c4"},
    {English, PawnOrBishop, "Bc4", "f1c4"},
    {English, PawnOrBishop, "b4", "b3b4"},
    {English, PawnOrBishop, "bd3", "f1d3"},
    {English, PawnOrBishop, "bb5", "-2"},
    {English, BishopOnly, "bc4", "f1c4"},
    {English, TwoKnights, "Nd2", "-3"},
    {English, TwoKnights, "Nbd2", "b1d2"},
    {English, TwoKnights, "N1d2", "b1d2"},
    {English, TwoKnights, "Nfd2", "f3d2"},
    {English, TwoKnights, "N3d2", "f3d2"},
    {English, TwoKnights, "Nb1-d2", "b1d2"},
    {English, TwoRooks, "Ra3", "-3"},
    {English, TwoRooks, "R1a3", "a1a3"},
    {English, TwoRooks, "R5a3", "a5a3"},
    {English, TwoRooks, "a1a3", "a1a3"},
    {English, KnightTakesBishop, "NxB", "e3d5"},
    {English, KnightTakesBishop, "NB", "e3d5"},
    {English, KnightTakesBishop, "N3xB", "e3d5"},
    {English, KnightTakesBishop, "NexB", "e3d5"},
    {English, KnightTakesBishop, "NxR", "-2"},
    {English, Promotions, "e8", "-3"},
    {English, Promotions, "e7e8", "-3"},
    {English, Promotions, "e8=Q", "e7e8q"},
    {English, Promotions, "e8q", "e7e8q"},
    {English, Promotions, "e8Q", "e7e8q"},
    {English, Promotions, "e7e8q", "e7e8q"},
    {English, Promotions, "e7e8n", "e7e8n"},
    {English, Promotions, "e8=N", "e7e8n"},
    {English, Promotions, "Pe7e8R", "e7e8r"},
    {English, Promotions, "exd8=Q", "e7d8q"},
    {English, Promotions, "ed8b", "e7d8b"},
    {English, Promotions, "e8=K", "-2"},
    // Castling with letters and digits.
    {English, Castles, "O-O", "e1g1"},
    {English, Castles, "0-0", "e1g1"},
    {English, Castles, "o-o", "e1g1"},
    {English, Castles, "OO", "e1g1"},
    {English, Castles, "O-O+", "e1g1"},
    {English, Castles, "O-O-O", "e1c1"},
    {English, Castles, "0-0-0", "e1c1"},
    {English, Castles, "O-O-O-O", "-1"},
    {English, Castles, "0000000", "-1"},
    {German, Castles, "O-O-O", "e1c1"},
    // Spanish letters: a, c and d are files and pieces; letters of no meaning are refused.
    {Spanish, Initial, "Cf3", "g1f3"},
    {Spanish, Initial, "cf3", "g1f3"},
    {Spanish, Initial, "Nf3", "-1"},
    {Spanish, Initial, "E4", "e2e4"},
    {Spanish, Initial, "Pe4", "e2e4"},
    {Spanish, OpenCentre, "exd5", "e4d5"},
    {Spanish, Castles, "O-O", "e1g1"},
    {Spanish, Castles, "Th1g1", "h1g1"},
    {Spanish, Castles, "Rf1", "e1f1"},
    {Spanish, Promotions, "e8=D", "e7e8q"},
    {Spanish, Promotions, "e8=T", "e7e8r"},
    {Spanish, Promotions, "e8=Q", "-1"},
    {Spanish, KnightTakesBishop, "CxA", "e3d5"},
    // German letters: b and d are files and pieces.
    {German, Initial, "Sf3", "g1f3"},
    {German, Initial, "Nf3", "-1"},
    {German, Initial, "b4", "b2b4"},
    {German, Initial, "Bb4", "b2b4"},
    {German, Initial, "Pe4", "-1"},
    {German, Promotions, "e8=D", "e7e8q"},
    {German, Promotions, "e8=L", "e7e8b"},
    {German, Promotions, "e8Q", "-1"},
    // The protocol's English promotion letters, whatever the language.
    {German, Promotions, "e7e8q", "e7e8q"},
    {German, Promotions, "e7e8b", "e7e8b"},
    {German, Promotions, "e7e8n", "e7e8n"},
    {German, Promotions, "e7d8r", "e7d8r"},
    {German, Promotions, "e7e8d", "e7e8q"},
    {Spanish, Promotions, "e7e8r", "e7e8r"},
    {Spanish, Promotions, "e7e8q", "e7e8q"},
    {Spanish, Promotions, "e7e8n", "e7e8n"},
    {Spanish, Promotions, "e7e8c", "e7e8n"},
    {Spanish, Promotions, "e7e8q extra", "e7e8q"},
};

TEST_F(NotationTest, ParsesEveryShape) {
    for (const ParseCase& c : ParseCases) {
        SetLanguage(c.language);
        // Setting up again for each row renews the root list; otherwise the text would be matched
        // against the previous row's moves.
        Setup(c.fen);
        EXPECT_EQ(Parsed(c.text), c.expected) << "language " << c.language << ", text \"" << c.text << "\"";
    }
}

TEST_F(NotationTest, LongTextsAreRefused) {
    Setup(Initial);
    // The repeated letters are ones that can occur in moves (file, capture sign, castling), so the
    // refusal does not come from a foreign character.
    EXPECT_EQ(Parsed(std::string(513, 'e').c_str()), "-1");
    EXPECT_EQ(Parsed(std::string(513, 'x').c_str()), "-1");
    EXPECT_EQ(Parsed(std::string(513, 'o').c_str()), "-1");
    // Separators are skipped, so these 502 characters still read as plain "e4".
    EXPECT_EQ(Parsed((std::string(500, '-') + "e4").c_str()), "e2e4");
}

TEST_F(NotationTest, EmptyListFitsNothing) {
    Setup(Initial);
    // Passing the same pointer as begin and end gives an empty list, although rootMoves itself is
    // filled. The text has a valid shape, so the answer is that nothing fits.
    EXPECT_EQ(ParseMove("e4", rootMoves, rootMoves), NoLegalFit);
    // Castling that finds no entry counts as not recognised, just like "O-O" from the initial
    // position in ParseCases.
    EXPECT_EQ(ParseMove("O-O", rootMoves, rootMoves), NotRecognised);
}

TEST_F(NotationTest, ParsedMoveKeepsRootAnnotations) {
    Setup("7k/8/8/6N1/8/8/8/4K3 w - - 0 1");
    int32_t m = ParseMove("Nf7", rootMoves, rootMoves + rootMoveCount);
    // This must stop the test on a refusal: a code such as -1 has all its bits set and would pass
    // the flag check below.
    ASSERT_GT(m, 0);
    EXPECT_TRUE(Move(m) & GivesCheckFlag);
}

struct SanCase {
    int language;
    const char* fen;
    const char* move;
    const char* san;
};

// The shortest sufficient mark is expected: file first, then rank, then the full square. With
// queens on b4, h4 and h1 all reaching e1, b4 has its file to itself (Qbe1) and h1 its rank
// (Q1e1). The h4 queen shares its file with one and its rank with the other, so it needs the whole
// square, followed by "-" or "x".
const SanCase SanCases[] = {
    {English, "4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "f1d1", "Rfd1"},
    {English, "4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "a1a2", "Ra2"},
    {English, TwoRooks, "a1a3", "R1a3"},
    {English, TwoRooks, "a5a3", "R5a3"},
    {English, "8/8/k7/8/1Q5Q/8/8/K6Q w - - 0 1", "h4e1", "Qh4-e1"},
    {English, "8/8/k7/8/1Q5Q/8/8/K6Q w - - 0 1", "h1e1", "Q1e1"},
    {English, "8/8/k7/8/1Q5Q/8/8/K6Q w - - 0 1", "b4e1", "Qbe1"},
    {English, "8/8/k7/8/1Q5Q/8/8/K3r2Q w - - 0 1", "h4e1", "Qh4xe1"},
    {English, "7k/8/8/6N1/8/8/8/4K3 w - - 0 1", "g5f7", "Nf7+"},
    {English, "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", "Qxf7#"},
    {English, TwoKnights, "b1d2", "Nbd2"},
    {English, TwoKnights, "f3d4", "Nd4"},
    {English, KnightTakesBishop, "e3d5", "Nxd5"},
    {English, Castles, "e1g1", "O-O"},
    {English, Castles, "e1c1", "O-O-O"},
    {English, Castles, "a1a8", "Rxa8+"},
    {English, OpenCentre, "e4d5", "exd5"},
    {English, EnPassant, "e5d6", "exd6"},
    {English, Promotions, "e7e8q", "e8=Q"},
    {English, Promotions, "e7d8n", "exd8=N"},
    {German, Promotions, "e7e8q", "e8=D"},
    {German, Initial, "g1f3", "Sf3"},
    {Spanish, Initial, "b1c3", "Cc3"},
    {Spanish, Castles, "a1a8", "Txa8+"},
};

TEST_F(NotationTest, SanDisambiguatesAndMarksChecks) {
    for (const SanCase& c : SanCases) {
        SetLanguage(c.language);
        Setup(c.fen);
        // The move comes from Root, not from ParseMove, so printing is tested independently of
        // reading.
        EXPECT_STREQ(MoveToSan(Root(c.move), 1), c.san) << c.fen << " " << c.move;
    }
}

TEST_F(NotationTest, SanWithoutDisambiguation) {
    Setup(TwoKnights);
    // With 0 as second argument the origin mark is dropped, giving a text that ParseMove answers
    // with -3 in this position.
    EXPECT_STREQ(MoveToSan(Root("b1d2"), 0), "Nd2");
}

TEST_F(NotationTest, IsAmbiguousCountsTheRootList) {
    Setup(TwoKnights);
    // Squares count from a1 = 0 along the ranks, so d2 is 3 + 8 * 1 = 11.
    const Square d2 = 11;
    // The last two arguments restrict the origin file and rank, counted from 1, and 0 leaves them
    // open. With both open, the knights from b1 and f3 both count.
    EXPECT_EQ(IsAmbiguous(Knight, d2, 0, 0), 1);
    EXPECT_EQ(IsAmbiguous(Knight, d2, 0, 2), 0);   // b-file
    EXPECT_EQ(IsAmbiguous(Knight, d2, 3, 0), 0);   // third rank
    EXPECT_EQ(IsAmbiguous(Knight, 19, 0, 0), 0);   // d3: one knight only
    // There is no bishop on the board, so having no candidate at all also counts as unambiguous.
    EXPECT_EQ(IsAmbiguous(Bishop, d2, 0, 0), 0);
}

TEST_F(NotationTest, CoordinateFormIgnoresLanguage) {
    SetLanguage(German);
    Setup(Promotions);
    // The German letters for queen, knight and bishop differ from the English ones, so a
    // translated letter would show up here.
    EXPECT_STREQ(MoveToCoordinate(Root("e7e8q")), "e7e8q");
    EXPECT_STREQ(MoveToCoordinate(Root("e7d8n")), "e7d8n");
    EXPECT_STREQ(MoveToCoordinate(Root("e7e8b")), "e7e8b");
    EXPECT_STREQ(MoveToCoordinate(Root("e7e8r")), "e7e8r");
    Setup(Castles);
    // Castling is written as the king's own step, not as O-O-O.
    EXPECT_STREQ(MoveToCoordinate(Root("e1c1")), "e1c1");
}

struct TextCase {
    const char* fen;
    const char* move;   // nullptr for the empty move
    // Filled with spaces to five characters, the length of "exd8Q" or "O-O-O".
    const char* shortText;
    // Filled with spaces to six characters, the length of "e7xd8Q".
    const char* longText;
};

// These forms carry neither "=" nor a check sign: the queen arriving on d8 attacks the king on a8,
// yet the text ends in "Q".
const TextCase TextCases[] = {
    {Promotions, "e7d8q", "exd8Q", "e7xd8Q"},
    {Promotions, "e7e8q", "e8Q  ", "e7-e8Q"},
    {Castles, "e1g1", "O-O  ", "O-O   "},
    {Castles, "e1c1", "O-O-O", "O-O-O "},
    {OpenCentre, "e4d5", "exd5 ", "e4xd5 "},
    {Initial, "e2e4", "e4   ", "e2-e4 "},
    {Initial, "g1f3", "Nf3  ", "Ng1-f3"},
    {KnightTakesBishop, "e3d5", "Nxd5 ", "Ne3xd5"},
    {Initial, nullptr, "Null ", "Null  "},
};

TEST_F(NotationTest, PaddedThinkingForms) {
    for (const TextCase& c : TextCases) {
        Setup(c.fen);
        Move m = c.move ? Root(c.move) : 0;
        EXPECT_STREQ(MoveToShortText(m), c.shortText) << (c.move ? c.move : "null");
        EXPECT_STREQ(MoveToLongText(m), c.longText) << (c.move ? c.move : "null");
    }
}

TEST_F(NotationTest, SquareNameWritesTwoCharacters) {
    char text[8] = "#######";
    // The inner call writes "a1" and returns text + 2, where the outer call writes "h8".
    char* end = SquareName(63, SquareName(0, text));
    EXPECT_EQ(end, text + 4);
    // The remaining # signs show that no terminator is written after the name; ending the string
    // is up to the caller.
    EXPECT_EQ(std::string(text), "a1h8###");
    // Square 12 is 4 + 8 * 1, e2. It overwrites "a1", and the returned pointer shows the earlier
    // "h8" untouched.
    EXPECT_EQ(std::string(SquareName(12, text)), "h8###");   // e2 written, pointer after it
    EXPECT_EQ(std::string(text, 2), "e2");
}

}  // namespace

namespace {

// Every legal move, printed in algebraic or coordinate form, reads back as itself, in every
// language, over the positions of random games and a few set positions with promotions and
// castling.
class NotationRoundTrip : public NotationTest {
protected:
    static void CheckEveryRootMove(const std::string& where) {
        for (int language : {English, Spanish, German}) {
            SetLanguage(language);
            for (int i = 0; i < rootMoveCount; ++i) {
                Move m = rootMoves[i].move;
                std::string san = MoveToSan(m, 1), coordinate = MoveToCoordinate(m);
                // The whole move word is compared, including check and mate bits, which is
                // stricter than comparing coordinates as Parsed does.
                EXPECT_EQ(ParseMove(san.c_str(), rootMoves, rootMoves + rootMoveCount), int32_t(m))
                    << where << " language " << language << " " << san;
                // Coordinate text keeps English promotion letters, so the Spanish and German
                // rounds also test that these are still accepted.
                EXPECT_EQ(ParseMove(coordinate.c_str(), rootMoves, rootMoves + rootMoveCount), int32_t(m))
                    << where << " language " << language << " " << coordinate;
            }
        }
        SetLanguage(English);
    }
};

TEST_F(NotationRoundTrip, RandomGames) {
    uint32_t seed = 12345;
    // The multiplication wraps modulo 2^32, which is well defined for unsigned numbers, and 15 of
    // the upper bits are returned, 0 to 32767. From seed 12345 the first result is 21468, which
    // picks entry 21468 % 20 = 8 of the initial position's 20 moves. The seed runs on across
    // games, so they differ from each other but repeat on every run.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int game = 0; game < 12; ++game) {
        Setup(Initial);
        // The test for an empty list also protects the remainder below from dividing by zero.
        for (int ply = 0; ply < 160 && rootMoveCount > 0; ++ply) {
            CheckEveryRootMove("game " + std::to_string(game) + " ply " + std::to_string(ply));
            // The checks do not stop by themselves, so the first position with a failure ends the
            // test instead of flooding the output with later ones.
            if (::testing::Test::HasFailure()) return;
            // Playing the move must also renew the root list, since the next round checks and
            // chooses from it.
            if (PlayGameMove(rootMoves[next() % rootMoveCount].move) != GameGoesOn) break;
        }
    }
}

TEST_F(NotationRoundTrip, SetPositions) {
    // The added positions crowd like pieces together so that origins need a file, a rank or both:
    // knights on c3 and c5 share a file and both reach e4, while those on c3 and e3 share a rank
    // and both reach d5. In the two rook positions, pawns one step from promotion can also capture
    // a rook in the corner, next to castling.
    for (const char* fen : {Promotions, Castles, TwoKnights, TwoRooks, PawnOrBishop, EnPassant,
                            "8/8/k7/8/1Q5Q/8/8/K6Q w - - 0 1", "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1",
                            "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R b KQkq - 0 1", "3k4/8/8/2N1N3/8/2N1N3/8/3K4 w - - 0 1",
                            "3k4/8/8/8/8/8/8/Q2K3Q w - - 0 1", "1k6/8/8/8/B3B3/8/B3B3/1K6 w - - 0 1"}) {
        Setup(fen);
        CheckEveryRootMove(fen);
    }
}

}  // namespace
