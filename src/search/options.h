// The search's two tuning settings, written by the shell when it reads kolva.ini.
#pragma once

extern int quiescenceCheckDepth;   // quiescence plies that also generate checks
extern int nullMoveDepth;          // in twelfths of a ply: above it the null move reduces 3 plies
