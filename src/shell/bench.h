#pragma once

// Runs the fixed speed test: a set of positions searched to fixed depths,
// then reports the node total, the elapsed seconds and nodes per second.
void RunBenchmark();
