/*
 * Turns manifest nodes into binary sequence records at the builder's position. The list writer
 * puts out an offset table first, then binds and writes each record; a record writes its settings
 * and descends through tracks, keyframes and channels. Fields carry no tags in the output, so the
 * order of the write calls is the format and must not change. Each list is preceded by its count,
 * and a track's type number decides whether it has a keyframe block and what its keys hold.
 */
#include "tools/gamedata/sequence_writers.h"

#include <cstring>
#include <string>
#include <vector>

#include "tools/gamedata/chunk_builder.h"
#include "tools/gamedata/curve_writers.h"
#include "tools/gamedata/manifest_assets.h"
#include "tools/gamedata/manifest_json.h"

namespace {

// Track type names and numbers; the record carries the name after a two-character prefix.
struct TrackType {
    const char* name;
    int32_t type;
};
constexpr TrackType kTrackTypes[] = {
    {"GraphicTrack", 1},   {"AudioTrack", 2},       {"RealTrack", 3},         {"ColourTrack", 4},
    {"BoolTrack", 5},      {"StringTrack", 6},      {"SequenceTrack", 7},     {"ClipMaskTrack", 8},
    {"ClipMask_Mask", 9},  {"ClipMask_Subject", 10}, {"GroupTrack", 11},      {"SpriteFramesTrack", 13},
    {"InstanceTrack", 14}, {"TextTrack", 17},       {"ParticleTrack", 18},    {"AudioEffectTrack", 19}};
constexpr const char kTypePrefix[] = "VH";

// Compares names without the prefix, so "AudioTrack" gives 2. The result only steers what is
// written after the name; the number itself is not stored in the record.
int32_t TypeOf(const char* name) {
    for (const TrackType& t : kTrackTypes)
        if (std::strcmp(t.name, name) == 0) return t.type;
    return 0;  // written as given: the runner stops reading the sequence there
}

// A curve record as a key or track embeds it: u32 name (not read), i32 channel count, channels.
void WriteCurve(ChunkBuilder& out, const ManifestNode& n) {
    const CurveWrite c = GameData_ReadCurve(n);
    out.String(c.name);
    GameData_WriteCurveChannels(out, c);
}

// Accepts true and false where the record wants an i32, so a flag may be given either way: true
// gives 1, and false gives 0 even when the fallback is another number. Other values are narrowed
// from 64 to 32 bits without a range check.
int32_t Int(const ManifestNode& n, int64_t fallback) {
    if (json_object_get_type(n.Raw()) == json_type_boolean) return n.Bool(false) ? 1 : 0;
    return int32_t(n.Int(fallback));
}

// The channel record of a key of track type `type` after its i32 channel.
void WriteKeyFields(ChunkBuilder& out, int32_t type, const ManifestNode& k) {
    switch (type) {
        case 1: out.I32(Int(k["spriteIndex"], -1)); break;
        case 2:
            out.I32(Int(k["soundIndex"], -1));
            out.I32(Int(k["emitterIndex"], -1));
            out.I32(Int(k["playbackMode"], 0));
            break;
        case 3:
        case 4:
        case 19: {
            // Colour and number both take four bytes, so the curve fields after them sit at the
            // same place for all three types.
            if (type == 4) out.U32(uint32_t(k["color"].Int(0xFFFFFFFF)));
            else out.F32(float(k["value"].Number(0)));
            const bool embedded = k["curve"].Present();
            // This flag tells whether channel data follows inline. The curve index is written in
            // both cases, so an embedded curve comes after it and does not replace it.
            out.I32(embedded ? 1 : 0);
            out.I32(Int(k["curveIndex"], -1));
            if (embedded) WriteCurve(out, k["curve"]);
            break;
        }
        case 5: out.I32(Int(k["value"], 0)); break;
        case 6: out.String(k["value"].Text(nullptr)); break;
        case 7: out.I32(Int(k["sequence"], -1)); break;
        case 13: out.I32(Int(k["imageIndex"], 0)); break;
        case 14: out.I32(Int(k["objectIndex"], -1)); break;
        case 17:
            out.String(k["text"].Text(nullptr));
            out.I32(Int(k["wrap"], 0));
            out.I32(Int(k["alignment"], 0));
            out.I32(Int(k["fontIndex"], -1));
            break;
        case 18: out.I32(Int(k["particleSystemIndex"], -1)); break;
        default: break;
    }
}

// f32 frame, f32 length, i32 stretch, i32 disabled, i32 channel count; the channels by `channel`.
template <class Channel>
void WriteKeyframe(ChunkBuilder& out, const ManifestNode& f, Channel&& channel) {
    out.F32(float(f["frame"].Number(0)));
    out.F32(float(f["length"].Number(1)));
    out.I32(Int(f["stretch"], 0));
    out.I32(Int(f["disabled"], 0));
    const ManifestNode channels = f["channels"];
    out.I32(int32_t(channels.Length()));
    for (size_t i = 0; i < channels.Length(); ++i) {
        out.I32(Int(channels.At(i)["channel"], 0));
        channel(channels.At(i));
    }
}

// Children are written by recursion, each complete with its own keyframe block, before the
// parent's keyframes. A parent's block therefore lies behind its whole subtree.
void WriteTrack(ChunkBuilder& out, const ManifestNode& t) {
    t.CheckKeys({"type", "name", "subType", "traits", "flag", "tags", "curves", "tracks", "interpolation", "keyframes"});
    const char* typeName = t["type"].Text(nullptr);
    // A missing type is reported here, while an unknown name passes: it is written as given, with
    // type 0, and the track ends after its children.
    if (!typeName) t["type"].Fail("a track needs a type");
    const int32_t type = TypeOf(typeName);
    // "GraphicTrack" is stored as "VHGraphicTrack".
    out.String(std::string(kTypePrefix) + typeName);
    out.String(t["name"].Text(nullptr));
    out.I32(Int(t["subType"], 0));
    out.I32(Int(t["traits"], 0));
    out.I32(Int(t["flag"], 0));
    const ManifestNode tags = t["tags"], curves = t["curves"], children = t["tracks"];
    // The three counts stand together ahead of the three lists, so no list can be written before
    // all counts are out.
    out.I32(int32_t(tags.Length()));
    out.I32(int32_t(curves.Length()));
    out.I32(int32_t(children.Length()));
    for (size_t i = 0; i < tags.Length(); ++i) {
        const int32_t kind = Int(tags.At(i)["kind"], 0);
        out.U32(uint32_t(kind));
        // Only kind 0 has a second word; a tag of another kind is four bytes long.
        if (kind == 0) out.I32(Int(tags.At(i)["link"], -1));
    }
    for (size_t i = 0; i < curves.Length(); ++i) {
        out.String("VHAnimCurve");
        WriteCurve(out, curves.At(i));
    }
    for (size_t i = 0; i < children.Length(); ++i) WriteTrack(out, children.At(i));
    // These tracks end here, without alignment and without even a zero keyframe count. Types 8 to
    // 11 are the mask and group tracks, and 0 is an unknown name.
    if (type == 0 || (type >= 8 && type <= 11)) return;
    // The keyframe block starts at the next multiple of 4 (of the file: the chunk's payload starts at
    // one when the chunks before it keep to whole words, as every writer of this tool does).
    out.Align(4);
    // The same three types whose keys can carry a curve have this extra word before the keyframe
    // count; adding it to others would shift their count.
    if (type == 3 || type == 4 || type == 19) out.U32(uint32_t(t["interpolation"].Int(1)));
    const ManifestNode keyframes = t["keyframes"];
    out.U32(uint32_t(keyframes.Length()));
    for (size_t i = 0; i < keyframes.Length(); ++i)
        WriteKeyframe(out, keyframes.At(i), [&](const ManifestNode& k) { WriteKeyFields(out, type, k); });
}

void WriteSequence(ChunkBuilder& out, const ManifestNode& s) {
    // "pad" is accepted here but has no effect on the record itself; GameData_WriteSequences
    // consumes it before the record starts.
    s.CheckKeys({"name", "loopmode", "playbackSpeed", "playbackSpeedType", "length", "xorigin", "yorigin", "volume",
                 "messages", "tracks", "functions", "moments", "pad"});
    out.String(s["name"].Text(nullptr));
    out.I32(Int(s["loopmode"], 0));
    out.F32(float(s["playbackSpeed"].Number(30)));
    out.I32(Int(s["playbackSpeedType"], 0));
    out.F32(float(s["length"].Number(60)));
    out.I32(Int(s["xorigin"], 0));
    out.I32(Int(s["yorigin"], 0));
    out.F32(float(s["volume"].Number(1)));
    const ManifestNode messages = s["messages"];
    out.I32(int32_t(messages.Length()));
    for (size_t i = 0; i < messages.Length(); ++i)
        WriteKeyframe(out, messages.At(i), [&](const ManifestNode& c) {
            const ManifestNode events = c["events"];
            out.I32(int32_t(events.Length()));
            for (size_t e = 0; e < events.Length(); ++e) out.String(events.At(e).Text(nullptr));
        });
    const ManifestNode tracks = s["tracks"];
    out.I32(int32_t(tracks.Length()));
    for (size_t i = 0; i < tracks.Length(); ++i) WriteTrack(out, tracks.At(i));
    const ManifestNode functions = s["functions"];
    out.I32(int32_t(functions.Length()));
    for (size_t i = 0; i < functions.Length(); ++i) {
        out.I32(Int(functions.At(i)["event"], -1));
        out.String(functions.At(i)["name"].Text(nullptr));
    }
    const ManifestNode moments = s["moments"];
    out.I32(int32_t(moments.Length()));
    for (size_t i = 0; i < moments.Length(); ++i)
        WriteKeyframe(out, moments.At(i), [&](const ManifestNode& c) {
            const char* function = c["function"].Text(nullptr);
            // Without "count", a moment that names a function gets 1 and the name, and one without
            // a function gets 0 and no name word at all. A given count overrides this.
            const int32_t count = Int(c["count"], function ? 1 : 0);
            out.I32(count);
            if (count > 0) out.String(function);
        });
}

}  // namespace

