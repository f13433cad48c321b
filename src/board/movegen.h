// The move generators. Each writes move words from `list` on and returns one past the last;
// the caller leaves room for every move (256 entries always suffice). The ply selects
// epSquare[ply] and castleRights[ply].
#pragma once
#include "types.h"

// Not in check: captures by pieces and king, pawn captures, en passant, queen promotions.
MoveEntry* GenerateCaptures(MoveEntry* list, int ply);
// The same moves with pins ignored (king steps and en passant still filtered).
MoveEntry* GenerateCapturesPseudo(MoveEntry* list, int ply);
// Not in check, after GenerateCaptures: castling, quiet piece and pawn moves, under-promotions.
MoveEntry* GenerateQuiet(MoveEntry* list, int ply);
// In check: every legal move.
MoveEntry* GenerateEvasions(MoveEntry* list, int ply);
// Every legal move: the evasions in check, otherwise the captures followed by the quiet moves.
MoveEntry* GenerateLegal(MoveEntry* list, int ply);
