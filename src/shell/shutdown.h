// The one way out of the program, and the line reader of the command loops, which takes the end
// of input for the end of the program.
#pragma once

constexpr int ExitNormal = 0, ExitNoMemory = 1, ExitEndOfInput = 2;
// Gives back what start-up took (the helpers, the tables), closes the log and ends the process.
[[noreturn]] void Shutdown(int status);

// One line into InputLine (io/input.h), as ReadLineUnlessEnded reads it; the end of input ends
// the process with ExitEndOfInput.
const char* ReadLine();
