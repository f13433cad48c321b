// Castling for any start of king and rook: where each right's king and rook stand, what castling
// with that right needs, and which rights a move from or to a square leaves. Standard chess is
// the case of the king on the e-file and the rooks in the corners; set-up records the case of
// each game, and everything else reads it.
#pragma once
#include "types.h"

// The rules of Fischer random chess (Chess960): set-up reads the castling field as X-FEN or
// Shredder-FEN, and coordinates write castling as the king taking its own rook. Only the shell
// changes it, between games.
extern bool Chess960;

// One castling right. Castling is a king move from its start to the g- or c-file (the move word
// of kind CastleKingSide or CastleQueenSide), the rook going to the f- or d-file.
struct CastlingRule {
    Move move;
    Square rookFrom, rookTo;
    Bitboard mustBeEmpty;   // the squares either man crosses or lands on, the two men's own aside
    Bitboard kingPath;      // the squares the king crosses and lands on, its own aside
    Bitboard rookShield;    // the rook's square when it hides the king's target from the far end
                            // of the rank: its leaving opens the rank (else empty)
};

// By right index (RightIndex): white king side, white queen side, black king side, black queen
// side. Shared by every thread: the set-up of a game writes it, searches only read it.
extern CastlingRule CastlingRules[4];
// The rights that survive a move from or to each square: a move of the king, or of a rook from
// its start or onto it, clears the rights that need it there.
extern int32_t RightsKept[64];

inline int RightIndex(int right) { return __builtin_ctz(unsigned(right)); }
constexpr int RightsOf(int side) { return side == White ? WhiteKingSideRight | WhiteQueenSideRight
                                                        : BlackKingSideRight | BlackQueenSideRight; }
constexpr bool IsKingSideRight(int right) { return (right & (WhiteKingSideRight | BlackKingSideRight)) != 0; }
constexpr int ColourOfRight(int right) { return right & RightsOf(White) ? White : Black; }

// Records where the king and the rook of one right start.
void SetCastling(int right, Square king, Square rook);
// The standard starts for all four rights.
void StandardCastling();
// RightsKept for the rights a game starts with (the others' rules may be stale).
void FinishCastling(int rights);
// The rook square of a castling move (the square a king takes its own rook on, in Chess960's
// coordinates).
inline Square CastlingRookSquare(Move castling) {
    const int side = ColourOf(MovePiece(castling)) == White ? 0 : 2;
    return CastlingRules[side + (MoveKind(castling) == CastleQueenSide)].rookFrom;
}
