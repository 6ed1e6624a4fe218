// Poses against the skeleton editor's own 4.0 runtime: the skeletons of
// tests/platform/fixtures/skeleton_poses/, seeded variants of them and characters as the editor
// exports them (tools/skeleton/character_skeleton.mjs, on their own atlas), posed by that runtime
// (tools/skeleton/skeleton_fixture.mjs writes each case's skeleton text, commands and results), must
// come out the same here through our reader, atlas, animations, animation state and clipper.
// VH_SKELETON_FIXTURE names another file of the script's.
//
// Tolerance: that runtime computes in doubles and ours in floats, through chains of up to six
// matrices, trig on angles in degrees and IK's acos; the fixture prints seven significant digits.
// 1e-3 absolute, or 1e-4 of the value where it is larger than 10, covers float rounding on
// values of the order of a few hundred and nothing a wrong formula gives.
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton_clipping.h"
#include "tests/platform/skeleton/skeleton_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace VH_UNITY_ID {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the state's listener hears, as the script writes it: keyed events and completions in order.
void Hear(spAnimationState* state, spEventType type, spTrackEntry* entry, spEvent* event) {
    // rendererObject carries the address of the case's string, so it must point to a std::string
    // whenever this listener is installed.
    auto* heard = static_cast<std::string*>(state->rendererObject);
    const std::string track = std::to_string(entry->trackIndex);
    // An event "step" with integer 3 on track 0 gives "step:0:3"; a completion of "walk" after it
    // makes the line "step:0:3 complete:0:walk". Other types leave the string as it is.
    if (type == SP_ANIMATION_EVENT)
        *heard += (heard->empty() ? "" : " ") + event->data->name + ":" + track + ":" + std::to_string(event->intValue);
    else if (type == SP_ANIMATION_COMPLETE)
        *heard += (heard->empty() ? "" : " ") + std::string("complete:") + track + ":" + entry->animation->name;
}

// Runs the fixture's commands (tools/skeleton/skeleton_fixture.mjs, runOps) on a fresh skeleton.
void RunCommands(LoadedSkeleton& s, const std::string& commands) {
    // Commands are split at ';' and their words at spaces, as in "mix walk run 0.2;set 0 walk
    // 1;step 0.1". They share one skeleton and state, so their order matters. A failed ASSERT or
    // FAIL returns from this function alone: the remaining commands and the final world transform
    // are skipped, and the caller goes on.
    std::istringstream list(commands);
    std::string command;
    while (std::getline(list, command, ';')) {
        std::istringstream in(command);
        std::string verb;
        if (!(in >> verb)) continue;
        if (verb == "skin") {
            std::string name;
            in >> name;
            ASSERT_TRUE(spSkeleton_setSkinByName(s.skeleton, name.c_str())) << name;
            // Comes after the skin is set, because setup attachments are looked up by name in the
            // current skin.
            spSkeleton_setSlotsToSetupPose(s.skeleton);
        } else if (verb == "flip") {
            in >> s.skeleton->scaleX >> s.skeleton->scaleY;
        } else if (verb == "pose") {
            std::string name;
            // A word left off the end of a command leaves its variable at the value set here:
            // "pose walk 0.5" poses at full alpha. The delay and durations below follow the same
            // rule.
            float time = 0, alpha = 1;
            in >> name >> time >> alpha;
            // This verb goes past the animation state: starting from the setup pose, it applies
            // the animation once, so an earlier animation's pose leaves no trace.
            spSkeleton_setToSetupPose(s.skeleton);
            std::vector<spEvent*> events;
            spAnimation_apply(spSkeletonData_findAnimation(s.data, name.c_str()), s.skeleton, time, time, 0, &events,
                              alpha, SP_MIX_BLEND_SETUP);
        } else if (verb == "defaultmix") {
            in >> s.stateData->defaultMix;
        } else if (verb == "mix") {
            std::string from, to;
            float duration = 0;
            in >> from >> to >> duration;
            ASSERT_TRUE(spAnimationStateData_setMixByName(s.stateData, from.c_str(), to.c_str(), duration));
        } else if (verb == "set" || verb == "add") {
            int track = 0, loop = 0;
            std::string name;
            float delay = 0;
            in >> track >> name >> loop >> delay;
            spAnimation* animation = spSkeletonData_findAnimation(s.data, name.c_str());
            ASSERT_NE(animation, nullptr) << name;
            if (verb == "set") spAnimationState_setAnimation(s.state, track, animation, loop);
            else spAnimationState_addAnimation(s.state, track, animation, loop, delay);
        } else if (verb == "empty") {
            int track = 0;
            float duration = 0;
            in >> track >> duration;
            ASSERT_NE(spAnimationState_setEmptyAnimation(s.state, track, duration), nullptr) << command;
        } else if (verb == "clear") {
            int track = 0;
            in >> track;
            spAnimationState_clearTrack(s.state, track);
        } else if (verb == "alpha" || verb == "mixdur" || verb == "time") {
            int track = 0;
            float value = 0;
            in >> track >> value;
            // These verbs change the entry now on the track, so a command must have put one there
            // before. The conditional below picks the field itself, not a copy, because the three
            // fields have one type.
            spTrackEntry* entry = spAnimationState_getCurrent(s.state, track);
            ASSERT_NE(entry, nullptr) << command;
            (verb == "alpha" ? entry->alpha : verb == "mixdur" ? entry->mixDuration : entry->trackTime) = value;
        } else if (verb == "step") {
            float delta = 0;
            in >> delta;
            spAnimationState_update(s.state, delta);
            spAnimationState_apply(s.state, s.skeleton);
        } else {
            FAIL() << "unknown command " << command;
        }
    }
    // World matrices are computed once, after the last command, from the local values the commands
    // left. Describe reads them, so without this call its bones and vertices would not show the
    // pose.
    spSkeleton_updateWorldTransform(s.skeleton);
}

