// The compiled table against its source and against the rules every record must keep.
#include <algorithm>
#include <cstring>
#include <set>
#include "book/bookbuild.h"
#include "book_fixture.h"

namespace {

// Record 0 is a header whose key field holds the number of positions; the positions themselves are
// records 1 to that number.
int Positions() { return int(BookData[0].key); }

// Counts the line breaks before the first difference. If one text is the start of the other, the
// scan stops at the shorter one's end. Equal texts give the last line, so the result means
// something only after a mismatch.
int FirstDifferentLine(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return 1 + int(std::count(a.begin(), a.begin() + i, '\n'));
}

TEST_F(BookTest, CommittedTableIsCompiledFromTheSource) {
    CompiledBook book;
    ASSERT_TRUE(CompileBook(BookSourceText(), book)) << book.error;
    const std::string committed = ReadText(KOLVA_SOURCE_DIR "/src/book/bookdata.cpp");
    const std::string compiled = BookDataSource(book);
    // Comparing inside EXPECT_TRUE keeps a failure to one line number, where EXPECT_EQ would print
    // both sources in full.
    EXPECT_TRUE(committed == compiled) << "book.txt and bookdata.cpp differ from line "
                                       << FirstDifferentLine(committed, compiled)
                                       << ": rebuild bookdata.cpp with kolva-bookbuild";
    // The extra one is the header. This has to be an ASSERT, because the loop below indexes
    // BookData by the size of the freshly compiled book.
    ASSERT_EQ(size_t(Positions() + 1), book.records.size());
    for (size_t i = 0; i < book.records.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&book.records[i], &BookData[i], sizeof(BookRecord))) << "record " << i;
}

TEST_F(BookTest, HeaderCountsThePositionsAndTheMinimumMen) {
    // The count is pinned on purpose of exactness: adding or removing positions in the source
    // means changing it here and in the exact counts further down.
    EXPECT_EQ(923u, BookData[0].key);
    EXPECT_EQ(BookMinimumMen, BookData[0].moves[0]);
    EXPECT_EQ(25, BookMinimumMen);
}

TEST_F(BookTest, KeysAscendUniquelyAndEveryRecordKeepsTheRules) {
    int summingTo90 = 0;
    for (int i = 1; i <= Positions(); ++i) {
        // Record 0 is left out of the comparison because its key is a count, not a position's key.
        if (i > 1) {
            EXPECT_LT(BookData[i - 1].key, BookData[i].key) << "record " << i;
        }
        int count = 0, sum = 0;
        // The first zero move ends the list, so a full record ends at BookSlots instead.
        while (count < BookSlots && BookData[i].moves[count]) {
            EXPECT_EQ(0, BookMovePromotion(BookData[i].moves[count])) << "record " << i;
            EXPECT_GT(BookData[i].weights[count], 0) << "record " << i;
            sum += BookData[i].weights[count++];
        }
        // The unused slots must be zero in both arrays, which also catches a move stored behind a
        // gap.
        for (int j = count; j < BookSlots; ++j) EXPECT_EQ(0, BookData[i].weights[j] | BookData[i].moves[j]);
        EXPECT_GE(count, 1) << "record " << i;
        EXPECT_LE(count, 6) << "record " << i;
        EXPECT_TRUE(sum == 100 || sum == 90) << "record " << i << " sums to " << sum;
        summingTo90 += sum == 90;
    }
    // About one position in eight leaves room for the engine's own choice.
    EXPECT_GT(summingTo90, Positions() / 10);
    // With 923 positions the integer divisions give bounds of 92 and 153.
    EXPECT_LT(summingTo90, Positions() / 6);
}

// The shape of the book as built: how many positions offer one to six moves, and how many
// leave a tenth of the choice to the search. The tool's report must tell the same counts.
TEST_F(BookTest, MovesPerPositionAndRoomForTheSearchAreExactlyAsBuilt) {
    constexpr int MostMoves = 6;
    // The index is the number of moves, and entry 0 says that no position is without one. The
    // entries add up to 923, the number of positions.
    constexpr int expected[MostMoves + 1] = {0, 404, 251, 167, 71, 20, 10};
    int byMoveCount[BookSlots + 1] = {}, summingTo90 = 0, summingTo100 = 0;
    for (int i = 1; i <= Positions(); ++i) {
        int count = 0, sum = 0;
        while (count < BookSlots && BookData[i].moves[count]) sum += BookData[i].weights[count++];
        ++byMoveCount[count];
        summingTo90 += sum == 90;
        summingTo100 += sum == 100;
    }
    // The loop runs on to BookSlots, so a record with more than six moves fails too.
    for (int n = 0; n <= BookSlots; ++n)
        EXPECT_EQ(n <= MostMoves ? expected[n] : 0, byMoveCount[n]) << "positions with " << n << " moves";
    EXPECT_EQ(125, summingTo90);
    // Together with the 125 above this makes 923, so no record has any other sum.
    EXPECT_EQ(798, summingTo100);

    CompiledBook book;
    ASSERT_TRUE(CompileBook(BookSourceText(), book)) << book.error;
    const std::string summary = BookSummary(book);
    EXPECT_NE(std::string::npos, summary.find("positions 923 from ")) << summary;
    // The line breaks at both ends make the whole line match, so a longer number or an extra entry
    // would fail.
    EXPECT_NE(std::string::npos, summary.find("\nmoves per position: 1:404 2:251 3:167 4:71 5:20 6:10\n"))
        << summary;
    EXPECT_NE(std::string::npos, summary.find("\nsumming to 90: 125\n")) << summary;
}

