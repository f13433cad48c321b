// A reference model of the pawn structure and the passed-pawn terms for the tests: every rule
// walked square by square, pawn by pawn and file by file, in the order the rules are stated in,
// the plainest way to read them. The engine computes the same with whole-board sets; the tests
// hold the two against each other.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "board/position.h"
#include "eval/pawns.h"
#include "eval/sides.h"

namespace walks {

// Read through RelativeSquare in Structure, so one table serves both colours.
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
// Indexed by the pawn's relative rank, 0 to 7. Both end ranks hold 0, so a pawn standing there
// counts as passed but earns nothing.
constexpr int PassedBonus[8] = {0, 8, 12, 20, 30, 60, 120, 0};
constexpr int SupportedPasserBonus[8] = {0, 0, 6, 12, 24, 48, 96, 0};
// A total for the number of isolated pawns, not a price per pawn: three cost 48 together. Nine
// entries cover 0 to 8 pawns, so a side with more than eight would index past the end.
constexpr int IsolatedPenalty[9] = {0, 12, 24, 48, 60, 72, 80, 88, 96};
constexpr int IsolatedOpenPenalty[9] = {0, 4, 10, 15, 20, 25, 30, 35, 40};
constexpr int MobileBonus[9] = {-24, -12, 0, 12, 14, 16, 16, 16, 16};
constexpr int ConnectedPasserTable[8] = {0, 24, 48, 56, 60, 64, 64, 64};
constexpr int ClosedPositionTable[9] = {0, 0, 6, 24, 36, 48, 60, 72, 84};

// Ranks 1, 2, 7 and 8, the same for both colours.
inline bool OnStopRank(Square s) { return RankOf(s) <= 1 || RankOf(s) >= 6; }
inline bool OnBoard(Square s) { return s >= 0 && s < 64; }
// The shift needs s within 0 to 63, so the walks test OnBoard first. Pawns of both colours count;
// pieces do not.
inline bool HasPawnOn(Square s) { return (pos.pieceBB[Pawn] | pos.pieceBB[Black | Pawn]) >> s & 1; }
// The file tests stop a wrap round the board edge: for a2 (8), s - 1 is h1 (7), which is no
// neighbour.
inline bool Beside(Bitboard own, Square s) {
    return (FileOf(s) > 0 && (own >> (s - 1) & 1)) || (FileOf(s) < 7 && (own >> (s + 1) & 1));
}

// Collects the pawns' own squares and those they can advance to. A walk ends at a pawn, at a stop
// rank, or where enemy attackers outnumber the own pawns defending as they stand now. A white pawn
// on e2 facing a black pawn on d5 gets e2 and e3: e4 has one attacker and no defender. With a
// white pawn on d3 the count is 1 against 1 and the walk goes on.
inline Bitboard AdvanceSpan(int side) {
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

// Weighs enemy pawns where they stand against squares the own pawns could reach, so a defender
// that has yet to advance counts already. Equality holds the square. The span has to be complete
// for the whole side before this is asked.
inline bool HeldBySpan(int side, Square y, Bitboard span) {
    return PopCount(PawnsOf(Opponent(side)) & PawnAttackSquares(side, y)) <= PopCount(span & PawnDefenceSquares(side, y));
}

// The mobility walk; *end is the last square examined, the push square for a pawn that attacks
// an enemy pawn and the pawn's own square for one on its last rank.
inline bool IsMobile(int side, Square w, Bitboard span, Square* end) {
    const Bitboard enemy = PawnsOf(Opponent(side));
    *end = w + Forward(side);
    // Tested before the walk, so a pawn that can capture is mobile even when its push square is
    // occupied.
    if (PawnAttackSquares(side, w) & enemy) return true;
    for (Square y = w + Forward(side); OnBoard(y); y += Forward(side)) {
        *end = y;
        if (HasPawnOn(y)) return false;
        if (!(enemy & PawnAttackSquares(side, y))) {
            if (OnStopRank(y)) return true;
            continue;
        }
        // The first attacked square decides and nothing beyond it is examined. For a white pawn on
        // e2 against a black pawn on d6, e3 and e4 are free and e5 is attacked once; the pawn is
        // mobile if the span contains d4 or f4.
        return HeldBySpan(side, y, span);
    }
    *end = w;
    // Reached only when the first step already leaves the board: any other walk returns at the
    // latest on a stop rank.
    return false;
}

// A candidate has no enemy pawn ahead on its file, attacks none, and can hold the first attacked
// square on its way. Beyond that square no enemy pawn may remain in its path to promotion. A walk
// that meets no attacked square gives false.
inline bool IsCandidate(int side, Square w, Bitboard span) {
    const Bitboard enemy = PawnsOf(Opponent(side));
    if ((enemy & FrontSpan(side, w)) || (enemy & PawnAttackSquares(side, w))) return false;
    for (Square y = w + Forward(side); OnBoard(y); y += Forward(side)) {
        if (HasPawnOn(y)) return false;
        if (!(enemy & PawnAttackSquares(side, y))) continue;
        // The pawns attacking y stand beside y + Forward, so taking the mask from that square
        // leaves them out and tests only what lies further on. Since an attacker exists on that
        // rank, the square is on the board.
        return HeldBySpan(side, y, span) && !(enemy & PassedMask(side, y + Forward(side)));
    }
    return false;
}

// Finds a pawn blocked by an enemy pawn on a stop rank, with a neighbour diagonally behind it that
// has no other enemy pawn in its way. White pawns on a5 and b6 against a black pawn on b7 qualify:
// b7 is the sole enemy pawn in the passed mask of a5.
inline bool LeverSupported(int side, Square w) {
    const Bitboard own = PawnsOf(side), enemy = PawnsOf(Opponent(side));
    const Square push = w + Forward(side);
    if (!OnBoard(push) || !OnStopRank(push) || !(enemy & SquareBit[push])) return false;
    // Also keeps the index d below in range: a defender of w proves that the rank behind it
    // exists.
    if (!(own & PawnDefenceSquares(side, w))) return false;
    for (int fileStep : {-1, +1}) {
        if ((fileStep < 0 && FileOf(w) == 0) || (fileStep > 0 && FileOf(w) == 7)) continue;
        Square d = w - Forward(side) + fileStep;
        if ((own & SquareBit[d]) && (enemy & PassedMask(side, d)) == SquareBit[push]) return true;
    }
    return false;
}

inline uint8_t FilesOf(Bitboard pawns) {
    uint8_t files = 0;
    for (int f = 0; f < 8; ++f)
        if (pawns & FileBits(f)) files |= uint8_t(1 << f);
    return files;
}

// Scores one side and adds its passed and candidate files to info, which both colours share.
// Passed-pawn bonuses gather in t and everything else in o, because the two carry different
// weights; the final shift makes a weight of 64 mean full value.
inline int Structure(int side, PawnInfo& info) {
    const Bitboard own = PawnsOf(side), enemy = PawnsOf(Opponent(side));
    if (!own) return 0;
    const int pawnsOnBoard = PopCount(own | enemy);
    const Bitboard span = AdvanceSpan(side);
    int o = 0, t = 0, isolated = 0, isolatedOpen = 0, mobile = 0;
    for (Bitboard b = own; b;) {
        // The order affects the result, because passedFiles is read while it is being filled. Of
        // two white pawns on a file, the leading one comes first and may set the bit before the
        // rear one is looked at; of two black pawns, the rear one comes first.
        const Square w = HighestSquare(b);   // highest square first, for both colours
        b ^= SquareBit[w];
        const int file = FileOf(w), rank = RelativeRank(side, w);
        const uint8_t fileBit = uint8_t(1 << file);
        o += PawnSquareValue[RelativeSquare(side, w)];
        if (PopCount(enemy & PawnAttackSquares(side, w)) > PopCount(own & PawnDefenceSquares(side, w))) o -= 14;
        if (own & FrontSpan(side, w)) {
            o -= 7;
        } else if (!(enemy & PassedMask(side, w))) {
            info.passedFiles |= fileBit;
            t += PassedBonus[rank];
        }
        // An isolated pawn skips all the steps below, so it is never counted as mobile or as a
        // candidate, and a passed one keeps its PassedBonus without the supported bonus.
        if (!(own & AdjacentFiles(file))) {
            ++isolated;
            if (!(enemy & FrontSpan(side, w))) ++isolatedOpen;
            if (file == 3 && (rank == 3 || rank == 4) && pawnsOnBoard >= 12) o += 5;
            continue;
        }
        Square end;
        if (IsMobile(side, w, span, &end)) ++mobile;
        const bool duo = Beside(own, w);
        if (duo) o += 3;
        else if (!(span & PawnDefenceSquares(side, w))) o -= (enemy & FrontSpan(side, w)) ? 9 : 14;
        if (info.passedFiles & fileBit) {
            // end comes from IsMobile, so a passer is also supported when an own pawn guards the
            // last square its walk examined, not just when one stands beside it.
            if (duo || (own & PawnDefenceSquares(side, end))) o += SupportedPasserBonus[rank];
            continue;
        }
        if (IsCandidate(side, w, span)) info.candidateFiles |= fileBit;
        if (LeverSupported(side, w)) o += 16;
    }
    // Two isolated pawns, one of them with no enemy pawn ahead on its file, cost 24 + 4 = 28.
    o -= IsolatedPenalty[isolated] + IsolatedOpenPenalty[isolatedOpen];
    if (pawnsOnBoard >= 9) o += MobileBonus[mobile];
    return (t * PassedPawnWeight + o * PawnStructureWeight) >> 6;
}

// Flags a wing when its outermost passed or candidate file is also the outermost file with any
// pawn. If both colours have pawns on that file, White gets the flag.
inline uint8_t OutsideFlags(const PawnInfo& info) {
    const unsigned p = info.passedFiles | info.candidateFiles, f = info.whiteFiles | info.blackFiles;
    if (!p) return 0;
    auto owner = [&](int file, uint8_t whiteFlag, uint8_t blackFlag) {
        return (info.whiteFiles >> file & 1) ? whiteFlag : blackFlag;
    };
    const int lowP = LowestFile(p), highP = HighestFile(p), lowF = LowestFile(f), highF = HighestFile(f);
    uint8_t flags = 0;
    // When one file is outermost on both sides, only the left flag is set, so a lone pawn file is
    // not counted twice.
    const bool left = lowP == lowF, right = highP == highF && !(left && highP == lowP);
    if (left) flags |= owner(lowP, OutsideWhiteLeft, OutsideBlackLeft);
    if (right) flags |= owner(highP, OutsideWhiteRight, OutsideBlackRight);
    return flags;
}

// Counts neighbouring pairs, not pawns: files b, c and d give 2.
inline int Connections(unsigned files) {
    int n = 0;
    for (int f = 1; f < 8; ++f) n += (files >> f & 1) && (files >> (f - 1) & 1);
    return n;
}

// Rates the three pawn files from base towards the edge. The base must be on the c or f file of
// the side's second rank, so that outer stays on the board. The best case is 5 + 5 + 5 = 15, which
// just fits the four bits Entry gives each wing.
inline int Shelter(int side, Square base) {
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
    if (ownOn(outer)) n += 4 + enemyAhead(outer);
    else if (ownOn(outer + up)) n += (enemyAhead(outer + up) || ownOn(middle)) ? 4 : 2;
    // One file without pawns of either colour halves the result; further ones change nothing, as
    // the loop returns at once.
    for (Square s : {home, middle, outer})
        if (!((own | enemy) & FileBits(FileOf(s)))) return n >> 1;
    return n;
}

// The whole entry as the rules build it.
inline PawnInfo Entry() {
    // Must start zeroed, since Structure only ORs bits into the file sets.
    PawnInfo info{};
    info.key = pos.pawnKey;
    info.whiteFiles = FilesOf(PawnsOf(White));
    info.blackFiles = FilesOf(PawnsOf(Black));
    int score = Structure(White, info) - Structure(Black, info);
    if (!PawnsOf(White) && PawnsOf(Black)) score -= 64;
    if (PawnsOf(White) && !PawnsOf(Black)) score += 64;
    // Needs the file sets of both colours and must therefore follow both Structure calls.
    info.outsideFlags = OutsideFlags(info);
    if (info.passedFiles)
        score += ((ConnectedPasserTable[Connections(info.whiteFiles & info.passedFiles)] -
                   ConnectedPasserTable[Connections(info.blackFiles & info.passedFiles)]) * PassedPawnWeight) >> 6;
    if (ClosedPositionTerm) {
        // Shifting Black's pawns down a rank pairs each with a white pawn directly in front of it:
        // e5 (36) becomes e4 (28).
        const int m = (ClosedPositionTable[PopCount(PawnsOf(White) & (PawnsOf(Black) >> 8))] * ClosedPositionWeight) >> 6;
        // Counts against the engine's side, so the entry depends on engineSide as well as on the
        // pawns.
        if (pos.pieceCount[Pawn | engineSide] >= 6) score += engineSide == White ? -m : m;
    }
    info.whiteShelter = uint8_t(Shelter(White, 13) | Shelter(White, 10) << 4);
    info.blackShelter = uint8_t(Shelter(Black, 53) | Shelter(Black, 50) << 4);
    info.score = int16_t(score);
    return info;
}

// The passed-pawn terms of pieces and kings, file by file.
inline bool KingInSquare(int pawnSide, Square pawn) {
    const Square rel = RelativeSquare(pawnSide, pawn);
    if (rel < 8 || rel >= 56) return false;
    const int kingSide = Opponent(pawnSide), extra = pos.sideToMove == kingSide ? 1 : 0;
    const Square promotion = RelativeSquare(pawnSide, 56 + FileOf(pawn));
    // With three moves left to promote, the king must be within three steps of the promotion
    // square, or four if it is to move.
    return Distance(KingSquareOf(kingSide), promotion) <= MovesToPromote(RankOf(rel)) + extra;
}

// The file must hold a pawn of this side; callers make sure of it through the file sets.
inline Square LeadingPawn(int side, int file) {
    const Bitboard b = PawnsOf(side) & FileBits(file);
    return side ? LowestSquare(b) : HighestSquare(b);
}

inline int PassersOf(int side, const PawnInfo& info) {
    constexpr int Blocked[8] = {0, 8, 12, 16, 24, 40, 56, 0}, Escort[8] = {0, 0, 0, 4, 12, 60, 96, 0};
    const uint8_t files = (side ? info.blackFiles : info.whiteFiles) & info.passedFiles;
    int d = 0;
    for (int f = 0; f < 8; ++f) {
        if (!(files >> f & 1)) continue;
        const Square p = LeadingPawn(side, f), front = p + Forward(side);
        const int rank = RelativeRank(side, p);
        // front would lie off the board here and index pos.board out of range.
        if (rank == 7) continue;
        if (pos.board[front]) d -= Blocked[rank];
        if (Distance(front, KingSquareOf(side)) == 1) d += Escort[rank];
    }
    for (int f = 0; f < 7; ++f) {
        if ((files >> f & 3) != 3) continue;
        const Square p = LeadingPawn(side, f), q = LeadingPawn(side, f + 1);
        const int minRank = side == White ? 5 : 4;
        if (RelativeRank(side, p) < minRank || RelativeRank(side, q) < minRank) continue;
        d += 72;
        // The pair earns a second 72, 144 in all, if the opponent has at most one piece unit and
        // its king cannot catch both pawns.
        if (PieceUnits(Opponent(side)) <= 1 && !(KingInSquare(side, p) && KingInSquare(side, q))) d += 72;
    }
    return d;
}

// Compares the fastest passer of each side that the enemy king cannot catch, considering a side
// only when its opponent has no pieces. 99 plies means no such pawn.
inline int Race(const PawnInfo& info) {
    struct Racer { int plies = 99; Square pawn = 0, promotion = 0; } best[2];
    for (int side : {White, Black}) {
        const uint8_t files = (side ? info.blackFiles : info.whiteFiles) & info.passedFiles;
        if (PieceUnits(Opponent(side)) != 0) continue;
        for (int f = 0; f < 8; ++f) {
            if (!(files >> f & 1)) continue;
            const Square p = LeadingPawn(side, f);
            if (RelativeRank(side, p) == 7 || KingInSquare(side, p)) continue;
            // A pawn three moves from promotion needs 5 plies with its side to move and 6
            // otherwise. The two sides' counts thus differ in parity and cannot tie.
            const int r = 2 * MovesToPromote(RelativeRank(side, p)) - (pos.sideToMove == side ? 1 : 0);
            if (r < best[SideIndex(side)].plies) best[SideIndex(side)] = {r, p, RelativeSquare(side, 56 + f)};
        }
    }
    const Racer& white = best[0];
    const Racer& black = best[1];
    const int b = white.plies, a = black.plies;
    if (b == 99 && a == 99) return 0;
    // A lead of more than one ply wins outright: 3 plies against 6 gives 425 - 15 = 410. Closer
    // races go on to the test of the promotion squares.
    if (b < a - 1) return 425 - 5 * b;
    if (a < b - 1) return -(425 - 5 * a);
    const Racer& first = b < a ? white : black;
    const Racer& second = b < a ? black : white;
    const int firstSide = b < a ? White : Black;
    // Both racers have left their squares by the time they promote, so they must not block the
    // lines tested below.
    const Bitboard others = Occupancy() & ~SquareBit[first.pawn] & ~SquareBit[second.pawn];
    const Square enemyKing = KingSquareOf(Opponent(firstSide));
    const bool decides = !(Between[first.promotion][enemyKing] & others) ||
                         (!(Between[first.promotion][second.promotion] & others) && Distance(second.promotion, enemyKing) != 1);
    const int bonus = 425 - 5 * a;
    return decides ? (b < a ? bonus : -bonus) : 0;
}

inline int PassedPawns(const PawnInfo& info) {
    constexpr int Outside[8] = {120, 96, 64, 48, 32, 24, 16, 12};
    int d = PassersOf(White, info) - PassersOf(Black, info);
    const int w = Outside[std::min(PieceUnits(White), 7)], b = Outside[std::min(PieceUnits(Black), 7)];
    // One wing earns half the value and both wings all of it. Flags held by both colours match no
    // case and add nothing.
    switch (info.outsideFlags) {
        case OutsideWhiteLeft: case OutsideWhiteRight: d += w >> 1; break;
        case OutsideWhiteLeft | OutsideWhiteRight: d += w; break;
        case OutsideBlackLeft: case OutsideBlackRight: d -= b >> 1; break;
        case OutsideBlackLeft | OutsideBlackRight: d -= b; break;
        default: break;
    }
    d += Race(info);
    return (d * PassedPawnWeight) >> 6;
}

}  // namespace walks

// Random pawn skeletons, from a handful of pawns to crowded boards, with pawns on every rank the
// set-up accepts and up to maxPieces pieces a side: positions random play seldom reaches (levers,
// far-advanced pairs, races, pawns on the first and last ranks) come up here by the thousand.
inline std::string RandomSkeletonFen(uint32_t& seed, int maxPieces = 0) {
    // Advances the caller's seed, so equal seeds repeat the same positions. Unsigned overflow
    // wraps by definition, and the low eight bits are dropped because they vary least in such a
    // generator.
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    char board[64];
    std::memset(board, 0, sizeof board);
    auto place = [&](char man) {
        Square s;
        do s = Square(next(64)); while (board[s]);
        board[s] = man;
    };
    place('K');
    place('k');
    for (const char* men : {"NBRQ", "nbrq"})
        for (int n = int(next(uint32_t(maxPieces) + 1)); n > 0; --n) place(men[next(4)]);
    // Each colour's pawns fall on a share of the squares, up to the eight a side can have; the
    // squares are visited in a random order (an odd stride from a random start), so that the cap
    // favours no part of the board.
    const uint32_t density = 4 + next(30);   // percent of the free squares per colour
    const Square start = Square(next(64)), stride = Square(2 * next(32) + 1);
    int white = 0, black = 0;
    for (int i = 0; i < 64; ++i) {
        // An odd stride shares no factor with 64, so the loop visits each square exactly once.
        const Square s = (start + i * stride) & 63;
        if (board[s]) continue;
        // One roll serves both colours: at density 20, 0 to 19 asks for a white pawn, 20 to 39 for
        // a black one, and the rest leaves the square empty. A colour that already has eight also
        // leaves it empty.
        const uint32_t roll = next(100);
        if (roll < density && white < 8) board[s] = 'P', ++white;
        else if (roll >= density && roll < 2 * density && black < 8) board[s] = 'p', ++black;
    }
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char man = board[rank * 8 + file];
            if (!man) { ++empty; continue; }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += man;
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    return fen + (next(2) ? " w - - 0 1" : " b - - 0 1");
}
