// The search driver: fixed-depth signatures, mates, forced and drawing moves, legality over
// games, the thinking lines and the table freshness.
#include <cstdio>
#include <regex>
#include <cstring>
#include <sstream>

#include "search/thinking.h"
#include "search_fixture.h"

namespace {

class ThinkTest : public SearchTest {
protected:
    // The output of one fixed-depth search with thinking lines on.
    static std::string Thinking(const std::string& fen, int depth, int xboard) {
        Setup(fen);
        XboardMode = xboard;
        PostMode = PostOn;
        testing::internal::CaptureStdout();
        SearchToDepth(depth);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

// Regression signatures: move and node count of fixed-depth searches. They change whenever the
// search or the evaluation changes what it does; a commit that changes them must say why.
struct Signature {
    const char* fen;
    int depth;
    const char* move;
    int nodes;
};
const Signature Signatures[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6, "e2e4", 14476},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 7, "d2d4", 95548},
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -", 7, "f2e3", 154853},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -", 6, "d7f5", 15998},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -", 9, "f4f5", 91646},
};

TEST_F(ThinkTest, FixedDepthSignatures) {
    for (const Signature& s : Signatures) {
        const std::string move = Search(s.fen, s.depth);
        EXPECT_EQ(s.move, move) << s.fen;
        EXPECT_EQ(s.nodes, nodeCount) << s.fen;
    }
}

TEST_F(ThinkTest, SearchesAreRepeatableAndLeaveThePositionAsItWas) {
    const std::string fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    Setup(fen);
    const Position before = pos;
    SearchToDepth(6);
    const int firstNodes = nodeCount;
    EXPECT_TRUE(PositionIsConsistent());
    EXPECT_EQ(0, std::memcmp(before.board, pos.board, sizeof pos.board));
    EXPECT_EQ(before.hashKey, pos.hashKey);
    EXPECT_EQ(before.sideToMove, pos.sideToMove);
    EXPECT_EQ(before.materialBalance, pos.materialBalance);
    Setup(fen);
    SearchToDepth(6);
    EXPECT_EQ(firstNodes, nodeCount);
}

TEST_F(ThinkTest, QuiescenceChecksAndNullMoveDepthChangeTheTree) {
    const Signature& s = Signatures[1];
    // One setting changed at a time; nullMoveDepth 0: every null move reduces by three plies.
    const struct {
        int* setting;
        int value;
    } changes[] = {{&quiescenceCheckDepth, 2}, {&nullMoveDepth, 0}};
    for (const auto& c : changes) {
        const int before = *c.setting;
        *c.setting = c.value;
        const std::string move = Search(s.fen, s.depth);
        *c.setting = before;
        EXPECT_NE(s.nodes, nodeCount) << c.value;
        EXPECT_NE(0u, RootMove(move)) << c.value;
    }
    EXPECT_TRUE(PositionIsConsistent());
}

