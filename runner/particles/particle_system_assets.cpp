/*
 * Loads designed emitters and systems from the PSEM and PSYS chunks, then turns them into running
 * systems or single bursts. Each emitter entry becomes a particle type in the global table plus an
 * emitter record that names it by index; a system asset holds only emitter indices. PSEM must
 * therefore be read before PSYS, whose indices are checked against the emitter table. A damaged
 * entry is reported and passed over without stopping the rest. Start-up registration connects the
 * lookups and chunk readers to the asset code.
 */
#include "runner/particles/particle_system_assets.h"

#include <algorithm>
#include <climits>
#include <string>

#include "runner/assets/load_report.h"
#include "runner/assets/particle_asset_names.h"
#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/layers/layer_records.h"
#include "runner/layers/particle_asset_hook.h"
#include "runner/particles/particle_emitters.h"
#include "runner/particles/particle_state.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_types.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

// The last field read starts at 232 and takes 4 bytes, which gives 236.
constexpr uint32_t kEmitterEntrySize = 236;
// Six 4-byte words, the last being the emitter count at 20; the index list follows at 24.
constexpr uint32_t kSystemHeaderSize = 24;

std::vector<std::unique_ptr<ParticleEmitterAsset>>& Emitters() { return Particle_State().emitterAssets; }
std::vector<std::unique_ptr<CParticleSystemAsset>>& Systems() { return Particle_State().systemAssets; }

// The entry's payload position; throws when [offset, offset + size) is not inside the chunk.
uint32_t EntryAt(const GameDataChunkReader& reader, uint32_t offset, uint64_t size, const char* what) {
    // Tested before the unsigned subtraction, which would wrap: an entry at 900 with the chunk at
    // 1000 would give 4294967196 instead of a negative position.
    if (offset < reader.Chunk().offset) GameData_Fail("%s before its chunk\n", what);
    const uint32_t at = offset - reader.Chunk().offset;
    reader.Require(at, size, what);
    return at;
}

// The entry list after the unread first word.
std::vector<uint32_t> Entries(const GameDataFile& file, const GameDataChunk& chunk, const char* tag) {
    try {
        return GameDataChunkReader(file, chunk).CountedList(4, "entry list");
    } catch (const GameDataError& e) {
        // The empty list makes the caller's loop do nothing, so a broken list costs this chunk's
        // assets but not the load.
        Assets_ReportBadData(tag, "entry list", e, "no assets loaded");
        return {};
    }
}

