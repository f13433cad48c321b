// The material model: the piece values of a search, scaled for each side by the material
// percentages; the game phase by the pieces left; the imbalance when the kinds of piece differ
// (majors against minors, the queen against rooks, the bishop pair); and who can still mate.
#include "material.h"
#include "board/position.h"
#include "board/game.h"
#include <array>
#include <initializer_list>
#include "evaluate.h"
#include "sides.h"

int MaterialPercent[2][8] = {
    {0, 100, 100, 100, 0, 100, 100, 100},
    {0, 100, 100, 100, 0, 100, 100, 100},
};

namespace {

constexpr int QueenEdge = 24, BishopPairBonus = 24;
constexpr int KindAhead = 96;                 // ahead in majors or minors, level in the other
constexpr int ExchangeUp = 32, ExchangeForTooMuch = 64;

// Piece units of both sides (see PieceUnits) from which the game is still in its opening (more
// are needed once nobody can castle) and in its middlegame (more are needed without queens).
constexpr int OpeningUnits = 12, OpeningUnitsNoCastling = 14;
constexpr int MiddlegameUnits = 6, MiddlegameUnitsNoQueens = 10;
constexpr int LateEndgameMen = 5;

int Count(int code) { return pos.pieceCount[code]; }
int Majors(int side) { return Count(side | Rook) + 2 * Count(side | Queen); }
int Minors(int side) { return Count(side | Knight) + Count(side | Bishop); }

// The side with more majors against the side with more minors: a rook for one minor is good,
// for two it is bad; two majors' worth is bad only against three minors or more.
constexpr int MajorsForMinors(int majorsAhead, int minorsBehind) {
    if (majorsAhead == 1) return minorsBehind > 1 ? -ExchangeForTooMuch : ExchangeUp;
    if (majorsAhead == 2 && minorsBehind > 2) return -ExchangeForTooMuch;
    return 0;
}

// No rule tells three majors' or three minors' worth from more, so the imbalance of differing
// material is a table by both differences, each cut to three; level material is scored apart.
constexpr int ImbalanceLimit = 3;
constexpr int Clamp(int x) { return x < -ImbalanceLimit ? -ImbalanceLimit : x > ImbalanceLimit ? ImbalanceLimit : x; }
constexpr int Sign(int x) { return (x > 0) - (x < 0); }

constexpr int ImbalanceOf(int majors, int minors) {
    switch (3 * Sign(majors) + Sign(minors)) {
        case 1: case 3: return KindAhead;
        case -1: case -3: return -KindAhead;
        case 2: return MajorsForMinors(majors, -minors);
        case -2: return -MajorsForMinors(-majors, minors);
        default: return 0;   // level, or ahead in both kinds: the material balance says it all
    }
}

using ImbalanceRows = std::array<std::array<int8_t, 2 * ImbalanceLimit + 1>, 2 * ImbalanceLimit + 1>;
constexpr ImbalanceRows BuildImbalanceTable() {
    ImbalanceRows t{};
    for (int majors = -ImbalanceLimit; majors <= ImbalanceLimit; ++majors)
        for (int minors = -ImbalanceLimit; minors <= ImbalanceLimit; ++minors)
            t[majors + ImbalanceLimit][minors + ImbalanceLimit] = int8_t(ImbalanceOf(majors, minors));
    return t;
}
constexpr ImbalanceRows ImbalanceTable = BuildImbalanceTable();

// With majors and minors level: the queen against rooks, and the bishop pair, as sums of
// conditions that compile without branches.
int LevelMaterialEdge() {
    const int wQueens = Count(White | Queen), bQueens = Count(Black | Queen);
    const int wBishops = Count(White | Bishop), bBishops = Count(Black | Bishop);
    const int queens = (wQueens > 0) - (bQueens > 0);
    const int pairs = (wBishops == 2 && bBishops < 2) - (bBishops == 2 && wBishops < 2);
    return QueenEdge * queens + BishopPairBonus * pairs;
}

}  // namespace

void RebuildPieceValues() {
    static constexpr int Types[] = {Pawn, Knight, Bishop, Rook, Queen};
    for (int code = 0; code < 16; ++code) PieceValues[code] = 0;
    for (int type : Types) {
        for (int side : {White, Black}) {
            const int* percent = MaterialPercent[side == pos.sideToMove ? 0 : 1];
            int value = MaterialValue[type] * percent[type] / 100;
            PieceValues[side | type] = side == White ? value : -value;
        }
    }
    int balance = 0;
    for (int s = 0; s < 64; ++s) balance += PieceValues[pos.board[s]];
    pos.materialBalance = balance;
}

int ComputeGamePhase(int ply) {
    // The piece units are the pieces other than pawns and kings, which the position counts, with
    // each queen once more.
    const int queenCount = Count(White | Queen) + Count(Black | Queen);
    const int units = Count(White + PiecesSlot) + Count(Black + PiecesSlot) + queenCount;
    if (units >= (pos.castleRights[ply] == 0 ? OpeningUnitsNoCastling : OpeningUnits)) return PhaseOpening;
    const bool queens = queenCount > 0;
    if (units >= (queens ? MiddlegameUnits : MiddlegameUnitsNoQueens)) return PhaseMiddlegame;
    return pos.menCount <= LateEndgameMen ? PhaseLateEndgame : PhaseEndgame;
}

int MaterialImbalance() {
    const int wMajors = Majors(White), bMajors = Majors(Black);
    const int wMinors = Minors(White), bMinors = Minors(Black);
    if (wMajors + wMinors < 2 && bMajors + bMinors < 2) return 0;
    const int majors = wMajors - bMajors, minors = wMinors - bMinors;
    if ((majors | minors) == 0) return LevelMaterialEdge();
    return ImbalanceTable[Clamp(majors) + ImbalanceLimit][Clamp(minors) + ImbalanceLimit];
}

int MatingMaterial() { return (HasMatingMaterial(White) ? 1 : 0) | (HasMatingMaterial(Black) ? 2 : 0); }
