// Single nodes of the alpha-beta and quiescence searches, searched directly.
#include "search/alphabeta.h"
#include "search/quiesce.h"
#include "search_fixture.h"

namespace {

class NodeTest : public SearchTest {};

TEST_F(NodeTest, StandPatAtOrAboveBetaReturnsAtOnce) {
    Setup("4k3/8/2p5/3p1n2/4P3/8/8/4K3 w - - 0 1");
    PrepareNode();
    const int e = Evaluate(-Infinity, -20000, 1);
    EXPECT_EQ(e, Quiesce(-Infinity, -20000, 1, 0));
    EXPECT_EQ(1, nodeCount);
    EXPECT_EQ(e, QuiesceCaptures(-Infinity, -20000, 1));
    EXPECT_EQ(2, nodeCount);
}

TEST_F(NodeTest, DeltaFilterKeepsOnlyCapturesThatCanReachAlpha) {
    // exd5 wins nothing (the c-pawn retakes); exf5 wins 200 by piece values.
    Setup("4k3/8/2p5/3p1n2/4P3/8/8/4K3 w - - 0 1");
    PrepareNode();
    const int e = Evaluate(-Infinity, Infinity, 1);
    Quiesce(e + 250, e + 251, 1, 0);   // delta 50
    ASSERT_EQ(1, plyStack[1].listEnd - plyStack[1].listBegin);
    EXPECT_STREQ("e4f5", MoveToCoordinate(plyStack[1].listBegin->move));
    PrepareNode();
    Quiesce(e - 1000, Infinity, 1, 0);   // below the stand-pat score: delta 0
    ASSERT_EQ(2, plyStack[1].listEnd - plyStack[1].listBegin);
    EXPECT_STREQ("e4f5", MoveToCoordinate(plyStack[1].listBegin[0].move));   // best gain first
    EXPECT_STREQ("e4d5", MoveToCoordinate(plyStack[1].listBegin[1].move));
}

TEST_F(NodeTest, LosingCapturesAndUnderPromotionsAreNeverTried) {
    Setup("4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1");
    PrepareNode();
    Quiesce(-Infinity, Infinity, 1, 0);
    EXPECT_EQ(0, plyStack[1].listEnd - plyStack[1].listBegin);
    Setup("6k1/1P6/8/8/8/8/8/4K3 w - - 0 1");
    PrepareNode();
    Quiesce(-Infinity, Infinity, 1, 0);
    ASSERT_EQ(1, plyStack[1].listEnd - plyStack[1].listBegin);
    EXPECT_STREQ("b7b8q", MoveToCoordinate(plyStack[1].listBegin->move));
}

TEST_F(NodeTest, CheckingCaptureThatMatesScoresAtItsPly) {
    Setup("r5k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    PrepareNode(3);
    EXPECT_EQ(MateIn(3), Quiesce(-Infinity, Infinity, 3, 0));
    EXPECT_EQ(4, pvLength[3]);
    EXPECT_STREQ("a1a8", MoveToCoordinate(pvTable[3][3]));
}

TEST_F(NodeTest, QuietChecksOnlyWhileCheckPliesLast) {
    Setup("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    PrepareNode();
    const int e = Evaluate(-Infinity, Infinity, 1);
    EXPECT_EQ(e, Quiesce(-Infinity, Infinity, 1, 0));
    PrepareNode();
    EXPECT_EQ(MateIn(1), Quiesce(-Infinity, Infinity, 1, 1));
    EXPECT_STREQ("a1a8", MoveToCoordinate(pvTable[1][1]));
}

TEST_F(NodeTest, QuietCheckThatLosesThePieceIsDropped) {
    // Nf6+ puts the knight where the g-pawn takes it; Ne7+ is safe.
    Setup("6k1/6p1/8/3N4/8/8/8/4K3 w - - 0 1");
    PrepareNode();
    Quiesce(-Infinity, Infinity, 1, 1);
    ASSERT_EQ(1, plyStack[1].listEnd - plyStack[1].listBegin);
    EXPECT_STREQ("d5e7", MoveToCoordinate(plyStack[1].listBegin->move));
    // A discovered check is kept even where its piece hangs: the knight uncovers the rook.
    Setup("4k3/8/8/4N3/8/8/8/4RK2 w - - 0 1");
    PrepareNode();
    Quiesce(-Infinity, Infinity, 1, 1);
    EXPECT_EQ(8, plyStack[1].listEnd - plyStack[1].listBegin);
}

TEST_F(NodeTest, MatingMoveScoresWithoutSearchAndEndsTheNode) {
    Setup("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    PrepareNode(2);
    EXPECT_EQ(MateIn(2), AlphaBeta(-Infinity, Infinity, 2, 2 * OnePly, 0));
    EXPECT_STREQ("a1a8", MoveToCoordinate(pvTable[2][2]));
    ProbeResult r{};
    ASSERT_TRUE(ProbeTT(2, r));
    EXPECT_EQ(BoundExact, r.bound);
    EXPECT_EQ(MateIn(2), r.score);
}

TEST_F(NodeTest, StalemateScoresZeroAndStoresNothing) {
    Setup("7k/3Q4/6K1/8/8/8/8/8 w - - 0 1");
    PrepareNode(0);
    const Move stalemating = RootMove("d7f7");
    plyStack[0].currentMove = stalemating;
    MakeMove(stalemating, 0);
    plyStack[1].keyAt = pos.hashKey;
    plyStack[1].inCheck = 0;
    plyStack[1].extFlags = 0;
    plyStack[1].listBegin = moveStack;
    EXPECT_EQ(DrawScore, AlphaBeta(-100, 100, 1, 2 * OnePly, 1));
    ProbeResult r{};
    EXPECT_FALSE(ProbeTT(1, r));
    UnmakeMove(stalemating, 0);
}

TEST_F(NodeTest, AllMovesFutileReturnsAlphaAsUpperBound) {
    // White is 1300 behind with two knights and no capture or check: under a null window far
    // above its material every move is pruned.
    Setup("r2qk2r/8/8/8/8/8/8/1N2K1N1 w - - 0 1");
    PrepareNode(2);
    const int alpha = MaterialOf(White) - MaterialOf(Black) + 400;
    EXPECT_EQ(alpha, AlphaBeta(alpha, alpha + 1, 2, OnePly, 0));
    ProbeResult r{};
    ASSERT_TRUE(ProbeTT(2, r));
    EXPECT_EQ(BoundUpper, r.bound);
    EXPECT_EQ(alpha, r.score);
    EXPECT_EQ(0u, r.move);
}

TEST_F(NodeTest, RepetitionNeedsTwoEarlierPositionsNearTheRoot) {
    Setup(InitialFen);
    Play({"g1f3", "g8f6", "f3g1"});
    PrepareNode(0);
    const Move back = RootMove("f6g8");
    MakeMove(back, 0);   // the initial position again, ply 1
    EXPECT_EQ(0, IsRepetition(1, 0));
    EXPECT_EQ(1, IsRepetition(1, 1));
    UnmakeMove(back, 0);
    // Inside the search the position is also found in the line itself.
    Setup(InitialFen);
    PrepareNode(0);
    const char* line[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int ply = 0; ply < 4; ++ply) {
        MoveEntry* end = GenerateQuiet(GenerateCaptures(moveStack, ply), ply);
        Move m = 0;
        for (MoveEntry* p = moveStack; p < end; ++p)
            if (std::string(MoveToCoordinate(p->move)) == line[ply]) m = p->move;
        ASSERT_NE(0u, m);
        plyStack[ply].currentMove = m;
        MakeMove(m, ply);
        plyStack[ply + 1].keyAt = pos.hashKey;
    }
    EXPECT_EQ(1, IsRepetition(4, 1));
    EXPECT_EQ(0, IsRepetition(4, 0));
    for (int ply = 3; ply >= 0; --ply) UnmakeMove(plyStack[ply].currentMove, ply);
}

// The futility shortcut settles a move without making it only where making it would find the
// same: the key it predicts, no check and no draw. Where it leaves a move it covers to be made,
// making the move shows a reason: a check, or a draw rule that may apply. The lines shuffle men
// back and forth so that positions repeat, in the line and in the game before it, and run into
// the fifty-move limit and down to six men.
TEST_F(NodeTest, FutilityShortcutAgreesWithMakingTheMove) {
    struct Start {
        const char* fen;
        std::vector<std::string> gameMoves;
    };
    const Start starts[] = {
        {InitialFen, {"g1f3", "g8f6", "f3g1", "f6g8", "b1c3", "b8c6", "c3b1", "c6b8"}},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R w KQkq - 4 4", {}},
        {"r3k3/ppp5/3n4/8/8/2N5/PPP5/R3K3 w - - 93 60", {}},
        {"4k3/8/3p1n2/4N3/8/8/3PP3/4K3 w - - 0 1", {}},
        {"2r3k1/5ppp/8/8/8/8/5PPP/2R3K1 b - - 90 50", {}},
    };
    constexpr int LinePlies = 10, Margin = 300;
    uint32_t seed = 12345;
    auto random = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int pruned = 0, keptForDraw = 0, keptForCheck = 0;
    int rules[4] = {};
    for (const Start& start : starts) {
        for (int line = 0; line < 12; ++line) {
            Setup(start.fen);
            Play(start.gameMoves);
            PrepareNode(0);
            for (int ply = 0; ply < LinePlies; ++ply) {
                PlyState& ps = plyStack[ply];
                ps.listBegin = moveStack + ply * MaxListMoves;
                ps.inCheck = SideToMoveInCheck();
                ps.listEnd = ps.inCheck ? GenerateEvasions(ps.listBegin, ply)
                                        : GenerateQuiet(GenerateCaptures(ps.listBegin, ply), ply);
                if (ps.listEnd == ps.listBegin) break;
                for (const MoveEntry* p = ps.listBegin; !ps.inCheck && p < ps.listEnd; ++p) {
                    const Move m = p->move;
                    const int us = pos.sideToMove;
                    const int alpha = MaterialOf(us) - MaterialOf(Opponent(us)) + MaterialValue[MoveCaptured(m)] + Margin + 1;
                    const uint64_t predicted = KeyAfter(m, ply);
                    const bool settled = PrunedUnmade(m, ply, Margin, alpha);
                    const uint64_t childKey = plyStack[ply + 1].keyAt;
                    const std::string text = std::string(start.fen) + " ply " + std::to_string(ply) + " " +
                                             MoveToCoordinate(m);
                    ps.currentMove = m;
                    MakeMove(m, ply);
                    plyStack[ply + 1].listBegin = ps.listEnd;
                    const bool check = SideToMoveInCheck();
                    const DrawRule rule = DrawRuleAfterMove(pos.hashKey, pos.fiftyCount[ply + 1], pos.menCount, ply);
                    const bool drawn = DrawnAfterMove(ply);
                    ++rules[int(rule)];
                    if (settled) {
                        EXPECT_EQ(pos.hashKey, childKey) << text;
                        EXPECT_FALSE(check) << text;
                        EXPECT_FALSE(drawn) << text;
                        EXPECT_EQ(DrawRule::None, rule) << text;
                        ++pruned;
                    } else if (predicted) {
                        EXPECT_TRUE(check || rule != DrawRule::None) << text;
                        keptForDraw += rule != DrawRule::None;
                        keptForCheck += check;
                    }
                    UnmakeMove(m, ply);
                }
                // Half the time a man goes back where it came from two plies ago, when it can.
                const Move earlier = ply >= 2 ? plyStack[ply - 2].currentMove : 0;
                Move next = ps.listBegin[random(uint32_t(ps.listEnd - ps.listBegin))].move;
                for (const MoveEntry* p = ps.listBegin; p < ps.listEnd; ++p)
                    if (earlier && MoveFrom(p->move) == MoveTo(earlier) && MoveTo(p->move) == MoveFrom(earlier) &&
                        random(2))
                        next = p->move;
                ps.currentMove = next;
                MakeMove(next, ply);
                plyStack[ply + 1].keyAt = pos.hashKey;
            }
        }
    }
    // Every rule and both reasons to make the move came up, and many moves were settled unmade.
    EXPECT_GT(pruned, 1000);
    EXPECT_GT(keptForDraw, 50);
    EXPECT_GT(keptForCheck, 50);
    EXPECT_GT(rules[int(DrawRule::Repetition)], 20);
    EXPECT_GT(rules[int(DrawRule::FiftyMoves)], 20);
    EXPECT_GT(rules[int(DrawRule::FewMen)], 20);
}

TEST_F(NodeTest, PlyLimitAbortsEveryFunction) {
    Setup(InitialFen);
    PrepareNode();
    plyStack[MaxSearchPly].listBegin = moveStack;
    EXPECT_EQ(0, AlphaBeta(-Infinity, Infinity, MaxSearchPly, 2 * OnePly, 1));
    EXPECT_EQ(1, abortSearch);
    abortSearch = 0;
    EXPECT_EQ(0, Quiesce(-Infinity, Infinity, MaxSearchPly, 0));
    EXPECT_EQ(1, abortSearch);
    abortSearch = 0;
    EXPECT_EQ(0, QuiesceCaptures(-Infinity, Infinity, MaxSearchPly));
    EXPECT_EQ(1, abortSearch);
    abortSearch = 0;
}

TEST_F(NodeTest, NodeNearTheEndOfTheMoveStackAbortsInsteadOfOverflowing) {
    Setup(InitialFen);
    PrepareNode();
    plyStack[1].listBegin = moveStack + MoveStackEntries - MaxListMoves;
    EXPECT_EQ(0, AlphaBeta(-Infinity, Infinity, 1, 2 * OnePly, 1));
    EXPECT_EQ(1, abortSearch);
    abortSearch = 0;
    EXPECT_EQ(0, Quiesce(-Infinity, Infinity, 1, 0));
    EXPECT_EQ(1, abortSearch);
    // With room the same node searches normally.
    PrepareNode();
    plyStack[1].listBegin = moveStack + 1000;
    AlphaBeta(-Infinity, Infinity, 1, 2 * OnePly, 1);
    EXPECT_EQ(0, abortSearch);
}

}  // namespace
