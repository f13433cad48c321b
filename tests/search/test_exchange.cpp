// Static exchange and the ordering of captures, quiet moves and evasions.
#include "search/exchange.h"
#include "search/ordering.h"
#include "search_fixture.h"

namespace {

class OrderingTest : public SearchTest {
protected:
    // The capture list of the position as the search orders it, with scores.
    static std::vector<std::pair<std::string, int>> OrderedCaptures() {
        MoveEntry* end = GenerateCaptures(moveStack, 0);
        OrderCaptures(moveStack, end);
        std::vector<std::pair<std::string, int>> out;
        for (MoveEntry* p = moveStack; p < end; ++p) out.push_back({MoveToCoordinate(p->move), p->score});
        return out;
    }
    static Move Word(const char* from, const char* to, int captured, int piece, int kind = NormalMove,
                     int promotion = 0) {
        auto sq = [](const char* s) { return Square((s[1] - '1') * 8 + (s[0] - 'a')); };
        return MakeMoveWord(sq(from), sq(to), captured, piece, kind, promotion);
    }
};

struct ExchangeCase {
    const char* fen;
    const char* from;
    const char* to;
    int expected;
    const char* why;
};

TEST_F(OrderingTest, ExchangeValues) {
    const ExchangeCase cases[] = {
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1", "d5", -800, "queen takes a pawn defended by a pawn"},
        {"4k3/8/1n6/3r4/8/8/3R4/3RK3 w - - 0 1", "d2", "d5", 300, "the rook behind the first one recaptures"},
        {"4k3/8/1n6/3r4/8/8/3R4/4K3 w - - 0 1", "d2", "d5", 0, "a single rook only trades"},
        {"4k3/8/8/8/8/2b5/3p4/4K3 w - - 0 1", "e1", "d2", -4900, "the king takes into a defended square"},
        {"r6k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", -100, "a new queen taken by a rook"},
        {"6k1/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "e8", 800, "a safe new queen"},
        {"4k3/8/8/3p4/8/5B2/8/Q3K3 w - - 0 1", "f3", "d5", 100, "an undefended pawn"},
        {"4k3/8/4p3/3p4/8/1B6/Q7/4K3 w - - 0 1", "b3", "d5", -100, "the queen behind the bishop takes back: two pawns for the bishop"},
        {"4k3/8/4p3/3p4/8/1B6/8/4K3 w - - 0 1", "b3", "d5", -200, "the lone bishop is lost for a pawn"},
        {"k7/8/8/3p4/8/8/3R4/3r3K w - - 0 1", "d2", "d5", -400, "the enemy rook behind the capturer takes back"},
        {"k7/4P3/8/8/8/8/7K/4r3 w - - 0 1", "e7", "e8", -100, "the rook behind the pushed pawn takes the new queen"},
        {"7k/8/3b4/4p3/2N5/8/8/4R2K w - - 0 1", "c4", "e5", 100, "knight, then rook, against the bishop alone"},
        {"7k/2q5/3b4/4p3/2N5/8/8/4R2K w - - 0 1", "c4", "e5", -200, "the queen behind the bishop outnumbers the rook"},
    };
    for (const ExchangeCase& c : cases) {
        Setup(c.fen);
        const int piece = pos.board[(c.from[1] - '1') * 8 + (c.from[0] - 'a')];
        const int captured = pos.board[(c.to[1] - '1') * 8 + (c.to[0] - 'a')];
        const bool promotes = TypeOf(piece) == Pawn && c.to[1] == '8';
        const Move m = Word(c.from, c.to, captured, piece, promotes ? Promotion : NormalMove, promotes ? Queen : 0);
        EXPECT_EQ(c.expected, StaticExchange(m)) << c.why << ": " << c.fen;
        // The quiescence search drops a capture unexamined when even this bound falls short.
        EXPECT_LE(StaticExchange(m), ExchangeCeiling(m)) << c.why << ": " << c.fen;
    }
}

TEST_F(OrderingTest, CaptureScores) {
    // Pawn takes queen by piece values alone; the queen's capture of a defended pawn falls back
    // to its exchange value; equal gains keep generation order.
    Setup("4k3/8/2p5/3q4/4P3/8/8/3QK3 w - - 0 1");
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"e4d5", 800}, {"d1d5", 100}}), OrderedCaptures());
    Setup("4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1");
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"d1d5", -800}}), OrderedCaptures());
    Setup("4k3/8/1n6/3r4/8/8/3R4/3RK3 w - - 0 1");
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"d2d5", 300}}), OrderedCaptures());
}

TEST_F(OrderingTest, QuietOrderKillersThenHistoryStable) {
    Setup(InitialFen);
    MoveEntry* end = GenerateQuiet(moveStack, 0);
    const Move a3 = RootMove("a2a3"), h3 = RootMove("h2h3"), nf3 = RootMove("g1f3"), e4 = RootMove("e2e4");
    historyTable[0][e4 & 4095] = 7;
    historyTable[0][h3 & 4095] = 7;
    maxHistory = 7;
    plyStack[3].killer1 = a3;
    plyStack[3].killer2 = nf3;
    OrderQuiets(moveStack, end, 3);
    std::vector<std::string> order;
    for (MoveEntry* p = moveStack; p < end; ++p) order.push_back(MoveToCoordinate(p->move));
    ASSERT_EQ(20u, order.size());
    // Killer 1, killer 2, then the two equal counters in generation order (h3 before e4), then
    // the rest in generation order.
    EXPECT_EQ((std::vector<std::string>{"a2a3", "g1f3", "h2h3", "e2e4", "b1a3", "b1c3", "g1h3", "b2b3"}),
              std::vector<std::string>(order.begin(), order.begin() + 8));
    EXPECT_EQ(9, moveStack[0].score);
    EXPECT_EQ(8, moveStack[1].score);
}

