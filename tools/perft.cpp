// kolva-perft: counts the leaf nodes of the legal move tree, to prove the move generator.
//
//   kolva-perft [--divide] [--bulk] DEPTH FEN   node count (--divide: per root move too)
//   kolva-perft [--bulk] --suite FILE           lines "FEN ;D1 20 ;D2 400 ..."; prints each
//                                               failing position and "N passed, M failed"
// --chess960 (before the rest) reads the positions by the rules of Chess960: castling fields in
// X-FEN or Shredder-FEN, and --divide writes castling as the king taking its rook.
// Every move is made and unmade down to the leaves; --bulk counts the legal moves of the last
// ply without making them. The time taken goes to standard error.
#include "board/castling.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Perft uses one row of lists per ply, since a ply is still walking its own row while deeper ones
// are filled. Depths stop at MaxDepth - 1 = 31, so its plies reach 30 at most and the last row,
// 32, is free for the root moves of --divide.
constexpr int MaxDepth = 32;
MoveEntry lists[MaxDepth + 1][MaxListMoves];
bool bulk = false;

// Counts the leaves below the current position and leaves that position as it found it. The depth
// must be at least 1: the recursion ends at 1, and a call with 0 would go past it. Count and
// RunOne deal with 0 themselves.
uint64_t Perft(int depth, int ply) {
    MoveEntry* const list = lists[ply];
    MoveEntry* const end = GenerateLegal(list, ply);
    // The length of the list is the number of leaves: 20 from the initial position at depth 1,
    // with no move made.
    if (bulk && depth == 1) return uint64_t(end - list);
    uint64_t nodes = 0;
    for (MoveEntry* e = list; e != end; e++) {
        if (depth == 1) {
            nodes++;
            // The count does not need these two calls; they put making and unmaking to the test at
            // the last ply as well.
            MakeMove(e->move, ply);
            UnmakeMove(e->move, ply);
            continue;
        }
        MakeMove(e->move, ply);
        nodes += Perft(depth - 1, ply + 1);
        // The rest of the list was generated for this position, so it must be restored before the
        // next move is made.
        UnmakeMove(e->move, ply);
    }
    return nodes;
}

// At depth 0 the position itself is the one leaf.
uint64_t Count(int depth) { return depth <= 0 ? 1 : Perft(depth, 0); }

