// The check and the key of a move found out before it is made, against hand-worked cases and
// against making every move of assorted positions.
#include "board/makemove.h"
#include "search/premove.h"
#include "search_fixture.h"

namespace {

// Moves are looked up in a freshly generated legal list, so a case can name its move as text and
// still pass on the full move word, with the piece, capture and kind the generator put in it.
class PremoveTest : public SearchTest {
protected:
    // The generated move with this coordinate text, or 0.
    static Move LegalMove(const std::string& coordinate) {
        // This overwrites moveStack from its start, so a list a caller had built there is gone
        // after the call.
        MoveEntry* end = GenerateLegal(moveStack, 0);
        for (MoveEntry* p = moveStack; p < end; ++p)
            if (coordinate == MoveToCoordinate(p->move)) return p->move;
        return 0;
    }
};

// One hand-worked position: checks is the expected answer for move, and why only labels a failure.
struct CheckCase {
    const char* fen;
    const char* move;
    bool checks;
    const char* why;
};

// The first seven cases turn on the moved man's own attack, the rest on the line it leaves. On
// that line the direction matters: with king e8, pawn e4 and rook e1, e4e5 still blocks the file,
// while e4d5 opens it.
TEST_F(PremoveTest, GivesCheckByTheMoverOrByTheLineItOpens) {
    const CheckCase cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", true, "a rook along the back rank"},
        {"1n2k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", false, "the rook's line is blocked"},
        {"r3k3/8/8/8/8/8/8/4K3 b - - 0 1", "a8a1", true, "black's rook along the first rank"},
        {"4k3/4n3/8/8/8/8/8/4RK2 w - - 0 1", "e1e7", true, "the rook takes the man that covered the king"},
        {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "e4f6", true, "a knight"},
        {"4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "e4c3", false, "a knight away from the king"},
        {"4k3/8/3P4/8/8/8/8/4K3 w - - 0 1", "d6d7", true, "a pawn step"},
        {"4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1", "e4c5", true, "the knight uncovers the rook"},
        {"4k3/8/8/8/4B3/8/8/4RK2 w - - 0 1", "e4d5", true, "the bishop uncovers the rook"},
        {"4k3/8/8/8/4P3/8/8/4RK2 w - - 0 1", "e4e5", false, "the pawn stays on the rook's file"},
        {"4k3/8/8/3n4/4P3/8/8/4RK2 w - - 0 1", "e4d5", true, "the pawn's capture uncovers the rook"},
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2d3", true, "the king uncovers the rook"},
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2e3", false, "the king stays on the rook's file"},
        {"k7/8/8/8/8/8/6P1/4K2B w - - 0 1", "g2g4", true, "a double step uncovers the bishop"},
        {"k7/8/8/8/8/8/6P1/4K2b w - - 0 1", "g2g4", false, "the bishop behind is the enemy's"},
        {"k7/8/8/8/8/8/6P1/4K2R w - - 0 1", "g2g4", false, "a rook does not move along the diagonal"},
        {"k7/8/8/3n4/8/8/6P1/4K2B w - - 0 1", "g2g4", false, "another man still covers the king"},
    };
    for (const CheckCase& c : cases) {
        Setup(c.fen);
        const Move m = LegalMove(c.move);
        // Zero means the text matched no legal move, so a mistyped case stops here instead of
        // reaching GivesCheck.
        ASSERT_NE(0u, m) << c.move << " in " << c.fen;
        EXPECT_EQ(c.checks, GivesCheck(m)) << c.why << ": " << c.move << " in " << c.fen;
    }
}

TEST_F(PremoveTest, CheckKeyAndFiftyCountAgreeWithMakingEveryMove) {
    const char* const fens[] = {
        InitialFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "3k4/8/8/2B5/8/4R3/3NK3/3Q4 w - - 0 1",
    };
    int checks = 0, keyed = 0;
    for (const char* fen : fens) {
        Setup(fen);
        MoveEntry* end = GenerateLegal(moveStack, 0);
        for (MoveEntry* p = moveStack; p < end; ++p) {
            const Move m = p->move;
            const int kind = MoveKind(m);
            // Ordinary captures count as NormalMove and are covered. For other kinds, promotions
            // among them, the && below keeps GivesCheck from being called.
            const bool covered = kind == NormalMove || kind == DoubleStep;
            const bool predicted = covered && GivesCheck(m);
            // Both predictions have to be taken here, while the board still stands as it was
            // before the move.
            const uint64_t key = KeyAfter(m, 0);
            const int fifty = FiftyCountAfter(m, 0);
            MakeMove(m, 0);
            // The opponent is now to move, so this tells whether the move gave check.
            const bool check = SideToMoveInCheck();
            const uint64_t actual = pos.hashKey;
            // A move made at ply 0 leaves its count in the entry for ply 1.
            const int actualFifty = pos.fiftyCount[1];
            UnmakeMove(m, 0);
            const std::string text = MoveToCoordinate(m);
            // Unlike the check and the key, the count is compared for every kind of move.
            EXPECT_EQ(actualFifty, fifty) << text << " in " << fen;
            if (covered) {
                EXPECT_EQ(check, predicted) << text << " in " << fen;
                EXPECT_EQ(actual, key) << text << " in " << fen;
                checks += check;
                ++keyed;
            } else {
                // A zero key is KeyAfter's way of saying it makes no prediction for this kind.
                EXPECT_EQ(0u, key) << text << " in " << fen;
            }
        }
    }
    // The positions hold checks of every kind the test is meant to see.
    EXPECT_GE(checks, 10);
    // Guards against a pass with little compared; the initial position alone gives 20, sixteen
    // pawn moves and four knight moves.
    EXPECT_GE(keyed, 200);
}

}  // namespace
