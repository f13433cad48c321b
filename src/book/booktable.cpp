// Encoding positions for the book and finding their records.
#include "booktable.h"
#include "board/position.h"

namespace {

const BookRecord* table = BookData;

// Engine piece type -> book piece code; 0 marks a type that is never a piece.
constexpr uint8_t BookCodeOfType[8] = {0, 1, 6, 2, 0, 3, 4, 5};
constexpr uint8_t Unencodable = 0xFF;

constexpr int BlackKeyColumn = 0;   // ZobristKeys[8][0] marks black to move
constexpr int FirstEpSquare = 16, LastEpSquare = 47;

uint8_t BookCode(int32_t code) {
    if (code == 0) return 0;
    if (code < 0 || code > 15 || BookCodeOfType[TypeOf(code)] == 0) return Unencodable;
    return uint8_t(ColourOf(code) | BookCodeOfType[TypeOf(code)]);
}

bool IsBookEp(int square) { return square >= FirstEpSquare && square <= LastEpSquare; }

int Positions() { return int(table[0].key); }

}  // namespace

bool GameBookPosition(BookPosition& out) {
    for (int s = 0; s < 64; ++s) {
        uint8_t c = BookCode(pos.board[s]);
        if (c == Unencodable) return false;
        out.codes[s] = c;
    }
    // A rook on its corner keeps code 7 while the matching castling right is alive.
    struct Corner { int square, code, right; };
    constexpr Corner corners[4] = {{7, White | Rook, WhiteKingSideRight},
                                   {0, White | Rook, WhiteQueenSideRight},
                                   {63, Black | Rook, BlackKingSideRight},
                                   {56, Black | Rook, BlackQueenSideRight}};
    for (const Corner& c : corners)
        if (pos.board[c.square] == c.code && (pos.castleRights[0] & c.right))
            out.codes[c.square] = uint8_t(ColourOf(c.code) | BookCastlingRook);
    out.blackToMove = pos.sideToMove == Black;
    out.epSquare = IsBookEp(pos.epSquare[0]) ? uint8_t(pos.epSquare[0]) : 0;
    return true;
}

BookPosition FlippedBookPosition(const BookPosition& p) {
    BookPosition f;
    for (int s = 0; s < 64; ++s) f.codes[s ^ 56] = p.codes[s] ? uint8_t(p.codes[s] ^ 8) : 0;
    f.blackToMove = !p.blackToMove;
    f.epSquare = IsBookEp(p.epSquare) ? uint8_t(p.epSquare ^ 56) : 0;
    return f;
}

int BookMen(const BookPosition& p) {
    int men = 0;
    for (uint8_t c : p.codes) men += c != 0;
    return men;
}

uint64_t BookKey(const BookPosition& p) {
    uint64_t key = 0;
    for (int s = 0; s < 64; ++s)
        if (p.codes[s]) key ^= ZobristKeys[p.codes[s]][s];
    if (p.blackToMove) key ^= ZobristKeys[Black][BlackKeyColumn];
    if (IsBookEp(p.epSquare)) key ^= ZobristKeys[0][p.epSquare];
    return key;
}

void UseBookTable(const BookRecord* t) { table = t; }
const BookRecord* CurrentBookTable() { return table; }

// Keys are well mixed, so the key's top bits estimate its record; a window around the estimate
// widens in doubling steps until it brackets the key, then a binary search finishes.
int FindRecord(uint64_t key) {
    const int n = Positions();
    if (n <= 0) return 0;
    const int slack = n / 256;
    const float fraction = float(n) * float(key >> 33) / 2147483648.0f;
    int hi = slack + int(fraction) + 1;
    if (hi > n) hi = n;
    int lo = hi - 2 * slack - 2;
    if (lo < 1) lo = 1;
    for (int step = 2 * (slack + 1); key < table[lo].key && lo > 1; step *= 2)
        lo = lo - step < 1 ? 1 : lo - step;
    for (int step = 2 * (slack + 1); key > table[hi].key && hi < n; step *= 2)
        hi = hi + step > n ? n : hi + step;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (table[mid].key == key) return mid;
        if (table[mid].key < key) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}
