// The vertex_format_* built-ins through the call gate.
#include "runner/core/rvalue_array.h"
#include "runner/core/struct_members.h"
#include "runner/gfx/gfx3d_builtins.h"
#include "runner/gfx/vertex_format.h"
#include "runner/gfx/vertex_format_builtins.h"
#include "tests/gfx/gfx3d_builtins_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace VH_UNITY_ID {

using vhgfx::CallResult;
using vhgfx::Num;

namespace {

class VertexFormatBuiltins : public vhgfx::BuiltinCallTest {
protected:
    void SetUp() override {
        BuiltinCallTest::SetUp();
        VertexFormat_DeleteAll();
        // Ids come from a running sequence that deleting formats does not rewind. The reset makes
        // the first format of a test 0x1000000, which the tests below rely on.
        VertexFormat_ResetSequenceForTest();
        VertexFormatFunctions_Init();
    }
    void TearDown() override {
        VertexFormat_DeleteAll();
        BuiltinCallTest::TearDown();
    }
    // begin, the named adders, end: the end's result.
    static CallResult Make(std::initializer_list<const char*> adders) {
        // Expects that no format is being built when it is called, because a second
        // vertex_format_begin is refused.
        EXPECT_EQ(Call("vertex_format_begin").error, "");
        for (const char* a : adders) EXPECT_EQ(Call(a).error, "") << a;
        return Call("vertex_format_end");
    }
};

// Makes a reference from a bare id, with the format type in the high half, so that a test can name
// a format that has been deleted.
LocalValue FormatRef(int32_t id) {
    RValue v{};
    v.i64 = static_cast<int64_t>((uint64_t(0x8000003) << 32) | uint32_t(id));
    v.kind = KIND_REF;
    return LocalValue(v);
}

// Gives -12345 when the value is no object, the member is missing or it is not a number. A wrong
// result then fails the comparison instead of following a bad pointer.
double Member(RValue* object, const char* name) {
    if (RValue_Kind(object) != KIND_OBJECT) return -12345;
    const RValue* m = Struct_GetMember(object->obj, name);
    return m && RValue_Kind(m) == KIND_NUMBER ? m->real : -12345;
}

}  // namespace

TEST_F(VertexFormatBuiltins, BuildDescribeAndDelete) {
    EXPECT_EQ(Call("vertex_format_begin").value->real, -1);
    Call("vertex_format_add_position");
    Call("vertex_format_add_color");
    Call("vertex_format_add_texcoord");
    CallResult end = Call("vertex_format_end");
    ASSERT_EQ(RValue_Kind(end.value.get()), uint32_t(KIND_REF));
    EXPECT_EQ(uint64_t(end.value->i64), (uint64_t(0x8000003) << 32) | 0x1000000u);
    const VertexFormat* f = VertexFormat_Find(0x1000000);
    ASSERT_NE(f, nullptr);
    // Each offset is the sum of the sizes before it: position takes 8 bytes, colour 4 and texcoord
    // 8, giving 0, 8, 12 and a stride of 20.
    EXPECT_EQ(f->elements[1].offset, 8u);
    EXPECT_EQ(f->elements[2].offset, 12u);
    EXPECT_EQ(f->stride, 20u);
    // Three elements set the three lowest bits, 1 + 2 + 4 = 7. The usage mask has one bit per
    // usage number instead: usages 1, 2 and 4 give 2 + 4 + 16 = 22.
    EXPECT_EQ(f->elementMask, 7u);
    EXPECT_EQ(f->usageMask, 22u);

    // Passes a copy of the reference, because end is needed again for the delete further down.
    CallResult info = Call("vertex_format_get_info", {LocalValue(*end.value)});
    ASSERT_EQ(info.error, "");
    EXPECT_EQ(Member(info.value.get(), "stride"), 20);
    EXPECT_EQ(Member(info.value.get(), "num_elements"), 3);
    RValue* elements = Struct_GetMember(info.value->obj, "elements");
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(RValue_Kind(elements), uint32_t(KIND_ARRAY));
    ASSERT_EQ(elements->arr->length, 3);
    const double expected[3][4] = {{1, 2, 8, 0}, {2, 5, 4, 8}, {4, 2, 8, 12}};  // usage, type, size, offset
    for (int i = 0; i < 3; ++i) {
        RValue* e = &elements->arr->elements[i];
        EXPECT_EQ(Member(e, "usage"), expected[i][0]) << i;
        EXPECT_EQ(Member(e, "type"), expected[i][1]) << i;
        EXPECT_EQ(Member(e, "size"), expected[i][2]) << i;
        EXPECT_EQ(Member(e, "offset"), expected[i][3]) << i;
    }

    Call("vertex_format_delete", {LocalValue(*end.value)});
    EXPECT_EQ(VertexFormat_Find(0x1000000), nullptr);
    // Asking about a deleted format gives undefined, and deleting an unknown id does nothing, so a
    // stale id is no error in either call.
    EXPECT_TRUE(Call("vertex_format_get_info", {FormatRef(0x1000000)}).IsUndefined());
    EXPECT_EQ(Call("vertex_format_delete", {Num(0x1000063)}).error, "") << "unknown ids are silent";
    // The new format gets the next id although 0x1000000 is free again, so an old reference cannot
    // come to mean a different format.
    CallResult next = Make({"vertex_format_add_position_3d"});
    EXPECT_EQ(uint32_t(next.value->i64), 0x1000001u) << "ids are never reused";
    // A number names a format as well as a ref.
    EXPECT_EQ(Member(Call("vertex_format_get_info", {Num(0x1000001)}).value.get(), "stride"), 12);
}

