// One rule written for white serves black through these: ranks mirror by square ^ 56.
#pragma once
#include "board/position.h"
#include <algorithm>
#include <array>
#include <cstdint>

constexpr int SideIndex(int side) { return side >> 3; }
inline int Forward(int side) { return side ? -8 : 8; }          // one step toward promotion
constexpr Square RelativeSquare(int side, Square s) { return side ? s ^ 56 : s; }
inline int RelativeRank(int side, Square s) { return RankOf(RelativeSquare(side, s)); }
// King moves between two squares.
constexpr int Distance(Square a, Square b) {
    const int ranks = RankOf(a) - RankOf(b), files = FileOf(a) - FileOf(b);
    return std::max(ranks < 0 ? -ranks : ranks, files < 0 ? -files : files);
}
// Moves a pawn on relative rank r needs to promote; the double step saves one from the start.
constexpr int MovesToPromote(int relativeRank) { return relativeRank == 1 ? 5 : 7 - relativeRank; }

inline Bitboard PawnsOf(int side) { return pos.pieceBB[Pawn | side]; }
inline Bitboard MenOf(int side) { return pos.pieceBB[side]; }
inline Square KingSquareOf(int side) { return pos.kingSquare[KingIndex(side)]; }
// The slider slots of pieceBB hold both colours: bishops and queens, rooks and queens.
inline Bitboard DiagonalSliders() { return pos.pieceBB[DiagonalSlot]; }
inline Bitboard OrthogonalSliders() { return pos.pieceBB[OrthogonalSlot]; }

// The set with its ranks mirrored, as square ^ 56 mirrors one square.
inline Bitboard MirrorRanks(Bitboard b) { return __builtin_bswap64(b); }

// Squares diagonally behind s, from which a pawn of side defends s.
inline Bitboard PawnDefenceSquares(int side, Square s) { return PawnAttackSquares(Opponent(side), s); }
inline Bitboard FrontSpan(int side, Square s) { return side ? RaySouth[s] : RayNorth[s]; }
inline Bitboard PassedMask(int side, Square s) { return side ? PassedMaskBlack[s] : PassedMaskWhite[s]; }

inline Bitboard FileBits(int file) { return FileAMask << file; }
// Lowest and highest file of a non-empty file set (a = bit 0).
inline int LowestFile(unsigned files) { return __builtin_ctz(files); }
inline int HighestFile(unsigned files) { return 31 - __builtin_clz(files); }
inline Bitboard AdjacentFiles(int file) {
    return (file > 0 ? FileBits(file - 1) : 0) | (file < 7 ? FileBits(file + 1) : 0);
}
// Squares ahead of s on the two neighbouring files.
inline Bitboard AttackSpan(int side, Square s) { return PassedMask(side, s) & ~FileBits(FileOf(s)); }

// Men of piece units: rooks, knights and bishops count one, queens two.
inline int PieceUnits(int side) {
    return pos.pieceCount[Rook | side] + 2 * pos.pieceCount[Queen | side] + pos.pieceCount[Knight | side] +
           pos.pieceCount[Bishop | side];
}

// Square tables are indexed by square (a1 = 0) and written as diagrams, eighth rank first; the
// diagram row of square s is its rank counted from the top, which is s ^ 56.
using SquareTable = std::array<int8_t, 64>;
constexpr SquareTable FromDiagram(const SquareTable& diagram) {
    SquareTable t{};
    for (int s = 0; s < 64; ++s) t[s] = diagram[s ^ 56];
    return t;
}
