// Placeholder until the search driver lands.
#include "think.h"

int searchScore = 0;
int nodeCount = 0;
int iterationDepth = 0;

Move Think() { return 0; }
