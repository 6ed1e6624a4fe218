#pragma once
// A fluid-like particle system inside a physics world: particles addressed by index (indices shift
// when the particles marked as zombies are removed at the end of a step), groups as contiguous index
// ranges, and a step that runs after each world step with the same dt. Particles collide with each
// other through a uniform neighbour grid (cell = one diameter) and with the world's fixtures, and
// push dynamic bodies. The step is deterministic, single-threaded and allocation-free once its
// buffers have grown to the scene. Lengths in metres. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "platform/particle_solver/particle_group.h"
#include "platform/particle_solver/particle_types.h"

class ParticleSystem {
public:
    explicit ParticleSystem(b2World* world);
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    ~ParticleSystem();

    // Particles a system holds at most, whatever its maximum count: about 200 bytes each with the
    // step's buffers, so a runaway group cannot take the machine's memory.
    static constexpr int32_t kCountLimit = 1 << 20;

    // The new particle's index, or -1 when the position or velocity is not finite or the system
    // holds kCountLimit. At the maximum count the oldest particle (the lowest index) goes at once to
    // make room, as the library's do by default; later indices shift down.
    int32_t CreateParticle(const ParticleDef& def);
    // Marks the particle as a zombie; it goes at the end of the next step.
    void DestroyParticle(int32_t index);
    // Marks every particle inside the shape placed at xf; the number marked.
    int32_t DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf);

    // The group filled from the definition's shape at the lattice spacing; null without a shape
    // (or a shape with fewer than 3 polygon vertices), with a placement, velocity or strength that
    // is not finite or a negative strength, with a shape reaching 2^52 spacings from its origin,
    // and null with nothing left behind when the fill would pass kCountLimit or memory runs out. Past the maximum count the oldest particles
    // go at once, those of other groups first, so that the newest of the fill stay.
    ParticleGroup* CreateParticleGroup(const ParticleGroupDef& def);
    // At least as many particles as a group of this shape is filled with (the lattice points of a
    // convex shape number at most its area plus its perimeter, in spacings, plus one).
    double FillBound(const b2Shape& shape) const;
    // A group of this shape might take the system past kCountLimit.
    bool FillMayPassLimit(const b2Shape& shape) const;
    // Moves from's particles into into; from is freed. The joined particles go to the end of the
    // indices, into's then from's, as the library's join leaves them; the others shift down.
    void JoinParticleGroups(ParticleGroup* into, ParticleGroup* from);
    // Marks all of the group's particles; the emptied group goes with them at the end of the step.
    void DestroyParticlesInGroup(ParticleGroup* group);
    // Told about every group freed by the system (emptied, joined or with the system), before it goes.
    void SetGroupListener(void (*listener)(void* context, ParticleGroup* group), void* context);

    void Step(float dt);
    // Pairs of particles closer than a diameter, and particles within a diameter of a fixture, as
    // the last step found them.
    int32_t GetContactCount() const;
    int32_t GetBodyContactCount() const;

    int32_t GetParticleCount() const { return int32_t(flags.size()); }
    int32_t GetMaxParticleCount() const { return maxCount; }
    void SetMaxParticleCount(int32_t count) { maxCount = count; }
    float GetRadius() const { return diameter * 0.5f; }
    // Radius and density: positive and finite, else ignored.
    void SetRadius(float radius);
    float GetDensity() const { return density; }
    void SetDensity(float d);
    float GetDamping() const { return damping; }
    // Finite and not negative, else ignored; above 1 it takes away the whole approach, as 1 does.
    void SetDamping(float d);
    float GetGravityScale() const { return gravityScale; }
    // Finite, else ignored.
    void SetGravityScale(float g);
    // Mass of one particle: density over the lattice cell a particle fills.
    float ParticleMass() const;
    // Distance between neighbouring particles of a group fill.
    float Spacing() const { return diameter * kParticleSpacing; }

    uint32_t Flags(int32_t i) const { return flags[size_t(i)]; }
    void SetFlags(int32_t i, uint32_t f) { flags[size_t(i)] = f; }
    const b2Vec2& Position(int32_t i) const { return positions[size_t(i)]; }
    const b2Vec2& Velocity(int32_t i) const { return velocities[size_t(i)]; }
    void SetVelocity(int32_t i, const b2Vec2& v) { velocities[size_t(i)] = v; }
    ParticleColour Colour(int32_t i) const { return colours[size_t(i)]; }
    intptr_t UserData(int32_t i) const { return userData[size_t(i)]; }
    ParticleGroup* GroupOf(int32_t i) const { return groupOf[size_t(i)]; }

    // Groups in creation order.
    const std::vector<ParticleGroup*>& Groups() const { return groups; }

private:
    friend class ParticleGroup;
    friend class ParticleStep;
    int32_t AddParticle(const ParticleDef& def, ParticleGroup* group);
    // Moves into's particles and then from's to the end of the buffers, the others keeping their order.
    void MakeAdjacent(ParticleGroup* into, ParticleGroup* from);
    // Reorders every per-particle array and the index lists by order (new index -> old index).
    void Permute(const std::vector<int32_t>& order);
    // Springs and triads between the new group's particles (all of one flag word), from first on;
    // cells: each particle's lattice cell, row in the high half and column in the low, ascending.
    void CreatePairsAndTriads(int32_t first, const std::vector<int64_t>& cells, float strength);
    // Takes back a group being made and every particle, pair and triad made for it (the last ones).
    void RollBack(ParticleGroup* group);
    // Removes the oldest particles now (the lowest indices; zombies count among them) until count
    // have gone.
    void DropOldest(int32_t count);
    // Takes the first count particles of a group being filled, which has no pairs yet, with their cells.
    void DropGroupFront(ParticleGroup* group, int32_t count, std::vector<int64_t>* cells);
    // Removes zombies, shifting indices down; frees groups left empty.
    void RemoveZombies();
    void FreeGroup(ParticleGroup* group);

    b2World* world;          // not owned; outlives the system
    float diameter = 2.0f;   // metres (radius 1); also the neighbour grid's cell size
    float density = 1.0f;    // kilograms per square metre of the lattice cell a particle fills
    float damping = 1.0f;    // how much of the approaching speed a contact takes away, scaled by its weight
    float gravityScale = 1.0f;  // times the world's gravity
    int32_t maxCount = 0;    // 0: no limit
    uint32_t steps = 0;      // steps run, numbering them for the rigid groups' kept motion

    // Per particle, one entry each, all indexed alike: a structure of arrays, so that each solver
    // pass reads only the arrays it needs.
    std::vector<uint32_t> flags;            // kParticle* bits; kParticleZombie marks one for removal
    std::vector<b2Vec2> positions;          // metres
    std::vector<b2Vec2> velocities;         // metres per second
    std::vector<ParticleColour> colours;
    std::vector<intptr_t> userData;         // the caller's values
    std::vector<ParticleGroup*> groupOf;    // null for a particle made alone

    // Between particles.
    std::vector<ParticlePair> pairs;        // springs of kParticleSpring groups
    std::vector<ParticleTriad> triads;      // of kParticleElastic groups

    std::vector<ParticleGroup*> groups;     // owned; in creation order
    void (*groupListener)(void*, ParticleGroup*) = nullptr;  // told before a group is freed
    void* groupListenerContext = nullptr;   // handed back to the listener

    // Kept apart so its scratch buffers and solver passes stay out of this header's readers' view.
    std::unique_ptr<class ParticleStep> stepper;
};