// Replaying every source line reaches every record, with at least 25 men on the board, and
// every stored move, written as the book writes it, is read back as a legal move.
TEST_F(BookTest, EveryRecordIsReachedAndItsMovesAreLegal) {
    // A set, because different move orders can lead to the same record and must count once.
    std::set<int> reached;
    for (const SourceLine& line : SourceLines()) {
        // PlayLine starts from the initial position each time, so the lines do not depend on each
        // other.
        ASSERT_TRUE(PlayLine(line.path)) << "line " << line.number;
        BookPosition p{};
        ASSERT_TRUE(GameBookPosition(p));
        EXPECT_GE(BookMen(p), 25) << "line " << line.number;
        int record = FindRecord(BookKey(p));
        // FindRecord answers 0 when the key is absent, which can never be a position since index 0
        // is the header.
        ASSERT_NE(0, record) << "line " << line.number;
        reached.insert(record);
        const BookRecord& r = BookData[record];
        for (int i = 0; i < BookSlots && r.moves[i]; ++i) {
            // The text is matched against the legal moves of the position just replayed, so a
            // result above 0 means the stored move can be played there.
            int32_t m = ParseRootMove(CoordinateText(r.moves[i]));
            ASSERT_GT(m, 0) << "line " << line.number << " move " << CoordinateText(r.moves[i]);
            EXPECT_EQ(BookMoveFrom(r.moves[i]), MoveFrom(Move(m)));
            EXPECT_EQ(BookMoveTo(r.moves[i]), MoveTo(Move(m)));
        }
    }
    // Every record found is distinct and none is the header, so equal sizes mean that no record
    // lacks a source line.
    EXPECT_EQ(size_t(Positions()), reached.size());
}

TEST_F(BookTest, CompilerNamesTheFaultyLine) {
    struct Case {
        const char* source;
        const char* error;
    };
    // An empty error means the source must compile. Line numbers count comments and blank lines
    // too. Nd2 is ambiguous because the knights on b1 and f3 both reach d2, and it is refused in
    // the played moves as well as among the choices; Nbd2 settles it.
    const Case cases[] = {
        {": e4 100\n1. e5 : Nf3 100\n", "line 2: illegal move e5"},
        {"# comment\n\n: e4 50, Ke2 50\n", "line 3: illegal move Ke2"},
        {"1. d4 d5 2. Nf3 Nf6 : Nd2 100\n", "line 1: ambiguous move Nd2"},
        {"1. d4 d5 2. Nf3 Nf6 3. Nd2 : e6 100\n", "line 1: ambiguous move Nd2"},
        {"1. d4 d5 2. Nf3 Nf6 : Nbd2 100\n", ""},
        {": e4 60, d4 30\n1. e4 : e5 50, c5 30\n", "line 2: weights add up to 80, not 100 or 90"},
        {": e4 60, e4 40\n", "line 1: move given twice: e4"},
        {": e4\n", "line 1: expected a move and a weight: ' e4'"},
        {"1. e4 e5 2. Nf3 : Nc6 100\n1. Nf3 e5 2. e4 : Nf6 100\n",
         "line 2: position already given other moves on line 1"},
        {"1. e4 d5 : exd5 100\n", ""},
    };
    for (const Case& c : cases) {
        // A fresh book for each case keeps an earlier error from showing up in a later one.
        CompiledBook book;
        bool ok = CompileBook(c.source, book);
        EXPECT_EQ(*c.error == 0, ok) << c.source;
        EXPECT_EQ(c.error, book.error) << c.source;
    }
}

TEST_F(BookTest, CompilerMergesTranspositionsAndRejectsThinBoards) {
    CompiledBook book;
    ASSERT_TRUE(CompileBook("1. e4 e5 2. Nf3 : Nc6 100\n1. Nf3 e5 2. e4 : Nc6 100\n", book)) << book.error;
    // Both move orders end in one position with the same choice, so the book holds the header and
    // a single record. Had the choices differed, the second line would be an error.
    EXPECT_EQ(2u, book.records.size());
    EXPECT_EQ(1, book.transpositions);
    // Four pairs of queens and minor pieces traded: 24 men.
    const char* thin = "1. e4 e5 2. Nf3 Nc6 3. Bb5 Nf6 4. Bxc6 dxc6 5. Nxe5 Qd4 6. Nf3 Qxe4+ "
                       "7. Qe2 Qxe2+ 8. Kxe2 Bg4 9. d3 Bxf3+ 10. gxf3 : Nd5 100\n";
    // The line is legal throughout and its eight captures leave 32 - 8 = 24 men, one below the
    // minimum, so the count alone causes the refusal.
    EXPECT_FALSE(CompileBook(thin, book));
    EXPECT_EQ("line 1: fewer than 25 men on the board", book.error);
}

}  // namespace
