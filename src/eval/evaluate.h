// The static evaluation: score of the position from the side to move's point of view.
#pragma once

extern int StyleWeight;      // 32 aggressive, 64 normal, 96 conservative

void InitEvalTables();       // start-up tables of the evaluation
void RebuildPieceValues();   // PieceValues from the material percentages, then materialBalance
int Evaluate(int alpha, int beta, int ply);
int MatingMaterial();        // bit 0: white can still mate, bit 1: black can
