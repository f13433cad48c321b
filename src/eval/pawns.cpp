// Pawn structure, computed once per pawn key and kept in the pawn hash: the terms of single pawns
// (passed, doubled, isolated, backward, attacked, mobile, candidate), those of the structure as a
// whole, and the facts the other terms read from the entry: the pawn files, passers, candidates,
// outside passers and the pawn shelter in front of each wing. Each term is worked out for all of a
// side's pawns at once on whole-board sets, walks forward included.
#include "pawns.h"
#include "sides.h"
#include <initializer_list>

int PassedPawnWeight = 64;
int PawnStructureWeight = 64;
int ClosedPositionTerm = 1;
int ClosedPositionWeight = 64;

PawnInfo CurrentPawns;
uint64_t PawnHashProbes = 0, PawnHashHits = 0;

namespace {

constexpr SquareTable PawnSquareValue = FromDiagram({
     0,  0,  0,   0,   0,  0,  0,  0,
    18, 20, 22,  24,  24, 22, 20, 18,
    15, 18, 20,  22,  22, 20, 18, 15,
     6,  8, 10,  13,  13, 10,  8,  6,
     4,  6,  8,  12,  12,  8,  6,  4,
     2,  4,  2,   4,   4,  2,  4,  2,
     2,  2,  4, -16, -16,  4,  2,  2,
     0,  0,  0,   0,   0,  0,  0,  0,
});

constexpr int PassedBonus[8] = {0, 8, 12, 20, 30, 60, 120, 0};
constexpr int SupportedPasserBonus[8] = {0, 0, 6, 12, 24, 48, 96, 0};
constexpr int IsolatedPenalty[9] = {0, 12, 24, 48, 60, 72, 80, 88, 96};
constexpr int IsolatedOpenPenalty[9] = {0, 4, 10, 15, 20, 25, 30, 35, 40};
constexpr int MobileBonus[9] = {-24, -12, 0, 12, 14, 16, 16, 16, 16};
constexpr int ConnectedPasserTable[8] = {0, 24, 48, 56, 60, 64, 64, 64};
constexpr int ClosedPositionTable[9] = {0, 0, 6, 24, 36, 48, 60, 72, 84};

constexpr int AttackedPawnPenalty = 14;
constexpr int DoubledPenalty = 7;
constexpr int IsolatedCentrePawnBonus = 5;   // an isolated d-pawn on the fourth or fifth rank
constexpr int IsolatedCentrePawnMinPawns = 12;
constexpr int MobileBonusMinPawns = 9;
constexpr int DuoBonus = 3;
constexpr int BackwardPenalty = 14, BackwardFacingEnemyPenalty = 9;
constexpr int LeverSupportBonus = 16;
constexpr int NoPawnsPenalty = 64;
constexpr int LockedStructureMinPawns = 6;

// Ranks 1, 2, 7 and 8: they end the advance span, and a free one ends the mobility walk.
constexpr Bitboard StopRanks = 0xFFFF00000000FFFFULL;
constexpr Bitboard FileD = FileAMask << 3;
constexpr Bitboard FourthAndFifthRanks = 0x000000FFFF000000ULL;   // the same relative ranks for both
constexpr Square C2 = 10, F2 = 13, C7 = 50, F7 = 53;   // bases of the shelter nibbles

// Squares attacked by the pawns on b (Side's pawns): at least once, and twice.
template <int Side> struct PawnCover {
    Bitboard once, twice;
    explicit PawnCover(Bitboard b) {
        const Bitboard a = Spans<Side>::AttacksA(b), h = Spans<Side>::AttacksH(b);
        once = a | h;
        twice = a & h;
    }
    // Squares where the attacks of enemy outnumber these.
    Bitboard OutnumberedBy(const PawnCover<Opponent(Side)>& enemy) const {
        return (enemy.once & ~once) | (enemy.twice & ~twice);
    }
};

// A far-advanced pawn levered by an enemy pawn on its push square, where a defender of it could
// recapture into a passer.
bool LeverSupported(int side, Square w) {
    const Bitboard own = PawnsOf(side), enemy = PawnsOf(Opponent(side));
    const Square push = w + Forward(side);
    for (int fileStep : {-1, +1}) {
        if ((fileStep < 0 && FileOf(w) == 0) || (fileStep > 0 && FileOf(w) == 7)) continue;
        Square d = w - Forward(side) + fileStep;
        if ((own & SquareBit[d]) && (enemy & PassedMask(side, d)) == SquareBit[push]) return true;
    }
    return false;
}

// A pawn on a passed file is supported by an own pawn beside it (a duo) or by one defending the
// end square of its mobility walk: the push square for a pawn that attacks an enemy pawn (a
// lever), its own square on its last rank, else the first stop ahead on its file.
template <int Side> bool SupportedPasser(Square w, Bitboard duo, Bitboard levers, Bitboard stops, Bitboard defended) {
    if ((duo >> w) & 1) return true;
    const Bitboard ahead = FrontSpan(Side, w);
    Square end = w;
    if ((levers >> w) & 1) end = w + Forward(Side);
    else if (ahead) end = Side == White ? LowestSquare(ahead & stops) : HighestSquare(ahead & stops);
    return (defended >> end) & 1;
}

template <int Side> int Structure(PawnInfo& info) {
    using S = Spans<Side>;
    constexpr int Enemy = Opponent(Side);
    const Bitboard own = PawnsOf(Side), enemy = PawnsOf(Enemy), pawns = own | enemy;
    if (!own) return 0;
    const int pawnsOnBoard = PopCount(pawns);
    const PawnCover<Side> ownCover(own);
    const PawnCover<Enemy> enemyCover(enemy);
    const Bitboard outnumbered = ownCover.OutnumberedBy(enemyCover);
    // The squares own pawns can reach or hold without being outnumbered by enemy pawn attacks.
    const Bitboard span = S::FillForward(own, ~(pawns | StopRanks | outnumbered));
    const PawnCover<Side> spanCover(span);
    const Bitboard held = ~spanCover.OutnumberedBy(enemyCover);
    const Bitboard enemyAhead = S::Behind(enemy);   // an enemy pawn in the front span
    const Bitboard enemyNear = enemyAhead | (enemyAhead & ~FileAMask) >> 1 | (enemyAhead & ~FileHMask) << 1;
    const Bitboard doubled = own & S::Behind(own);
    const Bitboard passers = own & ~doubled & ~enemyNear;
    const uint8_t ownFiles = FilesOf(own);
    const Bitboard isolated = own & ~FilesMask(ownFiles << 1 | ownFiles >> 1);
    const Bitboard connected = own & ~isolated;
    const Bitboard duo = connected & ((own & ~FileAMask) >> 1 | (own & ~FileHMask) << 1);

    int o = 0, t = 0;
    for (Bitboard b = own; b;) o += PawnSquareValue[RelativeSquare(Side, PopLowest(b))];
    for (Bitboard b = passers; b;) t += PassedBonus[RelativeRank(Side, PopLowest(b))];
    o -= AttackedPawnPenalty * PopCount(own & outnumbered) + DoubledPenalty * PopCount(doubled);

    const int isolatedOpen = PopCount(isolated & ~enemyAhead);
    o -= IsolatedPenalty[PopCount(isolated)] + IsolatedOpenPenalty[isolatedOpen];
    if (pawnsOnBoard >= IsolatedCentrePawnMinPawns)
        o += IsolatedCentrePawnBonus * PopCount(isolated & FileD & FourthAndFifthRanks);

    // Mobility: a pawn attacking an enemy pawn is mobile; the others walk to the first square
    // holding a pawn (not mobile), attacked by an enemy pawn (mobile if the span holds it) or,
    // free, on a stop rank (mobile).
    const Bitboard levers = connected & enemyCover.once;
    const Bitboard mobilityStops = pawns | enemyCover.once | StopRanks;
    const Bitboard mobilityEnds = S::WalkEnds(connected & ~levers, mobilityStops);
    const int mobile = PopCount(levers) + PopCount(mobilityEnds & ~pawns & held);
    if (pawnsOnBoard >= MobileBonusMinPawns) o += MobileBonus[mobile];

    o += DuoBonus * PopCount(duo);
    const Bitboard backward = connected & ~duo & ~spanCover.once;
    o -= BackwardFacingEnemyPenalty * PopCount(backward & enemyAhead) + BackwardPenalty * PopCount(backward & ~enemyAhead);

    // The rules visit the pawns highest square first, and a pawn takes the supported-passer test
    // when its file is marked passed by then: white visits its passer first on the file, black
    // last, after its rear pawns; black also sees the files white marked.
    const Bitboard marked = connected & (FilesMask(info.passedFiles) | (Side == White ? FilesMask(FilesOf(passers)) : passers));
    info.passedFiles |= FilesOf(passers);
    for (Bitboard b = marked; b;) {
        const Square w = PopLowest(b);
        if (SupportedPasser<Side>(w, duo, levers, mobilityStops, ownCover.once)) o += SupportedPasserBonus[RelativeRank(Side, w)];
    }

    // Candidates: no enemy pawn ahead on the file nor attacked; the first square ahead attacked by
    // an enemy pawn must be held by the span and leave the square beyond it passed.
    const Bitboard unmarked = connected & ~marked;
    const Bitboard candidateEnds = S::WalkEnds(unmarked & ~enemyAhead & ~enemyCover.once, pawns | enemyCover.once);
    info.candidateFiles |= FilesOf(candidateEnds & ~pawns & held & ~S::Down(enemyNear));
    // Lever support: an enemy pawn on the push square on a stop rank, the pawn itself defended.
    for (Bitboard b = unmarked & S::Down(enemy & StopRanks) & ownCover.once; b;) {
        if (LeverSupported(Side, PopLowest(b))) o += LeverSupportBonus;
    }
    return (t * PassedPawnWeight + o * PawnStructureWeight) >> 6;
}

// Flags for the outermost passed or candidate files when they are also the outermost pawn files;
// the colour is that of a white pawn standing on the file, else black.
uint8_t OutsideFlags(const PawnInfo& info) {
    const unsigned p = info.passedFiles | info.candidateFiles;
    const unsigned f = info.whiteFiles | info.blackFiles;
    if (!p) return 0;
    auto owner = [&](int file, uint8_t whiteFlag, uint8_t blackFlag) {
        return (info.whiteFiles >> file & 1) ? whiteFlag : blackFlag;
    };
    const int lowP = LowestFile(p), highP = HighestFile(p), lowF = LowestFile(f), highF = HighestFile(f);
    uint8_t flags = 0;
    const bool left = lowP == lowF, right = highP == highF && !(left && highP == lowP);
    if (left) flags |= owner(lowP, OutsideWhiteLeft, OutsideBlackLeft);
    if (right) flags |= owner(highP, OutsideWhiteRight, OutsideBlackRight);
    return flags;
}

int ConnectedPassers(uint8_t files) { return PopCount(Bitboard(files & (files << 1) & 0xFF)); }

int LockedPawnsTerm() {
    const int locked = PopCount(PawnsOf(White) & (PawnsOf(Black) >> 8));
    const int m = (ClosedPositionTable[locked] * ClosedPositionWeight) >> 6;
    if (pos.pieceCount[Pawn | engineSide] < LockedStructureMinPawns) return 0;
    return engineSide == White ? -m : m;
}

}  // namespace

