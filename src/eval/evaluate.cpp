// Placeholder until the evaluation lands.
#include "evaluate.h"

int StyleWeight = 64;

void InitEvalTables() {}
void RebuildPieceValues() {}
int Evaluate(int, int, int) { return 0; }
int MatingMaterial() { return 3; }
