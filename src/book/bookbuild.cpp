// Book source: one position per line, written as the moves that reach it from the initial
// position, a colon, and its book moves with their weights:
//     1. e4 c5 2. Nf3 : d6 40, Nc6 30, e6 25, g6 5
// Move numbers are optional, '#' starts a comment. Every move is read by the engine's own move
// parser against the legal moves of the position, so the table can only hold legal moves.
#include "bookbuild.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"

namespace {

// Compiles the text book in one pass: CompileBook hands each line to ReadLine, which replays the
// moves on the global game board, keys the position reached and reads the moves offered there. The
// order matters, because both the key and the legality checks depend on the board PlayPath has
// just set up. Entries gather in a map by key, so different move orders reaching one position
// merge, and the map's order becomes the table's. The first fault ends the run with an error
// naming its line. BookDataSource and BookSummary then only format the finished result.
constexpr int FullWeight = 100, RoomForSearch = 90;
// Book promotion codes by engine promotion type (knight 3, bishop 5, rook 6, queen 7).
constexpr int BookPromotionOfType[8] = {0, 0, 0, 2, 0, 3, 4, 5};

// The line number is that of the first source line giving the position, quoted when a later line
// contradicts it.
struct Entry {
    BookRecord record;
    int line;
};

std::string LineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// Digits followed by one or more dots and nothing else: "1." and "12..." pass, while "12" and
// "1.e4" do not and are then read as moves.
bool IsMoveNumber(const std::string& token) {
    size_t i = 0;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
    return i > 0 && i < token.size() && token.find_first_not_of('.', i) == std::string::npos;
}

// The legal move the text denotes, or 0 with `error` set.
Move ReadMove(const std::string& text, int line, std::string& error) {
    int32_t m = ParseMove(text.c_str(), rootMoves, rootMoves + rootMoveCount);
    if (m > 0) return Move(m);
    error = LineError(line, (m == SeveralFit ? "ambiguous move " : "illegal move ") + text);
    return 0;
}

// Squares take six bits each, so e2e4 is 12 | 28 << 6 = 0x70C. From and to differ in a real move,
// so the word is never 0, the value that ends a record's list.
uint16_t BookMoveWord(Move m) {
    return uint16_t(MoveFrom(m) | MoveTo(m) << 6 | BookPromotionOfType[MovePromotion(m)] << 12);
}

// An empty path is valid and leaves the initial position, so a line may start with its colon.
bool PlayPath(const std::string& path, int line, std::string& error) {
    SetupFromFEN(InitialFen);
    std::istringstream tokens(path);
    for (std::string token; tokens >> token;) {
        if (IsMoveNumber(token)) continue;
        Move m = ReadMove(token, line, error);
        if (m == 0) return false;
        // Applies to the path's last move too: a position where the game is over cannot be given
        // book moves.
        if (PlayGameMove(m) != GameGoesOn) {
            error = LineError(line, "the game ends after " + token);
            return false;
        }
    }
    return true;
}

// "move weight, move weight, ..." for the position now on the board.
bool ReadChoices(const std::string& list, int line, BookRecord& record, std::string& error) {
    std::istringstream items(list);
    int count = 0, sum = 0;
    for (std::string item; std::getline(items, item, ',');) {
        std::istringstream fields(item);
        std::string text, rest;
        int weight = 0;
        // Reading `rest` must fail: text after the weight, as in "d6 40%", rejects the item. The
        // upper bound also keeps the weight within its uint8_t slot.
        if (!(fields >> text >> weight) || (fields >> rest) || weight < 1 || weight > FullWeight) {
            error = LineError(line, "expected a move and a weight: '" + item + "'");
            return false;
        }
        Move m = ReadMove(text, line, error);
        if (m == 0) return false;
        if (MovePromotion(m) != 0) {
            error = LineError(line, "promotion in the book: " + text);
            return false;
        }
        // Tested before the slot is written, so a 32nd move is stored and a 33rd is refused.
        if (count == BookSlots) {
            error = LineError(line, "more than 32 moves");
            return false;
        }
        uint16_t word = BookMoveWord(m);
        // Comparing packed words rather than text catches one move spelled in two ways.
        if (std::find(record.moves, record.moves + count, word) != record.moves + count) {
            error = LineError(line, "move given twice: " + text);
            return false;
        }
        record.moves[count] = word;
        record.weights[count] = uint8_t(weight);
        ++count;
        sum += weight;
    }
    // Choose draws from 0 to 99, so weights adding up to 90 leave ten draws in a hundred with no
    // book move.
    if (count == 0 || (sum != FullWeight && sum != RoomForSearch)) {
        error = LineError(line, "weights add up to " + std::to_string(sum) + ", not 100 or 90");
        return false;
    }
    return true;
}

// Compares slot by slot, so the same moves in another order count as different. Unused slots match
// because ReadLine zeroes each record.
bool SameChoices(const BookRecord& a, const BookRecord& b) {
    return std::equal(a.moves, a.moves + BookSlots, b.moves) &&
           std::equal(a.weights, a.weights + BookSlots, b.weights);
}

// One source line into `entries`; blank and comment lines add nothing.
bool ReadLine(std::string text, int line, std::map<uint64_t, Entry>& entries, CompiledBook& out) {
    text = text.substr(0, text.find('#'));
    if (text.find_first_not_of(" \t\r") == std::string::npos) return true;
    size_t colon = text.find(':');
    if (colon == std::string::npos) {
        out.error = LineError(line, "no ':' between the moves played and the book moves");
        return false;
    }
    if (!PlayPath(text.substr(0, colon), line, out.error)) return false;
    BookPosition position;
    if (!GameBookPosition(position) || BookMen(position) < BookMinimumMen) {
        out.error = LineError(line, "fewer than 25 men on the board");
        return false;
    }
    // Zeroing matters: RecordMoveCount stops at the first 0 move.
    Entry entry{};
    entry.line = line;
    entry.record.key = BookKey(position);
    if (!ReadChoices(text.substr(colon + 1), line, entry.record, out.error)) return false;
    ++out.lines;
    // try_emplace leaves an existing entry untouched, so the first line's record and number
    // survive.
    auto [at, fresh] = entries.try_emplace(entry.record.key, entry);
    if (fresh) return true;
    if (!SameChoices(at->second.record, entry.record)) {
        out.error = LineError(line, "position already given other moves on line " +
                                        std::to_string(at->second.line));
        return false;
    }
    ++out.transpositions;
    return true;
}

}  // namespace

