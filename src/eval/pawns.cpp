// Pawn structure, computed once per pawn key and kept in the pawn hash: the terms of single pawns
// (passed, doubled, isolated, backward, attacked, mobile, candidate), those of the structure as a
// whole, and the facts the other terms read from the entry: the pawn files, passers, candidates,
// outside passers and the pawn shelter in front of each wing.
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
constexpr int DFile = 3;
constexpr Square C2 = 10, F2 = 13, C7 = 50, F7 = 53;   // bases of the shelter nibbles

bool OnStopRank(Square s) { return (StopRanks >> s) & 1; }
// Set-up accepts pawns on the first and last ranks; a pawn on its last rank has no square ahead,
// and every walk forward ends at the edge.
bool OnBoard(Square s) { return s >= 0 && s < 64; }
bool HasPawnOn(Square s) { return (pos.pieceBB[Pawn] | pos.pieceBB[Black | Pawn]) >> s & 1; }
Bitboard Beside(Square s) {
    return (FileOf(s) > 0 ? SquareBit[s - 1] : 0) | (FileOf(s) < 7 ? SquareBit[s + 1] : 0);
}

// The squares side's pawns can reach or hold without being outnumbered by enemy pawn attacks.
Bitboard AdvanceSpan(int side) {
    const Bitboard own = PawnsOf(side), enemy = PawnsOf(Opponent(side));
    Bitboard span = 0;
    for (Bitboard b = own; b;) {
        Square x = PopLowest(b);
        span |= SquareBit[x];
        for (Square y = x + Forward(side); OnBoard(y); y += Forward(side)) {
            if (HasPawnOn(y) || OnStopRank(y)) break;
            if (PopCount(enemy & PawnAttackSquares(side, y)) > PopCount(own & PawnDefenceSquares(side, y))) break;
            span |= SquareBit[y];
        }
    }
    return span;
}

// Whether the enemy pawns attacking y are no more than the span squares that could defend it.
bool HeldBySpan(int side, Square y, Bitboard span) {
    return PopCount(PawnsOf(Opponent(side)) & PawnAttackSquares(side, y)) <= PopCount(span & PawnDefenceSquares(side, y));
}

// Mobility walk of the pawn on w; *end receives the last square examined. A pawn that attacks an
// enemy pawn makes no walk; its push square, where it would next need support, stands in. A pawn
// on its last rank has nowhere to walk: not mobile, and its own square stands in.
bool IsMobile(int side, Square w, Bitboard span, Square* end) {
    const Bitboard enemy = PawnsOf(Opponent(side));
    *end = w + Forward(side);
    if (PawnAttackSquares(side, w) & enemy) return true;
    for (Square y = w + Forward(side); OnBoard(y); y += Forward(side)) {
        *end = y;
        if (HasPawnOn(y)) return false;
        if (!(enemy & PawnAttackSquares(side, y))) {
            if (OnStopRank(y)) return true;
            continue;
        }
        return HeldBySpan(side, y, span);
    }
    *end = w;
    return false;
}

bool IsCandidate(int side, Square w, Bitboard span) {
    const Bitboard enemy = PawnsOf(Opponent(side));
    if ((enemy & FrontSpan(side, w)) || (enemy & PawnAttackSquares(side, w))) return false;
    for (Square y = w + Forward(side); OnBoard(y); y += Forward(side)) {
        if (HasPawnOn(y)) return false;
        if (!(enemy & PawnAttackSquares(side, y))) continue;
        return HeldBySpan(side, y, span) && !(enemy & PassedMask(side, y + Forward(side)));
    }
    return false;
}

// A far-advanced pawn levered by an enemy pawn on its push square, where a defender of it could
// recapture into a passer.
bool LeverSupported(int side, Square w) {
    const Bitboard own = PawnsOf(side), enemy = PawnsOf(Opponent(side));
    const Square push = w + Forward(side);
    if (!OnBoard(push) || !OnStopRank(push) || !(enemy & SquareBit[push])) return false;
    if (!(own & PawnDefenceSquares(side, w))) return false;
    for (int fileStep : {-1, +1}) {
        if ((fileStep < 0 && FileOf(w) == 0) || (fileStep > 0 && FileOf(w) == 7)) continue;
        Square d = w - Forward(side) + fileStep;
        if ((own & SquareBit[d]) && (enemy & PassedMask(side, d)) == SquareBit[push]) return true;
    }
    return false;
}

uint8_t FilesOf(Bitboard pawns) {
    uint8_t files = 0;
    for (int f = 0; f < 8; ++f)
        if (pawns & FileBits(f)) files |= uint8_t(1 << f);
    return files;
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
    const Bitboard own = PawnsOf(side), enemy = PawnsOf(Opponent(side));
    if (!own) return 0;
    const int pawnsOnBoard = PopCount(own | enemy);
    const Bitboard span = AdvanceSpan(side);
    int o = 0, t = 0, isolated = 0, isolatedOpen = 0, mobile = 0;
    for (Bitboard b = own; b;) {
        const Square w = HighestSquare(b);   // highest square first, for both colours
        b ^= SquareBit[w];
        const int file = FileOf(w), rank = RelativeRank(side, w);
        const uint8_t fileBit = uint8_t(1 << file);

        o += PawnSquareValue[RelativeSquare(side, w)];
        if (PopCount(enemy & PawnAttackSquares(side, w)) > PopCount(own & PawnDefenceSquares(side, w)))
            o -= AttackedPawnPenalty;
        if (own & FrontSpan(side, w)) {
            o -= DoubledPenalty;
        } else if (!(enemy & PassedMask(side, w))) {
            info.passedFiles |= fileBit;
            t += PassedBonus[rank];
        }
        if (!(own & AdjacentFiles(file))) {
            ++isolated;
            if (!(enemy & FrontSpan(side, w))) ++isolatedOpen;
            if (file == DFile && (rank == 3 || rank == 4) && pawnsOnBoard >= IsolatedCentrePawnMinPawns)
                o += IsolatedCentrePawnBonus;
            continue;
        }
        Square end;
        if (IsMobile(side, w, span, &end)) ++mobile;
        const bool duo = own & Beside(w);
        if (duo) {
            o += DuoBonus;
        } else if (!(span & PawnDefenceSquares(side, w))) {
            o -= (enemy & FrontSpan(side, w)) ? BackwardFacingEnemyPenalty : BackwardPenalty;
        }
        if (info.passedFiles & fileBit) {
            if (duo || (own & PawnDefenceSquares(side, end))) o += SupportedPasserBonus[rank];
            continue;
        }
        if (IsCandidate(side, w, span)) info.candidateFiles |= fileBit;
        if (LeverSupported(side, w)) o += LeverSupportBonus;
    }
    o -= IsolatedPenalty[isolated] + IsolatedOpenPenalty[isolatedOpen];
    if (pawnsOnBoard >= MobileBonusMinPawns) o += MobileBonus[mobile];
    return (t * PassedPawnWeight + o * PawnStructureWeight) >> 6;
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