// Returns a static buffer that the next call overwrites, so the text must be used or copied first.
const char* Coordinate(Move m) {
    static char text[6];
    text[0] = char('a' + FileOf(MoveFrom(m)));
    text[1] = char('1' + RankOf(MoveFrom(m)));
    const bool castling = MoveKind(m) == CastleKingSide || MoveKind(m) == CastleQueenSide;
    // In Chess960 the king may already stand on the square it castles to, so the rook's square
    // tells the move apart: e1h1 rather than e1g1 with the rook on h1.
    const Square to = Chess960 && castling ? CastlingRookSquare(m) : MoveTo(m);
    text[2] = char('a' + FileOf(to));
    text[3] = char('1' + RankOf(to));
    // The piece number picks the letter, 3 for n up to 7 for q. For other moves the text ends
    // here, after four characters.
    text[4] = MoveKind(m) == Promotion ? " p nkbrq"[MovePromotion(m)] : '\0';
    text[5] = '\0';
    return text;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int RunOne(int depth, const char* fen, bool divide) {
    if (!SetupFromFEN(fen)) {
        std::fprintf(stderr, "kolva-perft: %s\n", fenErrorText);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    uint64_t total = 0;
    // Depth 0 has no root moves to list and goes to Count, which gives 1.
    if (divide && depth >= 1) {
        MoveEntry* const end = GenerateLegal(lists[MaxDepth], 0);
        for (MoveEntry* e = lists[MaxDepth]; e != end; e++) {
            MakeMove(e->move, 0);
            // After the root move, one ply less is left and the lists go on from row 1. At depth 1
            // nothing is left, and Perft must not be called with 0.
            const uint64_t n = depth == 1 ? 1 : Perft(depth - 1, 1);
            UnmakeMove(e->move, 0);
            std::printf("%s: %" PRIu64 "\n", Coordinate(e->move), n);
            total += n;
        }
    } else {
        total = Count(depth);
    }
    const double seconds = Seconds(start);
    std::printf("%" PRIu64 "\n", total);
    std::fprintf(stderr, "%.3f s, %.1f Mnps\n", seconds, seconds > 0 ? total / seconds / 1e6 : 0.0);
    return 0;
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    // A string of blanks alone gives an empty one; " D1 20 " has a = 1 and b = 5 and gives the
    // five characters "D1 20".
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

int RunSuite(const char* path) {
    FILE* file = std::fopen(path, "r");
    if (!file) {
        std::fprintf(stderr, "kolva-perft: cannot read %s\n", path);
        return 1;
    }
    int passed = 0, failed = 0;
    char line[1024];
    while (std::fgets(line, sizeof line, file)) {
        std::string text = line;
        const size_t semicolon = text.find(';');
        // Without a semicolon the whole line is the FEN, and the position passes if it can be set
        // up.
        const std::string fen = Trim(text.substr(0, semicolon));
        if (fen.empty() || fen[0] == '#') continue;
        // One set-up serves all depths of the line, as each count unmakes its moves.
        bool ok = SetupFromFEN(fen.c_str()) == 1;
        std::string failure = ok ? "" : std::string(" set-up error: ") + fenErrorText;
        // Stops at the first wrong count, so a position is reported once, with the first depth
        // that failed.
        for (size_t at = semicolon; ok && at != std::string::npos;) {
            const size_t next = text.find(';', at + 1);
            const std::string field = Trim(text.substr(at + 1, next == std::string::npos ? next : next - at - 1));
            // Moves on before the field is read, so that the continue below cannot come back to
            // the same field.
            at = next;
            int depth = 0;
            unsigned long long expected = 0;
            // A field that is not "D", a depth and a count, or that goes deeper than 31, is passed
            // over and does not affect the result.
            if (std::sscanf(field.c_str(), "D%d %llu", &depth, &expected) != 2 || depth > MaxDepth - 1) continue;
            const uint64_t got = Count(depth);
            if (got != expected) {
                ok = false;
                failure = " depth " + std::to_string(depth) + ": expected " + std::to_string(expected) +
                          ", got " + std::to_string(got);
            }
        }
        if (ok) {
            passed++;
        } else {
            failed++;
            std::printf("FAIL %s%s\n", fen.c_str(), failure.c_str());
        }
    }
    std::fclose(file);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}

// Status 2 marks a wrong command line; 1 stands for a failed run or suite.
int Usage() {
    std::fprintf(stderr, "usage: kolva-perft [--chess960] [--divide] [--bulk] DEPTH FEN\n"
                         "       kolva-perft [--chess960] [--bulk] --suite FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (!AcquireBoardTables()) {
        std::fprintf(stderr, "kolva-perft: out of memory\n");
        return 1;
    }
    InitBoardTables();
    InitPawnSideInfo();
    bool divide = false;
    const char* suite = nullptr;
    int i = 1;
    // Only two dashes make an option, so a depth of "-1" ends the loop and is turned down by the
    // range check below.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; i++) {
        if (!std::strcmp(argv[i], "--divide")) divide = true;
        else if (!std::strcmp(argv[i], "--bulk")) bulk = true;
        else if (!std::strcmp(argv[i], "--chess960")) Chess960 = true;
        else if (!std::strcmp(argv[i], "--suite") && i + 1 < argc) suite = argv[++i];
        else return Usage();
    }
    int status;
    if (suite) {
        // Nothing may follow the options when a suite is given.
        status = i == argc ? RunSuite(suite) : Usage();
    } else if (i < argc) {
        const int depth = std::atoi(argv[i]);
        std::string fen;
        // Joins the remaining arguments with single blanks, so the FEN may be given with or
        // without quotes.
        for (int j = i + 1; j < argc; j++) {
            if (j > i + 1) fen += ' ';
            fen += argv[j];
        }
        status = depth < 0 || depth > MaxDepth - 1 || fen.empty() ? Usage() : RunOne(depth, fen.c_str(), divide);
    } else {
        status = Usage();
    }
    ReleaseBoardTables();
    return status;
}
