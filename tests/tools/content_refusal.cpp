#include "tests/tools/content_refusal.h"

#include <gtest/gtest.h>

#include "tools/content/content_command.h"
#include "tools/gamedata/manifest.h"

namespace vhtest {
void ExpectContentRefused(const std::filesystem::path& dir, const std::string& name, const std::string& message) {
    const std::filesystem::path out = dir.parent_path() / "data.win";
    try {
        ContentCommand_Build(dir, out);
        ADD_FAILURE() << name << ": built";
    } catch (const ManifestError& e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << name << ": " << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(out)) << name;
}
}  // namespace vhtest
