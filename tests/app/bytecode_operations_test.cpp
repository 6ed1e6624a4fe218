// Bytecode computing, comparing, branching and calling in a tool-written game run by the whole
// runner: each table row is a piece of code that leaves one value on the stack, stored into a
// global the test reads back; error rows run alone and check the recorded report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/shell/bytecode_game_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using vmtest::BytecodeGame;

// Success rows share one program and are read back from globals afterwards; rows that must report
// an error get a game each, since the error state and the last report belong to the whole run.
class BytecodeOperations : public BytecodeGame {
protected:
    void SetUp() override {
        BytecodeGame::SetUp();
        // The strings that the programs name in push.s. They must be in place before Load, and a
        // test that needs another one appends it first; the list is set afresh by each SetUp, so
        // such an addition lasts until the next one.
        texts = {"ab", "a", "b", "2.7", "40", "x", "2.5", "abc"};
    }

    // Runs every row's code in one Create event, row i storing into global "r<i>".
    template <class Row>
    void RunRows(const std::vector<Row>& rows) {
        std::string program;
        // pop.v.v takes a value of type v, so a row has to end with exactly one. Rows whose last
        // operation works on a v, or is not.s or neg.s, already leave one and need no conv.
        for (size_t i = 0; i < rows.size(); ++i) program += std::string(rows[i].code) + "\npop.v.v global.r" + std::to_string(i) + "\n";
        Load(program);
        EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    }
    // The temporary name lives until the lookup has returned, so its c_str() is valid for the
    // call.
    static const RValue* Row(size_t i) { return Global(("r" + std::to_string(i)).c_str()); }
    // Defined further down, because it needs the free function that compares NumberRow entries.
    template <class Rows>
    void ExpectNumbers(const Rows& rows);

    // Runs each program alone; its last report must contain the message.
    void ExpectReports(const std::vector<std::pair<const char*, const char*>>& rows) {
        for (const auto& [program, message] : rows) {
            SCOPED_TRACE(program);
            Load(program);
            EXPECT_TRUE(Core_State().errors.occurred);
            // The report may hold more than the message, so it is enough that the message occurs
            // in it.
            EXPECT_NE(std::string(Error_LastText()).find(message), std::string::npos) << Error_LastText();
            // A fresh game for each row keeps the error flag and report of one program from
            // satisfying the checks of the next. SetUp here is the override, so texts is filled
            // again as well.
            TearDown();
            SetUp();
        }
    }
};

// kind is that of the stored value, after the conversion to v: an int32 or a double arrives as
// KIND_NUMBER, an int64 keeps KIND_INT64 and a boolean KIND_BOOL.
struct NumberRow {
    const char* code;
    uint32_t kind;
    double value;  // int64 results are compared as doubles (exact for these)
};

double NumberOf(const RValue* v) {
    switch (RValue_Kind(v)) {
        case KIND_INT32: return v->i32;
        case KIND_INT64: return double(v->i64);
        // Booleans come here too: their value is held in real, like that of a number.
        default: return v->real;
    }
}

// The kind is compared as well as the value, since 3 as a number and 3 as an int64 would otherwise
// look the same. The reader is passed in as a pointer because Row is a protected member that this
// free function cannot name.
void ExpectNumbersOf(const std::vector<NumberRow>& rows, const RValue* (*row)(size_t)) {
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].code);
        EXPECT_EQ(RValue_Kind(row(i)), rows[i].kind);
        EXPECT_EQ(NumberOf(row(i)), rows[i].value);
    }
}

template <class Rows>
void BytecodeOperations::ExpectNumbers(const Rows& rows) {
    RunRows(rows);
    ExpectNumbersOf(rows, &BytecodeOperations::Row);
}