struct MateCase {
    const char* fen;
    int moves;          // mate in this many moves
    const char* first;  // the mating line's first move ("" when several are as short)
};
const MateCase Mates[] = {
    {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 1, "h1h8"},
    {"r5k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 1, "a1a8"},
    {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 2, ""},
    {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2, "d5f6"},
    {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", 2, "g2g1"},
    {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, "f8c5"},
    {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 3, "f6a6"},
    {"2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - 0 1", 3, "b1g6"},
};

TEST_F(ThinkTest, FindsShortestMates) {
    for (const MateCase& c : Mates) {
        const std::string move = Search(c.fen, 8);
        EXPECT_EQ(MateScore + 2 - 2 * c.moves, searchScore) << c.fen;
        if (*c.first) {
            EXPECT_EQ(c.first, move) << c.fen;
        }
        // The move played keeps the mate: after it the opponent is mated or still lost.
        PlayGameMove(RootMove(move));
        if (c.moves == 1) {
            EXPECT_EQ(0, rootMoveCount) << c.fen;
        }
    }
}

TEST_F(ThinkTest, MateInOneIsPlayedAfterPreScoring) {
    const std::string out = Thinking("k7/8/1K6/8/8/8/8/7R w - - 0 1", 10, 1);
    EXPECT_EQ(1, iterationDepth);
    EXPECT_EQ(MateScore, searchScore);
    EXPECT_EQ("", out);
}

TEST_F(ThinkTest, SingleLegalMoveIsPlayedWithoutThinking) {
    const std::string out = Thinking("7k/8/8/8/8/8/6r1/1r5K w - - 0 1", 10, 1);
    EXPECT_EQ(1, rootMoveCount);
    EXPECT_STREQ("h1g2", MoveToCoordinate(Think()));
    EXPECT_EQ(1, iterationDepth);
    EXPECT_EQ("", out);
}

TEST_F(ThinkTest, LostSideTakesThePerpetualCheck) {
    // Two rooks and a queen down, white checks on e8 and h5 for ever.
    EXPECT_EQ("h5e8", Search("6k1/6p1/8/7Q/8/8/rrq3PP/7K w - - 0 1", 8));
    EXPECT_EQ(DrawScore, searchScore);
    // After 1. Qe8+ Kh7 2. Qh5+ Kg8 3. Qe8+ Kh7 the check on h5 goes on repeating; black's only
    // reply then brings the start position back for the third time.
    Play({"h5e8", "g8h7", "e8h5", "h7g8", "h5e8", "g8h7"});
    EXPECT_EQ("e8h5", SearchToDepth(6));
    EXPECT_EQ(DrawScore, searchScore);
    EXPECT_EQ(GameGoesOn, PlayGameMove(RootMove("e8h5")));
    EXPECT_EQ(ThreefoldRepetition, PlayGameMove(RootMove("h7g8")));
}

TEST_F(ThinkTest, SelfPlayMovesAreAlwaysLegal) {
    const char* starts[] = {InitialFen, "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -",
                            "8/2k5/8/1p6/1P6/8/5K2/8 w - - 0 1"};
    for (const char* fen : starts) {
        Setup(fen);
        for (int ply = 0; ply < 40 && rootMoveCount > 0; ++ply) {
            const Move m = Think(), inList = RootMove(MoveToCoordinate(m));
            ASSERT_EQ(m, inList) << fen << " ply " << ply;
            if (PlayGameMove(m) != GameGoesOn) break;
            SetFixedDepth(TimeControl, 3);
        }
        EXPECT_TRUE(PositionIsConsistent());
    }
}

TEST_F(ThinkTest, ThinkingLinesStartAtIterationFourAndShowMates) {
    const char* mateInThree = "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1";
    const std::string xboard = Thinking(mateInThree, 6, 1);
    // The mate is seen from iteration 2 on, so the search stops after iteration 4, and every
    // printed line announces it (the score of the previous iteration is already a mate).
    EXPECT_EQ(0u, xboard.find("4 32762 ")) << xboard;
    EXPECT_EQ(std::string::npos, xboard.find("\n5 ")) << xboard;
    EXPECT_NE(std::string::npos, xboard.find(" Ra6+ --> Shortest mate found!...  f6 ")) << xboard;
    EXPECT_EQ(4, iterationDepth);
    const std::string console = Thinking(mateInThree, 6, 0);
    EXPECT_EQ(0u, console.find("\n 4     M3 ")) << console;
    // Black mates: the score is reported below zero.
    const std::string black = Thinking("2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - - 0 1", 5, 1);
    EXPECT_EQ(0u, black.find("4 32762 ")) << black;
}

TEST_F(ThinkTest, ConsoleLineLayout) {
    const std::string out = Thinking("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", 6, 0);
    // "\n" then depth in 2, score in 6, count in 5 and the move padded to 6 columns.
    ASSERT_GE(out.size(), 24u);
    EXPECT_EQ('\n', out[0]);
    EXPECT_EQ(" 4 ", out.substr(1, 3));
    EXPECT_EQ(' ', out[10]);
    EXPECT_EQ(' ', out[16]);
    // Every line is a new thinking line or a continuation indented by 22 blanks.
    size_t at = 0;
    while ((at = out.find('\n', at)) != std::string::npos) {
        const std::string head = out.substr(at + 1, 3);
        EXPECT_TRUE(head == " 4 " || head == " 5 " || head == " 6 " || out.substr(at + 1, 23) == std::string(22, ' ') + " ")
            << out;
        ++at;
    }
}

// One xboard thinking line: depth, score, centiseconds, nodes, then the moves.
struct XboardLine {
    int depth = 0, score = 0;
    long nodes = 0;
    std::string move;
};
std::vector<XboardLine> ParseXboard(const std::string& out) {
    std::vector<XboardLine> lines;
    std::istringstream in(out);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        XboardLine line;
        long centis;
        if (fields >> line.depth >> line.score >> centis >> line.nodes >> line.move) lines.push_back(line);
    }
    return lines;
}
char MarkOf(const XboardLine& l) { return l.move.back() == '!' || l.move.back() == '?' ? l.move.back() : 0; }

TEST_F(ThinkTest, RootFailHighAndFailLowAreMarkedAndResolved) {
    // e6 fails high at iteration 4 and the whole list fails low at iteration 7 (then high).
    const auto lines = ParseXboard(Thinking("rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -", 7, 1));
    int highs = 0, lows = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const XboardLine &l = lines[i], &next = lines[i + 1];
        if (MarkOf(l) == '!') {
            ++highs;
            // The bound is widened by 100: the same depth resolves below it or fails high again.
            EXPECT_EQ(l.depth, next.depth);
            EXPECT_TRUE((MarkOf(next) == 0 && next.score >= l.score && next.score < l.score + 100) ||
                        (MarkOf(next) == '!' && next.score >= l.score + 100))
                << l.score << " then " << next.score << next.move;
        }
        if (MarkOf(l) == '?') {
            ++lows;
            // Searched again between alpha - 100 and alpha + 1.
            EXPECT_EQ(l.depth, next.depth);
            EXPECT_TRUE((MarkOf(next) == '!' && next.score == l.score + 1) ||
                        (MarkOf(next) == 0 && next.score > l.score - 100 && next.score <= l.score) ||
                        (MarkOf(next) == '?' && next.score == l.score - 100))
                << l.score << " then " << next.score << next.move;
        }
    }
    EXPECT_GE(highs, 1);
    EXPECT_GE(lows, 1);
}

