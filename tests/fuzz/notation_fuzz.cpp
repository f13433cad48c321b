// Fuzz target: move texts read in each language against a few positions. The first byte picks
// the language and the position, the next ones (up to the first newline, at most MaxWalk) a walk
// of legal moves from it; the rest is a move text. Before the text is read, every legal move's
// algebraic and coordinate forms must read back as that move; the text itself must read as one
// of the legal moves or as one of the three refusals.
#include <cstring>

#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "io/input.h"
#include "shell/messages.h"
#include "fuzz.h"

namespace {

// Castling both ways, en passant, promotions with and without capture for both colours, and
// men of one kind that need a file, a rank or a whole square to tell them apart.
constexpr const char* Positions[] = {
    InitialFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "3k4/8/1N3N2/8/1N3N2/8/R6R/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/1p4pp/R3K1NB b - - 0 1",
    "4k3/8/1q3q2/8/8/8/1q3q2/7K b - - 0 1",
};
constexpr int PositionCount = sizeof Positions / sizeof Positions[0];
constexpr int LanguageCount = 3;
constexpr size_t MaxWalk = 12;

bool Same(int32_t parsed, Move m) { return parsed >= 0 && (Move(parsed) & MoveWithoutFlags) == (m & MoveWithoutFlags); }

void CheckRoundTrips() {
    const MoveEntry* begin = rootMoves;
    const MoveEntry* end = rootMoves + rootMoveCount;
    for (const MoveEntry* e = begin; e != end; ++e) {
        char san[16], coordinate[16];
        std::snprintf(san, sizeof san, "%s", MoveToSan(e->move, 1));
        std::snprintf(coordinate, sizeof coordinate, "%s", MoveToCoordinate(e->move));
        if (!Same(ParseMove(san, begin, end), e->move)) {
            std::fprintf(stderr, "language %d, %s: '%s' does not read back\n", Language, coordinate, san);
            FUZZ_CHECK(false);
        }
        FUZZ_CHECK(Same(ParseMove(coordinate, begin, end), e->move));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::BuildEngineTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    SetLanguage(1 + data[0] % LanguageCount);
    FUZZ_CHECK(SetupFromFEN(Positions[data[0] / LanguageCount % PositionCount]) == 1);
    size_t at = 1;
    for (; at < size && at <= MaxWalk && data[at] != '\n' && rootMoveCount > 0; ++at)
        PlayGameMove(rootMoves[data[at] % rootMoveCount].move);
    while (at < size && data[at] == '\n') ++at;
    CheckRoundTrips();
    // The command loop hands over at most one line of InputLineSize - 1 characters.
    const std::string text = fuzz::Text(data + at, std::min(size - at, size_t(InputLineSize - 1)));
    const int32_t parsed = ParseMove(text.c_str(), rootMoves, rootMoves + rootMoveCount);
    if (parsed < 0) {
        FUZZ_CHECK(parsed == NotRecognised || parsed == NoLegalFit || parsed == SeveralFit);
        return 0;
    }
    bool listed = false;
    for (int i = 0; i < rootMoveCount; ++i) listed |= Same(parsed, rootMoves[i].move);
    FUZZ_CHECK(listed);
    return 0;
}
