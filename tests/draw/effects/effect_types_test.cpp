// Effect types from the data file's descriptions, from "<type>_info" globals and from the naming
// rules, and the defaults they give an FX object's host, made through fx_create as game code does.
#include <cmath>
#include <string>
#include <vector>

#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "tests/draw/effects/effects_fixture.h"
#include "tests/support/console_capture.h"
#include "tests/support/process_memory.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/chunk_builder.h"
#include "tools/gamedata/gamedata_writer.h"

namespace VH_UNITY_ID {

namespace {
using namespace fxtest;
using vhgfx::CallResult;
using vhgfx::Num;

// Does nothing and sets no methods on the struct. It exists so that a script effect finds a
// constructor under its name; without one fx_create returns -1, as the naming rule test shows for
// "_effect_rain".
RValue* vhl_Script_Empty(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) { return result; }

// Three records, each for a different path: a description with nine parameter entries, one of them
// the bare number 5; one without its own "name"; and one whose text is not JSON.
const char* kParams = R"([{"name": "_effect_params", "description": {
    "name": "_effect_params", "displayname": "Params", "type": "effect", "parameters": [
      {"name": "g_Tint", "type": "float", "elements": 4, "defaults": [1, 0.5, 0.25, 1]},
      {"name": "g_Amount", "type": "float", "elements": 1, "default": 0.5},
      {"name": "g_Flags", "type": "bool", "elements": 2, "defaults": [true, false]},
      {"name": "g_Count", "type": "int", "elements": 1, "defaults": [3, 4]},
      {"name": "g_Short", "type": "int", "elements": 3, "defaults": [7]},
      {"name": "g_Tex", "type": "sampler", "elements": 1, "default": "no_such_sprite"},
      5,
      {"name": "g_Untyped", "elements": 1, "default": 9},
      {"name": "g_NoDefaults", "type": "float", "elements": 2}]}},
  {"name": "_effect_nameless", "description": {"type": "effect", "parameters": [{"name": "a", "type": "float"}]}},
  {"name": "_effect_bad", "description": "{not json"}])";

class EffectTypes : public EffectsTest {
protected:
    // The constructors carry the same names as the records in kParams, since a script effect's
    // target is looked up by that name when an FX object is made.
    void SetUp() override {
        EffectsTest::SetUp();
        AddConstructor("_effect_params", vhl_Script_Empty);
        AddConstructor("_effect_nameless", vhl_Script_Empty);
        AddConstructor("_effect_bad", vhl_Script_Empty);
    }
    // Gives NAN when the value is no array or is too short. NAN equals nothing, so a comparison
    // with it fails instead of reading past the elements. A negative index is not checked.
    static double Element(const RValue* v, int i) {
        return RValue_Kind(v) == KIND_ARRAY && i < v->arr->length ? RValue_ToReal(&v->arr->elements[i]) : NAN;
    }
};

TEST_F(EffectTypes, DescriptionsFromTheDataFileGiveTheHostItsDefaults) {
    // Capturing starts before the game does, because the descriptions are parsed during the start
    // and the message would otherwise be missed.
    vhtest::ConsoleCapture console;
    StartGame(Game("[]", kParams));
    EXPECT_TRUE(console.Contains("Malformed parameter in filter/effect _effect_params\n"));
    CallResult fx = FxCall("fx_create", {Text("_effect_params")});
    ASSERT_EQ(fx.error, "");
    EffectInstance* instance = EffectInstance_From(fx.value.get());
    ASSERT_NE(instance, nullptr);
    const EffectType* type = instance->Type();
    EXPECT_EQ(type->displayName, "Params");
    // Nine entries less the bare 5. Later entries move up by one, which is why g_Untyped is found
    // at index 6 below.
    ASSERT_EQ(type->parameters.size(), 8u) << "the malformed parameter is skipped";
    QBObjectBase* host = instance->Host();

    const RValue* tint = host->FindMember("g_Tint");
    // More than one element makes the member an array of that length; a single element, as in
    // g_Amount, is stored as a plain number.
    ASSERT_EQ(RValue_Kind(tint), KIND_ARRAY);
    EXPECT_EQ(tint->arr->length, 4);
    EXPECT_EQ(RValue_Kind(&tint->arr->elements[1]), KIND_NUMBER);
    EXPECT_EQ(Element(tint, 1), 0.5);
    EXPECT_EQ(host->FindMember("g_Amount")->real, 0.5);
    const RValue* flags = host->FindMember("g_Flags");
    ASSERT_EQ(RValue_Kind(flags), KIND_ARRAY);
    // A bool parameter is stored as 32-bit integers, true as 1 and false as 0.
    EXPECT_EQ(RValue_Kind(&flags->arr->elements[0]), KIND_INT32);
    EXPECT_EQ(flags->arr->elements[0].i32, 1);
    EXPECT_EQ(flags->arr->elements[1].i32, 0);
    // A scalar takes the first of several defaults; a short list is filled up with zeros.
    EXPECT_EQ(host->FindMember("g_Count")->i32, 3);
    const RValue* shortList = host->FindMember("g_Short");
    EXPECT_EQ(Element(shortList, 0), 7);
    EXPECT_EQ(Element(shortList, 2), 0);
    EXPECT_EQ(RValue_Kind(host->FindMember("g_Tex")), KIND_INT32);
    EXPECT_EQ(host->FindMember("g_Tex")->i32, -1) << "a sampler naming no sprite";
    // A parameter without "type" has no storage, so its default is not applied.
    EXPECT_EQ(type->parameters[6].kind, EFFECT_VALUE_NONE);
    EXPECT_EQ(host->FindMember("g_Untyped"), nullptr);
    // The parameter still counts among the type's eight, but without a default the host gets no
    // member for it, so a lookup on the host gives null.
    EXPECT_EQ(host->FindMember("g_NoDefaults"), nullptr);
    EXPECT_EQ(host->FindMember("vhAffectsSingleLayerOnly")->i32, 0);
    CallResult name = FxCall("fx_get_name", {fx.value});
    ASSERT_EQ(RValue_Kind(name.value.get()), KIND_STRING);
    EXPECT_STREQ(RValueString_Text(name.value->str), "_effect_params");
}