std::string Numbers(const float* values, size_t count) {
    std::string out;
    // The longest number of seven significant digits, with sign, exponent and leading space, is
    // well under 32 characters, so nothing is cut off.
    char buffer[32];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(buffer, sizeof buffer, "%s%.7g", i ? " " : "", values[i]);
        out += buffer;
    }
    return out;
}

// What the clipper left: the area and bounding box of its triangles (the script's clippedShape).
std::string ClippedShape(const spSkeletonClipping* clipper) {
    // The same shape can be cut into different triangles or list them in another order. Its total
    // area and box stay the same, which is why those are compared.
    const std::vector<float>& v = clipper->clippedVertices;
    const std::vector<unsigned short>& t = clipper->clippedTriangles;
    if (t.empty()) return "0";
    double area = 0;
    // box[0] is kept for the area; then come the smallest x and y and the largest x and y. They
    // start at the first triangle's first vertex, since starting at zero would stretch the box to
    // the origin. Indices are doubled because vertices are x, y pairs.
    float box[5] = {0, v[t[0] * 2u], v[t[0] * 2u + 1], v[t[0] * 2u], v[t[0] * 2u + 1]};
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const size_t a = t[i] * 2u, b = t[i + 1] * 2u, c = t[i + 2] * 2u;
        // Half the cross product of two edges: (0,0), (4,0), (0,2) gives |4*2 - 0*0| / 2 = 4. The
        // absolute value keeps triangles of opposite winding from cancelling out.
        area += std::fabs((v[b] - v[a]) * (v[c + 1] - v[a + 1]) - (v[c] - v[a]) * (v[b + 1] - v[a + 1])) / 2;
        for (const size_t p : {a, b, c}) {
            box[1] = std::min(box[1], v[p]), box[2] = std::min(box[2], v[p + 1]);
            box[3] = std::max(box[3], v[p]), box[4] = std::max(box[4], v[p + 1]);
        }
    }
    box[0] = static_cast<float>(area);
    return Numbers(box, 5);
}

