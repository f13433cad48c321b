// The piece-square values as the position sums them: one signed table per piece code, black's
// mirrored and negated, built by the compiler. Also the endgame king's centralisation, whose
// table follows the wing where pawns are left.
#include "psqt.h"
#include "sides.h"

namespace {
constexpr Bitboard QueensideFiles = 0x0F0F0F0F0F0F0F0Full;   // a to d
constexpr Bitboard KingsideFiles = ~QueensideFiles;          // e to h

// White's tables as they are, black's mirrored by rank and negated.
constexpr PieceSquareValues SignedPieceSquareTables() {
    PieceSquareValues t{};
    for (int code = 0; code < 16; ++code)
        for (Square s = 0; s < 64; ++s) {
            const int value = PieceSquareTable[TypeOf(code)][ColourOf(code) ? s ^ 56 : s];
            t[code][s] = int8_t(ColourOf(code) ? -value : value);
        }
    return t;
}
}  // namespace

extern const PieceSquareValues PieceSquareValue = SignedPieceSquareTables();

int PieceSquareSum() { return pos.pieceSquareSum; }

int KingCentralisation() {
    Bitboard pawns = pos.pieceBB[White | Pawn] | pos.pieceBB[Black | Pawn];
    const SquareTable* table = &CentreKingTable;
    if (pawns && !(pawns & QueensideFiles)) table = &KingsideKingTable;
    else if (pawns && !(pawns & KingsideFiles)) table = &QueensideKingTable;
    return (*table)[KingSquareOf(White)] - (*table)[KingSquareOf(Black)];
}