TEST_F(EffectTypes, ADescriptionWithoutANameKeepsItsRegisteredNameAndBadJsonLeavesAnEmptyType) {
    vhtest::ConsoleCapture console;
    StartGame(Game("[]", kParams));
    // Bad JSON in the data file is only reported on the console, and the start goes on. The same
    // fault in an info global raises an error instead.
    EXPECT_TRUE(console.Contains("JSON parse error")) << console.Text();
    const EffectType* nameless = EffectsManager::GetType("_effect_nameless");
    EXPECT_EQ(nameless->name, "_effect_nameless");
    EXPECT_EQ(nameless->kind, EFFECT_KIND_SCRIPT);
    EXPECT_EQ(nameless->target, "_effect_nameless");
    // The failed record still leaves a registered type, with no kind and no parameters. If it were
    // absent, the naming rules would make "_effect_bad" a script effect, and its constructor does
    // exist.
    const EffectType* bad = EffectsManager::GetType("_effect_bad");
    EXPECT_EQ(bad->kind, EFFECT_KIND_NONE);
    EXPECT_TRUE(bad->parameters.empty());
    CallResult fx = FxCall("fx_create", {Text("_effect_bad")});
    EXPECT_EQ(fx.error, "");
    EXPECT_EQ(fx.value->real, -1) << "a type of no kind makes no FX object";
}

TEST_F(EffectTypes, AnInfoGlobalDescribesATypeOnItsFirstLookup) {
    // The game starts without any effect descriptions, so what is known about "_effect_glow" can
    // come only from the global set below.
    StartGame(Game("[]"));
    AddConstructor("_effect_glow", vhl_Script_Empty);
    Variable_GlobalObject()->SetMemberString(
        "_effect_glow_info",
        R"({"name": "_effect_glow", "type": "effect", "parameters": [{"name": "g_Strength", "type": "float", "elements": 1, "default": 2}]})",
        7);
    // The capture begins after the global is set and just before fx_create, so the message must
    // come from the lookup and not from setting the text.
    vhtest::ConsoleCapture console;
    CallResult fx = FxCall("fx_create", {Text("_effect_glow")});
    ASSERT_TRUE(EffectsManager::IsEffectInstance(fx.value.get())) << fx.error;
    EXPECT_TRUE(console.Contains("Info string found for filter/effect \"_effect_glow\":\n{\"name\""));
    EXPECT_EQ(FxCall("fx_get_parameter", {fx.value, Text("g_Strength")}).value->real, 2);

    // Text that is not JSON raises and leaves an empty type registered.
    Variable_GlobalObject()->SetMemberString("_effect_broken_info", "{oops", 7);
    CallResult broken = FxCall("fx_create", {Text("_effect_broken")});
    EXPECT_EQ(broken.error, "JSON parse error");
    // This call does not go through FxCall, so an error raised again would escape the test. The
    // type left by the failed lookup answers instead.
    EXPECT_EQ(EffectsManager::GetType("_effect_broken")->kind, EFFECT_KIND_NONE);
}

