/*
 * Runs content builds that have to fail and prepares the texts they read. Texts are copied as raw
 * bytes, so a test can alter them freely, and the build writes to data.win in the parent of the
 * content folder, so each case needs a parent folder of its own.
 */
#include "tests/tools/content_refusal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/content/content_command.h"
#include "tools/gamedata/manifest.h"

namespace vhtest {
void CopyProjectTexts(const std::filesystem::path& texts, bool shapeHindi, bool upgrades) {
    namespace fs = std::filesystem;
    const fs::path from = fs::path(VH_CONTENT_DIR) / "texts";
    fs::create_directories(texts);
    for (const auto& e : fs::directory_iterator(from)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        constexpr const char* kShaping = "\"shaping\": \"devanagari\",";
        // Cuts the member together with its comma, so the JSON stays valid; a file without this
        // exact text is copied unchanged.
        if (const size_t at = text.find(kShaping); at != std::string::npos && !shapeHindi) text.erase(at, std::strlen(kShaping));
        std::ofstream(texts / e.path().filename(), std::ios::binary) << text;
    }
    if (upgrades) fs::copy(from / "upgrades", texts / "upgrades", fs::copy_options::recursive);
}

void ExpectContentRefused(const std::filesystem::path& dir, const std::string& name, const std::string& message) {
    const std::filesystem::path out = dir.parent_path() / "data.win";
    // Another exception type passes through to the test framework, and the output check below is
    // then skipped.
    try {
        ContentCommand_Build(dir, out);
        ADD_FAILURE() << name << ": built";
    } catch (const ManifestError& e) {
        EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << name << ": " << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(out)) << name;
}
}  // namespace vhtest
