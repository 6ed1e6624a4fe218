#pragma once
// Sequences on a started room's layers, driven through the frame loop: the sequence chunk reader
// linked in, the game at 60 frames a second, the sequence tables emptied after each test. The
// room's sequence element is the first one on its "Props" layer.
#include <gtest/gtest.h>

#include "runner/layers/layer_records.h"
#include "runner/sequences/sequence_chunk.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/sequence_room.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/game_clock.h"
#include "tests/layers/layer_builtins_fixture.h"

namespace seqtest {

class SequenceRoomTest : public layertest::LayerBuiltins {
protected:
    void SetUp() override {
        static void (*volatile reader)(const GameDataFile&, const GameDataChunk&) = GameData_LoadSequences;
        (void)reader;  // links the chunk reader, which registers itself
        ASSERT_TRUE(SequenceWiring_Installed());
        GameClock::SetFPS(60);
    }
    void TearDown() override {
        LayerBuiltins::TearDown();
        SequenceManager::Clear();
    }
    // The playing instance of the element on "Props".
    CSequenceInstance* Instance() {
        auto* e = static_cast<SequenceElement*>(OfKind("Props", eLayerElement_Sequence));
        return SequenceManager::GetInstance(e->instanceId);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Run_Update();
    }
};

}  // namespace seqtest
