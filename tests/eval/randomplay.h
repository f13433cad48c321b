// Positions from random play: a fixed sequence of legal games from the initial position.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/pawnhash.h"
#include "flip.h"

// Every position of `games` random games of at most `plies` plies from `start` (each game ends
// early at a mate or stalemate), as FEN texts. The same seed always gives the same positions.
inline std::vector<std::string> RandomPlayFens(int games, int plies, uint32_t seed,
                                               const std::string& start = InitialFen) {
    std::vector<std::string> fens;
    for (int g = 0; g < games; ++g) {
        LoadFen(start);
        for (int p = 0; p < plies; ++p) {
            MoveEntry list[MaxListMoves];
            MoveEntry* end = SideToMoveInCheck() ? GenerateEvasions(list, 0)
                                                 : GenerateQuiet(GenerateCaptures(list, 0), 0);
            if (end == list) break;
            seed = seed * 1664525u + 1013904223u;
            MakeMove(list[(seed >> 8) % uint32_t(end - list)].move, 0);
            pos.castleRights[0] = pos.castleRights[1];   // the new position becomes ply 0
            pos.epSquare[0] = pos.epSquare[1];
            pos.fiftyCount[0] = pos.fiftyCount[1];
            fens.push_back(PositionFen());
            LoadFen(fens.back());
        }
    }
    return fens;
}

// Where the pawn skeleton's visiting order shows, a colour flip does not mirror the pawn entry:
// pawns are visited from h8 toward a1 for both colours and black after white, so a second pawn on
// a passed file sees the file marked only when visited after the passer; and the owner of an
// outside file is decided by a white pawn standing on it.
inline bool PawnVisitOrderShows(const PawnInfo& info) {
    const Bitboard pawns = pos.pieceBB[Pawn] | pos.pieceBB[Black | Pawn];
    for (int f = 0; f < 8; ++f)
        if ((info.passedFiles >> f & 1) && PopCount(pawns & (0x0101010101010101ULL << f)) > 1) return true;
    return (info.candidateFiles & info.whiteFiles & info.blackFiles) != 0;
}
