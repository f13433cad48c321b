// Finding the game position in the book and choosing among its moves.
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include "book_fixture.h"

namespace {

const BookRecord& RecordOfGamePosition() {
    int record = FindRecord(GameBookKey());
    EXPECT_NE(0, record);
    return BookData[record];
}

TEST_F(BookTest, StartAndFirstReplyRowsAreExact) {
    ASSERT_TRUE(PlayLine({}));
    EXPECT_EQ("e2e4 35, d2d4 30, g1f3 15, c2c4 10, b2b4 6, f2f4 4", RecordText(RecordOfGamePosition()));
    ASSERT_TRUE(PlayLine({"e4"}));
    EXPECT_EQ(0, pos.epSquare[0]);   // no black pawn can take on e3
    EXPECT_EQ("e7e5 26, c7c5 25, e7e6 14, c7c6 13, g8f6 12, d7d6 10", RecordText(RecordOfGamePosition()));
}

TEST_F(BookTest, EveryKeyIsFoundAtItsRecordAndNoOtherKeyIsFound) {
    const int n = int(BookData[0].key);
    for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(i, FindRecord(BookData[i].key));
        uint64_t next = BookData[i].key + 1;
        if (i == n || next != BookData[i + 1].key) {
            EXPECT_EQ(0, FindRecord(next)) << i;
        }
    }
    EXPECT_EQ(0, FindRecord(0));
    EXPECT_EQ(0, FindRecord(~0ull));
}

// Small tables put the interpolation window against both ends.
TEST_F(BookTest, FindRecordWorksOnTablesOfAnySize) {
    static BookRecord table[8];
    const uint64_t keys[7] = {5, 1ull << 40, 1ull << 62, 3ull << 62, ~0ull - 3, ~0ull - 2, ~0ull};
    for (int n = 1; n <= 7; ++n) {
        table[0] = BookRecord{uint64_t(n), {}, {BookMinimumMen}};
        for (int i = 1; i <= n; ++i) table[i] = BookRecord{keys[i - 1 + 7 - n], {}, {}};
        UseBookTable(table);
        for (int i = 1; i <= n; ++i) EXPECT_EQ(i, FindRecord(table[i].key)) << n;
        EXPECT_EQ(0, FindRecord(6)) << n;
        EXPECT_EQ(0, FindRecord(~0ull - 1)) << n;
    }
}

