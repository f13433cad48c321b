// UCI mode, chosen by a first line "uci": the Universal Chess Interface as GUIs speak it, with
// the same book, search and clock rules as the xboard and console modes.
#pragma once

// Answers the "uci" that chose the mode, then reads and carries out lines until "quit".
void UciLoop();