// The first type of a two-operand word is the right operand's (pushed last).
TEST_F(BytecodeOperations, ArithmeticByOperandTypes) {
    // rem is the whole quotient and mod the remainder. Both round toward zero: -7 by 2 gives -3
    // and -1. rem cuts its operands to integers first, so 7 by 2.5 is 7 / 2 = 3, where 7 / 2.5 =
    // 2.8 would give 2. mod on a double keeps the fraction: 5.5 by 2 leaves 1.5.
    const std::vector<NumberRow> rows = {
        {"push.i 7\npush.i 2\nrem.i.i\nconv.i.v", KIND_NUMBER, 3},
        {"push.i -7\npush.i 2\nrem.i.i\nconv.i.v", KIND_NUMBER, -3},
        {"push.d 7.9\npush.i 2\nrem.i.d\nconv.d.v", KIND_NUMBER, 3},
        {"push.l 7\npush.d 2.5\nrem.d.l\nconv.d.v", KIND_NUMBER, 3},
        {"push.d 7.5\npush.l 2\nrem.l.d\nconv.l.v", KIND_INT64, 3},
        {"push.i -7\npush.i 2\nmod.i.i\nconv.i.v", KIND_NUMBER, -1},
        {"push.d 5.5\npush.i 2\nmod.i.d\nconv.d.v", KIND_NUMBER, 1.5},
        {"push.l -7\npush.i 3\nmod.i.l\nconv.l.v", KIND_INT64, -1},
        {"push.d 1\npush.d 0\ndiv.d.d\nconv.d.v", KIND_NUMBER, INFINITY},
        {"push.i 7\npush.i 2\ndiv.i.i\nconv.i.v", KIND_NUMBER, 3},
        {"push.d 7\npush.i 2\ndiv.i.d\nconv.d.v", KIND_NUMBER, 3.5},
        {"push.i 5\nconv.i.v\npush.i 2\nsub.i.v", KIND_NUMBER, 3},
        {"push.l 9000000000\npush.i 2\nmul.i.l\nconv.l.v", KIND_INT64, 18000000000.0},
        {"push.l 2147483647\nconv.l.i\npush.i 1\nadd.i.i\nconv.i.v", KIND_NUMBER, -2147483648.0},
        {"push.d 1.5\npush.s \"2.7\"\nadd.s.d\nconv.d.v", KIND_NUMBER, 3.5},
        {"push.i 2\npush.s \"40\"\nadd.s.i\nconv.i.v", KIND_NUMBER, 42},
        // The most negative integer by -1: the quotient wraps to itself, the remainder is 0.
        {"push.l -2147483648\nconv.l.i\npush.i -1\ndiv.i.i\nconv.i.v", KIND_NUMBER, -2147483648.0},
        {"push.l -9223372036854775808\npush.i -1\nrem.i.l\nconv.l.v", KIND_INT64, -9223372036854775808.0},
        {"push.l -9223372036854775808\npush.i -1\nmod.i.l\nconv.l.v", KIND_INT64, 0},
        {"push.l -2147483648\nconv.l.i\npush.i -1\nmod.i.i\nconv.i.v", KIND_NUMBER, 0},
    };
    // A string added to a number counts as an integer: 1.5 + "2.7" is 1.5 + 2 = 3.5. Adding 1 to
    // the int32 2147483647 wraps to -2147483648, and dividing the double 1 by 0 gives infinity
    // without a report, unlike the integer division among the error rows.
    ExpectNumbers(rows);
}

