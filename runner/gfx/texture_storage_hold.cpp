// The held blocks by key. A map, not a field of the texture: a dynamic page's request holds its
// block before the texture exists.
#include "runner/gfx/texture_storage_hold.h"

#include <mutex>
#include <unordered_map>

#include "platform/gpu/gpu_heap.h"

namespace {
std::mutex g_lock;
std::unordered_map<const void*, GpuHeapBlock*>& Blocks() {
    static auto* blocks = new std::unordered_map<const void*, GpuHeapBlock*>;
    return *blocks;
}
}  // namespace

void TextureStorage_Hold(const void* key, int width, int height) {
    if (!key || width <= 0 || height <= 0) return;
    std::lock_guard<std::mutex> hold(g_lock);
    if (Blocks().count(key)) return;
    if (GpuHeapBlock* block = GpuHeap_Hold(size_t(width) * size_t(height) * 4)) Blocks()[key] = block;
}

void TextureStorage_Give(const void* key) {
    GpuHeapBlock* block = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        auto it = Blocks().find(key);
        if (it == Blocks().end()) return;
        block = it->second;
        Blocks().erase(it);
    }
    GpuHeap_Give(block);
}

int TextureStorage_Held() {
    std::lock_guard<std::mutex> hold(g_lock);
    return int(Blocks().size());
}
