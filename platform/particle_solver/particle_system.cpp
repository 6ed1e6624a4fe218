#include "platform/particle_solver/particle_system.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "platform/particle_solver/particle_shapes.h"
#include "platform/particle_solver/particle_step.h"

ParticleSystem::ParticleSystem(b2World* w) : world(w), stepper(std::make_unique<ParticleStep>(this)) {}

ParticleSystem::~ParticleSystem() {
    const std::vector<ParticleGroup*> owned = groups;
    for (ParticleGroup* g : owned) FreeGroup(g);
}

void ParticleSystem::SetGroupListener(void (*listener)(void*, ParticleGroup*), void* context) {
    groupListener = listener;
    groupListenerContext = context;
}

// A radius or density of zero, below or not a number would divide the step by zero: kept as was.
void ParticleSystem::SetRadius(float radius) {
    if (radius > 0 && std::isfinite(radius)) diameter = 2 * radius;
}

void ParticleSystem::SetDensity(float d) {
    if (d > 0 && std::isfinite(d)) density = d;
}

void ParticleSystem::SetDamping(float d) {
    if (d >= 0 && std::isfinite(d)) damping = d;
}

void ParticleSystem::SetGravityScale(float g) {
    if (std::isfinite(g)) gravityScale = g;
}

float ParticleSystem::ParticleMass() const {
    const float s = Spacing();
    return density * s * s;
}

int32_t ParticleSystem::AddParticle(const ParticleDef& def, ParticleGroup* group) {
    if (GetParticleCount() >= kCountLimit) return -1;
    flags.push_back(def.flags);
    positions.push_back(def.position);
    velocities.push_back(def.velocity);
    colours.push_back(def.colour);
    userData.push_back(def.userData);
    groupOf.push_back(group);
    return GetParticleCount() - 1;
}

int32_t ParticleSystem::CreateParticle(const ParticleDef& def) {
    // One non-finite particle would spread through its contacts to its neighbours and the bodies.
    if (!std::isfinite(def.position.x) || !std::isfinite(def.position.y) || !std::isfinite(def.velocity.x) ||
        !std::isfinite(def.velocity.y))
        return -1;
    if (maxCount > 0 && GetParticleCount() >= maxCount) DropOldest(GetParticleCount() - maxCount + 1);
    return AddParticle(def, nullptr);
}

void ParticleSystem::DropOldest(int32_t count) {
    int32_t zombies = 0;
    for (uint32_t f : flags) zombies += (f & kParticleZombie) != 0;
    for (int32_t i = 0; i < GetParticleCount() && zombies < count; ++i) {
        if (flags[size_t(i)] & kParticleZombie) continue;
        flags[size_t(i)] |= kParticleZombie;
        ++zombies;
    }
    RemoveZombies();
}

void ParticleSystem::DestroyParticle(int32_t index) {
    if (index >= 0 && index < GetParticleCount()) flags[size_t(index)] |= kParticleZombie;
}

int32_t ParticleSystem::DestroyParticlesInShape(const b2Shape& shape, const b2Transform& xf) {
    int32_t marked = 0;
    for (int32_t i = 0; i < GetParticleCount(); ++i) {
        if (flags[size_t(i)] & kParticleZombie) continue;
        if (!ParticleShape_Contains(shape, xf, positions[size_t(i)])) continue;
        flags[size_t(i)] |= kParticleZombie;
        ++marked;
    }
    return marked;
}

