// Standard output of a piece of the engine, caught in a temporary file for the tests of the printers and the shell.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <string>

// Runs the function with standard output sent to a temporary file and returns what it wrote.
inline std::string CaptureOutput(void (*function)()) {
    fflush(stdout);
    FILE* capture = tmpfile();
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(capture), STDOUT_FILENO);
    function();
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    rewind(capture);
    for (int c; (c = fgetc(capture)) != EOF;) text += static_cast<char>(c);
    fclose(capture);
    return text;
}
