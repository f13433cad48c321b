// The engine's book move: weighted random choice among the moves stored for the position,
// checked against the legal moves before it is played.
#include "book.h"

#include "board/castling.h"
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include "board/game.h"
#include "board/notation.h"
#include "io/output.h"
#include "booktable.h"

unsigned char BookEnabled = 0;

namespace {

constexpr int WeightScale = 100;   // weights are percentages of one draw
constexpr uint16_t BothSquaresRankMirror = 56 | 56 << 6;   // square ^ 56 on from and to

struct OpeningBook {
    uint16_t moves[BookSlots];
    uint8_t weights[BookSlots];
    int count;
    bool flipped;
};
OpeningBook lastLookup;

int MinimumMen() { return CurrentBookTable()[0].moves[0]; }

// Copies the record's moves into lastLookup, mirrored when the record belongs to the
// colour-flipped position. False when neither the position nor its flip is in the book.
bool LookUp(const BookPosition& position) {
    int record = FindRecord(BookKey(position));
    lastLookup.flipped = false;
    if (record == 0) {
        record = FindRecord(BookKey(FlippedBookPosition(position)));
        lastLookup.flipped = true;
    }
    lastLookup.count = 0;
    if (record == 0) return false;
    const BookRecord& r = CurrentBookTable()[record];
    lastLookup.count = RecordMoveCount(r);
    for (int i = 0; i < lastLookup.count; ++i) {
        lastLookup.moves[i] = lastLookup.flipped ? uint16_t(r.moves[i] ^ BothSquaresRankMirror) : r.moves[i];
        lastLookup.weights[i] = r.weights[i];
    }
    return true;
}

// The move of the random draw, or 0 when the draw falls past the stored weights.
uint16_t Choose() {
    int draw = rand() % WeightScale;
    int sum = 0;
    for (int i = 0; i < lastLookup.count; ++i) {
        sum += lastLookup.weights[i];
        if (draw < sum) return lastLookup.moves[i];
    }
    return 0;
}

void BookMoveText(uint16_t m, char* text) {
    static const char PromotionLetter[6] = {0, 0, 'N', 'B', 'R', 'Q'};
    int from = BookMoveFrom(m), to = BookMoveTo(m), promotion = BookMovePromotion(m);
    char* p = text;
    *p++ = char('a' + (from & 7));
    *p++ = char('1' + (from >> 3));
    *p++ = char('a' + (to & 7));
    *p++ = char('1' + (to >> 3));
    if (promotion >= 2 && promotion <= 5) *p++ = PromotionLetter[promotion];
    *p = 0;
}

}  // namespace

namespace {
// The choice is seeded from the clock before the entry point, so every start of the program
// draws afresh.
const bool seededAtStartUp = (srand(unsigned(time(nullptr))), true);
}  // namespace

namespace {

// Looks the game position up, as the book is consulted: never with fewer men than its minimum, and
// never in Chess960, whose games the book's standard openings do not reach (a shuffled start can
// still transpose into one, with other castling).
bool LookUpGamePosition(BookPosition& position) {
    return !Chess960 && GameBookPosition(position) && BookMen(position) >= MinimumMen() && LookUp(position);
}

}  // namespace

Move BookMove() {
    BookPosition position;
    if (!LookUpGamePosition(position)) return 0;
    uint16_t choice = Choose();
    if (choice == 0) return 0;
    char text[8];
    BookMoveText(choice, text);
    int32_t move = ParseMove(text, rootMoves, rootMoves + rootMoveCount);
    if (move > 0) return Move(move);
    uint64_t key = BookKey(position);
    AppendErrorLog("bad book move = %s pos = 0x%08x%08x", text, unsigned(key >> 32),
                   unsigned(key & 0xFFFFFFFFu));
    return 0;
}

int ListBookMoves(Move moves[MaxBookListing], int weights[MaxBookListing]) {
    BookPosition position;
    if (!LookUpGamePosition(position)) return 0;
    int listed = 0;
    for (int i = 0; i < lastLookup.count && listed < MaxBookListing; ++i) {
        char text[8];
        BookMoveText(lastLookup.moves[i], text);
        const int32_t move = ParseMove(text, rootMoves, rootMoves + rootMoveCount);
        if (move <= 0) continue;   // BookMove reports such a move when it draws it
        moves[listed] = Move(move);
        weights[listed++] = lastLookup.weights[i];
    }
    return listed;
}
