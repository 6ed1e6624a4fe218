// Assets by name and kind, and the script, object, time-line and tag built-ins, called by name
// through the call gate over game data written by the gamedata tool (objects, sprites, time lines,
// tags) and scripts registered as the compiled code registers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/assets/asset_lookup.h"
#include "runner/assets/resource_builtins.h"
#include "runner/assets/sprite_table.h"
#include "runner/assets/timeline_table.h"
#include "runner/builtins/timeline.h"
#include "runner/builtins/asset_names.h"
#include "runner/builtins/ref_validity.h"
#include "runner/core/compiled_functions.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/method.h"
#include "runner/core/method_cache.h"
#include "runner/core/object_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/script.h"
#include "tests/support/path_test_util.h"
#include "runner/shell/room.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "tests/assets/resource_calls.h"
#include "tests/assets/sprite_data.h"
#include "tests/support/console_capture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using restest::CallAs;
using restest::CallBuiltin;
using restest::Ref;

namespace {

// Checks how assets are found, named and listed, and how the built-ins for scripts, objects, time
// lines and tags treat their arguments. The fixture loads a small set of assets and registers
// three scripts that all run RecordCall, which writes what it was given to g_seen for the test to
// compare. Built-ins take an asset as a ref, a number or, in places, a name, and the tests go
// through these forms. In a ref type the low part is the asset kind: 0 object, 1 sprite, 3 room, 4
// path, 5 script, 7 time line.
constexpr uint32_t kObjectRef = 0x1000000, kSpriteRef = 0x1000001, kScriptRef = 0x1000005,
                   kTimeLineRef = 0x1000007;

// Four by four texels, the same size as the single texture entry in kAssets that the sprites'
// frames use.
const std::vector<std::string> kPage = {"####", "####", "####", "####"};
// A tail to a manifest, not a whole one, hence the leading comma. Positions matter, as the tests
// use them as indices: "x" is both object 0 and sprite 0, objects 1, 2 and 3 form a parent chain,
// object 4 has the internal prefix that listings leave out, and sprite 1 carries the tag.
constexpr const char* kAssets = R"(,
  "tpes": [{"x": 0, "y": 0, "w": 4, "h": 4, "texture": 0}],
  "sprites": [{"name": "x", "frames": [0]}, {"name": "spr_a", "frames": [0]}, {"name": "spr_b", "frames": [0]},
              {"name": "spr_c", "frames": [0]}],
  "objects": [{"name": "x"}, {"name": "obj_child", "parent": "obj_parent"}, {"name": "obj_parent", "parent": "obj_grand"},
              {"name": "obj_grand", "solid": true}, {"name": "__QBInternalObject__x"}],
  "timelines": [{"name": "tl_game"}],
  "tags": [{"kind": "sprite", "index": 1, "tags": ["enemy"]}])";

// What the last script call saw.
struct Seen {
    QBObjectBase* self = nullptr;
    std::vector<double> args;
};
// RecordCall overwrites this on each call. A test that must prove that no call took place puts a
// marker in it first.
Seen g_seen;

// Returns the argument count as the script's result, so that a test can check the return path too.
// It reads real without looking at the kind, so scripts under test must be given numbers.
RValue* RecordCall(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    g_seen = {self, {}};
    for (int i = 0; i < argc; ++i) g_seen.args.push_back(args[i]->real);
    RValue_AssignReal(result, argc);
    return result;
}

