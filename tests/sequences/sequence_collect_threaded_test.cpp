// Tracks the collector frees leave the track table on the main thread before the "GC Thread"
// deletes them, so a link never resolves to a freed track. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/tracks.h"

namespace VH_UNITY_ID {

namespace {

class ProbeTrack final : public CSequenceBaseTrack {
public:
    static inline std::atomic<int> clearedOnMain{0};
    static inline std::atomic<int> clearedElsewhere{0};
    static inline std::atomic<int> destroyed{0};
    static inline std::thread::id s_main = std::this_thread::get_id();
    ProbeTrack() : CSequenceBaseTrack(11) { InitProperties(); }
    ~ProbeTrack() override { ++destroyed; }
    void ClearWeakRefs() override {
        ++(std::this_thread::get_id() == s_main ? clearedOnMain : clearedElsewhere);
        CSequenceBaseTrack::ClearWeakRefs();
    }
};

TEST(SequenceCollection, CollectedTracksLeaveTheTrackTableBeforeTheThreadFreesThem) {
    GC_InitGlobals();
    GC_SetThreadedFreeing(true);
    GC_CollectAll();
    ProbeTrack::clearedOnMain = ProbeTrack::clearedElsewhere = ProbeTrack::destroyed = 0;

    std::vector<int32_t> dead;
    for (int i = 0; i < 64; ++i) {
        auto* probe = new ProbeTrack();
        dead.push_back(probe->trackId);
        // Keyed tracks with keys go with them.
        auto* keyed = static_cast<CSequenceGraphicTrack*>(SequenceTrack_New(1));
        auto* map = new KeyChannelMap(1);
        auto* key = new CGraphicTrackKey();
        map->Insert(key->channel, key);
        static_cast<CKeyFrameStore<CGraphicTrackKey>*>(keyed->keyframes)->AddKeyframe(0, 1, false, false, map);
        dead.push_back(keyed->trackId);
    }
    CSequence* kept = SequenceManager::CreateSequence();
    CSequenceBaseTrack* linker = SequenceTrack_New(1);
    kept->tracks.Replace(kept, {linker}, true, nullptr);

    GC_CollectAll();
    EXPECT_TRUE(GC_ThreadedFreeingActive());
    EXPECT_EQ(ProbeTrack::destroyed.load(), 64);
    EXPECT_EQ(ProbeTrack::clearedOnMain.load(), 64);
    EXPECT_EQ(ProbeTrack::clearedElsewhere.load(), 0);
    for (int32_t id : dead) EXPECT_EQ(SequenceTrackTable().Find(id), nullptr) << id;

    // A link to a collected track finds nothing; the kept track stays in the table.
    linker->LinkTo(dead.front());
    EXPECT_EQ(linker->GetLinkedTrack(), nullptr);
    ASSERT_NE(SequenceTrackTable().Find(linker->trackId), nullptr);
    EXPECT_EQ(SequenceTrackTable().Find(linker->trackId)->value, linker);

    const int32_t keptId = linker->trackId;  // the track itself is freed below
    SequenceManager::Clear();
    GC_CollectAll();
    EXPECT_EQ(SequenceTrackTable().Find(keptId), nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
