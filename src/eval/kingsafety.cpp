#include "kingsafety.h"
#include "sides.h"

int16_t KingDangerTable[32];
uint8_t AttackPatternTable[128];

namespace {

// Danger of the king's square itself, white's view.
constexpr SquareTable BaseDanger = FromDiagram({
    4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4,
    3, 3, 3, 3, 3, 3, 3, 3,
    2, 1, 1, 1, 1, 1, 1, 2,
    2, 0, 0, 0, 0, 0, 0, 2,
});

constexpr int ShelterTable[16] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18};

// The danger curve: gentle up to the first knee, steep up to the second, then a plateau that
// jumps past the steep part's last value.
constexpr int DangerSlopeLow = 2, DangerKneeLow = 4, DangerSlopeHigh = 24, DangerKneeHigh = 12;

// King squares on the first two ranks of the a-, b-, c-, f-, g- and h-files, where pawns shelter.
constexpr Bitboard ShelteredKingSquares = 0xE7E7ULL;
constexpr int QueenFlag = 0x20, KingFlag = 0x40;

// A slider of either colour standing right behind x, seen from z, that would join x's attack on z.
Bitboard SliderBehind(Square x, Square z) {
    const int d = Direction[x][z];
    if (!d) return 0;
    const Bitboard beyond = RayToward(x, -d) & Occupancy();
    if (!beyond) return 0;
    const Square first = -d > 0 ? LowestSquare(beyond) : HighestSquare(beyond);
    const bool straight = d == 1 || d == -1 || d == 8 || d == -8;
    return SquareBit[first] & (straight ? OrthogonalSliders() : DiagonalSliders());
}

int PatternIndex(Bitboard x, int enemy) {
    const Bitboard* e = pos.pieceBB + enemy;
    int j = PopCount(x & e[Pawn]) + 4 * PopCount(x & (e[Knight] | e[Bishop] | e[Rook]));
    if (x & e[Queen]) j |= QueenFlag;
    if (x & e[King]) j |= KingFlag;
    return j & 127;
}

}  // namespace

void InitKingSafetyTables() {
    for (int i = 0; i < 32; ++i) {
        if (i <= DangerKneeLow) KingDangerTable[i] = int16_t(DangerSlopeLow * i);
        else if (i < DangerKneeHigh)
            KingDangerTable[i] = int16_t(DangerSlopeLow * DangerKneeLow + DangerSlopeHigh * (i - DangerKneeLow));
        else KingDangerTable[i] = int16_t(DangerSlopeLow * DangerKneeLow + DangerSlopeHigh * DangerKneeHigh);
    }
    for (int j = 0; j < 128; ++j) {
        const int a = (j & 3) + ((j & KingFlag) ? 1 : 0), m = (j >> 2) & 7, q = (j & QueenFlag) ? 1 : 0;
        int entry = 0;
        if (m >= 1) entry = (a >= 1) + (m >= 2) + q;
        else if (a >= 1) entry = (a >= 2) + q;
        AttackPatternTable[j] = uint8_t(entry);
    }
}

Bitboard AttackersOf(Square s) {
    const Bitboard* bb = pos.pieceBB;
    return (BlackPawnAttacks[s] & bb[Pawn]) | (WhitePawnAttacks[s] & bb[Black | Pawn]) |
           (KnightAttacks[s] & (bb[Knight] | bb[Black | Knight])) | (KingAttacks[s] & (bb[King] | bb[Black | King])) |
           (BishopAttacksFrom(s) & DiagonalSliders()) | (RookAttacksFrom(s) & OrthogonalSliders());
}

int KingSafety(int side, const PawnInfo& info) {
    const int enemy = Opponent(side);
    const Square k = KingSquareOf(side);
    const int kingRank = RelativeRank(side, k);
    int danger = BaseDanger[RelativeSquare(side, k)];
    Bitboard x = 0;
    for (Bitboard zone = KingAttacks[k]; zone;) {
        const Square z = PopLowest(zone);
        const Bitboard a = AttackersOf(z) & ~SquareBit[k];
        const Bitboard enemyAttackers = a & MenOf(enemy);
        const bool higher = RelativeRank(side, z) > kingRank;
        if (enemyAttackers) {
            x |= a;
            danger += (a & MenOf(side)) ? 1 : 2;
            if (higher) {
                if (!(MenOf(side) & SquareBit[z])) danger += 1;
                for (Bitboard e = enemyAttackers; e;) x |= SliderBehind(PopLowest(e), z);
            }
        }
        if (higher && RelativeRank(side, z) < 7) x |= AttackersOf(z + Forward(side));
    }
    int term = -KingDangerTable[danger + AttackPatternTable[PatternIndex(x, enemy)]];
    if ((ShelteredKingSquares >> RelativeSquare(side, k)) & 1) {
        const uint8_t shelter = side ? info.blackShelter : info.whiteShelter;
        term += ShelterTable[FileOf(k) >= 5 ? shelter & 15 : shelter >> 4];
    }
    return term;
}
