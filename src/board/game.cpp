// The game layer over the position: moves are played at search ply 0 and the new state is then
// copied down to ply 0, so the game position is always ply 0 of the next search.
#include "game.h"
#include "attacks.h"
#include "makemove.h"
#include "movegen.h"

GameRecord GameHistory[GameHistoryEntries];
int gamePly = 0;
MoveEntry rootMoves[MaxListMoves];
int rootMoveCount = 0;

namespace {

constexpr int HistoryLimit = 200;     // a game ply reaching this drops the oldest entries
constexpr int HistoryDropped = 20;

MoveEntry scratch[MaxListMoves];

void Record(int index) {
    GameHistory[index] = {pos.hashKey, pos.epSquare[0], pos.fiftyCount[0], pos.castleRights[0], 0};
}

// Counts earlier game positions equal to the current one: entries `first`, first - 2, ...,
// stepping back while the distance in plies from the current position, `distance` for the
// first entry, does not pass the fifty-move counter.
int EarlierOccurrences(int first, int distance, int fifty) {
    int count = 0;
    for (int i = first; i >= 0 && distance <= fifty; i -= 2, distance += 2)
        if (GameHistory[i].key == pos.hashKey) count++;
    return count;
}

}  // namespace

bool HasMatingMaterial(int side) {
    const int32_t* count = pos.pieceCount + side;
    return count[Pawn] || count[Rook] || count[Queen] || count[Bishop] >= 2 ||
           (count[Bishop] && count[Knight]);
}

// A claim of insufficient material in any other position is false under the rules, and an
// interface that checks claims scores it as a loss.
bool IsDeadPosition() {
    const Bitboard* men = pos.pieceBB;
    if (men[White | Pawn] | men[Black | Pawn] | men[White | Rook] | men[Black | Rook] | men[White | Queen] |
        men[Black | Queen])
        return false;
    const Bitboard knights = men[White | Knight] | men[Black | Knight];
    const Bitboard bishops = men[White | Bishop] | men[Black | Bishop];
    if (PopCount(knights | bishops) <= 1) return true;
    return !knights && (!(bishops & LightSquares) || !(bishops & DarkSquares));
}

namespace {

// Rebuilds rootMoves and rootMoveCount for the game position.
void RootMoves() {
    MoveEntry* end = GenerateLegal(rootMoves, 0);
    rootMoveCount = int(end - rootMoves);
    for (MoveEntry* entry = rootMoves; entry != end; entry++) {
        Move m = entry->move;
        MakeMove(m, 0);
        const bool check = SideToMoveInCheck();
        const bool hasMove = GenerateLegal(scratch, 1) != scratch;
        if (check) m |= hasMove ? GivesCheckFlag : GivesCheckFlag | MatesFlag;
        else if (!hasMove) m |= DrawnFlag;
        if (hasMove && (pos.fiftyCount[1] >= FiftyMovePlies ||
                        EarlierOccurrences(gamePly - 3, 4, pos.fiftyCount[1]) >= 2 || IsDeadPosition()))
            m |= DrawnFlag;
        entry->move = m;
        UnmakeMove(m, 0);
    }
}

}  // namespace

void StartGame() {
    gamePly = 0;
    Record(0);
    RootMoves();
}

int PlayGameMove(Move move) {
    move &= MoveWithoutFlags;
    MakeMove(move, 0);
    const int n = gamePly;
    GameHistory[n].move = int32_t(move);
    pos.castleRights[0] = pos.castleRights[1];
    pos.epSquare[0] = pos.epSquare[1];
    pos.fiftyCount[0] = pos.fiftyCount[1];
    Record(n + 1);
    if (n + 1 >= HistoryLimit) {
        for (int i = 0; i <= n + 1 - HistoryDropped; i++) GameHistory[i] = GameHistory[i + HistoryDropped];
        gamePly = n + 1 - HistoryDropped;
    } else {
        gamePly = n + 1;
    }
    if (pos.sideToMove == White) pos.moveNumber++;
    RootMoves();

    if (rootMoveCount == 0) {
        if (!SideToMoveInCheck()) return Stalemate;
        return pos.sideToMove == Black ? BlackIsMated : WhiteIsMated;
    }
    if (pos.fiftyCount[0] >= FiftyMovePlies) return FiftyMoveRule;
    if (EarlierOccurrences(gamePly - 4, 4, pos.fiftyCount[0]) >= 2) return ThreefoldRepetition;
    if (IsDeadPosition()) return InsufficientForce;
    return GameGoesOn;
}

int TakeBack() {
    if (gamePly == 0) return 0;
    pos.castleRights[1] = pos.castleRights[0];
    pos.epSquare[1] = pos.epSquare[0];
    pos.fiftyCount[1] = pos.fiftyCount[0];
    const GameRecord& e = GameHistory[--gamePly];
    pos.castleRights[0] = e.castleRights;
    pos.epSquare[0] = e.epSquare;
    pos.fiftyCount[0] = e.fiftyCount;
    UnmakeMove(Move(e.move), 0);
    if (pos.sideToMove == Black) pos.moveNumber--;
    RootMoves();
    return 1;
}
