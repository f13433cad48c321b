// Shared set-up for the search tests: the tables the search needs, built once per program, and
// fixed-depth searches of positions.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "io/output.h"
#include "io/timecontrol.h"
#include "search/interrupt.h"
#include "search/records.h"
#include "search/searchoptions.h"
#include "search/think.h"
#include "search/tt.h"
#include "settings_fixture.h"

inline void EnsureSearchTables() {
    static bool ready = false;
    if (ready) return;
    ASSERT_TRUE(AcquireBoardTables());
    InitBoardTables();
    InitPawnSideInfo();
    InitEvalTables();
    hashMegabytes = 16;
    ASSERT_EQ(0, AllocateTT());
    ready = true;
}

// Every search test starts from the same settings and table and leaves them as it found them.
class SearchTest : public SettingsTest {
protected:
    void SetUp() override {
        EnsureSearchTables();
        if (TTEntryCount() == 0) {   // another test program's fixture may have freed it
            hashMegabytes = 16;
            ASSERT_EQ(0, AllocateTT());
        }
        SettingsTest::SetUp();   // the search settings stay the program's own
        PostMode = PostOff;
        XboardMode = 1;
        SetDepthLimit(TimeControl, 0);
    }
    static void Setup(const std::string& fen) {
        ASSERT_EQ(1, SetupFromFEN(fen.c_str())) << fen << ": " << fenErrorText;
    }
    // Searches the set-up position to a fixed depth; the move in coordinates.
    static std::string SearchToDepth(int depth) {
        SetFixedDepth(TimeControl, depth);
        const Move m = Think();
        return m ? MoveToCoordinate(m) : "none";
    }
    static std::string Search(const std::string& fen, int depth) {
        Setup(fen);
        return SearchToDepth(depth);
    }
    // The root-list move with this coordinate text, or 0.
    static Move RootMove(const std::string& coordinate) {
        for (int i = 0; i < rootMoveCount; ++i)
            if (coordinate == MoveToCoordinate(rootMoves[i].move)) return rootMoves[i].move;
        return 0;
    }
    // Plays moves given in coordinates as game moves.
    static void Play(const std::vector<std::string>& moves) {
        for (const std::string& text : moves) {
            const Move m = RootMove(text);
            ASSERT_NE(0u, m) << text;
            PlayGameMove(m);
        }
    }
    // Makes the search's records ready for a node searched directly at ply 1.
    static void PrepareNode(int ply = 1) {
        for (int p = 0; p <= ply; ++p) {
            plyStack[p].listBegin = moveStack;
            plyStack[p].currentMove = 0;
            plyStack[p].extFlags = 0;
            plyStack[p].keyAt = 0;
        }
        pos.castleRights[ply] = pos.castleRights[0];
        pos.epSquare[ply] = pos.epSquare[0];
        pos.fiftyCount[ply] = pos.fiftyCount[0];
        plyStack[0].keyAt = pos.hashKey;
        plyStack[ply].keyAt = pos.hashKey;
        plyStack[ply].inCheck = SideToMoveInCheck();
        if (plyStack[ply].inCheck) plyStack[ply].listEnd = GenerateEvasions(moveStack, ply);
        abortSearch = 0;
        pollCounter = 0;
        nodeCount = 0;
        iterationDepth = 8;
        SetFixedDepth(TimeControl, 8);
        RebuildPieceValues();
    }
};