int PawnStructure(int side, PawnInfo& info) {
    return side == White ? Structure<White>(info) : Structure<Black>(info);
}

int ShelterNibble(int side, Square base) {
    const Bitboard own = PawnsOf(side), enemy = PawnsOf(Opponent(side));
    const int up = Forward(side), out = FileOf(base) >= 4 ? 1 : -1;
    auto ownOn = [&](Square s) { return (own >> s & 1) != 0; };
    auto enemyAhead = [&](Square s) { return (enemy & FrontSpan(side, s)) != 0; };
    const Square home = base, middle = base + out, outer = base + 2 * out;
    int n = 0;
    if (ownOn(home)) n = enemyAhead(home) ? 5 : 4;
    else if (ownOn(home + up)) n = 1 + ownOn(middle + up) + enemyAhead(home + up);
    if (ownOn(middle)) {
        n += 4 + enemyAhead(middle);
    } else if (ownOn(middle + up)) {
        n += enemyAhead(middle + up) ? 3 : 2;
        if (ownOn(home) && ownOn(outer)) n += 2;
    }
    // An advanced outer pawn earns nothing for a neighbour further out: there is no such file.
    if (ownOn(outer)) n += 4 + enemyAhead(outer);
    else if (ownOn(outer + up)) n += (enemyAhead(outer + up) || ownOn(middle)) ? 4 : 2;
    const Bitboard allPawns = own | enemy;
    for (Square s : {home, middle, outer})
        if (!(allPawns & FileBits(FileOf(s)))) return n >> 1;
    return n;
}

