// Sequences playing on room layers through the frame loop: elements from a tool-written data file,
// driven and read through the layer built-ins as game code calls them, with the sequence area's
// hooks in the frame update.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/async/async_load.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/method.h"
#include "runner/core/rvalue_string.h"
#include "runner/draw/frame_draw.h"
#include "runner/draw/layer_asset_drawing.h"
#include "runner/particles/particle_records.h"
#include "runner/particles/particle_systems.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_chunk.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/sequence_room.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/room_run.h"
#include "runner/shell/async_pass.h"
#include "runner/shell/game_clock.h"
#include "tests/layers/layer_builtins_fixture.h"
#include "tests/sequences/sequence_fixture.h"
#include "tests/sequences/sequence_room_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

using layertest::N;

// Room 0: one instance of obj, and sequence 0 on an assets layer.
constexpr const char* kRooms = R"([
  {"name": "rm", "record_version": 2, "instances": [{"object": "obj", "id": 100001}],
   "layers": [{"name": "Instances", "id": 3, "type": "instances", "depth": 100, "instances": [100001]},
              {"name": "Props", "id": 6, "type": "assets", "depth": 200,
               "assets": {"sequences": [{"name": "seq", "sequence": 0}]}}]}])";

class SequencePlayback : public seqtest::SequenceRoomTest {
protected:
    // Starts the room with the sequences given (JSON objects, comma-separated) and obj's events.
    // extra: more manifest sections, each followed by a comma.
    void StartWith(const std::string& sequence, std::vector<std::pair<int, int>> events = {},
                   const char* rooms = kRooms, const std::string& extra = "") {
        StartGame(R"({"version": 17, "general": {"name": "seq"}, "objects": [{"name": "obj"}], )" + extra +
                      R"("sequences": [)" + sequence + R"(], "rooms": )" + rooms + "}",
                  {{"obj", -1, std::move(events)}}, 0, true);
        if (rooms == kRooms) element = OfKind("Props", eLayerElement_Sequence)->id;
    }
    double Get(const char* name) { return Real(name, {N(element)}); }
    void Set(const char* name, double value) { Call(name, {N(element), N(value)}); }

    // A method running routine in object's member `name`.
    static void Install(QBObjectBase* object, const char* name, BuiltinRoutine routine) {
        auto* method = static_cast<CScriptRef*>(ScriptRef_New());
        method->routine = routine;
        RValue v{};
        RValue_InitObject(&v, method);
        object->SetMemberValue(name, &v, MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    }

    int32_t element = -1;
};

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// One frame moves the head by the step (playbackSpeed per game frame) and folds it by the mode;
// each case plays its own sequence in an element of its own.
TEST_F(SequencePlayback, PlaybackModesFoldTheHeadThroughAFrame) {
    struct Case {
        int loopmode;
        double speed, start, direction, head, headDirection;
    };
    const Case cases[] = {
        {1, 1, 9.25, 1, 0.25, 1}, {1, 1, 0.5, -1, 9.5, -1}, {1, 1, 9, 1, 0, 1},
        {2, 1, 9.5, 1, 9.5, -1},  {2, 1, 0.5, -1, 0.5, 1},  {2, 11, 9.5, 1, 0.5, 1},
    };
    std::string list;
    for (const Case& c : cases)
        list += std::string(list.empty() ? "" : ",") + R"({"length": 10, "playbackSpeedType": 1, "loopmode": )" +
                std::to_string(c.loopmode) + R"(, "playbackSpeed": )" + std::to_string(c.speed) + "}";
    StartWith(list);
    std::vector<int32_t> elements;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int32_t e = int32_t(Real("layer_sequence_create", {S("Props"), N(0), N(0), N(double(i))}));
        ASSERT_GE(e, 0);
        Call("layer_sequence_headpos", {N(e), N(cases[i].start)});
        Call("layer_sequence_headdir", {N(e), N(cases[i].direction)});
        elements.push_back(e);
    }
    Frames(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "mode " << c.loopmode << " from " << c.start << " dir " << c.direction);
        EXPECT_NEAR(Real("layer_sequence_get_headpos", {N(elements[i])}), c.head, 1e-5);
        EXPECT_EQ(Real("layer_sequence_get_headdir", {N(elements[i])}), c.headDirection);
        EXPECT_EQ(Real("layer_sequence_is_finished", {N(elements[i])}), 0);
    }
}

// layer_sequence_create takes whatever names a sequence: a struct (made by script, or the data
// file's), its name or its index; a name no sequence has is the runtime error.
TEST_F(SequencePlayback, ASequenceIsPlacedByStructNameOrIndex) {
    StartWith(R"({"name": "seq_data", "length": 10})");
    ResourceFunctions_Init();  // sequence_create and sequence_get beside the layer built-ins
    const restest::Call made = restest::CallBuiltin("sequence_create", {});
    const restest::Call data = restest::CallBuiltin("sequence_get", {0.0});
    ASSERT_EQ(RValue_Kind(made.value.get()), uint32_t(KIND_OBJECT));
    ASSERT_EQ(RValue_Kind(data.value.get()), uint32_t(KIND_OBJECT));
    const auto copy = [](const restest::Call& c) {
        RValue v{};
        RValue_CopyInit(&v, c.value.get());
        return v;
    };
    const struct {
        RValue sequence;
        const QBObjectBase* plays;
    } cases[] = {{copy(made), made.value.get()->obj},
                 {copy(data), data.value.get()->obj},
                 {S("seq_data"), data.value.get()->obj},
                 {N(0), data.value.get()->obj}};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const layertest::Called placed = Call("layer_sequence_create", {S("Props"), N(1), N(2), c.sequence});
        EXPECT_EQ(placed.error, "");
        const int32_t e = int32_t(placed.Real());
        ASSERT_GE(e, 0);
        const layertest::Called plays = Call("layer_sequence_get_sequence", {N(e)});
        ASSERT_EQ(plays.Kind(), uint32_t(KIND_OBJECT));
        EXPECT_EQ(plays.value.get()->obj, c.plays);
    }
    const layertest::Called missing = Call("layer_sequence_create", {S("Props"), N(0), N(0), S("no_such")});
    EXPECT_EQ(missing.Real(), -1);
    EXPECT_EQ(missing.error, "layer_sequence_create() - couldn't find specified sequence\n");
}

TEST_F(SequencePlayback, AOneShotSequenceFinishesAtItsEndAndStopsUpdating) {
    StartWith(R"({"name": "s", "length": 10, "playbackSpeedType": 1, "playbackSpeed": 1})");
    Set("layer_sequence_headpos", 9.5);
    Frames(1);
    EXPECT_EQ(Get("layer_sequence_get_headpos"), 10);
    EXPECT_EQ(Get("layer_sequence_is_finished"), 1);
    // A finished instance is not updated: turning it round does not move it.
    Set("layer_sequence_headdir", -1);
    Frames(2);
    EXPECT_EQ(Get("layer_sequence_get_headpos"), 10);
    // Playing it again rewinds it (backwards: to its last frame) and it moves on.
    Call("layer_sequence_play", {N(element)});
    EXPECT_EQ(Get("layer_sequence_is_finished"), 0);
    Frames(1);
    EXPECT_EQ(Get("layer_sequence_get_headpos"), 8);
}

