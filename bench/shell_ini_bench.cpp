// Parsing and saving a large ini text (ini built-ins read whole files at ini_open).
#include <benchmark/benchmark.h>

#include <string>

#include "runner/shell/ini_file.h"

namespace {
// Each section has a header, a comment line and quoted values, so the parser meets all three; 200
// sections of 50 keys give 10,000 key lines.
std::string MakeText(int sections, int keys) {
    std::string text;
    for (int s = 0; s < sections; ++s) {
        text += "[section" + std::to_string(s) + "]\r\n; comment\r\n";
        for (int k = 0; k < keys; ++k) text += "key" + std::to_string(k) + " = \"value " + std::to_string(k) + "\"\r\n";
    }
    return text;
}

void BM_IniParse(benchmark::State& state) {
    const std::string text = MakeText(static_cast<int>(state.range(0)), 50);
    for (auto _ : state) {
        // A new object in each pass, so no parse starts with the keys of the one before.
        IniFile ini;
        ini.ParseFromString(text);
        // The lookup is timed too, and its result keeps the parse from being optimised away.
        benchmark::DoNotOptimize(ini.FindKey("section0", "key1"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IniParse)->Arg(10)->Arg(200);

void BM_IniSave(benchmark::State& state) {
    IniFile ini;
    // Parsed once before the loop, so only Save is timed.
    ini.ParseFromString(MakeText(static_cast<int>(state.range(0)), 50));
    for (auto _ : state) benchmark::DoNotOptimize(ini.Save());
}
BENCHMARK(BM_IniSave)->Arg(200);
}  // namespace