void ComputePawnInfo(PawnInfo& info) {
    info = PawnInfo{};
    info.key = pos.pawnKey;
    info.whiteFiles = FilesOf(PawnsOf(White));
    info.blackFiles = FilesOf(PawnsOf(Black));
    int score = PawnStructure(White, info) - PawnStructure(Black, info);
    if (!PawnsOf(White) && PawnsOf(Black)) score -= NoPawnsPenalty;
    if (PawnsOf(White) && !PawnsOf(Black)) score += NoPawnsPenalty;
    info.outsideFlags = OutsideFlags(info);
    if (info.passedFiles) {
        score += ((ConnectedPasserTable[ConnectedPassers(info.whiteFiles & info.passedFiles)] -
                   ConnectedPasserTable[ConnectedPassers(info.blackFiles & info.passedFiles)]) *
                  PassedPawnWeight) >> 6;
    }
    if (ClosedPositionTerm) score += LockedPawnsTerm();
    info.whiteShelter = uint8_t(ShelterNibble(White, F2) | ShelterNibble(White, C2) << 4);
    info.blackShelter = uint8_t(ShelterNibble(Black, F7) | ShelterNibble(Black, C7) << 4);
    info.score = int16_t(score);
}

const PawnInfo& ProbePawnHash() {
    PawnInfo& entry = PawnHashTable[pos.pawnKey & PawnHashMask];
    ++PawnHashProbes;
    if (entry.key == pos.pawnKey) ++PawnHashHits;
    else ComputePawnInfo(entry);
    CurrentPawns = entry;
    return CurrentPawns;
}
