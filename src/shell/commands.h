// The command loop that serves both the xboard protocol and the console, and the engine's turn.
#pragma once

extern int ForceMode;     // 1: moves typed are only played, the engine never moves by itself
extern int AnalyzeMode;   // 1 during "analyze"
extern int GameResult;    // the message number of the last game end, 0 none

// The keywords of the commands in the order of their numbers, ended by an empty entry.
extern const char* const CommandTable[];

// Reads and carries out lines until "quit"/"end" or the end of an analysis.
void CommandLoop();
