// The console's board diagram, in the terminal's colours where it has them, and the terminal
// given back as it was found on every way out.
#pragma once

// Prints the board diagram from the person's side of the board.
void ShowBoard();

// Gives the terminal back exactly as it was found; safe to call more than once.
void ReleaseTerminal();