TEST_F(ThinkTest, ConsolePrincipalVariationWrapsAfterEightMoves) {
    Setup(InitialFen);
    const char* line[] = {"g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1", "c6b8", "g1f3", "g8f6", "f3g1"};
    // Move words of the knight shuffle, as the search would leave them in row 0.
    for (int i = 0; i < 11; ++i) {
        MoveEntry* end = GenerateQuiet(GenerateCaptures(moveStack, 0), 0);
        for (MoveEntry* p = moveStack; p < end; ++p)
            if (std::string(MoveToCoordinate(p->move)) == line[i]) pvTable[0][i] = p->move;
        MakeMove(pvTable[0][i], 0);
        pos.castleRights[0] = pos.castleRights[1];
        pos.epSquare[0] = pos.epSquare[1];
        pos.fiftyCount[0] = pos.fiftyCount[1];
    }
    Setup(InitialFen);
    pvLength[0] = 11;
    iterationDepth = 5;
    nodeCount = 123456;
    PostMode = PostOn;
    XboardMode = 0;
    testing::internal::CaptureStdout();
    PrintThinking(-42, 1);
    PrintThinking(MateScore - 4, 0);
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string moves = " Nf6   Ng1   Ng8   Nc3   Nc6   Nb1   Nb8   Nf3  \n" + std::string(22, ' ') + " Nf6   Ng1  ";
    EXPECT_EQ("\n 5    -42  123k Nf3!  " + moves + "\n 5     M3  123k Nf3   " + moves, out);
}

TEST_F(ThinkTest, LogsEachSearch) {
    Setup("r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -");
    FILE* log = std::tmpfile();
    ASSERT_NE(nullptr, log);
    LogFile = log;
    const Move best = (SetFixedDepth(TimeControl, 5), Think());
    LogFile = nullptr;   // before the file closes
    std::rewind(log);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, log)) text += buffer;
    std::fclose(log);
    const size_t at = text.find("[think] et=");
    ASSERT_NE(std::string::npos, at) << text;
    const std::string tail = "  nodes=" + std::to_string(nodeCount) + "  move=" + MoveToLongText(best) +
                             "  score=" + std::to_string(searchScore);
    EXPECT_NE(std::string::npos, text.find(tail, at)) << text;
}

// An analysis or an infinite search passes 2^31 nodes in minutes, and 2^32 soon after: every
// line that shows the count shows it whole.
TEST_F(ThinkTest, NodeCountsPastThirtyTwoBits) {
    Setup(InitialFen);
    MoveEntry* end = GenerateQuiet(GenerateCaptures(moveStack, 0), 0);
    for (MoveEntry* p = moveStack; p < end; ++p)
        if (std::string(MoveToCoordinate(p->move)) == "e2e4") pvTable[0][0] = p->move;
    pvLength[0] = 1;
    iterationDepth = 7;
    nodeCount = 6000000000;
    PostMode = PostOn;
    TimeControl.searchStart = NowMs();
    const struct {
        int xboard, uci;
        const char* line;
    } modes[] = {
        {1, 0, "7 25 [0-9]+ 6000000000 e4\n"},
        {0, 1, "info depth 7 seldepth [0-9]+ score cp 25 nodes 6000000000 nps [0-9]+ time [0-9]+ hashfull [0-9]+ pv e2e4\n"},
        {0, 0, "\n 7     25 6000m e4    "},
    };
    for (const auto& m : modes) {
        XboardMode = m.xboard;
        UciMode = m.uci;
        testing::internal::CaptureStdout();
        PrintPassEnd(25, 0);
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(std::regex_match(out, std::regex(m.line))) << out;
    }
    XboardMode = UciMode = 0;
}

