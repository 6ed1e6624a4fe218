// The "SEQN" chunk: u32 (unused), i32 count and count sequence record offsets (0 = none there). The
// record layouts are pinned in tools/gamedata/README.md. Every read is checked against the chunk and
// every text reference against the file; child tracks nest at most kMaxTrackDepth deep. A record that
// breaks off keeps what was read before it (whole tracks and keyframes) and is reported with one
// console line naming its sequence.
#include "runner/sequences/sequence_chunk.h"
#include "runner/sequences/sequence_room.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gamedata/gamedata_error.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/gc.h"
#include "runner/sequences/anim_curve.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/shell/asset_chunk_readers.h"

namespace {

constexpr int kMaxTrackDepth = 64;

// A track record whose type names no track class: its length is unknown, so the sequence ends there.
struct UnknownTrackType {
    std::string name;  // the type name the record gave, for the console line
};

// One read position through the chunk, in file offsets.
class Cursor {
public:
    Cursor(const GameDataFile& file, const GameDataChunk& chunk, uint64_t at)
        : file_(file), end_(chunk.End()), at_(at) {}
    uint32_t U32() {
        if (at_ + 4 > end_) GameData_Fail("record runs past the end of its chunk\n");
        uint32_t v = file_.U32(at_);
        at_ += 4;
        return v;
    }
    int32_t I32() { return int32_t(U32()); }
    float F32() {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    bool Flag() { return U32() != 0; }
    const char* Text() { return file_.String(U32()); }
    // A count of records that take at least `least` bytes each: one that cannot fit is refused.
    int32_t Count(uint64_t least, const char* what) {
        const int32_t n = I32();
        if (n < 0 || uint64_t(n) * least > end_ - at_) GameData_Fail("%s count %d does not fit its chunk\n", what, n);
        return n;
    }
    // Up to the next multiple of 4 from the start of the file.
    void Align() { at_ = (at_ + 3) & ~uint64_t(3); }

private:
    const GameDataFile& file_;  // the whole game data
    uint64_t end_;              // the chunk's end: no read goes past it
    uint64_t at_;               // the next read's file offset
};

// u32 (unused), i32 channel count, the channels; registered curves take a slot of the curve table.
CAnimCurve* AnimCurve_LoadEmbedded(Cursor& in, bool registered) {
    in.U32();
    const int32_t channels = in.Count(16, "curve channel");
    CAnimCurve* curve = registered ? AnimCurveManager::CreateCurve() : new CAnimCurve();
    if (!curve) GameData_Fail("the curve table is full\n");
    try {
        curve->MarkChanged();
        for (int32_t c = 0; c < channels; ++c) {
            auto* ch = new CAnimCurveChannel();
            curve->channels.push_back(ch);
            GC_WriteBarrier(curve, ch);
            ch->name.Set(in.Text());
            ch->type = in.I32();
            ch->iterations = in.I32();
            const int32_t points = in.Count(24, "curve point");
            ch->MarkChanged();
            for (int32_t k = 0; k < points; ++k) {
                auto* p = new CCurvePoint();
                ch->points.push_back(p);
                GC_WriteBarrier(ch, p);
                float* fields[6] = {&p->posx, &p->value, &p->inDx, &p->inDy, &p->outDx, &p->outDy};
                for (float* f : fields) *f = in.F32();
                p->MarkChanged();
            }
        }
    } catch (const GameDataError&) {
        if (registered) AnimCurveManager::DestroyCurve(curve);
        throw;
    }
    return curve;
}

// A key whose one field is a word of the record.
template <class K, int32_t K::*Field>
CTrackKeyBase* OneWordKey(Cursor& in) {
    auto* k = new K();
    k->*Field = in.I32();
    return k;
}

// The key of the track type with its fields read from a channel record (after its channel word).
CTrackKeyBase* ReadKey(Cursor& in, int32_t type) {
    auto readCurved = [&](auto* key, auto readValue) {
        readValue(key);
        const bool embedded = in.Flag();
        key->curve.index = in.I32();
        if (embedded) {
            key->curve.embedded = true;
            key->curve.curve = AnimCurve_LoadEmbedded(in, false);
            GC_WriteBarrier(key, key->curve.curve);
        }
        return key;
    };
    switch (type) {
        case 1: return OneWordKey<CGraphicTrackKey, &CGraphicTrackKey::spriteIndex>(in);
        case 2: {
            auto* k = new CAudioTrackKey();
            k->soundIndex = in.I32();
            k->emitterIndex = in.I32();
            k->playbackMode = in.I32();
            return k;
        }
        case 3: return readCurved(new CRealTrackKey(), [&](CRealTrackKey* k) { k->value = in.F32(); });
        case 4: return readCurved(new CColorTrackKey(), [&](CColorTrackKey* k) { k->value = in.U32(); });
        case 19: return readCurved(new CAudioEffectTrackKey(), [&](CAudioEffectTrackKey* k) { k->value = in.F32(); });
        case 5: {
            auto* k = new CBoolTrackKey();
            k->value = (in.U32() & 0xFF) != 0;  // only the low byte counts
            return k;
        }
        case 6: {
            auto* k = new CStringTrackKey();
            k->value.Set(in.Text());
            return k;
        }
        case 7: return OneWordKey<CSequenceTrackKey, &CSequenceTrackKey::sequenceIndex>(in);
        case 13: return OneWordKey<CSpriteFramesTrackKey, &CSpriteFramesTrackKey::imageIndex>(in);
        case 14: return OneWordKey<CInstanceTrackKey, &CInstanceTrackKey::objectIndex>(in);
        case 17: {
            auto* k = new CTextTrackKey();
            k->text.Set(in.Text());
            k->wrap = in.I32() == 1;
            k->alignment = in.I32();
            k->fontIndex = in.I32();
            return k;
        }
        case 18: return OneWordKey<CParticleTrackKey, &CParticleTrackKey::particleSystemIndex>(in);
        default: return nullptr;
    }
}

// A keyframe header and its channels, each channel read by readChannel(channel number) into a new
// key; added to the store at `frame` (the caller's frame rule applied). A keyframe the store
// refuses (its frame is taken) leaves its keys to the collector.
template <class ReadChannel>
void ReadKeyframe(Cursor& in, IKeyframeStore* store, float (*frameRule)(float, float), float length,
                  ReadChannel&& readChannel, bool (*add)(IKeyframeStore*, float, float, bool, bool, KeyChannelMap*)) {
    float frame = in.F32();
    float keyLength = in.F32();
    const bool stretch = in.Flag();
    const bool disabled = in.Flag();
    const int32_t channels = in.Count(4, "keyframe channel");
    auto* map = new KeyChannelMap(1);
    try {
        for (int32_t c = 0; c < channels; ++c) {
            const int32_t channel = in.I32();
            CTrackKeyBase* key = readChannel();
            key->channel = channel;
            map->Insert(channel, key);  // a later key of the channel replaces the earlier
        }
    } catch (const GameDataError&) {
        delete map;
        throw;
    }
    if (frameRule) {
        frame = frameRule(frame, length);
        keyLength = 0;
    }
    if (!add(store, frame, keyLength, stretch, disabled, map)) delete map;
}

template <class K>
bool AddTo(IKeyframeStore* store, float frame, float length, bool stretch, bool disabled, KeyChannelMap* map) {
    auto* typed = static_cast<CKeyFrameStore<K>*>(store);
    if (!typed->AddKeyframe(frame, length, stretch, disabled, map)) return false;
    if constexpr (std::is_same_v<K, CRealTrackKey>)
        map->ForEach([&](const KeyChannelMap::Element& e) {
            GC_WriteBarrier(store, AnimCurveManager::GetCurve(static_cast<CRealTrackKey*>(e.value)->curve.index));
        });
    return true;
}

using AddFn = bool (*)(IKeyframeStore*, float, float, bool, bool, KeyChannelMap*);

AddFn AdderFor(int32_t type) {
    switch (type) {
        case 1: return AddTo<CGraphicTrackKey>;
        case 2: return AddTo<CAudioTrackKey>;
        case 3: return AddTo<CRealTrackKey>;
        case 4: return AddTo<CColorTrackKey>;
        case 5: return AddTo<CBoolTrackKey>;
        case 6: return AddTo<CStringTrackKey>;
        case 7: return AddTo<CSequenceTrackKey>;
        case 13: return AddTo<CSpriteFramesTrackKey>;
        case 14: return AddTo<CInstanceTrackKey>;
        case 17: return AddTo<CTextTrackKey>;
        case 18: return AddTo<CParticleTrackKey>;
        case 19: return AddTo<CAudioEffectTrackKey>;
        default: return nullptr;
    }
}

void ReadKeyframeBlock(Cursor& in, CSequenceBaseTrack* track) {
    const AddFn add = AdderFor(track->type);
    if (!add) return;
    in.Align();
    if (auto* parameter = Sequence_As<CSequenceParameterTrack>(track)) parameter->interpolation = in.I32();
    const int32_t count = in.Count(20, "keyframe");
    // A link to a track of another type would put these keys in a store of another key class.
    CSequenceBaseTrack* end = track->LinkChainEnd();
    IKeyframeStore* store = (end->type == track->type ? end : track)->GetKeyframeStore();
    for (int32_t i = 0; i < count; ++i)
        ReadKeyframe(in, store, nullptr, 0, [&] { return ReadKey(in, track->type); }, add);
}

constexpr const char* kTypeNames[] = {"RealTrack",   "GraphicTrack",     "InstanceTrack", "ParticleTrack",
                                      "ColourTrack", "SpriteFramesTrack", "SequenceTrack", "AudioTrack",
                                      "TextTrack",   "GroupTrack",       "ClipMaskTrack", "ClipMask_Mask",
                                      "ClipMask_Subject", "StringTrack", "BoolTrack",     "AudioEffectTrack"};
constexpr int32_t kTypeNumbers[] = {3, 1, 14, 18, 4, 13, 7, 2, 17, 11, 8, 9, 10, 6, 5, 19};

int32_t TypeOfName(const char* name) {
    if (!name || std::strlen(name) < 2) return 0;
    for (size_t i = 0; i < std::size(kTypeNames); ++i)
        if (std::strcmp(name + 2, kTypeNames[i]) == 0) return kTypeNumbers[i];
    return 0;
}

CSequenceBaseTrack* ReadTrack(Cursor& in, int depth) {
    if (depth > kMaxTrackDepth) GameData_Fail("child tracks nest deeper than %d\n", kMaxTrackDepth);
    const char* typeName = in.Text();
    const int32_t type = TypeOfName(typeName);
    if (type == 0) throw UnknownTrackType{typeName ? typeName : "(none)"};
    CSequenceBaseTrack* track = SequenceTrack_New(type);
    try {
        track->name.Set(in.Text());
        track->subType = in.I32();
        track->traits = in.I32();
        track->applyOnce = in.Flag();
        const int32_t tags = in.Count(4, "tag");
        const int32_t resources = in.Count(4, "owned resource");
        const int32_t children = in.Count(32, "child track");
        for (int32_t i = 0; i < tags; ++i) {
            const uint32_t kind = in.U32();
            if (kind == uint32_t(kTagLink)) track->LinkTo(in.I32());
            else if (kind == uint32_t(kTagInvisible) || kind == uint32_t(kTagDisable)) track->SetTag(int32_t(kind), true);
        }
        for (int32_t i = 0; i < resources; ++i) {
            const char* resource = in.Text();
            if (!resource || std::strcmp(resource, "VHAnimCurve") != 0) continue;
            CAnimCurve* curve = AnimCurve_LoadEmbedded(in, true);
            track->ownedCurves.push_back(curve);
            GC_WriteBarrier(track, curve);
        }
        std::vector<CSequenceBaseTrack*> read;
        for (int32_t i = 0; i < children; ++i) read.push_back(ReadTrack(in, depth + 1));
        track->children.Replace(track, read, true, track);
        ReadKeyframeBlock(in, track);
    } catch (...) {
        // A track that breaks off is not kept: its curves leave the curve table with it.
        for (QBObjectBase* curve : track->ownedCurves) AnimCurveManager::DestroyCurve(static_cast<CAnimCurve*>(curve));
        track->ownedCurves.clear();
        throw;
    }
    return track;
}

// An error text without its closing line break, to sit inside a line.
std::string Trimmed(const char* text) {
    std::string s = text;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// A message keyframe just below the sequence's end is taken as at the end.
float EventFrame(float frame, float length) { return length > frame && frame > length - 0.0002f ? length : frame; }

void ReadEventKeyframes(Cursor& in, CSequence* s, bool moments) {
    const int32_t count = in.Count(20, moments ? "moment keyframe" : "message keyframe");
    IKeyframeStore* store = moments ? s->momentKeyframes : s->messageEventKeyframes;
    auto readMessage = [&]() -> CTrackKeyBase* {
        auto* key = new CMessageEventKey();
        const int32_t n = in.Count(4, "message");
        std::vector<const char*> texts;
        for (int32_t e = 0; e < n; ++e) texts.push_back(in.Text());
        key->SetEvents(texts);
        return key;
    };
    auto readMoment = [&]() -> CTrackKeyBase* {
        auto* key = new CMomentEventKey();
        if (in.I32() > 0) key->eventName.Set(in.Text());
        return key;
    };
    for (int32_t i = 0; i < count; ++i) {
        if (moments) ReadKeyframe(in, store, EventFrame, s->length, readMoment, AddTo<CMomentEventKey>);
        else ReadKeyframe(in, store, EventFrame, s->length, readMessage, AddTo<CMessageEventKey>);
    }
}

void ReadEventFunctions(Cursor& in, CSequence* s) {
    const int32_t count = in.Count(8, "event function");
    s->eventFunctionCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t event = in.I32();
        const char* name = in.Text();
        if (!name || !*name) continue;
        ++s->eventFunctionCount;
        int id = -1;
        if (event != -1 && Function_ResolveName(name, &id)) s->eventFunctions.Insert(event, id);
    }
}

}  // namespace

void CSequence::LoadFromRecord(const GameDataFile& file, const GameDataChunk& chunk, uint32_t record) {
    Cursor in(file, chunk, record);
    try {
        name.Set(in.Text());
        loopmode = in.I32();
        playbackSpeed = in.F32();
        playbackSpeedType = in.I32();
        length = in.F32();
        xorigin = float(in.I32());
        yorigin = float(in.I32());
        volume = in.F32();
        ReadEventKeyframes(in, this, false);
        const int32_t count = in.Count(32, "track");
        std::vector<CSequenceBaseTrack*> read;
        for (int32_t i = 0; i < count; ++i) {
            read.push_back(ReadTrack(in, 1));
            tracks.Replace(this, read, true, nullptr);
        }
        ReadEventFunctions(in, this);
        ReadEventKeyframes(in, this, true);
    } catch (const UnknownTrackType& unknown) {
        Console_PrintfDebug("Sequence \"%s\": track type \"%s\" is unknown; the rest of the sequence is not read\n",
                            name.Get() ? name.Get() : "", unknown.name.c_str());
    } catch (const GameDataError& e) {
        Console_PrintfDebug("Sequence \"%s\": damaged record (%s); the rest of the sequence is not read\n",
                            name.Get() ? name.Get() : "", Trimmed(e.what()).c_str());
    }
}

void GameData_LoadSequences(const GameDataFile& file, const GameDataChunk& chunk) {
    std::vector<uint32_t> offsets;
    try {
        offsets = GameDataChunkReader(file, chunk).CountedList(4, "sequence list");
    } catch (const GameDataError& e) {
        Console_PrintfDebug("SEQN: damaged sequence list (%s); no sequences loaded\n", Trimmed(e.what()).c_str());
        return;
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        CSequence* s = SequenceManager::CreateSequenceAt(int32_t(i));
        if (!s) continue;
        s->fromGameData = true;
        if (offsets[i] < chunk.offset || offsets[i] >= chunk.End()) {
            Console_PrintfDebug("SEQN: sequence %zu lies outside its chunk; left empty\n", i);
            continue;
        }
        s->LoadFromRecord(file, chunk, offsets[i]);
    }
    SequenceManager::SetAssetCount(int32_t(offsets.size()));
}

namespace {
[[maybe_unused]] const bool g_readerInstalled = AssetChunkReaders_Register(
    {GameData_Tag("SEQN"), SequenceManager::Clear, GameData_LoadSequences, Sequence_Finalise, nullptr});
}  // namespace