TEST_F(SequencePlayback, FramesPerSecondSpeedDividesByTheGameSpeed) {
    StartWith(R"({"name": "s", "length": 10, "loopmode": 1, "playbackSpeedType": 0, "playbackSpeed": 30})");
    Frames(1);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos"), 0.5);
    Set("layer_sequence_speedscale", -2);
    Frames(1);
    EXPECT_DOUBLE_EQ(Get("layer_sequence_get_headpos"), 9.5);
}

TEST_F(SequencePlayback, APausedInstanceIsEvaluatedOnceThenOnlyWhenItsElementChanged) {
    StartWith(R"({"name": "s", "length": 30, "playbackSpeedType": 1, "playbackSpeed": 1,
      "tracks": [{"type": "GraphicTrack", "name": "g", "tracks": [
        {"type": "RealTrack", "name": "position", "subType": 14, "keyframes": [
          {"frame": 0, "length": 30, "channels": [{"channel": 0, "value": 10}, {"channel": 1, "value": 20}]}]}]}]})");
    Call("layer_sequence_pause", {N(element)});
    Frames(1);
    EXPECT_EQ(Get("layer_sequence_get_headpos"), 0);
    TrackEvalNode* node = Instance()->rootNode;
    ASSERT_NE(node, nullptr);  // the one evaluation of an instance that never ran
    EXPECT_EQ(node->posx, 10);
    EXPECT_EQ(node->posy, 20);
    EXPECT_TRUE(node->setMask & (uint64_t(1) << 14));
    node->posx = -1;
    Frames(1);
    EXPECT_EQ(node->posx, -1);  // paused: not evaluated again
    Set("layer_sequence_headpos", 5);
    Frames(1);
    EXPECT_EQ(node->posx, 10);  // the change re-evaluates it, without moving the head
    EXPECT_EQ(Get("layer_sequence_get_headpos"), 5);
    // Pausing twice takes one play to resume.
    Call("layer_sequence_pause", {N(element)});
    Call("layer_sequence_play", {N(element)});
    Frames(1);
    EXPECT_EQ(Get("layer_sequence_get_headpos"), 6);
}

TEST_F(SequencePlayback, DisabledAndParameterTracksMakeNoNodes) {
    StartWith(R"({"name": "s", "length": 30, "tracks": [
        {"type": "GroupTrack", "name": "off", "tags": [{"kind": 2}], "tracks": [{"type": "GraphicTrack", "name": "inner"}]},
        {"type": "RealTrack", "name": "rotation"},
        {"type": "GraphicTrack", "name": "on", "tracks": [{"type": "GroupTrack", "name": "child"}]}]})");
    Frames(1);
    TrackEvalNode* node = Instance()->rootNode;
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->track->name.Get(), "on");
    EXPECT_EQ(node->next, nullptr);
    ASSERT_NE(node->firstChild, nullptr);
    EXPECT_EQ(node->firstChild->parent, node);
    EXPECT_STREQ(node->firstChild->track->name.Get(), "child");
}