namespace {

// The x extent of a circle or polygon (in its own frame) along the line at height y; false when the
// line misses it.
bool RowSpan(const b2Shape& shape, double y, double* x0, double* x1) {
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& c = static_cast<const b2CircleShape&>(shape);
        const double dy = y - c.m_p.y, r = c.m_radius;
        if (!(std::fabs(dy) <= r)) return false;
        const double half = std::sqrt(r * r - dy * dy);
        *x0 = c.m_p.x - half, *x1 = c.m_p.x + half;
        return true;
    }
    const auto& p = static_cast<const b2PolygonShape&>(shape);
    bool any = false;
    for (int32 i = 0; i < p.m_count; ++i) {
        const b2Vec2 a = p.m_vertices[i], b = p.m_vertices[(i + 1) % p.m_count];
        if ((y < a.y && y < b.y) || (y > a.y && y > b.y)) continue;
        const double t = a.y == b.y ? 0.0 : (y - a.y) / (double(b.y) - a.y);
        const double lo = a.y == b.y ? std::min(a.x, b.x) : a.x + t * (double(b.x) - a.x);
        const double hi = a.y == b.y ? std::max(a.x, b.x) : lo;
        *x0 = any ? std::min(*x0, lo) : lo;
        *x1 = any ? std::max(*x1, hi) : hi;
        any = true;
    }
    return any;
}

}  // namespace

double ParticleSystem::FillBound(const b2Shape& shape) const {
    const double s = Spacing();
    double area = 0, perimeter = 0;
    if (shape.GetType() == b2Shape::e_circle) {
        const double r = static_cast<const b2CircleShape&>(shape).m_radius;
        area = 3.14159265358979 * r * r, perimeter = 2 * 3.14159265358979 * r;
    } else if (shape.GetType() == b2Shape::e_polygon) {
        const auto& p = static_cast<const b2PolygonShape&>(shape);
        for (int32 i = 0; i < p.m_count; ++i) {
            const b2Vec2 a = p.m_vertices[i], b = p.m_vertices[(i + 1) % p.m_count];
            area += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
            perimeter += std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        }
        area = std::fabs(area);
    }
    return area / (s * s) + perimeter / s + 1;
}

bool ParticleSystem::FillMayPassLimit(const b2Shape& shape) const {
    // With a maximum count too: the fill walks the whole lattice to keep its newest particles. A
    // bound that is not a number (a shape of infinite or NaN points) may pass it too.
    return !(double(GetParticleCount()) + FillBound(shape) <= double(kCountLimit));
}

