// The game layer: playing and taking back moves, the annotated root list, game-end rules.
#include "board_fixture.h"

namespace {

// Plays short games through the game layer and checks that the flags on a root list entry foretell
// the result code PlayGameMove returns for it. RootMove finds a move by its coordinates, Play
// plays it, and PlayLine chains such plays, so every move must leave a fresh root list for the
// next lookup. Position, root list and history are globals shared between tests; each test
// therefore sets up its own positions, and TearDown puts the initial one back.
class GameTest : public BoardTest {
protected:
    void TearDown() override { SetupFromFEN(InitialFen); }

    // Returns the listed word with its flags, ready for masking. A missing move records a failure
    // without stopping the test and yields 0, which Play turns into -1 to keep it apart from the
    // result codes.
    static Move RootMove(const std::string& coord) {
        for (int i = 0; i < rootMoveCount; i++)
            if (Coord(rootMoves[i].move) == coord) return rootMoves[i].move;
        ADD_FAILURE() << "not in the root list: " << coord;
        return 0;
    }
    static int Play(const std::string& coord) {
        const Move m = RootMove(coord);
        return m ? PlayGameMove(m) : -1;
    }
    // Plays a line of moves; returns the results, space separated.
    static std::string PlayLine(const std::string& line) {
        std::string results;
        for (size_t at = 0; at < line.size();) {
            // At the last move find gives npos, which min cuts to the length. In "e2e4 e7e5" the
            // ends are 4 and 9, and the next start, 10, ends the loop.
            const size_t end = std::min(line.find(' ', at), line.size());
            if (!results.empty()) results += ' ';
            results += std::to_string(Play(line.substr(at, end - at)));
            at = end + 1;
        }
        return results;
    }
};

TEST_F(GameTest, ThreefoldRepetition) {
    Setup(InitialFen);
    // Setup is the first occurrence and f6g8 at ply 4 the second, which is not yet a draw.
    EXPECT_EQ(PlayLine("g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1"), "0 0 0 0 0 0 0");
    // Before black's fourth move, the move back to g8 repeats the initial position a third time.
    EXPECT_EQ(RootMove("f6g8") & DrawnFlag, DrawnFlag);
    EXPECT_EQ(RootMove("f6h5") & DrawnFlag, 0u);
    EXPECT_EQ(Play("f6g8"), ThreefoldRepetition);
}

TEST_F(GameTest, RepetitionCountsOnlyPositionsSinceTheLastIrreversibleMove) {
    Setup(InitialFen);
    // The pawn moves cut off the initial position. The one after e7e5 stands at ply 2, returns at
    // ply 6 and completes three at ply 10.
    EXPECT_EQ(PlayLine("e2e4 e7e5 g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1"), "0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(Play("f6g8"), ThreefoldRepetition);
    // The history keeps going after a drawn result; only twice more after the next pawn move.
    EXPECT_EQ(PlayLine("d2d3 b8c6 c1d2 c6b8 d2c1 b8c6 c1d2 c6b8"), "0 0 0 0 0 0 0 0");
    EXPECT_EQ(Play("d2c1"), ThreefoldRepetition);
}

TEST_F(GameTest, Checkmates) {
    Setup(InitialFen);
    EXPECT_EQ(PlayLine("f2f3 e7e5 g2g4"), "0 0 0");
    EXPECT_EQ(RootMove("d8h4") & (GivesCheckFlag | MatesFlag), GivesCheckFlag | MatesFlag);
    EXPECT_EQ(RootMove("e5e4") & (GivesCheckFlag | MatesFlag | DrawnFlag), 0u);
    EXPECT_EQ(Play("d8h4"), WhiteIsMated);
    EXPECT_EQ(rootMoveCount, 0);

    Setup(InitialFen);
    EXPECT_EQ(PlayLine("e2e4 e7e5 f1c4 b8c6 d1h5 g8f6"), "0 0 0 0 0 0");
    EXPECT_EQ(RootMove("h5f7") & (GivesCheckFlag | MatesFlag), GivesCheckFlag | MatesFlag);
    // After the bishop's capture the king can still go to e7; the queen on f7 covers that square
    // too.
    EXPECT_EQ(RootMove("c4f7") & (GivesCheckFlag | MatesFlag), GivesCheckFlag);
    EXPECT_EQ(Play("h5f7"), BlackIsMated);
}

TEST_F(GameTest, StalemateAndMateComeBeforeTheFiftyMoveRule) {
    // Any of these queen moves takes the count from 99 to 100, so the order of the checks decides
    // the result. After g5g6 black has no move and is not in check; after g5d8 the king can still
    // go to h7.
    Setup("7k/5K2/8/6Q1/8/8/8/8 w - - 99 80");
    EXPECT_EQ(RootMove("g5g6") & DrawnFlag, DrawnFlag);
    EXPECT_EQ(RootMove("g5g6") & GivesCheckFlag, 0u);
    EXPECT_EQ(RootMove("g5g7") & (GivesCheckFlag | MatesFlag), GivesCheckFlag | MatesFlag);
    EXPECT_EQ(RootMove("g5d8") & (GivesCheckFlag | DrawnFlag), GivesCheckFlag | DrawnFlag);
    EXPECT_EQ(Play("g5g6"), Stalemate);
    Setup("7k/5K2/8/6Q1/8/8/8/8 w - - 99 80");
    EXPECT_EQ(Play("g5g7"), BlackIsMated);
    Setup("7k/5K2/8/6Q1/8/8/8/8 w - - 99 80");
    EXPECT_EQ(Play("g5d8"), FiftyMoveRule);
    // One ply earlier the same check only brings the count to 99.
    Setup("7k/5K2/8/6Q1/8/8/8/8 w - - 98 80");
    EXPECT_EQ(Play("g5d8"), GameGoesOn);
}

// "Insufficient force" only where no series of legal moves can mate; interfaces that check
// claims score any other claim as a loss. Each position arises from the king move e1e2.
TEST_F(GameTest, InsufficientForceOnlyInDeadPositions) {
    struct { const char* name; const char* fen; bool announce; } cases[] = {
        {"K v K", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"KB v K", "4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
        {"KN v K", "4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},
        {"K v KN", "4kn2/8/8/8/8/8/8/4K3 w - - 0 1", true},
        {"KB v KB same colour", "2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},
        {"KBB v KB all on one colour", "2b1k3/8/8/8/8/8/8/3BKB2 w - - 0 1", true},
        {"KB v KB opposite colours", "4kb2/8/8/8/8/8/8/4KB2 w - - 0 1", false},
        {"KN v KB", "4kb2/8/8/8/8/8/8/4KN2 w - - 0 1", false},
        {"KN v KN", "4kn2/8/8/8/8/8/8/4KN2 w - - 0 1", false},
        {"KNN v K", "4k3/8/8/8/8/8/8/1N2K1N1 w - - 0 1", false},
        {"KBB v K opposite colours", "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false},
        {"KBN v K", "4k3/8/8/8/8/8/8/1N2KB2 w - - 0 1", false},
        {"KR v K", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", false},
        {"KP v K", "4k3/8/8/8/8/8/7p/4K3 w - - 0 1", false},
        {"KQ v K", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", false},
    };
    for (auto& c : cases) {
        Setup(c.fen);
        // The king move changes no material, so the verdict before it, the flag on it and the
        // result of playing it must agree.
        EXPECT_EQ(IsDeadPosition(), c.announce) << c.name;
        EXPECT_EQ(RootMove("e1e2") & DrawnFlag, c.announce ? DrawnFlag : 0u) << c.name;
        EXPECT_EQ(Play("e1e2"), c.announce ? InsufficientForce : GameGoesOn) << c.name;
    }
    Setup("4k3/8/8/8/8/8/5q2/4K3 w - - 0 1");
    // The queen is still there when the list is made, so the flag must describe the position after
    // the capture.
    EXPECT_EQ(RootMove("e1f2") & DrawnFlag, DrawnFlag);
    EXPECT_EQ(Play("e1f2"), InsufficientForce);   // the capture leaves bare kings
}

// The evaluation's rougher rule is not the game end's: it still calls minor pieces without a
// bishop pair or a bishop and knight unable to mate.
TEST_F(GameTest, MatingMaterialForTheEvaluation) {
    // Each side is judged by itself. Knight against bishop is false for both here although the
    // table above has it as not dead, and in the last row black's lone pawn is enough.
    struct { const char* fen; bool white, black; } cases[] = {
        {"4k3/8/8/8/8/8/8/NNN1K3 w - - 0 1", false, false},
        {"4kb2/8/8/8/8/8/8/4KN2 w - - 0 1", false, false},
        {"4kb2/8/8/8/8/8/8/4KB2 w - - 0 1", false, false},
        {"4k3/8/8/8/8/8/8/1N2KB2 w - - 0 1", true, false},
        {"2b1k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", true, false},
        {"4k3/8/8/8/8/8/7p/4KQ2 w - - 0 1", true, true},
    };
    for (auto& c : cases) {
        Setup(c.fen);
        EXPECT_EQ(HasMatingMaterial(White), c.white) << c.fen;
        EXPECT_EQ(HasMatingMaterial(Black), c.black) << c.fen;
    }
}

TEST_F(GameTest, TakeBack) {
    Setup(InitialFen);
    EXPECT_EQ(TakeBack(), 0);
    EXPECT_EQ(PlayLine("e2e4 e7e5"), "0 0");
    EXPECT_EQ(pos.moveNumber, 2);
    EXPECT_EQ(TakeBack(), 1);
    EXPECT_EQ(pos.moveNumber, 1);
    EXPECT_EQ(gamePly, 1);
    const uint64_t key = pos.hashKey;
    const int count = rootMoveCount;
    // Key and move count must equal those of the same position read from a FEN, so a list left
    // over from white's turn would show.
    Setup("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(key, pos.hashKey);
    EXPECT_EQ(count, rootMoveCount);

    // State that moves cannot restore comes back from the history: rights, en passant, fifty.
    Setup("r3k2r/8/8/8/3p4/8/4P3/R3K2R w KQkq - 17 30");
    EXPECT_EQ(PlayLine("e2e4 e8g8"), "0 0");
    EXPECT_EQ(pos.castleRights[0], 3);
    EXPECT_EQ(TakeBack(), 1);
    // Square 20 is e3, counting from a1 as 0; it is set because the pawn on d4 can capture there.
    // The game layer keeps the current state in entry 0.
    EXPECT_EQ(pos.epSquare[0], 20);
    EXPECT_EQ(pos.castleRights[0], 15);
    EXPECT_EQ(pos.fiftyCount[0], 0);
    EXPECT_EQ(pos.moveNumber, 30);
    EXPECT_EQ(TakeBack(), 1);
    EXPECT_EQ(pos.fiftyCount[0], 17);
    EXPECT_EQ(pos.epSquare[0], 0);
    EXPECT_EQ(pos.hashKey, GameHistory[0].key);
    EXPECT_TRUE(PositionIsConsistent());
    EXPECT_EQ(TakeBack(), 0);
}

TEST_F(GameTest, PlayingRecordsTheHistory) {
    Setup(InitialFen);
    // Looked up before playing, because the root list is replaced by the move.
    const Move m = RootMove("g1f3");
    EXPECT_EQ(Play("g1f3"), GameGoesOn);
    EXPECT_EQ(GameHistory[0].move, int32_t(m));
    EXPECT_EQ(GameHistory[1].key, pos.hashKey);
    EXPECT_EQ(GameHistory[1].fiftyCount, 1);
    EXPECT_EQ(pos.fiftyCount[0], 1);
    EXPECT_TRUE(PositionIsConsistent());
}

TEST_F(GameTest, HistoryDropsItsOldestEntriesAtTwoHundred) {
    Setup(InitialFen);
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int ply = 0; ply < 199; ply++) Play(shuffle[ply % 4]);
    ASSERT_EQ(gamePly, 199);
    // Copies are needed, since the next move shifts the array. Entry 199 has no move yet, so only
    // its key is compared.
    const GameRecord entry20 = GameHistory[20];
    const GameRecord entry199 = GameHistory[199];
    Play(shuffle[199 % 4]);
    // With entries 0 to 199 in use, the 20 oldest go: entry 20 becomes 0, entry 199 becomes 179,
    // and the new position lands in 180.
    EXPECT_EQ(gamePly, 180);
    EXPECT_EQ(GameHistory[180].key, pos.hashKey);
    EXPECT_EQ(GameHistory[0].key, entry20.key);
    EXPECT_EQ(GameHistory[0].move, entry20.move);
    EXPECT_EQ(GameHistory[179].key, entry199.key);
    EXPECT_EQ(TakeBack(), 1);
    EXPECT_EQ(pos.hashKey, entry199.key);
    EXPECT_EQ(gamePly, 179);
}

}  // namespace
