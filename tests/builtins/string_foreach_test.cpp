// string_foreach: the function sees each character of the range and its 1-based position.
#include <utility>

#include "tests/builtins/array_test_util.h"
#include "tests/builtins/string_test_util.h"

namespace VH_UNITY_ID {

using namespace arraytest;
using stringtest::StringBuiltins;

namespace {
// Runs string_foreach through the call gate with a native callback and compares the calls it
// received with the expected characters and positions. See is a plain function, so this shared
// vector is how its records reach the test. Run empties the vector, makes the call, checks that
// the result is undefined and returns a copy of the records.
std::vector<std::pair<std::string, double>> g_seen;

// A wrong argument count makes the ASSERT return here, before args[1] is read.
void See(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ASSERT_EQ(argc, 2);
    g_seen.emplace_back(RValueString_Text(args[0].str), args[1].real);
}

using Seen = std::vector<std::pair<std::string, double>>;

class StringForeach : public StringBuiltins {
protected:
    Seen Run(const char* text, std::initializer_list<double> range) {
        g_seen.clear();
        LocalValue f = Callable(See);
        LocalValue s = Str(text);
        std::vector<RValue> args = {*s, *f};
        for (double r : range) args.push_back(Num(r));
        // Pointers are taken once args is complete, because a later push_back could move the
        // elements and leave them dangling.
        std::vector<RValue*> pointers;
        for (RValue& v : args) pointers.push_back(&v);
        RValue result = Undefined();
        Builtin_CallByIndex(nullptr, nullptr, &result, int(args.size()), IndexOf("string_foreach"), pointers.data());
        EXPECT_EQ(RValue_Kind(&result), uint32_t(KIND_UNDEFINED));
        RValue_Destroy(&result);
        return g_seen;
    }
};

TEST_F(StringForeach, VisitsTheRange) {
    EXPECT_EQ(Run("abc", {}), (Seen{{"a", 1}, {"b", 2}, {"c", 3}}));
    // Start -1 is the last character and length -2 walks two backwards: c at 3, then b at 2.
    EXPECT_EQ(Run("abc", {-1, -2}), (Seen{{"c", 3}, {"b", 2}}));
    EXPECT_EQ(Run("abc", {2, 1}), (Seen{{"b", 2}}));
    EXPECT_EQ(Run("abc", {0, 1}), (Seen{{"a", 1}}));
    EXPECT_EQ(Run("abc", {4, -2}), (Seen{{"c", 3}}));  // the missing position past the end uses up one
    EXPECT_EQ(Run("abc", {9}), (Seen{}));
    // Seven bytes but three characters, so the positions run 3, 2, 1.
    EXPECT_EQ(Run("a\xC3\xA9\xF0\x9F\x98\x80", {-1, -3}),
              (Seen{{"\xF0\x9F\x98\x80", 3}, {"\xC3\xA9", 2}, {"a", 1}}));
    EXPECT_EQ(Run("", {}), (Seen{}));
}
}  // namespace
}  // namespace VH_UNITY_ID
