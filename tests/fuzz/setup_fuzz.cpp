// Fuzz target: any text handed to the set-up as a FEN. A refused text leaves the initial
// position; an accepted one gets exactly the legal moves of the board tests' plain generator,
// and every one of them is made and unmade with the position's self-check, leaves the mover's
// king unattacked, captures no king, and restores the position to the byte. Out of check, the
// quiet checks are exactly the reference's. The evaluation runs on the position and after each
// move, so that whatever set-up lets through is scored too. The same holds one ply deeper. Every
// text is set up twice, by the rules of standard chess and of Chess960.
#include <algorithm>
#include <cstring>
#include <vector>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/quietchecks.h"
#include "board/reference.h"
#include "eval/evaluate.h"
#include "fuzz.h"

namespace {

constexpr int Wide = 32767;

uint64_t initialKey = 0;

std::vector<Move> Sorted(std::vector<Move> moves) {
    std::sort(moves.begin(), moves.end());
    return moves;
}

std::vector<Move> Generated(MoveEntry* (*generator)(MoveEntry*, int), int ply) {
    MoveEntry list[MaxListMoves];
    MoveEntry* end = generator(list, ply);
    FUZZ_CHECK(end - list <= 218);
    std::vector<Move> moves;
    for (MoveEntry* e = list; e != end; ++e) moves.push_back(e->move);
    return Sorted(moves);
}

// Making a move at ply writes the per-ply entries of ply + 1; everything else must come back.
bool SameExceptNextPly(const Position& before, int ply) {
    Position expected = before;
    expected.castleRights[ply + 1] = pos.castleRights[ply + 1];
    expected.epSquare[ply + 1] = pos.epSquare[ply + 1];
    expected.fiftyCount[ply + 1] = pos.fiftyCount[ply + 1];
    return std::memcmp(&expected, &pos, sizeof pos) == 0;
}

// The moves of the node at ply against the reference; each made and unmade. Returns the moves.
std::vector<Move> CheckNode(int ply) {
    const std::vector<Move> moves = Generated(GenerateLegal, ply);
    FUZZ_CHECK(moves == Sorted(reference::LegalMoves(ply)));
    if (!SideToMoveInCheck()) FUZZ_CHECK(Generated(GenerateQuietChecks, ply) == Sorted(reference::QuietChecks(moves)));
    const int us = pos.sideToMove;
    const Position before = pos;
    for (Move m : moves) {
        FUZZ_CHECK(TypeOf(MoveCaptured(m)) != King);
        MakeMove(m, ply);
        FUZZ_CHECK(PositionIsConsistent(ply + 1));
        FUZZ_CHECK(!IsSquareAttacked(pos.kingSquare[KingIndex(us)], Opponent(us)));
        Evaluate(-Wide, Wide, ply + 1);
        UnmakeMove(m, ply);
        FUZZ_CHECK(SameExceptNextPly(before, ply));
    }
    return moves;
}

void CheckSetup(const std::string& text) {
    if (!SetupFromFEN(text.c_str())) {
        FUZZ_CHECK(fenErrorText[0] != '\0');
        FUZZ_CHECK(pos.hashKey == initialKey && PositionIsConsistent());
        return;
    }
    FUZZ_CHECK(PositionIsConsistent());
    Evaluate(-Wide, Wide, 0);
    // One ply further too: the children carry castling rights and en-passant squares that the
    // engine's own make produced, not the set-up.
    for (Move m : CheckNode(0)) {
        MakeMove(m, 0);
        CheckNode(1);
        UnmakeMove(m, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::BuildEngineTables();
    initialKey = pos.hashKey;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Text(data, size);
    for (bool chess960 : {false, true}) {
        Chess960 = chess960;
        CheckSetup(text);
    }
    Chess960 = false;
    return 0;
}