// The same lines the script prints for a pose, keyed by kind and name; uvs for a skeleton on its own atlas.
std::map<std::string, std::string> Describe(const LoadedSkeleton& s, const std::string& heard, bool withUvs) {
    std::map<std::string, std::string> lines;
    if (!heard.empty()) lines["heard\t-"] = heard;
    for (const spBone* b : s.skeleton->bones) {
        // An inactive bone gets no line, since a line the fixture lacks counts as a difference.
        if (!b->active) continue;
        const float m[] = {b->a, b->b, b->c, b->d, b->worldX, b->worldY};
        lines["bone\t" + b->data->name] = Numbers(m, 6);
    }
    spSkeletonClipping* clipper = spSkeletonClipping_create();
    for (spSlot* slot : s.skeleton->drawOrder) {
        const std::string name = slot->data->name;
        if (!slot->bone->active) {
            // A slot on an inactive bone draws nothing, yet it can be the end slot of a running
            // clip. Without this call the clip would go on over the slots after it.
            spSkeletonClipping_clipEnd(clipper, slot);
            continue;
        }
        const spColor& c = slot->color;
        const float colour[] = {c.r, c.g, c.b, c.a, slot->darkColor.r, slot->darkColor.g, slot->darkColor.b};
        // A dark colour adds three numbers, so a slot that has one on just one side fails by the
        // length of its list.
        lines["color\t" + name] = Numbers(colour, slot->hasDarkColor ? 7 : 4);
        std::vector<float> vertices;
        const float* uvs = nullptr;
        std::vector<unsigned short> triangles;
        spAttachment* attachment = slot->attachment;
        if (attachment && attachment->type == SP_ATTACHMENT_REGION) {
            auto* region = static_cast<spRegionAttachment*>(attachment);
            vertices.resize(8);
            spRegionAttachment_computeWorldVertices(region, slot->bone, vertices.data(), 0, 2);
            uvs = region->uvs;
            triangles = {0, 1, 2, 2, 3, 0};
        } else if (const spVertexAttachment* v = attachment ? spAttachment_vertices(attachment) : nullptr) {
            // worldVerticesLength counts floats, two per vertex. Of the attachments that come this
            // way, a mesh alone gets uvs and triangles; the others get just a verts line.
            vertices.resize(static_cast<size_t>(v->worldVerticesLength));
            spVertexAttachment_computeWorldVertices(v, slot, 0, v->worldVerticesLength, vertices.data(), 0, 2);
            if (attachment->type == SP_ATTACHMENT_MESH) {
                auto* mesh = static_cast<spMeshAttachment*>(attachment);
                uvs = mesh->uvs.data();
                triangles = mesh->triangles;
            }
        }
        if (!vertices.empty()) lines["verts\t" + name] = Numbers(vertices.data(), vertices.size());
        if (withUvs && uvs) lines["uvs\t" + name] = Numbers(uvs, vertices.size());
        // Draw order drives clipping: a clipping attachment starts it and later slots with
        // triangles are cut. clipEnd comes after the slot's own turn, so the end slot is still cut
        // itself.
        if (attachment && attachment->type == SP_ATTACHMENT_CLIPPING) {
            spSkeletonClipping_clipStart(clipper, slot, static_cast<spClippingAttachment*>(attachment));
        } else if (!triangles.empty() && spSkeletonClipping_isClipping(clipper)) {
            spSkeletonClipping_clipTriangles(clipper, vertices.data(), static_cast<int>(vertices.size()),
                                             triangles.data(), static_cast<int>(triangles.size()), uvs, 2);
            lines["clip\t" + name] = ClippedShape(clipper);
        }
        spSkeletonClipping_clipEnd(clipper, slot);
    }
    // Closes a clip that is still open after the last slot.
    spSkeletonClipping_clipEnd2(clipper);
    spSkeletonClipping_dispose(clipper);
    return lines;
}