TEST_F(OrderingTest, QuietOrderIsTheStableSortOfItsScores) {
    // History patterns over the twenty opening moves: none, all, every other, a few in the
    // middle, and counters that tie with each other.
    const std::vector<std::vector<uint32_t>> patterns = {
        {},
        {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4},
        {0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2},
        {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {5, 0, 0, 5, 0, 0, 5, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 6},
    };
    Setup(InitialFen);
    for (size_t k = 0; k < patterns.size(); ++k) {
        const std::vector<uint32_t>& pattern = patterns[k];
        for (uint32_t& h : historyTable[0]) h = 0;
        MoveEntry* end = GenerateQuiet(moveStack, 0);
        ASSERT_EQ(20, end - moveStack);
        maxHistory = 9;
        plyStack[3].killer1 = moveStack[12].move;
        plyStack[3].killer2 = 0;
        std::vector<MoveEntry> expected(moveStack, end);
        for (size_t i = 0; i < expected.size(); ++i) {
            const uint32_t h = i < pattern.size() ? pattern[i] : 0;
            historyTable[0][HistoryIndex(expected[i].move)] = h;
            expected[i].score = i == 12 ? 11 : int32_t(h);
        }
        SortByScore(expected.data(), expected.data() + expected.size());
        OrderQuiets(moveStack, end, 3);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].move, moveStack[i].move) << "place " << i << " of pattern " << k;
            EXPECT_EQ(expected[i].score, moveStack[i].score) << "place " << i << " of pattern " << k;
        }
    }
    for (uint32_t& h : historyTable[0]) h = 0;
    maxHistory = 0;
}

TEST_F(OrderingTest, RewardMoveGrowsHistoryBySquaredPlies) {
    Setup(InitialFen);
    const Move e4 = RootMove("e2e4"), d4 = RootMove("d2d4");
    RewardMove(e4, 5, 11);   // less than a ply: killers only
    EXPECT_EQ(0u, historyTable[0][e4 & 4095]);
    EXPECT_EQ(e4, plyStack[5].killer1);
    RewardMove(d4, 5, 24);
    EXPECT_EQ(4u, historyTable[0][d4 & 4095]);
    EXPECT_EQ(d4, plyStack[5].killer1);
    EXPECT_EQ(e4, plyStack[5].killer2);
    RewardMove(d4, 5, 36);   // already killer 1: the killers stay
    EXPECT_EQ(13u, historyTable[0][d4 & 4095]);
    EXPECT_EQ(13u, maxHistory);
    EXPECT_EQ(e4, plyStack[5].killer2);
    Setup("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    const Move capture = RootMove("e4d5");
    RewardMove(capture, 5, 48);
    EXPECT_EQ(0u, historyTable[0][capture & 4095]);
    EXPECT_EQ(0u, plyStack[5].killer1);
}

TEST_F(OrderingTest, EvasionsCapturesAndKillersFrontHashMoveFirst) {
    // The white king on e1 is checked by the rook on e2, which the queen and the king can take.
    Setup("4k3/8/8/8/8/8/4r3/Q3K3 w - - 0 1");
    MoveEntry* end = GenerateEvasions(moveStack, 2);
    std::vector<std::string> before;
    for (MoveEntry* p = moveStack; p < end; ++p) before.push_back(MoveToCoordinate(p->move));
    plyStack[2].killer1 = RootMove("e1f1");
    plyStack[2].killer2 = 0;
    plyStack[2].hashMove = RootMove("e1d1");
    OrderEvasions(moveStack, end, 2);
    std::vector<std::string> after;
    for (MoveEntry* p = moveStack; p < end; ++p) after.push_back(MoveToCoordinate(p->move));
    ASSERT_EQ((std::vector<std::string>{"e1d1", "e1f1", "e1e2"}), before);
    // The killer and then the capture went to the front one by one; the hash move goes first.
    EXPECT_EQ((std::vector<std::string>{"e1d1", "e1e2", "e1f1"}), after);
    plyStack[2].hashMove = 0;
    GenerateEvasions(moveStack, 2);
    OrderEvasions(moveStack, end, 2);
    EXPECT_EQ("e1e2", std::string(MoveToCoordinate(moveStack[0].move)));
    EXPECT_EQ("e1f1", std::string(MoveToCoordinate(moveStack[1].move)));
}

TEST_F(OrderingTest, DropMoveReplacesWithLastAndClearsHashMove) {
    Setup(InitialFen);
    MoveEntry* end = GenerateQuiet(moveStack, 0);
    plyStack[4].listEnd = end;
    plyStack[4].hashMove = RootMove("b1c3");
    const Move last = end[-1].move;
    DropMove(moveStack, end, 4);
    EXPECT_EQ(end - 1, plyStack[4].listEnd);
    EXPECT_EQ(0u, plyStack[4].hashMove);
    EXPECT_EQ(last, moveStack[1].move);   // b1c3 was second
    plyStack[4].hashMove = RootMove("e2e4") ^ 1;   // not in the list: nothing changes
    DropMove(moveStack, plyStack[4].listEnd, 4);
    EXPECT_EQ(end - 1, plyStack[4].listEnd);
}

}  // namespace
