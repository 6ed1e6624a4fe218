// Particle data written into buffers: one record per particle of the fields the data flags select,
// each through IBuffer::Write (so aligned as the buffer requires); the buffer's position is put
// back where it was.
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/rvalue.h"
#include "runner/physics/physics_world.h"

namespace {
enum : uint32_t { kDataFlags = 1, kDataPosition = 2, kDataVelocity = 4, kDataColour = 8, kDataCategory = 16 };

void Put(IBuffer* buffer, int type, double value) {
    RValue v{};
    RValue_AssignReal(&v, value);
    buffer->Write(type, &v);
}
}  // namespace

void CPhysicsWorld::WriteParticleData(IBuffer* buffer, uint32_t dataFlags, int32_t first, int32_t end) {
    const int32_t count = particles->GetParticleCount();
    if (!buffer || first < 0 || first >= count || end < first || end > count) return;
    const int32_t at = buffer->m_Position;
    for (int32_t i = first; i < end; ++i) {
        if (dataFlags & kDataFlags) Put(buffer, eBufferType_U32, double(particles->Flags(i)));
        if (dataFlags & kDataPosition) {
            const b2Vec2& p = particles->Position(i);
            Put(buffer, eBufferType_F32, double(p.x / scale));
            Put(buffer, eBufferType_F32, double(p.y / scale));
        }
        if (dataFlags & kDataVelocity) {
            const b2Vec2& v = particles->Velocity(i);
            Put(buffer, eBufferType_F32, double(v.x / scale));
            Put(buffer, eBufferType_F32, double(v.y / scale));
        }
        if (dataFlags & kDataColour) {
            const ParticleColour c = particles->Colour(i);
            // Packed 0xAARRGGBB, not the engine's red-lowest order.
            Put(buffer, eBufferType_U32, double(uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b));
        }
        if (dataFlags & kDataCategory) Put(buffer, eBufferType_S32, double(int32_t(particles->UserData(i))));
    }
    // The game reads the records back from where they were written.
    buffer->Seek(eSeek_Start, at);
}

void CPhysicsWorld::WriteAllParticleData(IBuffer* buffer, uint32_t dataFlags) {
    WriteParticleData(buffer, dataFlags, 0, particles->GetParticleCount());
}

void CPhysicsWorld::WriteGroupParticleData(int32_t group, IBuffer* buffer, uint32_t dataFlags) {
    if (ParticleGroup* g = Group(group))
        // A group's particles lie together in the solver's buffer.
        WriteParticleData(buffer, dataFlags, g->GetBufferIndex(), g->GetBufferIndex() + g->GetParticleCount());
}

void CPhysicsWorld::WriteOneParticleData(int32_t index, IBuffer* buffer, uint32_t dataFlags) {
    WriteParticleData(buffer, dataFlags, index, index + 1);
}
