// Passed pawns as pieces and kings decide them, on top of the pawn structure's own passer terms:
// blocked passers, king escorts, advanced connected pairs, outside passers, and the race of
// passers no king can catch when the enemy has no pieces left, judged by the rule of the square.
#include "passers.h"
#include "pawns.h"
#include "sides.h"
#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

constexpr int PassedBlockedPenalty[8] = {0, 8, 12, 16, 24, 40, 56, 0};
constexpr int PassedKingSupport[8] = {0, 0, 0, 4, 12, 60, 96, 0};
constexpr int OutsidePasserTable[8] = {120, 96, 64, 48, 32, 24, 16, 12};

constexpr int AdvancedPairBonus = 72;          // and as much again when the king cannot catch them
constexpr int RaceBase = 425, RacePerPly = 5;
constexpr int NoRace = 99;

// Rule of the square, white's view: the king squares from which a king catches a white pawn on s,
// for the pawn's side to move (index 0) and for the king's side to move (index 1).
constexpr std::array<std::array<Bitboard, 64>, 2> WhiteSquareRegions = [] {
    std::array<std::array<Bitboard, 64>, 2> t{};
    for (int kingToMove = 0; kingToMove < 2; ++kingToMove)
        for (int s = 8; s < 56; ++s) {
            const int moves = MovesToPromote(s / 8), promotion = 56 + s % 8;
            for (int k = 0; k < 64; ++k)
                if (Distance(k, promotion) <= moves + kingToMove) t[kingToMove][s] |= Bitboard(1) << k;
        }
    return t;
}();

bool KingInSquare(int pawnSide, Square pawn) {
    const int kingSide = Opponent(pawnSide);
    const int kingToMove = pos.sideToMove == kingSide ? 1 : 0;
    const Bitboard region = WhiteSquareRegions[kingToMove][RelativeSquare(pawnSide, pawn)];
    const Square k = KingSquareOf(kingSide);
    return ((pawnSide ? MirrorRanks(region) : region) >> k) & 1;
}

uint8_t PasserFilesOf(int side, const PawnInfo& info) {
    return (side ? info.blackFiles : info.whiteFiles) & info.passedFiles;
}

// The most advanced pawn of side on the file.
Square LeadingPawn(int side, int file) {
    const Bitboard b = PawnsOf(side) & FileBits(file);
    return side ? LowestSquare(b) : HighestSquare(b);
}

// The most advanced pawn of Side on each of the files.
template <int Side> Bitboard LeadingPawns(uint8_t files) {
    const Bitboard pawns = PawnsOf(Side) & FilesMask(files);
    return pawns & ~Spans<Side>::Behind(pawns);
}

// Blocked passers and king escorts, advanced connected pairs: good for Side.
template <int Side> int PassersOf(const PawnInfo& info) {
    const uint8_t files = PasserFilesOf(Side, info);
    if (!files) return 0;
    const Bitboard leaders = LeadingPawns<Side>(files);
    // A pawn set up on its last rank has no square in front: nothing to block or escort.
    const Bitboard fronts = Spans<Side>::Up(leaders);
    int d = 0;
    for (Bitboard b = fronts & Occupancy(); b;) d -= PassedBlockedPenalty[RelativeRank(Side, PopLowest(b)) - 1];
    for (Bitboard b = fronts & KingAttacks[KingSquareOf(Side)]; b;) d += PassedKingSupport[RelativeRank(Side, PopLowest(b)) - 1];
    if (!(files & files >> 1)) return d;
    // White's pair must reach its sixth rank (square 40 on); black's already counts from its fifth.
    const uint8_t advanced = FilesOf(leaders & (Side == White ? ~Bitboard(0) << 40 : (Bitboard(1) << 32) - 1));
    for (unsigned pairs = advanced & advanced >> 1; pairs; pairs &= pairs - 1) {
        const int f = LowestFile(pairs);
        const Square p = LeadingPawn(Side, f), q = LeadingPawn(Side, f + 1);
        d += AdvancedPairBonus;
        if (PieceUnits(Opponent(Side)) <= 1 && !(KingInSquare(Side, p) && KingInSquare(Side, q))) d += AdvancedPairBonus;
    }
    return d;
}

