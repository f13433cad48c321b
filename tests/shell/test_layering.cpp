// The rooms' includes: each room of src/ includes only itself and the rooms below it, so that every
// arrow runs down (board at the bottom; io on board; eval on board; search on eval, io and board;
// book on search and below; the shell on all); no header includes, through any chain of includes,
// itself; in the shell and io no file reaches, through the includes of its header and source
// (counted as one file), a file that reaches it back; and every include across directories names
// the path from src/. (Inside the search and the evaluation files do call each other by design:
// the driver starts the helpers that run its iterations, alpha-beta and the quiescence search
// recurse into each other, and evaluate.h declares what several of the evaluation's files define.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path Src = fs::path(KOLVA_SOURCE_DIR) / "src";

// Every quoted include of the file, as written ("board/types.h", "types.h", "../board/types.h").
std::vector<std::string> QuotedIncludes(const fs::path& file) {
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("#include \"");
        if (at == std::string::npos || line.find_first_not_of(" \t") != at) continue;
        found.push_back(line.substr(at + 10, line.find('"', at + 10) - at - 10));
    }
    return found;
}

// The sources and headers of src/, each with its path from src/ ("search/think.cpp").
std::vector<std::string> SourceFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Src)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".h" || ext == ".cpp") files.push_back(fs::relative(entry.path(), Src).generic_string());
    }
    return files;
}

// The path from src/ of what an include of the file names: a name without a directory is a file
// beside it.
std::string IncludedPath(const std::string& file, std::string name) {
    while (name.rfind("../", 0) == 0) name.erase(0, 3);
    if (name.find('/') != std::string::npos) return name;
    return file.substr(0, file.find('/') + 1) + name;
}

std::string Room(const std::string& path) { return path.substr(0, path.find('/')); }

// A header and its source as one: the path without its extension.
std::string Unit(const std::string& path) { return path.substr(0, path.rfind('.')); }

TEST(Layering, EveryIncludeRunsDown) {
    const std::map<std::string, std::set<std::string>> below = {
        {"board", {}},
        {"io", {"board"}},
        {"eval", {"board"}},
        {"search", {"eval", "io", "board"}},
        {"book", {"search", "eval", "io", "board"}},
        {"shell", {"book", "search", "eval", "io", "board"}},
    };
    int files = 0;
    for (const std::string& file : SourceFiles()) {
        ++files;
        const std::string room = Room(file);
        ASSERT_TRUE(below.count(room)) << file << " is in no known room";
        for (const std::string& name : QuotedIncludes(Src / file)) {
            const std::string target = Room(IncludedPath(file, name));
            EXPECT_TRUE(target == room || below.at(room).count(target)) << file << " includes " << name;
        }
    }
    EXPECT_GT(files, 60);   // the walk found the sources
}

// The circles of the graph, each as "a -> b -> ... -> a".
std::vector<std::string> Circles(const std::map<std::string, std::set<std::string>>& arrows) {
    std::vector<std::string> circles;
    std::map<std::string, int> state;   // 1 on the walk's path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> walk = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        if (const auto out = arrows.find(node); out != arrows.end())
            for (const std::string& next : out->second) {
                if (state[next] == 1) {
                    std::string circle;
                    for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
                        circle += *at + " -> ";
                    circles.push_back(circle + next);
                } else if (state[next] == 0) {
                    walk(next);
                }
            }
        path.pop_back();
        state[node] = 2;
    };
    for (const auto& [node, targets] : arrows)
        if (state[node] == 0) walk(node);
    return circles;
}

TEST(Layering, NoCircleOfFiles) {
    std::map<std::string, std::set<std::string>> headers;   // header -> the headers it includes
    std::map<std::string, std::set<std::string>> units;     // shell and io: unit -> the units it reaches
    for (const std::string& file : SourceFiles())
        for (const std::string& name : QuotedIncludes(Src / file)) {
            const std::string target = IncludedPath(file, name);
            if (file.ends_with(".h")) headers[file].insert(target);
            const bool aboveOrBelow = Room(file) == "shell" || Room(file) == "io";
            if (aboveOrBelow && Room(target) == Room(file) && Unit(target) != Unit(file))
                units[Unit(file)].insert(Unit(target));
        }
    for (const std::string& circle : Circles(headers)) ADD_FAILURE() << "headers: " << circle;
    for (const std::string& circle : Circles(units)) ADD_FAILURE() << "files: " << circle;
    EXPECT_GT(headers.size(), 30u);   // the walk found the includes
    EXPECT_GT(units.size(), 5u);
}

TEST(Layering, IncludesAcrossDirectoriesNameThePathFromSrc) {
    int files = 0;
    for (const std::string& file : SourceFiles()) {
        ++files;
        std::ifstream in(Src / file);
        std::string line;
        while (std::getline(in, line)) EXPECT_EQ(std::string::npos, line.find("#include \"../")) << file << ": " << line;
    }
    EXPECT_GT(files, 60);   // the walk found the sources
}

}  // namespace
