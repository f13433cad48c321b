// Moves as text: the lenient parser for typed and book moves, and the four printed forms.
#pragma once
#include "types.h"

// Piece letters of the current language by piece type (0 and 4 blank); SetLanguage writes them.
extern char PieceLetters[9];
extern char PieceLettersLower[9];

// Results of ParseMove besides a move.
constexpr int NotRecognised = -1;   // the text is no move at all
constexpr int NoLegalFit = -2;      // a move, but no legal move fits it
constexpr int SeveralFit = -3;      // more than one legal move fits

// The legal move of [begin, end) that the text denotes, or one of the results above.
int32_t ParseMove(const char* text, const MoveEntry* begin, const MoveEntry* end);

// 1 when at least two moves of the root list have this moving type and to-square and, where
// non-zero, from-rank + 1 and from-file + 1.
int IsAmbiguous(int type, Square to, int rankPlusOne, int filePlusOne);

// Each returns a static buffer of its own, valid until its next call.
const char* MoveToCoordinate(Move m);            // e2e4, e7e8q; in Chess960 castling e1h1
const char* MoveToSan(Move m, int disambiguate); // Nf3, exd5, e8=Q, O-O, Rad1+
const char* MoveToShortText(Move m);             // 5 characters, blank-padded
const char* MoveToLongText(Move m);              // 6 characters, blank-padded

// Writes the two characters of the square's name at out; returns the position after them.
char* SquareName(Square s, char* out);
