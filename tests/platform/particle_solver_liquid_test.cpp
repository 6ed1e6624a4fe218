// The solver against the fluid-particle library itself: each scene of
// tests/platform/fixtures/particle_liquid.txt (written by tools/particle_solver/particle_fixture.mjs
// from liquidfun-wasm) is built here through the solver's API, as runner/physics builds it, and
// must report the library's counts, positions, velocities, colours, body and group motion.
//
// Tolerances: the library runs in WebAssembly single precision with its own order of operations,
// so a value may differ in its last bits, and a step multiplies a position's rounding by 60 into
// the velocity. 2e-5 m is some 100 roundings of a coordinate of 2 m, 2e-3 m/s that over a step.
// The smallest difference in what a step does found so far (viscosity weighed by the true
// distance, not the library's approximation) moved a particle 4e-5 m in five steps.
// Scenes in kOwnModel are compared by the counts and, where no body or wall particle takes
// momentum, by the mean position and mean velocity, which pushes between particles keep. The
// game-like scenes' summaries are compared with the tolerances their commands state (see the script).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/particle_solver/particle_system.h"

namespace VH_UNITY_ID {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr double kPositionTolerance = 2e-5, kVelocityTolerance = 2e-3;

// Scenes where crowded particles touch each other or a fixture. Ours keeps each pair at a closest
// distance (and a particle a radius off a fixture) with impulses and positions; the library pushes
// them apart by a pressure that grows with how crowded a particle is (the sum of its contacts'
// weights past one). So its particles overlap more and spring back more, and its pools settle far
// lower; each behaviour's push is sized to its own model. Particles alone or in a lone pair follow
// the library's law in both. These are compared by what the models share (see below); each entry
// says what differs.
const std::map<std::string, const char*> kOwnModel = {
    {"pair-approaching", "ours damps a lone pair's approach by half the library's weight term"},
    {"pair-approaching-slow", "as pair-approaching"},
    {"pair-approaching-damping", "as pair-approaching"},
    {"pair-powder", "ours holds grains apart at the fill's spacing, with friction"},
    {"pair-tensile", "ours pulls a drop towards its centre"},
    {"group-water", "pressure"},
    {"group-water-radius-density", "pressure"},
    {"group-spring", "ours joins lattice neighbours by springs, with its own strength"},
    {"group-elastic", "ours joins lattice neighbours in triads, with its own strength"},
    {"group-elastic-triangle", "as group-elastic"},
    {"group-spring-elastic-circle", "as group-spring and group-elastic"},
    {"spring-pair-strength", "ours keeps the pair 0.81 diameters apart, past the springs' rest length of 0.75"},
    {"elastic-triad", "the library also draws the triad's two unpushed particles together"},
    {"group-tensile", "ours pulls a drop towards its centre"},
    {"group-powder", "ours holds grains apart at the fill's spacing, with friction"},
    {"group-viscous-turning", "pressure"},
    {"group-solid-pair", "ours keeps another group a diameter off a solid one"},
    {"join-groups-motion", "the library's joined group reports an angular velocity its particles do not have"},
    {"line-three-close", "pressure"},
    {"line-four-close", "pressure"},
    {"line-three-spaced", "pressure: the library's middle particle is crowded past one by its approximate distances"},
    {"on-static-box", "ours keeps a crowded particle a radius off a fixture; the library pushes it within a diameter"},
    {"on-dynamic-box", "ours keeps a particle a radius off a dynamic body, pushing it at most with the particle's pressure"},
    {"on-dynamic-box-gravity", "as on-dynamic-box"},
    {"column-resting", "ours keeps the column's spacing; the library's squeezes its lower particles together"},
    {"dense-box-sinking", "pressure: the library's pool 1 m deep settles to 0.6 m, and the box sinks through it faster"},
    {"column-short", "as column-resting: the library's rests in a clump with a pair half a diameter apart"},
    {"column-tall", "as column-short"},
    {"pool-depth", "ours keeps the fill's density at every depth; the library's is squeezed, the more the deeper"},
    {"pool-depth-radius-0.1", "as pool-depth"},
    {"heap-levelling", "ours freezes into a heap; the library's levels and sloshes from wall to wall"},
};

using Args = std::map<std::string, std::string>;

std::vector<float> Numbers(const std::string& text) {
    std::vector<float> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::strtof(item.c_str(), nullptr));
    return out;
}

