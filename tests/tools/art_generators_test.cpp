// The kitchen counters' art generators write the art as committed: run on a copy of themselves
// beside a copy of the sprite catalogue, every file they write equals the committed file, so a change
// made to the art by hand cannot be lost the next time the generator runs.
#include <gtest/gtest.h>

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

TEST(ArtGenerators, TheCountersGeneratorsWriteTheCommittedArt) {
    const fs::path content = VH_CONTENT_DIR;
    const struct {
        const char* folder;
        const char* script;
    } generators[] = {{"art-left", "make_art.py"}, {"art-right", "draw.py"}};
    for (const auto& g : generators) {
        const fs::path tree = vhtest::ScratchDir(std::string("art_generators_") + g.folder);
        fs::create_directories(tree / "tools" / "art");
        fs::create_directories(tree / "content" / "art");
        fs::copy(content.parent_path() / "tools" / "art" / g.folder, tree / "tools" / "art" / g.folder,
                 fs::copy_options::recursive);
        fs::copy_file(content / "sprites.json", tree / "content" / "sprites.json");
        const fs::path script = tree / "tools" / "art" / g.folder / g.script;
        const std::string command = "/usr/bin/python3 -B '" + script.string() + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int written = 0;
        for (const auto& entry : fs::directory_iterator(tree / "content" / "art")) {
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
