// Pawn structure, computed once per pawn key and kept in the pawn hash: the terms of single pawns
// (passed, doubled, isolated, backward, attacked, mobile, candidate), those of the structure as a
// whole, and the facts the other terms read from the entry: the pawn files, passers, candidates,
// outside passers and the pawn shelter in front of each wing. Each term is worked out for all of a
// side's pawns at once on whole-board sets, walks forward included.
#include "pawns.h"
#include "sides.h"
#include <array>
#include <initializer_list>

int PassedPawnWeight = 64;
int PawnStructureWeight = 64;
int ClosedPositionTerm = 1;
int ClosedPositionWeight = 64;

constinit thread_local PawnInfo CurrentPawns{};
constinit thread_local uint64_t PawnHashProbes = 0, PawnHashHits = 0;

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

// Shelter points of a wing before a pawnless file halves them, by the own pawns on the base rank
// (bits 0-2: base, middle and outer file), the own pawns one square advanced (bits 3-5) and the
// enemy pawns ahead of the base-rank squares (bits 6-8). An enemy pawn ahead of an advanced own
// pawn is one ahead of the square behind it, as no enemy pawn stands on the own pawn's square.
constexpr std::array<uint8_t, 512> ShelterPoints = [] {
    std::array<uint8_t, 512> t{};
    for (int i = 0; i < 512; ++i) {
        const bool home = i & 1, middle = i & 2, outer = i & 4, homeUp = i & 8, middleUp = i & 16, outerUp = i & 32;
        const int homeEnemy = i >> 6 & 1, middleEnemy = i >> 7 & 1, outerEnemy = i >> 8 & 1;
        int n = 0;
        if (home) n = 4 + homeEnemy;
        else if (homeUp) n = 1 + middleUp + homeEnemy;
        if (middle) n += 4 + middleEnemy;
        else if (middleUp) n += 2 + middleEnemy + (home && outer ? 2 : 0);
        // An advanced outer pawn earns nothing for a neighbour further out: there is no such file.
        if (outer) n += 4 + outerEnemy;
        else if (outerUp) n += (outerEnemy || middle) ? 4 : 2;
        t[i] = uint8_t(n);
    }
    return t;
}();
constexpr uint8_t ReversedThree[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Squares with an enemy pawn of side ahead of them on their file.
Bitboard EnemyAhead(int side) {
    const Bitboard enemy = PawnsOf(Opponent(side));
    return side == White ? Spans<White>::Behind(enemy) : Spans<Black>::Behind(enemy);
}

// Shelter nibble of one wing: the three files from f (or c) outward, read on the side's second and
// third ranks, halved when one of the files holds no pawn.
int WingShelter(int side, bool kingside, Bitboard enemyAhead) {
    const int shift = kingside ? 5 : 0, second = RelativeSquare(side, 8) + shift, third = RelativeSquare(side, 16) + shift;
    auto wing = [&](Bitboard b, int start) {   // base, middle and outer file as bits 0, 1, 2
        const unsigned files = unsigned(b >> start) & 7;
        return kingside ? files : ReversedThree[files];
    };
    const Bitboard own = PawnsOf(side);
    const int points = ShelterPoints[wing(own, second) | wing(own, third) << 3 | wing(enemyAhead, second) << 6];
    const unsigned pawnFiles = unsigned(FilesOf(own | PawnsOf(Opponent(side)))) >> shift & 7;
    return pawnFiles == 7 ? points : points >> 1;
}

uint8_t Shelters(int side) {
    const Bitboard enemyAhead = EnemyAhead(side);
    return uint8_t(WingShelter(side, true, enemyAhead) | WingShelter(side, false, enemyAhead) << 4);
}

// Squares attacked by the pawns on b (Side's pawns): at least once, and twice.
template <int Side> struct PawnCover {
    Bitboard once, twice;
    explicit PawnCover(Bitboard b) {
        const Bitboard a = PawnCapturesTowardA<Side>(b), h = PawnCapturesTowardH<Side>(b);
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

int ShelterNibble(int side, Square base) { return WingShelter(side, FileOf(base) >= 4, EnemyAhead(side)); }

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
    info.whiteShelter = Shelters(White);
    info.blackShelter = Shelters(Black);
    info.score = int16_t(score);
}

const PawnInfo& ProbePawnHash() {
    PawnInfo& entry = PawnHashTable[pos.pawnKey & PawnHashMask];
    ++PawnHashProbes;
    if (entry.key == pos.pawnKey) {
        ++PawnHashHits;
    } else {
        // Built on the stack and stored at once: the entry may span two cache lines.
        PawnInfo fresh;
        ComputePawnInfo(fresh);
        entry = fresh;
    }
    CurrentPawns = entry;
    return CurrentPawns;
}
