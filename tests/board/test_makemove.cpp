// The position's primitive updates, make/unmake and the null move.
#include "board_fixture.h"
#include <cstring>

namespace {

// Checks that the position's incrementally kept fields stay in step while men are added and
// removed and moves are made and undone. Tests pick a legal move by its coordinates, with 0 and a
// recorded failure if there is none, then compare single fields, ask PositionIsConsistent, or
// compare bytes with a saved copy. Rights, en passant square and fifty-move count are arrays by
// ply: making a move at ply n fills entry n + 1, so the ply passed must equal the number of moves
// made since Setup.
Move Find(const char* coord, int ply = 0) {
    for (Move m : LegalMoveList(ply))
        if (Coord(m) == coord) return m;
    ADD_FAILURE() << "no legal move " << coord;
    return 0;
}

// Makes a legal move at the ply and returns it.
Move Play(const char* coord, int ply = 0) {
    const Move m = Find(coord, ply);
    // A missing move has already failed the test; making the word 0 would only disturb the
    // position.
    if (m) MakeMove(m, ply);
    return m;
}

// Several tests end with moves still made on the global position, so it is reset after each one.
class MakeMoveTest : public BoardTest {
protected:
    void TearDown() override { SetupFromFEN(InitialFen); }
};

TEST_F(MakeMoveTest, AddAndRemoveReturnToTheSameFields) {
    Setup("r3k2r/pppq1ppp/2n2n2/3pp3/1b1PP1b1/2NB1N2/PPPQ1PPP/R3K2R w KQkq - 4 8");
    const Position before = pos;
    RemovePiece(Black + Queen, Sq("d7"));
    RemovePiece(White + Pawn, Sq("e4"));
    AddPiece(White + Knight, Sq("e6"));
    AddPiece(Black + Pawn, Sq("e4"));
    EXPECT_TRUE(PositionIsConsistent());   // every field follows each single update
    EXPECT_NE(pos.hashKey, before.hashKey);
    EXPECT_NE(pos.pawnKey, before.pawnKey);
    // The men go back in reverse order, because e4 must be empty again before the white pawn
    // returns to it.
    RemovePiece(Black + Pawn, Sq("e4"));
    RemovePiece(White + Knight, Sq("e6"));
    AddPiece(White + Pawn, Sq("e4"));
    AddPiece(Black + Queen, Sq("d7"));
    // Comparing the whole struct also catches a change in a field that has no expectation of its
    // own.
    EXPECT_EQ(std::memcmp(&before, &pos, sizeof pos), 0);
}

TEST_F(MakeMoveTest, CountersFollowTheMen) {
    Setup("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    AddPiece(White + Queen, Sq("d1"));
    AddPiece(Black + Pawn, Sq("d7"));
    AddPiece(Black + Bishop, Sq("c8"));
    // Black's 400 is a pawn at 100 and a bishop at 300, yet its piece count is 1, as pawns are
    // left out. The balance is white minus black, 900 - 400, while menCount includes both kings.
    EXPECT_EQ(MaterialOf(White), 900);
    EXPECT_EQ(MaterialOf(Black), 400);
    EXPECT_EQ(PiecesOf(White), 1);
    EXPECT_EQ(PiecesOf(Black), 1);
    EXPECT_EQ(pos.materialBalance, 500);
    EXPECT_EQ(pos.menCount, 5);
    // The queen belongs to both slider sets, the bishop to the diagonal one only, and each set
    // holds both colours.
    EXPECT_EQ(pos.pieceBB[DiagonalSlot], Bitboard(SquareBit[Sq("d1")] | SquareBit[Sq("c8")]));
    EXPECT_EQ(pos.pieceBB[OrthogonalSlot], SquareBit[Sq("d1")]);
    EXPECT_EQ(pos.pawnKey, ZobristKeys[Black + Pawn][Sq("d7")]);
    EXPECT_TRUE(PositionIsConsistent());
}

TEST_F(MakeMoveTest, KingsAreNoPiecesInTheCount) {
    Setup("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    RemovePiece(White + King, Sq("e1"));
    RemovePiece(Black + King, Sq("e8"));
    EXPECT_EQ(PiecesOf(White), 1);
    EXPECT_EQ(PiecesOf(Black), 0);
    AddPiece(White + King, Sq("e1"));
    AddPiece(Black + King, Sq("e8"));
    EXPECT_EQ(PiecesOf(White), 1);
    EXPECT_EQ(PiecesOf(Black), 0);
    EXPECT_TRUE(PositionIsConsistent());
}

TEST_F(MakeMoveTest, KeyWithoutRightsOrEnPassantIsPiecesAndSide) {
    Setup("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(pos.hashKey, ZobristKeys[White + King][Sq("e1")] ^ ZobristKeys[Black + King][Sq("e8")] ^ SideKey());
    // Index 0 must be zero so that having no rights or en passant square leaves the key alone.
    // Rights run from 0 to 15 and en passant squares lie in 16 to 23 or 40 to 47, so 48 entries
    // can hold both without overlap.
    EXPECT_EQ(CastleEpKey[0], 0u);
    for (int i = 1; i < 48; i++) EXPECT_EQ(CastleEpKey[i], ZobristKeys[0][i]);
}

TEST_F(MakeMoveTest, ValidatorNoticesEachKindOfCorruption) {
    Setup("r3k2r/pppq1ppp/2n2n2/3pp3/1b1PP1b1/2NB1N2/PPPQ1PPP/R3K2R w KQkq - 4 8");
    ASSERT_TRUE(PositionIsConsistent());
    const Position good = pos;
    // Each entry breaks one field and leaves the others as they were, so the validator has to
    // notice the disagreement. Square 59 is d8 while the king stands on e8, square 20 is the empty
    // e3, and rights of 16 lie outside the four bits.
    void (*corruptions[])() = {
        [] { pos.hashKey ^= 1; },           [] { pos.pawnKey ^= 1; },
        [] { pos.occRot90 ^= 1; },          [] { pos.occDiagA1H8 ^= 2; },
        [] { pos.occDiagA8H1 ^= 4; },       [] { pos.pieceBB[DiagonalSlot] ^= SquareBit[0]; },
        [] { pos.pieceBB[OrthogonalSlot] ^= SquareBit[2]; }, [] { pos.pieceCount[White + PiecesSlot]++; },
        [] { pos.pieceCount[Black + MaterialSlot] += 100; }, [] { pos.materialBalance++; },
        [] { pos.menCount--; },             [] { pos.kingSquare[1] = 59; },
        [] { pos.board[20] = White + Pawn; }, [] { pos.sideToMove = 4; },
        [] { pos.castleRights[0] = 16; },  [] { pos.pieceSquareSum++; },
    };
    for (auto corrupt : corruptions) {
        // Starting again from the good copy keeps one corruption from hiding whether the next is
        // noticed.
        pos = good;
        corrupt();
        EXPECT_FALSE(PositionIsConsistent());
    }
    pos = good;
    // A right whose rook is gone, with the key adjusted to match.
    RemovePiece(White + Rook, Sq("h1"));
    EXPECT_FALSE(PositionIsConsistent());
    pos = good;
}

TEST_F(MakeMoveTest, DoubleStepRecordsEnPassantOnlyWhenCapturable) {
    Setup(InitialFen);
    Play("e2e4");
    // 0 means no square, since a1 can never be one. If e3 were recorded without a black pawn able
    // to capture, the same position would get a different key than from the FEN below.
    EXPECT_EQ(pos.epSquare[1], 0);
    const uint64_t after = pos.hashKey;
    Setup("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(pos.hashKey, after);

    Setup("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
    Play("e2e4");
    EXPECT_EQ(pos.epSquare[1], Sq("e3"));
    EXPECT_TRUE(PositionIsConsistent(1));
}

// rightsAfter is a bit mask: 1 and 2 are white's king and queen side, 4 and 8 black's. When a1
// takes a8, bits 2 and 8 go, so 15 becomes 5.
struct RightsCase {
    const char* fen;
    const char* move;
    int rightsAfter;
};

TEST_F(MakeMoveTest, CastlingRightsFollowKingAndRookMoves) {
    const RightsCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1", 13},     // rook leaves a1: queen side only
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1g1", 14},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1d1", 12},     // king move: both of its side
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8f8", 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", 5},      // rook takes rook: both lose one
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1", 10},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", 5},
        {"r3k2r/8/6N1/8/8/8/8/R3K2R w KQkq - 0 1", "g6h8", 11},   // knight takes rook on h8
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 12},
    };
    for (auto& c : cases) {
        Setup(c.fen);
        const Move m = Find(c.move);
        MakeMove(m, 0);
        EXPECT_EQ(pos.castleRights[1], c.rightsAfter) << c.fen << " " << c.move;
        EXPECT_TRUE(PositionIsConsistent(1)) << c.move;
        UnmakeMove(m, 0);
        // Entry 0 still holds the rights from before the move, and the restored board has to fit
        // them.
        EXPECT_TRUE(PositionIsConsistent(0)) << c.move;
    }
}

TEST_F(MakeMoveTest, KingSideCastling) {
    Setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 20");
    const Move m = Find("e1g1");
    EXPECT_EQ(m, WhiteCastleKingSide);
    MakeMove(m, 0);
    EXPECT_EQ(pos.board[Sq("g1")], White + King);
    EXPECT_EQ(pos.board[Sq("f1")], White + Rook);
    EXPECT_EQ(pos.board[Sq("h1")], 0);
    EXPECT_EQ(pos.kingSquare[0], Sq("g1"));
    EXPECT_EQ(pos.castleRights[1], 12);
    EXPECT_EQ(pos.fiftyCount[1], 0);
    EXPECT_TRUE(PositionIsConsistent(1));
}

// Each of the four castlings, made and taken back: the king and rook squares, the king square,
// the rights of the side, the fifty-move count, and every field restored bit for bit.
TEST_F(MakeMoveTest, EachCastlingAndItsUndo) {
    // In the last row the rights start as 1 + 8 = 9; black's castling clears its own bit and
    // leaves white's 1.
    struct { const char* fen; const char* move; Move word; const char *king, *rook, *rookHome; int rights; } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 20", "e1g1", WhiteCastleKingSide, "g1", "f1", "h1", 12},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 7 20", "e1c1", WhiteCastleQueenSide, "c1", "d1", "a1", 12},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 20", "e8g8", BlackCastleKingSide, "g8", "f8", "h8", 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 20", "e8c8", BlackCastleQueenSide, "c8", "d8", "a8", 1},
    };
    for (auto& c : cases) {
        Setup(c.fen);
        const Position before = pos;
        const Move m = Find(c.move);
        EXPECT_EQ(m, c.word) << c.move;
        MakeMove(m, 0);
        const int colour = ColourOf(MovePiece(m));
        EXPECT_EQ(pos.board[Sq(c.king)], colour + King) << c.move;
        EXPECT_EQ(pos.board[Sq(c.rook)], colour + Rook) << c.move;
        EXPECT_EQ(pos.board[Sq(c.rookHome)], 0) << c.move;
        EXPECT_EQ(pos.board[MoveFrom(m)], 0) << c.move;
        EXPECT_EQ(pos.kingSquare[KingIndex(colour)], Sq(c.king)) << c.move;
        EXPECT_EQ(pos.castleRights[1], c.rights) << c.move;
        EXPECT_EQ(pos.fiftyCount[1], 0) << c.move;
        EXPECT_TRUE(PositionIsConsistent(1)) << c.move;
        Position expected = before;   // the entries of ply 1 are the move's to write
        expected.castleRights[1] = pos.castleRights[1];
        expected.epSquare[1] = pos.epSquare[1];
        expected.fiftyCount[1] = pos.fiftyCount[1];
        UnmakeMove(m, 0);
        EXPECT_EQ(std::memcmp(&expected, &pos, sizeof pos), 0) << c.move;
    }
}