TEST_F(SequencePlayback, ParameterTracksWriteTheirKindsIntoTheNode) {
    StartWith(R"({"name": "s", "length": 30, "playbackSpeedType": 1, "playbackSpeed": 0, "tracks": [
      {"type": "GraphicTrack", "name": "g", "keyframes": [{"frame": 10, "length": 10, "channels": [{"channel": 0}]}],
       "tracks": [
        {"type": "RealTrack", "name": "rotation", "subType": 8, "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "value": 5}]}]},
        {"type": "RealTrack", "name": "rotation", "subType": 8, "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "value": 7}]}]},
        {"type": "RealTrack", "name": "scale", "subType": 15, "flag": 1, "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "value": 2}, {"channel": 1, "value": 2}]}]},
        {"type": "RealTrack", "name": "scale", "subType": 15, "flag": 1, "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "value": 3}, {"channel": 1, "value": 3}]}]},
        {"type": "ColourTrack", "name": "image_blend", "subType": 10, "keyframes": [{"frame": 0, "length": 30, "channels": [
           {"channel": 0, "color": 2164195328}]}]},
        {"type": "RealTrack", "name": "image_speed", "subType": 17, "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "value": 2}]}]}]},
      {"type": "GroupTrack", "name": "grp", "tracks": [
        {"type": "RealTrack", "name": "image_speed", "subType": 17, "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "value": 2}]}]}]}]})");
    Set("layer_sequence_headpos", 14);
    Frames(1);
    // Track lists run in reverse file order (the reader links each track at the front).
    TrackEvalNode* grp = Instance()->rootNode;
    ASSERT_NE(grp, nullptr);
    TrackEvalNode* g = grp->next;
    ASSERT_NE(g, nullptr);
    EXPECT_STREQ(g->track->name.Get(), "g");
    EXPECT_EQ(g->rotation, 5);  // the later of two tracks in the list wins
    EXPECT_EQ(g->scalex, 3);    // the first of two apply-once tracks
    EXPECT_FLOAT_EQ(g->colormultiply[0], 0);
    EXPECT_FLOAT_EQ(g->colormultiply[1], 0);
    EXPECT_FLOAT_EQ(g->colormultiply[2], 1);
    EXPECT_FLOAT_EQ(g->colormultiply[3], float(128.0 / 255.0));
    EXPECT_FLOAT_EQ(g->imagePosition, 8);  // speed 2 integrated from the key at 10 to 14
    EXPECT_EQ(grp->imagePosition, -1);  // under a group track
    // On the next evaluation neither apply-once track writes: a value set in between stays.
    g->scalex = 9;
    Set("layer_sequence_headpos", 15);
    Frames(1);
    EXPECT_EQ(g->scalex, 9);
}

// obj's Other 76 records each message; its Step event marks where the frame's Step came.
TEST_F(SequencePlayback, MessagesReachGameCodeBeforeTheStepInKeyOrder) {
    std::vector<std::string> seen;
    bool made = false;
    roomgame::Actions()["obj:7,76"] = [&](CInstance* self) {
        CDS_Map* map = DsMap_Lookup(AsyncLoad_GetMapId());
        ASSERT_NE(map, nullptr);
        RValue key{};
        RValue_InitString(&key, "message");
        DsMapEntry* entry = map->Find(&key);
        RValue_Destroy(&key);
        ASSERT_NE(entry, nullptr);
        seen.push_back(RValueString_Text(entry->value.str));
        // An instance made here does not get the message being delivered, only the later ones.
        if (!made) Room_Current()->CreateInstance(0, 0, self->objectIndex);
        made = true;
    };
    roomgame::Actions()["obj:3,0"] = [&](CInstance*) { seen.push_back("step"); };
    StartWith(R"({"name": "s", "length": 30, "playbackSpeedType": 1, "playbackSpeed": 0.5,
      "messages": [{"frame": 9.8, "channels": [{"channel": 0, "events": ["early"]}]},
                   {"frame": 10, "channels": [{"channel": 0, "events": ["a", "b", "c"]}]}]})",
              {{7, 76}, {3, 0}});
    Set("layer_sequence_headpos", 9.1);
    Frames(1);  // 9.1 -> 9.6
    EXPECT_EQ(seen, (std::vector<std::string>{"step"}));
    seen.clear();
    Frames(1);  // 9.6 -> 10.1
    EXPECT_EQ(seen, (std::vector<std::string>{"early", "a", "a", "b", "b", "c", "c", "step", "step"}));
    seen.clear();
    // Backwards over both keys: in crossing order.
    Set("layer_sequence_headpos", 10.1);
    Set("layer_sequence_headdir", -1);
    Frames(1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "early"), 2);
    EXPECT_EQ(seen.front(), "a");
}

TEST_F(SequencePlayback, AMessageAtTheEndOfAOneShotSequenceArrivesWhenTheHeadReachesIt) {
    int messages = 0;
    roomgame::Actions()["obj:7,76"] = [&](CInstance*) { ++messages; };
    StartWith(R"({"name": "s", "length": 30, "playbackSpeedType": 1, "playbackSpeed": 1,
      "messages": [{"frame": 30, "channels": [{"channel": 0, "events": ["end"]}]}]})",
              {{7, 76}});
    Set("layer_sequence_headpos", 29.5);
    Frames(1);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(Get("layer_sequence_is_finished"), 1);
}

// The sequence's step methods run with the instance as self, unless it is paused or finished.
TEST_F(SequencePlayback, StepMethodsRunOnRunningInstancesOnly) {
    StartWith(R"({"name": "s", "length": 10, "playbackSpeedType": 1, "playbackSpeed": 1})");
    std::vector<std::string>& calls = Calls();
    calls.clear();
    CSequence* sequence = SequenceManager::GetSequence(0);
    Install(sequence, "event_step_begin", [](RValue*, QBObjectBase* self, QBObjectBase*, int, RValue*) {
        Calls().push_back(Object_Kind(self) == OBJECT_KIND_SEQUENCE_INSTANCE ? "begin" : "wrong self");
    });
    Install(sequence, "event_step", [](RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { Calls().push_back("step"); });
    Install(sequence, "event_step_end", [](RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { Calls().push_back("end"); });
    RValue number = N(3);
    sequence->SetMemberValue("event_create", &number, MEMBER_WRITABLE);  // not a method: ignored
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "step", "end"}));
    calls.clear();
    Call("layer_sequence_pause", {N(element)});
    Frames(1);
    EXPECT_TRUE(calls.empty());
    Call("layer_sequence_play", {N(element)});
    Set("layer_sequence_headpos", 9.5);
    Frames(1);  // finishes in the update, before its step
    EXPECT_EQ(calls, (std::vector<std::string>{"begin"}));
}

// A room's listed sequences go on a "Sequence" layer of their own; invalid indices are skipped.
TEST_F(SequencePlayback, ARoomsSequenceListMakesALayerOfItsSequences) {
    StartWith(R"({"name": "s", "length": 10})", {}, R"([
      {"name": "listed", "record_version": 3, "sequences": [0, 99, -1]},
      {"name": "empty", "record_version": 3, "sequences": []}])");
    CRoomLayer* layer = layertest::Named("Sequence");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->depth, 0);
    ASSERT_EQ(layertest::Kinds(layer), std::vector<int32_t>{eLayerElement_Sequence});
    auto* e = static_cast<SequenceElement*>(layer->firstElement);
    EXPECT_EQ(e->sequenceIndex, 0);
    EXPECT_NE(SequenceManager::GetInstance(e->instanceId), nullptr);  // it plays in the started room
    EXPECT_EQ(RoomLayerManager::GetLayerFromName(Room_Get(1)->layers, "Sequence"), nullptr);
}

// Moments call their key's "event" method on the instance; the sequence's broadcast-message method
// runs for each message with the map in async_load, and its async-system method in the async pass.
TEST_F(SequencePlayback, MomentsAndTheMessageAndAsyncMethodsRun) {
    StartWith(R"({"name": "s", "length": 30, "loopmode": 1, "playbackSpeedType": 1, "playbackSpeed": 1,
      "messages": [{"frame": 2, "channels": [{"channel": 0, "events": ["hello"]}]}],
      "moments": [{"frame": 3, "channels": [{"channel": 0, "count": 0}]}]})");
    std::vector<std::string>& calls = Calls();
    calls.clear();
    CSequence* sequence = SequenceManager::GetSequence(0);
    Install(Keyframe_GetFirstKey(sequence->momentKeyframes->keyframes[0]), "event",
            [](RValue*, QBObjectBase* self, QBObjectBase*, int, RValue*) {
                Calls().push_back("moment at " + std::to_string(int(static_cast<CSequenceInstance*>(self)->headPosition)));
            });
    Install(sequence, "event_broadcast_message", [](RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {
        CDS_Map* map = DsMap_Lookup(AsyncLoad_GetMapId());
        RValue key{};
        RValue_InitString(&key, "element_id");
        const DsMapEntry* entry = map ? map->Find(&key) : nullptr;
        RValue_Destroy(&key);
        Calls().push_back("message for " + std::to_string(entry ? int(entry->value.real) : -1));
    });
    Install(sequence, "event_async_system", [](RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) { Calls().push_back("async"); });
    Frames(4);  // heads 1, 2, 3, 4: the message key at 2 is crossed from 2 to 3, the moment from 3 to 4
    EXPECT_EQ(calls, (std::vector<std::string>{"message for " + std::to_string(element), "moment at 4"}));
    calls.clear();
    HandleAsyncEvent(75);
    HandleAsyncEvent(65);  // not an event the pass runs
    EXPECT_EQ(calls, std::vector<std::string>{"async"});
}

// Children take the parent's colour where they set none, and are placed against the parent's
// origin unless the parent's traits say the origin moves them too.
TEST_F(SequencePlayback, ChildNodesInheritAndOffsetByTheParentsOrigin) {
    const std::string parent = R"("tracks": [{"type": "GroupTrack", "name": "child"},
        {"type": "RealTrack", "name": "origin", "subType": 16, "keyframes": [{"frame": 0, "length": 30, "channels": [
           {"channel": 0, "value": 10}, {"channel": 1, "value": 5}]}]},
        {"type": "ColourTrack", "name": "image_blend", "subType": 10, "keyframes": [{"frame": 0, "length": 30, "channels": [
           {"channel": 0, "color": 4278190335}]}]}]})";
    StartWith(R"({"name": "s", "length": 30, "tracks": [{"type": "GraphicTrack", "name": "plain", )" + parent +
              R"(, {"type": "GraphicTrack", "name": "moved", "traits": 1, )" + parent + "]}");
    Frames(1);
    for (TrackEvalNode* node = Instance()->rootNode; node; node = node->next) {
        SCOPED_TRACE(node->track->name.Get());
        TrackEvalNode* child = node->firstChild;
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->colormultiply[0], 1);  // red 255 of the parent's word 0xFF0000FF
        EXPECT_EQ(child->colormultiply[2], 0);
        EXPECT_TRUE(child->setMask & (uint64_t(1) << 10));
        const bool moved = std::string(node->track->name.Get()) == "moved";
        EXPECT_EQ(child->matrix.m[12], moved ? 0 : 10);
        EXPECT_EQ(child->matrix.m[13], moved ? 0 : 5);
        EXPECT_EQ(node->matrix.m[12], -10);  // the parent's own origin
    }
}

