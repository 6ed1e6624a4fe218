// The interpreter's plain loop over typed arithmetic, a comparison and branches: a bytecode loop
// counting an int down from 10,000 (seven instructions a turn), run as one unit.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "runner/core/code.h"
#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm/vm_run.h"

namespace {

// push.i 10000; loop: dup.i 0; push.i 0; set.i.i gt; bf end; push.i 1; sub.i.i; b loop; end: popz.i
const std::vector<uint32_t> kCountDown = {0x840F2710, 0x86020000, 0x840F0000, 0x15220600, 0xB8000004,
                                          0x840F0001, 0x0D220000, 0xB67FFFFA, 0x9E020000};
constexpr int64_t kInstructionsPerRun = 1 + 7 * 10000 + 5;

void BM_InterpreterCountDownLoop(benchmark::State& state) {
    CCode code(-1, CODE_KIND_SCRIPT - 1);
    VMBuffer buffer(reinterpret_cast<const uint8_t*>(kCountDown.data()), int32_t(kCountDown.size() * 4), 0, 0);
    code.buffer = &buffer;
    for (auto _ : state) VM_RunCode(&code, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    code.buffer = nullptr;
    state.SetItemsProcessed(state.iterations() * kInstructionsPerRun);
}
BENCHMARK(BM_InterpreterCountDownLoop);

}  // namespace