void ReadEmitter(const GameDataFile& file, const GameDataChunk& chunk, size_t index, uint32_t offset) {
    const GameDataChunkReader reader(file, chunk);
    // One check covers all 236 bytes, so the reads below need none of their own. They use file
    // offsets, not the chunk position returned here, which is why it is dropped.
    EntryAt(reader, offset, kEmitterEntrySize, "emitter entry");
    auto F = [&](uint32_t at) { return file.F32(offset + at); };
    auto I = [&](uint32_t at) { return file.I32(offset + at); };
    auto B = [&](uint32_t at) { return file.U32(offset + at) != 0; };
    // Whole numbers stored as floats: a damaged file's NaN or huge value becomes 0 or the nearest int.
    auto W = [&](uint32_t at) {
        const float v = F(at);
        if (!(v == v)) return int32_t(0);
        // Clamped as double because INT32_MAX has no exact float; 3e9 becomes 2147483647. Without
        // the clamp, converting an out-of-range value would be undefined.
        return int32_t(std::clamp(double(v), double(INT32_MIN), double(INT32_MAX)));
    };
    const char* name = file.String(file.U32(offset));

    // Created only after the bounds check and the name lookup, so an entry that throws there
    // leaves no stray type in the table.
    const int32_t typeIndex = ParticleType_Create();
    CParticleType& t = *ParticleType_Get(typeIndex);
    t.sprite = I(72);
    t.shape = I(76);
    t.subimage = W(80);
    t.animate = B(84);
    t.stretch = B(88);
    t.random = B(92);
    t.colourMode = 2;
    // The words keep their alpha byte; drawing takes only the colour channels.
    for (int k = 0; k < 3; ++k) t.colour[k] = I(96 + 4 * uint32_t(k));
    // Alpha is the top byte of the same word the colour came from: 0x80FFFFFF gives 128 / 255,
    // about 0.5. The word is read unsigned so that the shift brings in zeros.
    t.alpha1 = float(file.U32(offset + 96) >> 24) / 255.0f;
    t.alpha2 = float(file.U32(offset + 100) >> 24) / 255.0f;
    t.alpha3 = float(file.U32(offset + 104) >> 24) / 255.0f;
    t.additive = B(108);
    t.lifeMin = W(112);
    t.lifeMax = W(116);
    t.xscale = F(120), t.yscale = F(124);
    // The entry interleaves the axes: min and max of x, min and max of y, then both increments,
    // then both wiggles. Hence the jumps in the offsets, while the braces keep the order min, max,
    // incr, wiggle.
    t.sizeX = {F(128), F(132), F(144), F(152)};
    t.sizeY = {F(136), F(140), F(148), F(156)};
    t.speed = {F(160), F(164), F(168), F(172)};
    t.gravAmount = F(176), t.gravDir = F(180);
    t.dir = {F(184), F(188), F(192), F(196)};
    t.ang = {F(200), F(204), F(208), F(212)};
    t.angRelative = B(216);
    t.deathType = I(220), t.deathNumber = I(224);
    t.stepType = I(228), t.stepNumber = I(232);

    auto asset = std::make_unique<ParticleEmitterAsset>();
    CParticleEmitter& e = asset->emitter;
    e.name = name;
    e.enabled = B(4);
    e.mode = I(8);
    e.number = F(12);
    e.relative = B(16);
    e.delayMin = F(20), e.delayMax = F(24), e.delayUnit = I(28);
    e.intervalMin = F(32), e.intervalMax = F(36), e.intervalUnit = I(40);
    e.distribution = I(44);
    e.shape = I(48);
    // Stored as a centre and a size; the emitter keeps the region's edges.
    const float x = F(52), y = F(56), w = F(60), h = F(64);
    // A centre x of 10 and a width of 40 give the edges -10 and 30.
    e.xmin = x - w / 2, e.xmax = x + w / 2, e.ymin = y - h / 2, e.ymax = y + h / 2;
    e.type = typeIndex;
    // Stored last, so an entry that throws earlier leaves its slot null.
    Emitters()[index] = std::move(asset);
}

void ReadSystem(const GameDataFile& file, const GameDataChunk& chunk, uint32_t offset) {
    const GameDataChunkReader reader(file, chunk);
    const uint32_t at = EntryAt(reader, offset, kSystemHeaderSize, "system entry");
    const int32_t count = file.I32(offset + 20);
    // Refused before the cast to 64 bits below, which would turn -1 into a huge count.
    if (count < 0) GameData_Fail("negative emitter count %d\n", count);
    // Multiplied in 64 bits, because a count of 0x40000000 times 4 would wrap to 0 in 32 bits and
    // pass for an empty list.
    reader.Require(uint64_t(at) + kSystemHeaderSize, uint64_t(count) * 4, "emitter index list");
    auto s = std::make_unique<CParticleSystemAsset>();
    const char* name = file.String(file.U32(offset));
    s->name = name ? name : "";
    s->xorigin = file.I32(offset + 4);
    s->yorigin = file.I32(offset + 8);
    s->drawOrder = file.I32(offset + 12);
    s->globalSpace = file.U32(offset + 16) != 0;
    // The id is the index push_back will give it at the end, so nothing may be added to the table
    // in between. It counts the systems loaded, not the entries: an empty or damaged entry uses up
    // no id.
    s->id = int32_t(Systems().size());
    for (int32_t k = 0; k < count; ++k) {
        const int32_t index = file.I32(offset + kSystemHeaderSize + 4 * uint32_t(k));
        // Not an emitter asset: skipped like an empty slot, but said.
        if (index < 0 || size_t(index) >= Emitters().size()) {
            Console_Printf("PSYS: particle system \"%s\" names emitter %d, which does not exist; skipped\n",
                           s->name.c_str(), index);
            continue;
        }
        // An index in range whose emitter slot is empty is kept; those who use the list get null
        // for it and pass over it.
        s->emitters.push_back(index);
    }
    Systems().push_back(std::move(s));
}

