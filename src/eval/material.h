// The material model: game phase, imbalance between kinds of pieces, mating material.
#pragma once

// Percentages of the base piece values by piece type: row 0 for the side to move when a search
// starts, row 1 for its opponent.
extern int MaterialPercent[2][8];

// Phase by the pieces left and the castling rights still held at ply.
int ComputeGamePhase(int ply);
// White-relative correction for trading one kind of piece against another.
int MaterialImbalance();
