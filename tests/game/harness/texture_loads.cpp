#include "tests/game/harness/texture_loads.h"

#include <chrono>
#include <thread>

#include "runner/gfx/texture_load_manager.h"
#include "runner/gfx/texture_table.h"

namespace kitchen {

namespace {
// The request states that wait on a worker: the file read and the decode.
constexpr int kReading = 2, kDecoding = 4;

bool AnyOnAWorker() {
    TextureLoadManager& m = TextureLoadManager_Get();
    if (m.TextureRequestCount() == 0) return false;
    for (int id = 0, n = GR_Texture_SlotCount(); id < n; ++id) {
        const int state = m.TextureRequestState(id);
        if (state == kReading || state == kDecoding) return true;
    }
    return false;
}
}  // namespace

void AwaitTextureWorkers() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (AnyOnAWorker() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace kitchen