// A playing instance as scripts reach it: layer_sequence_get_instance, then its properties.
TEST_F(SequencePlayback, InstancePropertiesClampWhatScriptsWriteAndRefuseTheReadOnlyOnes) {
    StartWith(R"({"name": "s", "length": 10, "playbackSpeedType": 1, "playbackSpeed": 0,
      "tracks": [{"type": "GraphicTrack", "name": "g"}]})");
    layertest::Called got = Call("layer_sequence_get_instance", {N(element)});
    ASSERT_EQ(got.Kind(), KIND_OBJECT);
    QBObjectBase* inst = got.value->obj;
    EXPECT_EQ(Call("layer_sequence_get_sequence", {N(element)}).value->obj, SequenceManager::GetSequence(0));
    EXPECT_EQ(seqtest::Get(inst, "sequence").Object(), SequenceManager::GetSequence(0));
    const struct {
        const char* property;
        double written, read;
    } cases[] = {{"headPosition", -5, 0},   {"headPosition", 1e9, 10}, {"headPosition", 4.5, 4.5},
                 {"headDirection", -0.25, -1}, {"headDirection", 0, -1}, {"headDirection", 3, 1},
                 {"volume", -1, 0},         {"volume", 0.5, 0.5},      {"speedScale", -2, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.property << " = " << c.written);
        EXPECT_EQ(seqtest::Set(inst, c.property, seqtest::Num(c.written)), "");
        EXPECT_EQ(seqtest::Get(inst, c.property).Real(), c.read);
    }
    EXPECT_EQ(Get("layer_sequence_get_headpos"), 4.5) << "the element's instance is the struct's";
    {
        vhtest::ConsoleCapture console;
        seqtest::Set(inst, "sequence", seqtest::Num(99));
        EXPECT_EQ(console.Text(), "sequence property - specified sequence does not exist\n");
        EXPECT_EQ(seqtest::Get(inst, "sequence").Object(), SequenceManager::GetSequence(0));
    }
    EXPECT_EQ(seqtest::Get(inst, "elementID").Real(), element);
    EXPECT_EQ(seqtest::Get(inst, "paused").Real(), 0);
    EXPECT_EQ(seqtest::Set(inst, "paused", seqtest::Num(1)), "Unable to set property");
    Frames(1);
    const seqtest::Read tracks = seqtest::Get(inst, "activeTracks");
    ASSERT_EQ(tracks.Length(), 1);
    EXPECT_EQ(tracks.Objects()[0], Instance()->rootNode);
    EXPECT_NE(seqtest::Get(inst, "activeTracks", 1).error.find("trying to access index 1 from an array with 1 elements"),
              std::string::npos);
}

// Nodes as scripts reach them through activeTracks: values read and overridden, with their mask bits.
TEST_F(SequencePlayback, NodePropertiesReadAndOverrideTheEvaluatedValues) {
    StartWith(R"({"name": "s", "length": 10, "playbackSpeedType": 1, "playbackSpeed": 0,
      "tracks": [{"type": "TextTrack", "name": "t"}, {"type": "GraphicTrack", "name": "g"}]})");
    Frames(1);
    QBObjectBase* inst = Call("layer_sequence_get_instance", {N(element)}).value->obj;
    const std::vector<QBObjectBase*> nodes = seqtest::Get(inst, "activeTracks").Objects();
    ASSERT_EQ(nodes.size(), 2u);
    auto* g = static_cast<TrackEvalNode*>(nodes[0]);
    auto* t = static_cast<TrackEvalNode*>(nodes[1]);
    ASSERT_STREQ(g->track->name.Get(), "g");
    ASSERT_STREQ(t->track->name.Get(), "t");
    const auto reals = [](const seqtest::Read& r) {
        std::vector<double> out;
        for (int32_t k = 0; k < r.Length(); ++k) out.push_back(r.value.get()->arr->elements[k].real);
        return out;
    };

    EXPECT_EQ(seqtest::Get(t, "instanceID").Real(), -4);
    EXPECT_EQ(seqtest::Get(t, "spriteIndex").Real(), -1);
    EXPECT_EQ(seqtest::Get(g, "parent").Real(), -1);
    EXPECT_EQ(seqtest::Get(g, "track").Object(), g->track);
    EXPECT_EQ(seqtest::Set(g, "track", seqtest::Num(1)), "Unable to set property");

    // Colours read [alpha, red, green, blue].
    g->setMask = 0;
    EXPECT_EQ(seqtest::Set(g, "colormultiply", seqtest::Num(0.5), 2), "");
    EXPECT_EQ(reals(seqtest::Get(g, "colormultiply")), (std::vector<double>{1, 1, 0.5, 1}));
    EXPECT_EQ(g->setMask, 0x400u);
    EXPECT_EQ(seqtest::Set(g, "colouradd", seqtest::Num(double((64u << 24) | (255u << 16)))), "");
    EXPECT_EQ(reals(seqtest::Get(g, "coloradd")), (std::vector<double>{float(64 / 255.0), 1, 0, 0}));
    EXPECT_EQ(seqtest::Set(g, "colormultiply", seqtest::Num(1), 4), "Trying to access index 4 from an array with 4 elements");
    EXPECT_EQ(seqtest::Set(g, "colormultiply", seqtest::Array({seqtest::Num(1)})),
              "Invalid array passed to colorMultiply property");

    // A transform write rebuilds the matrix at once.
    EXPECT_EQ(seqtest::Set(g, "posx", seqtest::Num(40)), "");
    EXPECT_EQ(seqtest::Get(g, "matrix", 12).Real(), 40);
    EXPECT_EQ(seqtest::Get(g, "matrix").Length(), 16);
    EXPECT_EQ(seqtest::Set(g, "matrix", seqtest::Array({seqtest::Num(1)})), "Invalid array passed to matrix property");
    EXPECT_EQ(seqtest::Get(g, "matrix", 12).Real(), 40);

    // Text values and effects belong to text tracks: elsewhere writes do nothing and reads are defaults.
    EXPECT_EQ(seqtest::Set(g, "coreColour", seqtest::Num(double(0xFF00FF00u))), "");
    EXPECT_EQ(reals(seqtest::Get(g, "coreColour")), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(seqtest::Get(g, "glowEnd").Real(), 0);
    EXPECT_EQ(seqtest::Set(t, "glowEnd", seqtest::Num(48)), "");
    EXPECT_EQ(seqtest::Get(t, "glowEnd").Real(), 48);
    EXPECT_EQ(seqtest::Get(t, "glowStart").Real(), 0);
    // A packed word has red in bits 16-23; the effect keeps red in its low byte.
    EXPECT_EQ(seqtest::Set(t, "coreColour", seqtest::Num(double((64u << 24) | (255u << 16)))), "");
    EXPECT_EQ(t->textEffects->coreColour, 0xFFu);
    EXPECT_EQ(reals(seqtest::Get(t, "coreColor")), (std::vector<double>{float(64 / 255.0), 1, 0, 0}));
    EXPECT_EQ(seqtest::Set(t, "frameSizeX", seqtest::Num(120)), "");
    EXPECT_EQ(seqtest::Get(t, "frameSizeX").Real(), 120);
    EXPECT_EQ(seqtest::Get(g, "frameSizeX").Real(), -1);
}

