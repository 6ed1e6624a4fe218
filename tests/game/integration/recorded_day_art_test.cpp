// The recorded day (tests/game/replay/day_all_stations.txt) as a player sees it: pictures of the
// kitchen at the day's start, mid-day once customers have been served and at the end of the day, and
// the check that every sprite the day draws is drawn from art (the content build lists those sprites
// in content_art/art_sprites.txt beside the data file), not a placeholder box.
#include <json-c/json.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/rvalue_string.h"
#include "runner/shell/room_instances.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

const std::filesystem::path kContent = VH_CONTENT_DIR;
const std::filesystem::path kScript = kContent / ".." / "tests" / "game" / "replay" / "day_all_stations.txt";

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The recorded script in a window of `window`, its long steps cut into single ones.
std::vector<std::string> ScriptLines(const std::string& window) {
    std::istringstream in(Read(kScript));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("window ", 0) == 0) {
            std::istringstream w(window);
            for (std::string part; std::getline(w, part);) out.push_back(part);
        } else if (line.rfind("step ", 0) == 0) {
            for (int n = std::atoi(line.c_str() + 5); n > 0; --n) out.push_back("step 1");
        } else {
            out.push_back(line);
        }
    }
    return out;
}

// Each entry of a content file's list, by its name.
std::map<std::string, json_object*> Entries(json_object* root, const char* list) {
    std::map<std::string, json_object*> out;
    json_object* entries = nullptr;
    json_object_object_get_ex(root, list, &entries);
    for (size_t i = 0; i < json_object_array_length(entries); ++i) {
        json_object* e = json_object_array_get_idx(entries, i);
        json_object* name = nullptr;
        json_object_object_get_ex(e, "name", &name);
        out[json_object_get_string(name)] = e;
    }
    return out;
}

// The sprites the drawing built-ins are handed: the first argument, and draw_self's own sprite.
std::set<int>* g_drawn = nullptr;
std::map<std::string, BuiltinHandler> g_inner;

void Noting(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    const std::string name = Builtin_CurrentName();
    if (g_drawn) {
        if (name == "draw_self") {
            if (auto* i = static_cast<CInstance*>(self)) g_drawn->insert(i->spriteIndex);
        } else if (argc > 0) {
            g_drawn->insert(int(RValue_ToReal(&args[0])));
        }
    }
    g_inner[name](result, self, other, argc, args);
}

void NoteSpriteDraws() {
    g_inner.clear();
    for (int id = 0; id < Builtin_Count(); ++id) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(id);
        if (!e || !e->name || !e->handler) continue;
        const std::string name = e->name;
        if (name.rfind("draw_sprite", 0) != 0 && name != "draw_self") continue;
        g_inner[name] = e->handler;
        Builtin_ReplaceHandler(e->name, Noting);
    }
}

class RecordedDay : public KitchenTest {};