// The largest difference past the tolerance between two number lists; 0 when they agree. Texture
// coordinates are fractions of a page, where 1e-3 would hide a pixel: they take 1e-6.
double Excess(const std::string& expected, const std::string& got, bool fractions) {
    std::istringstream e(expected), g(got);
    double x = 0, y = 0, worst = 0;
    int n = 0, m = 0;
    for (;; ++n, ++m) {
        const bool hasX = static_cast<bool>(e >> x), hasY = static_cast<bool>(g >> y);
        if (hasX != hasY) return 1e9;  // different lengths
        if (!hasX) break;
        // The tolerance follows the expected value: 0.001 at 3, 0.025 at 250. With 250 expected,
        // 250.02 is within it and worst stays 0, while 250.03 leaves an excess of 0.005.
        const double tolerance = fractions ? 1e-6 : std::fabs(x) > 10 ? 1e-4 * std::fabs(x) : 1e-3;
        // Comparisons with NaN are false, so without the isfinite test a NaN would pass as
        // agreement.
        const double off = std::isfinite(y) ? std::fabs(x - y) - tolerance : 1e9;
        if (off > worst) worst = off;
    }
    return worst;
}

TEST(RealRuntimePoses, EveryCasePosesAsTheEditorsRuntimeDoes) {
    const std::string dir = VH_SOURCE_DIR "/tests/platform/fixtures/";
    const std::string atlas = ReadFile(dir + "skeleton_poses/poses.atlas");
    const char* other = std::getenv("VH_SKELETON_FIXTURE");
    const std::string path = other && *other ? other : dir + "skeleton_poses.txt";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    ASSERT_FALSE(atlas.empty());

    std::map<std::string, std::string> skeletons, atlases;  // atlases: a skeleton's own, by file
    int cases = 0, matching = 0;
    std::string line, report, others, caseName;
    // A "case" line fills got and empties expected, the result lines after it fill expected, and
    // "end" compares the two.
    std::map<std::string, std::string> got, expected;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream in(line);
        // getline yields no field after a final tab, so optional fields are tested by size. The
        // line is not empty here, so fields[0] exists.
        for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
        const std::string& kind = fields[0];
        if (kind == "skeleton") {
            // Must come before the cases that use it: a name not yet seen gives an empty text
            // below, and the ASSERT on data then ends the test.
            skeletons[fields[1]] = fields[2];
            if (fields.size() > 3) atlases[fields[1]] = ReadFile(dir + "skeleton_poses/" + fields[3]);
        } else if (kind == "case") {
            caseName = fields[1];
            const auto own = atlases.find(fields[2]);
            LoadedSkeleton s(skeletons[fields[2]], own == atlases.end() ? atlas : own->second);
            ASSERT_NE(s.data, nullptr) << caseName << ": " << s.error;
            std::string heard;
            s.state->rendererObject = &heard;
            s.state->listener = Hear;
            RunCommands(s, fields.size() > 3 ? fields[3] : "");
            got = Describe(s, heard, own != atlases.end());
            expected.clear();
        } else if (kind == "end") {
            ++cases;
            std::string differences;
            // Lines are matched in both directions, here and in the loop below. What was heard is
            // compared as text, because Excess would stop at the first word on both sides and find
            // no difference.
            for (const auto& [key, values] : expected) {
                const auto it = got.find(key);
                if (it == got.end()) differences += "    " + key + " missing\n";
                else if (key.rfind("heard", 0) == 0 ? values != it->second
                                                    : Excess(values, it->second, key.rfind("uvs", 0) == 0) > 0)
                    differences += "    " + key + "\n      real " + values + "\n      ours " + it->second + "\n";
            }
            for (const auto& [key, values] : got)
                if (!expected.count(key)) differences += "    " + key + " not in the real pose\n";
            // cases already includes this one, so the subtraction counts the failures so far: the
            // first twelve are printed in full, a thirteenth by name.
            if (differences.empty()) ++matching;
            else if (cases - matching <= 12) report += caseName + "\n" + differences;
            else others += (others.empty() ? "" : ", ") + caseName;
        } else {
            ASSERT_GE(fields.size(), 3u) << line;
            expected[kind + "\t" + fields[1]] = fields[2];
        }
    }
    // Without this, a file that holds no cases would pass as 0 of 0.
    EXPECT_GT(cases, 0);
    EXPECT_EQ(matching, cases) << matching << " of " << cases << " poses match; the first that differ:\n" << report
                               << (others.empty() ? "" : "and " + others);
}

}  // namespace
}  // namespace VH_UNITY_ID