// The first node of the instance's tree (depth first) whose track has that name.
TrackEvalNode* NodeNamed(TrackEvalNode* n, const char* name) {
    for (; n; n = n->next) {
        if (n->track && std::string(n->track->name.Get()) == name) return n;
        if (TrackEvalNode* c = NodeNamed(n->firstChild, name)) return c;
    }
    return nullptr;
}

TEST_F(SequencePlayback, GraphicTracksTakeTheirKeysSpriteAndTextTracksSwitchTheirEffects) {
    const auto real = [](const char* name, int kind, double value) {
        return std::string(R"({"type": "RealTrack", "name": ")") + name + R"(", "subType": )" + std::to_string(kind) +
               R"(, "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "value": )" +
               std::to_string(value) + "}, {\"channel\": 1, \"value\": " + std::to_string(value + 1) + "}]}]}";
    };
    const std::string textKey = R"("keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "text": "hi"}]}])";
    StartWith(R"({"name": "s", "length": 30, "playbackSpeedType": 1, "playbackSpeed": 0, "tracks": [
        {"type": "GraphicTrack", "name": "g", "keyframes": [
           {"frame": 0, "length": 10, "channels": [{"channel": 0, "spriteIndex": 0}]},
           {"frame": 10, "length": 10, "channels": [{"channel": 0, "spriteIndex": 5}]}],
         "tracks": [)" + real("origin", 16, 2) + R"(]},
        {"type": "TextTrack", "name": "glow", )" + textKey + R"(, "tracks": [)" +
                  real("texteffect_thickness", 24, 0) + ", " + real("texteffect_glowStart", 26, 2) + R"(]},
        {"type": "TextTrack", "name": "colour only", )" + textKey + R"(, "tracks": [
           {"type": "ColourTrack", "name": "texteffect_glowColour", "subType": 28, "keyframes": [
             {"frame": 0, "length": 30, "channels": [{"channel": 0, "color": 4278190335}]}]}]}]})",
              {}, kRooms, R"("sprites": [{"name": "spr", "frames": [-1], "width": 32, "height": 32, "origin": [16, 16]}], )");
    Set("layer_sequence_headpos", 5);
    Frames(1);
    TrackEvalNode* root = Instance()->rootNode;
    TrackEvalNode* g = NodeNamed(root, "g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(seqtest::Get(g, "spriteIndex").Real(), 0);
    EXPECT_EQ(g->xorigin, 18);  // the animated origin plus the sprite's
    EXPECT_EQ(g->yorigin, 19);
    TrackEvalNode* glow = NodeNamed(root, "glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->textEffects->glowEnabled);
    EXPECT_TRUE(glow->textEffects->effectsEnabled);
    EXPECT_FALSE(glow->textEffects->outlineEnabled);
    TrackEvalNode* colourOnly = NodeNamed(root, "colour only");
    ASSERT_NE(colourOnly, nullptr);
    EXPECT_FALSE(colourOnly->textEffects->effectsEnabled);
    EXPECT_FALSE(colourOnly->textEffects->glowEnabled);
    // A key naming no sprite: no sprite index and only the animated origin.
    Set("layer_sequence_headpos", 15);
    Frames(1);
    EXPECT_EQ(seqtest::Get(g, "spriteIndex").Real(), -1);
    EXPECT_EQ(g->xorigin, 2);
    EXPECT_EQ(g->yorigin, 3);
}

// A graphic track showing a sprite backed by a sequence passes that sequence's message keys on as
// sprite events; both count 60 frames a second here, so the two times agree.
TEST_F(SequencePlayback, AGraphicTracksSequenceSpriteSendsItsMessages) {
    int messages = 0;
    roomgame::Actions()["obj:7,76"] = [&](CInstance*) { ++messages; };
    StartWith(R"({"name": "s", "length": 30, "playbackSpeed": 60, "tracks": [
        {"type": "GraphicTrack", "name": "g", "keyframes": [{"frame": 0, "length": 10, "channels": [{"channel": 0, "spriteIndex": 0}]}]}]})",
              {{7, 76}}, kRooms, R"("sprites": [{"name": "spr", "frames": [-1, -1], "width": 8, "height": 8,
        "sequence": {"name": "own", "length": 4, "playbackSpeed": 60, "loopmode": 1,
          "messages": [{"frame": 2, "channels": [{"channel": 0, "events": ["tick"]}]}],
          "tracks": [{"type": "SpriteFramesTrack", "name": "frames", "keyframes": [
            {"frame": 0, "length": 2, "channels": [{"channel": 0, "imageIndex": 0}]},
            {"frame": 2, "length": 2, "channels": [{"channel": 0, "imageIndex": 1}]}]}]}}], )");
    Frames(2);  // 0 -> 2: a key is crossed from its frame on
    EXPECT_EQ(messages, 0);
    Frames(1);
    EXPECT_EQ(messages, 1);
    Frames(1);
    EXPECT_EQ(messages, 1);
}

// Sequence tracks play their key's sequence in its own time, as children of the track's node.
TEST_F(SequencePlayback, NestedSequencesPlayInTheirOwnTime) {
    const auto nest = [](const char* name, int sequence, int frame = 10) {
        return std::string(R"({"type": "SequenceTrack", "name": ")") + name + R"(", "keyframes": [{"frame": )" +
               std::to_string(frame) + R"(, "length": 20, "channels": [{"channel": 0, "sequence": )" +
               std::to_string(sequence) + "}]}]}";
    };
    const auto inner = [](const char* name, int loopmode, double speed, double length) {
        return std::string(R"({"name": "n", "xorigin": 5, "loopmode": )") + std::to_string(loopmode) +
               R"(, "playbackSpeed": )" + std::to_string(speed) + R"(, "length": )" + std::to_string(length) +
               R"(, "tracks": [{"type": "GroupTrack", "name": ")" + name + R"("}]})";
    };
    StartWith(R"({"name": "outer", "length": 40, "playbackSpeed": 30, "tracks": [)" + nest("double speed", 1) + ", " +
              nest("bouncing", 2) + "]}, " + inner("in 1", 0, 60, 100) + ", " + inner("in 2", 2, 30, 10) +
              R"(, {"name": "self", "length": 40, "tracks": [)" + nest("again", 3, 0) + "]}");
    Call("layer_sequence_pause", {N(element)});
    Set("layer_sequence_headpos", 15.7);
    Frames(1);
    TrackEvalNode* root = Instance()->rootNode;
    ASSERT_NE(NodeNamed(root, "in 1"), nullptr);
    EXPECT_FLOAT_EQ(NodeNamed(root, "in 1")->lastHeadPosition, 5.7f * 2);  // 60 against 30 frames a second
    EXPECT_FLOAT_EQ(NodeNamed(root, "double speed")->xorigin, 5);           // the nested sequence's origin
    EXPECT_EQ(seqtest::Get(NodeNamed(root, "double speed"), "sequenceID").Real(), 1);
    Set("layer_sequence_headpos", 22);
    Frames(1);
    EXPECT_FLOAT_EQ(NodeNamed(root, "in 2")->lastHeadPosition, 8);  // 12 reflected in a length of 10
    // Before the keys nothing nested is played.
    Set("layer_sequence_headpos", 9.5);
    Frames(1);
    EXPECT_EQ(seqtest::Get(NodeNamed(root, "double speed"), "sequenceID").Real(), -1);

    // A sequence that plays itself stops at the nesting limit with one console line.
    const int32_t self = int32_t(Real("layer_sequence_create", {S("Props"), N(0), N(0), N(3)}));
    ASSERT_GE(self, 0);
    Call("layer_sequence_headpos", {N(self), N(12)});
    vhtest::ConsoleCapture console;
    Frames(2);
    const std::vector<std::string> lines = console.Taken();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("play themselves") != std::string::npos; }),
              1);
}

