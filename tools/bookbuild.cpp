// kolva-bookbuild SOURCE OUTPUT: compiles the opening book source (src/book/book.txt) into the
// C++ table (src/book/bookdata.cpp), keyed with the engine's own position keys.
#include <cstdio>
#include <fstream>
#include <sstream>
#include "board/tables.h"
#include "book/bookbuild.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    if (!AcquireBoardTables()) return 1;
    InitBoardTables();
    InitPawnSideInfo();
    CompiledBook book;
    if (!CompileBook(source.str(), book)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], book.error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << BookDataSource(book);
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    std::fputs(BookSummary(book).c_str(), stdout);
    return 0;
}