// SpriteData supplies the display, the data file and Load; this class adds objects and scripts on
// top. Tests may change the tables freely, since SetUp builds them anew each time.
class ResourceLookup : public spritetest::SpriteData<vhgfx::NullDisplayTest> {
protected:
    void SetUp() override {
        SpriteData::SetUp();
        // A fatal failure inside the base SetUp returns only from that function, so it has to be
        // checked before going on with half a setup.
        ASSERT_FALSE(HasFatalFailure());
        Core_State().errors.showDialogs = false;
        GC_InitGlobals();
        MethodCache_Clear();
        Script_Init();
        CompiledFunctions_Clear();
        // Emptying the table first also fixes the ids: ScriptsAreCalledWithArgumentsFromArrays
        // relies on id 1 being sprite_get_name.
        Builtin_FreeTable();
        ResourceFunctions_Init();
        Load(kPage, kAssets);
        ObjectTable_Create();
        // Objects are read straight from their chunk into the table created on the line before.
        ASSERT_TRUE(GameData_LoadObjects(data.File(), *data.File().Find(GameData_Tag("OBJT")), kGameDataFormatVersion));
        scriptA = AddScript("scr_a");
        AddScript("scr_empty");
        // A second script under the same name, to show which of the two a lookup picks. The three
        // ids are consecutive, so the twin is scriptA + 2.
        scriptTwin = AddScript("scr_a");
        g_seen = {};
    }
    // The paths and rooms that tests add themselves go first, and the base class, whose data the
    // rest was built on, is torn down last.
    void TearDown() override {
        Path_FreeAll();
        Room_FreeAll();
        Object_FreeAll();
        Script_Init();
        CompiledFunctions_Clear();
        MethodCache_Clear();
        Builtin_FreeTable();
        Core_State().errors.showDialogs = true;
        SpriteData::TearDown();
    }
    // Registers RecordCall as a compiled function and ties a script to its row. The name is stored
    // with the "vhl_Script_" prefix, while lookups and script_get_name use the bare one. The
    // result is a script id, that is, the script's index plus kScriptIdBase.
    static int32_t AddScript(const char* name) {
        static std::vector<std::string> names;
        names.push_back(std::string("vhl_Script_") + name);
        const int row = CompiledFunctions_Add(names.back().c_str(), reinterpret_cast<void*>(RecordCall));
        return kScriptIdBase + Script_Add(names.back().c_str(), row);
    }
    static LocalValue Array(std::vector<double> values) {
        LocalValue a;
        a->kind = KIND_ARRAY;
        a->arr = RValueArray::Create();
        // Runs from the last element to the first, so the first store already needs the full
        // length. Testing k before the decrement keeps the unsigned counter from going below 0 in
        // the body, also for an empty list.
        for (size_t k = values.size(); k-- > 0;) {
            RValue v{};
            RValue_AssignReal(&v, values[k]);
            RValue_SetArrayElement(a.get(), &v, nullptr, int(k));
        }
        return a;
    }
    // Checks the type half of each element against the given type and returns the index halves.
    // With an empty array nothing is compared, so the type then plays no part.
    static std::vector<int64_t> RefArray(const restest::Call& c, uint32_t type) {
        std::vector<int64_t> out;
        const RValueArray* a = c.value.get()->arr;
        EXPECT_EQ(RValue_Kind(c.value.get()), uint32_t(KIND_ARRAY));
        for (int32_t i = 0; a && i < a->length; ++i) {
            EXPECT_EQ(uint32_t(uint64_t(a->elements[i].i64) >> 32), type);
            // Going through a signed 32-bit value keeps an index of -1 as -1 rather than
            // 4294967295.
            out.push_back(int32_t(uint32_t(a->elements[i].i64)));
        }
        return out;
    }
    // Script ids with kScriptIdBase already added, as AddScript returns them.
    int32_t scriptA = 0, scriptTwin = 0;
};