ParticleGroup* ParticleSystem::CreateParticleGroup(const ParticleGroupDef& def) {
    if (!def.shape) return nullptr;
    const b2Shape& shape = *def.shape;
    if (shape.GetType() == b2Shape::e_polygon && static_cast<const b2PolygonShape&>(shape).m_count < 3) return nullptr;
    if (shape.GetType() != b2Shape::e_polygon && shape.GetType() != b2Shape::e_circle) return nullptr;
    const float placement[] = {def.position.x, def.position.y, def.angle, def.linearVelocity.x, def.linearVelocity.y,
                               def.angularVelocity, def.strength};
    for (float v : placement)
        if (!std::isfinite(v)) return nullptr;
    // A negative strength pushes springs and triads away from their rest shape by more each step,
    // until the group's positions are no longer numbers.
    if (def.strength < 0) return nullptr;
    if (FillMayPassLimit(shape)) return nullptr;
    {
        // The fill counts lattice rows and columns in doubles: beyond 2^52 spacings from the origin
        // a step no longer changes the count, and the walk would never end.
        b2AABB box;
        shape.ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
        const double reach = 4503599627370496.0 * Spacing();
        for (float v : {box.lowerBound.x, box.lowerBound.y, box.upperBound.x, box.upperBound.y})
            if (!(std::fabs(double(v)) < reach)) return nullptr;
    }
    std::unique_ptr<ParticleGroup> made(new ParticleGroup(this));
    ParticleGroup* group = made.get();
    group->first = group->end = GetParticleCount();
    group->groupFlags = def.groupFlags;
    group->position = def.position;
    group->angle = def.angle;
    group->strength = def.strength;
    group->destroyAutomatically = def.destroyAutomatically;
    group->userData = def.userData;
    groups.push_back(group);
    made.release();
    try {
        // Lattice points inside the shape, in the shape's own frame, aligned to the spacing; each row
        // is walked over the shape's extent there only, so a thin slanted shape costs its own size.
        const b2Transform identity(b2Vec2(0, 0), b2Rot(0));
        const b2Transform xf(def.position, b2Rot(def.angle));
        b2AABB box;
        shape.ComputeAABB(&box, identity, 0);
        const float s = Spacing();
        ParticleDef pd;
        pd.flags = def.flags;
        pd.colour = def.colour;
        pd.userData = def.userData;
        // Counted in whole steps: adding the spacing to a large coordinate could leave it unchanged.
        const double y0 = std::floor(double(box.lowerBound.y) / s);
        // Each particle's lattice cell: its row above the lowest in the high half, its column in the low.
        std::vector<int64_t> cells;
        // The lattice runs from the box's lower bound up to, not onto, its upper bound (a polygon's
        // box has its skin around it), and a point belongs to the shape as the library's own point
        // test says: a circle leaves out the lattice points on its top and right edges, a polygon
        // keeps the ones on every edge, as the library's fill does.
        const double x0 = std::floor(double(box.lowerBound.x) / s);
        for (double row = y0; float(row * s) < box.upperBound.y; ++row) {
            double left, right;
            if (!RowSpan(shape, float(row * s), &left, &right)) continue;
            const double c0 = std::max(std::floor(left / s) - 1, x0);
            for (double column = c0; float(column * s) < box.upperBound.x && column * s <= right + s; ++column) {
                const b2Vec2 local(float(column * s), float(row * s));
                if (!shape.TestPoint(identity, local)) continue;
                pd.position = b2Mul(xf, local);
                pd.velocity = def.linearVelocity + b2Cross(def.angularVelocity, pd.position - def.position);
                if (GetParticleCount() >= kCountLimit) {
                    RollBack(group);
                    return nullptr;
                }
                AddParticle(pd, group);
                cells.push_back(int64_t(row - y0) << 32 | int64_t(column - x0));
                // Past the maximum count only the newest particles stay: the group's oldest are
                // dropped in batches as the fill goes, so it holds at most twice the count.
                const int32_t made = GetParticleCount() - group->first;
                if (maxCount > 0 && made > 2 * maxCount) DropGroupFront(group, made - maxCount, &cells);
            }
        }
        group->end = GetParticleCount();
        if (maxCount > 0 && GetParticleCount() > maxCount) {
            const int32_t made = group->GetParticleCount();
            DropOldest(GetParticleCount() - maxCount);
            cells.erase(cells.begin(), cells.begin() + (made - group->GetParticleCount()));
        }
        if (def.flags & (kParticleSpring | kParticleElastic)) CreatePairsAndTriads(group->first, cells, def.strength);
    } catch (const std::bad_alloc&) {
        RollBack(group);
        return nullptr;
    }
    return group;
}

void ParticleSystem::DropGroupFront(ParticleGroup* group, int32_t count, std::vector<int64_t>* cells) {
    auto drop = [&](auto& v) { v.erase(v.begin() + group->first, v.begin() + group->first + count); };
    drop(flags);
    drop(positions);
    drop(velocities);
    drop(colours);
    drop(userData);
    drop(groupOf);
    cells->erase(cells->begin(), cells->begin() + count);
}

void ParticleSystem::RollBack(ParticleGroup* group) {
    const size_t first = size_t(group->first);
    flags.resize(std::min(flags.size(), first));
    positions.resize(std::min(positions.size(), first));
    velocities.resize(std::min(velocities.size(), first));
    colours.resize(std::min(colours.size(), first));
    userData.resize(std::min(userData.size(), first));
    groupOf.resize(std::min(groupOf.size(), first));
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const ParticlePair& p) { return size_t(p.b) >= first; }),
                pairs.end());
    triads.erase(std::remove_if(triads.begin(), triads.end(), [&](const ParticleTriad& t) { return size_t(t.c) >= first; }),
                 triads.end());
    groups.erase(std::find(groups.begin(), groups.end(), group));
    delete group;
}

