// The game position and the validator that recomputes its redundant fields from the board.
#include "position.h"

#include "castling.h"

// Zero-initialised at compile time, so each thread starts with an empty board and no kings, which
// PositionIsConsistent rejects until a position is set up.
constinit thread_local Position pos{};
int engineSide = Black;

extern const int32_t MaterialValue[16] = {0, 100, 0, 300, 0, 300, 500, 900,
                                          0, 100, 0, 300, 0, 300, 500, 900};
// Black's values are negated, so adding them over all men gives white minus black: a white rook
// against a black knight makes 500 - 300 = 200.
int32_t PieceValues[16] = {0, 100, 0, 300, 0, 300, 500, 900,
                           0, -100, 0, -300, 0, -300, -500, -900};

bool KingAndRookAtHome(int right) {
    const int colour = ColourOfRight(right);
    const CastlingRule& c = CastlingRules[RightIndex(right)];
    return pos.board[MoveFrom(c.move)] == colour + King && pos.board[c.rookFrom] == colour + Rook;
}

bool EnPassantPossible(Square ep) {
    const int us = pos.sideToMove, them = Opponent(us);
    if (pos.board[ep] != 0 || RankOf(ep) != (us == White ? 5 : 2)) return false;
    // With White to move and ep on e6 (44), the jumped pawn stands on e5 (36) and a capturing pawn
    // on d5 (35) or f5 (37).
    const Square jumped = SquareBehind(ep, us);
    if (pos.board[jumped] != them + Pawn) return false;
    // The file tests stop the neighbour from wrapping to another rank: from a5 (32), one less is
    // h4 (31).
    return (FileOf(jumped) > 0 && pos.board[jumped - 1] == us + Pawn) ||
           (FileOf(jumped) < 7 && pos.board[jumped + 1] == us + Pawn);
}

namespace {

bool RightsAndEpPlausible(int ply) {
    const int rights = pos.castleRights[ply];
    if (rights & ~15) return false;
    for (int right = WhiteKingSideRight; right <= BlackQueenSideRight; right <<= 1)
        if ((rights & right) && !KingAndRookAtHome(right)) return false;
    const Square ep = pos.epSquare[ply];
    // Zero can stand for no en-passant square because a1 lies on neither rank that
    // EnPassantPossible accepts.
    return ep == 0 || EnPassantPossible(ep);
}

}  // namespace

bool PositionIsConsistent(int ply) {
    if (ply < 0 || ply >= PerPlyEntries || (pos.sideToMove != White && pos.sideToMove != Black))
        return false;
    Bitboard pieceBB[16] = {}, rot90 = 0, a1h8 = 0, a8h1 = 0;
    int32_t pieceCount[16] = {}, balance = 0, squareSum = 0, men = 0;
    uint64_t key = 0, pawnKey = 0;
    int kingSquare[2] = {-1, -1};
    for (Square s = 0; s < 64; s++) {
        const int code = pos.board[s];
        if (code == 0) continue;
        // Must come before the code is used as an index; types 0 and 4 are refused because their
        // slots hold sums and slider sets.
        if (code < 0 || code > 15 || (code & 7) == 0 || (code & 7) == 4) return false;
        const Bitboard bit = SquareBit[s];
        pieceBB[code] |= bit;
        pieceBB[ColourOf(code)] |= bit;
        if (IsDiagonalSlider(code)) pieceBB[DiagonalSlot] |= bit;
        if (IsOrthogonalSlider(code)) pieceBB[OrthogonalSlot] |= bit;
        rot90 |= Rot90Bit[s], a1h8 |= DiagA1H8Bit[s], a8h1 |= DiagA8H1Bit[s];
        pieceCount[code]++;
        pieceCount[ColourOf(code) + MaterialSlot] += MaterialValue[code];
        if (TypeOf(code) != Pawn && TypeOf(code) != King) pieceCount[ColourOf(code) + PiecesSlot]++;
        if (TypeOf(code) == King) kingSquare[KingIndex(ColourOf(code))] = s;
        balance += PieceValues[code];
        squareSum += PieceSquareValue[code][s];
        men++;
        key ^= ZobristKeys[code][s];
        if (TypeOf(code) == Pawn) pawnKey ^= ZobristKeys[code][s];
    }
    // Rights use entries 0 to 15 and en-passant squares 16 to 23 or 40 to 47, so the two never
    // share an entry; entry 0 is zero and leaves the key unchanged.
    key ^= CastleEpKey[pos.castleRights[ply] & 15] ^ CastleEpKey[pos.epSquare[ply] % 48];
    if (pos.sideToMove == Black) key ^= SideKey();
    for (int i = 0; i < 16; i++)
        if (pieceBB[i] != pos.pieceBB[i] || pieceCount[i] != pos.pieceCount[i]) return false;
    // Matching counts alone would let through a board with no king or two, so exactly one each is
    // required.
    return pieceCount[King] == 1 && pieceCount[Black + King] == 1 &&
           kingSquare[0] == pos.kingSquare[0] && kingSquare[1] == pos.kingSquare[1] &&
           rot90 == pos.occRot90 && a1h8 == pos.occDiagA1H8 && a8h1 == pos.occDiagA8H1 &&
           balance == pos.materialBalance && squareSum == pos.pieceSquareSum && men == pos.menCount && key == pos.hashKey &&
           pawnKey == pos.pawnKey && RightsAndEpPlausible(ply);
}