TEST_F(BytecodeOperations, BitwiseShiftsAndUnaryOperations) {
    // Shift counts wrap at the operand's width: 65 on an int64 and 33 on an int32 both shift by 1,
    // so 1 becomes 2. shr keeps the sign, -8 to -4, unless the word carries 0x8000; then zeros
    // move in and 0xFFFFFFF8 becomes 0x7FFFFFFC, which is 2147483644.
    const std::vector<NumberRow> rows = {
        {"push.l 1\npush.l 65\nshl.l.l\nconv.l.v", KIND_INT64, 2},
        {"push.i -8\npush.i 1\nshr.i.i\nconv.i.v", KIND_NUMBER, -4},
        {"push.i -8\npush.i 1\nshr.i.i 0x8000\nconv.i.v", KIND_NUMBER, 2147483644},
        {"push.i 1\npush.i 33\nshl.i.i\nconv.i.v", KIND_NUMBER, 2},
        {"push.i 12\npush.i 10\nxor.i.i\nconv.i.v", KIND_NUMBER, 6},
        {"push.i 12\npush.i 10\nor.i.i\nconv.i.v", KIND_NUMBER, 14},
        {"push.d 6.9\npush.i 3\nand.i.d\nconv.d.v", KIND_NUMBER, 2},
        {"push.d 6\npush.i 1\nconv.i.b\nor.b.d\nconv.d.v", KIND_NUMBER, 7},
        {"push.i 1\nconv.i.b\npush.i 0\nconv.i.b\nor.b.b\nconv.b.v", KIND_BOOL, 1},
        {"push.i 1\nconv.i.b\npush.i 1\nconv.i.b\nxor.b.b\nconv.b.v", KIND_BOOL, 0},
        {"push.i 1\nconv.i.b\nnot.b\nconv.b.v", KIND_BOOL, 0},
        {"push.i 1\nconv.i.b\nconv.b.v\nnot.v", KIND_NUMBER, -2},
        {"push.i 5\nnot.i\nconv.i.v", KIND_NUMBER, -6},
        {"push.s \"2.5\"\nnot.s", KIND_NUMBER, -3},
        {"push.i 5\nneg.i\nconv.i.v", KIND_NUMBER, -5},
        {"push.s \"2.5\"\nneg.s", KIND_NUMBER, -2.5},
        {"push.l 4\nconv.l.v\nneg.v", KIND_INT64, -4},
        {"push.i 1\nconv.i.b\nconv.b.v\nneg.v", KIND_BOOL, -1},
    };
    // not depends on the type it is given: not.b turns true into 0, but not.v on a boolean inverts
    // the bits, so 1 becomes the number -2. not.s cuts "2.5" to 2 and gives -3, while neg.s keeps
    // the fraction. neg.v preserves the kind, which is why a boolean can hold -1. Bitwise
    // operations on a double cut it first: 6.9 and 3 is 6 and 3, so 2.
    ExpectNumbers(rows);
}

// A float or double beyond an integer's range, or NaN, converts to that integer's most negative
// value (a float to a double goes through a 64-bit integer); one in range truncates toward zero.
TEST_F(BytecodeOperations, RealsBeyondTheIntegersConvertToTheMostNegative) {
    // 0 / 0 on doubles gives NaN without a report, so it can serve as an ordinary operand.
    const std::string nan = "push.d 0\npush.d 0\ndiv.d.d\n";
    const std::string nanFloat = nan + "conv.d.f\n";
    // These strings must outlive the rows, which keep only pointers to their characters.
    const std::vector<std::string> codes = {
        "push.f -1e30\nconv.f.d\nconv.d.v",   nanFloat + "conv.f.d\nconv.d.v",
        "push.f -2.75\nconv.f.d\nconv.d.v",   "push.f 3e9\nconv.f.i\nconv.i.v",
        nanFloat + "conv.f.l\nconv.l.v",       "push.f -3e9\nconv.f.l\nconv.l.v",
        "push.d 1e19\nconv.d.l\nconv.l.v",    nan + "conv.d.i\nconv.i.v",
        "push.d -2147483648.9\nconv.d.i\nconv.i.v",
    };
    const double min64 = -9223372036854775808.0, min32 = -2147483648.0;
    // In the order of codes, with the kind held as a double and cast back below. The 64-bit step
    // shows in the third row, where -2.75 loses its fraction although both types are real. -3e9 is
    // out of range for an int32 but fits an int64, so it converts unchanged.
    const double expected[][2] = {{KIND_NUMBER, min64}, {KIND_NUMBER, min64}, {KIND_NUMBER, -2},
                                  {KIND_NUMBER, min32}, {KIND_INT64, min64}, {KIND_INT64, -3e9},
                                  {KIND_INT64, min64},  {KIND_NUMBER, min32}, {KIND_NUMBER, min32}};
    std::vector<NumberRow> rows;
    for (size_t i = 0; i < codes.size(); ++i) rows.push_back({codes[i].c_str(), uint32_t(expected[i][0]), expected[i][1]});
    ExpectNumbers(rows);
}

