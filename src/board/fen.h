// Setting up a position from a FEN text, with validation.
#pragma once

// Text of the last set-up error, in the current language.
extern char fenErrorText[64];

// 1 on success; 0 on error, with the message in fenErrorText and the initial position set up.
// Either way a new game starts: history, root list and the search's learned state are reset.
int SetupFromFEN(const char* text);
