// The held blocks by key. A map, not a field of the texture: a dynamic page's request holds its
// block before the texture exists.
#include "runner/gfx/texture_storage_hold.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gpu/gpu_heap.h"
#include "runner/gfx/presented_frames.h"

namespace {
std::mutex g_lock;
std::unordered_map<const void*, GpuHeapBlock*>& Blocks() {
    static auto* blocks = new std::unordered_map<const void*, GpuHeapBlock*>;
    return *blocks;
}

struct Deferred {
    const void* key;
    int width, height;
};
// Holds asked for before the first frame: the pages are for later rooms, and the first frame's
// threads need the processor more.
std::vector<Deferred>& Later() {
    static auto* later = new std::vector<Deferred>;
    return *later;
}

void HoldLocked(const void* key, int width, int height) {
    if (Blocks().count(key)) return;
    if (GpuHeapBlock* block = GpuHeap_Hold(size_t(width) * size_t(height) * 4)) Blocks()[key] = block;
}
}  // namespace

void TextureStorage_Hold(const void* key, int width, int height) {
    if (!key || width <= 0 || height <= 0) return;
    std::lock_guard<std::mutex> hold(g_lock);
    if (Debug_PresentedFrameCount() == 0) {
        if (std::none_of(Later().begin(), Later().end(), [&](const Deferred& d) { return d.key == key; }))
            Later().push_back({key, width, height});
        return;
    }
    HoldLocked(key, width, height);
}

void TextureStorage_HoldDeferred() {
    std::lock_guard<std::mutex> hold(g_lock);
    for (const Deferred& d : Later()) HoldLocked(d.key, d.width, d.height);
    Later().clear();
}

void TextureStorage_Give(const void* key) {
    GpuHeapBlock* block = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        std::erase_if(Later(), [&](const Deferred& d) { return d.key == key; });
        auto it = Blocks().find(key);
        if (it == Blocks().end()) return;
        block = it->second;
        Blocks().erase(it);
    }
    GpuHeap_Give(block);
}

int TextureStorage_Held() {
    std::lock_guard<std::mutex> hold(g_lock);
    return int(Blocks().size() + Later().size());
}
