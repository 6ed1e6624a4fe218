#pragma once
// A physics room for the particle tests: the particle built-ins called through the call gate by
// the room's first instance, positions and velocities read back through a buffer as a game reads
// them, and static containers made of chain fixtures.
#include <cstring>
#include <vector>

#include "runner/core/buffers/buffer_table.h"
#include "tests/physics/physics_game.h"

namespace phystest {

class ParticleGame : public PhysicsGame {
protected:
    struct Record {
        float x, y;
        uint32_t colour;
    };
    // A particle's position and velocity, in pixels and pixels per second.
    struct Motion {
        float x, y, vx, vy;
    };

    void SetUp() override {
        PhysicsGame::SetUp();
        Objects({{"ball", -1, {}}});
    }
    void TearDown() override {
        for (int b : buffers) Buffer_Destroy(b);
        buffers.clear();
        PhysicsGame::TearDown();
    }
    // A fresh game, for a test that runs several scenes.
    void Restart() {
        TearDown();
        game = std::make_unique<roomgame::Game>();
        SetUp();
    }
    // A physics room at 0.1 metres per pixel with gravity (metres per second squared) and instances
    // 100001, 100002, ... at the origin; the calling instance, 100001.
    CInstance* Room(float gravity = 10, int instances = 1) {
        std::vector<RoomInstanceEntry> placed;
        for (int i = 0; i < instances; ++i) placed.push_back(At(0, 100001 + i, 0, 0));
        world = StartRoom(placed, gravity);
        return Instance(100001);
    }
    Called P(const char* name, std::vector<double> args = {}) { return Call(Instance(100001), name, std::move(args)); }
    // Group definition at (x, y) pixels with the given flags; white, alpha 1, strength 1.
    void Begin(double x, double y, double flags = 0, double groupFlags = 0, double angularVelocity = 0) {
        P("physics_particle_group_begin", {flags, groupFlags, x, y, 0, 0, 0, angularVelocity, 0xFFFFFF, 1, 1, 0});
    }
    // A group box of half extents (hw, hh) pixels at (x, y); its index.
    int GroupBox(double x, double y, double hw, double hh, double flags = 0, double groupFlags = 0) {
        Begin(x, y, flags, groupFlags);
        P("physics_particle_group_box", {hw, hh});
        return int(P("physics_particle_group_end").Real());
    }
    // A static cup on instance 100001: a chain from (-width / 2, -height) down to the floor at
    // y = 0 and up to (width / 2, -height), pixels.
    void Cup(double width, double height) {
        CInstance* self = Instance(100001);
        const double f = Call(self, "physics_fixture_create").Real();
        Call(self, "physics_fixture_set_chain_shape", {f, 0});
        const double points[4][2] = {{-width / 2, -height}, {-width / 2, 0}, {width / 2, 0}, {width / 2, -height}};
        for (const auto& p : points) Call(self, "physics_fixture_add_point", {f, p[0], p[1]});
        Call(self, "physics_fixture_set_density", {f, 0});
        Call(self, "physics_fixture_bind", {f, 100001});
    }
    int NewBuffer(int size = 1024) {
        buffers.push_back(Buffer_Create(size, 1, 1));
        return buffers.back();
    }
    // Positions and colours of every particle (data flags 2 | 8).
    std::vector<Record> Export() { return Read<Record>(2 | 8, -1); }
    // Positions and velocities of every particle, or of one group's (data flags 2 | 4).
    std::vector<Motion> Motions(int group = -1) { return Read<Motion>(2 | 4, group); }

    CPhysicsWorld* world = nullptr;
    std::vector<int> buffers;

private:
    template <class T>
    std::vector<T> Read(double flags, int group) {
        const double count = group < 0 ? P("physics_particle_count").Real() : P("physics_particle_group_count", {double(group)}).Real();
        const int b = NewBuffer(int(sizeof(T) * (count + 1)));
        if (group < 0)
            P("physics_particle_get_data", {double(b), flags});
        else
            P("physics_particle_group_get_data", {double(group), double(b), flags});
        std::vector<T> out(static_cast<size_t>(count));
        if (!out.empty()) std::memcpy(out.data(), Buffer_Lookup(b)->m_pData, out.size() * sizeof(T));
        return out;
    }
};

}  // namespace phystest