TEST_F(ResourceLookup, NamesFindAssetsInTheTablesOrder) {
    // An empty name gives a plain number, not a ref: Real() would be -1000 for a ref.
    EXPECT_EQ(CallBuiltin("asset_get_index", {""}).Real(), -1);
    const restest::Call x = CallBuiltin("asset_get_index", {"x"});
    EXPECT_EQ(x.RefType(), kObjectRef) << "objects before sprites";
    EXPECT_EQ(x.RefIndex(), 0);
    const restest::Call a = CallBuiltin("asset_get_index", {"spr_a"});
    EXPECT_EQ(a.RefType(), kSpriteRef);
    EXPECT_EQ(a.RefIndex(), 1);
    EXPECT_EQ(CallBuiltin("asset_get_index", {"scr_a"}).RefIndex(), scriptTwin) << "the last of two scripts";
    EXPECT_EQ(CallBuiltin("asset_get_index", {"tl_game"}).RefType(), kTimeLineRef);
    // Written to slot 2 on purpose, which leaves slot 1 empty for the check on an unnamed path
    // below.
    vhtest::SetPath(2, {{0, 0, 100}, {10, 0, 100}}, "pth_walk");
    auto* room = new CRoom();
    room->name = "rm_kitchen";
    const int32_t roomIndex = Room_AddTemplate(room);
    const restest::Call path = CallBuiltin("asset_get_index", {"pth_walk"});
    EXPECT_EQ(path.RefType(), 0x1000004u);
    EXPECT_EQ(path.RefIndex(), 2);
    EXPECT_EQ(CallBuiltin("asset_get_index", {"rm_kitchen"}).RefIndex(), roomIndex);
    EXPECT_EQ(CallBuiltin("asset_get_type", {"rm_kitchen"}).Real(), 3);
    EXPECT_EQ(Asset_GetName(2, 4), std::string("pth_walk"));
    EXPECT_EQ(Asset_GetName(1, 4), nullptr) << "an empty path slot";

    const struct {
        restest::Arg value;
        double kind;
    } types[] = {{Ref(kSpriteRef, 2), 1}, {Ref(0x4000001, 100001), -1}, {"nothing", -1}, {"tl_game", 7}, {"x", 0}};
    for (const auto& t : types) EXPECT_EQ(CallBuiltin("asset_get_type", {t.value}).Real(), t.kind);

    EXPECT_EQ(Asset_GetName(1, 1), std::string("spr_a"));
    // Here a script goes by its full id, base included, whereas Ref_IsValid below also takes the
    // index without the base.
    EXPECT_EQ(Asset_GetName(scriptA, 5), std::string("scr_a"));
    EXPECT_EQ(Asset_GetName(0, 12), nullptr);
    EXPECT_TRUE(Ref_IsValid(int32_t(kScriptRef), scriptA - kScriptIdBase));
    // The twin is the last script, so one past it is the first index that is not valid.
    EXPECT_FALSE(Ref_IsValid(int32_t(kScriptRef), scriptTwin - kScriptIdBase + 1));
    CallBuiltin("sprite_delete", {Ref(kSpriteRef, 1)});
    EXPECT_EQ(Asset_GetName(1, 1), nullptr);
    EXPECT_FALSE(Ref_IsValid(int32_t(kSpriteRef), 1));
}

TEST_F(ResourceLookup, IdsAreListedByKind) {
    // Scripts are listed by full id in the order they were added, and both holders of the shared
    // name appear.
    EXPECT_EQ(RefArray(CallBuiltin("asset_get_ids", {5.0}), kScriptRef),
              (std::vector<int64_t>{scriptA, scriptA + 1, scriptTwin}));
    EXPECT_TRUE(RefArray(CallBuiltin("asset_get_ids", {12.0}), 0x100000C).empty());
    // Kind 99 has no assets at all, yet the call still gives an array rather than an error or
    // undefined.
    EXPECT_TRUE(RefArray(CallBuiltin("asset_get_ids", {99.0}), 0x1000063).empty());
    const std::vector<int64_t> objects = RefArray(CallBuiltin("asset_get_ids", {0.0}), kObjectRef);
    // The table holds five objects; the one with the internal prefix is left out, which makes
    // four.
    EXPECT_EQ(objects.size(), 4u);
    for (int64_t o : objects) EXPECT_NE(Object_GetName(int32_t(o)), std::string("__QBInternalObject__x"));
    EXPECT_EQ(RefArray(CallBuiltin("asset_get_ids", {1.0}), kSpriteRef), (std::vector<int64_t>{0, 1, 2, 3}));
}

