#include "harness.h"

namespace {

TEST(Startup, XboardHandshakeAndQuit) {
    e2e::Result r = e2e::Run("xboard\nprotover 2\nquit\n");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Greeting() +
                  "feature done=0\n"
                  "feature ping=1 setboard=1 time=1 variants=normal,nocastle\n"
                  "feature sigint=0 sigterm=0 colors=0\n"
                  "feature analyze=1 reuse=0\n"
                  "feature myname=\"Kolva v1.9.1 QX\"\n"
                  "feature done=1\n",
              r.out);
}

}  // namespace
