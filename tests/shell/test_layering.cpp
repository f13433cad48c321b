// The layers' includes: board, eval, search and book include only their own layer and the ones
// below it, and of io (moved out of the shell) only io/output.h and io/timecontrol.h; and every include
// across directories names the path from src/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The directory part of every quoted include of the file that names one ("board/types.h"
// or "../board/types.h"), with the name; same-directory includes are left out.
std::vector<std::string> CrossIncludes(const fs::path& file) {
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("#include \"");
        if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
        std::string name = line.substr(at + 10, line.find('"', at + 10) - at - 10);
        while (name.rfind("../", 0) == 0) name.erase(0, 3);
        if (name.find('/') != std::string::npos) found.push_back(name);
    }
    return found;
}

TEST(Layering, LowerLayersReachTheShellOnlyForPrintingAndTheClock) {
    const std::set<std::string> shellHeaders = {"io/output.h", "io/timecontrol.h"};
    const struct {
        const char* layer;
        std::set<std::string> below;   // the layers it may include besides its own
        bool shellHeadersAllowed;
    } layers[] = {
        {"board", {}, false},
        {"eval", {"board"}, false},
        {"search", {"eval", "board"}, true},
        {"book", {"search", "eval", "board"}, true},
    };
    int files = 0;
    for (const auto& l : layers) {
        for (const auto& entry : fs::directory_iterator(fs::path(KOLVA_SOURCE_DIR) / "src" / l.layer)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            ++files;
            for (const std::string& name : CrossIncludes(entry.path())) {
                const std::string dir = name.substr(0, name.find('/'));
                const bool allowed = dir == l.layer || l.below.count(dir) ||
                                     (l.shellHeadersAllowed && shellHeaders.count(name));
                EXPECT_TRUE(allowed) << entry.path().string() << " includes " << name;
            }
        }
    }
    EXPECT_GT(files, 40);   // the walk found the sources
}

TEST(Layering, IncludesAcrossDirectoriesNameThePathFromSrc) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KOLVA_SOURCE_DIR) / "src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            EXPECT_EQ(std::string::npos, line.find("#include \"../")) << entry.path().string() << ": " << line;
    }
    EXPECT_GT(files, 60);   // the walk found the sources
}

}  // namespace