TEST_F(ResourceLookup, ArgumentsAreReadByTheResourceRules) {
    // A text that reads as a number is taken as that number, so "3" is object 3; "x3" is refused
    // with a type error.
    EXPECT_EQ(CallBuiltin("object_get_name", {"3"}).Text(), "obj_grand");
    EXPECT_EQ(CallBuiltin("object_get_name", {"x3"}).error,
              "object_get_name argument 1 incorrect type (string) expecting a Number (QBGI32)");
    // Index 0 exists in both tables, so the type of the ref has to be checked: a sprite must not
    // pass for object 0.
    EXPECT_EQ(CallBuiltin("object_get_name", {Ref(kSpriteRef, 0)}).error,
              "object_get_name argument 1 incorrect type (sprite) expecting a object");
    // An out-of-range index raises an error that quotes the object count, and the call still
    // returns a value, -1.
    const restest::Call far = CallBuiltin("object_get_sprite", {999999.0});
    EXPECT_EQ(far.error, "object_get_sprite argument 1 invalid reference to (object) - requested 999999 max is " +
                             std::to_string(Object_Count()));
    EXPECT_EQ(far.Real(), -1);
    LocalValue undefined;
    undefined->kind = KIND_UNDEFINED;
    // The exists functions are the exception to these rules: negative, huge, undefined and foreign
    // refs all mean "no" without an error.
    for (const char* name : {"object_exists", "sprite_exists", "script_exists", "timeline_exists"})
        for (restest::Arg v : std::vector<restest::Arg>{-1.0, 999999.0, undefined, Ref(0x1000004, 0)}) {
            const restest::Call c = CallBuiltin(name, {v});
            EXPECT_EQ(c.error, "") << name;
            // Reads real directly because object_exists returns a bool, for which Real() would
            // give -1000.
            EXPECT_EQ(c.value.get()->real, 0) << name;
        }
}

TEST_F(ResourceLookup, ObjectsKeepTheirParentsAndFlags) {
    const restest::Call none = CallBuiltin("object_get_parent", {Ref(kObjectRef, 0)});
    EXPECT_EQ(RValue_Kind(none.value.get()), uint32_t(KIND_REF));
    // No parent is a ref too: type 0x1000000 above, index -1 (0xFFFFFFFF) below.
    EXPECT_EQ(uint64_t(none.value.get()->i64), 0x01000000FFFFFFFFull);
    EXPECT_EQ(CallBuiltin("object_get_parent", {1.0}).RefIndex(), 2);
    // An object is not its own ancestor. The walk starts at the parent, so object 1 finds 2 after
    // one link and 3 after two, and it does not work downwards from 3 to 1.
    EXPECT_EQ(CallBuiltin("object_is_ancestor", {1.0, 1.0}).Real(), 0);
    EXPECT_EQ(CallBuiltin("object_is_ancestor", {1.0, 2.0}).Real(), 1);
    EXPECT_EQ(CallBuiltin("object_is_ancestor", {1.0, 3.0}).Real(), 1);
    EXPECT_EQ(CallBuiltin("object_is_ancestor", {3.0, 1.0}).Real(), 0);
    EXPECT_EQ(CallBuiltin("object_get_solid", {3.0}).Real(), 1);
    EXPECT_EQ(CallBuiltin("object_get_visible", {3.0}).Real(), 1);
    // Flags are read as booleans, for which 0.4 counts as false.
    CallBuiltin("object_set_visible", {3.0, 0.4});
    EXPECT_EQ(CallBuiltin("object_get_visible", {3.0}).Real(), 0);
    CallBuiltin("object_set_sprite", {3.0, 2.0});
    CallBuiltin("object_set_persistent", {3.0, 1.0});
    EXPECT_EQ(CallBuiltin("object_get_sprite", {3.0}).Real(), 2);
    EXPECT_EQ(CallBuiltin("object_get_persistent", {3.0}).Real(), 1);
    EXPECT_EQ(RValue_Kind(CallBuiltin("object_exists", {3.0}).value.get()), uint32_t(KIND_BOOL));
}

