// The printers' hold on standard output: while held, what they print stays in the buffer, so
// that the greeting and the answer to the handshake leave together; the release writes it out.
#include <gtest/gtest.h>

#include <stdio_ext.h>

#include <cstdio>

#include "capture.h"
#include "io/output.h"

namespace {

// What stays in the buffer after each step, and what finally came out.
size_t heldBefore = 0, heldAfter = 0, pendingUnheld = 0;

void PrintHeldThenReleased() {
    HoldOutput(true);
    PrintMessage("feature done=1");
    PrintPlain("plain");
    heldBefore = __fpending(stdout);
    HoldOutput(false);
    heldAfter = __fpending(stdout);
    PrintMessage("after");
    pendingUnheld = __fpending(stdout);
}

TEST(Output, HeldOutputStaysInTheBufferUntilReleased) {
    if (__flbf(stdout)) GTEST_SKIP() << "standard output is line-buffered here (a terminal)";
    const int xboard = XboardMode;
    XboardMode = 1;
    const std::string out = CaptureOutput(PrintHeldThenReleased);
    XboardMode = xboard;
    EXPECT_EQ(std::string("feature done=1\nplain").size(), heldBefore);
    EXPECT_EQ(0u, heldAfter);
    EXPECT_EQ(0u, pendingUnheld);   // unheld, every message is flushed at once
    EXPECT_FALSE(OutputHeld());
    EXPECT_EQ("feature done=1\nplainafter\n", out);
}

}  // namespace
