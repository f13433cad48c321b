// The life of the process: start-up, the handshake that decides the mode (xboard, UCI or the
// console), the line reader and the single way out.
#pragma once

inline constexpr char VersionText[] = "Kolva v1.9.1 QX";

constexpr int InputLineSize = 514;   // 513 characters and the terminator
extern char InputLine[InputLineSize];
extern int Language;                 // 0 English, 1 Spanish, 2 German

// One line of standard input into InputLine without its newline, logged as "[input]"; a line
// held during a search (shell/input.h) comes first, without being read or logged again.
// End of input ends the process with status 2. A NUL byte ends the text of a line: what follows
// it, up to the newline, is dropped, never read as a line of its own.
const char* ReadLine();
// The same, but at the end of input false instead of the end of the process (the next ReadLine
// then ends it): for a line read during a search that must still be answered.
bool ReadLineUnlessEnded();
// The same from standard input alone, past the lines held (shell/input.h reads through it).
bool ReadStandardInputLine();
// 1 when the last line read filled InputLine before its newline: the rest follows as the next line.
extern int InputLineCut;

constexpr int ExitNormal = 0, ExitNoMemory = 1, ExitEndOfInput = 2;
[[noreturn]] void Shutdown(int status);

// Everything from the settings file to the end of the command loop.
[[noreturn]] void RunEngine();
