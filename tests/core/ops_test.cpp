/*
 * Runs arithmetic on RValues, in place and with a separate result, and compares kind, text and
 * raised message with tables of expected values. Apply picks the function for a table row,
 * RaisedBy returns the message the call raised ("" for none), and Describe joins kind and text so
 * that one string comparison checks both. The operations write into their left operand, so a row's
 * left value is first copied into a LocalValue and the table stays usable for the comparison
 * afterwards.
 */
#include "runner/core/rvalue_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "tests/core/convert_test_util.h"

namespace VH_UNITY_ID {

using namespace valtest;

namespace {
// The failure messages print the operation as its position here, from 0 for ADD to 4 for MOD.
enum Op { ADD, SUB, MUL, DIV, MOD };

// The result, or the untouched left value after an error, is left in a; b is only read.
void Apply(Op op, RValue* a, const RValue* b) {
    switch (op) {
    case ADD: RValue_AddAssign(a, b); break;
    case SUB: RValue_SubAssign(a, b); break;
    case MUL: RValue_MulAssign(a, b); break;
    case DIV: RValue_DivAssign(a, b); break;
    case MOD: RValue_ModAssign(a, b); break;
    }
}

// Kind and text of a value, e.g. "int32 3".
std::string Describe(const RValue& v) {
    // Indexed by kind number, so the order must follow the kinds: the messages expected below show
    // string as type 1, undefined as 5 and int32 as 7.
    static const char* names[] = {"number", "string", "array", "ptr", "vec3", "undefined", "struct", "int32",
                                  "vec4", "vec44", "int64", "accessor", "null", "bool", "iterator", "ref"};
    // A kind of 16 or more has no entry in the table and reads as "unset" instead of indexing past
    // its end.
    uint32_t k = RValue_Kind(&v);
    return std::string(k < 16 ? names[k] : "unset") + " " + TextOf(v);
}
}  // namespace

// Both operands decide the result kind. Two int32 stay int32 and truncate towards zero (7 / 2 is
// 3, -7 % 2 is -1), an int64 on either side of an int32 widens to int64, and a number on either
// side gives a number (7 / 2.0 is 3.50). Integer overflow wraps: 65536 * 65536 is 2^32, which
// leaves 0 in 32 bits. Two bools add up to a number, not to a bool or an int32.
TEST(Ops, ArithmeticKeepsOrWidensKinds) {
    // Declared before the table so that the strings outlive the rows that use them. Subtracting
    // from "5" converts it to a number, while a count times "ab" repeats the text: 3 gives
    // "ababab", and 0 or -1 gives an empty string.
    LocalValue five = Str("5"), ab = Str("ab"), one = Str("1");
    const struct {
        RValue a;
        Op op;
        RValue b;
        const char* result;
    } cases[] = {
        {I32(7), DIV, I32(2), "int32 3"},
        {I32(-7), MOD, I32(2), "int32 -1"},
        {I32(7), DIV, Num(2.0), "number 3.50"},
        {I32(1), ADD, I64(2), "int64 3"},
        {I32(2147483647), ADD, I32(1), "int32 -2147483648"},
        {I32(5), SUB, I64(7), "int64 -2"},
        {I32(3), ADD, Num(0.5), "number 3.50"},
        {I32(3), ADD, Bool(1), "int32 4"},
        {I64(1), ADD, Num(0.5), "number 1.50"},
        {I64(INT64_MAX), ADD, I32(1), "int64 -9223372036854775808"},
        {Bool(1), ADD, Bool(1), "number 2"},
        {Num(1.5), ADD, I32(2), "number 3.50"},
        {*five, SUB, Num(2), "number 3"},
        {*five, SUB, *one, "number 4"},
        {*five, DIV, I32(2), "number 2.50"},
        {*five, MOD, Num(3), "number 2"},
        {Num(3), MUL, *ab, "string ababab"},
        {I32(0), MUL, *ab, "string "},
        {I64(-1), MUL, *ab, "string "},
        {Bool(1), MUL, *ab, "string ab"},
        {I32(65536), MUL, I32(65536), "int32 0"},
        {I32(3), MUL, I64(1LL << 40), "int64 3298534883328"},
        {I64(3), MUL, I32(-2), "int64 -6"},
        {I32(3), MUL, Num(0.5), "number 1.50"},
        {Num(5), DIV, Num(0), "number inf"},
        {I64(-7), DIV, I32(2), "int64 -3"},
        {I64(-7), MOD, I64(2), "int64 -1"},
        {I32(7), MOD, I64(4), "int64 3"},
        {Num(-7.5), MOD, Num(2), "number -1.50"},
        {I32(7), MOD, Num(2.5), "number 2"},
        {I32(INT32_MIN), DIV, I32(-1), "int32 -2147483648"},
        {I32(INT32_MIN), MOD, I32(-1), "int32 0"},
        {I64(INT64_MIN), DIV, I64(-1), "int64 -9223372036854775808"},
        {I64(INT64_MIN), MOD, I32(-1), "int64 0"},
        {I32(9), DIV, I32(-1), "int32 -9"},
    };
    for (const auto& c : cases) {
        LocalValue a(c.a);
        // An unexpected error shows up as its text here instead of ending the loop, so the
        // remaining rows still run.
        std::string raised = RaisedBy([&] { Apply(c.op, a.get(), &c.b); });
        EXPECT_EQ(raised, "") << Describe(c.a) << " op " << c.op << " " << Describe(c.b);
        EXPECT_EQ(Describe(*a), c.result) << Describe(c.a) << " op " << c.op << " " << Describe(c.b);
    }
}

// A failed operation must raise the exact message and keep its left operand. Zero divisors raise
// for both integer kinds, but for numbers only in the modulus, since 5.0 / 0.0 gives inf in the
// table above; a NaN divisor counts as zero there. Repeating works only with the count on the
// left, so "ab" * 3 is an invalid type.
TEST(Ops, ErrorsLeaveTheLeftOperand) {
    LocalValue ab = Str("ab"), five = Str("5"), abc = Str("abc");
    // The pointer value 0x10 appears in the expected messages as sixteen hex digits.
    RValue undef = Undefined(), arr = Make(KIND_ARRAY), ptr = Make(KIND_PTR, 0x10);
    const struct {
        RValue a;
        Op op;
        RValue b;
        const char* message;
    } cases[] = {
        {*ab, MUL, I32(3), "invalid type for *= lhs=ab (type=1), rhs=3 (type=7)"},
        {*five, ADD, I32(2), "unable to add a number to string"},
        {I32(5), MOD, I32(0), "unable to mod by 0"},
        {I64(5), MOD, I32(0), "unable to mod by 0"},
        {Num(5), MOD, Num(0), "unable to mod by 0"},
        {Num(5), MOD, Num(NAN), "unable to mod by 0"},
        {I64(5), DIV, I64(0), "divide by zero"},
        {I32(5), DIV, I32(0), "divide by zero"},
        {I32(5), DIV, I64(0), "divide by zero"},
        {undef, ADD, Num(1), "invalid type for += lhs=undefined (type=5), rhs=1 (type=0)"},
        {undef, SUB, Num(1), "invalid type for -= lhs=undefined (type=5), rhs=1 (type=0)"},
        {undef, DIV, I32(1), "invalid type for /= lhs=undefined (type=5), rhs=1 (type=7)"},
        {undef, MOD, I32(1), "invalid type for %= lhs=undefined (type=5), rhs=1 (type=7)"},
        {Num(1), DIV, ptr, "invalid type for /= lhs=1 (type=0), rhs=0000000000000010 (type=3)"},
        {I32(1), MOD, ptr, "invalid type for %= lhs=1 (type=7), rhs=0000000000000010 (type=3)"},
        {arr, MUL, Num(2), "invalid type for *= lhs=\"Warning: recursive array found\" (type=2), rhs=2 (type=0)"},
        {Make(KIND_VEC3), ADD, *ab, "invalid type for += lhs= (type=4), rhs=ab (type=1)"},
        {*abc, SUB, Num(1), "unable to convert string \"abc\" to number"},
        {Num(1), ADD, undef, "REAL argument incorrect type undefined"},
        {I32(1), ADD, undef, "I32 argument is undefined"},
    };
    for (const auto& c : cases) {
        LocalValue a(c.a);
        EXPECT_EQ(RaisedBy([&] { Apply(c.op, a.get(), &c.b); }), c.message);
        // Subtracting from a string is exempt: for "abc" - 1 only the message is checked, not what
        // the left operand holds afterwards.
        if (c.op != SUB || RValue_Kind(&c.a) != KIND_STRING) {
            EXPECT_EQ(Describe(*a), Describe(c.a)) << c.message;
        }
    }
}

// The same left value is added to once as int and once as real. The int form keeps int32 and int64
// and wraps (2147483647 + 1 is -2147483648), while the real form turns the result into a number,
// 2147483647.50. A bool becomes a number in both.
TEST(Ops, IntAndRealForms) {
    LocalValue s = Str("x");
    const struct {
        RValue a;
        int32_t n;
        double x;
        const char* withInt;
        const char* withReal;
    } cases[] = {
        {I32(2147483647), 1, 0.5, "int32 -2147483648", "number 2147483647.50"},
        {I64(4), -5, 0.25, "int64 -1", "number 4.25"},
        {Bool(1), 2, 0.5, "number 3", "number 1.50"},
        {Num(0.5), 1, 1, "number 1.50", "number 1.50"},
    };
    for (const auto& c : cases) {
        // Two copies, because each form overwrites its left operand.
        LocalValue a(c.a), b(c.a);
        RValue_AddAssignInt(a.get(), c.n);
        RValue_AddAssignReal(b.get(), c.x);
        EXPECT_EQ(Describe(*a), c.withInt);
        EXPECT_EQ(Describe(*b), c.withReal);
    }
    EXPECT_EQ(RaisedBy([&] { RValue_AddAssignInt(s.get(), 1); }), "unable to add a number to string");
    EXPECT_EQ(RaisedBy([&] { RValue_AddAssignReal(s.get(), 1); }), "unable to add a number to string");
    RValue undef = Undefined();
    // The int 4 is reported as type 0, a number, although the caller passed an integer.
    EXPECT_EQ(RaisedBy([&] { RValue_AddAssignInt(&undef, 4); }), "invalid type for += lhs=undefined (type=5), rhs=4 (type=0)");
    RValue flagged = I32(1);
    flagged.kind |= 0x1000000;  // the Int form switches on the whole kind word
    // With the extra bit set, the kind word no longer equals the plain int32 kind, so the add
    // raises instead of giving 2. Only the presence of an error is checked, not its text.
    EXPECT_NE(RaisedBy([&] { RValue_AddAssignInt(&flagged, 1); }), "");
}

TEST(Ops, BinaryFormsLeaveOperandsAlone) {
    LocalValue a = Str("ab"), b = Str("cd");
    RValue r;
    RValue_Add(&r, a.get(), b.get());
    EXPECT_EQ(Describe(r), "string abcd");
    EXPECT_EQ(Describe(*a), "string ab");
    // Lets go of the string before r is reused; the later results are plain numeric values that
    // hold no reference.
    RValue_Destroy(&r);

    RValue seven = I32(7), two = I32(2);
    RValue_AddInt(&r, &seven, 1);
    EXPECT_EQ(Describe(r), "int32 8");
    // A real operand turns the int32 into a number, where the int form just above kept int32.
    RValue_AddReal(&r, &seven, 0.5f);
    EXPECT_EQ(Describe(r), "number 7.50");
    RValue_Sub(&r, &seven, &two);
    EXPECT_EQ(Describe(r), "int32 5");
    RValue_SubInt(&r, &seven, 2);  // the int comes as a number value
    EXPECT_EQ(Describe(r), "number 5");
    RValue_SubReal(&r, &seven, 0.5);
    EXPECT_EQ(Describe(r), "number 6.50");
    RValue_Mul(&r, &seven, &two);
    EXPECT_EQ(Describe(r), "int32 14");
    RValue_MulReal(&r, &seven, 2);
    EXPECT_EQ(Describe(r), "number 14");
    // Divides as reals, so 7 / 2 is 3.50 and not the 3 that two int32 would give.
    RValue_DivReal(&r, &seven, 2);
    EXPECT_EQ(Describe(r), "number 3.50");
    // It was the left operand of each call since its creation, so an in-place write by one of them
    // would show here.
    EXPECT_EQ(Describe(seven), "int32 7");
}

// Appending must build new text when the left side shares a constant string, so that the constant
// keeps its own characters.
TEST(Ops, ConcatenationSharesNothingAndKeepsConstants) {
    RValue c;
    RValue_InitConstString(&c, "const");
    LocalValue tail = Str("+");
    LocalValue a(c);
    RValue_ConcatAssign(a.get(), tail.get());
    EXPECT_EQ(TextOf(*a), "const+");
    EXPECT_STREQ(c.str->text, "const");
    // Source and destination are one value, so the old text has to stay readable until the joined
    // text is complete: the 6 characters of "const+" become 12.
    RValue_ConcatAssign(a.get(), a.get());  // same value on both sides
    EXPECT_EQ(TextOf(*a), "const+const+");
    EXPECT_EQ(a->str->length, 12u);
    RValue_Destroy(&c);
    // A string value without a payload appends like an empty string.
    RValue nullText = Make(KIND_STRING);
    LocalValue x = Str("x");
    RValue_ConcatAssign(x.get(), &nullText);
    EXPECT_EQ(TextOf(*x), "x");
}

// Two characters repeated 2147483647 times need 4294967294, more than an int32 length can hold.
// The multiplication must raise before it replaces the count on the left with a string, so n still
// reads as the int32.
TEST(Ops, HugeRepeatIsRefused) {
    LocalValue ab = Str("ab");
    RValue n = I32(INT32_MAX);
    EXPECT_NE(RaisedBy([&] { RValue_MulAssign(&n, ab.get()); }), "");
    EXPECT_EQ(Describe(n), "int32 2147483647");
}
}  // namespace VH_UNITY_ID