TEST_F(BookTest, CastlingRightsChangeTheKey) {
    ASSERT_EQ(1, SetupFromFEN(InitialFen));
    uint64_t all = GameBookKey();
    ASSERT_EQ(1, SetupFromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Qkq - 0 1"));
    uint64_t noWhiteShort = GameBookKey();
    EXPECT_NE(all, noWhiteShort);
    // Only the h1 rook changes: from the castling rook's code to a plain rook's.
    EXPECT_EQ(all ^ noWhiteShort, ZobristKeys[BookCastlingRook][7] ^ ZobristKeys[4][7]);
    EXPECT_EQ(0, BookMove());   // the same placement without the right is not in the book
    ASSERT_EQ(1, SetupFromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQq - 0 1"));
    EXPECT_EQ(all ^ GameBookKey(), ZobristKeys[8 + BookCastlingRook][63] ^ ZobristKeys[8 + 4][63]);
}

TEST_F(BookTest, SideToMoveAndEnPassantEnterTheKey) {
    ASSERT_EQ(1, SetupFromFEN("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3"));
    BookPosition withEp{};
    ASSERT_TRUE(GameBookPosition(withEp));
    EXPECT_EQ(20, withEp.epSquare);
    BookPosition plain = withEp;
    plain.epSquare = 0;
    EXPECT_EQ(BookKey(withEp) ^ BookKey(plain), ZobristKeys[0][20]);
    plain.blackToMove = 0;
    EXPECT_EQ(BookKey(withEp) ^ BookKey(plain), ZobristKeys[0][20] ^ ZobristKeys[8][0]);
}

// The flip of the position after 1.e4 e5 2.Nf3 Nc6 (white to move): black to move, with
// black's knight on f6 and white's on c3. Only the flip is stored, so the moves come back mirrored.
TEST_F(BookTest, BlackToMoveIsFoundThroughTheFlippedPosition) {
    ASSERT_TRUE(PlayLine({"e4", "e5", "Nf3", "Nc6"}));
    const BookRecord& record = RecordOfGamePosition();
    std::string stored = RecordText(record);
    int storedSum = 0;
    for (uint8_t w : record.weights) storedSum += w;
    ASSERT_EQ(1, SetupFromFEN("rnbqkb1r/pppp1ppp/5n2/4p3/4P3/2N5/PPPP1PPP/R1BQKBNR b KQkq - 4 3"));
    EXPECT_EQ(0, FindRecord(GameBookKey()));
    BookPosition p{};
    ASSERT_TRUE(GameBookPosition(p));
    ASSERT_NE(0, FindRecord(BookKey(FlippedBookPosition(p))));
    std::map<std::string, int> counts = Tally(400, 7);
    for (const auto& [move, count] : counts) {
        if (move.empty()) {
            EXPECT_EQ(90, storedSum) << "draws without a move";
            continue;
        }
        std::string mirrored = move;
        mirrored[1] = char('1' + '8' - mirrored[1]);
        mirrored[3] = char('1' + '8' - mirrored[3]);
        EXPECT_NE(std::string::npos, stored.find(mirrored + " ")) << move << " is not a mirrored book move";
    }
    EXPECT_EQ(400, counts[""] + counts["f8b4"] + counts["f8c5"] + counts["d7d5"] + counts["b8c6"]) << stored;
    EXPECT_GT(counts["f8b4"], counts["f8c5"]);   // Bb5 outweighs Bc4 in the stored row
}

// The minimum of men is checked before the key: a 24-man position whose key is in the table
// gets no move until the header's minimum allows it.
TEST_F(BookTest, TwentyFourMenGetNoBookMove) {
    ASSERT_TRUE(PlayLine({"e4", "e5", "Nf3", "Nc6", "Bb5", "Nf6", "Bxc6", "dxc6", "Nxe5", "Qd4", "Nf3",
                          "Qxe4+", "Qe2", "Qxe2+", "Kxe2", "Bg4", "d3", "Bxf3+", "gxf3"}));
    ASSERT_EQ(24, pos.menCount);
    static BookRecord table[2];
    table[1] = BookRecord{GameBookKey(), {100}, {uint16_t(45 | 35 << 6)}};   // Nf6-d5
    table[0] = BookRecord{1, {}, {BookMinimumMen}};
    UseBookTable(table);
    EXPECT_EQ(1, FindRecord(table[1].key));
    EXPECT_EQ(0, BookMove());
    table[0].moves[0] = 24;
    Move m = BookMove();
    ASSERT_NE(0u, m);
    EXPECT_STREQ("f6d5", MoveToCoordinate(m));
}

// Replays the first source line whose weights add up to 90.
bool PlayLineSummingTo90(std::vector<std::pair<std::string, int>>& choices) {
    for (const SourceLine& line : SourceLines()) {
        int sum = 0;
        for (const auto& c : line.choices) sum += c.second;
        if (sum != 90 || line.choices.size() < 2) continue;
        choices = line.choices;
        return PlayLine(line.path);
    }
    return false;
}

// The draw picks moves in proportion to their weights, and past 90 picks none. Fixed seed,
// bounds of about six standard deviations.
TEST_F(BookTest, WeightsSteerTheDrawAndNinetyLeavesATenthToTheSearch) {
    std::vector<std::pair<std::string, int>> choices;
    ASSERT_TRUE(PlayLineSummingTo90(choices));
    const int draws = 4000;
    std::map<std::string, int> counts = Tally(draws, 12345);
    EXPECT_NEAR(draws / 10, counts[""], 6 * std::sqrt(draws * 0.1 * 0.9));
    int seen = counts[""];
    for (const auto& [san, weight] : choices) {
        int32_t m = ParseRootMove(san);
        ASSERT_GT(m, 0);
        int count = counts[MoveToCoordinate(Move(m))];
        double p = weight / 100.0;
        EXPECT_NEAR(draws * p, count, 6 * std::sqrt(draws * p * (1 - p)) + 1) << san;
        seen += count;
    }
    EXPECT_EQ(draws, seen);   // nothing but the stored moves
}

class ErrorLogTest : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        char pattern[] = "/tmp/kolva-book-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        ASSERT_EQ(0, chdir(dir.c_str()));
    }
    void TearDown() override {
        BookTest::TearDown();
        ASSERT_EQ(0, chdir("/"));
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

// A record under the key of the initial position holding a move of another position.
TEST_F(ErrorLogTest, BadBookMoveIsLoggedOnceAndRefused) {
    ASSERT_EQ(1, SetupFromFEN(InitialFen));
    const uint64_t key = GameBookKey();
    static BookRecord table[2];
    table[0] = BookRecord{1, {}, {BookMinimumMen}};
    table[1] = BookRecord{key, {100}, {uint16_t(52 | 36 << 6)}};   // e7e5
    UseBookTable(table);
    EXPECT_EQ(0, BookMove());
    char expected[80];
    std::snprintf(expected, sizeof expected, "bad book move = e7e5 pos = 0x%016llx\n",
                  static_cast<unsigned long long>(key));
    EXPECT_EQ(expected, ReadText(dir + "/kolva.err"));
    table[1].moves[0] = uint16_t(12 | 28 << 6);   // e2e4 is fine and adds nothing
    EXPECT_STREQ("e2e4", MoveToCoordinate(BookMove()));
    EXPECT_EQ(expected, ReadText(dir + "/kolva.err"));
}

}  // namespace
