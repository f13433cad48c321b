// The static evaluation: score of the position from the side to move's point of view.
#pragma once

// The playing styles as weights x/64 of the engine's own king-safety term: the lower the weight,
// the less the engine minds its king's danger.
constexpr int AggressiveStyle = 32, NormalStyle = 64, ConservativeStyle = 96;
extern int StyleWeight;      // one of the three
// The style named by the first letter of the text, in either case: a(ggressive), c(onservative),
// anything else normal. The "style" command and the Style option.
void SetStyle(const char* text);
extern int LazyMargin;       // a partial score this far outside the window is final

// Phase of the position being evaluated, set by every Evaluate call before its terms read it.
constexpr int PhaseOpening = 1, PhaseMiddlegame = 2, PhaseEndgame = 3, PhaseLateEndgame = 4;
extern constinit thread_local int GamePhase;   // each search thread evaluates its own position

void InitEvalTables();       // start-up tables of the evaluation
void RebuildPieceValues();   // PieceValues from the material percentages, then materialBalance
int Evaluate(int alpha, int beta, int ply);
int MatingMaterial();        // bit 0: white can still mate, bit 1: black can
