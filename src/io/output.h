// The printers through which all of the engine's text goes, and the mode flags that
// decide its layout (set by the shell's start-up and commands).
#pragma once
#include <cstdio>

extern int XboardMode;   // 1 after the first line was "xboard": newline after each message
extern int UciMode;      // 1 after the first line was "uci": newline after each message, UCI lines
extern int PostMode;     // PostOff or PostOn
extern int PostRequested;   // 1 after "post", 0 after "nopost": the interface asked for thinking output
extern FILE* LogFile;    // the optional log, or nullptr

constexpr int PostOff = 0, PostOn = 3;   // thinking output off, on

// While held, the printers leave standard output in its buffer instead of flushing it after each
// message; releasing the hold flushes it. Start-up holds the greeting while the interface's first
// lines are already waiting, so that it leaves together with the answer to the handshake.
void HoldOutput(bool hold);
bool OutputHeld();

void PrintMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintPlain(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogLine(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendErrorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
