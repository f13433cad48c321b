// King safety before the endgame: every neighbour of the king the enemy reaches adds danger, more
// where only the king guards it or, on the rank ahead, where no own man stands; the enemy men
// attacking them add more, read off a curve that steepens, and a wing king's pawn shelter gives
// some back. The attacker sets that other terms use are built here too.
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
    return NearestBeyond(x, -d, Occupancy()) & (IsOrthogonalDirection(d) ? OrthogonalSliders() : DiagonalSliders());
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

namespace {

// The squares around a king the danger is counted on: its neighbours, those on the rank ahead,
// and the squares one step further on.
struct KingRegion {
    Bitboard zone, ahead, beyond;
};

// The neighbours of each square on the rank ahead of it and the squares one step further on, by
// side (index 0 white, 1 black): a table, since working them out takes shifts by a variable
// count, which the 32-bit build has no single instruction for.
struct AheadSets {
    Bitboard ahead[2][64], beyond[2][64];
};

constexpr AheadSets BuildAheadSets() {
    AheadSets t{};
    for (int side = 0; side < 2; ++side)
        for (Square k = 0; k < 64; ++k) {
            const int rank = RankOf(k) + (side ? -1 : 1);
            if (rank < 0 || rank > 7) continue;
            for (int file = FileOf(k) - 1; file <= FileOf(k) + 1; ++file) {
                if (file < 0 || file > 7) continue;
                t.ahead[side][k] |= Bitboard(1) << (rank * 8 + file);
            }
            t.beyond[side][k] = side ? t.ahead[side][k] >> 8 : t.ahead[side][k] << 8;
        }
    return t;
}
constexpr AheadSets KingAhead = BuildAheadSets();

template <int Side> KingRegion RegionOf(Square k) {
    return {KingAttacks[k], KingAhead.ahead[SideIndex(Side)][k], KingAhead.beyond[SideIndex(Side)][k]};
}

// What the men of one side reach, and which of them attack the other king's neighbours or the
// squares beyond: each man's attack set is at hand here, so asking whether it meets that region
// costs far less than finding the attackers of each square of it afterwards. The attackers are
// counted for the pattern on the way: a pawn one, a knight, bishop or rook four, the queen and
// the king by their flags.
struct SideReach {
    Bitboard reachWithoutKing, attackers;
    int count, flags;
};

template <int Side> SideReach ReachOf(Bitboard region) {
    const Bitboard* own = pos.pieceBB + Side;
    const Bitboard pawns = own[Pawn];
    SideReach r;
    // Side's pawns attack the region from the squares an enemy pawn there would attack.
    r.reachWithoutKing = PawnCapturesOf<Side>(pawns);
    r.attackers = pawns & PawnCapturesOf<Opponent(Side)>(region);
    r.count = r.attackers ? PopCount(r.attackers) : 0;
    r.flags = 0;
    auto add = [&](Square s, Bitboard attacks, int count, int flag) {
        r.reachWithoutKing |= attacks;
        if (attacks & region) {
            r.attackers |= SquareBit[s];
            r.count += count;
            r.flags |= flag;
        }
    };
    for (Bitboard b = own[Knight]; b;) {
        const Square s = PopLowest(b);
        add(s, KnightAttacks[s], 4, 0);
    }
    for (Bitboard b = own[Bishop]; b;) {
        const Square s = PopLowest(b);
        add(s, BishopAttacksFrom(s), 4, 0);
    }
    for (Bitboard b = own[Rook]; b;) {
        const Square s = PopLowest(b);
        add(s, RookAttacksFrom(s), 4, 0);
    }
    for (Bitboard b = own[Queen]; b;) {
        const Square s = PopLowest(b);
        add(s, QueenAttacksFrom(s), 0, QueenFlag);
    }
    const Square k = KingSquareOf(Side);
    if (KingAttacks[k] & region) {
        r.attackers |= SquareBit[k];
        r.flags |= KingFlag;
    }
    return r;
}

// Only the enemy men attacking the king's region count in the pattern; every one of them attacks
// a square the enemy reaches, so the region's attackers are exactly the attackers of its squares
// the enemy reaches. A slider right behind an attacker of a square ahead joins them.
template <int Side>
int KingSafetyOf(const PawnInfo& info, const KingRegion& region, Bitboard ownReach, const SideReach& enemy) {
    constexpr int them = Opponent(Side);
    const Square k = KingSquareOf(Side);
    const Bitboard enemyReach = enemy.reachWithoutKing | KingAttacks[KingSquareOf(them)];
    int danger = BaseDanger[RelativeSquare(Side, k)];
    // Only an enemy slider that is not an attacker already can join from behind, and only one on
    // a line through the square ahead: mostly there is none, and the attackers of the square
    // need not be looked up.
    const Bitboard hidden = (DiagonalSliders() | OrthogonalSliders()) & MenOf(them) & ~enemy.attackers;
    Bitboard behind = 0;
    for (Bitboard attacked = region.zone & enemyReach; attacked;) {
        const Square z = PopLowest(attacked);
        danger += (ownReach & SquareBit[z]) ? 1 : 2;
        if (region.ahead & SquareBit[z]) {
            if (!(MenOf(Side) & SquareBit[z])) danger += 1;
            if (!(hidden & QueenRays[z])) continue;
            for (Bitboard e = AttackersOfSide<them>(z); e;) behind |= SliderBehind(PopLowest(e), z);
        }
    }
    int count = enemy.count, flags = enemy.flags;
    if (const Bitboard joining = behind & hidden) {
        const Bitboard* e = pos.pieceBB + them;
        count += 4 * PopCount(joining & (e[Bishop] | e[Rook]));
        if (joining & e[Queen]) flags |= QueenFlag;
    }
    int term = -KingDangerTable[danger + AttackPatternTable[(count | flags) & 127]];
    if ((ShelteredKingSquares >> RelativeSquare(Side, k)) & 1) {
        const uint8_t shelter = Side ? info.blackShelter : info.whiteShelter;
        term += ShelterTable[FileOf(k) >= 5 ? shelter & 15 : shelter >> 4];
    }
    return term;
}

}  // namespace

void KingSafetyOfBoth(const PawnInfo& info, int (&terms)[2]) {
    const KingRegion white = RegionOf<White>(KingSquareOf(White)), black = RegionOf<Black>(KingSquareOf(Black));
    const SideReach whiteMen = ReachOf<White>(black.zone | black.beyond);
    const SideReach blackMen = ReachOf<Black>(white.zone | white.beyond);
    terms[0] = KingSafetyOf<White>(info, white, whiteMen.reachWithoutKing, blackMen);
    terms[1] = KingSafetyOf<Black>(info, black, blackMen.reachWithoutKing, whiteMen);
}

int KingSafety(int side, const PawnInfo& info) {
    int terms[2];
    KingSafetyOfBoth(info, terms);
    return terms[SideIndex(side)];
}
