// Feeds arbitrary bytes to the "PSEM" and "PSYS" readers as the chunk walk runs them, then reads
// every asset they loaded. Bad input must leave empty slots or skipped entries, never a read outside
// the block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/particles/particle_system_assets.h"
#include "runner/particles/particle_types.h"

namespace {
size_t Touch(const char* text) { return text ? std::strlen(text) : 0; }

void ReadBack() {
    for (int32_t i = 0; i < ParticleSystemAsset_Count(); ++i) {
        const CParticleSystemAsset* a = ParticleSystemAsset_Get(i);
        if (!a) continue;
        Touch(a->name.c_str());
        for (int32_t e : a->emitters)
            if (const ParticleEmitterAsset* ea = ParticleEmitterAsset_Get(e)) {
                Touch(ea->emitter.name);
                if (const CParticleType* t = ParticleType_Get(ea->emitter.type)) Touch(t->additive ? "a" : "");
            }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    try {
        const GameDataFile file = GameDataFile::FromBytes(std::vector<uint8_t>(data, data + size));
        ParticleAssets_FreeAll();
        for (const GameDataChunk& c : file.Chunks()) {
            if (!c.size) continue;
            if (c.tag == GameData_Tag("PSEM")) ParticleEmitterAsset_LoadChunk(file, c);
            if (c.tag == GameData_Tag("PSYS")) ParticleSystemAsset_LoadChunk(file, c);
        }
        ReadBack();
    } catch (const GameDataError&) {
    }
    ParticleAssets_FreeAll();
    ParticleType_FreeAll();
    return 0;
}
