#pragma once
// The "Particle.." built-ins called by name through the call gate on a tool-written room started by
// the runner, with the particle area's hooks in the frame update and room changes.
#include "runner/core/base/random.h"
#include "runner/particles/particle_builtins.h"
#include "runner/particles/particle_emitters.h"
#include "runner/particles/particle_rooms.h"
#include "runner/particles/particle_systems.h"
#include "runner/particles/particle_wiring.h"
#include "runner/shell/event_passes.h"
#include "tests/layers/layer_builtins_fixture.h"
#include "runner/core/core_state.h"

namespace particletest {

using layertest::Called;
using layertest::N;
using layertest::Ref;
constexpr uint32_t kSystemRef = 0x4000004, kEmitterRef = 0x4000008, kTypeRef = 0x4000010;

// Room 0: "Instances" with one obj, "Effects" at depth 50. Room 1: its own "Effects" at depth 70.
inline const char* kParticleRooms = R"([
  {"name": "rm_a", "record_version": 2, "instances": [{"object": "obj", "id": 100001}],
   "layers": [{"name": "Instances", "id": 3, "type": "instances", "depth": 100, "instances": [100001]},
              {"name": "Effects", "id": 4, "type": "instances", "depth": 50}]},
  {"name": "rm_b", "record_version": 2,
   "layers": [{"name": "Effects", "id": 20, "type": "instances", "depth": 70}]}])";

struct Particles : layertest::LayerBuiltins {
    void SetUp() override {
        ASSERT_TRUE(ParticleWiring_Installed());
        ParticleSystem_ResetAll();
        Random_SetSeed(12345);
    }
    // Starts room 0 with obj's events {type, number} running the test game's actions; `sections`
    // are further manifest members, each followed by a comma.
    void StartRooms(std::vector<std::pair<int, int>> events = {}, const std::string& sections = "",
                    const char* rooms = kParticleRooms) {
        w.Load(R"({"version": 17, "general": {"name": "particles"}, "objects": [{"name": "obj"}],)" + sections +
               R"("rooms": )" + rooms + "}");
        w.AddObject("obj", -1, std::move(events));
        w.LoadObjects();
        w.Start(0);
        Error_SetVariableTablesExist(false);
        Core_State().errors.showDialogs = false;
        Builtin_FreeTable();
        ParticleFunctions_Init();
    }
    void TearDown() override {
        LayerBuiltins::TearDown();
        ParticleSystem_ResetAll();
    }
    // One frame's update: the event passes, then the particle systems after End Step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Run_Update();
    }
    RValue NewSystem() { return Ref(kSystemRef, Call("part_system_create").RefIndex()); }
    RValue NewType() { return Ref(kTypeRef, Call("part_type_create").RefIndex()); }
    double Count(const RValue& ps) { return Real("part_particles_count", {ps}); }
};

}  // namespace particletest
