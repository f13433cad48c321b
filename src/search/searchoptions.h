// The search's settings, written by the shell: the two tuning settings of kolva.ini, and the
// number of lines the driver reports.
#pragma once

extern int quiescenceCheckDepth;   // quiescence plies that also generate checks
extern int nullMoveDepth;          // in twelfths of a ply: above it the null move reduces 3 plies

// Lines each iteration searches and reports (MultiPV): the best root move, then the best of the
// others, and so on, each with its exact score. 1 is the ordinary search.
extern int multiPVLines;
constexpr int MaxMultiPV = 256;   // more than any position's legal moves
