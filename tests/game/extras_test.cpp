// The kitchen's extras on the real game through the harness: the molasses bottle, the hints, the
// decor, the dessert, the beggar's catch, the thief, the rating and price texts, the reward coin and
// the completion title. Frames run, presses go through the input handlers, and the objects are made
// as their creators make them (with their creation structs).
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "content/asset_indices.h"
#include "content/texts.h"
#include "game/base/struct_literal.h"
#include "game/base/values.h"
#include "runner/core/instance.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance_lists.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

namespace {

std::string N(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// The members of the creation struct being built, in argument order.
std::vector<std::string> g_members;
RValue* MembersLiteral(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    for (int i = 0; i < argc && i < int(g_members.size()); ++i)
        vhl::Set(self, Code_Variable_Find(g_members[size_t(i)].c_str()), vhl::Arg(argc, args, i));
    return result;
}

class Extras : public KitchenTest {
protected:
    // The kitchen on `day` with the globals given first; a small window of the kitchen's shape keeps
    // frames cheap (presses are in room coordinates).
    void Kitchen(double day, std::initializer_list<std::pair<const char*, double>> globals = {}) {
        if (!K().Booted()) K().Window(320, 156);
        K().Boot();
        K().SetGlobal("day", day);
        if (K().Global("lang") < 0) K().SetGlobal("lang", 1);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        // The frame-rate probe measures this machine, not the game.
        for (CInstance* probe : K().Instances(asset::obj_lag)) K().Call("instance_destroy", {double(probe->id)});
        K().SetGlobal("lag", 0);
    }
    CInstance* Newest(int object) {
        CInstance* best = nullptr;
        for (CInstance* i : K().Instances(object))
            if (!best || i->id > best->id) best = i;
        return best;
    }
    CInstance* One(int object) {
        const auto all = K().Instances(object);
        EXPECT_EQ(all.size(), 1u) << object;
        return all.empty() ? nullptr : all[0];
    }
    bool Alive(CInstance* i) {
        for (CInstance* j : K().Instances(i->objectIndex))
            if (j == i) return true;
        return false;
    }
    double V(CInstance* i, const char* name) { return K().Var(i, name); }
    // instance_create_depth with a creation struct, as the game's creators call it.
    CInstance* Make(int object, double x, double y, double depth,
                    std::initializer_list<std::pair<const char*, double>> members = {}) {
        if (members.size() == 0) return K().Create(object, x, y, depth);
        g_members.clear();
        for (const auto& m : members) g_members.push_back(m.first);
        LocalValue literal;
        switch (members.size()) {
            case 1: literal = Literal({members.begin()[0].second}); break;
            case 2: literal = Literal({members.begin()[0].second, members.begin()[1].second}); break;
            default: literal = Literal({members.begin()[0].second, members.begin()[1].second, members.begin()[2].second});
        }
        LocalValue id = K().Call("instance_create_depth", {x, y, depth, double(object), literal});
        return Instance_FindById(RValue_ToInt32(id.get()));
    }
    LocalValue Literal(std::initializer_list<game::Arg> values) {
        return game::NewStruct("test_members_literal", MembersLiteral, Variable_GlobalObject(), values);
    }
    // Steps until the instance is gone; the step count taken (limit + 1 when it stays).
    int StepsUntilGone(CInstance* i, int limit) {
        for (int n = 1; n <= limit; ++n) {
            K().Step();
            if (!Alive(i)) return n;
        }
        return limit + 1;
    }
    // A press and its release at a room point, one step each.
    void Tap(double x, double y, int device = 0) {
        K().Press(device, x, y);
        K().Step();
        K().Release(device);
        K().Step();
    }
    std::vector<std::string> At(int step, const std::string& text) {
        std::vector<std::string> out;
        for (const std::string& l : K().Lines(text))
            if (l.rfind(std::to_string(step) + " ", 0) == 0) out.push_back(l);
        return out;
    }
    int FirstStep(const std::string& text) {
        const auto lines = K().Lines(text);
        return lines.empty() ? -1 : std::atoi(lines[0].c_str());
    }
    std::string Sound(int sound) { return " sound " + N(sound) + " "; }
};

// ---- decor

TEST_F(Extras, SunshineTurnsToItsFadeAngleAndFadesOutWhileSinking) {
    Kitchen(2);
    CInstance* sun = One(asset::obj_sunshine);
    ASSERT_NE(sun, nullptr);
    EXPECT_DOUBLE_EQ(V(sun, "image_alpha"), 0.5);
    K().SetVar(sun, "image_angle", 249);
    const double y0 = V(sun, "y");
    K().Step(49);
    EXPECT_DOUBLE_EQ(V(sun, "image_alpha"), 0.5);
    K().Step();
    EXPECT_NEAR(V(sun, "image_angle"), 250, 1e-6);
    EXPECT_NEAR(V(sun, "image_alpha"), 0.49, 1e-5);
    EXPECT_NEAR(V(sun, "y"), y0 + 50 * 0.04, 1e-3);
    EXPECT_EQ(StepsUntilGone(sun, 60), 49);  // the 99th step
}

TEST_F(Extras, WallPiecesStandAtTheirPlacesAndTheBackWallDrawsBetweenItsDecor) {
    Kitchen(2);
    CInstance* front = One(asset::obj_wall_left_0);
    CInstance* back = One(asset::obj_wall_left_1);
    ASSERT_TRUE(front && back);
    EXPECT_EQ(V(front, "x"), 39);
    EXPECT_EQ(V(front, "y"), 899);
    EXPECT_EQ(V(front, "depth"), -8);
    EXPECT_EQ(V(back, "x"), 74);
    EXPECT_EQ(V(back, "y"), 375);
    EXPECT_EQ(V(back, "depth"), 250);
    // Wherever the layout puts a new one, its Create moves it.
    CInstance* moved = K().Create(asset::obj_wall_left_0, 500, 500, 0);
    EXPECT_EQ(V(moved, "x"), 39);
    EXPECT_EQ(V(moved, "depth"), -8);
    K().RecordDraws(true);
    K().ClearRecord();
    K().Step();
    std::vector<std::string> order;
    for (const std::string& l : K().Record()) {
        if (l.find("draw draw_sprite " + N(asset::spr_wall_decor_1) + " 0 861 909") != std::string::npos) order.push_back("152");
        if (l.find("draw draw_self") != std::string::npos && order.size() == 1) order.push_back("self");
        if (l.find("draw draw_sprite " + N(asset::spr_wall_decor_2) + " 0 1461 764") != std::string::npos) order.push_back("296");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"152", "self", "296"}));
}

}  // namespace
