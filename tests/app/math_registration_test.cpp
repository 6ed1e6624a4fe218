// The math category's 178 rows in their fixed order, and its place among the categories.
#include <cstring>
#include <span>

#include "runner/builtins/math_builtins.h"
#include "runner/core/builtin_categories.h"
#include "tests/builtins/math_test_util.h"

namespace VH_UNITY_ID {

using namespace mathtest;

namespace {
// One table row copied out for comparison. The name is held as a std::string, so EXPECT_EQ
// compares the text and not the pointer.
struct Row {
    std::string name;
    BuiltinHandler handler;
    int argCount;
};
// Reads a row through the three out-parameters of Builtin_GetEntry. They start as null, null and
// 0, so an index for which nothing is written yields an empty row instead of indeterminate values.
Row RowAt(int index) {
    const char* name = nullptr;
    BuiltinHandler handler = nullptr;
    int argCount = 0;
    Builtin_GetEntry(index, &name, &handler, &argCount);
    // Building a std::string from a null pointer is undefined behaviour, hence the fallback for a
    // missing name.
    return {name ? name : "", handler, argCount};
}

// Compares by position, not by lookup: a row inserted in the middle shifts all rows after it, and
// each shifted row fails by itself. A change to the table therefore needs the same change at the
// same place here. An argument count of -1 stands on rows that have no single fixed count, such as
// min, max and choose.
TEST_F(MathBuiltins, RegistersTheWholeTableInOrder) {
    const struct {
        const char* name;
        int argCount;
    } table[] = {
        {"is_bool", 1}, {"is_real", 1}, {"is_numeric", 1}, {"is_string", 1}, {"is_array", 1},
        {"is_undefined", 1}, {"is_int32", 1}, {"is_int64", 1}, {"is_ptr", 1}, {"is_struct", 1},
        {"is_callable", 1}, {"is_handle", 1}, {"method", 2}, {"method_get_index", 1}, {"method_get_self", 1},
        {"method_call", -1}, {"is_method", 1}, {"is_nan", 1}, {"is_infinity", 1}, {"typeof", 1},
        {"instanceof", 1}, {"is_instanceof", 2}, {"array_length", 1}, {"array_length_1d", 1},
        {"array_length_2d", 2}, {"array_height_2d", 1}, {"array_get", 2}, {"array_set", 3},
        {"array_set_pre", 3}, {"array_set_post", 3}, {"array_get_2D", 2}, {"array_set_2D", 3},
        {"array_set_2D_pre", 3}, {"array_set_2D_post", 3}, {"array_equals", 2}, {"array_create", -1},
        {"array_copy", 5}, {"array_resize", 2}, {"array_push", -1}, {"array_pop", 1}, {"array_shift", 1},
        {"array_insert", -1}, {"array_delete", 3}, {"array_sort", 2}, {"array_shuffle", -1},
        {"array_shuffle_ext", -1}, {"array_first", 1}, {"array_last", 1}, {"array_create_ext", 2},
        {"array_find_index", -1}, {"array_get_index", -1}, {"array_contains", -1}, {"array_contains_ext", -1},
        {"array_any", -1}, {"array_all", -1}, {"array_foreach", -1}, {"array_reduce", -1},
        {"array_filter", -1}, {"array_filter_ext", -1}, {"array_map", -1}, {"array_map_ext", -1},
        {"array_copy_while", -1}, {"array_unique", -1}, {"array_unique_ext", -1}, {"array_reverse", -1},
        {"array_reverse_ext", -1}, {"array_concat", -1}, {"array_union", -1}, {"array_intersection", -1},
        {"@@array_set_owner@@", 1}, {"random", 1}, {"random_range", 2}, {"irandom", 1}, {"irandom_range", 2},
        {"random_set_seed", 1}, {"random_get_seed", 0}, {"randomize", 0}, {"randomise", 0}, {"abs", 1},
        {"round", 1}, {"floor", 1}, {"ceil", 1}, {"sign", 1}, {"frac", 1}, {"sqrt", 1}, {"sqr", 1},
        {"exp", 1}, {"ln", 1}, {"log2", 1}, {"log10", 1}, {"sin", 1}, {"cos", 1}, {"tan", 1}, {"arcsin", 1},
        {"arccos", 1}, {"arctan", 1}, {"arctan2", 2}, {"dsin", 1}, {"dcos", 1}, {"dtan", 1}, {"darcsin", 1},
        {"darccos", 1}, {"darctan", 1}, {"darctan2", 2}, {"degtorad", 1}, {"radtodeg", 1}, {"power", 2},
        {"logn", 2}, {"min", -1}, {"max", -1}, {"mean", -1}, {"median", -1}, {"choose", -1}, {"clamp", 3},
        {"lerp", 3}, {"real", 1}, {"bool", 1}, {"string", -1}, {"int64", 1}, {"ptr", 1}, {"handle_parse", 1},
        {"string_format", 3}, {"chr", 1}, {"ansi_char", 1}, {"ord", 1}, {"string_length", 1},
        {"string_pos", 2}, {"string_pos_ext", 3}, {"string_last_pos", 2}, {"string_last_pos_ext", 3},
        {"string_copy", 3}, {"string_char_at", 2}, {"string_ord_at", 2}, {"string_byte_length", 1},
        {"string_byte_at", 2}, {"string_set_byte_at", 3}, {"string_delete", 3}, {"string_insert", 3},
        {"string_lower", 1}, {"string_upper", 1}, {"string_repeat", 2}, {"string_letters", 1},
        {"string_digits", 1}, {"string_lettersdigits", 1}, {"string_replace", 3}, {"string_replace_all", 3},
        {"string_count", 2}, {"string_hash_to_newline", 1}, {"string_ext", 2}, {"string_trim_start", 1},
        {"string_trim_end", 1}, {"string_trim", 1}, {"string_starts_with", 2}, {"string_ends_with", 2},
        {"string_split", -1}, {"string_split_ext", -1}, {"string_join", -1}, {"string_join_ext", -1},
        {"string_concat", -1}, {"string_concat_ext", -1}, {"string_foreach", -1}, {"point_distance", 4},
        {"point_direction", 4}, {"lengthdir_x", 2}, {"lengthdir_y", 2}, {"point_distance_3d", 6},
        {"dot_product", 4}, {"dot_product_normalised", 4}, {"dot_product_normalized", 4},
        {"dot_product_3d", 6}, {"dot_product_3d_normalised", 6}, {"dot_product_3d_normalized", 6},
        {"math_set_epsilon", 1}, {"math_get_epsilon", 0}, {"angle_difference", 1}, {"weak_ref_create", 1},
        {"weak_ref_alive", 1}, {"weak_ref_any_alive", -1},
    };
    // Both sizes are asserted before the loop, which indexes the list and the registered table
    // with the same i from 0 to 177. A shorter list would otherwise be read past its end.
    ASSERT_EQ(std::size(table), 178u);
    // An exact count also shows that no other category has added rows, so index 0 is the first
    // math row.
    ASSERT_EQ(Builtin_Count(), 178);
    for (int i = 0; i < 178; ++i) {
        const Row row = RowAt(i);
        // EXPECT keeps going after a mismatch, so one run lists all differing rows. The position
        // printed counts from one: is_bool at index 0 is reported as position 1.
        EXPECT_EQ(row.name, table[i].name) << "position " << i + 1;
        EXPECT_EQ(row.argCount, table[i].argCount) << table[i].name;
    }
}

// The order of the categories decides the order in which their rows are registered, so the
// neighbours are checked along with the math entry itself.
TEST_F(MathBuiltins, IsTheThirdCategory) {
    std::span<const BuiltinCategory> categories = Builtin_Categories();
    // Must stop the test on failure, since index 3 is read below.
    ASSERT_GE(categories.size(), 4u);
    EXPECT_STREQ(categories[0].text, "HighScore..");
    EXPECT_STREQ(categories[1].text, "Game..");
    EXPECT_STREQ(categories[2].text, "Math..");
    // The label alone would still match if it were paired with another category's function, so the
    // registrar is compared as well.
    EXPECT_EQ(categories[2].registrar, &MathFunctions_Init);
    EXPECT_STREQ(categories[3].text, "Graphic..");
}

// Two names for one function are two separate rows, each found by its own name, and a script may
// use either. Giving only one of them a new handler would make the two spellings behave
// differently.
TEST_F(MathBuiltins, AliasesShareAHandler) {
    const std::pair<const char*, const char*> aliases[] = {{"array_length", "array_length_1d"},
                                                           {"randomize", "randomise"},
                                                           {"dot_product_normalised", "dot_product_normalized"},
                                                           {"dot_product_3d_normalised", "dot_product_3d_normalized"}};
    // Two null handlers would also compare equal here; EveryRowHasItsHandler rules that out for
    // the whole table.
    for (const auto& [a, b] : aliases) EXPECT_EQ(RowAt(IndexOf(a)).handler, RowAt(IndexOf(b)).handler) << a;
    // Equality between pairs does not say which function is behind them, so one row is tied to a
    // known handler.
    EXPECT_EQ(RowAt(IndexOf("abs")).handler, &F_Abs);
}

// Every row has its real handler: none is left waiting for its family.
TEST_F(MathBuiltins, EveryRowHasItsHandler) {
    for (int i = 0; i < Builtin_Count(); ++i) {
        const Row row = RowAt(i);
        EXPECT_NE(row.handler, nullptr) << row.name;
        // Builtin_Unavailable is a real function, so the null check above does not catch a row
        // that still points to it.
        EXPECT_NE(row.handler, &Builtin_Unavailable) << row.name;
    }
    EXPECT_EQ(Raised("weak_ref_alive", {Num(1)}), "");
}
}  // namespace
}  // namespace VH_UNITY_ID