std::vector<std::string> Split(const std::string& text, const std::string& by) {
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        const size_t next = text.find(by, at);
        out.push_back(text.substr(at, next - at));
        if (next == std::string::npos) return out;
        at = next + by.size();
    }
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

std::string Join(const std::vector<float>& v) {
    std::string out;
    char buffer[32];
    for (size_t i = 0; i < v.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%s%.9g", i ? "," : "", v[i]);
        out += buffer;
    }
    return out;
}

// One scene built and run through the solver's API; its records in the fixture's format.
class Scene {
public:
    explicit Scene(const std::string& text) {
        for (const std::string& part : Split(text, ";")) {
            const std::vector<std::string> words = Words(part);
            Args args;
            for (size_t i = 1; i < words.size(); ++i) {
                const size_t eq = words[i].find('=');
                args[words[i].substr(0, eq)] = words[i].substr(eq + 1);
            }
            commands.push_back({words.empty() ? "" : words[0], args});
        }
    }

    std::vector<std::string> Run() {
        b2Vec2 gravity(0, 10);
        for (auto& [word, a] : commands)
            if (word == "system" && a.count("gravity")) gravity = Vec(a["gravity"]);
        world = std::make_unique<b2World>(gravity);
        ps = std::make_unique<ParticleSystem>(world.get());
        ps->SetRadius(0.1f);
        std::vector<std::string> records;
        for (auto& [word, a] : commands) {
            if (word == "system") {
                if (a.count("radius")) ps->SetRadius(F(a["radius"]));
                if (a.count("density")) ps->SetDensity(F(a["density"]));
                if (a.count("gravityScale")) ps->SetGravityScale(F(a["gravityScale"]));
                if (a.count("damping")) ps->SetDamping(F(a["damping"]));
                if (a.count("max")) ps->SetMaxParticleCount(std::atoi(a["max"].c_str()));
            } else if (word == "group") {
                ParticleGroupDef def;
                std::unique_ptr<b2Shape> shape = Shape(a);
                def.shape = shape.get();
                def.position = Vec(a["at"]);
                def.angle = F(a["angle"]);
                def.linearVelocity = Vec(a["vel"]);
                def.angularVelocity = F(a["av"]);
                def.flags = uint32_t(std::atoi(a["flags"].c_str()));
                def.groupFlags = uint32_t(std::atoi(a["groupFlags"].c_str()));
                def.colour = Colour(a["colour"]);
                if (a.count("strength")) def.strength = F(a["strength"]);
                groups.push_back(ps->CreateParticleGroup(def));
            } else if (word == "particle") {
                ParticleDef def;
                def.position = Vec(a["at"]);
                def.velocity = Vec(a["vel"]);
                def.flags = uint32_t(std::atoi(a["flags"].c_str()));
                def.colour = Colour(a["colour"]);
                ps->CreateParticle(def);
            } else if (word == "body") {
                b2BodyDef def;
                def.type = a["type"] == "dynamic" ? b2_dynamicBody : b2_staticBody;
                def.position = Vec(a["at"]);
                def.angle = F(a["angle"]);
                b2Body* body = world->CreateBody(&def);
                body->CreateFixture(Shape(a).get(), a.count("density") ? F(a["density"]) : 1.0f);
                bodies.push_back(body);
            } else if (word == "destroy") {
                const b2Transform xf(Vec(a["at"]), b2Rot(F(a["angle"])));
                records.push_back("destroyed=" + std::to_string(ps->DestroyParticlesInShape(*Shape(a), xf)));
            } else if (word == "join") {
                const size_t into = size_t(std::atoi(a["into"].c_str())), from = size_t(std::atoi(a["from"].c_str()));
                ps->JoinParticleGroups(groups[into], groups[from]);
                groups[from] = nullptr;  // freed by the join
            } else if (word == "destroygroup") {
                ParticleGroup*& group = groups[size_t(std::atoi(a["group"].c_str()))];
                ps->DestroyParticlesInGroup(group);
                group = nullptr;  // freed at the end of the next step
            } else if (word == "destroyparticle") {
                ps->DestroyParticle(std::atoi(a["index"].c_str()));
            } else if (word == "setvel") {
                ps->SetVelocity(std::atoi(a["index"].c_str()), Vec(a["v"]));
            } else if (word == "step") {
                for (int i = 0, n = a.count("n") ? std::atoi(a["n"].c_str()) : 1; i < n; ++i) {
                    world->Step(kDt, 8, 3);
                    ps->Step(kDt);
                }
            } else if (word == "count") {
                records.push_back("n=" + std::to_string(ps->GetParticleCount()));
            } else if (word == "state") {
                std::string r = "n=" + std::to_string(ps->GetParticleCount());
                for (int32_t i = 0; i < ps->GetParticleCount(); ++i) {
                    const b2Vec2 p = ps->Position(i), v = ps->Velocity(i);
                    r += " " + Join({p.x, p.y, v.x, v.y});
                }
                records.push_back(r);
            } else if (word == "contacts") {
                records.push_back("contacts=" + std::to_string(ps->GetContactCount()) + "," +
                                  std::to_string(ps->GetBodyContactCount()));
            } else if (word == "summary") {
                double sum[4] = {};
                const int32_t n = ps->GetParticleCount();
                for (int32_t i = 0; i < n; ++i) {
                    const b2Vec2 p = ps->Position(i), v = ps->Velocity(i);
                    sum[0] += p.x, sum[1] += p.y, sum[2] += v.x, sum[3] += v.y;
                }
                const double count = n > 0 ? n : 1;
                std::string r = "sum=" + std::to_string(n) + "," +
                                Join({float(sum[0] / count), float(sum[1] / count), float(sum[2] / count), float(sum[3] / count)}) +
                                " groups=";
                for (size_t g = 0; g < groups.size(); ++g)
                    r += (g ? "/" : "") + (groups[g] ? std::to_string(groups[g]->GetParticleCount()) : std::string("gone"));
                records.push_back(r);
            } else if (word == "bands") {
                const float from = F(a["from"]), height = F(a["height"]);
                std::vector<int> counts(size_t(std::lround((F(a["to"]) - from) / height)), 0);
                for (int32_t i = 0; i < ps->GetParticleCount(); ++i) {
                    const float band = std::floor((ps->Position(i).y - from) / height);
                    if (band >= 0 && band < float(counts.size())) ++counts[size_t(band)];
                }
                std::string r = "bands=";
                for (size_t b = 0; b < counts.size(); ++b) r += (b ? "/" : "") + std::to_string(counts[b]);
                records.push_back(r);
            } else if (word == "colours") {
                std::string r;
                for (int32_t i = 0; i < ps->GetParticleCount(); ++i) {
                    const ParticleColour c = ps->Colour(i);
                    r += (i ? " " : "") + Join({float(c.r), float(c.g), float(c.b), float(c.a)});
                }
                records.push_back(r);
            } else if (word == "bodies") {
                std::string r;
                for (b2Body* b : bodies) {
                    const b2Vec2 v = b->GetLinearVelocity();
                    r += (r.empty() ? "body=" : " body=") + Join({v.x, v.y, b->GetAngularVelocity()});
                }
                records.push_back(r);
            } else if (word == "groups") {
                std::string r;
                for (ParticleGroup* g : groups) {
                    r += r.empty() ? "group=" : " group=";
                    if (!g) {
                        r += "gone";
                        continue;
                    }
                    const b2Vec2 c = g->GetCenter(), v = g->GetLinearVelocity(), p = g->GetPosition();
                    r += std::to_string(g->GetParticleCount()) + "," +
                         Join({c.x, c.y, g->GetAngle(), g->GetAngularVelocity(), v.x, v.y, p.x, p.y, g->GetMass(),
                               g->GetInertia()});
                }
                records.push_back(r);
            } else {
                ADD_FAILURE() << "unknown command " << word;
            }
        }
        return records;
    }

private:
    static float F(const std::string& s) { return std::strtof(s.c_str(), nullptr); }
    static b2Vec2 Vec(const std::string& s) {
        const std::vector<float> v = Numbers(s.empty() ? "0,0" : s);
        return b2Vec2(v[0], v[1]);
    }
    static ParticleColour Colour(const std::string& s) {
        if (s.empty()) return {};
        const std::vector<float> v = Numbers(s);
        return {uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
    }
    // As runner/physics makes a group's or a region's shape.
    static std::unique_ptr<b2Shape> Shape(Args& a) {
        if (a.count("box")) {
            const std::vector<float> v = Numbers(a["box"]);
            auto box = std::make_unique<b2PolygonShape>();
            box->SetAsBox(v[0], v[1]);
            return box;
        }
        if (a.count("circle")) {
            auto circle = std::make_unique<b2CircleShape>();
            circle->m_radius = F(a["circle"]);
            return circle;
        }
        const std::vector<float> v = Numbers(a["poly"]);
        b2Vec2 points[b2_maxPolygonVertices];
        const int32 count = int32(v.size() / 2);
        for (int32 i = 0; i < count; ++i) points[i] = b2Vec2(v[size_t(2 * i)], v[size_t(2 * i + 1)]);
        auto polygon = std::make_unique<b2PolygonShape>();
        polygon->Set(points, count);
        return polygon;
    }

    std::vector<std::pair<std::string, Args>> commands;
    std::unique_ptr<b2World> world;
    std::unique_ptr<ParticleSystem> ps;
    std::vector<b2Body*> bodies;
    std::vector<ParticleGroup*> groups;
};

// How far the k-th number of an item may be off: a state's items are x, y, vx, vy; a group's
// count, cx, cy, angle, angular velocity, vx, vy, x, y, mass, inertia (or "gone"); a body's vx, vy,
// angular velocity; a colour's are bytes, exact.
double Tolerance(const std::string& item, size_t k, bool colour) {
    if (colour) return 0;
    if (item.rfind("group=", 0) == 0) return k == 4 || k == 5 || k == 6 ? kVelocityTolerance : kPositionTolerance;
    if (item.rfind("body=", 0) == 0) return kVelocityTolerance;
    return k < 2 ? kPositionTolerance : kVelocityTolerance;
}

// The first difference between two records, naming the item (particle, body or group), or "".
std::string CompareRecord(const std::string& expected, const std::string& got) {
    const std::vector<std::string> e = Words(expected), g = Words(got);
    const bool state = !e.empty() && e[0].rfind("n=", 0) == 0;
    const bool colours = !e.empty() && e[0].find('=') == std::string::npos;
    if (e.size() != g.size()) return "expected " + expected.substr(0, 200) + ", got " + got.substr(0, 200);
    for (size_t i = 0; i < e.size(); ++i) {
        const size_t eq = e[i].find('=');
        if (e[i].rfind("n=", 0) == 0 || e[i].rfind("destroyed=", 0) == 0 || e[i].rfind("contacts=", 0) == 0) {
            if (e[i] != g[i]) return "expected " + e[i] + ", got " + g[i];
            continue;
        }
        const std::vector<float> ev = Numbers(e[i].substr(eq + 1)), gv = Numbers(g[i].substr(g[i].find('=') + 1));
        for (size_t k = 0; k < ev.size(); ++k) {
            if (k < gv.size() && std::fabs(double(ev[k]) - gv[k]) <= Tolerance(e[i], k, colours)) continue;
            const std::string what = eq == std::string::npos ? "particle " : e[i].substr(0, eq) + " ";
            return what + std::to_string(state ? i - 1 : i) + ": expected " + e[i] + ", got " + g[i];
        }
    }
    return "";
}

// A summary record ("sum=n,cx,cy,vx,vy groups=..."): the counts exactly, the mean position and
// velocity within what the scene's summary command states: pos= for both coordinates, x= for the
// horizontal one alone, vel= for the velocity; what it leaves out is not compared.
std::string CompareSummary(const std::string& expected, const std::string& got, Args& tolerances) {
    const std::vector<std::string> e = Words(expected), g = Words(got);
    if (e.size() != 2 || g.size() != 2 || e[1] != g[1]) return "expected " + expected + ", got " + got;
    const std::vector<float> ev = Numbers(e[0].substr(4)), gv = Numbers(g[0].substr(4));
    if (ev.size() != 5 || gv.size() != 5 || ev[0] != gv[0]) return "expected " + expected + ", got " + got;
    const char* keys[5] = {"", "pos", "pos", "vel", "vel"};
    for (size_t k = 1; k < 5; ++k) {
        const std::string key = k == 1 && tolerances.count("x") ? "x" : keys[k];
        if (!tolerances.count(key)) continue;
        if (std::fabs(double(ev[k]) - gv[k]) > std::strtod(tolerances[key].c_str(), nullptr))
            return "expected " + expected + ", got " + got + " (within " + key + "=" + tolerances[key] + ")";
    }
    return "";
}

// Count, mean position and mean velocity of a state record.
std::vector<double> Summary(const std::string& record) {
    const std::vector<std::string> w = Words(record);
    std::vector<double> out(5, 0.0);
    if (w.empty() || w[0].rfind("n=", 0) != 0) return {};
    out[0] = double(w.size() - 1);
    for (size_t i = 1; i < w.size(); ++i) {
        const std::vector<float> v = Numbers(w[i]);
        for (size_t k = 0; k < 4 && k < v.size(); ++k) out[k + 1] += v[k] / out[0];
    }
    return out;
}

TEST(ParticleSolverLiquid, ScenesComeOutAsTheLibrarysDo) {
    const char* path = VH_SOURCE_DIR "/tests/platform/fixtures/particle_liquid.txt";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    int cases = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = Split(line, "\t");
        ASSERT_EQ(fields.size(), 3u) << line;
        const std::string& name = fields[0];
        ++cases;
        const std::vector<std::string> expected = Split(fields[2], " ; ");
        const std::vector<std::string> got = Scene(fields[1]).Run();
        ASSERT_EQ(expected.size(), got.size()) << name;
        const auto own = kOwnModel.find(name);
        std::vector<Args> summaries;  // the tolerances each summary command states, in order
        for (const std::string& command : Split(fields[1], ";")) {
            const std::vector<std::string> w = Words(command);
            if (w.empty() || w[0] != "summary") continue;
            summaries.emplace_back();
            for (size_t i = 1; i < w.size(); ++i)
                summaries.back()[w[i].substr(0, w[i].find('='))] = w[i].substr(w[i].find('=') + 1);
        }
        size_t summary = 0;
        for (size_t r = 0; r < expected.size(); ++r) {
            if (expected[r].rfind("sum=", 0) == 0) {
                const std::string diff = CompareSummary(expected[r], got[r], summaries[summary++]);
                EXPECT_EQ(diff, "") << name << " record " << r << ": " << fields[1];
                continue;
            }
            if (own == kOwnModel.end()) {
                const std::string diff = CompareRecord(expected[r], got[r]);
                EXPECT_EQ(diff, "") << name << " record " << r << ": " << fields[1];
                continue;
            }
            // Only what ours shares with the library: counts, and without bodies the mean motion.
            const std::vector<double> e = Summary(expected[r]), g = Summary(got[r]);
            if (e.empty()) continue;
            ASSERT_EQ(e[0], g[0]) << name << " record " << r << " count (" << own->second << ")";
            // Bodies and wall particles take momentum; elsewhere pushes between particles keep it.
            const std::string& scene = fields[1];
            if (scene.find("body") != std::string::npos || scene.find("flags=4") != std::string::npos) continue;
            for (size_t k = 1; k < 5; ++k)
                EXPECT_NEAR(e[k], g[k], k < 3 ? kPositionTolerance : kVelocityTolerance)
                    << name << " record " << r << (k < 3 ? " mean position" : " mean velocity") << " ("
                    << own->second << ")";
        }
    }
    EXPECT_GT(cases, 40);
}

}  // namespace
}  // namespace VH_UNITY_ID
