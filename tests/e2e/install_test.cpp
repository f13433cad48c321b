// The install as a packager or a user runs it: cmake --install of this build into a temporary
// prefix, and into a staging directory as a package build does; then the installed engine
// started from there the way XBoard starts it from its registration file.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"

namespace {

std::string Quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Outcome {
    int status = -1;
    std::string out;   // standard output and standard error together
};

Outcome Shell(const std::string& command) {
    Outcome outcome;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
        const int raw = pclose(pipe);
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return outcome;
}

bool HaveCommand(const std::string& name) { return Shell("command -v " + name).status == 0; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The permission bits of a regular file; -1 when it is missing or not a regular file.
int Mode(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return int(info.st_mode & 07777);
}

class Install : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kolva-install-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    Outcome CmakeInstall(const std::string& prefix, const std::string& destdir = "") {
        const std::string env = destdir.empty() ? "" : "DESTDIR=" + Quoted(destdir) + " ";
        return Shell(env + Quoted(KOLVA_CMAKE) + " --install " + Quoted(KOLVA_BUILD_DIR) + " --prefix " + Quoted(prefix));
    }
    std::string dir_;
};

// The three files where Debian's engine packages put theirs, the registration naming the program
// by its installed path, and the program answering the xboard handshake from there.
TEST_F(Install, ProgramManualPageAndXboardRegistrationUnderThePrefix) {
    const std::string prefix = dir_ + "/prefix";
    const Outcome install = CmakeInstall(prefix);
    ASSERT_EQ(0, install.status) << install.out;

    const std::string program = prefix + "/games/kolva";
    const std::string page = prefix + "/share/man/man6/kolva.6";
    const std::string registration = prefix + "/share/games/plugins/xboard/kolva.eng";
    EXPECT_EQ(0755, Mode(program)) << program;
    EXPECT_EQ(0644, Mode(page)) << page;
    EXPECT_EQ(0644, Mode(registration)) << registration;
    EXPECT_EQ(ReadFile(KOLVA_SOURCE_DIR "/doc/kolva.6"), ReadFile(page));
    EXPECT_EQ(ReadFile(KOLVA_BINARY), ReadFile(program)) << "the installed program is not this build's";

    const std::string eng = ReadFile(registration);
    ASSERT_EQ("plugin spec 0.0\n" + program + "\nchess\n", eng);

    // Started as XBoard starts it: the command line of the registration, in a directory of its own.
    std::istringstream lines(eng);
    std::string formatLine, commandLine;   // the registration's format line comes first
    std::getline(lines, formatLine);
    std::getline(lines, commandLine);
    e2e::Options options;
    options.program = commandLine;
    options.input = "xboard\nprotover 2\nquit\n";
    const e2e::Result r = e2e::Run(options);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(e2e::Greeting() + e2e::XboardFeatures, r.out) << e2e::Visible(r.out);
}

// A package build stages the files under DESTDIR; the registration names the final place.
TEST_F(Install, StagedForAPackageTheRegistrationNamesTheFinalPlace) {
    const std::string stage = dir_ + "/stage";
    const Outcome install = CmakeInstall("/usr", stage);
    ASSERT_EQ(0, install.status) << install.out;
    EXPECT_EQ(0755, Mode(stage + "/usr/games/kolva"));
    EXPECT_EQ(0644, Mode(stage + "/usr/share/man/man6/kolva.6"));
    EXPECT_EQ("plugin spec 0.0\n/usr/games/kolva\nchess\n", ReadFile(stage + "/usr/share/games/plugins/xboard/kolva.eng"));
    // Nothing outside the staging directory, nothing else inside it.
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(stage)) files += entry.is_regular_file();
    EXPECT_EQ(3, files);
}

// man -l shows the page without a single warning from either formatter.
TEST_F(Install, TheManualPagePassesTheLint) {
    const std::string page = KOLVA_SOURCE_DIR "/doc/kolva.6";
    if (!HaveCommand("mandoc") || !HaveCommand("groff")) GTEST_SKIP() << "mandoc or groff is not installed";
    const Outcome mandoc = Shell("mandoc -T lint -W all " + Quoted(page));
    EXPECT_EQ(0, mandoc.status) << mandoc.out;
    EXPECT_EQ("", mandoc.out);
    const Outcome groff = Shell("groff -ww -z -man " + Quoted(page));
    EXPECT_EQ(0, groff.status) << groff.out;
    EXPECT_EQ("", groff.out);
}

}  // namespace