TEST_F(BytecodeOperations, StringsRepeatAndJoin) {
    // The count is pushed first and the string last. A count of 0 gives the empty string, and 2.9
    // is cut to 2 repeats.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"push.i 3\npush.s \"ab\"\nmul.s.i\nconv.s.v", "ababab"},
        {"push.i 0\npush.s \"ab\"\nmul.s.i\nconv.s.v", ""},
        {"push.d 2.9\npush.s \"ab\"\nmul.s.d\nconv.s.v", "abab"},
        {"push.s \"a\"\npush.s \"b\"\nadd.s.s\nconv.s.v", "ab"},
        {"push.s \"a\"\nconv.s.v\npush.s \"b\"\nconv.s.v\nadd.v.v", "ab"},
    };
    // RunRows reads nothing but a member named code, so this wrapper is enough to pass the pairs'
    // first halves.
    struct Code {
        const char* code;
    };
    std::vector<Code> codes;
    for (const auto& r : rows) codes.push_back({r.first});
    RunRows(codes);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Text(Row(i)), rows[i].second) << rows[i].first;
}

// "undef" pushes undefined: argument 5 of a run without arguments.
TEST_F(BytecodeOperations, ComparisonsWithTheRuntimesEpsilonAndMixedKinds) {
    // Numbers 1e-6 apart are equal, and therefore not less either; 1 and 1.1 are told apart. Two
    // infinities are equal although their difference is NaN, and NaN ne 1 is false, the reverse of
    // C++. Undefined equals itself but not 0. A string without a number is merely unequal to 5,
    // while "40" equals 40.
    const struct {
        const char* code;
        bool expected;
    } rows[] = {
        {"push.d 1\npush.d 1.000001\nset.d.d eq", true},
        {"push.d 1\npush.d 1.000001\nset.d.d lt", false},
        {"push.d 1\npush.d 1.1\nset.d.d lt", true},
        {"push.l 5\npush.i 5\nset.i.l eq", true},
        {"push.s \"abc\"\npush.i 5\nset.i.s eq", false},
        {"push.s \"abc\"\npush.i 5\nset.i.s ne", true},
        {"push.s \"40\"\npush.i 40\nset.i.s eq", true},
        {"push.s \"a\"\npush.s \"b\"\nset.s.s lt", true},
        {"push.s \"ab\"\npush.s \"ab\"\nset.s.s eq", true},
        {"push.v argscope.#5\npush.v argscope.#5\nset.v.v eq", true},
        {"push.v argscope.#5\npush.i 0\nconv.i.v\nset.v.v eq", false},
        {"push.v argscope.#5\npush.i 0\nconv.i.v\nset.v.v ne", true},
        {"push.d 1\npush.d 0\ndiv.d.d\npush.d 1\npush.d 0\ndiv.d.d\nset.d.d eq", true},
        {"push.d 0\npush.d 0\ndiv.d.d\npush.d 1\nset.d.d ne", false},
        {"push.i 1\nconv.i.b\npush.s \"TRUE\"\nset.s.b eq", true},
    };
    // Has to precede RunRows, which loads the game with the strings listed so far.
    texts.push_back("TRUE");
    std::vector<NumberRow> codes;
    std::vector<std::string> programs;
    for (const auto& r : rows) programs.push_back(std::string(r.code) + "\nconv.b.v");
    // Pointers are taken in a second loop, once programs has stopped growing: a push_back that
    // reallocates could move the characters they point at. Kind and value are unused here, as
    // RunRows needs only the code.
    for (const std::string& p : programs) codes.push_back({p.c_str(), 0, 0});
    RunRows(codes);
    for (size_t i = 0; i < programs.size(); ++i) {
        SCOPED_TRACE(rows[i].code);
        EXPECT_EQ(RValue_Kind(Row(i)), uint32_t(KIND_BOOL));
        EXPECT_EQ(Row(i)->real, rows[i].expected ? 1 : 0);
    }
}