// The hook the layer code calls; -1 when the asset does not exist.
int32_t Instantiate(int32_t asset, int32_t layerId, bool persistent, ParticleSystemElement* element) {
    const CParticleSystemAsset* a = ParticleSystemAsset_Get(asset);
    return a ? a->CreateInstance(layerId, persistent, element) : -1;
}

// The initialiser runs the lambda during static initialisation; the bool exists only to give it
// something to initialise.
const bool g_registered = [] {
    ParticleAssets_Install(Instantiate);
    ParticleAssetNames s;
    s.find = ParticleSystemAsset_Find;
    s.nameOf = [](int32_t index) {
        const CParticleSystemAsset* a = ParticleSystemAsset_Get(index);
        return a ? a->name.c_str() : static_cast<const char*>(nullptr);
    };
    s.count = ParticleSystemAsset_Count;
    ParticleAssetNames_Install(s);
    // FreeAll clears both tables, so the PSYS reader below registers no function of its own for
    // it.
    AssetChunkReaders_Register({GameData_Tag("PSEM"), ParticleAssets_FreeAll, ParticleEmitterAsset_LoadChunk, nullptr});
    AssetChunkReaders_Register({GameData_Tag("PSYS"), nullptr, ParticleSystemAsset_LoadChunk, nullptr});
    return true;
}();

}  // namespace

void ParticleEmitterAsset_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    const std::vector<uint32_t> offsets = Entries(file, chunk, "PSEM");
    Emitters().clear();
    // Sized to the entry list before reading, so an emitter's index is its entry's even when one before it is empty
    // or damaged (system assets name emitters by that index).
    Emitters().resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        try {
            ReadEmitter(file, chunk, i, offsets[i]);
        } catch (const GameDataError& e) {
            Assets_ReportBadData("PSEM", ("emitter " + std::to_string(i)).c_str(), e, "left empty");
        }
    }
}

void ParticleSystemAsset_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    const std::vector<uint32_t> offsets = Entries(file, chunk, "PSYS");
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        try {
            ReadSystem(file, chunk, offsets[i]);
        } catch (const GameDataError& e) {
            Assets_ReportBadData("PSYS", ("system " + std::to_string(i)).c_str(), e, "skipped");
        }
    }
}

void ParticleAssets_FreeAll() {
    Emitters().clear();
    Systems().clear();
}

const CParticleSystemAsset* ParticleSystemAsset_Get(int32_t index) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    return index >= 0 && size_t(index) < Systems().size() ? Systems()[size_t(index)].get() : nullptr;
}
int32_t ParticleSystemAsset_Count() { return int32_t(Systems().size()); }
const ParticleEmitterAsset* ParticleEmitterAsset_Get(int32_t index) {
    return index >= 0 && size_t(index) < Emitters().size() ? Emitters()[size_t(index)].get() : nullptr;
}
// A linear, case-sensitive search. With duplicate names the first loaded wins, and a null name
// finds nothing.
int32_t ParticleSystemAsset_Find(const char* name) {
    for (const auto& s : Systems())
        if (name && s->name == name) return s->id;
    return -1;
}

