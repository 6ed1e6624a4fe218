/*
 * Round-trips script values through Json_StringifyValue and Json_ParseToRValue and pins the exact
 * text in between. The fixture sets up the collector's globals before each test and keeps
 * hand-made structs as roots until TearDown, so they survive from being built to being compared.
 * Values that JSON has no form for travel as strings that open with an at-sign marker, and the
 * tests check both directions. The later tests cover refused text, values that contain themselves,
 * and the same writer reached through the built-in table.
 */
#include <cmath>
#include <string>

#include "runner/core/builtin_table.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/struct_members.h"
#include "runner/core/json/json_bridge.h"
#include "tests/sys/sys_test_util.h"

namespace VH_UNITY_ID {

using systest::Num;
using systest::Str;
using systest::TextOf;

namespace {
class JsonBridge : public ::testing::Test {
protected:
    void SetUp() override { GC_InitGlobals(); }

    // A struct value kept alive as a collector root for the test.
    LocalValue NewStruct() {
        LocalValue v;
        RValue_InitNewStruct(v.get());
        v->flags = 0;
        GC_AddRoot(v->obj);
        rooted_.push_back(v->obj);
        return v;
    }
    void TearDown() override {
        // The test's own locals are already destroyed when this runs. The raw pointers in rooted_
        // are still good because each object stays a root until this call.
        for (QBObjectBase* o : rooted_) GC_RemoveRoot(o);
    }
    static std::string Stringify(const RValue* v) {
        // The text is a heap block that the caller must release with VH_FREE, so it is copied into
        // a std::string first.
        char* text = Json_StringifyValue(v);
        std::string s = text;
        VH_FREE(text);
        return s;
    }

private:
    std::vector<QBObjectBase*> rooted_;
};

// The kind is a parameter because a KIND_REF value keeps its payload in the same i64 field as an
// integer.
RValue Int64(int64_t i, uint32_t kind = KIND_INT64) {
    RValue v;
    v.i64 = i;
    v.flags = 0;
    v.kind = kind;
    return v;
}
}  // namespace

TEST_F(JsonBridge, NestedStructRoundTrips) {
    // The inner struct is stored twice, in the list and as a member of outer. That is sharing, not
    // a cycle, so the expected text spells it out in full both times.
    LocalValue inner = NewStruct();
    RValue half = Num(0.5);
    Struct_SetMember(inner->obj, "half", &half);
    LocalValue array;
    RValue one = Num(1);
    LocalValue word = Str("two");
    RValue_SetArrayElement(array.get(), &one, nullptr, 0);
    RValue_SetArrayElement(array.get(), word.get(), nullptr, 1);
    RValue_SetArrayElement(array.get(), inner.get(), nullptr, 2);
    LocalValue outer = NewStruct();
    // A third has no finite decimal form. The sixteen digits in the text are enough to read back
    // the identical double, so the check below can use exact equality.
    RValue third = Num(1.0 / 3.0);
    LocalValue text = Str("q\"uote");
    Struct_SetMember(outer->obj, "third", &third);
    Struct_SetMember(outer->obj, "text", text.get());
    Struct_SetMember(outer->obj, "list", array.get());
    Struct_SetMember(outer->obj, "inner", inner.get());

    std::string json = Stringify(outer.get());
    EXPECT_EQ(json, "{\"third\":0.3333333333333333,\"text\":\"q\\\"uote\",\"list\":[1,\"two\",{\"half\":0.5}],"
                    "\"inner\":{\"half\":0.5}}");
    LocalValue back;
    ASSERT_TRUE(Json_ParseToRValue(back.get(), json.c_str()));
    ASSERT_EQ(back->kind, uint32_t(KIND_OBJECT));
    // NewStruct did not make this object, so the fixture does not root it. It is rooted here and
    // released by hand at the end.
    GC_AddRoot(back->obj);
    EXPECT_EQ(Struct_GetMember(back->obj, "third")->real, 1.0 / 3.0);
    EXPECT_EQ(TextOf(Struct_GetMember(back->obj, "text")), "q\"uote");
    RValue* list = Struct_GetMember(back->obj, "list");
    ASSERT_EQ(list->kind, uint32_t(KIND_ARRAY));
    ASSERT_EQ(list->arr->length, 3);
    EXPECT_EQ(TextOf(&list->arr->elements[1]), "two");
    EXPECT_EQ(Struct_GetMember(list->arr->elements[2].obj, "half")->real, 0.5);
    EXPECT_EQ(Stringify(back.get()), json);
    GC_RemoveRoot(back->obj);
}

TEST_F(JsonBridge, MarkersCarryWhatJsonCannot) {
    struct Case {
        RValue value;
        const char* json;
    };
    LocalValue at = Str("@nan@");
    LocalValue atat = Str("@@x");
    LocalValue plainAt = Str("@home");
    // Large integers are written as sixteen hex digits of their two's complement form, so -(2^60)
    // becomes f000000000000000. Strings get one extra leading at sign only if they could be taken
    // for a marker or an escaped string: "@nan@" becomes "@@nan@" and "@@x" becomes "@@@x", while
    // "@home" stays as it is.
    const Case cases[] = {
        {Num(NAN), "\"@nan@\""},
        {Num(INFINITY), "\"@inf@\""},
        {Num(-INFINITY), "\"@-inf@\""},
        {Int64(INT64_MAX), "\"@i64@7fffffffffffffff\""},
        {Int64(-(int64_t(1) << 60)), "\"@i64@f000000000000000\""},
        {Int64(int64_t(0x0800000100000003), KIND_REF), "\"@ref@0800000100000003\""},
        {*at, "\"@@nan@\""},
        {*atat, "\"@@@x\""},
        {*plainAt, "\"@home\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Stringify(&c.value), c.json);
        LocalValue back;
        ASSERT_TRUE(Json_ParseToRValue(back.get(), c.json)) << c.json;
        EXPECT_EQ(back->kind, c.value.kind) << c.json;
        if (c.value.kind == KIND_STRING) EXPECT_EQ(TextOf(back.get()), TextOf(&c.value));
        else if (c.value.kind == KIND_NUMBER) EXPECT_EQ(std::isnan(back->real), std::isnan(c.value.real)) << c.json;
        else EXPECT_EQ(back->i64, c.value.i64) << c.json;
    }
    // 2^53 is written as plain digits, while -(2^60) above gets the marker although a double holds
    // it exactly too. Being exact as a double is therefore not what decides the form.
    RValue exact = Int64(int64_t(1) << 53);
    EXPECT_EQ(Stringify(&exact), "9007199254740992");
}

TEST_F(JsonBridge, BadTextAndPlainValues) {
    LocalValue out;
    // These cover text cut off early, a trailing comma, empty text and extra text after a complete
    // value.
    for (const char* bad : {"{", "[1,]", "", "tru", "{\"a\":1} x"}) EXPECT_FALSE(Json_ParseToRValue(out.get(), bad)) << bad;
    EXPECT_FALSE(Json_ParseToRValue(out.get(), nullptr));
    ASSERT_TRUE(Json_ParseToRValue(out.get(), " null "));
    EXPECT_EQ(out->kind, uint32_t(KIND_UNDEFINED));
    ASSERT_TRUE(Json_ParseToRValue(out.get(), "true"));
    EXPECT_EQ(out->kind, uint32_t(KIND_BOOL));
    // The number does not fit in 32 bits and still reads as KIND_NUMBER: plain digits do not turn
    // into an integer kind.
    ASSERT_TRUE(Json_ParseToRValue(out.get(), "12345678901"));
    EXPECT_EQ(out->kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(out->real, 12345678901.0);
}

// What RFC 8259 refuses and json-c's strict mode takes, and the edges of what it allows.
TEST_F(JsonBridge, OnlyPlainJsonIsRead) {
    LocalValue out;
    // Raw control characters inside a string are refused, though their escaped forms are fine, and
    // a form feed does not count as white space around a value.
    for (const char* bad :
         {"{'a':0}", "['a']", "NaN", "[-NaN]", "Infinity", "[-Infinity]", "-01", "[01]", "1.", "[2.e3]", "[.5]", "[1e]",
          "[-]", "+1", "[\"a\tb\"]", "[\"a\nb\"]", "\"\x01\"", "[\"\\x\"]", "[\"\\u12\"]", "[\"abc]", "{\"a\" 1}",
          "{\"a\":1,}", "{a:1}", "[1 2]", "\f[]", "[]\f", " ", "[\"a\",]", "{,}", "[,1]", "truex", "nul"})
        EXPECT_FALSE(Json_ParseToRValue(out.get(), bad)) << bad;
    for (const char* good : {"-0", "0.5", "-1.25e-3", "1E+2", "[]", "{}", " [ 1 , { \"a\" : [ ] } ] ", "\"\\/\\b\\u00e9\"",
                             "\"caf\xc3\xa9\"", "{\"a\":{\"b\":[true,false,null]}}", "\r\n\t\"x\""})
        EXPECT_TRUE(Json_ParseToRValue(out.get(), good)) << good;
    // The escape for U+00E9 is decoded into its two UTF-8 bytes, C3 A9.
    ASSERT_TRUE(Json_ParseToRValue(out.get(), "\"\\u00e9\\n\""));
    EXPECT_EQ(std::string(RValueString_Text(out->str)), "\xc3\xa9\n");
}

TEST_F(JsonBridge, StructInsideItselfTerminates) {
    LocalValue s = NewStruct();
    RValue one = Num(1);
    Struct_SetMember(s->obj, "n", &one);
    // The inner occurrence is met while the struct is still being written, so it becomes null. The
    // visited set must be empty again once the call returns.
    Struct_SetMember(s->obj, "self", s.get());
    EXPECT_EQ(Stringify(s.get()), "{\"n\":1,\"self\":null}");
    EXPECT_EQ(VisitedSet_Count(), 0);

    LocalValue array;
    RValue_SetArrayElement(array.get(), &one, nullptr, 0);
    RValue_SetArrayElement(array.get(), array.get(), nullptr, 1);
    EXPECT_EQ(Stringify(array.get()), "[1,null]");
    array->arr->elements[1] = Num(0);  // break the cycle before release
}

TEST_F(JsonBridge, StringifyBuiltin) {
    // Emptying the table first makes the JSON rows start at index 0, and the call below relies on
    // the stringify row being the first one registered.
    Builtin_FreeTable();
    JsonFunctions_Register();
    LocalValue arg = Str("@inf@");
    RValue* args[] = {arg.get()};
    RValue result;
    RValue_InitUnset(&result);
    Builtin_CallByIndex(nullptr, nullptr, &result, 1, 0, args);
    EXPECT_EQ(TextOf(&result), "\"@@inf@\"");
    RValue_Destroy(&result);
    Builtin_FreeTable();
}
}  // namespace VH_UNITY_ID
