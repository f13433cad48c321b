// Piece-square tables of the pieces and the endgame king tables, from white's side, indexed by
// square (a1 = 0). A black man on s reads the white entry of s ^ 56.
#pragma once
#include "sides.h"
#include <array>

namespace psqt_detail {
// The wing king tables have three kinds of rank: edge ranks (1, 8), next-to-edge (2, 7), centre.
constexpr SquareTable FromRankClasses(const std::array<int8_t, 8>& edge,
                                      const std::array<int8_t, 8>& second,
                                      const std::array<int8_t, 8>& centre) {
    SquareTable t{};
    for (int s = 0; s < 64; ++s) {
        int rank = s >> 3, file = s & 7;
        bool isEdge = rank == 0 || rank == 7;
        bool isSecond = rank == 1 || rank == 6;
        t[s] = isEdge ? edge[file] : isSecond ? second[file] : centre[file];
    }
    return t;
}

constexpr SquareTable FileMirror(const SquareTable& t) {
    SquareTable m{};
    for (int s = 0; s < 64; ++s) m[s] = t[s ^ 7];
    return m;
}
}  // namespace psqt_detail

inline constexpr SquareTable KnightSquareTable = FromDiagram({
    -12,  -8,  -3,   2,   2,  -3,  -8, -12,
     -8,   4,   5,   5,   5,   4,   4,  -8,
     -4,   6,  10,  16,  16,   6,   6,  -4,
     -3,   4,   8,  12,  12,   4,   4,  -3,
     -3,   3,   6,   8,   8,   3,   3,  -3,
     -8,   5,   8,   7,   7,   8,   5,  -8,
     -8,   2,   2,   4,   2,   2,   2,  -8,
    -12, -10,  -6,  -4,  -4,  -6, -12, -12,
});

inline constexpr SquareTable BishopSquareTable = FromDiagram({
    -12, -12,  -5,  -4,  -4,  -5, -12, -12,
    -12,  -2,  -1,   0,   0,  -1,  -2, -12,
     -5,  -1,   6,   8,   8,   6,  -1,  -5,
     -4,   6,   6,   6,   6,   6,   6,  -4,
     -3,   0,   6,   6,   6,   4,   0,  -4,
     -4,   1,   6,  -2,  -2,   6,  -1,  -5,
     -6,   6,  -2,   0,   4,  -2,   6,  -6,
     -6,  -6, -12,  -4,  -4, -12,  -6,  -6,
});

inline constexpr SquareTable RookSquareTable = FromDiagram({
      4,   4,   6,   6,   6,   6,   4,   4,
      4,   5,   6,   8,   8,   6,   5,   4,
      0,   1,   4,   6,   6,   4,   1,   0,
      0,   1,   4,   6,   6,   4,   1,   0,
      0,   1,   4,   6,   6,   4,   1,   0,
      0,   1,   4,   6,   6,   4,   1,   0,
      0,   1,   4,   6,   6,   4,   1,   0,
      0,   2,   5,   8,   8,   5,   2,   0,
});

inline constexpr SquareTable QueenSquareTable = FromDiagram({
     -8,  -7,  -6,  -4,  -4,  -6,  -7,  -8,
    -12,  -2,   2,   2,   2,   2,  -2, -12,
     -6,   2,   3,   4,   4,   3,   2,  -6,
     -4,   2,   4,   8,   8,   4,   2,  -4,
     -4,   2,   4,   8,   8,   4,   2,  -4,
     -6,   2,   3,   4,   4,   9,   2,  -6,
     -7,  -2,   6,   2,   2,   2,  -2,  -7,
     -8,  -7,  -6,  -4,  -4,  -6,  -7,  -8,
});

// Piece-square table by piece type (knight 3, bishop 5, rook 6, queen 7); other types are zero.
inline constexpr std::array<SquareTable, 8> PieceSquareTable = {
    SquareTable{}, SquareTable{}, SquareTable{}, KnightSquareTable,
    SquareTable{}, BishopSquareTable, RookSquareTable, QueenSquareTable,
};

// King centralisation in the endgame. Each table is its own rank mirror, so both kings read it
// at their own square. The centre table serves pawns on both wings or no pawns at all.
inline constexpr SquareTable CentreKingTable = FromDiagram({
    -24, -16,  -8,  -4,  -4,  -8, -16, -24,
    -12,  -8,   0,   4,   4,   0,  -8, -12,
    -12,  -8,   4,   8,   8,   4,  -8, -12,
    -12,  -8,   4,  12,  12,   4,  -8, -12,
    -12,  -8,   4,  12,  12,   4,  -8, -12,
    -12,  -8,   4,   8,   8,   4,  -8, -12,
    -12,  -8,   0,   4,   4,   0,  -8, -12,
    -24, -16,  -8,  -4,  -4,  -8, -16, -24,
});

// Pawns only on files a to d: the king belongs on the queenside.
inline constexpr SquareTable QueensideKingTable = psqt_detail::FromRankClasses(
    {-12, -8, -8, -8, -12, -20, -28, -36},
    { -4,  0,  0,  0,  -4, -12, -20, -28},
    {  0, 12, 12, 12,   0,  -8, -16, -24});

// Pawns only on files e to h.
inline constexpr SquareTable KingsideKingTable = psqt_detail::FileMirror(QueensideKingTable);

// Piece-square values of all knights, bishops, rooks and queens, white-relative: the sum the
// position keeps of PieceSquareValue (built from these tables).
int PieceSquareSum();
// Endgame king centralisation, white-relative, with the table the pawns of both colours choose.
int KingCentralisation();