TEST_F(BytecodeOperations, OperationErrorsAreReportedInTheRuntimesWords) {
    // The divisor is judged after conversion: 0.5 becomes 0 for rem, and 1e-11 counts as zero for
    // mod. Ordering "abc" against 5 reports an error where eq and ne only answer. mul on two
    // strings and shl on two booleans have no meaning for those types and end in the general
    // Execution Error. The call to array_create serves to put an array on the stack as an operand.
    ExpectReports({
        {"push.i 5\npush.d 0.5\nrem.d.i", "DoRem :: Divide by zero"},
        {"push.i 5\npush.d 1e-11\nmod.d.i", "DoMod :: Divide by zero"},
        {"push.i 5\npush.i 0\nmod.i.i", "DoMod :: Divide by zero"},
        {"push.i 1\npush.i 0\ndiv.i.i", "DoDiv :: Divide by zero"},
        {"push.s \"x\"\npush.i 1\nsub.i.s", "DoSub :: Execution Engine - Cannot operate on string type"},
        {"push.i 1\npush.s \"x\"\nconv.s.v\ndiv.v.i", "DoDiv :1: Execution Engine - Cannot operate on string type"},
        {"push.s \"abc\"\npush.i 5\nset.i.s lt", "unable to convert string \"abc\" to int64"},
        {"push.i 1\nconv.i.v\npush.v argscope.#5\nadd.v.v", "DoAdd :1: undefined value"},
        {"push.v argscope.#5\npush.i 1\nconv.i.v\nmul.v.v", "undefined value"},
        {"push.s \"a\"\npush.s \"b\"\nmul.s.s", "DoMul :: Execution Error"},
        {"push.i 1\nconv.i.b\npush.i 1\nconv.i.b\nshl.b.b", "DoShl :: Execution Error"},
        {"push.i 3\nconv.i.v\ncall.i array_create 1\npush.i 1\nconv.i.v\nset.v.v lt", "illegal array use"},
        {"push.v argscope.#5\nneg.v", "DoNeg :1: undefined value"},
        {"push.i 3\nconv.i.v\ncall.i array_create 1\nnot.v", "DoNot :: illegal array use"},
    });
}

// A report with a message the previous row's check cannot mistake for it: the conversion error is
// raised before the operation's own.
TEST_F(BytecodeOperations, AStringThatIsNoNumberReportsTheConversionFirst) {
    Load("push.s \"x\"\npush.i 1\nsub.i.s");
    // Compared whole, not searched for as in ExpectReports, so additional text before or after the
    // message would fail.
    EXPECT_STREQ(Error_LastText(), "DoSub :: Execution Engine - Cannot operate on string type");
    TearDown();
    SetUp();
    // The same string, now compared for equality with a number: the result is a plain 0 and the
    // program runs on to its store.
    Load("push.s \"x\"\nconv.s.v\npush.i 1\nconv.i.v\nset.v.v eq\nconv.b.v\npop.v.v global.r");
    EXPECT_FALSE(Core_State().errors.occurred) << "== with a string that holds no number is quiet: " << Error_LastText();
    EXPECT_EQ(Global("r")->real, 0);
}

// The condition is tested before the body, so the loop adds 0 to 99 and bf leaves it at i = 100.
// Both arms of the choice push one int32 and meet at store, where a single conv and pop serve
// either; the jump past big keeps the first arm from pushing a second value.
TEST_F(BytecodeOperations, BranchesLoopAndChoose) {
    // sum = 0; i = 0; while (i < 100) { sum += i; i += 1 }; flag = sum > 4000 ? 1 : 2
    Load(R"(
        push.i 0
        conv.i.v
        pop.v.v global.sum
        push.i 0
        conv.i.v
        pop.v.v global.i
    loop:
        push.v global.i
        push.i 100
        conv.i.v
        set.v.v lt
        bf done
        push.v global.sum
        push.v global.i
        add.v.v
        pop.v.v global.sum
        push.v global.i
        push.i 1
        conv.i.v
        add.v.v
        pop.v.v global.i
        b loop
    done:
        push.v global.sum
        push.i 4000
        conv.i.v
        set.v.v gt
        bt big
        push.i 2
        b store
    big:
        push.i 1
    store:
        conv.i.v
        pop.v.v global.flag
    )");
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("sum")->real, 4950);
    EXPECT_EQ(Global("flag")->real, 1);
}

