// The way out: the threads of a search that may still run are stopped before the tables they use
// go, and the log is told the status. The end of input found by the line reader comes here too.
#include "shutdown.h"

#include <cstdio>
#include <cstdlib>

#include "board/tables.h"
#include "io/input.h"
#include "io/output.h"
#include "search/threads.h"
#include "search/tt.h"

const char* ReadLine() {
    if (!ReadLineUnlessEnded()) Shutdown(ExitEndOfInput);
    return InputLine;
}

void Shutdown(int status) {
    StopHelpers();   // the end of input may come while a search runs; its helpers use the tables
    ReleaseBoardTables();
    ReleaseTT();
    if (LogFile) {
        LogLine(LogFile, "\n[exit] status=%d\n", status);
        std::fclose(LogFile);
        LogFile = nullptr;
    }
    std::exit(status);
}
