#include "shell/display.h"

void ShowBoard() {}
void ReleaseTerminal() {}
