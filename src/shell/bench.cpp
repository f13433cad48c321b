#include "shell/bench.h"

void RunBenchmark() {}
