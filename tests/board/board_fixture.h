// Shared set-up for the board tests: the tables are built once per test program, and helpers
// that every test file uses.
#pragma once
#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "reference.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

// A square by its name, "e4".
inline Square Sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// The set of the named squares.
inline Bitboard Squares(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* n : names) b |= SquareBit[Sq(n)];
    return b;
}

inline void EnsureBoardTables() {
    static bool ready = false;
    if (ready) return;
    ASSERT_TRUE(AcquireBoardTables());
    InitBoardTables();
    InitPawnSideInfo();
    ready = true;
}

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureBoardTables(); }
    // Sets up a position that must be accepted.
    static void Setup(const std::string& fen) {
        ASSERT_EQ(SetupFromFEN(fen.c_str()), 1) << fen << ": " << fenErrorText;
    }
};

inline std::vector<Move> Moves(MoveEntry* begin, MoveEntry* end) {
    std::vector<Move> v;
    for (MoveEntry* e = begin; e != end; e++) v.push_back(e->move);
    return v;
}

// The legal moves as the engine generates them at a node.
inline std::vector<Move> LegalMoveList(int ply = 0) {
    MoveEntry list[MaxListMoves];
    MoveEntry* end = GenerateLegal(list, ply);
    return Moves(list, end);
}

// Coordinate form: e2e4, e7e8q.
inline std::string Coord(Move m) {
    std::string s;
    s += char('a' + FileOf(MoveFrom(m)));
    s += char('1' + RankOf(MoveFrom(m)));
    s += char('a' + FileOf(MoveTo(m)));
    s += char('1' + RankOf(MoveTo(m)));
    if (MoveKind(m) == Promotion) s += " p nkbrq"[MovePromotion(m)];
    return s;
}

inline std::string CoordList(const std::vector<Move>& moves) {
    std::string s;
    for (Move m : moves) {
        if (!s.empty()) s += ' ';
        s += Coord(m);
    }
    return s;
}

// The tree to the depth node by node against the plain board-array generator; its leaf count.
inline uint64_t ReferencePerft(int depth, int ply) {
    std::vector<Move> expected = reference::LegalMoves(ply), generated = LegalMoveList(ply);
    std::sort(expected.begin(), expected.end());
    std::sort(generated.begin(), generated.end());
    EXPECT_EQ(CoordList(generated), CoordList(expected)) << "at ply " << ply;
    if (depth == 1) return generated.size();
    uint64_t nodes = 0;
    for (Move m : generated) {
        MakeMove(m, ply);
        nodes += ReferencePerft(depth - 1, ply + 1);
        UnmakeMove(m, ply);
    }
    return nodes;
}
