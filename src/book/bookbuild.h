// Compiling the readable book source into the table of records. Used by the kolva-bookbuild
// tool and by the test that keeps the committed table in step with its source.
#pragma once
#include <string>
#include <vector>
#include "booktable.h"

struct CompiledBook {
    std::vector<BookRecord> records;   // header first, then the positions ascending by key
    int lines = 0;                     // position lines read
    int transpositions = 0;            // lines that reached a position given before
    int byMoveCount[BookSlots + 1] = {};
    int summingTo90 = 0;
    std::string error;                 // "line N: ..." when the source is faulty
};

// Plays every line of the source from the initial position. The board tables must be built;
// the game position is left wherever the last line took it. False with `error` set on a fault.
bool CompileBook(const std::string& source, CompiledBook& out);

// The generated C++ source that defines BookData.
std::string BookDataSource(const CompiledBook& book);

// The tool's report: positions, moves per position, positions summing to 90.
std::string BookSummary(const CompiledBook& book);
