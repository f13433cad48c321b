// The engine's first move from the book: announced as a book move, and spread over the start
// row's moves by their weights.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include "harness.h"

namespace {

// The book's draw is seeded from the clock in seconds, so runs within one second would all play
// the same move. A preloaded time() hands each run a start second of its own.
const char ClockSource[] =
    "#include <stdlib.h>\n"
    "#include <time.h>\n"
    "time_t time(time_t* out) {\n"
    "    const char* given = getenv(\"KOLVA_TEST_SECONDS\");\n"
    "    struct timespec now;\n"
    "    clock_gettime(CLOCK_REALTIME, &now);\n"
    "    time_t t = given ? (time_t)atoll(given) : now.tv_sec;\n"
    "    if (out) *out = t;\n"
    "    return t;\n"
    "}\n";

std::string BuildClockLibrary() {
    char pattern[] = "/tmp/kolva-clock-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    std::string dir = pattern;
    std::ofstream(dir + "/clock.c") << ClockSource;
    std::string command = "cc -shared -fPIC " + std::string(sizeof(void*) == 4 ? "-m32 " : "") + "-o " +
                          dir + "/clock.so " + dir + "/clock.c";
    return std::system(command.c_str()) == 0 ? dir + "/clock.so" : "";
}

// Sets the environment the runs inherit, and restores it afterwards.
class GivenClock {
public:
    explicit GivenClock(const std::string& library) {
        setenv("LD_PRELOAD", library.c_str(), 1);
        const char* asan = getenv("ASAN_OPTIONS");
        savedAsan = asan ? asan : "";
        hadAsan = asan != nullptr;
        // A sanitized build would otherwise refuse a library loaded ahead of its runtime.
        setenv("ASAN_OPTIONS", (savedAsan + (hadAsan ? ":" : "") + "verify_asan_link_order=0").c_str(), 1);
    }
    void Second(long long s) { setenv("KOLVA_TEST_SECONDS", std::to_string(s).c_str(), 1); }
    ~GivenClock() {
        unsetenv("LD_PRELOAD");
        unsetenv("KOLVA_TEST_SECONDS");
        if (hadAsan) setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
        else unsetenv("ASAN_OPTIONS");
    }

private:
    std::string savedAsan;
    bool hadAsan = false;
};

const std::string BookOn = "book 1\n";

TEST(Book, FirstMovesFollowTheStartRowWeights) {
    const std::string library = BuildClockLibrary();
    ASSERT_FALSE(library.empty()) << "cannot build the clock library with cc";
    const std::string before = e2e::Run("xboard\nprotover 2\nnew\nquit\n", BookOn).out;
    const std::string announced = "0 0 0 0 (Book)\nmove ";
    const std::map<std::string, int> weights = {{"e2e4", 35}, {"d2d4", 30}, {"g1f3", 15},
                                                {"c2c4", 10}, {"b2b4", 6},  {"f2f4", 4}};
    const int runs = 200;
    std::map<std::string, int> counts;
    {
        GivenClock clock(library);
        for (int i = 0; i < runs; ++i) {
            clock.Second(1700000000 + 37LL * i);
            e2e::Result r = e2e::Run("xboard\nprotover 2\nnew\ngo\nquit\n", BookOn, 30);
            ASSERT_EQ(0, r.status) << e2e::Visible(r.out);
            ASSERT_EQ(before.size() + announced.size() + 5, r.out.size()) << e2e::Visible(r.out);
            ASSERT_EQ(before + announced, r.out.substr(0, before.size() + announced.size()));
            ASSERT_EQ('\n', r.out.back());
            std::string move = r.out.substr(before.size() + announced.size(), 4);
            ASSERT_TRUE(weights.count(move)) << move;
            counts[move]++;
        }
    }
    // Chi-square with five degrees of freedom; 30 is beyond the 0.002% tail.
    double chi = 0;
    for (const auto& [move, weight] : weights) {
        double expected = runs * weight / 100.0;
        chi += (counts[move] - expected) * (counts[move] - expected) / expected;
    }
    EXPECT_LT(chi, 30.0) << "e2e4 " << counts["e2e4"] << ", d2d4 " << counts["d2d4"] << ", g1f3 "
                         << counts["g1f3"] << ", c2c4 " << counts["c2c4"] << ", b2b4 " << counts["b2b4"]
                         << ", f2f4 " << counts["f2f4"];
    EXPECT_GE(counts.size(), 5u);   // the draw really varies from run to run
}

// Answering 1.e4, the engine plays black's book row and announces it.
TEST(Book, ReplyToE4ComesFromTheBook) {
    const std::string before = e2e::Run("xboard\nprotover 2\nnew\nquit\n", BookOn).out;
    e2e::Result r = e2e::Run("xboard\nprotover 2\nnew\ne2e4\nquit\n", BookOn, 30);
    ASSERT_EQ(0, r.status);
    const std::string announced = "0 0 0 0 (Book)\nmove ";
    ASSERT_EQ(before.size() + announced.size() + 5, r.out.size()) << e2e::Visible(r.out);
    EXPECT_EQ(before + announced, r.out.substr(0, before.size() + announced.size()));
    const std::string move = r.out.substr(before.size() + announced.size(), 4);
    EXPECT_NE(std::string::npos, std::string("e7e5 c7c5 e7e6 c7c6 g8f6 d7d6").find(move)) << move;
    EXPECT_EQ("", r.err);
}

// Without "book 1" in the settings, and after "analyze" even with it, the engine searches.
TEST(Book, OffByDefaultAndForAnalysis) {
    e2e::Result off = e2e::Run("xboard\nprotover 2\nnew\nsd 2\ngo\nquit\n", "", 60);
    EXPECT_EQ(0, off.status);
    EXPECT_EQ(std::string::npos, off.out.find("(Book)")) << e2e::Visible(off.out);
    EXPECT_NE(std::string::npos, off.out.find("\nmove ")) << e2e::Visible(off.out);
    e2e::Result analysis = e2e::Run("xboard\nprotover 2\nnew\nsd 2\nanalyze\nexit\ngo\nquit\n", BookOn, 60);
    EXPECT_EQ(0, analysis.status);
    EXPECT_EQ(std::string::npos, analysis.out.find("(Book)")) << e2e::Visible(analysis.out);
    EXPECT_NE(std::string::npos, analysis.out.find("\nmove ")) << e2e::Visible(analysis.out);
}

}  // namespace