// A name beginning with "_effect_" or "effect_" is a script effect whose target is the name
// itself. The other names here become filters whose target is the name with "_shader" added.
TEST_F(EffectTypes, NamesWithoutADescriptionFollowTheNamingRules) {
    StartGame(Game("[]"));
    const struct {
        const char* name;
        int32_t kind;
        const char* target;
    } cases[] = {{"_filter_invert", EFFECT_KIND_FILTER, "_filter_invert_shader"},
                 {"effect_snow", EFFECT_KIND_SCRIPT, "effect_snow"},
                 {"_effect_rain", EFFECT_KIND_SCRIPT, "_effect_rain"},
                 {"anything", EFFECT_KIND_FILTER, "anything_shader"}};
    for (const auto& c : cases) {
        const EffectType* type = EffectsManager::GetType(c.name);
        EXPECT_EQ(type->kind, c.kind) << c.name;
        EXPECT_EQ(type->target, c.target) << c.name;
    }
    // Neither shader nor script exists: no FX object, and no error.
    for (const char* name : {"nothing", "_effect_rain"}) {
        // GetType gives a type for both names, yet making the object also needs the target:
        // "nothing" would need the shader "nothing_shader", and "_effect_rain" a script, which
        // this test never adds.
        CallResult fx = FxCall("fx_create", {Text(name)});
        EXPECT_EQ(fx.error, "") << name;
        EXPECT_EQ(fx.value->real, -1) << name;
    }
}

// Value counts past what any parameter holds, directly and through a product past 32 bits: the
// parameter is refused by name and the rest of the description loads.
TEST_F(EffectTypes, AParameterAskingForTooManyValuesIsSkipped) {
    AddConstructor("_effect_huge", vhl_Script_Empty);
    vhtest::ConsoleCapture console;
    // The value count is elements times arraysize. g_Long asks for 4,000,000. g_Wrap asks for
    // 2^32, which would be 0 in 32 bits and slip under the limit. g_Last asks for 4 * 16384 =
    // 65536, exactly the limit, and is accepted.
    StartGame(Game("[]", R"([{"name": "_effect_huge", "description": {"type": "effect", "parameters": [
      {"name": "g_Long", "type": "float", "elements": 4, "arraysize": 1000000, "defaults": [1]},
      {"name": "g_Wrap", "type": "int", "elements": 65536, "arraysize": 65536, "defaults": [1]},
      {"name": "g_Last", "type": "float", "elements": 4, "arraysize": 16384, "defaults": [2]}]}}])"));
    for (const char* name : {"g_Long", "g_Wrap"})
        EXPECT_TRUE(console.Contains(std::string("Parameter \"") + name +
                                     "\" of filter/effect _effect_huge has more than 65536 values; skipped\n"))
            << name << ": " << console.Text();
    CallResult fx = FxCall("fx_create", {Text("_effect_huge")});
    ASSERT_EQ(fx.error, "");
    EffectInstance* instance = EffectInstance_From(fx.value.get());
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->Type()->parameters.size(), 1u);
    const RValue* last = instance->Host()->FindMember("g_Last");
    ASSERT_EQ(RValue_Kind(last), KIND_ARRAY);
    // The one default given fills the first element, and the array still gets its full length.
    EXPECT_EQ(last->arr->length, 65536);
    EXPECT_EQ(Element(last, 0), 2);
    EXPECT_EQ(instance->Host()->FindMember("g_Long"), nullptr);
}

