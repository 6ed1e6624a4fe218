// The call gate and the argument readers, run inside a registered handler so messages carry its name.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/engine_exception.h"
#include "runner/core/rvalue_array.h"
#include "tests/core/convert_test_util.h"
#include "tests/core/error_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using valtest::I32;
using valtest::Num;
using valtest::Ref;
using valtest::Str;
using valtest::Undefined;

namespace {
// A handler is a plain function pointer and cannot carry captures, so the body of the current test
// is parked here and Handler forwards to it.
std::function<void(RValue*, int, RValue*)> g_body;
void Handler(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { g_body(result, argc, args); }

// "unused" takes row 0 so that "test_fn" gets id 1, the id passed to the gate by Call and by the
// tests that call it directly. The base class is set up first and torn down last, so its error
// state surrounds the whole life of the table.
class CallGate : public errtest::ErrorState {
protected:
    void SetUp() override {
        ErrorState::SetUp();
        Builtin_FreeTable();
        Builtin_Register("unused", Handler, 0);
        Builtin_Register("test_fn", Handler, -1);
    }
    void TearDown() override {
        Builtin_FreeTable();
        ErrorState::TearDown();
    }
    // Runs body inside "test_fn" with the given arguments.
    static void Call(std::initializer_list<RValue> values, std::function<void(RValue*, int, RValue*)> body) {
        g_body = std::move(body);
        // Room for eight values, so a test may pass at most eight. The gate takes an array of
        // pointers to the arguments, while the body receives them as one contiguous array.
        RValue copies[8];
        RValue* pointers[8];
        int n = 0;
        for (const RValue& v : values) {
            copies[n] = v;
            pointers[n] = &copies[n];
            ++n;
        }
        RValue result = Undefined();
        Builtin_CallByIndex(nullptr, nullptr, &result, n, 1, pointers);
        // The body may have stored a value that owns memory, so the result is released here.
        RValue_Destroy(&result);
    }
    // The message the body raised ("" when none).
    static std::string Raised(std::initializer_list<RValue> values, std::function<void(RValue*, int, RValue*)> body) {
        // The flag is cleared first because the verdict below rests on it: text left by an earlier
        // call must not count as a new message.
        Core_State().errors.occurred = false;
        Call(values, std::move(body));
        return Core_State().errors.occurred ? Error_LastText() : "";
    }
};
}  // namespace

TEST_F(CallGate, ResultIsUndefinedDuringTheCallAndItsStringReleased) {
    LocalValue held = Str("held before");
    // The copy brings the string's count to 2. The gate has to release the old result before the
    // handler runs, so afterwards only the reference in held remains and the count is 1.
    RValue result;
    RValue_CopyInit(&result, held.get());
    EXPECT_EQ(held->str->refCount.load(), 2);
    g_body = [&](RValue* r, int argc, RValue* args) {
        EXPECT_EQ(r->kind, uint32_t(KIND_UNDEFINED));
        EXPECT_EQ(r->i64, 0);
        EXPECT_EQ(argc, 1);
        EXPECT_EQ(args[0].real, 5.0);
        EXPECT_STREQ(Builtin_CurrentName(), "test_fn");
        RValue_AssignReal(r, 9);
    };
    RValue five = Num(5);
    RValue* args[] = {&five};
    // The gate returns the same result pointer it was given.
    EXPECT_EQ(Builtin_CallByIndex(nullptr, nullptr, &result, 1, 1, args), &result);
    EXPECT_EQ(held->str->refCount.load(), 1);
    EXPECT_EQ(result.real, 9.0);
    EXPECT_EQ(Core_State().exec.currentBuiltin, nullptr);
}

TEST_F(CallGate, CurrentBuiltinIsRestoredWhenTheHandlerThrows) {
    // With this set, the raise leaves the body as a QBVHLException and passes through the gate,
    // which must still put the current built-in back to null on the way out.
    Error_SetVariableTablesExist(true);
    EXPECT_THROW(Call({}, [](RValue*, int, RValue*) { Error_Raise("inside"); }), QBVHLException);
    EXPECT_EQ(Core_State().exec.currentBuiltin, nullptr);
}

TEST_F(CallGate, IndexOutsideTheTableIsRefused) {
    // Starts as 3 to show that a refused call also overwrites the result with undefined. Two rows
    // are registered, so 7 and -1 both lie outside the table.
    RValue result = Num(3);
    Builtin_CallByIndex(nullptr, nullptr, &result, 0, 7, nullptr);
    EXPECT_EQ(result.kind, uint32_t(KIND_UNDEFINED));
    EXPECT_STREQ(Error_LastText(), "Unknown built-in function 7");
    Builtin_CallByIndex(nullptr, nullptr, &result, 0, -1, nullptr);
    EXPECT_STREQ(Error_LastText(), "Unknown built-in function -1");
}

TEST_F(CallGate, InstanceContextCheckNamesTheBuiltin) {
    EXPECT_EQ(Raised({}, [](RValue*, int, RValue*) { Builtin_CheckInstanceContext(nullptr); }),
              "test_fn() must be called in an instance context");
    // Outside a call there is no current built-in, so the message falls back to "Unknown
    // Function".
    Builtin_CheckInstanceContext(nullptr);
    EXPECT_STREQ(Error_LastText(), "Unknown Function() must be called in an instance context");
}

TEST_F(CallGate, NumberReaders) {
    LocalValue twelve = Str("12"), minus = Str("-12"), big = Str("123456789012"), word = Str("abc");
    // Numeric text is accepted by these readers, and a reference gives its index.
    Call({*twelve, *minus, Num(-1.9), Num(3e9), I32(-7), *big, Ref(0x1000005, 4)}, [](RValue*, int argc, RValue* a) {
        EXPECT_EQ(Arg_GetInt32(a, argc, 0), 12);
        EXPECT_EQ(Arg_GetReal(a, argc, 0), 12.0);
        EXPECT_EQ(Arg_GetFloat(a, argc, 1), -12.0f);
        // The fraction is cut toward zero, so -1.9 becomes -1. The unsigned reader on the next
        // line gives the same value wrapped to 32 bits, 0xFFFFFFFF.
        EXPECT_EQ(Arg_GetInt32(a, argc, 2), -1);
        EXPECT_EQ(Arg_GetUInt32(a, argc, 2), 0xFFFFFFFFu);
        // 3e9 is above the signed 32-bit maximum of 2147483647 but fits an unsigned one, so it
        // must not pass through a signed int on the way.
        EXPECT_EQ(Arg_GetUInt32(a, argc, 3), 3000000000u);
        EXPECT_EQ(Arg_GetInt64(a, argc, 4), -7);
        EXPECT_EQ(Arg_GetInt64(a, argc, 5), 123456789012);
        EXPECT_EQ(Arg_GetInt32(a, argc, 6), 4);
        EXPECT_EQ(Arg_GetNumberOrPointer(a, argc, 4), -7);
    });
    EXPECT_FALSE(Core_State().errors.occurred);
    // The integer reader refuses the text "-12", although the float reader above accepts it, and
    // returns 0 along with the error. The tag at the end of the message differs by reader, and the
    // 64-bit reader has none.
    EXPECT_EQ(Raised({*minus}, [](RValue*, int argc, RValue* a) { EXPECT_EQ(Arg_GetInt32(a, argc, 0), 0); }),
              "test_fn argument 1 incorrect type (string) expecting a Number (QBGI32)");
    EXPECT_EQ(Raised({*word}, [](RValue*, int argc, RValue* a) { Arg_GetReal(a, argc, 0); }),
              "test_fn argument 1 incorrect type (string) expecting a Number (QBGR)");
    EXPECT_EQ(Raised({Num(1), *word}, [](RValue*, int argc, RValue* a) { Arg_GetInt64(a, argc, 1); }),
              "test_fn argument 2 incorrect type (string) expecting a Number");
}

TEST_F(CallGate, ArgumentsPastTheCountReadAsUndefined) {
    // Index 3 is reported as argument 4, since this reader counts from 1 in its message.
    EXPECT_EQ(Raised({Num(1)}, [](RValue*, int argc, RValue* a) { EXPECT_EQ(Arg_GetReal(a, argc, 3), 0.0); }),
              "test_fn argument 4 incorrect type (undefined) expecting a Number (QBGR)");
    // Undefined is a valid false for the bool reader, so a missing argument raises nothing here.
    EXPECT_EQ(Raised({Num(1)}, [](RValue*, int argc, RValue* a) { EXPECT_FALSE(Arg_GetBool(a, argc, 1)); }), "");
}

TEST_F(CallGate, NumberingFollowsEachReader) {
    // The array and callable readers print the zero-based index after "::", while the struct and
    // pointer readers below print it counted from 1. Each message is compared as a whole, so the
    // difference must be kept.
    EXPECT_EQ(Raised({Num(1)}, [](RValue*, int argc, RValue* a) { EXPECT_EQ(Arg_GetArray(a, argc, 0, false), nullptr); }),
              "test_fn :: argument 0 is not an array");
    EXPECT_EQ(Raised({}, [](RValue*, int argc, RValue* a) { EXPECT_EQ(Arg_GetCallable(a, argc, 0, nullptr, nullptr), nullptr); }),
              "test_fn :: argument 0 is neither a method or a function");
    EXPECT_EQ(Raised({Num(1)}, [](RValue*, int argc, RValue* a) { Arg_GetStruct(a, argc, 0); }),
              "test_fn argument 1 incorrect type (number) needs to be a struct");
    EXPECT_EQ(Raised({Num(1)}, [](RValue*, int argc, RValue* a) { Arg_GetPointer(a, argc, 0); }),
              "test_fn argument 1 incorrect type (number) expecting a Pointer");

    RValue arr = valtest::Unset();
    RValue one = Num(1);
    RValue_SetArrayElement(&arr, &one, nullptr, 0);
    // The last parameter of Arg_GetArray asks for an array that may be changed. The flagged array
    // is therefore returned when it is false, and refused with null and an error when it is true.
    arr.arr->flags |= ARRAY_FLAG_IMMUTABLE;
    EXPECT_EQ(Raised({arr}, [](RValue*, int argc, RValue* a) { EXPECT_NE(Arg_GetArray(a, argc, 0, false), nullptr); }), "");
    EXPECT_EQ(Raised({arr}, [](RValue*, int argc, RValue* a) { EXPECT_EQ(Arg_GetArray(a, argc, 0, true), nullptr); }),
              "test_fn :: argument 0 cannot be an immutable array");
}

// A handler whose container cannot grow reports a runtime error and the game goes on.
TEST_F(CallGate, AFailedContainerGrowthIsARuntimeError) {
    const std::string expected = "Memory allocation failed: test_fn() could not get the memory it asked for";
    EXPECT_EQ(Raised({}, [](RValue*, int, RValue*) { throw std::bad_alloc(); }), expected);
    EXPECT_EQ(Raised({}, [](RValue*, int, RValue*) {
                  std::vector<RValue> v;
                  // Asking for more than max_size throws std::length_error, which is not a
                  // std::bad_alloc. The gate has to turn both into the same message.
                  v.reserve(v.max_size() + 1);
              }),
              expected);
    EXPECT_EQ(Core_State().exec.currentBuiltin, nullptr);
    // An ordinary call afterwards must run without an error, which shows that the failure left
    // nothing behind in the gate.
    EXPECT_EQ(Raised({Num(2)}, [](RValue* r, int argc, RValue* a) { RValue_AssignReal(r, Arg_GetReal(a, argc, 0)); }), "");
}

// A callable made from a number lives in nursery memory after whatever the handler read before it.
TEST_F(CallGate, CallableFromANumberIsAligned) {
    Call({Num(12), Num(0), Num(123456)}, [](RValue*, int argc, RValue* a) {
        // Two digits and the terminator end at an offset that is not a multiple of the RValue
        // alignment, so the callable made next needs padding in front of it.
        EXPECT_STREQ(Arg_GetString(a, argc, 0), "12");  // 3 bytes of nursery text
        const RValue* method = Arg_GetCallable(a, argc, 1, nullptr, nullptr);
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(method) % alignof(RValue), 0u);
        EXPECT_EQ(RValue_Kind(method), uint32_t(KIND_OBJECT));
        // Seven more bytes of text push the position off alignment again before the second
        // callable is made.
        EXPECT_STREQ(Arg_GetString(a, argc, 2), "123456");
        const RValue* again = Arg_GetCallable(a, argc, 1, nullptr, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(again) % alignof(RValue), 0u);
    });
    EXPECT_FALSE(Core_State().errors.occurred);
}