void ParticleSystem::CreatePairsAndTriads(int32_t first, const std::vector<int64_t>& cells, float strength) {
    // As the library's: springs between particles closer than a diameter (a fill's side
    // neighbours, not its diagonal ones), and triads that cut each lattice square in two along its
    // diagonal from (column + 1, row) to (column, row + 1); a half missing a corner is left out.
    const float reach2 = diameter * diameter;
    const int32_t count = int32_t(cells.size());
    auto at = [&](int64_t cell) {
        const auto it = std::lower_bound(cells.begin(), cells.end(), cell);
        return it != cells.end() && *it == cell ? first + int32_t(it - cells.begin()) : -1;
    };
    auto addTriad = [&](int32_t a, int32_t b, int32_t c) {
        if (b < 0 || c < 0) return;
        const b2Vec2 centre = (1.0f / 3) * (positions[size_t(a)] + positions[size_t(b)] + positions[size_t(c)]);
        triads.push_back({a, b, c, strength, positions[size_t(a)] - centre, positions[size_t(b)] - centre,
                          positions[size_t(c)] - centre});
    };
    constexpr int64_t kRow = int64_t(1) << 32;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t a = first + i;
        const int64_t cell = cells[size_t(i)];
        if (flags[size_t(a)] & kParticleSpring) {
            for (int32_t j = i + 1; j < count && (cells[size_t(j)] >> 32) <= (cell >> 32) + 1; ++j) {
                const int32_t b = first + j;
                const b2Vec2 d = positions[size_t(b)] - positions[size_t(a)];
                if (b2Dot(d, d) < reach2) pairs.push_back({a, b, strength, d.Length()});
            }
        }
        if (!(flags[size_t(a)] & kParticleElastic)) continue;
        const int32_t up = at(cell + kRow);
        addTriad(a, at(cell + 1), up);                 // this square's lower left half
        if (up >= 0) addTriad(a, up, at(cell + kRow - 1));  // the upper right half of the square to the left
    }
}

void ParticleSystem::Permute(const std::vector<int32_t>& order) {
    auto apply = [&](auto& v) {
        auto copy = v;
        for (size_t i = 0; i < order.size(); ++i) v[i] = copy[size_t(order[i])];
    };
    apply(flags);
    apply(positions);
    apply(velocities);
    apply(colours);
    apply(userData);
    apply(groupOf);
    std::vector<int32_t> newIndex(order.size());
    for (size_t i = 0; i < order.size(); ++i) newIndex[size_t(order[i])] = int32_t(i);
    stepper->Renumber(newIndex, GetParticleCount());
    for (ParticlePair& p : pairs) p.a = newIndex[size_t(p.a)], p.b = newIndex[size_t(p.b)];
    for (ParticleTriad& t : triads)
        t.a = newIndex[size_t(t.a)], t.b = newIndex[size_t(t.b)], t.c = newIndex[size_t(t.c)];
    for (ParticleGroup* g : groups) {
        if (g->first == g->end) continue;
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (int32_t i = g->first; i < g->end; ++i) lo = std::min(lo, newIndex[size_t(i)]), hi = std::max(hi, newIndex[size_t(i)]);
        g->first = lo, g->end = hi + 1;
    }
}

void ParticleSystem::MakeAdjacent(ParticleGroup* into, ParticleGroup* from) {
    // The order the library's join leaves: every other particle as it was, then into's, then from's.
    const int32_t n = GetParticleCount();
    std::vector<int32_t> order;
    order.reserve(size_t(n));
    auto inEither = [&](int32_t i) {
        return (i >= from->first && i < from->end) || (i >= into->first && i < into->end);
    };
    for (int32_t i = 0; i < n; ++i)
        if (!inEither(i)) order.push_back(i);
    for (int32_t i = into->first; i < into->end; ++i) order.push_back(i);
    for (int32_t i = from->first; i < from->end; ++i) order.push_back(i);
    // The joined range is one group's before the permutation fixes the others.
    const int32_t total = into->GetParticleCount() + from->GetParticleCount();
    const int32_t start = n - total;
    from->first = from->end = 0;
    into->first = into->end = 0;
    Permute(order);
    into->first = start;
    into->end = start + total;
}

