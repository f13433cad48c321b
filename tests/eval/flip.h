// Colour flip of a position: ranks mirrored, colours swapped, side to move, castling rights,
// en-passant square and engineSide swapped. A colour-blind evaluation scores the flipped
// position the same from the side to move's point of view.
#pragma once
#include <cctype>
#include <string>

#include "evaltest.h"

// FEN text of the current position (placement, side, castling rights and en-passant square of
// ply 0).
inline std::string PositionFen() {
    static const char Letters[] = " PKN BRQ pkn brq";
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            int code = pos.board[rank * 8 + file];
            if (!code) { ++empty; continue; }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += Letters[code];
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    fen += pos.sideToMove == White ? " w " : " b ";
    int rights = pos.castleRights[0];
    std::string castling;
    if (rights & WhiteKingSideRight) castling += 'K';
    if (rights & WhiteQueenSideRight) castling += 'Q';
    if (rights & BlackKingSideRight) castling += 'k';
    if (rights & BlackQueenSideRight) castling += 'q';
    fen += castling.empty() ? "-" : castling;
    fen += ' ';
    Square ep = pos.epSquare[0];
    if (ep) fen += std::string{char('a' + FileOf(ep)), char('1' + RankOf(ep))};
    else fen += '-';
    return fen;
}

inline char SwapCase(char c) { return std::isupper(c) ? char(std::tolower(c)) : char(std::toupper(c)); }

// The FEN text of the colour-flipped position (the fields PositionFen writes).
inline std::string FlipFen(const std::string& fen) {
    size_t end = fen.find(' ');
    std::string placement = fen.substr(0, end), rest = end == std::string::npos ? "" : fen.substr(end);
    std::string flipped;
    size_t start = 0;
    while (true) {   // ranks in reverse order, each with its case swapped
        size_t slash = placement.find('/', start);
        std::string rank = placement.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        for (char& c : rank) c = SwapCase(c);
        flipped = rank + (flipped.empty() ? "" : "/") + flipped;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string ep = "-";
    size_t i = 0;
    auto field = [&]() {
        while (i < rest.size() && rest[i] == ' ') ++i;
        size_t s = i;
        while (i < rest.size() && rest[i] != ' ') ++i;
        return rest.substr(s, i - s);
    };
    // No string is assigned from a literal here: GCC 12 warns falsely on such an assignment.
    const char* side = field() == "b" ? "w" : "b";
    std::string c = field(), e = field(), castling;
    for (char want : std::string("kqKQ"))   // a black right becomes the white one and back
        if (c.find(want) != std::string::npos) castling += SwapCase(want);
    if (castling.empty()) castling += '-';
    if (e.size() == 2) ep = std::string{e[0], char('1' + ('8' - e[1]))};
    return flipped + " " + side + " " + castling + " " + ep;
}

// Replaces the current position by its colour flip, engineSide included.
inline bool LoadFlipped() {
    int engine = engineSide;
    bool ok = LoadFen(FlipFen(PositionFen()));
    engineSide = Opponent(engine);
    return ok;
}
