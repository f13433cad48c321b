// Attacks, pins and the generators' fixed orders in hand-made positions.
#include "board_fixture.h"
#include "board/quietchecks.h"

namespace {

std::string Listed(MoveEntry* (*generator)(MoveEntry*, int), int ply = 0) {
    MoveEntry list[MaxListMoves];
    return CoordList(Moves(list, generator(list, ply)));
}

class MoveGenTest : public BoardTest {
protected:
    void TearDown() override { SetupFromFEN(InitialFen); }
};

TEST_F(MoveGenTest, AttackedSquares) {
    Setup(InitialFen);
    EXPECT_TRUE(IsSquareAttacked(Sq("e3"), White));
    EXPECT_FALSE(IsSquareAttacked(Sq("e3"), Black));
    EXPECT_FALSE(IsSquareAttacked(Sq("e4"), White));
    EXPECT_FALSE(IsSquareAttacked(Sq("e4"), Black));
    EXPECT_TRUE(IsSquareAttacked(Sq("f3"), White));   // knight g1 and pawns
    EXPECT_TRUE(IsSquareAttacked(Sq("d8"), Black));   // the queen's own square, defended by the king

    Setup("4k3/8/8/8/4P3/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(IsSquareAttacked(Sq("d5"), White));
    EXPECT_TRUE(IsSquareAttacked(Sq("f5"), White));
    EXPECT_FALSE(IsSquareAttacked(Sq("e5"), White));

    Setup("4k3/8/8/8/4p3/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(IsSquareAttacked(Sq("d3"), Black));
    EXPECT_FALSE(IsSquareAttacked(Sq("d5"), Black));

    // A man on the attacked square does not shield it; one on the line does.
    Setup("4k3/8/8/8/r3K3/8/8/8 w - - 0 1");
    EXPECT_TRUE(IsSquareAttacked(Sq("e4"), Black));
    EXPECT_FALSE(IsSquareAttacked(Sq("h4"), Black));
    Setup("4k3/8/8/8/r1P1K3/8/8/8 w - - 0 1");
    EXPECT_FALSE(IsSquareAttacked(Sq("e4"), Black));
}

TEST_F(MoveGenTest, Checkers) {
    Setup("4k3/8/8/8/1b6/8/3N4/r3K3 w - - 0 1");
    EXPECT_EQ(FindCheckers(), Squares({"a1"}));
    Setup("4k3/8/8/1b6/8/5n2/8/4K2r w - - 0 1");
    EXPECT_EQ(FindCheckers(), Squares({"f3", "h1"}));
    Setup("4k3/8/8/8/8/8/3p4/4K3 w - - 0 1");
    EXPECT_EQ(FindCheckers(), Squares({"d2"}));
    Setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(FindCheckers(), 0u);
}

TEST_F(MoveGenTest, Pins) {
    Setup("4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1");
    UpdatePins();
    EXPECT_EQ(pinnedSet, Squares({"e2"}));
    EXPECT_EQ(pinLine[Sq("e2")], Squares({"e2", "e3", "e4", "e5", "e6", "e7", "e8"}));
    EXPECT_EQ(Listed(GenerateCaptures), "");
    EXPECT_EQ(Listed(GenerateQuiet), "e1d1 e1f1 e1d2 e1f2");

    Setup("4k3/8/8/b7/8/8/3N4/4K3 w - - 0 1");
    UpdatePins();
    EXPECT_EQ(pinnedSet, Squares({"d2"}));
    EXPECT_EQ(pinLine[Sq("d2")], Squares({"a5", "b4", "c3", "d2"}));
    for (Move m : LegalMoveList()) EXPECT_NE(MoveFrom(m), Sq("d2")) << Coord(m);

    // Two own men on the line, or an enemy man between: nothing pinned.
    Setup("4r1k1/8/8/8/4N3/8/4B3/4K3 w - - 0 1");
    UpdatePins();
    EXPECT_EQ(pinnedSet, 0u);
    Setup("4r1k1/8/8/8/4n3/8/4B3/4K3 w - - 0 1");
    UpdatePins();
    EXPECT_EQ(pinnedSet, 0u);
}

TEST_F(MoveGenTest, PinCacheIsKeyedByPosition) {
    Setup("4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1");
    UpdatePins();
    const uint64_t key = pinKey;
    EXPECT_EQ(key, pos.hashKey);
    pinnedSet = 0xDEAD;   // a valid cache is not recomputed
    UpdatePins();
    EXPECT_EQ(pinnedSet, 0xDEADu);
    pinKey = 0;
    UpdatePins();
    EXPECT_EQ(pinnedSet, Squares({"e2"}));
}

TEST_F(MoveGenTest, InitialPositionOrder) {
    Setup(InitialFen);
    EXPECT_EQ(Listed(GenerateCaptures), "");
    EXPECT_EQ(Listed(GenerateQuiet),
              "b1a3 b1c3 g1f3 g1h3 a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4");
    EXPECT_EQ(Listed(GenerateQuietChecks), "");
}

TEST_F(MoveGenTest, PinnedRookMovesAlongItsLine) {
    Setup("4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1");
    EXPECT_EQ(Listed(GenerateCaptures), "e2e8");
    EXPECT_EQ(Listed(GenerateQuiet), "e2e3 e2e4 e2e5 e2e6 e2e7 e1d1 e1f1 e1d2 e1f2");
}

TEST_F(MoveGenTest, CastlingThroughAttackedSquares) {
    // A bishop on h3 sees f1: king side refused. One on a2 sees b1 only: both allowed.
    Setup("4k3/8/8/8/8/7b/8/R3K2R w KQ - 0 1");
    EXPECT_EQ(Listed(GenerateQuiet).find("e1g1"), std::string::npos);
    EXPECT_NE(Listed(GenerateQuiet).find("e1c1"), std::string::npos);
    Setup("4k3/8/8/8/8/8/b7/R3K2R w KQ - 0 1");
    EXPECT_EQ(Listed(GenerateQuiet).substr(0, 9), "e1g1 e1c1");
    Setup("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
    EXPECT_EQ(Listed(GenerateQuiet).substr(0, 9), "e8g8 e8c8");
    Setup("r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1");   // d8 attacked
    EXPECT_EQ(Listed(GenerateQuiet).substr(0, 5), "e8g8 ");
    EXPECT_EQ(Listed(GenerateQuiet).find("e8c8"), std::string::npos);
    Setup("rn2k2r/8/8/8/8/8/8/4K3 b kq - 0 1");   // b8 occupied
    EXPECT_EQ(Listed(GenerateQuiet).find("e8c8"), std::string::npos);
}

TEST_F(MoveGenTest, EvasionsFromARook) {
    Setup("4r1k1/8/8/8/4K3/8/8/8 w - - 0 1");
    EXPECT_EQ(Listed(GenerateEvasions), "e4d3 e4f3 e4d4 e4f4 e4d5 e4f5");
}

TEST_F(MoveGenTest, DoubleCheckAllowsOnlyKingMoves) {
    // Knight f3 and rook e8 both check; the bishop could take the knight, but may not.
    Setup("4r1k1/8/8/8/8/5n2/8/3BK3 w - - 0 1");
    EXPECT_EQ(Listed(GenerateEvasions), "e1f1 e1f2");
}

TEST_F(MoveGenTest, EvasionOrder) {
    // Check by the bishop on b4: king steps, then the pieces by ascending target, pawn steps,
    // then pawn captures of the checker.
    Setup("4k3/8/8/8/1b6/P7/2P5/1N2K3 w - - 0 1");
    EXPECT_EQ(Listed(GenerateEvasions), "e1d1 e1f1 e1e2 e1f2 b1d2 b1c3 c2c3 a3b4");
}

TEST_F(MoveGenTest, EnPassantRefusedWhenItOpensTheRank) {
    Setup("4k3/8/8/K2pP2r/8/8/8/8 w - d6 0 1");
    EXPECT_EQ(pos.epSquare[0], Sq("d6"));
    EXPECT_EQ(Listed(GenerateCaptures), "");
    Setup("4k3/8/8/K2pP3/8/8/8/7r w - d6 0 1");
    EXPECT_EQ(Listed(GenerateCaptures), "e5d6");
    // Both pawns between king and rook, the capturing pawn nearer the rook.
    Setup("4k3/8/8/K2Pp2r/8/8/8/8 w - e6 0 1");
    EXPECT_EQ(Listed(GenerateCaptures), "");
}

TEST_F(MoveGenTest, PromotionOrders) {
    Setup("3n1r1k/4P3/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(Listed(GenerateCaptures), "e7d8q e7e8q e7f8q");
    EXPECT_EQ(Listed(GenerateQuiet), "a1b1 a1a2 a1b2 e7d8n e7d8b e7d8r e7e8n e7e8b e7e8r e7f8n e7f8b e7f8r");
}

TEST_F(MoveGenTest, EvasionCapturingCheckerByPromotion) {
    Setup("1n5k/P7/K7/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(Listed(GenerateEvasions), "a6a5 a6b5 a6b6 a6b7 a7b8q a7b8n a7b8b a7b8r");
}

TEST_F(MoveGenTest, PseudoCapturesIgnorePins) {
    Setup("4r1k1/8/8/8/2p5/8/4B3/4K3 w - - 0 1");
    EXPECT_EQ(Listed(GenerateCaptures), "");
    EXPECT_EQ(Listed(GenerateCapturesPseudo), "e2c4");
    // King captures stay restricted to undefended men, en passant to captures that keep the
    // king's rank closed.
    Setup("4k3/5r2/8/8/8/8/3n1n2/4K3 w - - 0 1");
    EXPECT_EQ(Listed(GenerateCapturesPseudo), "e1d2");
    Setup("4k3/8/8/K2pP2r/8/8/8/8 w - d6 0 1");
    EXPECT_EQ(Listed(GenerateCapturesPseudo), "");
}

struct QuietCheckCase {
    const char* fen;
    const char* moves;   // in generation order; D marks a discovered check
};

std::string QuietCheckList() {
    MoveEntry list[MaxListMoves];
    std::string out;
    MoveEntry* end = GenerateQuietChecks(list, 0);
    for (MoveEntry* e = list; e != end; e++) {
        const Move flags = e->move & 0x70000000;
        EXPECT_TRUE(flags == DiscoveredCheckFlags || flags == GivesCheckFlag);
        if (!out.empty()) out += ' ';
        out += Coord(e->move);
        if (flags == DiscoveredCheckFlags) out += 'D';
    }
    return out;
}

TEST_F(MoveGenTest, QuietChecks) {
    const QuietCheckCase cases[] = {
        // The pawn between rook and king discovers; the rook gives no direct check.
        {"8/8/8/8/R2P3k/8/8/K7 w - - 0 1", "d4d5D"},
        // A bishop discovering: all its quiet moves, and no direct checks afterwards.
        {"8/8/8/8/R2B3k/8/8/K7 w - - 0 1", "d4g1D d4b2D d4f2D d4c3D d4e3D d4c5D d4e5D d4b6D d4f6D d4a7D d4g7D d4h8D"},
        // King steps off the file discover; e3 and e5 stay on it.
        {"4k3/8/8/8/4K3/8/8/4R3 w - - 0 1", "e4d3D e4f3D e4d4D e4f4D e4d5D e4f5D"},
        // A pawn on the file between rook and king discovers nothing.
        {"4k3/8/8/8/4P3/8/8/K3R3 w - - 0 1", ""},
        {"6k1/8/8/8/4N3/8/8/K7 w - - 0 1", "e4f6"},
        // Pinned to its king, the bishop checks only along the pin line.
        {"8/8/8/b3k3/8/8/3B4/4K3 w - - 0 1", "d2c3"},
        // Pawn steps onto the squares a pawn checks from, single then double.
        {"8/8/8/8/4k3/8/3P1P2/K7 w - - 0 1", "d2d3 f2f3"},
        {"8/8/8/4k3/8/8/3P1P2/K7 w - - 0 1", "d2d4 f2f4"},
    };
    for (auto& c : cases) {
        Setup(c.fen);
        EXPECT_EQ(QuietCheckList(), c.moves) << c.fen;
    }
}

}  // namespace
