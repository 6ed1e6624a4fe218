#pragma once
// The game the saved-game tests and the load fuzzer play: room A holds the persistent controller
// "ctl" (object 0, instance 100001) and two things (object 1, 100002 and 100003) on an instance
// layer above a background layer, with view 0 on; room B is persistent with a thing of its own
// (100004); room C is empty; and, when asked for, a physics room otherwise like C.
#include <cstdint>
#include <optional>
#include <vector>

#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/support/room_records.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/record_writers.h"

namespace vhtest {

inline void WriteSavedGameRooms(GameDataWriter& w, const char* name, std::vector<ObjectEventRecord> ctlEvents,
                                bool physicsRoom) {
    GeneralRecord header;
    header.projectName = name;
    header.windowWidth = 320;
    header.windowHeight = 240;
    header.fps = 60;
    header.lastInstanceId = 100010;
    header.roomOrder = {0, 1, 2};
    if (physicsRoom) header.roomOrder.push_back(3);
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), header);
    GameData_WriteOptions(w.Add(GameData_Tag("OPTN")), OptionsRecord{});
    ObjectRecord ctl;
    ctl.name = "ctl";
    ctl.persistent = true;
    ctl.events = std::move(ctlEvents);
    ObjectRecord thing;
    thing.name = "thing";
    GameData_WriteObjects(w.Add(GameData_Tag("OBJT")), {ctl, thing}, header.version);

    RoomRecord a;
    a.name = "rmA";
    a.speed = 60;
    a.flags = 1;  // views enabled
    RoomViewRecord view;
    view.visible = 1, view.viewWidth = 320, view.viewHeight = 240, view.portWidth = 320, view.portHeight = 240;
    a.views = {view};
    a.instances = {Placed(0, 100001, 0, 0), Placed(1, 100002, 10, 20), Placed(1, 100003, 50, 60)};
    RoomLayerRecord back;
    back.name = "Back";
    back.id = 2;
    back.type = eRoomLayer_Background;
    back.depth = 100;
    RoomRecord b;
    b.name = "rmB";
    b.speed = 60;
    b.persistent = true;
    b.instances = {Placed(1, 100004, 70, 80)};
    RoomRecord c;
    c.name = "rmC";
    c.speed = 60;
    std::vector<std::optional<RoomRecord>> rooms = {a, b, c};
    std::vector<std::vector<RoomLayerRecord>> layers = {
        {InstanceLayer({100001, 100002, 100003}), back}, {InstanceLayer({100004})}, {InstanceLayer({})}};
    if (physicsRoom) {
        RoomRecord physics = c;
        physics.name = "rmPhysics";
        physics.physicsWorld = true;
        physics.pixelsToMetres = 0.1f;
        rooms.push_back(physics);
        layers.push_back({InstanceLayer({})});
    }
    GameData_WriteRooms(w.Add(GameData_Tag("ROOM")), rooms, header.version, layers);
    GameData_WriteCode(w.Add(GameData_Tag("CODE")), {}, header.version);
}

}  // namespace vhtest
