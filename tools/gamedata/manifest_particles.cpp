// Emitter entries are 59 four-byte fields after the name; the manifest names each by its key and
// leaves out what keeps the particle type's default. A region is given by its centre and size.
#include "tools/gamedata/manifest_particles.h"

#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/chunk_builder.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest_json.h"
#include "tools/gamedata/record_writers.h"

namespace {

// The kind picks both how the manifest value is read and how its four bytes are written. kUnused
// marks a slot no key can set, which goes out as zero.
enum Kind : char { kBool, kInt, kFloat, kWord, kUnused };
// A null `key` belongs to the unused slot, so test it before comparing or looking it up.
// `fallback` is a double so that one column can hold switches, counts and fractions; it holds
// 0xFFFFFFFF exactly.
struct Field {
    const char* key;
    Kind kind;
    double fallback;
};

// Fields 1 to 58, in entry order (field k lies at byte 4k).
constexpr Field kFields[] = {
    {"enabled", kBool, 1},        {"mode", kInt, 0},           {"number", kFloat, 1},
    {"relative", kBool, 0},       {"delay_min", kFloat, 0},    {"delay_max", kFloat, 0},
    {"delay_unit", kInt, 0},      {"interval_min", kFloat, 0}, {"interval_max", kFloat, 0},
    {"interval_unit", kInt, 0},   {"distribution", kInt, 0},   {"region_shape", kInt, 0},
    {"x", kFloat, 0},             {"y", kFloat, 0},            {"width", kFloat, 0},
    {"height", kFloat, 0},        {nullptr, kUnused, 0},       {"sprite", kInt, -1},
    {"particle_shape", kInt, 0},  {"subimage", kFloat, 0},     {"animate", kBool, 1},
    {"stretch", kBool, 0},        {"random", kBool, 0},        {"colour1", kWord, 0xFFFFFFFF},
    {"colour2", kWord, 0xFFFFFFFF}, {"colour3", kWord, 0xFFFFFFFF}, {"additive", kBool, 0},
    {"life_min", kFloat, 100},    {"life_max", kFloat, 100},   {"xscale", kFloat, 1},
    {"yscale", kFloat, 1},        {"size_xmin", kFloat, 1},    {"size_xmax", kFloat, 1},
    {"size_ymin", kFloat, 1},     {"size_ymax", kFloat, 1},    {"size_xincr", kFloat, 0},
    {"size_yincr", kFloat, 0},    {"size_xwiggle", kFloat, 0}, {"size_ywiggle", kFloat, 0},
    {"speed_min", kFloat, 0},     {"speed_max", kFloat, 0},    {"speed_incr", kFloat, 0},
    {"speed_wiggle", kFloat, 0},  {"grav_amount", kFloat, 0},  {"grav_dir", kFloat, 270},
    {"dir_min", kFloat, 0},       {"dir_max", kFloat, 0},      {"dir_incr", kFloat, 0},
    {"dir_wiggle", kFloat, 0},    {"ang_min", kFloat, 0},      {"ang_max", kFloat, 0},
    {"ang_incr", kFloat, 0},      {"ang_wiggle", kFloat, 0},   {"ang_relative", kBool, 0},
    {"death_type", kInt, 0},      {"death_number", kInt, 0},   {"step_type", kInt, 0},
    {"step_number", kInt, 0},
};
// This catches a dropped or extra row but not two swapped ones. Position alone ties a key to its
// bytes: the unused slot is field 17, at byte 68, and moving it would shift "sprite" away from
// byte 72.
static_assert(std::size(kFields) == 58, "an emitter entry is the name and 58 fields");

void CheckEmitterKeys(const ManifestNode& n) {
    // CheckKeys takes a fixed list; the table's keys are checked here.
    json_object_object_foreach(n.Raw(), key, value) {
        (void)value;
        // "name" is not in the table because WriteEmitter writes it ahead of the fields. The null
        // key has to be skipped here, since a std::string cannot be made from it.
        bool known = std::string(key) == "name";
        for (const Field& f : kFields) known = known || (f.key && std::string(key) == f.key);
        // Failing on the member rather than on the emitter ties the message to the unknown key.
        if (!known) n[key].Fail("not a particle emitter key");
    }
}

void WriteEmitter(ChunkBuilder& out, const ManifestNode& n) {
    // This test has to come first: the json-c loop in CheckEmitterKeys works only on an object.
    if (!json_object_is_type(n.Raw(), json_type_object)) n.Fail("a particle emitter is an object");
    CheckEmitterKeys(n);
    const char* name = n["name"].Text(nullptr);
    if (!name) n["name"].Fail("a particle emitter needs a name");
    out.String(name);
    for (const Field& f : kFields) {
        // The unused slot gets an empty node just so that `v` can be declared once for all kinds;
        // its case does not read it.
        const ManifestNode v = f.key ? n[f.key] : ManifestNode(nullptr, "");
        switch (f.kind) {
            case kBool: out.U32(v.Bool(f.fallback != 0) ? 1 : 0); break;
            case kInt: out.I32(int32_t(v.Int(int64_t(f.fallback)))); break;
            case kFloat: out.F32(float(v.Number(f.fallback))); break;
            // Going through 64 bits lets 4294967295 pass without turning negative, and the cast
            // then keeps the low 32 bits. A manifest value of -1 therefore gives the same word,
            // 0xFFFFFFFF.
            case kWord: out.U32(uint32_t(v.Int(int64_t(f.fallback)))); break;
            case kUnused: out.U32(0); break;
        }
    }
}

// The field order here is the layout of the entry. `emitters` maps names to ids, so a system may
// list its emitters by either.
void WriteSystem(ChunkBuilder& out, const ManifestNode& n, const std::map<std::string, int32_t>& emitters) {
    n.CheckKeys({"name", "x", "y", "draw_order", "global_space", "emitters"});
    out.String(n["name"].Text(nullptr));
    out.I32(int32_t(n["x"].Int(0)));
    out.I32(int32_t(n["y"].Int(0)));
    out.I32(int32_t(n["draw_order"].Int(0)));
    out.U32(n["global_space"].Bool(false) ? 1 : 0);
    const ManifestNode list = n["emitters"];
    // The count comes before the ids, one for each list item, so no item may be skipped in the
    // loop.
    out.I32(int32_t(list.Length()));
    for (size_t i = 0; i < list.Length(); ++i)
        out.I32(int32_t(list.At(i).IntOrName(-1, emitters, "particle emitter")));
}

// "u32 1, u32 count, count offsets", then the entries.
template <typename WriteOne>
void WriteChunk(ChunkBuilder& out, const ManifestNode& list, WriteOne writeOne) {
    // Only whether the optional is set matters, not the bool in it. A null item stays in the list
    // as unset, so the items after it keep their positions.
    std::vector<std::optional<bool>> present(list.Length());
    for (size_t i = 0; i < list.Length(); ++i)
        if (!list.At(i).IsNull()) present[i] = true;
    out.U32(1);
    const std::vector<ChunkBuilder::Label> labels = GameData_WriteOffsetList(out, present);
    for (size_t i = 0; i < list.Length(); ++i) {
        if (!present[i]) continue;
        // Bind has to come right before the entry is written, so that the item's offset leads to
        // its first byte.
        out.Bind(labels[i]);
        writeOne(out, list.At(i));
    }
}

}  // namespace

void GameData_BuildParticleChunks(const ManifestNode& root, GameDataWriter& w) {
    const ManifestNode emitters = root["particle_emitters"], systems = root["particle_systems"];
    if (emitters.Present()) WriteChunk(w.Add(GameData_Tag("PSEM")), emitters, WriteEmitter);
    if (systems.Present()) {
        // The map is built once for all systems. The lambda borrows it by reference, which holds
        // because WriteChunk calls it before returning.
        const std::map<std::string, int32_t> names = ManifestNames(emitters);
        WriteChunk(w.Add(GameData_Tag("PSYS")), systems,
                   [&](ChunkBuilder& out, const ManifestNode& n) { WriteSystem(out, n, names); });
    }
}