TEST_F(CallGate, BoolAndStringReaders) {
    RValue nanBool = valtest::Bool(std::nan(""));
    LocalValue text = Str("hi");
    Call({nanBool, Num(0.5), Ref(1, 1), Undefined(), *text, Num(12), I32(-3)}, [](RValue*, int argc, RValue* a) {
        // A bool holding NaN reads as true, while 0.5 on the next line reads as false. A reference
        // is true whatever its index, and undefined is false.
        EXPECT_TRUE(Arg_GetBool(a, argc, 0));
        EXPECT_FALSE(Arg_GetBool(a, argc, 1));
        EXPECT_TRUE(Arg_GetBool(a, argc, 2));
        EXPECT_FALSE(Arg_GetBool(a, argc, 3));
        EXPECT_STREQ(Arg_GetString(a, argc, 4), "hi");
        EXPECT_STREQ(Arg_GetString(a, argc, 5), "12");
        EXPECT_STREQ(Arg_GetString(a, argc, 6), "-3");
        // Undefined is turned into text without an error, unlike the unset value below, which
        // raises one and still yields an empty string rather than null.
        EXPECT_STREQ(Arg_GetString(a, argc, 3), "undefined");
    });
    EXPECT_FALSE(Core_State().errors.occurred);
    EXPECT_EQ(Raised({valtest::Unset()}, [](RValue*, int argc, RValue* a) { EXPECT_STREQ(Arg_GetString(a, argc, 0), ""); }),
              "test_fn argument 1 incorrect type (unknown) expecting a String (QBGS)");
}

