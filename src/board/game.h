// The game actually played: history, take-back, the annotated root list and game-end rules.
#pragma once
#include "types.h"

struct GameRecord {
    uint64_t key;          // hashKey of the position at this game ply
    int32_t epSquare;
    int32_t fiftyCount;
    int32_t castleRights;
    int32_t move;          // the move played from this position
};

constexpr int GameHistoryEntries = 201;
extern GameRecord GameHistory[GameHistoryEntries];
extern int gamePly;        // index of the current game position

// The legal moves of the game position, annotated with GivesCheckFlag, MatesFlag, DrawnFlag.
extern MoveEntry rootMoves[MaxListMoves];
extern int rootMoveCount;

// Results of PlayGameMove; each equals the number of its result message.
constexpr int GameGoesOn = 0, BlackIsMated = 1, WhiteIsMated = 2, Stalemate = 5,
              ThreefoldRepetition = 6, FiftyMoveRule = 7, InsufficientForce = 8;

// Plays a move of the root list and tells whether the game has ended.
int PlayGameMove(Move move);
// 1 after undoing the last game move, 0 at the first position of the game.
int TakeBack();
// A side can mate with a pawn, rook or queen, two bishops, or bishop and knight: the rough rule
// behind the evaluation's drawish scores. The game end asks the stricter IsDeadPosition.
bool HasMatingMaterial(int side);
// No series of legal moves can end in mate: bare kings, a single minor piece, or bishops only,
// all on squares of one colour. Two knights, or a knight against a bishop, can still mate.
bool IsDeadPosition();

// Starts a new game from the position just set up (called by the set-up).
void StartGame();