bool CompileBook(const std::string& source, CompiledBook& out) {
    out = CompiledBook{};
    std::map<uint64_t, Entry> entries;   // ordered by key as unsigned 64-bit numbers
    std::istringstream lines(source);
    int line = 0;
    for (std::string text; std::getline(lines, text);)
        if (!ReadLine(text, ++line, entries, out)) return false;
    // The header takes index 0, which lets FindRecord return 0 for "not found". It is added only
    // after every line has passed, so a failed run leaves `records` empty.
    BookRecord header{};
    header.key = entries.size();
    header.moves[0] = BookMinimumMen;
    out.records.push_back(header);
    for (const auto& [key, entry] : entries) {
        out.records.push_back(entry.record);
        const int count = RecordMoveCount(entry.record);
        int sum = 0;
        for (int i = 0; i < count; ++i) sum += entry.record.weights[i];
        ++out.byMoveCount[count];
        out.summingTo90 += sum == RoomForSearch;
    }
    return true;
}

std::string BookDataSource(const CompiledBook& book) {
    std::string s =
        "// Generated by kolva-bookbuild from book.txt; edit the source and rebuild instead.\n"
        "#include \"booktable.h\"\n\n"
        "extern constexpr BookRecord BookData[] = {\n";
    char buffer[64];
    for (const BookRecord& r : book.records) {
        const int count = RecordMoveCount(r);
        // Recognised by address, so the loop variable has to stay a reference.
        bool header = &r == &book.records.front();
        std::snprintf(buffer, sizeof buffer, header ? "    {%llu, {" : "    {0x%016llXull, {",
                      static_cast<unsigned long long>(r.key));
        s += buffer;
        // The header's weights stay as empty braces. Slots left out of any record are
        // zero-initialised by the compiler, which restores the end of its move list.
        for (int i = 0; i < count && !header; ++i) s += (i ? ", " : "") + std::to_string(r.weights[i]);
        s += "}, {";
        for (int i = 0; i < count; ++i) {
            // Three hex digits are enough because ReadChoices refuses promotions, leaving only the
            // twelve square bits.
            std::snprintf(buffer, sizeof buffer, header ? "%s%d" : "%s0x%03X", i ? ", " : "", r.moves[i]);
            s += buffer;
        }
        s += "}},\n";
    }
    s += "};\n";
    return s;
}

std::string BookSummary(const CompiledBook& book) {
    char line[160];
    // Subtracts the header, so `book` must come from a successful CompileBook; with no records the
    // unsigned count would wrap.
    std::snprintf(line, sizeof line, "positions %zu from %d lines (%d transpositions merged)\nmoves per position:",
                  book.records.size() - 1, book.lines, book.transpositions);
    std::string s = line;
    for (int n = 1; n <= BookSlots; ++n)
        if (book.byMoveCount[n]) {
            std::snprintf(line, sizeof line, " %d:%d", n, book.byMoveCount[n]);
            s += line;
        }
    std::snprintf(line, sizeof line, "\nsumming to 90: %d\ntable size: %zu bytes\n", book.summingTo90,
                  book.records.size() * sizeof(BookRecord));
    return s + line;
}
