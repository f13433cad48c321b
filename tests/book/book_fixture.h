// Shared set-up for the book tests: the board tests' tables, the book source, and replaying its lines.
#pragma once
#include <gtest/gtest.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "board/position.h"
#include "board/tables.h"
#include "book/book.h"
#include "book/booktable.h"
#include "../board/board_fixture.h"   // EnsureBoardTables

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string BookSourceText() { return ReadText(KOLVA_SOURCE_DIR "/src/book/book.txt"); }

// One position line of the source: the moves played and the book moves with their weights.
struct SourceLine {
    int number;
    std::vector<std::string> path;
    std::vector<std::pair<std::string, int>> choices;
};

inline std::vector<SourceLine> SourceLines() {
    std::vector<SourceLine> lines;
    std::istringstream in(BookSourceText());
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        text = text.substr(0, text.find('#'));
        size_t colon = text.find(':');
        if (colon == std::string::npos) continue;
        SourceLine line{number, {}, {}};
        std::istringstream path(text.substr(0, colon));
        for (std::string t; path >> t;)
            if (t.back() != '.') line.path.push_back(t);
        std::istringstream choices(text.substr(colon + 1));
        for (std::string item; std::getline(choices, item, ',');) {
            std::istringstream f(item);
            std::string move;
            int weight = 0;
            f >> move >> weight;
            line.choices.push_back({move, weight});
        }
        lines.push_back(line);
    }
    return lines;
}

inline int32_t ParseRootMove(const std::string& text) {
    return ParseMove(text.c_str(), rootMoves, rootMoves + rootMoveCount);
}

// Sets up the initial position and plays the moves; false if one is not a legal move.
inline bool PlayLine(const std::vector<std::string>& moves) {
    if (SetupFromFEN(InitialFen) != 1) return false;
    for (const std::string& m : moves) {
        int32_t move = ParseRootMove(m);
        if (move <= 0 || PlayGameMove(Move(move)) != GameGoesOn) return false;
    }
    return true;
}

inline uint64_t GameBookKey() {
    BookPosition p{};
    EXPECT_TRUE(GameBookPosition(p));
    return BookKey(p);
}

inline std::string CoordinateText(uint16_t m) {
    std::string s;
    s += char('a' + (BookMoveFrom(m) & 7));
    s += char('1' + (BookMoveFrom(m) >> 3));
    s += char('a' + (BookMoveTo(m) & 7));
    s += char('1' + (BookMoveTo(m) >> 3));
    return s;
}

// The record's moves as "e2e4 35, d2d4 30, ...".
inline std::string RecordText(const BookRecord& r) {
    std::string s;
    for (int i = 0; i < BookSlots && r.moves[i]; ++i)
        s += (i ? ", " : "") + CoordinateText(r.moves[i]) + " " + std::to_string(r.weights[i]);
    return s;
}

// Tallies of BookMove over many draws, by coordinate text; "" counts the draws with no move.
inline std::map<std::string, int> Tally(int draws, unsigned seed) {
    srand(seed);
    std::map<std::string, int> counts;
    for (int i = 0; i < draws; ++i) {
        Move m = BookMove();
        counts[m ? MoveToCoordinate(m) : ""]++;
    }
    return counts;
}

class BookTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureBoardTables();
        UseBookTable(BookData);
    }
    void TearDown() override { UseBookTable(BookData); }
};