TEST_F(MakeMoveTest, EnPassantCaptureAndUndo) {
    Setup("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const Position before = pos;
    const Move m = Find("e5d6");
    EXPECT_EQ(MoveKind(m), EnPassant);
    EXPECT_EQ(MoveCaptured(m), Black + Pawn);
    MakeMove(m, 0);
    // The captured pawn stands on d5, not on the target square d6, so make and unmake must treat
    // that square separately.
    EXPECT_EQ(pos.board[Sq("d5")], 0);
    EXPECT_EQ(pos.board[Sq("d6")], White + Pawn);
    EXPECT_EQ(pos.pieceCount[Black + Pawn], 0);
    EXPECT_EQ(pos.fiftyCount[1], 0);
    UnmakeMove(m, 0);
    EXPECT_EQ(pos.board[Sq("d5")], Black + Pawn);
    EXPECT_EQ(pos.board[Sq("d6")], 0);
    // Unlike in the castling test, no entries of ply 1 are carried over: this move writes 0 for
    // rights, en passant and count, so the bytes match only if Setup left zeros there.
    EXPECT_EQ(std::memcmp(&before, &pos, sizeof pos), 0);
}

TEST_F(MakeMoveTest, CapturingUnderPromotion) {
    Setup("3rk3/4P3/8/8/8/8/8/4K3 w - - 3 1");
    const Position before = pos;
    const Move m = Find("e7d8n");
    MakeMove(m, 0);
    // The pawn leaves e7 and a knight arrives on d8, so material goes from 100 to 300 and the
    // piece count from 0 to 1. With no pawn left, the pawn key must return to 0.
    EXPECT_EQ(pos.board[Sq("d8")], White + Knight);
    EXPECT_EQ(pos.board[Sq("e7")], 0);
    EXPECT_EQ(pos.pieceCount[White + Pawn], 0);
    EXPECT_EQ(pos.pieceCount[White + Knight], 1);
    EXPECT_EQ(pos.pieceCount[Black + Rook], 0);
    EXPECT_EQ(MaterialOf(White), 300);
    EXPECT_EQ(MaterialOf(Black), 0);
    EXPECT_EQ(PiecesOf(White), 1);
    EXPECT_EQ(PiecesOf(Black), 0);
    EXPECT_EQ(pos.materialBalance, 300);
    EXPECT_EQ(pos.pawnKey, 0u);
    EXPECT_TRUE(PositionIsConsistent(1));
    UnmakeMove(m, 0);
    EXPECT_EQ(std::memcmp(&before, &pos, sizeof pos), 0);
}

TEST_F(MakeMoveTest, NullMoveAndItsUndo) {
    Setup("4k3/8/8/8/3p4/8/4P3/4K3 w - - 5 1");
    Play("e2e4");
    ASSERT_EQ(pos.epSquare[1], Sq("e3"));
    const uint64_t key = pos.hashKey;
    const int side = pos.sideToMove;
    MakeNullMove(1);
    // The pawn move set entry 1 to 0, so this is 1. The chance to capture on e3 lapses once black
    // passes, hence no en passant square, while the rights are copied on.
    EXPECT_EQ(pos.fiftyCount[2], pos.fiftyCount[1] + 1);
    EXPECT_EQ(pos.epSquare[2], 0);
    EXPECT_EQ(pos.castleRights[2], pos.castleRights[1]);
    EXPECT_TRUE(PositionIsConsistent(2));
    UnmakeNullMove(1);
    EXPECT_EQ(pos.hashKey, key);
    EXPECT_EQ(pos.sideToMove, side);
    EXPECT_TRUE(PositionIsConsistent(1));
}

TEST_F(MakeMoveTest, FiftyMoveCounter) {
    Setup("4k3/8/8/8/8/8/4P3/R3K3 w Q - 9 1");
    // Rook and king moves each add one, even though a1a5 gives up a castling right: 9, 10, 11. The
    // pawn move then zeroes the count, and two more quiet moves bring it to 2.
    Play("a1a5");
    EXPECT_EQ(pos.fiftyCount[1], 10);
    Play("e8d7", 1);
    EXPECT_EQ(pos.fiftyCount[2], 11);
    Play("e2e3", 2);
    EXPECT_EQ(pos.fiftyCount[3], 0);
    Play("d7d8", 3);
    Play("a5a8", 4);
    EXPECT_EQ(pos.fiftyCount[5], 2);
    EXPECT_TRUE(PositionIsConsistent(5));
}

}  // namespace
