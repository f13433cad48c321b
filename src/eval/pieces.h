// Terms of single pieces beyond their piece-square values, and trapped pieces.
#pragma once
#include "board/types.h"
#include "pawnhash.h"

// Whether the man on s would be lost to the attackers of the other side.
bool PieceCanBeWon(Square s);
// Trapped bishops and knights; from PhaseEndgame on also rooks shut in by their king.
int TrappedPieces(int phase);               // white-relative

// Extra terms of one piece of side on s, good for that side: what PieceTerms counts for it, from
// the same rules (PieceTerms adds them up in one pass over each side's men; these read one man).
int KnightTerm(int side, Square s);
int BishopTerm(Square s);
int RookTerm(int side, Square s, const PawnInfo& info, int phase);
int QueenTerm(int side, Square s, int phase);
// All extra terms of the knights, bishops, rooks and queens of both sides, white-relative.
int PieceTerms(const PawnInfo& info, int phase);
