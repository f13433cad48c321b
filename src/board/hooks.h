// The services the board layer needs from the layers above it. This is the only place where
// the board reaches upward; each function is defined in the layer named beside it.
#pragma once
#include <array>
#include <cstdint>

// search: a new game starts (set-up): clear the transposition and pawn tables and what the
// search has learned (history, killers, hash moves, last score).
void ClearLearnedState();

// eval: the piece-square value of each piece code on each square, positive for white and negative
// for black (zero for pawns and kings), which the position keeps summed as men come and go.
using PieceSquareValues = std::array<std::array<int8_t, 64>, 16>;
extern const PieceSquareValues PieceSquareValue;

// shell: the text of a numbered message in the current language.
const char* Message(int number);