TEST_F(ResourceLookup, ScriptsAreCalledWithArgumentsFromArrays) {
    const LocalValue f = Ref(kScriptRef, scriptA);
    // The tail is what follows the script: an array, a start offset and a count. From {1, 2, 3},
    // offset 1 passes {2, 3}, and with count 1 just {2}. Offset 3, equal to the length, passes
    // nothing and is allowed, while 4 and -1 are errors. A count of -2 from offset 0 passes
    // nothing, and so does leaving out the array.
    const struct {
        std::vector<restest::Arg> tail;
        std::vector<double> passed;
        std::string error;
    } cases[] = {
        {{Array({1, 2, 3}), 1.0}, {2, 3}, ""},
        {{Array({1, 2, 3}), 3.0}, {}, ""},
        {{Array({1, 2, 3}), 4.0}, {}, "array base offset 4 is out of range 0..3"},
        {{Array({1, 2, 3}), -1.0}, {}, "array base offset -1 is out of range 0..3"},
        {{Array({1, 2, 3}), 1.0, 1.0}, {2}, ""},
        {{Array({1, 2, 3}), 0.0, -2.0}, {}, ""},
        {{}, {}, ""},
        {{5.0}, {}, "script_execute_ext : argument 2 is not an array"},
    };
    for (const auto& c : cases) {
        std::vector<restest::Arg> args{f};
        args.insert(args.end(), c.tail.begin(), c.tail.end());
        // The marker -99 tells "not called" from "called with no arguments", which would leave
        // args empty.
        g_seen = {nullptr, {-99}};
        const restest::Call call = CallBuiltin("script_execute_ext", args);
        EXPECT_EQ(call.error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(g_seen.args, c.passed);
            EXPECT_EQ(call.Real(), double(c.passed.size())) << "the script's result";
        } else {
            EXPECT_EQ(g_seen.args, std::vector<double>{-99}) << c.error << ": nothing is called";
        }
    }
    // A long array is passed whole.
    std::vector<double> many(20000, 7);
    // RecordCall returns its argc, so 20000 proves that no argument was cut off on the way.
    EXPECT_EQ(CallBuiltin("script_execute_ext", {f, Array(many)}).Real(), 20000);

    // A method bound to another instance runs with the caller's self.
    CInstance caller(0, 0, 100100, -1, false), bound(0, 0, 100101, -1, false);
    LocalValue method;
    // The method is bound to one instance and called from another; g_seen.self below shows that
    // script_execute passes the caller and ignores the binding.
    Method_Create(method.get(), f.get(), &bound);
    CallAs(&caller, "script_execute", {method, 4.0, 5.0});
    EXPECT_EQ(g_seen.self, &caller);
    EXPECT_EQ(g_seen.args, (std::vector<double>{4, 5}));

    // Built-ins by id see the rest of the arguments.
    const restest::Call width = CallBuiltin("script_execute", {1.0, Ref(kSpriteRef, 2)});
    EXPECT_EQ(width.Text(), "spr_b") << "id 1 is sprite_get_name";
    EXPECT_EQ(CallBuiltin("script_execute", {500.0}).error, "Trying to execute non-existing script.");
    // Only three scripts are registered, so base + 99 is in the script range but names nothing and
    // gives the same error as 500.
    EXPECT_EQ(CallBuiltin("script_execute_ext", {double(kScriptIdBase + 99)}).error,
              "Trying to execute non-existing script.");
}

TEST_F(ResourceLookup, ScriptNames) {
    // The two failures differ: a number below the base that is no built-in is "<unknown>", while
    // -1 and an unused script id are "<undefined>".
    const struct {
        restest::Arg id;
        const char* name;
    } names[] = {{-1.0, "<undefined>"}, {500.0, "<unknown>"}, {1.0, "sprite_get_name"},
                 {double(kScriptIdBase + 1), "scr_empty"}, {double(kScriptIdBase + 50), "<undefined>"}};
    for (const auto& n : names) EXPECT_EQ(CallBuiltin("script_get_name", {n.id}).Text(), n.name);
    LocalValue method;
    const LocalValue f = Ref(kScriptRef, scriptA);
    // A method made from a script ref answers with the name of that script, even with no bound
    // instance.
    Method_Create(method.get(), f.get(), nullptr);
    EXPECT_EQ(CallBuiltin("script_get_name", {method}).Text(), "scr_a");
    EXPECT_EQ(CallBuiltin("script_exists", {Ref(kScriptRef, scriptA)}).Real(), 1);
    EXPECT_EQ(CallBuiltin("script_exists", {"nope"}).error,
              "script_exists argument 1 incorrect type (string) expecting a Number (QBGI32)");
}

