#include "pieces.h"
#include "../board/position.h"

bool PieceCanBeWon(Square) { return false; }
int TrappedPieces(int) { return 0; }
int KnightTerm(int, Square) { return 0; }
int BishopTerm(Square) { return 0; }
int RookTerm(int, Square, const PawnInfo&, int) { return 0; }
int QueenTerm(int, Square, int) { return 0; }
int PieceTerms(const PawnInfo&, int) { return 0; }
