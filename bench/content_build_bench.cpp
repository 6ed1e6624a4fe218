// The whole content build as `gamedata build content` runs it: checking the folder, drawing every
// frame, packing and writing the pages and placeholder sounds, then writing the data file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "tools/content/content_command.h"

namespace {
void BM_ContentBuild(benchmark::State& state) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "vh_content_bench";
    for (auto _ : state) ContentCommand_Build(VH_CONTENT_DIR, out / "data.win");
    std::filesystem::remove_all(out);
}
BENCHMARK(BM_ContentBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