TEST_F(ResourceLookup, TimeLinesKeepTheirMomentsInStepOrder) {
    const restest::Call made = CallBuiltin("timeline_add", {});
    ASSERT_EQ(made.RefType(), kTimeLineRef);
    // The game data's tl_game holds index 0, so the new time line is 1, and its default name ends
    // in that index.
    const LocalValue t = Ref(kTimeLineRef, int32_t(made.RefIndex()));
    EXPECT_EQ(CallBuiltin("timeline_get_name", {t}).Text(), "__newtimeline" + std::to_string(made.RefIndex()));
    EXPECT_EQ(CallBuiltin("timeline_size", {t}).Real(), 0);
    EXPECT_EQ(CallBuiltin("timeline_max_moment", {t}).Real(), 0);
    // Added as 30, 10, 20 but kept as 10, 20, 30, so that moment 0 is step 10 and the largest step
    // is the last.
    for (double step : {30.0, 10.0, 20.0}) CallBuiltin("timeline_moment_add_script", {t, step, double(scriptA)});
    LocalValue method;
    Method_Create(method.get(), Ref(kScriptRef, scriptTwin).get(), nullptr);
    // Step 20 already has a moment, so the size stays 3 and its script becomes the twin. A method
    // is accepted in place of a script id.
    CallBuiltin("timeline_moment_add_script", {t, 20.0, method});
    EXPECT_EQ(CallBuiltin("timeline_size", {t}).Real(), 3);
    EXPECT_EQ(CallBuiltin("timeline_max_moment", {t}).Real(), 30);
    const CTimeLine* line = TimeLine_Get(int32_t(made.RefIndex()));
    EXPECT_EQ(line->GetMomentTime(0), 10);
    EXPECT_EQ(line->GetMomentTime(1), 20);
    EXPECT_EQ(CTimeLine::EntryScript(line->GetMomentEvent(1)), scriptTwin);
    // No moment lies at step 15, so nothing is cleared; clearing step 10 below leaves 20 and 30.
    CallBuiltin("timeline_moment_clear", {t, 15.0});
    EXPECT_EQ(CallBuiltin("timeline_size", {t}).Real(), 3);
    CallBuiltin("timeline_moment_clear", {t, 10.0});
    EXPECT_EQ(CallBuiltin("timeline_size", {t}).Real(), 2);

    // Deleting the first moves the others down.
    EXPECT_EQ(CallBuiltin("timeline_delete", {Ref(kTimeLineRef, 0)}).Real(), 1);
    // The time line made above had index 1 and now answers to 0 with its two moments. Refs taken
    // before a deletion can therefore name another time line, or none, as index 1 does next.
    EXPECT_EQ(CallBuiltin("timeline_size", {Ref(kTimeLineRef, 0)}).Real(), 2);
    const restest::Call gone = CallBuiltin("timeline_delete", {Ref(kTimeLineRef, 1)});
    EXPECT_EQ(gone.error, "Trying to delete non-existing timeline.");
    EXPECT_EQ(gone.Real(), 0);
    EXPECT_EQ(CallBuiltin("timeline_exists", {Ref(kTimeLineRef, 1)}).Real(), 0);
}

