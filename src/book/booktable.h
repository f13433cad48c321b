// The compiled book: its record layout, the book's own view of a position, the key and the
// search for a record.
#pragma once
#include <cstdint>

constexpr int BookSlots = 32;       // move slots per record; a 0 move ends the list
constexpr int BookMinimumMen = 25;  // the header's figure: fewer men on the board, no book

// Record 0 is the header: key = number of positions, moves[0] = minimum men.
struct BookRecord {
    uint64_t key;
    uint8_t weights[BookSlots];     // percent
    uint16_t moves[BookSlots];      // from | to << 6 | book promotion code << 12
};

extern const BookRecord BookData[];

// The moves stored in a record: those before the first empty slot.
constexpr int RecordMoveCount(const BookRecord& r) {
    int count = 0;
    while (count < BookSlots && r.moves[count] != 0) ++count;
    return count;
}

// Book piece codes: 1 pawn, 2 knight, 3 bishop, 4 rook, 5 queen, 6 king, 7 rook that still
// has its castling right; black adds 8.
constexpr int BookCastlingRook = 7;

struct BookPosition {
    uint8_t codes[64];
    uint8_t blackToMove;
    uint8_t epSquare;   // 0 unless 16..47
};

constexpr int BookMoveFrom(uint16_t m) { return m & 63; }
constexpr int BookMoveTo(uint16_t m) { return (m >> 6) & 63; }
constexpr int BookMovePromotion(uint16_t m) { return (m >> 12) & 7; }

// The book's view of the game position (board, side to move, castleRights[0], epSquare[0]).
// Returns false when a square holds a value the book cannot encode.
bool GameBookPosition(BookPosition& out);
BookPosition FlippedBookPosition(const BookPosition& p);
int BookMen(const BookPosition& p);
uint64_t BookKey(const BookPosition& p);

// The table searched by FindRecord and BookMove: BookData unless a test substitutes its own.
void UseBookTable(const BookRecord* table);
const BookRecord* CurrentBookTable();

// Record number 1..N of the key, or 0.
int FindRecord(uint64_t key);
