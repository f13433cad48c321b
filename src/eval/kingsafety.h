// King safety of the opening and middlegame, and the attacker sets it is built on.
#pragma once
#include "board/attacks.h"
#include "pawnhash.h"

extern int16_t KingDangerTable[32];
extern uint8_t AttackPatternTable[128];

void InitKingSafetyTables();   // once at start-up

// The king term of side (0 or 8) from that side's view: negative when its king is in danger.
// Not yet scaled by the style weight.
int KingSafety(int side, const PawnInfo& info);
// The king terms of white and black (index 0, 1) at once, each side's reach computed once for both.
void KingSafetyOfBoth(const PawnInfo& info, int (&terms)[2]);