// Objects: obj (0) placed in the room, mover (1) and other (2), whose Destroy and Clean Up events
// are counted; sequence 0 on the Props layer.
class SequenceInstances : public SequencePlayback {
protected:
    // extra: more manifest sections, each followed by a comma; more: further sequences, each after a comma.
    void Start(const std::string& tracks, const std::string& extra = "",
               const std::string& settings = R"("length": 30, "playbackSpeedType": 1, "playbackSpeed": 1)",
               const std::string& more = "") {
        for (const char* object : {"mover", "other"})
            for (int type : {1, 12})
                roomgame::Actions()[std::string(object) + ":" + std::to_string(type) + ",0"] =
                    [this, object](CInstance*) { ++ended[object]; };
        // Start-up takes the last instance id from the data file's header, which this harness skips:
        // the instances the sequence makes must not take the placed instance's id.
        Room_SetLastInstanceId(std::max(Room_LastInstanceId(), 100001));
        StartGame(R"({"version": 17, "general": {"name": "seq"}, "objects": [{"name": "obj"}, {"name": "mover"}, {"name": "other"}],
          "sprites": [{"name": "spr", "frames": [-1], "width": 32, "height": 32, "origin": [16, 16]},
                      {"name": "panel", "frames": [-1], "width": 32, "height": 32, "origin": [16, 16],
                       "nine_slice": {"left": 8, "top": 8, "right": 8, "bottom": 8}}], )" + extra +
                      R"("sequences": [{"name": "s", )" + settings + R"(, "tracks": [)" + tracks +
                      "]}" + more + R"(], "rooms": )" + kRooms + "}",
                  {{"obj", -1, {}}, {"mover", -1, {{1, 0}, {12, 0}}}, {"other", -1, {{1, 0}, {12, 0}}}}, 0, true);
        element = OfKind("Props", eLayerElement_Sequence)->id;
        ResourceFunctions_Init();  // the sequence rows of the resource built-ins beside the layer ones
        inst = Call("layer_sequence_get_instance", {N(element)}).value.get()->obj;
    }
    // The instances the sequence instance holds, in map order.
    std::vector<CInstance*> Held() {
        std::vector<CInstance*> out;
        Instance()->instanceMap.ForEach([&](const auto& e) {
            if (CInstance* i = Instance_FindById(e.value.instanceId)) out.push_back(i);
        });
        return out;
    }
    void Override(double object, double value) {
        const restest::Call c = restest::CallBuiltin("sequence_instance_override_object", {seqtest::Obj(inst), object, value});
        EXPECT_EQ(c.error, "");
    }
    static std::string Real2(int kind, double a, double b) {
        return R"({"type": "RealTrack", "name": "p", "subType": )" + std::to_string(kind) +
               R"(, "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "value": )" + std::to_string(a) +
               R"(}, {"channel": 1, "value": )" + std::to_string(b) + "}]}]}";
    }

    QBObjectBase* inst = nullptr;
    std::map<std::string, int> ended;
};

TEST_F(SequenceInstances, TheActiveKeysInstanceShowsAtTheTracksTransformAndTheOthersHide) {
    Start(R"({"type": "InstanceTrack", "name": "i", "keyframes": [
        {"frame": 0, "length": 10, "channels": [{"channel": 0, "objectIndex": 1}]},
        {"frame": 10, "length": 10, "channels": [{"channel": 0, "objectIndex": 1}]}], "tracks": [)" +
          Real2(14, 50, 60) + ", " + Real2(15, 1, -1) + "]}");
    Frames(1);
    const std::vector<CInstance*> held = Held();
    ASSERT_EQ(held.size(), 2u);
    CInstance* shown = (held[0]->instanceFlags & INSTANCE_FLAG_VISIBLE) ? held[0] : held[1];
    CInstance* hidden = shown == held[0] ? held[1] : held[0];
    EXPECT_FALSE(hidden->instanceFlags & INSTANCE_FLAG_VISIBLE);
    EXPECT_EQ(shown->x, 50);
    EXPECT_EQ(shown->y, 60);
    // Mirrored in y only: the scale says so, the angle stays.
    EXPECT_EQ(shown->imageXScale, 1);
    EXPECT_EQ(shown->imageYScale, -1);
    EXPECT_EQ(shown->imageAngle, 0);
    for (CInstance* i : held) EXPECT_EQ(i->instanceFlags & 0x820000u, 0x820000u);
    EXPECT_EQ(seqtest::Get(Instance()->rootNode, "instanceID").Real(), shown->id);
    // Past the first key the other one shows.
    Set("layer_sequence_headpos", 12);
    Frames(1);
    EXPECT_TRUE(hidden->instanceFlags & INSTANCE_FLAG_VISIBLE);
    EXPECT_FALSE(shown->instanceFlags & INSTANCE_FLAG_VISIBLE);
    // Paused, the sequence lets go of them.
    Call("layer_sequence_pause", {N(element)});
    for (CInstance* i : held) EXPECT_EQ(i->instanceFlags & 0x20000u, 0u);
}

TEST_F(SequenceInstances, OverridesReplaceKeysInstancesAndEndingKeepsTheOnesTakenOver) {
    Start(R"({"type": "InstanceTrack", "name": "i", "keyframes": [
        {"frame": 0, "length": 30, "channels": [{"channel": 0, "objectIndex": 1}, {"channel": 1, "objectIndex": 2}]}],
        "tracks": [)" + Real2(14, 50, 60) + "]}");
    Override(2, 1);  // before the first frame: other's key makes a mover
    Frames(1);
    std::vector<CInstance*> held = Held();
    ASSERT_EQ(held.size(), 2u);
    for (CInstance* i : held) EXPECT_EQ(i->objectIndex, 1);
    // The room's obj instance takes the mover key's place; the mover made for it ends.
    Override(1, 100001);
    EXPECT_EQ(ended["mover"], 2);  // its Destroy and Clean Up
    Frames(1);
    CInstance* taken = Instance_FindById(100001);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->x, 50);
    EXPECT_EQ(taken->instanceFlags & 0x820000u, 0x820000u);
    // Ending the sequence instance ends what it made and lets the taken one go.
    Call("layer_sequence_destroy", {N(element)});
    EXPECT_EQ(ended["mover"], 4);
    ASSERT_EQ(Instance_FindById(100001), taken);
    EXPECT_TRUE(Instance_IsLive(taken));
    EXPECT_EQ(taken->instanceFlags & 0x820000u, 0u);
    EXPECT_EQ(taken->sequenceInstance, nullptr);
}

