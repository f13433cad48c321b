#include "psqt.h"
#include "sides.h"
#include <initializer_list>

namespace {
constexpr Bitboard QueensideFiles = 0x0F0F0F0F0F0F0F0Full;   // a to d
constexpr Bitboard KingsideFiles = ~QueensideFiles;          // e to h

int SideSquareSum(int side) {
    int sum = 0;
    for (int type : {Knight, Bishop, Rook, Queen}) {
        const SquareTable& table = PieceSquareTable[type];
        for (Bitboard b = pos.pieceBB[side | type]; b;) sum += table[RelativeSquare(side, PopLowest(b))];
    }
    return sum;
}
}  // namespace

int PieceSquareSum() { return SideSquareSum(White) - SideSquareSum(Black); }

int KingCentralisation() {
    Bitboard pawns = pos.pieceBB[White | Pawn] | pos.pieceBB[Black | Pawn];
    const SquareTable* table = &CentreKingTable;
    if (pawns && !(pawns & QueensideFiles)) table = &KingsideKingTable;
    else if (pawns && !(pawns & KingsideFiles)) table = &QueensideKingTable;
    return (*table)[KingSquareOf(White)] - (*table)[KingSquareOf(Black)];
}
