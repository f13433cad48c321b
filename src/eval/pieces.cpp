// The terms of knights, bishops, rooks and queens beyond their piece-square values: knight
// outposts, mobility read from the rotated occupancies, rooks on open files, behind passers and
// on the seventh rank, and the known traps of bishops, knights and rooks shut in by their king.
#include "pieces.h"
#include "evaluate.h"
#include "kingsafety.h"
#include "sides.h"
#include <initializer_list>

namespace {

constexpr SquareTable Outpost = FromDiagram({
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 4,  8,  8, 4, 0, 0,
    0, 4, 8, 12, 12, 8, 4, 0,
    0, 0, 6, 10, 10, 6, 0, 0,
    0, 0, 0,  4,  4, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
    0, 0, 0,  0,  0, 0, 0, 0,
});

constexpr int TrappedBishopPenalty = 160, TrappedKnightPenalty = 120, ShutInRookPenalty = 32;
constexpr int BlockadeBonus = 9;
constexpr int BishopMobilityWeight = 3, RookMobilityWeight = 2;
constexpr int RookBehindPasserBonus = 32, HalfOpenFileBonus = 4, OpenFileBonus = 12, DoubledOpenFileBonus = 8;
constexpr int SeventhRankBonus = 24, SeventhRankDoubledBonus = 12;

// Squares in white's view; black reads them through RelativeSquare.
enum : Square {
    A1 = 0, B1 = 1, C1 = 2, F1 = 5, G1 = 6, H1 = 7,
    C2 = 10, F2 = 13,
    A6 = 40, B6 = 41, C6 = 42, D6 = 43, E6 = 44, F6 = 45, G6 = 46, H6 = 47,
    A7 = 48, B7 = 49, C7 = 50, F7 = 53, G7 = 54, H7 = 55,
    A8 = 56, B8 = 57, G8 = 62, H8 = 63,
};

struct BishopTrap { Square bishop, block; };
constexpr BishopTrap BishopTraps[4] = {{A7, B6}, {H7, G6}, {B8, C7}, {G8, F7}};

int Mobility(const int32_t (*table)[128], Square s, Bitboard rotated, int shift) {
    return table[s][(rotated >> shift) & 127];
}
int RankMobilityOf(Square s) { return Mobility(RankMobility, s, Occupancy(), s & 56); }
int FileMobilityOf(Square s) { return Mobility(FileMobility, s, pos.occRot90, FileOf(s) * 8); }
int DiagMobilityOr(Square s) {
    return Mobility(DiagA1H8Mobility, s, pos.occDiagA1H8, DiagA1H8Shift[s]) |
           Mobility(DiagA8H1Mobility, s, pos.occDiagA8H1, DiagA8H1Shift[s]);
}

// The squares the traps below can catch a bishop or a knight on, in white's view: most positions
// have no such man, and one test of these sets spares every trap's square-by-square checks.
constexpr Bitboard TrapSet(std::initializer_list<Square> whiteView, int side) {
    Bitboard set = 0;
    for (Square s : whiteView) set |= Bitboard(1) << RelativeSquare(side, s);
    return set;
}
constexpr Bitboard BishopTrapSquares[2] = {TrapSet({A7, H7, B8, G8}, White), TrapSet({A7, H7, B8, G8}, Black)};
constexpr Bitboard KnightTrapSquares[2] = {TrapSet({A7, H7, A8, H8}, White), TrapSet({A7, H7, A8, H8}, Black)};

// Trapped pieces of side, good for side (so never positive).
int TrappedOf(int side, int phase) {
    const int enemy = Opponent(side);
    auto at = [&](Square whiteView) { return RelativeSquare(side, whiteView); };
    auto has = [&](int code, Square whiteView) { return pos.board[at(whiteView)] == code; };
    const int enemyPawn = Pawn | enemy;
    int t = 0;
    if (pos.pieceBB[Bishop | side] & BishopTrapSquares[SideIndex(side)])
        for (const BishopTrap& trap : BishopTraps)
            if (has(Bishop | side, trap.bishop) && has(enemyPawn, trap.block) && !PieceCanBeWon(at(trap.block)))
                t -= TrappedBishopPenalty;

    auto attackedByEnemy = [&](Square whiteView) { return (AttackersOf(at(whiteView)) & MenOf(enemy)) != 0; };
    const int knight = Knight | side;
    if (pos.pieceBB[knight] & KnightTrapSquares[SideIndex(side)]) {
        if (has(knight, A7) && has(enemyPawn, B7) && (has(enemyPawn, A6) || has(enemyPawn, C6))) t -= TrappedKnightPenalty;
        if (has(knight, H7) && has(enemyPawn, G7) && (has(enemyPawn, F6) || has(enemyPawn, H6))) t -= TrappedKnightPenalty;
        if (has(knight, A8) && (has(enemyPawn, A7) || has(enemyPawn, C7)) && attackedByEnemy(C7)) t -= TrappedKnightPenalty;
        if (has(knight, H8) && (has(enemyPawn, F7) || has(enemyPawn, H7)) && attackedByEnemy(F7)) t -= TrappedKnightPenalty;
    }

    if (phase >= PhaseEndgame) {
        const Square k = RelativeSquare(side, KingSquareOf(side));
        auto rookOn = [&](Square whiteView) { return has(Rook | side, whiteView); };
        if (k == F1 || k == G1) {
            const Square lowestRook = rookOn(G1) ? G1 : H1;
            if ((rookOn(G1) || rookOn(H1)) && k < lowestRook) t -= ShutInRookPenalty;
        } else if (k == B1 || k == C1) {
            const Square highestRook = rookOn(B1) ? B1 : A1;
            if ((rookOn(A1) || rookOn(B1)) && highestRook < k) t -= ShutInRookPenalty;
        }
    }
    return t;
}

// Side's seventh rank, and whether there is something to attack on it: the enemy king on the
// last rank or enemy pawns on the seventh.
constexpr Bitboard SeventhRanks[2] = {Rank7Mask, Rank2Mask};
template <int Side> bool SeventhHasTargets() {
    constexpr int enemy = Opponent(Side);
    return RelativeRank(Side, KingSquareOf(enemy)) == 7 || (PawnsOf(enemy) & SeventhRanks[SideIndex(Side)]);
}

// The bonus of a rook or queen on its seventh rank with targets there, more when another of its
// side's majors (in `majors`) stands on that rank and sees it.
int SeventhRankBonusOf(Square s, Bitboard majors) {
    return SeventhRankBonus + ((RankLookup(s) & majors) ? SeventhRankDoubledBonus : 0);
}

template <int Side> int SeventhRank(Square s) {
    if (!(SquareBit[s] & SeventhRanks[SideIndex(Side)]) || !SeventhHasTargets<Side>()) return 0;
    return SeventhRankBonusOf(s, pos.pieceBB[Rook | Side] | pos.pieceBB[Queen | Side]);
}

// The terms of one piece, written once for each colour so that the colour's squares and sets
// are constants where every piece of the evaluation passes.
template <int Side> int KnightTermOf(Square s) {
    constexpr int enemy = Opponent(Side);
    const int c = Outpost[RelativeSquare(Side, s)];
    if (c == 0) return 0;
    const Bitboard enemyPawns = PawnsOf(enemy);
    if (enemyPawns & AttackSpan(Side, s)) return 0;
    int term = c;
    const Bitboard defenders = PawnsOf(Side) & PawnDefenceSquares(Side, s);
    if (defenders) {
        term += c;
        const Bitboard sameColour = (LightSquares & SquareBit[s]) ? LightSquares : DarkSquares;
        if (PopCount(defenders) == 2 && !(enemyPawns & FrontSpan(Side, s))) term += 2 * c;
        else if (!((pos.pieceBB[Knight | enemy] | pos.pieceBB[Bishop | enemy]) & sameColour)) term += c;
    }
    const Square rel = RelativeSquare(Side, s);
    if ((rel == D6 || rel == E6) && pos.board[s + Forward(Side)] == (Pawn | enemy)) term += BlockadeBonus;
    return term;
}

int BishopTermOf(Square s) { return BishopMobilityWeight * DiagMobilityOr(s); }

// A rook's terms but the seventh rank's. Marked inline: without it GCC leaves black's copy out of
// PieceTerms as a call, 0.1 % more instructions in the bench.
template <int Side> inline int RookFileTermsOf(Square s, const PawnInfo& info, int phase) {
    int term = phase >= PhaseMiddlegame ? RookMobilityWeight * RankMobilityOf(s) : 0;
    const int file = FileOf(s);
    const uint8_t ownFiles = Side ? info.blackFiles : info.whiteFiles;
    const uint8_t enemyFiles = Side ? info.whiteFiles : info.blackFiles;
    if (ownFiles >> file & 1) {
        if ((info.passedFiles >> file & 1) && (PawnsOf(Side) & FrontSpan(Side, s))) term += RookBehindPasserBonus;
    } else {
        term += HalfOpenFileBonus;
        if (!(enemyFiles >> file & 1)) {
            term += OpenFileBonus;
            if (RookAttacksFrom(s) & pos.pieceBB[Rook | Side]) term += DoubledOpenFileBonus;
        }
    }
    return term;
}

template <int Side> int RookTermOf(Square s, const PawnInfo& info, int phase) {
    return RookFileTermsOf<Side>(s, info, phase) + SeventhRank<Side>(s);
}

int QueenMobilityOf(Square s, int phase) {
    return phase >= PhaseEndgame ? RankMobilityOf(s) | FileMobilityOf(s) | DiagMobilityOr(s) : 0;
}

template <int Side> int QueenTermOf(Square s, int phase) { return QueenMobilityOf(s, phase) + SeventhRank<Side>(s); }

// The squares where a knight of side can score as an outpost, and side's seventh rank.
constexpr Bitboard OutpostSquares(int side) {
    Bitboard set = 0;
    for (Square s = 0; s < 64; ++s)
        if (Outpost[RelativeSquare(side, s)]) set |= Bitboard(1) << s;
    return set;
}
constexpr Bitboard KnightOutposts[2] = {OutpostSquares(White), OutpostSquares(Black)};

// The same sums with the work each piece need not do left out: knights off the outpost squares
// score nothing, queens before the endgame only on the seventh rank, and whether the seventh has
// targets is asked once for all majors there.
template <int Side> int PieceTermsOf(const PawnInfo& info, int phase) {
    const Bitboard majors = pos.pieceBB[Rook | Side] | pos.pieceBB[Queen | Side];
    int sum = 0;
    for (Bitboard b = pos.pieceBB[Knight | Side] & KnightOutposts[SideIndex(Side)]; b;) sum += KnightTermOf<Side>(PopLowest(b));
    for (Bitboard b = pos.pieceBB[Bishop | Side]; b;) sum += BishopTermOf(PopLowest(b));
    for (Bitboard b = pos.pieceBB[Rook | Side]; b;) sum += RookFileTermsOf<Side>(PopLowest(b), info, phase);
    if (phase >= PhaseEndgame)
        for (Bitboard b = pos.pieceBB[Queen | Side]; b;) sum += QueenMobilityOf(PopLowest(b), phase);
    const Bitboard seventh = majors & SeventhRanks[SideIndex(Side)];
    if (seventh && SeventhHasTargets<Side>())
        for (Bitboard b = seventh; b;) sum += SeventhRankBonusOf(PopLowest(b), majors);
    return sum;
}

}  // namespace