TEST_F(CallGate, ReferenceReaders) {
    constexpr uint32_t kSprite = 0x1000001, kBuffer = 0x8000001;
    // Slot 1 is null to stand for a missing resource. The array is static so that the lambdas can
    // use it without a capture, as can the constants above.
    static void* table[3] = {&table, nullptr, &table};
    Call({Ref(kSprite, 2), Num(1)}, [](RValue*, int argc, RValue* a) {
        // The raw form packs the type into the upper 32 bits and the index into the lower 32. A
        // plain number has no type part, so 1 comes back as 1.
        EXPECT_EQ(Arg_GetRefRaw(a, argc, 0, kSprite, false), int64_t((uint64_t(kSprite) << 32) | 2));
        EXPECT_EQ(Arg_GetRefRaw(a, argc, 1, kSprite, false), 1);
        // Index 2 is below the count of 3 and its slot is not null, so it passes.
        EXPECT_EQ(Arg_GetRefIndex(a, argc, 0, kSprite, 3, table), 2);
    });
    EXPECT_FALSE(Core_State().errors.occurred);
    // A reference of another type gives -1, and the message names both the type found and the type
    // wanted.
    EXPECT_EQ(Raised({Ref(kBuffer, 2)}, [](RValue*, int argc, RValue* a) { EXPECT_EQ(Arg_GetRefRaw(a, argc, 0, kSprite, false), -1); }),
              "test_fn argument 1 incorrect type (buffer) expecting a sprite");
    // Passing true as the last argument lets undefined through without an error.
    EXPECT_EQ(Raised({Undefined()}, [](RValue*, int argc, RValue* a) { Arg_GetRefRaw(a, argc, 0, kSprite, true); }), "");
    EXPECT_EQ(Raised({Undefined()}, [](RValue*, int argc, RValue* a) { Arg_GetRefRaw(a, argc, 0, 0x1000010, false); }),
              "test_fn argument 1 incorrect type (undefined) expecting a unknown");
    // Index 1 is below 3, but its slot is null, and that is reported with the same text as an
    // index out of range. The index is still returned.
    EXPECT_EQ(Raised({Ref(kSprite, 1)}, [](RValue*, int argc, RValue* a) {
                  EXPECT_EQ(Arg_GetRefIndex(a, argc, 0, kSprite, 3, table), 1);
              }),
              "test_fn argument 1 invalid reference to (sprite) - requested 1 max is 3");
    EXPECT_EQ(Raised({Ref(kSprite, 9)}, [](RValue*, int argc, RValue* a) {
                  // Here the predicate decides instead of a table: 9 < 5 is false, so the
                  // reference is refused, and the message has no maximum to give. With
                  // allowInvalid below, the same refusal raises nothing.
                  Arg_GetRefValidated(a, argc, 0, kSprite, [](int32_t i) { return i < 5; });
              }),
              "test_fn argument 1 invalid reference to (sprite) - requested 9");
    EXPECT_EQ(Raised({Ref(kSprite, 9)}, [](RValue*, int argc, RValue* a) {
                  Arg_GetRefValidated(a, argc, 0, kSprite, [](int32_t i) { return i < 5; }, {.allowInvalid = true});
              }),
              "");
}
}  // namespace VH_UNITY_ID
