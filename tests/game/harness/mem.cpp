// mem: the counters a long run must hold steady, after a full collection (every generation, the
// loading generation too), so that garbage waiting for the collector is not counted: live instances,
// collector objects and heap bytes, resident textures and their bytes, surfaces, sprites, fonts and
// playing voices; with no texture page still decoding.
#include <chrono>
#include <thread>
#include <vector>

#include "runner/assets/font_table.h"
#include "runner/assets/sprite_table.h"
#include "runner/audio/qbal/noise.h"
#include "runner/core/gc.h"
#include "runner/core/instance.h"
#include "runner/core/memory_manager.h"
#include "runner/draw/surface.h"
#include "runner/gfx/texture_predecode.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/room_instances.h"
#include "tests/game/harness/kitchen.h"

namespace kitchen {

std::string Harness::Mem() {
    Boot();
    // Pages still decoding on worker threads hold heap that comes and goes with thread timing: wait
    // until every queued page is decoded, so the bytes counted depend only on the game's path.
    for (int n = 0; n < 60000 && TexturePredecode_Pending() > 0; ++n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    GC_CollectAll();
    GCStats gc{};
    GC_GetStats(&gc);
    uint64_t used = 0, freeBytes = 0, peak = 0;
    Memory_GatherStats(&used, &freeBytes, &peak);

    int instances = 0;
    if (RoomInstances* r = RoomInstances_Current())
        for (const auto* list : {&r->active, &r->deactivated})
            for (CInstance* i : *list)
                if (i && (i->instanceFlags & INSTANCE_ID_REJECT_MASK) == 0) ++instances;
    int textures = 0;
    uint64_t textureBytes = 0;
    for (int id = 0; id < GR_Texture_SlotCount(); ++id)
        if (TexturePage* page = GR_Texture_GetEntry(id); page && page->texture && !page->fallback) {
            ++textures;
            textureBytes += uint64_t(page->deviceWidth) * uint64_t(page->deviceHeight) * 4;
        }
    int surfaces = 0;
    for (int32_t id = 0; id < GR_Surface_NextId(); ++id) surfaces += GR_Surface_Exists(id) ? 1 : 0;
    std::vector<int32_t> sprites;
    Sprite_ListIds(sprites);
    int fonts = 0;
    for (int32_t id = 0; id < Font_Count(); ++id) fonts += Font_Exists(id) ? 1 : 0;
    int voices = 0;
    for (CNoise* n : Noise_Pool()) voices += n && n->active ? 1 : 0;

    const std::string line = "mem instances " + std::to_string(instances) + " gc_objects " +
                             std::to_string(gc.liveObjects) + " gc_bytes " + std::to_string(used) + " textures " +
                             std::to_string(textures) + " texture_bytes " + std::to_string(textureBytes) +
                             " surfaces " + std::to_string(surfaces) + " sprites " + std::to_string(sprites.size()) +
                             " fonts " + std::to_string(fonts) + " voices " + std::to_string(voices);
    Add(line);
    return line;
}

}  // namespace kitchen
