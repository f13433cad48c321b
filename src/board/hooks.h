// The services the board layer needs from the layers above it. This is the only place where
// the board reaches upward; each function is defined in the layer named beside it.
#pragma once
#include <cstdint>

// search: a new game starts (set-up): clear the transposition and pawn tables and what the
// search has learned (history, killers, hash moves, last score).
void ClearLearnedState();

// search: the game layer has made a root move; record the key for the search's repetition test.
void NoteRootChildKey(uint64_t key);

// shell: the text of a numbered message in the current language.
const char* Message(int number);