TEST_F(RecordedDay, EverySpriteTheDayDrawsHasArt) {
    json_object* objects = json_object_from_file((kContent / "objects.json").c_str());
    json_object* sprites = json_object_from_file((kContent / "sprites.json").c_str());
    ASSERT_TRUE(objects && sprites);
    // Objects without a Draw event are drawn by default as their sprite while visible.
    std::vector<std::string> drawing;
    for (const auto& [name, entry] : Entries(objects, "objects")) {
        json_object* events = nullptr;
        bool draw = false;
        if (json_object_object_get_ex(entry, "events", &events))
            for (size_t i = 0; i < json_object_array_length(events); ++i) {
                json_object* type = nullptr;
                json_object_object_get_ex(json_object_array_get_idx(events, i), "type", &type);
                draw = draw || std::string(json_object_get_string(type)) == "Draw";
            }
        if (draw) drawing.push_back(name);
    }
    std::set<int> drawsItself;
    std::set<int> drawn;
    g_drawn = &drawn;
    std::string error;
    for (const std::string& line : ScriptLines("window 320 156\ndevice null")) {
        ASSERT_TRUE(K().RunScript(line, &error)) << error << ": " << line;
        if (g_inner.empty() && K().Booted()) {
            NoteSpriteDraws();
            for (const std::string& name : drawing) drawsItself.insert(int(K().CallReal("asset_get_index", {name.c_str()})));
        }
        if (line != "step 1" || K().Room() != asset::room_game) continue;
        if (RoomInstances* r = RoomInstances_Current())
            for (CInstance* i : r->active)
                if (i && (i->instanceFlags & INSTANCE_INACTIVE_MASK) == 0 && (i->instanceFlags & INSTANCE_FLAG_VISIBLE) &&
                    !drawsItself.count(i->objectIndex) && i->spriteIndex >= 0)
                    drawn.insert(i->spriteIndex);
        // The kitchen's wall and its decoration, as their layers show them.
        for (const char* layer : {"Backgrounds_0", "Backgrounds_1", "Backgrounds_2", "bg0_things"})
            if (K().CallReal("layer_get_visible", {K().CallReal("layer_get_id", {layer})}) > 0.5)
                drawn.insert(std::string(layer) == "bg0_things" ? -2 : int(K().CallReal("layer_background_get_sprite",
                    {K().CallReal("layer_background_get_id", {K().CallReal("layer_get_id", {layer})})})));
    }
    g_drawn = nullptr;
    ASSERT_FALSE(K().Lines(" create obj_timeout ").empty()) << "the day did not end";

    std::set<std::string> art;
    std::istringstream list(Read(std::filesystem::path(VH_GAME_DATA).parent_path() / "content_art" / "art_sprites.txt"));
    for (std::string name; std::getline(list, name);) art.insert(name);
    const std::map<std::string, json_object*> entries = Entries(sprites, "sprites");
    std::string missing;
    int checked = 0;
    for (int index : drawn) {
        // The decoration layer's sprites stand for the layer.
        for (int sprite : index == -2 ? std::vector<int>{asset::spr_wall_decor_1, asset::spr_wall_decor_2} : std::vector<int>{index}) {
            // A draw call handed no sprite (noone, or a number that is none) draws nothing.
            if (sprite < 0 || K().CallReal("sprite_exists", {sprite}) < 0.5) continue;
            LocalValue name = K().Call("sprite_get_name", {sprite});
            const std::string text = RValueString_Text(name.get()->str);
            json_object *look = nullptr, *shape = nullptr;
            const auto entry = entries.find(text);
            if (entry != entries.end() && json_object_object_get_ex(entry->second, "look", &look) &&
                json_object_object_get_ex(look, "shape", &shape) && std::string(json_object_get_string(shape)) == "mask")
                continue;  // a hit area: transparent, seen by nobody
            ++checked;
            if (!art.count(text)) missing += " " + text;
        }
    }
    EXPECT_GT(checked, 50) << "the day drew too few sprites to be the kitchen";
    EXPECT_TRUE(missing.empty()) << "drawn without art (a placeholder box):" << missing;
    json_object_put(objects);
    json_object_put(sprites);
}

// The pictures go into the build's kitchen-shots folder. The game runs whole, draw events and all, so
// the day goes as recorded; only the frames that are read are rasterised (a whole day of frames at
// this size would take the software renderer many minutes): each pictured one, and those the end of
// the day freezes the kitchen with.
TEST_F(RecordedDay, IsPicturedAtItsStartMidDayAndItsEnd) {
    K().ShotFolder(VH_KITCHEN_SHOTS);
    K().DrawFrames(false);
    std::string error;
    int kitchenSteps = 0, countdown = -1, sincePaid = 0;
    bool freezing = false;
    std::string pending;
    std::set<std::string> taken;
    auto ask = [&](const std::string& name) {
        if (taken.count(name) || !pending.empty()) return;
        pending = name, countdown = 3;
    };
    for (const std::string& line : ScriptLines("window 1600 780\ndevice gl")) {
        const bool step = line == "step 1";
        if (step) K().DrawFrames(freezing || (!pending.empty() && countdown == 1));
        ASSERT_TRUE(K().RunScript(line, &error)) << error << ": " << line;
        if (!step || K().Room() != asset::room_game) continue;
        ++kitchenSteps;
        if (kitchenSteps == 90) ask("day_start");
        // Mid-day: half a second after the third order has paid, its customer leaving.
        if (K().Lines(" create obj_coins_control ").size() >= 3 && pending.empty() && !taken.count("mid_day_served")) {
            if (++sincePaid == 30) ask("mid_day_served");
        }
        // The day ends on the clock's whole tick at its last second and freezes the kitchen as the
        // frame before showed it: the frames from the half tick before (the clock's dots turned off)
        // until the kitchen is frozen are drawn.
        const std::vector<CInstance*> clock = K().Instances(asset::obj_oclock);
        const std::vector<CInstance*> timeout = K().Instances(asset::obj_timeout);
        if (!clock.empty() && timeout.empty() && K().Var(clock[0], "minutes") == 0 && K().Var(clock[0], "seconds") <= 1 &&
            K().Var(clock[0], "dots") == -1)
            freezing = true;
        if (!timeout.empty() && K().Var(timeout[0], "paused") == 1) freezing = false;
        for (CInstance* leave : K().Instances(asset::obj_timeout_leave))
            if (K().Var(leave, "mode") == 1) ask("end_of_day");
        if (!pending.empty() && --countdown == 0) {
            const std::filesystem::path file = K().Shot(pending);
            EXPECT_GT(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0, 10000u) << file;
            taken.insert(pending);
            pending.clear();
        }
    }
    EXPECT_EQ(taken, (std::set<std::string>{"day_start", "mid_day_served", "end_of_day"}));
}

}  // namespace
}  // namespace VH_UNITY_ID
