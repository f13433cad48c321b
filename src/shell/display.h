#pragma once

// Prints the board diagram from the person's side of the board.
void ShowBoard();

// Gives the terminal back exactly as it was found; safe to call more than once.
void ReleaseTerminal();