// What the track's transform writes onto the instance: nothing without a position track on a still
// element; a mirrored world matrix as a negative scale (x mirrored: turned round by 180 as well).
TEST_F(SequenceInstances, TheWorldMatrixBecomesTheInstancesScaleAngleAndPosition) {
    const struct {
        const char* name;
        std::string tracks;
        float xscale, yscale, angle;
        bool placed;
    } cases[] = {
        {"still", "", 1, 1, 0, false},
        {"x mirrored", Real2(15, -1, 1) + R"(, {"type": "RealTrack", "name": "r", "subType": 8, "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "value": 0}]}]})",
         -1, 1, -360, false},
        {"y mirrored", Real2(14, 5, 6) + ", " + Real2(15, 1, -1), 1, -1, 0, true},
    };
    std::string tracks;
    for (const auto& c : cases)
        tracks += std::string(tracks.empty() ? "" : ", ") + R"({"type": "InstanceTrack", "name": ")" + c.name +
                  R"(", "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "objectIndex": 1}]}], "tracks": [)" +
                  c.tracks + "]}";
    Start(tracks);
    Frames(1);
    const auto instanceOf = [&](const char* name) {
        TrackEvalNode* node = NodeNamed(Instance()->rootNode, name);
        return node ? Instance_FindById(node->slots[0]) : nullptr;
    };
    for (const auto& c : cases) {
        ASSERT_NE(instanceOf(c.name), nullptr) << c.name;
        instanceOf(c.name)->SetPosition(7, 8);  // as a script moves it
    }
    Frames(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* i = instanceOf(c.name);
        EXPECT_EQ(i->imageXScale, c.xscale);
        EXPECT_EQ(i->imageYScale, c.yscale);
        EXPECT_FLOAT_EQ(i->imageAngle, c.angle);
        EXPECT_EQ(i->x, c.placed ? 5 : 7);
        EXPECT_EQ(i->y, c.placed ? 6 : 8);
    }
}

// Each place a key is reached through is a path of its own: a nested sequence played by two keys
// makes an instance for each.
TEST_F(SequenceInstances, ANestedSequencePlayedTwiceMakesAnInstancePerPlace) {
    Start(R"({"type": "SequenceTrack", "name": "s", "keyframes": [
             {"frame": 0, "length": 10, "channels": [{"channel": 0, "sequence": 1}]},
             {"frame": 10, "length": 10, "channels": [{"channel": 0, "sequence": 1}]}]})",
          "", R"("length": 30, "playbackSpeedType": 1, "playbackSpeed": 1)",
          R"(, {"name": "inner", "length": 10, "playbackSpeedType": 1, "playbackSpeed": 1, "tracks": [
             {"type": "InstanceTrack", "name": "i", "keyframes": [{"frame": 0, "length": 10, "channels": [{"channel": 0, "objectIndex": 1}]}]}]})");
    Frames(1);
    const std::vector<CInstance*> held = Held();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_NE(held[0], held[1]);
    for (CInstance* i : held) EXPECT_EQ(i->objectIndex, 1);
}

std::vector<std::string>& DrawnLog() {
    static std::vector<std::string> log;
    return log;
}

// The layer pass draws the sequence element's graphic track sprite at its origin and the instance its
// instance track shows, once (the instance's own layer does not draw it again).
TEST_F(SequenceInstances, TheLayerPassDrawsTheTracksSpriteAndTheInstancesTheyDrive) {
    const LayerAssetDrawing saved = Draw_LayerAssets();
    LayerAssetDrawing recording{};
    recording.sprite = [](int32_t sprite, float frame, float x, float y, float xs, float ys, float, uint32_t colour,
                          float) {
        DrawnLog().push_back("sprite " + std::to_string(sprite) + " frame " + std::to_string(int(frame)) + " at " +
                             std::to_string(int(x)) + "," + std::to_string(int(y)) + " scale " +
                             std::to_string(int(xs)) + "," + std::to_string(int(ys)) + " colour " +
                             std::to_string(colour));
    };
    recording.instance = [](CInstance* i) { DrawnLog().push_back("instance of " + std::to_string(i->objectIndex)); };
    Draw_InstallLayerAssetDrawing(recording);
    DrawnLog().clear();
    Start(R"({"type": "GraphicTrack", "name": "g", "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "spriteIndex": 0}]}]},
             {"type": "InstanceTrack", "name": "i", "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "objectIndex": 1}]}]},
             {"type": "TextTrack", "name": "t", "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "text": "hi", "wrap": 1}]}]},
             {"type": "GraphicTrack", "name": "nine", "keyframes": [{"frame": 0, "length": 30, "channels": [{"channel": 0, "spriteIndex": 1}]}],
              "tracks": [)" + Real2(15, 2, 3) + "]}");
    Frames(1);
    Draw_Layers(CullRect{}, kMaskRoomAndPort);  // the text goes through the text drawing on the null device
    Draw_InstallLayerAssetDrawing(saved);
    EXPECT_EQ(std::count(DrawnLog().begin(), DrawnLog().end(), "instance of 1"), 1);
    EXPECT_EQ(std::count(DrawnLog().begin(), DrawnLog().end(), "sprite 0 frame 0 at 16,16 scale 1,1 colour 16777215"), 1);
    // A scaled nine-slice sprite is drawn at its scale, its origin scaled with it.
    EXPECT_EQ(std::count(DrawnLog().begin(), DrawnLog().end(), "sprite 1 frame 0 at 32,48 scale 2,3 colour 16777215"), 1);
}

