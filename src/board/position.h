// The one game position, kept in redundant representations that are updated together.
#pragma once
#include "hooks.h"
#include "tables.h"

// The slots of pieceBB and pieceCount that no piece code uses: a colour's own code (type 0) and
// the code of the type that is never a piece (4).
constexpr int DiagonalSlot = 4, OrthogonalSlot = 12;   // pieceBB: sliders of both colours
constexpr int MaterialSlot = 0;                        // pieceCount[colour + MaterialSlot]: material by MaterialValue
constexpr int PiecesSlot = 4;                          // pieceCount[colour + PiecesSlot]: men other than pawns and king

struct Position {
    int32_t board[64];
    Bitboard pieceBB[16];      // by code; slot 0/8 all white/black men, 4 diagonal and 12 orthogonal sliders
    Bitboard occRot90, occDiagA1H8, occDiagA8H1;
    int32_t pieceCount[16];    // by code; slot 0/8 material sums, slot 4/12 pieces other than pawns and king
    int32_t materialBalance;
    int32_t pieceSquareSum;    // PieceSquareValue over all men (white minus black)
    int32_t menCount;
    int32_t kingSquare[2];     // index 0 white, 1 black
    int32_t sideToMove;
    uint64_t hashKey;
    uint64_t pawnKey;
    int32_t castleRights[PerPlyEntries];
    int32_t epSquare[PerPlyEntries];
    int32_t fiftyCount[PerPlyEntries];
    int32_t moveNumber;
};

// Each search thread has its own position (see search/threads.h); the shell's is the first thread's.
extern constinit thread_local Position pos;
extern int engineSide;     // colour the engine plays: set by every set-up and at the engine's turn

extern const int32_t MaterialValue[16];
extern int32_t PieceValues[16];

extern const uint64_t ZobristKeys[16][64];
extern const uint64_t CastleEpKey[48];   // row 0 of ZobristKeys with entry 0 zero
inline uint64_t SideKey() { return ZobristKeys[0][48]; }

// True when every redundant field agrees with the board, with the castling rights and the
// en-passant square of the given search ply in the key (for assertions and tests).
bool PositionIsConsistent(int ply = 0);

// A castling right needs its king and rook at home (the right is one of the four bits).
bool KingAndRookAtHome(int right);
// An en-passant square needs the pawn that jumped over it and a pawn of the side to move that
// can capture there.
bool EnPassantPossible(Square ep);

inline Bitboard Occupancy() { return pos.pieceBB[White] | pos.pieceBB[Black]; }
// The counts of the free slots: a side's material, and its men other than pawns and king.
inline int32_t MaterialOf(int side) { return pos.pieceCount[side + MaterialSlot]; }
inline int32_t PiecesOf(int side) { return pos.pieceCount[side + PiecesSlot]; }
inline int KingIndex(int side) { return side >> 3; }

inline Bitboard RankLookup(Square s) { return RankAttacks[s][(Occupancy() >> (s & 56)) & 127]; }
inline Bitboard FileLookup(Square s) { return FileAttacks[s][(pos.occRot90 >> ((s & 7) * 8)) & 127]; }
inline Bitboard DiagA1H8Lookup(Square s) { return DiagA1H8Attacks[s][(pos.occDiagA1H8 >> DiagA1H8Shift[s]) & 127]; }
inline Bitboard DiagA8H1Lookup(Square s) { return DiagA8H1Attacks[s][(pos.occDiagA8H1 >> DiagA8H1Shift[s]) & 127]; }
inline Bitboard BishopAttacksFrom(Square s) { return DiagA1H8Lookup(s) | DiagA8H1Lookup(s); }
inline Bitboard RookAttacksFrom(Square s) { return RankLookup(s) | FileLookup(s); }
inline Bitboard QueenAttacksFrom(Square s) { return BishopAttacksFrom(s) | RookAttacksFrom(s); }

// Directions are square differences: +-1 along a rank, +-8 along a file, +-9 and +-7 along the
// two diagonals.
constexpr bool IsOrthogonalDirection(int d) { return d == 1 || d == -1 || d == 8 || d == -8; }

// What a slider on s sees along the line of direction d, both ways.
inline Bitboard LineLookup(Square s, int d) {
    switch (d) {
        case 1: case -1: return RankLookup(s);
        case 8: case -8: return FileLookup(s);
        case 7: case -7: return DiagA8H1Lookup(s);
        default: return DiagA1H8Lookup(s);
    }
}

// Toggles a square in the three rotated occupancies.
inline void ToggleRotated(Square s) {
    pos.occRot90 ^= Rot90Bit[s];
    pos.occDiagA1H8 ^= DiagA1H8Bit[s];
    pos.occDiagA8H1 ^= DiagA8H1Bit[s];
}

// Toggles a man of the given code on a square in the piece bitboards and keys, not in the
// rotated occupancies; the board array and the counters are left to the caller. A king is not a
// slider and its code never reaches the slider slots; pawns alone enter pawnKey.
inline void ToggleManBitboards(int code, Square s) {
    const Bitboard bit = SquareBit[s];
    pos.pieceBB[code] ^= bit;
    pos.pieceBB[ColourOf(code)] ^= bit;
    pos.hashKey ^= ZobristKeys[code][s];
    if (TypeOf(code) == Pawn) pos.pawnKey ^= ZobristKeys[code][s];
    if (IsDiagonalSlider(code)) pos.pieceBB[DiagonalSlot] ^= bit;
    if (IsOrthogonalSlider(code)) pos.pieceBB[OrthogonalSlot] ^= bit;
}

// The same in every bitboard, the rotated occupancies included.
inline void ToggleMan(int code, Square s) {
    ToggleManBitboards(code, s);
    ToggleRotated(s);
}

// The counters and sums a man adds to while it stands on s.
inline void CountMan(int code, Square s) {
    pos.menCount++;
    pos.materialBalance += PieceValues[code];
    pos.pieceSquareSum += PieceSquareValue[code][s];
    pos.pieceCount[code]++;
    pos.pieceCount[ColourOf(code) + MaterialSlot] += MaterialValue[code];
    if (TypeOf(code) != Pawn && TypeOf(code) != King) pos.pieceCount[ColourOf(code) + PiecesSlot]++;
}

inline void UncountMan(int code, Square s) {
    pos.menCount--;
    pos.materialBalance -= PieceValues[code];
    pos.pieceSquareSum -= PieceSquareValue[code][s];
    pos.pieceCount[code]--;
    pos.pieceCount[ColourOf(code) + MaterialSlot] -= MaterialValue[code];
    if (TypeOf(code) != Pawn && TypeOf(code) != King) pos.pieceCount[ColourOf(code) + PiecesSlot]--;
}

// Places a man on an empty square, updating every representation.
inline void AddPiece(int code, Square s) {
    pos.board[s] = code;
    ToggleMan(code, s);
    CountMan(code, s);
}

// Takes a man from its square: the exact reverse of AddPiece.
inline void RemovePiece(int code, Square s) {
    pos.board[s] = 0;
    ToggleMan(code, s);
    UncountMan(code, s);
}
