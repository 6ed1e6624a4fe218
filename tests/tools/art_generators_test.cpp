// The kitchen counters' and the shop's art generators write the art as committed: run on a copy of
// themselves beside a copy of the sprite catalogue (and, for the shop, which takes the kitchen's
// drawings from their files, of the committed art), every file they write equals the committed file,
// so a change made to the art by hand cannot be lost the next time the generator runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(ArtGenerators, TheCountersAndTheShopsGeneratorsWriteTheCommittedArt) {
    const fs::path content = VH_CONTENT_DIR;
    const struct {
        const char* folder;
        const char* script;
        const char* shared;  // a sibling folder the generator imports, or null
        bool readsArt;       // takes committed pictures as its input
    } generators[] = {{"art-left", "make_art.py", nullptr, false},
                      {"art-right", "draw.py", nullptr, false},
                      {"art-shop", "make.py", "art-ui", true}};
    for (const auto& g : generators) {
        const fs::path tree = vhtest::ScratchDir(std::string("art_generators_") + g.folder);
        fs::create_directories(tree / "tools" / "art");
        fs::create_directories(tree / "content");
        for (const char* folder : {g.folder, g.shared})
            if (folder)
                fs::copy(content.parent_path() / "tools" / "art" / folder, tree / "tools" / "art" / folder,
                         fs::copy_options::recursive);
        fs::copy_file(content / "sprites.json", tree / "content" / "sprites.json");
        // The files a generator writes are told apart from its input by their time: the copied
        // pictures are dated an hour back.
        const auto before = fs::file_time_type::clock::now() - std::chrono::minutes(30);
        fs::create_directories(tree / "content" / "art");
        if (g.readsArt)
            for (const auto& entry : fs::directory_iterator(content / "art")) {
                if (!entry.is_regular_file()) continue;
                const fs::path copy = tree / "content" / "art" / entry.path().filename();
                fs::copy_file(entry.path(), copy);
                fs::last_write_time(copy, before - std::chrono::minutes(30));
            }
        const fs::path script = tree / "tools" / "art" / g.folder / g.script;
        const std::string command = "/usr/bin/python3 -B '" + script.string() + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int written = 0;
        for (const auto& entry : fs::directory_iterator(tree / "content" / "art")) {
            if (g.readsArt && entry.last_write_time() < before) continue;
            ++written;
            const fs::path committed = content / "art" / entry.path().filename();
            EXPECT_TRUE(fs::exists(committed)) << g.folder << " writes " << entry.path().filename();
            EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(committed))
                << g.folder << " writes " << entry.path().filename() << " other than the committed file";
        }
        EXPECT_GT(written, 40) << g.folder;
    }
}

}  // namespace VH_UNITY_ID
