// Setting up a position from a FEN text, with validation.
#pragma once

// Text of the last set-up error, in the current language.
extern char fenErrorText[64];

// 1 on success; 0 on error, with the message in fenErrorText and the initial position set up.
// Either way a new game starts: history, root list and the search's learned state are reset.
int SetupFromFEN(const char* text);

// The same, but a position whose side to move has no legal move (mate or stalemate) is set up as
// given instead of refused: an interface that states the position, as UCI's does, means it, and
// then hears that there is nothing to play.
int SetupFromFENAsGiven(const char* text);