TEST(FormatCountTest, FiveColumns) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "    0"},         {987, "  987"},        {99999, "99999"},   {100000, " 100k"},
        {100499, " 100k"},    {100500, " 101k"},     {9999499, "9999k"}, {9999500, "  10m"},
        {10000000, "  10m"},  {10499999, "  10m"},   {10500000, "  11m"}, {2147483647u, "2147m"},
        {4294967296u, "4295m"}, {6000000000u, "6000m"},
    };
    for (const auto& [n, text] : cases) EXPECT_STREQ(text, FormatCount(n)) << n;
}

TEST_F(ThinkTest, RepeatedGamePositionClearsTheTable) {
    const uint64_t foreignKey = 0x5555AAAA5555AAAAull;
    auto storeForeign = [&] {
        const uint64_t key = pos.hashKey;
        pos.hashKey = foreignKey;
        StoreTT(0, 12, BoundExact, 0, 7, 0);
        pos.hashKey = key;
    };
    auto foreignSurvives = [&] {
        const uint64_t key = pos.hashKey;
        pos.hashKey = foreignKey;
        ProbeResult r{};
        const bool hit = ProbeTT(0, r);
        pos.hashKey = key;
        return hit;
    };
    Setup(InitialFen);
    Play({"g1f3", "g8f6"});
    storeForeign();
    SearchToDepth(2);
    EXPECT_TRUE(foreignSurvives());
    Play({"f3g1", "f6g8"});   // the initial position again
    storeForeign();
    SearchToDepth(2);
    EXPECT_FALSE(foreignSurvives());
}

TEST_F(ThinkTest, SearchesWithoutATable) {
    ReleaseTT();
    hashMegabytes = 0;
    ASSERT_EQ(0, AllocateTT());
    ASSERT_EQ(0u, TTEntryCount());
    for (const MateCase& c : Mates) {
        Search(c.fen, 8);
        EXPECT_EQ(MateScore + 2 - 2 * c.moves, searchScore) << c.fen;
    }
    Search(Signatures[1].fen, 7);
    EXPECT_GT(nodeCount, Signatures[1].nodes);   // no hash moves: more work for the same depth
}

// ---------------------------------------------------------------------------------------------
// Several lines and moves left out

// The UCI lines of a search, one per "info depth" line: depth, line number (0 without one),
// score in centipawns (mates as 100000 - moves) and the first move.
struct InfoLine {
    int depth = 0, number = 0, score = 0;
    std::string first;
};
std::vector<InfoLine> InfoLines(const std::string& out) {
    std::vector<InfoLine> lines;
    const std::regex pattern("info depth (\\d+) seldepth \\d+( multipv (\\d+))? score (cp|mate) (-?\\d+)[^\n]* pv (\\S+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pattern); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const int value = std::stoi(m[5]);
        lines.push_back({std::stoi(m[1]), m[3].matched ? std::stoi(m[3]) : 0,
                         m[4] == "mate" ? (value > 0 ? 100000 - value : -100000 - value) : value, m[6]});
    }
    return lines;
}

class LinesTest : public ThinkTest {
protected:
    // The UCI output of a fixed-depth search with `lines` lines.
    static std::string UciSearch(const std::string& fen, int depth, int lines) {
        Setup(fen);
        multiPVLines = lines;
        XboardMode = 0;
        UciMode = 1;
        testing::internal::CaptureStdout();
        best = SearchToDepth(depth);
        std::fflush(stdout);
        UciMode = 0;
        return testing::internal::GetCapturedStdout();
    }
    static inline std::string best;
};

