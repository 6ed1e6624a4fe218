// The is_* tests, typeof, instanceof, is_instanceof, handle_parse and the conversions.
#include <cmath>
#include <limits>

#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/js_object.h"
#include "tests/builtins/type_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace typetest;
using valtest::Bool;
using valtest::I32;
using valtest::I64;
using valtest::Ref;

namespace {
// Calls the type built-ins by name and checks the kind, text, truth value or raised message that
// comes back. The fixture resets scripts, methods and data structure tables around each test, so
// ids start afresh and the tests can rely on them. Where an error is expected, the message is
// compared word for word; an empty message means nothing was raised. The constant is the upper
// half of a ds_map handle, with the container's index in the lower half.
constexpr uint32_t kDsMapRef = 0x2000002;

// Is only registered, so that a script id exists; no test here needs it to do anything.
RValue* Noop(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) { return result; }

class TypeTests : public TypeBuiltins {
protected:
    // Both pointers are null because the tests only look at what kind of value a method is.
    LocalValue MethodValue() {
        LocalValue m;
        Method_Create(m.get(), nullptr, nullptr);
        return m;
    }
};

TEST_F(TypeTests, KindTestsAndTypeof) {
    LocalValue method = MethodValue();
    RValue s = ObjectValue(Struct());
    // An instance is also an object value, yet is_struct must tell it apart from a plain struct.
    RValue instance = ObjectValue(Instance(100001));
    RValue handle = Ref(kDsMapRef, 0);
    LocalValue five = Str("5");
    // The kinds stay distinct: an int32 is not a real, and the string "5" is not numeric although
    // it reads as a number. A bool and a handle do count as numeric.
    const struct {
        const char* test;
        RValue value;
        bool expected;
    } cases[] = {
        {"is_struct", *method, true},   {"is_struct", instance, false}, {"is_struct", s, true},
        {"is_method", s, false},        {"is_method", *method, true},   {"is_numeric", handle, true},
        {"is_numeric", *five, false},   {"is_numeric", Bool(1), true},  {"is_handle", handle, true},
        {"is_real", I32(1), false},     {"is_int32", I32(1), true},     {"is_int64", I64(1), true},
        {"is_bool", Bool(0), true},     {"is_undefined", Undefined(), true}, {"is_string", *five, true},
    };
    for (const auto& c : cases) EXPECT_EQ(Yes(c.test, {c.value}), c.expected) << c.test << " " << valtest::TextOf(c.value);

    EXPECT_EQ(Text("typeof", {Num(1.5)}), "number");
    EXPECT_EQ(Text("typeof", {*method}), "method");
    EXPECT_EQ(Text("typeof", {s}), "struct");
    EXPECT_EQ(Text("typeof", {handle}), "ref");
    EXPECT_EQ(Text("typeof", {Bool(1)}), "bool");
    EXPECT_EQ(Raised("typeof", {valtest::Unset()}), "typeof : argument is unset");
}

TEST_F(TypeTests, IsCallableKnowsFunctionIds) {
    // This is the only script the test registers, so the id after it names nothing.
    int32_t script = Script("go", Noop);
    EXPECT_TRUE(Yes("is_callable", {Num(script)}));
    EXPECT_TRUE(Yes("is_callable", {Num(0)}));  // built-in 0
    EXPECT_FALSE(Yes("is_callable", {Num(script + 1)}));
    EXPECT_FALSE(Yes("is_callable", {Num(-1)}));
}

TEST_F(TypeTests, NanAndInfinityNeverRaise) {
    LocalValue word = Str("word"), number = Str("12abc"), empty = Str("");
    LocalValue array = ArrayOf({Num(1)});
    // Values that give no number count as NaN: a word, an empty string, undefined and an array.
    // "12abc" does not, as its leading digits are enough.
    const struct {
        RValue value;
        bool nan;
    } cases[] = {{*word, true},  {*number, false}, {*empty, true},  {Undefined(), true},
                 {*array, true}, {Num(std::nan("")), true}, {Num(1), false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Raised("is_nan", {c.value}), "");
        EXPECT_EQ(Yes("is_nan", {c.value}), c.nan) << valtest::TextOf(c.value);
    }
    EXPECT_EQ(Raised("is_infinity", {*word}), "");
    EXPECT_FALSE(Yes("is_infinity", {*word}));
    EXPECT_TRUE(Yes("is_infinity", {Num(-std::numeric_limits<double>::infinity())}));
    EXPECT_FALSE(Core_State().errors.suppressed) << "the suppression flag is put back";
}

RValue* Construct(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) { return result; }

TEST_F(TypeTests, InstanceofNamesTheConstructor) {
    EXPECT_EQ(Raised("instanceof", {}), "too many arguments to instanceof");
    EXPECT_EQ(RValue_Kind(Call("instanceof", {Num(5)}).get()), uint32_t(KIND_UNDEFINED));

    QBObjectBase* literal = Struct();
    Struct_InitObject(literal);
    EXPECT_EQ(Text("instanceof", {ObjectValue(literal)}), "struct");

    // The script is registered as "vhl_Script_Point"; instanceof must answer without the prefix.
    int32_t id = Script("Point", Construct);
    QBObjectBase* made = Struct();
    made->prototype = Script_GetStatics(id);  // what a constructor call gives its struct
    EXPECT_EQ(Text("instanceof", {ObjectValue(made)}), "Point");
    EXPECT_TRUE(Yes("is_instanceof", {ObjectValue(made), Num(id)}));
    EXPECT_FALSE(Yes("is_instanceof", {ObjectValue(literal), Num(id)}));

    EXPECT_EQ(Text("instanceof", {ObjectValue(Instance(100002))}), "instance");
    LocalValue method = MethodValue();
    EXPECT_EQ(Text("instanceof", {*method}), "function");
}

TEST_F(TypeTests, HandleParseAsksTheTables) {
    const auto parse = [](const char* text) {
        LocalValue t = Str(text);
        return Call("handle_parse", {*t});
    };
    EXPECT_EQ(RValue_Kind(parse("ref ds_map 0").get()), uint32_t(KIND_UNDEFINED)) << "no map yet";
    // The tables were emptied in SetUp, so the first map gets index 0, the one the parsed text
    // names.
    int32_t map = Ds_AddContainer(DS_KIND_MAP, new CDS_Map());
    ASSERT_EQ(map, 0);
    LocalValue handle = parse("ref ds_map 0");
    ASSERT_EQ(RValue_Kind(handle.get()), uint32_t(KIND_REF));
    // The type sits in the upper 32 bits and the index in the lower 32, so map 0 is
    // 0x0200000200000000.
    EXPECT_EQ(uint64_t(handle->i64), uint64_t(kDsMapRef) << 32);
    // In turn: no "ref" word, no index, an unknown type, a list that does not exist although map 0
    // does, and a negative instance id.
    for (const char* bad : {"ds_map 0", "ref ds_map", "ref nothing 0", "ref ds_list 0", "ref instance -5"})
        EXPECT_EQ(RValue_Kind(parse(bad).get()), uint32_t(KIND_UNDEFINED)) << bad;
    // Text after the index is ignored, and the reference is accepted although this test makes no
    // layer 7.
    EXPECT_EQ(RValue_Kind(parse("ref layer 7 trailing").get()), uint32_t(KIND_REF));
}

TEST_F(TypeTests, ConversionsKeepTheirErrors) {
    LocalValue word = Str("word");
    EXPECT_EQ(Raised("real", {*word}), "unable to convert string \"word\" to number");
    EXPECT_EQ(Raised("ptr", {Undefined()}), "PTR argument is undefined");
    // With errors suppressed the call returns, so its result can be checked. The flag is global
    // and must be cleared again, or later checks for raised errors would see none.
    Core_State().errors.suppressed = true;
    EXPECT_EQ(RValue_Kind(Call("real", {*word}).get()), uint32_t(KIND_UNDEFINED)) << "a failed conversion gives no number";
    Core_State().errors.suppressed = false;
    // Finite reals beyond the 64-bit range saturate toward their sign; NaN gives 0.
    const struct {
        double real;
        int64_t expected;
    } int64Cases[] = {{-4e12, -4000000000000},
                      {1e19, INT64_MAX},
                      {9223372036854775808.0, INT64_MAX},
                      {9223372036854774784.0, 9223372036854774784},
                      {-1e19, INT64_MIN},
                      {-9223372036854775808.0, INT64_MIN},
                      {1e300, INT64_MAX},
                      {NAN, 0}};
    // 9223372036854775808 is 2^63, one more than INT64_MAX, and a plain C++ cast of it is
    // undefined. The next double below is 1024 less and converts exactly. -2^63 is INT64_MIN
    // itself, so it needs no clamping.
    for (const auto& c : int64Cases) {
        LocalValue big = Call("int64", {Num(c.real)});
        EXPECT_EQ(RValue_Kind(big.get()), uint32_t(KIND_INT64)) << c.real;
        EXPECT_EQ(big->i64, c.expected) << c.real;
    }
    EXPECT_TRUE(Yes("bool", {I32(2)}));
    // ptr reads its string as hexadecimal even without a prefix: "ff" gives 255.
    LocalValue hex = Str("ff");
    LocalValue p = Call("ptr", {*hex});
    EXPECT_EQ(RValue_Kind(p.get()), uint32_t(KIND_PTR));
    EXPECT_EQ(reinterpret_cast<intptr_t>(p->ptr), 255);
}
}  // namespace
}  // namespace VH_UNITY_ID
