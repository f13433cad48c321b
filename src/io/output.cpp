// The printers. Write errors are ignored on purpose: an interface that has gone away must not
// change what the engine does (SIGPIPE is ignored at start-up, so such writes just fail). Each
// message is flushed at once, unless standard output is held (only the log is flushed then).
#include "output.h"

#include <cstdarg>
#include <cstdio>

int XboardMode = 0;
int UciMode = 0;
int PostMode = 0;
int PostRequested = 0;
FILE* LogFile = nullptr;

namespace {

// Shared by all printers; large enough for the longest help text and an echoed input line of
// 513 characters inside any of the command loop's formats.
constexpr int MessageBufferSize = 2048;
char MessageBuffer[MessageBufferSize];
bool held = false;

void Flush(FILE* stream) {
    if (stream != stdout || !held) std::fflush(stream);
}

const char* Format(const char* format, va_list args) {
    std::vsnprintf(MessageBuffer, sizeof MessageBuffer, format, args);
    return MessageBuffer;
}

// Both protocols read whole lines; only the console wants the newline first.
void WriteLaidOut(FILE* stream, const char* text) {
    if (XboardMode || UciMode)
        std::fprintf(stream, "%s\n", text);
    else
        std::fprintf(stream, "\n%s", text);
    Flush(stream);
}

}  // namespace

void HoldOutput(bool hold) {
    held = hold;
    if (!held) std::fflush(stdout);
}

bool OutputHeld() { return held; }

void PrintMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* text = Format(format, args);
    va_end(args);
    WriteLaidOut(stdout, text);
    if (LogFile) WriteLaidOut(LogFile, text);
}

void PrintPlain(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* text = Format(format, args);
    va_end(args);
    std::fputs(text, stdout);
    Flush(stdout);
    if (LogFile) {
        std::fputs(text, LogFile);
        std::fflush(LogFile);
    }
}

void LogLine(FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* text = Format(format, args);
    va_end(args);
    std::fprintf(stream, "%s\n", text);
    std::fflush(stream);
}

void AppendErrorLog(const char* format, ...) {
    FILE* errorLog = std::fopen("kolva.err", "a");
    if (!errorLog) return;
    va_list args;
    va_start(args, format);
    const char* text = Format(format, args);
    va_end(args);
    std::fprintf(errorLog, "%s\n", text);
    std::fclose(errorLog);
}