TEST_F(LinesTest, EachIterationRanksItsLinesByScoreWithDifferentMoves) {
    const struct {
        const char* fen;
        int depth, lines, expected;   // lines asked for, lines there can be
    } cases[] = {
        {InitialFen, 6, 3, 3},
        {Signatures[2].fen, 6, 5, 5},
        {"7k/8/8/8/8/8/8/K6r w - - 0 1", 5, 3, 2},                      // Ka2 and Kb2 only
        {"k7/8/8/3q4/8/8/8/K2R4 w - - 0 1", 5, MaxMultiPV, 12},         // every move ranked
        {"6rk/6pp/7N/4N3/8/8/8/4K3 w - - 0 1", 4, 3, 3},               // two mates in one, shown with a third
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const std::vector<InfoLine> lines = InfoLines(UciSearch(c.fen, c.depth, c.lines));
        ASSERT_EQ(size_t(c.expected * (c.depth - 1)), lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const InfoLine& line = lines[i];
            EXPECT_EQ(int(i) / c.expected + 2, line.depth);   // every iteration, from the first on
            EXPECT_EQ(int(i) % c.expected + 1, line.number);
            EXPECT_NE(0u, RootMove(line.first)) << line.first;
            for (size_t j = i - i % c.expected; j < i; ++j) {
                EXPECT_NE(lines[j].first, line.first);
                EXPECT_GE(lines[j].score, line.score);
            }
        }
        // The move played is the last iteration's first line, with its score.
        EXPECT_EQ(lines[lines.size() - c.expected].first, best);
        if (std::abs(searchScore) < MateBound) {
            EXPECT_EQ(lines[lines.size() - c.expected].score, searchScore);
        }
        EXPECT_TRUE(PositionIsConsistent());
    }
}

TEST_F(LinesTest, TheExtraLinesCostNodesAndOneLineIsTheOrdinarySearchAgain) {
    const Signature& s = Signatures[1];
    multiPVLines = 3;
    Search(s.fen, s.depth);
    EXPECT_GT(nodeCount, s.nodes);
    multiPVLines = 1;
    EXPECT_EQ(s.move, Search(s.fen, s.depth));
    EXPECT_EQ(s.nodes, nodeCount);
}

// In xboard's thinking lines the best line of a depth comes last; the console lists it first.
TEST_F(LinesTest, XboardShowsTheBestLineLastAndTheConsoleFirst) {
    multiPVLines = 3;
    const auto xboard = ParseXboard(Thinking(InitialFen, 6, 1));
    ASSERT_EQ(9u, xboard.size());
    for (size_t i = 0; i < xboard.size(); ++i) {
        EXPECT_EQ(4 + int(i) / 3, xboard[i].depth);
        if (i % 3) {
            EXPECT_LE(xboard[i - 1].score, xboard[i].score);
        }
    }
    EXPECT_EQ(MoveToSan(pvTable[0][0], 1), xboard.back().move);   // the move played
    const std::string console = Thinking(InitialFen, 6, 0);
    std::vector<int> scores;
    std::istringstream in(console);
    for (std::string text; std::getline(in, text);) {
        std::istringstream fields(text);
        int depth = 0, score = 0;
        if (fields >> depth >> score && depth == 6) scores.push_back(score);
    }
    ASSERT_EQ(3u, scores.size()) << console;
    EXPECT_GE(scores[0], scores[1]);
    EXPECT_GE(scores[1], scores[2]);
}

TEST_F(LinesTest, MovesLeftOutAreNeitherSearchedNorPlayed) {
    const std::string fen = "k7/8/8/3q4/8/8/8/K2R4 w - - 0 1";   // Rxd5 wins the queen
    EXPECT_EQ("d1d5", Search(fen, 5));
    Setup(fen);
    LeaveOutRootMove(RootMove("d1d5"));
    EXPECT_EQ(11, RootMovesToSearch());
    // The restriction outlives the set-up (the shell lifts it when the position changes).
    const std::vector<InfoLine> lines = InfoLines(UciSearch(fen, 5, 3));
    ASSERT_EQ(12u, lines.size());
    for (const InfoLine& line : lines) EXPECT_NE("d1d5", line.first);
    EXPECT_NE("d1d5", best);
    EXPECT_LT(searchScore, 0);
    EXPECT_EQ(11, rootListCount);
    BringBackRootMove(RootMove("d1d5"));
    EXPECT_EQ("d1d5", SearchToDepth(5));
    // All but one left out: that one is played at once; none: no move.
    Setup(fen);
    for (int i = 0; i < rootMoveCount; ++i) LeaveOutRootMove(rootMoves[i].move);
    BringBackRootMove(RootMove("a1b2"));
    EXPECT_EQ("a1b2", SearchToDepth(5));
    EXPECT_EQ(1, iterationDepth);
    LeaveOutRootMove(RootMove("a1b2"));
    EXPECT_EQ(0, RootMovesToSearch());
    EXPECT_EQ("none", SearchToDepth(5));
    BringBackRootMoves();
    EXPECT_EQ(12, RootMovesToSearch());
    // With the mate in one left out, the mate in two is the best there is.
    Setup("k7/8/1K6/8/8/8/8/7R w - - 0 1");
    LeaveOutRootMove(RootMove("h1h8"));
    EXPECT_NE("h1h8", SearchToDepth(4));
    EXPECT_EQ(2, MateDistance(searchScore));
}

}  // namespace