TEST_F(ResourceLookup, TagsByNameOrByIndexAndKind) {
    EXPECT_EQ(CallBuiltin("asset_has_tags", {"spr_a", "enemy"}).Real(), 1) << "from the game data";
    // A bare index could belong to any kind, so a number needs the asset type as a third argument;
    // a name does not.
    EXPECT_EQ(CallBuiltin("asset_add_tags", {3.0, "t"}).error, "asset_add_tags() - asset type argument is required");
    EXPECT_EQ(CallBuiltin("asset_add_tags", {3.0, "t", 1.0}).Real(), 1);
    EXPECT_EQ(CallBuiltin("asset_has_tags", {"spr_c", "t"}).Real(), 1);
    EXPECT_EQ(CallBuiltin("asset_add_tags", {"spr_c"}).error, "asset_add_tags() - wrong number of arguments");

    vhtest::ConsoleCapture console;
    // A tag that is neither text nor array raises no runtime error: the call returns 0 and writes
    // a line to the console.
    const restest::Call bad = CallBuiltin("asset_has_tags", {Ref(kSpriteRef, 3), 5.0, 1.0});
    EXPECT_EQ(bad.Real(), 0);
    EXPECT_TRUE(console.Contains("asset_has_tag: parameter 2 should be string or array of strings\n"));

    // An array with a number between two texts. Sprite 3 has "t" but not "enemy", so asking for
    // all tags fails and asking for any succeeds, despite the 7.
    LocalValue mixed;
    mixed->kind = KIND_ARRAY;
    mixed->arr = RValueArray::Create();
    const restest::Arg parts[] = {"t", 7.0, "enemy"};
    for (int k = 2; k >= 0; --k) {
        LocalValue v = restest::Value(parts[k]);
        RValue_SetArrayElement(mixed.get(), v.get(), nullptr, k);
    }
    EXPECT_EQ(CallBuiltin("asset_has_tags", {Ref(kSpriteRef, 3), mixed, 1.0}).Real(), 0) << "no enemy on spr_c";
    EXPECT_EQ(CallBuiltin("asset_has_any_tag", {Ref(kSpriteRef, 3), mixed, 1.0}).Real(), 1);

    EXPECT_EQ(RefArray(CallBuiltin("tag_get_asset_ids", {"t", 1.0}), kSpriteRef), (std::vector<int64_t>{3}));
    // With kind -1 the refs carry 0xFFFFFFFF as their type, so just the index, sprite 1, can be
    // told from them.
    EXPECT_EQ(RefArray(CallBuiltin("tag_get_asset_ids", {"enemy", -1.0}), 0xFFFFFFFFu), (std::vector<int64_t>{1}));
    const restest::Call names = CallBuiltin("tag_get_assets", {"t"});
    ASSERT_EQ(names.value.get()->arr->length, 1);
    EXPECT_STREQ(RValueString_Text(names.value.get()->arr->elements[0].str), "spr_c");

    // Without a type argument the ref's own type is not used, so nothing is removed and "t" is
    // still there on the next line. The name finds the sprite and removes it.
    EXPECT_EQ(CallBuiltin("asset_remove_tags", {Ref(kSpriteRef, 3), "t"}).Real(), 0) << "kind 255 names no table";
    EXPECT_EQ(CallBuiltin("asset_has_tags", {"spr_c", "t"}).Real(), 1);
    EXPECT_EQ(CallBuiltin("asset_remove_tags", {"spr_c", "t"}).Real(), 1);
    // An unknown name gives an empty array, so a caller can loop over the result without a check.
    EXPECT_EQ(CallBuiltin("asset_get_tags", {"nothing"}).value.get()->arr->length, 0);
    const restest::Call tags = CallBuiltin("asset_get_tags", {"spr_a"});
    ASSERT_EQ(tags.value.get()->arr->length, 1);
    EXPECT_STREQ(RValueString_Text(tags.value.get()->arr->elements[0].str), "enemy");
    // Index 1 with kind 1 is spr_a, whose one tag came from the game data; tags loaded from there
    // can be cleared like added ones.
    EXPECT_EQ(CallBuiltin("asset_clear_tags", {1.0, 1.0}).Real(), 1);
    EXPECT_EQ(CallBuiltin("asset_has_any_tag", {"spr_a", "enemy"}).Real(), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
