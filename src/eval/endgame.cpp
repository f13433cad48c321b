// The elementary endings of five men or fewer, told apart by a signature that counts each kind of
// man in two bits. Pawns against the lone king are judged by the square, the opposition and the
// rook-pawn corner; the mates drive the lone king to the edge (with bishop and knight, to a corner
// of the bishop's colour); rook and queen endings bring the kings together.
#include "endgame.h"
#include "board/position.h"
#include "passers.h"
#include "sides.h"
#include <algorithm>
#include <cstdlib>

const int DistanceTable[8] = {32, 32, 20, 14, 9, 5, 2, 0};

namespace {

constexpr int BaseMateBonus = 400;      // a won mating ending outweighs the rest of the terms
constexpr int PawnWinBase = 375;

// Material signature weights by piece code: white pawn, knight, bishop, rook, queen take two
// bits each from bit 0 upward, the black man of the same type the next two bits.
constexpr int SignatureWeight[16] = {0, 1, 0, 16, 0, 256, 4096, 65536,
                                     0, 4, 0, 64, 0, 1024, 16384, 262144};

enum Signature {
    OneWhitePawn = 1, TwoWhitePawns = 2, ThreeWhitePawns = 3,
    OneBlackPawn = 4, TwoBlackPawns = 8, ThreeBlackPawns = 12,
    WhiteKnightPawnVsPawn = 21, BlackKnightPawnVsPawn = 69,
    WhiteBishopKnight = 272, WhiteBishops = 512, BlackBishopKnight = 1088, BlackBishops = 2048,
    WhiteRook = 4096, BlackRook = 16384, WhiteQueen = 65536, WhiteQueenVsRook = 81920,
    BlackQueen = 262144, BlackQueenVsRook = 266240,
};


int EdgeDistance(Square s) {
    int r = RankOf(s), f = FileOf(s);
    return std::min(std::min(r, 7 - r), std::min(f, 7 - f));
}
int DarkCornerDistance(Square s) {    // a1, h8
    int r = RankOf(s), f = FileOf(s);
    return std::min(std::max(r, f), std::max(7 - r, 7 - f));
}
int LightCornerDistance(Square s) {   // a8, h1
    int r = RankOf(s), f = FileOf(s);
    return std::min(std::max(7 - r, f), std::max(r, 7 - f));
}

Square OnlyMan(int code) { return LowestSquare(pos.pieceBB[code]); }
int KingsDistanceBonus() { return DistanceTable[Distance(KingSquareOf(White), KingSquareOf(Black))]; }

// The strong side drives the lone king into a corner of its bishop's colour.
int BishopKnightMate(int strong) {
    Square own = KingSquareOf(strong), lone = KingSquareOf(Opponent(strong));
    bool light = (pos.pieceBB[strong | Bishop] & LightSquares) != 0;
    int corner = light ? LightCornerDistance(lone) : DarkCornerDistance(lone);
    return 3 * DistanceTable[Distance(own, lone)] +
           DistanceTable[Distance(own, OnlyMan(strong | Knight))] - 32 * EdgeDistance(lone) -
           24 * corner + BaseMateBonus;
}

int BishopPairMate(int strong) {
    Square lone = KingSquareOf(Opponent(strong));
    int corner = std::min(DarkCornerDistance(lone), LightCornerDistance(lone));
    return 2 * KingsDistanceBonus() - 24 * EdgeDistance(lone) - 16 * corner + BaseMateBonus;
}

// Knight and pawn against pawn: the knight goes for the enemy pawn, the king escorts its own.
int KnightPawnVsPawn(int strong) {
    return DistanceTable[Distance(OnlyMan(strong | Knight), OnlyMan(Opponent(strong) | Pawn))] +
           DistanceTable[Distance(KingSquareOf(strong), OnlyMan(strong | Pawn))];
}

}  // namespace

int MaterialSignature() {
    int s = 0;
    for (int code = 1; code < 16; ++code) s += SignatureWeight[code] * pos.pieceCount[code];
    return s;
}

int Opposition(int side) {
    Square wk = KingSquareOf(White), bk = KingSquareOf(Black);
    int d = std::abs(RankOf(wk) - RankOf(bk)), f = std::abs(FileOf(wk) - FileOf(bk));
    if (d <= 1 || d > 3 || f > 1) return 1;
    return ((d | f) & 1) ^ (side != pos.sideToMove ? 1 : 0);
}

// Written from white's side: for black every square is rank-mirrored (s ^ 56), so "ahead" is
// toward the own promotion rank and the rook-pawn corners become a1 and h1.
int PawnsVsKing(int side) {
    const Square own = RelativeSquare(side, KingSquareOf(side));
    const Square lone = RelativeSquare(side, KingSquareOf(Opponent(side)));
    const bool toMove = pos.sideToMove == side;
    const int ownRank = RankOf(own), ownFile = FileOf(own);
    Bitboard pawns = pos.pieceBB[side | Pawn];
    if (side == Black) pawns = MirrorRanks(pawns);
    while (pawns) {
        const Square p = HighestSquare(pawns);   // most advanced first
        pawns ^= Bitboard(1) << p;
        if (PromotionPlies(RelativeSquare(side, p)) != 0) return 0;   // the pawn race scores a runaway pawn
        const int rank = RankOf(p), file = FileOf(p);
        if (Distance(own, file + 56) > MovesToPromote(rank)) continue;
        if (Distance(p, lone) < Distance(p, own) - (toMove ? 1 : 0)) continue;
        const int win = PawnWinBase + 3 * ownRank + 3 * rank;
        if (file == 0 || file == 7) {
            if (ownRank == rank) continue;
            // The own king must reach the promotion corner's neighbour before the lone king.
            int loneToCorner = std::max(7 - RankOf(lone), file == 7 ? 7 - FileOf(lone) : FileOf(lone));
            bool besideFile = ownFile == (file == 7 ? 6 : 1);
            if (besideFile && std::max(7 - ownRank, 1) < loneToCorner) return win;
            continue;
        }
        if (ownRank != rank) {
            if (ownRank != rank + 1) return win;
            if (Opposition(side)) return win;
            continue;
        }
        if (toMove && (KingAttacks[own] & KingAttacks[lone]) == 0) return win;
    }
    return 0;
}

int LateEndgameEval() {
    switch (MaterialSignature()) {
        case OneWhitePawn: case TwoWhitePawns: case ThreeWhitePawns: return PawnsVsKing(White);
        case OneBlackPawn: case TwoBlackPawns: case ThreeBlackPawns: return -PawnsVsKing(Black);
        case WhiteRook: case WhiteQueen: case WhiteQueenVsRook: return KingsDistanceBonus();
        case BlackRook: case BlackQueen: case BlackQueenVsRook: return -KingsDistanceBonus();
        case WhiteBishopKnight: return BishopKnightMate(White);
        case BlackBishopKnight: return -BishopKnightMate(Black);
        case WhiteBishops: return BishopPairMate(White);
        case BlackBishops: return -BishopPairMate(Black);
        case WhiteKnightPawnVsPawn: return KnightPawnVsPawn(White);
        case BlackKnightPawnVsPawn: return -KnightPawnVsPawn(Black);
        default: return 0;
    }
}