TEST_F(VertexFormatBuiltins, BuilderMessages) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case notStarted[] = {
        {"vertex_format_add_position", "vertex_format_add_position(): haven't started a new format."},
        {"vertex_format_add_color", "vertex_format_add_colour(): haven't started a new format."},
        {"vertex_format_add_texcoord", "vertex_format_add_textcoord(): haven't started a new format."},
        {"vertex_format_add_normal", "vertex_format_add_normal(): haven't started a new format."},
        {"vertex_format_end", "vertex_format_end(): Can't end format, you haven't started one yet."},
    };
    // No vertex_format_begin has run yet, so every call in the table must be refused. Messages are
    // compared whole and carry the name the built-in prints, such as vertex_format_add_colour for
    // a call to vertex_format_add_color.
    for (const Case& c : notStarted) EXPECT_EQ(Call(c.name).error, c.message);
    EXPECT_EQ(Call("vertex_format_add_custom", {Num(1), Num(1)}).error,
              "vertex_format_add_custom(): haven't started a new format.");
    EXPECT_EQ(Call("vertex_format_begin", {Num(1)}).error, "vertex_format_begin(): Illegal argument count");

    Call("vertex_format_begin");
    EXPECT_EQ(Call("vertex_format_begin").error,
              "vertex_format_begin(): Can't start a new format, still creating another one.");
    // The refused end leaves the empty format open, which is why elements can be added below
    // without another vertex_format_begin.
    EXPECT_FALSE(Call("vertex_format_end").error.empty()) << "a format with no elements is refused";
    EXPECT_EQ(Call("vertex_format_add_custom", {Num(7), Num(1)}).error, "vertex_format_add_custom(): illegal types");
    EXPECT_EQ(Call("vertex_format_add_custom", {Num(1), Num(15)}).error, "vertex_format_add_custom(): illegal usage");
    // The two refused calls above added nothing, so this element becomes number 0.
    EXPECT_EQ(Call("vertex_format_add_custom", {Num(5), Num(5)}).error, "");
    ASSERT_NE(VertexFormatFn_Building(), nullptr);
    EXPECT_EQ(VertexFormatFn_Building()->elements[0].usage, 4u) << "blend weights are stored as texcoords";
    // Starts at 1 because the custom element is already in place. These 31 additions bring the
    // format to its limit of 32; the one after that is refused, leaves the count alone and does
    // not stop the format from being finished.
    for (int i = 1; i < 32; ++i) ASSERT_EQ(Call("vertex_format_add_position").error, "") << "add " << i + 1;
    EXPECT_EQ(Call("vertex_format_add_position").error, "vertex_format_add_position(): Too many elements");
    EXPECT_EQ(VertexFormatFn_Building()->elementCount, 32);
    EXPECT_EQ(Call("vertex_format_end").error, "");
}

TEST_F(VertexFormatBuiltins, FinaliseFreesEveryFormat) {
    Make({"vertex_format_add_position"});
    Make({"vertex_format_add_colour"});
    // Confirms that both formats exist first, since a count of 0 afterwards would otherwise prove
    // nothing.
    ASSERT_EQ(VertexFormat_Count(), 2);
    Graphics3D_Finalise();
    EXPECT_EQ(VertexFormat_Count(), 0);
}
}  // namespace VH_UNITY_ID
