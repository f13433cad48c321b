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
    EXPECT_EQ(MateScore - 3, Quiesce(-Infinity, Infinity, 3, 0));
    EXPECT_EQ(4, pvLength[3]);
    EXPECT_STREQ("a1a8", MoveToCoordinate(pvTable[3][3]));
}

TEST_F(NodeTest, QuietChecksOnlyWhileCheckPliesLast) {
    Setup("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    PrepareNode();
    const int e = Evaluate(-Infinity, Infinity, 1);
    EXPECT_EQ(e, Quiesce(-Infinity, Infinity, 1, 0));
    PrepareNode();
    EXPECT_EQ(MateScore - 1, Quiesce(-Infinity, Infinity, 1, 1));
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
    EXPECT_EQ(MateScore - 2, AlphaBeta(-Infinity, Infinity, 2, 24, 0));
    EXPECT_STREQ("a1a8", MoveToCoordinate(pvTable[2][2]));
    ProbeResult r{};
    ASSERT_TRUE(ProbeTT(2, r));
    EXPECT_EQ(BoundExact, r.bound);
    EXPECT_EQ(MateScore - 2, r.score);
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
    EXPECT_EQ(DrawScore, AlphaBeta(-100, 100, 1, 24, 1));
    ProbeResult r{};
    EXPECT_FALSE(ProbeTT(1, r));
    UnmakeMove(stalemating, 0);
}

TEST_F(NodeTest, AllMovesFutileReturnsAlphaAsUpperBound) {
    // White is 1300 behind with two knights and no capture or check: under a null window far
    // above its material every move is pruned.
    Setup("r2qk2r/8/8/8/8/8/8/1N2K1N1 w - - 0 1");
    PrepareNode(2);
    const int alpha = pos.pieceCount[White] - pos.pieceCount[Black] + 400;
    EXPECT_EQ(alpha, AlphaBeta(alpha, alpha + 1, 2, 12, 0));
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

TEST_F(NodeTest, PlyLimitAbortsEveryFunction) {
    Setup(InitialFen);
    PrepareNode();
    plyStack[MaxSearchPly].listBegin = moveStack;
    EXPECT_EQ(0, AlphaBeta(-Infinity, Infinity, MaxSearchPly, 24, 1));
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
    EXPECT_EQ(0, AlphaBeta(-Infinity, Infinity, 1, 24, 1));
    EXPECT_EQ(1, abortSearch);
    abortSearch = 0;
    EXPECT_EQ(0, Quiesce(-Infinity, Infinity, 1, 0));
    EXPECT_EQ(1, abortSearch);
    // With room the same node searches normally.
    PrepareNode();
    plyStack[1].listBegin = moveStack + 1000;
    AlphaBeta(-Infinity, Infinity, 1, 24, 1);
    EXPECT_EQ(0, abortSearch);
}

}  // namespace
