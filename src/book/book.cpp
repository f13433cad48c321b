// Placeholder until the book lands.
#include "book.h"

unsigned char BookEnabled = 0;

void SeedBook() {}
Move BookMove() { return 0; }
