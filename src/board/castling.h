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

// The rule of one right for a king and a rook on these squares of their first rank.
constexpr CastlingRule MakeCastlingRule(int right, Square king, Square rook) {
    const bool white = (right & (WhiteKingSideRight | WhiteQueenSideRight)) != 0;
    const bool kingSide = (right & (WhiteKingSideRight | BlackKingSideRight)) != 0;
    const Square base = white ? 0 : 56;
    const Square kingTo = base + (kingSide ? 6 : 2), rookTo = base + (kingSide ? 5 : 3);
    const auto span = [](Square a, Square b) {   // a to b on one rank, both included
        Bitboard squares = 0;
        for (Square s = a < b ? a : b; s <= (a < b ? b : a); s++) squares |= Bitboard(1) << s;
        return squares;
    };
    const Bitboard men = Bitboard(1) << king | Bitboard(1) << rook;
    // Only a rook beyond the king's target, with squares beyond it, can stand between the target
    // and an enemy on the rank; the rook landing beside the king covers its other side.
    const bool beyond = kingSide ? rook > kingTo && (rook & 7) < 7 : rook < kingTo && (rook & 7) > 0;
    return {MakeMoveWord(king, kingTo, 0, (white ? White : Black) + King, kingSide ? CastleKingSide : CastleQueenSide),
            rook, rookTo, (span(king, kingTo) | span(rook, rookTo)) & ~men, span(king, kingTo) & ~(Bitboard(1) << king),
            beyond ? Bitboard(1) << rook : 0};
}

// The index of the rule of a side's castling on one wing, as CastlingRules and StandardRules keep
// them: white king side, white queen side, black king side, black queen side.
constexpr int RuleIndex(int colour, bool kingSide) { return (colour == White ? 0 : 2) + (kingSide ? 0 : 1); }

// The rules of standard chess, by right index.
inline constexpr CastlingRule StandardRules[4] = {
    MakeCastlingRule(WhiteKingSideRight, 4, 7), MakeCastlingRule(WhiteQueenSideRight, 4, 0),
    MakeCastlingRule(BlackKingSideRight, 60, 63), MakeCastlingRule(BlackQueenSideRight, 60, 56)};

// By right index (RightIndex): white king side, white queen side, black king side, black queen
// side. Shared by every thread: the set-up of a game writes it, searches only read it.
extern CastlingRule CastlingRules[4];
// The rights that survive a move from or to each square: a move of the king, or of a rook from
// its start or onto it, clears the rights that need it there.
extern int32_t RightsKept[64];
// Every right of the game has its standard rule: the generators and make then take the rules as
// constants, so that standard chess costs what it did before Chess960.
extern bool StandardStarts;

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
    return CastlingRules[RuleIndex(ColourOf(MovePiece(castling)), MoveKind(castling) == CastleKingSide)].rookFrom;
}