// Sub-operation -1 checks an index and leaves it on the stack, so 31999, the largest accepted, can
// be stored afterwards. -10 likewise keeps the value it tests and puts a boolean above it, which
// is why popz.v follows each of those stores. -6 asks whether the unit's statics are set up and -7
// marks them so, turning the answer from 0 to 1. -2 replaces an array and an index with the
// element.
TEST_F(BytecodeOperations, BreakSubOperations) {
    Load(R"(
        push.i 31999
        break.e -1
        conv.i.v
        pop.v.v global.checked
        break.i -11 0x0E000005
        pop.v.v global.instanceRef
        break.i -11 0x03000002
        pop.v.v global.roomRef
        push.v argscope.#5
        break.e -10
        conv.b.v
        pop.v.v global.nullish
        popz.v
        push.i 2
        conv.i.v
        break.e -10
        conv.b.v
        pop.v.v global.notNullish
        popz.v
        break.e -6
        conv.b.v
        pop.v.v global.staticBefore
        break.e -7
        break.e -6
        conv.b.v
        pop.v.v global.staticAfter
        push.i 3
        conv.i.v
        call.i array_create 1
        pop.v.v global.arr
        push.v global.arr
        push.i 1
        break.e -2
        pop.v.v global.element
    )");
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("checked")->real, 31999);
    ASSERT_EQ(RValue_Kind(Global("instanceRef")), uint32_t(KIND_REF));
    // The upper 32 bits hold the type and the lower ones the index. The operand's top byte selects
    // the type: 0x0E000005 gives type 0x4000001 with index 5, and 0x03000002 gives 0x1000003 with
    // index 2.
    EXPECT_EQ(uint64_t(Global("instanceRef")->i64), (uint64_t(0x4000001) << 32) | 5);
    EXPECT_EQ(uint64_t(Global("roomRef")->i64), (uint64_t(0x1000003) << 32) | 2);
    EXPECT_EQ(Global("nullish")->real, 1);
    EXPECT_EQ(Global("notNullish")->real, 0);
    EXPECT_EQ(Global("staticBefore")->real, 0);
    EXPECT_EQ(Global("staticAfter")->real, 1);
    EXPECT_EQ(Global("element")->real, 0) << "array_create fills with 0";
}

// a[1][0] = 7 through pushac (element 1 made an array and pointed at) and popaf, read back with
// pushaf twice; an index past the end reads as an error report.
TEST_F(BytecodeOperations, NestedArrayElementsThroughBreak) {
    Load(R"(
        push.i 2
        conv.i.v
        call.i array_create 1
        pop.v.v global.arr
        push.i 7
        conv.i.v
        push.v global.arr
        push.i 1
        break.e -4
        push.i 0
        break.e -3
        push.v global.arr
        push.i 1
        break.e -2
        push.i 0
        break.e -2
        pop.v.v global.nested
    )");
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("nested")->real, 7);
    TearDown();
    SetUp();
    // The array is read straight from the stack, without a global. The report names the index
    // asked for and the length, 5 and 2.
    Load("push.i 2\nconv.i.v\ncall.i array_create 1\npush.i 5\nbreak.e -2\npop.v.v global.out");
    EXPECT_STREQ(Error_LastText(), "Variable Index [5] out of range [2]");
}

TEST_F(BytecodeOperations, BreakWithAndCallErrors) {
    // 32000 is the first index refused at the upper end, and -1 at the lower. The unknown
    // sub-operation -12 is reported as unsigned 32-bit hex, fffffff4. The with blocks have empty
    // bodies because pushenv itself must refuse the targets -5 and -7. callv takes the self value
    // first and the callee last, so here the bad callee is the -5 or the string on top.
    ExpectReports({
        {"push.i 32000\nbreak.e -1", "Array index must be < 32000"},
        {"push.i -1\nbreak.e -1", "Array index must be positive"},
        {"break.e -12", "Unhandled break instruction fffffff4"},
        {"push.i -5\npushenv end\nbody:\nend:\npopenv body", "Cannot use global in with statement"},
        {"push.i -7\npushenv end\nbody:\nend:\npopenv body", "Cannot use local in with statement"},
        {"call.i #100099 0", "call to non-existent script\n"},
        {"push.i -1\nconv.i.v\npush.i -5\nconv.i.v\ncallv.v 0", "attempting to call invalid function with script index -5"},
        {"push.i -1\nconv.i.v\npush.s \"a\"\nconv.s.v\ncallv.v 0", "Invalid callv target #2"},
    });
}

}  // namespace
}  // namespace VH_UNITY_ID
