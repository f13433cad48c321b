// The services the board layer needs from the layers above it. This is the only place where
// the board reaches upward; each function is defined in the layer named beside it.
#pragma once

// search: a new game starts (set-up): clear the transposition and pawn tables and what the
// search has learned (history, killers, hash moves, last score).
void ClearLearnedState();

// shell: the text of a numbered message in the current language.
const char* Message(int number);
