// Feeds arbitrary bytes to the sequence reader as the chunk walk runs it, then reads every track's
// keyframes and evaluates its parameter channels. Bad input must end a sequence where it breaks,
// never read outside the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/sequences/anim_curve_manager.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_chunk.h"
#include "runner/sequences/sequence_manager.h"

namespace {

void Walk(CSequenceBaseTrack* t, float length) {
    for (; t; t = t->next) {
        if (auto* p = Sequence_As<CSequenceParameterTrack>(t)) {
            TrackValue v{};
            for (int32_t c = 0; c < 4; ++c) (void)p->EvaluateLinked(c, length / 2, length, &v);
        }
        (void)t->GetFrameAtTime(length / 2);
        (void)t->GetKeyframeCount();
        Walk(t->children.first, length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    // Sequences, tracks, keys and curves are collected objects: the tables only drop their roots.
    // Without a collection after each input every run's objects stayed, and the fuzzer's memory
    // grew by gigabytes in minutes.
    static const bool collector = (GC_InitGlobals(), GC_SetThreadedFreeing(false), true);
    (void)collector;
    try {
        const GameDataFile file = GameDataFile::FromBytes(std::vector<uint8_t>(data, data + size));
        SequenceManager::Clear();
        AnimCurveManager::Clear();
        for (const GameDataChunk& c : file.Chunks())
            if (c.tag == GameData_Tag("SEQN") && c.size) GameData_LoadSequences(file, c);
        for (int32_t i = 0; i < SequenceManager::Capacity(); ++i)
            if (CSequence* s = SequenceManager::GetSequence(i)) Walk(s->tracks.first, s->length);
        SequenceManager::Clear();
        AnimCurveManager::Clear();
    } catch (const GameDataError&) {
        SequenceManager::Clear();
        AnimCurveManager::Clear();
    }
    GC_CollectAll();
    GC_CollectAll();
    return 0;
}