void ParticleSystem::JoinParticleGroups(ParticleGroup* into, ParticleGroup* from) {
    if (!into || !from || into == from) return;
    MakeAdjacent(into, from);
    into->motionStep = 0;
    for (int32_t i = into->first; i < into->end; ++i) groupOf[size_t(i)] = into;
    FreeGroup(from);
}

void ParticleSystem::DestroyParticlesInGroup(ParticleGroup* group) {
    for (int32_t i = group->first; i < group->end; ++i) flags[size_t(i)] |= kParticleZombie;
}

void ParticleSystem::FreeGroup(ParticleGroup* group) {
    if (groupListener) groupListener(groupListenerContext, group);
    groups.erase(std::find(groups.begin(), groups.end(), group));
    delete group;
}

void ParticleSystem::RemoveZombies() {
    const int32_t n = GetParticleCount();
    int32_t kept = 0;
    bool any = false;
    // Reused as the index map: the new index of each particle, -1 for a removed one.
    std::vector<int32_t>& map = stepper->IndexMap();
    map.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        if (flags[size_t(i)] & kParticleZombie) {
            map[size_t(i)] = -1;
            any = true;
            continue;
        }
        map[size_t(i)] = kept;
        if (kept != i) {
            flags[size_t(kept)] = flags[size_t(i)];
            positions[size_t(kept)] = positions[size_t(i)];
            velocities[size_t(kept)] = velocities[size_t(i)];
            colours[size_t(kept)] = colours[size_t(i)];
            userData[size_t(kept)] = userData[size_t(i)];
            groupOf[size_t(kept)] = groupOf[size_t(i)];
        }
        ++kept;
    }
    if (!any) return;
    stepper->Renumber(map, kept);
    flags.resize(size_t(kept));
    positions.resize(size_t(kept));
    velocities.resize(size_t(kept));
    colours.resize(size_t(kept));
    userData.resize(size_t(kept));
    groupOf.resize(size_t(kept));
    auto remap = [&](int32_t& i) { return (i = map[size_t(i)]) >= 0; };
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](ParticlePair& p) {
                                   // Both indices are remapped, whether or not the first survived.
                                   const bool a = remap(p.a), b = remap(p.b);
                                   return !(a && b);
                               }),
                pairs.end());
    triads.erase(std::remove_if(triads.begin(), triads.end(),
                                [&](ParticleTriad& t) {
                                    const bool a = remap(t.a), b = remap(t.b), c = remap(t.c);
                                    return !(a && b && c);
                                }),
                 triads.end());
    // A group's range shrinks to the survivors, which stay contiguous.
    for (size_t k = 0; k < groups.size();) {
        ParticleGroup* g = groups[k];
        int32_t first = -1, last = -1;
        for (int32_t i = g->first; i < g->end; ++i) {
            const int32_t m = map[size_t(i)];
            if (m < 0) {
                g->motionStep = 0;  // the kept motion was of particles some of which are gone
                continue;
            }
            if (first < 0) first = m;
            last = m;
        }
        const bool emptied = first < 0 && g->end > g->first;
        if (first < 0) {
            // An empty group sits where its particles were.
            int32_t at = 0;
            for (int32_t i = 0; i < g->first && i < n; ++i) at += map[size_t(i)] >= 0;
            g->first = g->end = at;
        } else {
            g->first = first, g->end = last + 1;
        }
        if (emptied && g->destroyAutomatically)
            FreeGroup(g);
        else
            ++k;
    }
}

int32_t ParticleSystem::GetContactCount() const { return stepper->ContactCount(); }
int32_t ParticleSystem::GetBodyContactCount() const { return stepper->BodyContactCount(); }

void ParticleSystem::Step(float dt) {
    // A step so short that its inverse overflows (a denormal dt) would turn every velocity the
    // solve divides by it into NaN: it moves nothing, as a step of 0 does.
    if (dt > 0 && std::isfinite(1.0f / dt) && std::isfinite(dt)) {
        // Never 0, which marks a group with no kept motion.
        if (++steps == 0) steps = 1;
        stepper->Run(dt);
    }
    RemoveZombies();
}
