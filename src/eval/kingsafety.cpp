#include "kingsafety.h"
#include "../board/position.h"

int16_t KingDangerTable[32];
uint8_t AttackPatternTable[128];

void InitKingSafetyTables() {}

Bitboard AttackersOf(Square) { return 0; }
int KingSafety(int, const PawnInfo&) { return 0; }
