// Placeholder until the search driver lands.
#include "think.h"

Move Think() { return 0; }
