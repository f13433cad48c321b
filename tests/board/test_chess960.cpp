// Chess960: perft against Stockfish's counts for the 960 start positions and for positions built
// around castling (through, into and out of check, rook and king side by side, a rook that starts
// on its target or hides the king's target, captured rooks, en passant beside castling), node
// by node against the plain generator, and the castling field's two forms in set-up.
#include "board_fixture.h"
#include "board/castling.h"
#include "board/notation.h"
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

struct SuiteLine {
    std::string fen;
    std::vector<std::pair<int, uint64_t>> counts;   // depth, nodes
};

// Lines "FEN ;D1 n ;D2 n ...", as kolva-perft's suites have them.
std::vector<SuiteLine> ReadSuite(const char* name) {
    std::ifstream in(std::string(KOLVA_SOURCE_DIR) + "/tests/board/" + name);
    std::vector<SuiteLine> lines;
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text[0] == '#') continue;
        std::stringstream fields(text);
        SuiteLine line;
        std::string field;
        std::getline(fields, line.fen, ';');
        while (std::getline(fields, field, ';')) {
            int depth = 0;
            unsigned long long nodes = 0;
            if (std::sscanf(field.c_str(), " D%d %llu", &depth, &nodes) == 2) line.counts.push_back({depth, nodes});
        }
        lines.push_back(line);
    }
    return lines;
}

uint64_t BulkPerft(int depth, int ply) {
    MoveEntry list[MaxListMoves];
    MoveEntry* end = GenerateLegal(list, ply);
    if (depth == 1) return uint64_t(end - list);
    uint64_t nodes = 0;
    for (MoveEntry* e = list; e != end; e++) {
        MakeMove(e->move, ply);
        nodes += BulkPerft(depth - 1, ply + 1);
        UnmakeMove(e->move, ply);
    }
    return nodes;
}

// Validating builds check the whole position after every move and go slower by far: there every
// sixteenth line is counted to its last depth, and the others as far as the last ply has at most
// 2000 parents.
#ifdef NDEBUG
constexpr size_t FullEvery = 1;
#else
constexpr size_t FullEvery = 16;
#endif
constexpr uint64_t MaxParents = 2000;

class Chess960Test : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Chess960 = true;
    }
    void TearDown() override {
        Chess960 = false;
        SetupFromFEN(InitialFen);
    }
    // The counts of the suite, as far as the build's speed allows.
    static void CheckSuite(const char* name, size_t expectedLines) {
        const std::vector<SuiteLine> lines = ReadSuite(name);
        ASSERT_EQ(lines.size(), expectedLines) << name;
        for (size_t i = 0; i < lines.size(); i++) {
            const SuiteLine& line = lines[i];
            Setup(line.fen);
            uint64_t parents = 1;
            for (auto [depth, nodes] : line.counts) {
                if (parents > MaxParents && i % FullEvery != 0) break;
                EXPECT_EQ(BulkPerft(depth, 0), nodes) << line.fen << " depth " << depth;
                parents = nodes;
            }
            EXPECT_TRUE(PositionIsConsistent());
        }
    }
};

TEST_F(Chess960Test, EveryStartPositionMatchesStockfish) { CheckSuite("chess960-starts.epd", 960); }

TEST_F(Chess960Test, CastlingPositionsMatchStockfish) { CheckSuite("chess960.epd", 44); }

TEST_F(Chess960Test, CastlingPositionsMatchTheReferenceGeneratorNodeByNode) {
    for (const SuiteLine& line : ReadSuite("chess960.epd")) {
        Setup(line.fen);
        const int depth = line.counts.size() >= 3 && line.counts[1].second <= 2000 ? 3 : 2;
        EXPECT_EQ(ReferencePerft(depth, 0), line.counts[depth - 1].second) << line.fen;
    }
}

// The castling field in both forms, and rights that the placement does not bear out.
struct FieldCase {
    const char* fen;
    int rights;
    const char* rooks;   // the rook squares of the rights, white king side first
};

TEST_F(Chess960Test, ReadsXFenAndShredderFen) {
    const FieldCase cases[] = {
        {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", 15, "g1 b1 g8 b8"},
        {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1", 15, "g1 b1 g8 b8"},
        // K names the outermost rook; the inner one needs its file.
        {"4k3/8/8/8/8/8/8/4KRR1 w K - 0 1", 1, "g1"},
        {"4k3/8/8/8/8/8/8/4KRR1 w F - 0 1", 1, "f1"},
        // A file without an own rook, a rook on the king's file or beyond the rank: dropped.
        {"4k3/8/8/8/8/8/8/4K2R w G - 0 1", 0, ""},
        {"r3k3/8/8/8/8/8/8/4K2R w Hb - 0 1", 1, "h1"},
        {"4k3/8/8/8/8/8/4K3/R6R w HA - 0 1", 0, ""},
        // The field cut short grants the outermost rooks.
        {"rk5r/8/8/8/8/8/8/RK5R w", 15, "h1 a1 h8 a8"},
    };
    for (const FieldCase& c : cases) {
        Setup(c.fen);
        EXPECT_EQ(pos.castleRights[0], c.rights) << c.fen;
        std::string rooks;
        for (int right = WhiteKingSideRight; right <= BlackQueenSideRight; right <<= 1) {
            if (!(pos.castleRights[0] & right)) continue;
            if (!rooks.empty()) rooks += ' ';
            char name[3] = {};
            SquareName(CastlingRules[RightIndex(right)].rookFrom, name);
            rooks += name;
        }
        EXPECT_EQ(rooks, c.rooks) << c.fen;
    }
}

TEST_F(Chess960Test, StandardModeReadsOnlyTheStandardLetters) {
    Chess960 = false;
    Setup("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1");   // G is no standard letter: every right
    EXPECT_EQ(pos.castleRights[0], 0);                   // the placement allows, which is none
    Setup("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1");
    EXPECT_EQ(pos.castleRights[0], 15);
}

// Coordinates write castling as the king taking its rook and read it so; the king's own step
// to the same square stays a king step.
TEST_F(Chess960Test, CastlingInCoordinatesIsTheKingTakingItsRook) {
    Setup("4k3/8/8/8/8/8/8/R4K1R w HA - 0 1");
    const Move kingSide = MakeMoveWord(Sq("f1"), Sq("g1"), 0, White + King, CastleKingSide);
    const Move queenSide = MakeMoveWord(Sq("f1"), Sq("c1"), 0, White + King, CastleQueenSide);
    EXPECT_STREQ(MoveToCoordinate(kingSide), "f1h1");
    EXPECT_STREQ(MoveToCoordinate(queenSide), "f1a1");
    const MoveEntry* end = rootMoves + rootMoveCount;
    EXPECT_EQ(ParseMove("f1h1", rootMoves, end) & int32_t(MoveWithoutFlags), int32_t(kingSide));
    EXPECT_EQ(ParseMove("O-O-O", rootMoves, end) & int32_t(MoveWithoutFlags), int32_t(queenSide));
    EXPECT_EQ(ParseMove("f1g1", rootMoves, end) & int32_t(MoveWithoutFlags), int32_t(MakeMoveWord(Sq("f1"), Sq("g1"), 0, White + King)));
    EXPECT_STREQ(MoveToSan(kingSide, 1), "O-O");
}

}  // namespace
