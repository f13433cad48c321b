// The life of the process: start-up, the handshake that decides the mode, the line reader and
// the single way out.
#pragma once

constexpr int InputLineSize = 514;   // 513 characters and the terminator
extern char InputLine[InputLineSize];
extern int Language;                 // 0 English, 1 Spanish, 2 German

// One line of standard input into InputLine without its newline, logged as "[input]".
// End of input ends the process with status 2.
const char* ReadLine();

constexpr int ExitNormal = 0, ExitNoMemory = 1, ExitEndOfInput = 2;
[[noreturn]] void Shutdown(int status);

// Everything from the settings file to the end of the command loop.
[[noreturn]] void RunEngine();
