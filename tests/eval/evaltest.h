// Test scaffolding of the evaluation: the start-up tables and a direct position loader.
#pragma once
#include <cctype>
#include <cstring>
#include <string>

#include "board/position.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/pawnhash.h"
#include "../board/board_fixture.h"   // EnsureBoardTables

// Builds the board and evaluation tables once per test program (any test may call it).
inline void EnsureEvalTables() {
    static bool built = false;
    if (built) return;
    EnsureBoardTables();
    InitEvalTables();
    if (!PawnHashTable) AcquirePawnHash();
    built = true;
}

// Places the men of a FEN text with AddPiece and takes side to move, castling rights and the
// en-passant square as written (no legality checks beyond PositionIsConsistent, so that positions
// the game set-up refuses, such as a mate, can be evaluated too). engineSide becomes the side not
// to move, as after a set-up. Returns PositionIsConsistent().
inline bool LoadFen(const std::string& fen) {
    EnsureEvalTables();
    std::memset(&pos, 0, sizeof pos);
    size_t i = 0;
    int rank = 7, file = 0;
    static const char Letters[] = " PKN BRQ pkn brq";
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        char c = fen[i];
        if (c == '/') { --rank; file = 0; continue; }
        if (c >= '1' && c <= '8') { file += c - '0'; continue; }
        const char* p = std::strchr(Letters, c);
        if (!p || c == ' ' || rank < 0 || file > 7) return false;
        Square s = rank * 8 + file++;
        int code = int(p - Letters);
        AddPiece(code, s);
        if (TypeOf(code) == King) pos.kingSquare[code >> 3] = s;
    }
    auto field = [&]() {
        while (i < fen.size() && fen[i] == ' ') ++i;
        size_t start = i;
        while (i < fen.size() && fen[i] != ' ') ++i;
        return fen.substr(start, i - start);
    };
    pos.sideToMove = field() == "b" ? Black : White;
    for (char c : field()) {
        if (c == 'K') pos.castleRights[0] |= WhiteKingSideRight;
        if (c == 'Q') pos.castleRights[0] |= WhiteQueenSideRight;
        if (c == 'k') pos.castleRights[0] |= BlackKingSideRight;
        if (c == 'q') pos.castleRights[0] |= BlackQueenSideRight;
    }
    std::string ep = field();
    if (ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h') pos.epSquare[0] = (ep[1] - '1') * 8 + (ep[0] - 'a');
    pos.hashKey ^= CastleEpKey[pos.castleRights[0]] ^ CastleEpKey[pos.epSquare[0]];
    if (pos.sideToMove == Black) pos.hashKey ^= SideKey();
    pos.moveNumber = 1;
    engineSide = Opponent(pos.sideToMove);
    return PositionIsConsistent(0);
}