int OutsidePassers(uint8_t flags) {
    const int w = OutsidePasserTable[std::min(PieceUnits(White), 7)];
    const int b = OutsidePasserTable[std::min(PieceUnits(Black), 7)];
    switch (flags) {
        case OutsideWhiteLeft:
        case OutsideWhiteRight: return w >> 1;
        case OutsideWhiteLeft | OutsideWhiteRight: return w;
        case OutsideBlackLeft:
        case OutsideBlackRight: return -(b >> 1);
        case OutsideBlackLeft | OutsideBlackRight: return -b;
        default: return 0;   // none, or one outside passer each
    }
}

struct Racer {
    int plies = NoRace;
    Square pawn = 0, promotion = 0;
};

// The first of side's passers that promotes soonest unstopped, when the enemy has no pieces.
Racer FastestPasser(int side, const PawnInfo& info) {
    Racer best;
    const uint8_t files = PasserFilesOf(side, info);
    if (!files || PieceUnits(Opponent(side)) != 0) return best;
    for (int f = 0; f < 8; ++f) {
        if (!(files >> f & 1)) continue;
        const Square p = LeadingPawn(side, f);
        const int r = PromotionPlies(p);
        if (r != 0 && r < best.plies) best = {r, p, RelativeSquare(side, 56 + f)};
    }
    return best;
}

bool OpenLine(Square a, Square b, Bitboard others) { return !(Between[a][b] & others); }

// The side promoting first wins the race when its new queen checks, or guards the other's
// promotion square while the other king is not beside it.
bool FirstQueenDecides(const Racer& first, const Racer& second, int firstSide) {
    const Bitboard others = Occupancy() & ~SquareBit[first.pawn] & ~SquareBit[second.pawn];
    const Square enemyKing = KingSquareOf(Opponent(firstSide));
    if (OpenLine(first.promotion, enemyKing, others)) return true;
    return OpenLine(first.promotion, second.promotion, others) && !(KingAttacks[second.promotion] & SquareBit[enemyKing]);
}

int PawnRace(const PawnInfo& info) {
    // Only a side without pieces can be raced.
    const bool whiteRaces = (info.whiteFiles & info.passedFiles) && PiecesOf(Black) == 0;
    const bool blackRaces = (info.blackFiles & info.passedFiles) && PiecesOf(White) == 0;
    if (!whiteRaces && !blackRaces) return 0;
    const Racer white = FastestPasser(White, info), black = FastestPasser(Black, info);
    const int b = white.plies, a = black.plies;
    if (b == NoRace && a == NoRace) return 0;
    if (b < a - 1) return RaceBase - RacePerPly * b;
    if (a < b - 1) return -(RaceBase - RacePerPly * a);
    // One ply apart: the bonus is measured by black's count whichever side is first.
    const int bonus = RaceBase - RacePerPly * a;
    if (b < a) return FirstQueenDecides(white, black, White) ? bonus : 0;
    return FirstQueenDecides(black, white, Black) ? -bonus : 0;
}

}  // namespace

int PromotionPlies(Square pawn) {
    const int side = ColourOf(pos.board[pawn]);
    if (RelativeRank(side, pawn) == 7) return 0;   // set up on its last rank, it can never promote
    if (KingInSquare(side, pawn)) return 0;
    return 2 * MovesToPromote(RelativeRank(side, pawn)) - (pos.sideToMove == side ? 1 : 0);
}

int PassedPawnEval(const PawnInfo& info) {
    int d = PassersOf<White>(info) - PassersOf<Black>(info);
    if (info.outsideFlags) d += OutsidePassers(info.outsideFlags);
    d += PawnRace(info);
    return (d * PassedPawnWeight) >> 6;
}
