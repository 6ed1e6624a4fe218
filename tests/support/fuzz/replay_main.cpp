// Replays fuzz inputs without libFuzzer: every file named on the command line, or found below a
// named folder, is fed once to LLVMFuzzerTestOneInput. A crash or sanitizer report fails the test.
// A seed folder of the shared test data (VH_SHARED_DIR) that is absent, as in a clone without the
// shared folder beside it, makes the test skip (exit 77) once the other seeds have run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void replay(const std::filesystem::path& file, size_t& count) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++count;
}

// True when p lies in the shared test data folder.
static bool InSharedFolder(const std::filesystem::path& p) {
    const char* shared = std::getenv("VH_SHARED_DIR");
    if (!shared || !*shared) return false;
    const auto root = std::filesystem::absolute(shared).lexically_normal();
    const auto path = std::filesystem::absolute(p).lexically_normal();
    auto r = root.begin(), q = path.begin();
    for (; r != root.end() && !r->empty(); ++r, ++q)
        if (q == path.end() || *q != *r) return false;
    return true;
}

int main(int argc, char** argv) {
    size_t count = 0;
    bool skipped = false;
    // The empty input is always worth one run.
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) replay(e.path(), count);
        } else if (std::filesystem::is_regular_file(p)) {
            replay(p, count);
        } else if (InSharedFolder(p)) {
            std::printf("fuzz replay: skipped: shared test data folder %s is missing\n", argv[i]);
            skipped = true;
        } else {
            std::fprintf(stderr, "fuzz replay: no such seed path %s\n", argv[i]);
            return 1;
        }
    }
    std::printf("fuzz replay: %zu inputs ran clean\n", count);
    return skipped ? 77 : 0;
}
