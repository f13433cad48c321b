#include "passers.h"
#include "../board/position.h"

int PassedPawnEval(const PawnInfo&) { return 0; }
int PromotionPlies(Square) { return 0; }
