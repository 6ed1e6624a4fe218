#pragma once
// A small test game run in-process: a parent and a child object whose events are native functions
// that append a trace line each and run an optional action, and rooms built from placed records.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runner/core/code.h"
#include "runner/core/gc_globals.h"
#include "runner/core/script.h"
#include "runner/shell/main_loop.h"
#include "tests/core/error_test_util.h"
#include "runner/core/compiled_functions.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/standins/error_context.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/event_names.h"
#include "runner/shell/event_passes.h"
#include "runner/shell/object_event_lists.h"
#include "runner/core/object_table.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"

namespace roomgame {

using Action = std::function<void(CInstance* self)>;

inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}
inline std::map<std::string, Action>& Actions() {
    static std::map<std::string, Action> actions;
    return actions;
}

// Every event and code unit of the game runs this: one trace line named after the unit.
inline void Native(QBObjectBase* self, QBObjectBase*, CCode* code, RValue*) {
    const std::string name = code && code->compiled ? code->compiled->name : "?";
    Trace().push_back(name);
    auto it = Actions().find(name);
    if (it != Actions().end()) it->second(Instance_From(self));
}

inline int32_t Unit(const char* name) { return CompiledFunctions_Add(name, reinterpret_cast<void*>(&Native)); }
inline CCode* CodeUnit(const char* name) { return Code_GetByIndex(Code_AddUnit(Unit(name), 0)); }

struct Game {
    Game() {
        Trace().clear();
        Actions().clear();
        ObjectTable_Create();
        Room_SetPendingChange(-1);
    }
    ~Game() {
        Run_FreeLiveRooms();
        Run_PersistentList().clear();
        Room_FreeAll();
        Object_FreeEventLists();
        Object_FreeAll();
        Code_FreeTable();
        CompiledFunctions_Clear();
        Room_SetPendingChange(-1);
    }
    // Object with events {type, number}; each event's unit is "<name>:<type>,<number>".
    void AddObject(const char* name, int32_t parent, std::vector<std::pair<int, int>> events, bool persistent = false) {
        ObjectRecord r;
        r.name = names.emplace_back(std::make_unique<std::string>(name))->c_str();
        r.parentIndex = parent;
        r.persistent = persistent;
        for (auto [type, number] : events) {
            auto& label = *names.emplace_back(std::make_unique<std::string>(std::string(name) + ":" +
                                                                              std::to_string(type) + "," +
                                                                              std::to_string(number)));
            r.events.push_back({type, number, Unit(label.c_str())});
        }
        objects.push_back(r);
    }
    void LoadObjects() { Object_LoadFromRecords(objects); }
    RoomInstanceEntry Placed(int32_t object, int32_t id, const char* creation = nullptr, const char* preCreate = nullptr) {
        RoomInstanceEntry e;
        e.objectIndex = object;
        e.id = id;
        if (creation) e.creationCode = CodeUnit(creation);
        if (preCreate) e.preCreateCode = CodeUnit(preCreate);
        return e;
    }
    int32_t AddRoom(const char* name, std::vector<RoomInstanceEntry> placed, const char* creation = nullptr,
                    bool persistent = false) {
        auto* room = new CRoom();
        room->name = name;
        room->records = std::move(placed);
        room->persistent = persistent;
        if (creation) room->creationCode = CodeUnit(creation);
        order.push_back(uint32_t(Room_AddTemplate(room)));
        Room_SetOrder(order);
        return int32_t(order.back());
    }
    // Steps until the game ends (or max steps); true when it ended.
    bool RunSteps(int max) {
        for (int s = 0; s < max; ++s) {
            Run_Update();
            Run_ProcessPendingInstances();
            if (Room_CurrentIndex() >= 0 && Room_Current()) Room_Current()->RemoveDeadInstances();
            if (Run_ChangeRoom()) return true;
        }
        return false;
    }

    std::vector<std::optional<ObjectRecord>> objects;
    std::vector<std::unique_ptr<std::string>> names;
    std::vector<uint32_t> order;
};

// A running game's state around each test: collector globals, scripts, the running flag.
class RunningGame : public errtest::ErrorState {
protected:
    void SetUp() override {
        ErrorState::SetUp();
        GC_InitGlobals();
        Script_Init();
        Run_SetRunning(true);
    }
    void TearDown() override {
        Run_SetRunning(false);
        Script_Free();
        ErrorState::TearDown();
    }
};

}  // namespace roomgame