bool PieceCanBeWon(Square s) {
    const int p = pos.board[s];
    if (p == 0 || TypeOf(p) == King) return false;
    const int owner = ColourOf(p), enemy = Opponent(owner);
    const Bitboard a = AttackersOf(s);
    const Bitboard* e = pos.pieceBB + enemy;
    if (!(a & MenOf(enemy))) return false;
    if (!(a & MenOf(owner))) return true;
    switch (TypeOf(p)) {
        case Knight:
        case Bishop: return (a & e[Pawn]) != 0;
        case Rook: return (a & (e[Pawn] | e[Knight] | e[Bishop])) != 0;
        case Queen: return (a & (e[Pawn] | e[Knight] | e[Bishop] | e[Rook])) != 0;
        default: return false;
    }
}

int TrappedPieces(int phase) { return TrappedOf(White, phase) - TrappedOf(Black, phase); }

int KnightTerm(int side, Square s) { return side ? KnightTermOf<Black>(s) : KnightTermOf<White>(s); }

int BishopTerm(Square s) { return BishopTermOf(s); }

int RookTerm(int side, Square s, const PawnInfo& info, int phase) {
    return side ? RookTermOf<Black>(s, info, phase) : RookTermOf<White>(s, info, phase);
}

int QueenTerm(int side, Square s, int phase) {
    return side ? QueenTermOf<Black>(s, phase) : QueenTermOf<White>(s, phase);
}

int PieceTerms(const PawnInfo& info, int phase) {
    return PieceTermsOf<White>(info, phase) - PieceTermsOf<Black>(info, phase);
}
