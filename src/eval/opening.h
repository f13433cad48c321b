// Opening terms: the uncastled king caught between its rooks, the centre pawn blocked on its
// home square, and the queen kept at home.
#pragma once

// White-relative; ply selects the castling rights of the position being evaluated.
int OpeningTerms(int ply);