// Particle tracks: the drawing makes the key's system, the update steps it, a wrap re-bursts it and a
// key with another asset replaces it.
TEST_F(SequenceInstances, ParticleTracksRunTheirKeysSystem) {
    Start(R"({"type": "ParticleTrack", "name": "p", "keyframes": [{"frame": 0, "length": 4, "channels": [{"channel": 0, "particleSystemIndex": 0}]}]},
             {"type": "ParticleTrack", "name": "q", "keyframes": [
               {"frame": 0, "length": 2, "channels": [{"channel": 0, "particleSystemIndex": 0}]},
               {"frame": 2, "length": 2, "channels": [{"channel": 0, "particleSystemIndex": 1}]}]})",
          R"("particle_emitters": [{"name": "burst", "mode": 1, "number": 5, "life_min": 1000, "life_max": 1000}],
             "particle_systems": [{"name": "ps", "emitters": ["burst"]}, {"name": "ps2", "emitters": ["burst"]}], )",
          R"("length": 4, "loopmode": 1, "playbackSpeedType": 1, "playbackSpeed": 1)");
    const auto frame = [] {
        Run_Update();
        Draw_Layers(CullRect{}, kMaskRoomAndPort);
    };
    const auto system = [&](const char* name) {
        for (CSequenceBaseTrack* t = SequenceManager::GetSequence(0)->tracks.first; t; t = t->next)
            if (std::string(t->name.Get()) == name)
                if (auto* found = Instance()->particleSystems.Find(t->trackId)) return found->value;
        return -1;
    };
    frame();  // head 1: the drawing makes both systems
    const int32_t p = system("p");
    ASSERT_GE(p, 0);
    ASSERT_NE(ParticleSystem_Get(system("q")), nullptr);
    EXPECT_EQ(ParticleSystem_Get(system("q"))->asset, 0);
    frame();  // head 2: stepped once, its burst done; q's key names the other asset
    const int32_t before = ParticleSystem_ParticleCount(p);
    EXPECT_EQ(ParticleSystem_Get(system("q"))->asset, 1);
    frame();  // head 3
    EXPECT_EQ(ParticleSystem_ParticleCount(p), before);
    frame();  // head 4 wraps to 0: the burst again
    EXPECT_EQ(ParticleSystem_ParticleCount(p), before + 5);
    // The systems end with the sequence instance.
    Call("layer_sequence_destroy", {N(element)});
    EXPECT_FALSE(ParticleSystem_Exists(p));
}

// Sprite 0 shows frames 0-3 through its sequence's frames track, one game frame each; a message
// key sits at frame 2.
std::string Manifest(int loopmode) {
    return R"({"version": 17, "general": {"name": "spr"}, "objects": [{"name": "obj"}],
      "sprites": [{"name": "spr_walk", "frames": [-1, -1, -1, -1], "width": 8, "height": 8,
        "sequence": {"name": "walk", "length": 4, "playbackSpeedType": 1, "playbackSpeed": 1, "loopmode": )" +
           std::to_string(loopmode) + R"(,
          "messages": [{"frame": 2, "channels": [{"channel": 0, "events": ["step"]}]}],
          "tracks": [{"type": "SpriteFramesTrack", "name": "frames", "keyframes": [
            {"frame": 0, "channels": [{"channel": 0, "imageIndex": 0}]},
            {"frame": 1, "channels": [{"channel": 0, "imageIndex": 1}]},
            {"frame": 2, "channels": [{"channel": 0, "imageIndex": 2}]},
            {"frame": 3, "channels": [{"channel": 0, "imageIndex": 3}]}]}]}}],
      "rooms": [{"name": "rm", "record_version": 2, "instances": [{"object": "obj", "id": 100001}],
        "layers": [{"name": "Instances", "id": 3, "type": "instances", "depth": 100, "instances": [100001]},
                   {"name": "Props", "id": 6, "type": "assets", "depth": 200,
                    "assets": {"sprites": [{"name": "walker", "sprite": 0}]}}]}]})";
}

// Sprites whose frames come from a sequence of their own: an instance whose Create event takes such
// a sprite, and a sprite element on an assets layer.
class SpriteSequencePlay : public SequencePlayback {
protected:
    void SetUp() override {
        SequencePlayback::SetUp();
        roomgame::Actions()["obj:0,0"] = [](CInstance* self) { self->SetSpriteIndex(0); };
        roomgame::Actions()["obj:7,7"] = [this](CInstance*) { ++animationEnds; };
        roomgame::Actions()["obj:7,76"] = [this](CInstance*) { ++messages; };
    }
    void Start(int loopmode) {
        StartGame(Manifest(loopmode), {{"obj", -1, {{0, 0}, {7, 7}, {7, 76}}}});
        ASSERT_NE(Sprite_Get(0), nullptr);
        ASSERT_NE(Sprite_Get(0)->sequence, nullptr);
        inst = Instance_FindById(100001);
        ASSERT_NE(inst, nullptr);
        ASSERT_EQ(inst->spriteIndex, 0);
    }
    CInstance* inst = nullptr;
    int animationEnds = 0;
    int messages = 0;
};

TEST_F(SpriteSequencePlay, AnInstanceFollowsTheHeadAndEndsItsAnimationWhenAOneShotSequenceFinishes) {
    Start(0);
    for (int frame = 1; frame <= 3; ++frame) {
        Frames(1);
        EXPECT_FLOAT_EQ(inst->sequenceHead, float(frame));
        EXPECT_FLOAT_EQ(inst->imageIndex, float(frame));
        EXPECT_EQ(animationEnds, 0) << frame;
    }
    // The head crossed the message key at 2 once; both the instance and the element heads did.
    EXPECT_EQ(messages, 2);
    Frames(1);
    EXPECT_FLOAT_EQ(inst->sequenceHead, 4);
    EXPECT_EQ(animationEnds, 1);
}

TEST_F(SpriteSequencePlay, AnImageIndexSetByCodeMovesTheHeadBeforeItAdvances) {
    Start(1);
    inst->sequenceHeadScale = 0;  // hold the head so the script's index is what moves it
    Frames(1);
    EXPECT_FLOAT_EQ(inst->sequenceHead, 0);
    inst->imageIndex = 2;
    Frames(1);
    EXPECT_FLOAT_EQ(inst->sequenceHead, 2);
    EXPECT_FLOAT_EQ(inst->imageIndex, 2);
    // Past the image count the index wraps into the count first: 6 of 4 images is the key at 2.
    inst->sequenceHeadScale = 1;
    inst->imageIndex = 6;
    Frames(1);
    EXPECT_FLOAT_EQ(inst->sequenceHead, 3);
    EXPECT_FLOAT_EQ(inst->imageIndex, 3);
    // A loop wraps the head without an Animation End.
    Frames(1);
    EXPECT_FLOAT_EQ(inst->sequenceHead, 0);
    EXPECT_EQ(animationEnds, 0);
}

TEST_F(SpriteSequencePlay, ASpriteElementPlaysItsSpritesSequence) {
    Start(1);
    const int32_t element = OfKind("Props", eLayerElement_Sprite)->id;
    Call("layer_sprite_speed", {layertest::N(element), layertest::N(2)});
    Frames(1);
    auto* e = static_cast<SpriteElement*>(OfKind("Props", eLayerElement_Sprite));
    EXPECT_FLOAT_EQ(e->sequencePosition, 2);
    EXPECT_FLOAT_EQ(e->imageIndex, 2);
    Frames(1);
    EXPECT_FLOAT_EQ(e->sequencePosition, 0);  // looped
    EXPECT_FLOAT_EQ(e->imageIndex, 0);
    // An index is wrapped into the four keyframes at once and the position moves inside keyframe 3.
    EXPECT_EQ(Real("layer_sprite_index", {layertest::N(element), layertest::N(7.5)}), 0);
    EXPECT_FLOAT_EQ(e->imageIndex, 3.5);
    EXPECT_FLOAT_EQ(e->sequencePosition, 3.5);
}

}  // namespace
}  // namespace VH_UNITY_ID