// Writes the bare record, without the leading word or offset table, and leaves the end unaligned
// for the caller to handle.
void GameData_WriteSequenceRecord(ChunkBuilder& out, const ManifestNode& sequence) { WriteSequence(out, sequence); }

void GameData_WriteSequences(ChunkBuilder& out, const ManifestNode& list) {
    out.U32(1);
    out.I32(int32_t(list.Length()));
    std::vector<ChunkBuilder::Label> labels;
    for (size_t i = 0; i < list.Length(); ++i) {
        if (list.At(i).IsNull()) {
            // The placeholder keeps labels[i] matched to list entry i. It is not bound, since the
            // second loop skips null entries as well.
            labels.push_back(0);
            out.U32(0);
            continue;
        }
        labels.push_back(out.NewLabel());
        out.Ref(labels.back());
    }
    for (size_t i = 0; i < list.Length(); ++i) {
        if (list.At(i).IsNull()) continue;
        // "pad" bytes start the record off a multiple of 4, so its keyframe blocks need realigning.
        out.Zeros(size_t(list.At(i)["pad"].Int(0)));
        // Bound after the padding, so the table points at the record's name: with "pad" 2 and the
        // builder at 40, the offset leads to 42.
        out.Bind(labels[i]);
        WriteSequence(out, list.At(i));
    }
    // A padded record can end off a word boundary; this brings the chunk back to whole words for
    // what is written next.
    out.Align(4);
}
