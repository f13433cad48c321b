#include "startup.h"

int main() { RunEngine(); }