int32_t CParticleSystemAsset::CreateInstance(int32_t layerId, bool persistent, ParticleSystemElement* element) const {
    (void)g_registered;
    // With an element given, the system is made for that element; otherwise it is made on the
    // layer.
    const int32_t ps =
        element ? ParticleSystem_Create(layerId, persistent, element) : ParticleSystem_CreateOnLayer(layerId, persistent);
    CParticleSystem* s = ParticleSystem_Get(ps);
    if (!s) return -1;
    s->asset = id;
    s->oldToNew = drawOrder == 0;
    s->globalSpace = globalSpace;
    // Walked from the last: the asset's last emitter becomes the system's emitter 0.
    for (size_t k = emitters.size(); k-- > 0;) {
        // For the asset emitters A, B, C the system gets C, B, A as 0, 1, 2, the order SystemInfo
        // turns back. An empty slot makes no emitter, so later numbers move down by one.
        const ParticleEmitterAsset* a = ParticleEmitterAsset_Get(emitters[k]);
        if (!a) continue;
        const CParticleEmitter& from = a->emitter;
        const int32_t em = ParticleEmitter_Create(ps);
        CParticleEmitter* e = ParticleEmitter_Get(ps, em);
        if (!e) continue;
        e->name = from.name;
        e->enabled = from.enabled;
        e->mode = from.mode;
        e->number = from.number;
        e->relative = from.relative;
        e->distribution = from.distribution;
        e->shape = from.shape;
        e->xmin = from.xmin, e->xmax = from.xmax, e->ymin = from.ymin, e->ymax = from.ymax;
        e->type = from.type;
        // Through the setters, so the first delay and interval are drawn from their ranges now.
        ParticleEmitter_SetDelay(ps, em, from.delayMin, from.delayMax, from.delayUnit);
        ParticleEmitter_SetInterval(ps, em, from.intervalMin, from.intervalMax, from.intervalUnit);
        // A disabled emitter keeps its settings but starts nothing.
        if (!e->enabled) continue;
        if (e->mode == 0) ParticleEmitter_SetStream(ps, em, from.type, from.number);
        // A burst emitter with no delay fires at once; with one, the update fires it when the delay ends.
        else if (e->delayRemaining <= 0) ParticleEmitter_Burst(ps, em, from.type, from.number);
    }
    return ps;
}

// Emits each enabled emitter of an asset once into an existing system, moved by (x, y). The
// system's own emitters only receive the particles: their settings stay as they are, and the
// asset's mode, delay and interval play no part.
void ParticleSystem_BurstAsset(int32_t system, float x, float y, int32_t asset) {
    CParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        Console_Printf("part_particles_burst :: particle system does not exist!\n");
        return;
    }
    const CParticleSystemAsset* a = ParticleSystemAsset_Get(asset);
    if (!a) {
        Console_Printf("part_particles_burst :: particle system asset does not exist!\n");
        return;
    }
    std::vector<int32_t> receivers;
    for (size_t i = 0; i < s->emitters.size(); ++i) {
        const CParticleEmitter* e = s->emitters[i];
        // A disabled emitter is neither updated nor drawn, so particles put there would stay
        // frozen and unseen.
        if (e->inUse && !e->pendingDestroy && e->enabled) receivers.push_back(int32_t(i));
    }
    const size_t count = a->emitters.size();
    // Tops up to one receiver per asset emitter: one usable emitter and an asset with three make
    // two more. These are not destroyed afterwards, so the next burst can use them again.
    while (receivers.size() < count) {
        const int32_t em = ParticleEmitter_Create(system);
        // Leaves before anything is emitted, so a burst is never started with too few receivers.
        if (em < 0) return;
        receivers.push_back(em);
    }
    for (size_t k = 0; k < count; ++k) {
        // Walks the asset from its last emitter, as CreateInstance does: with three, receiver 0
        // takes index 2.
        const ParticleEmitterAsset* ea = ParticleEmitterAsset_Get(a->emitters[count - 1 - k]);
        // A skipped emitter still uses up receiver k, which keeps the pairing of the others fixed.
        if (!ea || !ea->emitter.enabled) continue;
        const CParticleEmitter& from = ea->emitter;
        // The region goes over as a corner and a size: edges -10 and 30 with x = 100 give a start
        // of 90 and a width of 40.
        ParticleSystem_EmitInRegion(system, receivers[k], from.xmin + x, from.ymin + y, from.xmax - from.xmin,
                                    from.ymax - from.ymin, from.shape, from.distribution, from.type, from.number);
    }
}