// A type described again replaces the one before; an FX object made from the old one keeps it, and
// replaced types nothing points at are given back, so loading descriptions again holds no more memory.
TEST_F(EffectTypes, ReplacedTypesAreKeptOnlyWhileFxObjectsUseThem) {
    AddConstructor("_effect_wide", vhl_Script_Empty);
    StartGame(Game("[]", R"([{"name": "_effect_wide", "description": {"type": "effect", "parameters": [
      {"name": "g_Old", "type": "float", "elements": 1, "default": 3}]}}])"));
    // fx must stay in scope to the end: it holds the object that old points into, and with it the
    // first version of the type.
    CallResult fx = FxCall("fx_create", {Text("_effect_wide")});
    ASSERT_EQ(fx.error, "");
    EffectInstance* old = EffectInstance_From(fx.value.get());
    ASSERT_NE(old, nullptr);

    GameDataWriter w;
    ChunkBuilder& c = w.Add(GameData_Tag("FEDS"));
    c.U32(0);
    c.I32(1);
    const ChunkBuilder::Label record = c.NewLabel();
    // The record's position is not known yet, so a reference is written here and Bind settles
    // where it points. The record itself is a name followed by a description.
    c.Ref(record);
    c.Bind(record);
    c.String("_effect_wide");
    // 65536 values of half a MiB, every load.
    c.String(R"({"type": "effect", "parameters": [{"name": "g_Wide", "type": "float", "elements": 65536,
        "defaults": [1]}]})");
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    // The peak must be reset first, or VmHWM would still show the highest use of earlier tests in
    // this process. Where it cannot be reset, the rest of the test is skipped.
    if (!vhtest::ResetPeakResident()) GTEST_SKIP() << "no /proc/self/clear_refs";
    const long before = vhtest::StatusKiB("VmRSS:");
    // Each load makes 65536 doubles, 512 KiB. If every replaced type were kept, 400 loads would
    // hold about 200 MiB, well over the 64 MiB allowed below.
    for (int i = 0; i < 400; ++i) EffectsManager::LoadChunk(file, *file.Find(GameData_Tag("FEDS")));
    const long peak = vhtest::StatusKiB("VmHWM:");
    ASSERT_GT(before, 0);
    // A sanitizer's allocator holds freed blocks back for a while, so only the plain one shows it.
    if (!vhtest::kSanitized) {
        EXPECT_LT(peak - before, 64 * 1024) << "peak " << peak << " KiB, before " << before << " KiB";
    }
    EXPECT_EQ(EffectsManager::GetType("_effect_wide")->parameters.at(0).name, "g_Wide");
    // The old object still reads g_Old with its default 3, although the name now leads to a type
    // with g_Wide. Giving back a type that is in use would leave this pointer dangling.
    ASSERT_EQ(old->Type()->parameters.size(), 1u);
    EXPECT_EQ(old->Type()->parameters[0].name, "g_Old");
    EXPECT_EQ(old->Type()->parameters[0].defaults, std::vector<double>{3});
}

// "FEDS" with one good record and records whose offsets point outside the chunk or the file.
TEST_F(EffectTypes, RecordsWithBadOffsetsMakeNoTypeAndTheRestLoad) {
    GameDataWriter w;
    ChunkBuilder& c = w.Add(GameData_Tag("FEDS"));
    c.U32(0);
    // Three offsets follow the count, and messages number the records from 0: record 0 is good,
    // record 1 points far outside, and record 2 is in place but has a bad description.
    c.I32(3);
    const ChunkBuilder::Label good = c.NewLabel();
    c.Ref(good);
    c.U32(0x7FFFFFF0u);  // far outside
    const ChunkBuilder::Label badText = c.NewLabel();
    c.Ref(badText);
    c.Bind(good);
    c.String("_effect_good");
    c.String(R"({"type": "effect"})");
    c.Bind(badText);
    c.String("_effect_badtext");
    // Stands where the description's reference belongs, so the record and its name can be read but
    // its text cannot.
    c.U32(0x7FFFFFF0u);
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    vhtest::ConsoleCapture console;
    EffectsManager::LoadChunk(file, *file.Find(GameData_Tag("FEDS")));
    EXPECT_TRUE(console.Contains("record 1 lies outside the chunk")) << console.Text();
    EXPECT_TRUE(console.Contains("record 2 has a bad name or description")) << console.Text();
    EXPECT_EQ(EffectsManager::GetType("_effect_good")->kind, EFFECT_KIND_SCRIPT);
    // An empty type from the record would have no such target, so this tells a skipped record from
    // one registered without its description.
    EXPECT_EQ(EffectsManager::GetType("_effect_badtext")->target, "_effect_badtext")
        << "not registered from the record: the naming rule made it";

    // A count that does not fit the chunk reads nothing.
    GameDataWriter w2;
    ChunkBuilder& c2 = w2.Add(GameData_Tag("FEDS"));
    c2.U32(0);
    // The chunk ends right after this count. A thousand 4-byte offsets would need 4000 more bytes,
    // so the count has to be checked against the chunk's size before any offset is read.
    c2.I32(1000);
    const GameDataFile file2 = GameDataFile::FromBytes(w2.Finish());
    // Drops the messages of the first chunk, so the check below sees only what the second load
    // prints.
    console.Clear();
    EffectsManager::LoadChunk(file2, *file2.Find(GameData_Tag("FEDS")));
    EXPECT_TRUE(console.Contains("1000 records do not fit the chunk")) << console.Text();
}

}  // namespace
}  // namespace VH_UNITY_ID
