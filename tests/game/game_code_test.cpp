// The game-code layer: the runtime's comparisons, variables through objects, with-blocks that end the
// event, built-ins resolved lazily, and the function table the data build binds to.
#include <algorithm>
#include <cstring>

#include "game/base/game_code.h"
#include "runner/core/engine_exception.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Drives the game-code helpers inside a running game: comparisons, variables reached through an
// object index, with-blocks, built-ins and scripts run by index. The fixture tests boot or start
// the kitchen before they touch a helper, and those that provoke a runtime error read its text
// through Raised and set m_expectErrors. The last test needs no kitchen and checks the function
// table itself, for its order and for lookup by name.
class GameCode : public KitchenTest {};

// The message of the runtime error that fn raises ("" when it raises none).
template <class Fn>
std::string Raised(Fn fn) {
    try {
        fn();
    } catch (const QBVHLException& e) {
        // An exception whose value has no object, or no longMessage string in it, yields "(no
        // message)". That keeps a raised error apart from the empty text of a call that raised
        // none.
        const RValue* text = e.Value().obj ? e.Value().obj->FindMember("longMessage") : nullptr;
        return text && RValue_Kind(text) == KIND_STRING ? RValueString_Text(text->str) : "(no message)";
    }
    return "";
}

TEST_F(GameCode, NumbersCompareWithinTheRuntimesEpsilon) {
    K().Boot();
    struct Case {
        double a, b;
        bool eq, lt;
    };
    // The rows close in on the tolerance: a gap of 9e-6 counts as equal, a gap of 2e-5 (1 against
    // 1.00002) does not. 0.1 * 3 differs from 0.3 in its last bits and must still be equal.
    const Case cases[] = {{1.1, 1.1 + 9e-6, true, false}, {1, 1.00002, false, true}, {0.1 * 3, 0.3, true, false},
                          {-1, -1.000001, true, false},   {2, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        EXPECT_EQ(game::Eq(c.a, c.b), c.eq);
        EXPECT_EQ(game::Lt(c.a, c.b), c.lt);
        EXPECT_EQ(game::Ge(c.a, c.b), !c.lt);
    }
}

TEST_F(GameCode, OrderingUnsetValuesIsARuntimeError) {
    K().Boot();
    LocalValue unset;
    LocalValue one = game::Num(1);
    EXPECT_NE(Raised([&] { game::Lt(*unset, *one); }).find("Cannot compare unset variables"), std::string::npos);
    m_expectErrors = true;
}

TEST_F(GameCode, VariablesThroughAnObjectNeedALiveInstanceUnlessQuiet) {
    K().SetGlobal("day", 2);  // no welcome: the counter makes one only on day 1
    K().Start();
    const int32_t v_glow = Code_Variable_Find("glow");
    game::ObjSet(asset::obj_man_body, v_glow, *game::Num(3));
    EXPECT_EQ(game::ObjReal(asset::obj_man_body, v_glow), 3);
    game::ObjSetQuiet(asset::obj_welcome, v_glow, *game::Num(3));  // none: nothing happens
    EXPECT_NE(Raised([&] { game::ObjRead(asset::obj_welcome, v_glow); })
                  .find("Unable to find any instance for object index '138' name 'obj_welcome'"),
              std::string::npos);
    EXPECT_NE(Raised([&] { game::ObjSet(asset::obj_welcome, v_glow, *game::Num(1)); }).find("Unable to find any instance"),
              std::string::npos);
    m_expectErrors = true;
}

TEST_F(GameCode, AWithBlockVisitsEachInstanceAndExitEndsIt) {
    K().Start();
    CInstance* self = K().Create(asset::obj_unused_144, 0, 0, 0);
    QBObjectBase* s = self;
    QBObjectBase* o = nullptr;
    int visits = 0;
    // A block that returns nothing runs through and With yields true. A block that returns false
    // stands for exit: With stops there and yields false, which tells the caller to leave the
    // event.
    EXPECT_TRUE(game::With(s, o, asset::obj_table_box_1, [&](QBObjectBase* box) {
        ++visits;
        EXPECT_EQ(o, self) << "other is the instance that runs the block";
        EXPECT_NE(box, self);
    }));
    EXPECT_EQ(visits, 1);
    visits = 0;
    // Two boxes, exit in the first: the second is not visited and the event must end.
    K().Create(asset::obj_table_box_1, 0, 0, 0);
    EXPECT_FALSE(game::With(s, o, asset::obj_table_box_1, [&](QBObjectBase*) {
        ++visits;
        return false;
    }));
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(s, self) << "self comes back after the block";
}

TEST_F(GameCode, AMissingBuiltInDoesNothingAndTheGameGoesOn) {
    K().Start();
    game::Builtin missing{"no_such_builtin_in_this_runner"};
    // The wrapper is given just a name. A call on one that the runner lacks yields undefined
    // instead of raising.
    LocalValue r = game::Call(missing, nullptr, nullptr, {1, 2});
    EXPECT_EQ(RValue_Kind(r.get()), uint32_t(KIND_UNDEFINED));
    EXPECT_FALSE(game::BuiltinAvailable("no_such_builtin_in_this_runner"));
    EXPECT_TRUE(game::BuiltinAvailable("instance_create_depth"));
}

TEST_F(GameCode, ScriptsAreAssetsCallableByIndexAndTheirGlobalScriptsBindTheirNames) {
    K().Start();
    const LocalValue id = K().Call("asset_get_index", {"scr_set_font"});
    EXPECT_EQ(K().CallReal("asset_get_type", {"scr_set_font"}), K().CallReal("asset_get_type", {"scr_fade_in"}));
    EXPECT_NE(K().CallReal("asset_get_index", {"scr_set_font"}), K().CallReal("asset_get_index", {"scr_fade_in"}));
    // -1 is the answer for a name that is no asset: the global script has no index of its own.
    EXPECT_EQ(K().CallReal("asset_get_index", {"vhl_GlobalScript_scr_set_font"}), -1);
    // Run by index on an instance as the game would: lang 7 gives the caller font 10.
    CInstance* caller = K().Create(asset::obj_unused_144, 0, 0, 0);
    K().SetGlobal("lang", 7);
    K().SetVar(caller, "font", -1);
    K().Call("script_execute", {id}, caller);
    EXPECT_EQ(K().Var(caller, "font"), 10);
    // Start-up ran the global scripts: the name is a method over the same script.
    const LocalValue bound = K().GlobalValue("scr_set_font");
    EXPECT_EQ(K().CallReal("is_method", {bound}), 1);
    K().SetGlobal("lang", 8);
    K().Call("script_execute", {bound}, caller);
    // The bound method runs on the given caller too: lang 8 changes the same instance's font from
    // 10 to 3.
    EXPECT_EQ(K().Var(caller, "font"), 3);
}

TEST(GameCodeTable, RowsAreSortedByNameAndFound) {
    const std::vector<VhlFunction>& rows = GameCode_Functions();
    ASSERT_FALSE(rows.empty());
    // The order is that of strcmp. Equal neighbours would pass, as is_sorted rejects a row that
    // sorts before its predecessor and nothing else.
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const VhlFunction& a, const VhlFunction& b) { return std::strcmp(a.name, b.name) < 0; }));
    // One name for each prefix: a script, a global script, an object event, a room and a struct
    // made inside an event.
    for (const char* name : {"vhl_Script_c1", "vhl_GlobalScript_c1", "vhl_Object_obj_gamestart_Create_0", "vhl_RoomCC_room_game_0_Create",
                             "vhl_Script____struct___52@vhl_Object_obj_man_body_Create_0"})
        EXPECT_GE(GameCode_FindFunction(name), 0) << name;
    EXPECT_EQ(GameCode_FindFunction("vhl_Script_none"), -1);
}

}  // namespace
}  // namespace VH_UNITY_ID
