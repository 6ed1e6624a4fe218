// Vertex formats: building, the table and its cache, the builder's errors, input descriptions.
#include "runner/core/runtime_errors.h"
#include "runner/gfx/input_layout.h"
#include "runner/gfx/vertex_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace VH_UNITY_ID {

namespace {

// Drives the vertex format builder from start to finish: a format is begun, elements are added,
// ending it stores it in a table under a new id, and the tests read the stored layout back. One
// format at a time can be under construction, so the order of begin, add and end matters, and a
// refused call must leave the open format as it was. The table and the id sequence outlive a
// single test, so the fixture clears the one and restarts the other. The last test uses a finished
// format to reverse the bytes of vertex data.
class VertexFormats : public ::testing::Test {
protected:
    void SetUp() override {
        VertexFormat_DeleteAll();
        // The tests compare exact ids such as 0x1000000, which holds only if the sequence restarts
        // before each test.
        VertexFormat_ResetSequenceForTest();
    }
    void TearDown() override { VertexFormat_DeleteAll(); }
    static std::string LastError() { return Error_LastText(); }

    // begin, the given adds, end.
    static int32_t Make(std::initializer_list<VertexFormatAdd> adds) {
        EXPECT_TRUE(VertexFormatFn_Begin(0));
        for (VertexFormatAdd a : adds) EXPECT_TRUE(VertexFormatFn_Add(a));
        return VertexFormatFn_End();
    }
};

using A = VertexFormatAdd;

}  // namespace

TEST_F(VertexFormats, PositionColourTexcoord) {
    const int32_t id = Make({A::Position, A::Colour, A::Texcoord});
    EXPECT_EQ(id, 0x1000000);
    const VertexFormat* f = VertexFormat_Find(id);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->elementCount, 3);
    // Each offset is the sum of the sizes before it: position takes 8 bytes, colour 4 and texcoord
    // 8, giving 0, 8, 12 and a stride of 20.
    EXPECT_EQ(f->elements[0].offset, 0u);
    EXPECT_EQ(f->elements[1].offset, 8u);
    EXPECT_EQ(f->elements[2].offset, 12u);
    EXPECT_EQ(f->stride, 20u);
    // One bit per element, so three elements give binary 111. The usage mask below is 2 + 4 + 16,
    // one bit for each of the three different usages.
    EXPECT_EQ(f->elementMask, 7u);
    EXPECT_EQ(f->usageMask, 22u);
    // The lookup above has already found this id, so a cached result would still be there if
    // deletion cleared the table alone.
    VertexFormatFn_Delete(static_cast<uint32_t>(id));
    EXPECT_EQ(VertexFormat_Find(id), nullptr) << "the cache held the deleted format";
    EXPECT_EQ(Make({A::Position}), 0x1000001) << "ids are never reused";
    VertexFormatFn_Delete(0x1000063);  // unknown ids are silent
    EXPECT_EQ(VertexFormat_Count(), 1);
}

TEST_F(VertexFormats, InfoOffsetsAndEqualFormatsGetTheirOwnIds) {
    // Two identical layouts are not merged: the ids differ, and only VertexFormat_Equal tells that
    // the contents match.
    const int32_t a = Make({A::Position3d, A::Colour, A::Texcoord});
    const int32_t b = Make({A::Position3d, A::Colour, A::Texcoord});
    ASSERT_NE(a, b);
    const VertexFormat* fa = VertexFormat_Lookup(a);
    const VertexFormat* fb = VertexFormat_Lookup(b);
    EXPECT_TRUE(VertexFormat_Equal(fa, fb));
    EXPECT_EQ(fa->stride, 24u);
    const uint32_t offsets[] = {0, 12, 16}, sizes[] = {12, 4, 8};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fa->elements[i].offset, offsets[i]);
        EXPECT_EQ(VertexElement_Size(fa->elements[i].type), sizes[i]);
    }
    EXPECT_EQ(VertexFormat_Lookup(0x1000077), nullptr);
}

TEST_F(VertexFormats, CustomElementsAndInputDescription) {
    ASSERT_TRUE(VertexFormatFn_Begin(0));
    EXPECT_TRUE(VertexFormatFn_AddCustom(5, 5));   // colour stored as texcoord
    EXPECT_TRUE(VertexFormatFn_AddCustom(3, 6));   // float3 stored as texcoord
    // Type 7 and, below, usage 15 are refused. Neither adds an element, which is why the count
    // after the normal is 3 and not 5.
    EXPECT_FALSE(VertexFormatFn_AddCustom(7, 1));
    EXPECT_EQ(LastError(), "vertex_format_add_custom(): illegal types");
    EXPECT_FALSE(VertexFormatFn_AddCustom(1, 15));
    EXPECT_EQ(LastError(), "vertex_format_add_custom(): illegal usage");
    EXPECT_TRUE(VertexFormatFn_Add(A::Normal));
    const VertexFormat* building = VertexFormatFn_Building();
    ASSERT_EQ(building->elementCount, 3);
    EXPECT_EQ(building->elements[0].type, 5u);
    EXPECT_EQ(building->elements[0].usage, 4u);
    EXPECT_EQ(building->elements[1].type, 3u);
    EXPECT_EQ(building->elements[1].offset, 4u) << "elements are packed without padding";
    EXPECT_EQ(building->elements[1].usage, 4u);
    const int32_t id = VertexFormatFn_End();
    const VertexFormat* f = VertexFormat_Find(id);
    ASSERT_NE(f->inputElements, nullptr);
    // The semantic index counts earlier elements of the same usage, so the two texcoords get 0 and
    // 1 and the normal starts again at 0.
    EXPECT_EQ(f->inputElements[0].semanticIndex, 0u);
    EXPECT_EQ(f->inputElements[1].semanticIndex, 1u) << "the second texcoord";
    EXPECT_EQ(f->inputElements[2].semanticIndex, 0u);
    EXPECT_STREQ(VertexUsage_SemanticName(f->inputElements[2].usage), "NORMAL");
    // The device format follows the element's type, not its usage: type 5 stays four normalised
    // bytes although it is bound as a texcoord.
    EXPECT_EQ(VertexElement_DeviceFormat(f->inputElements[0].type), GpuElementFormat::UByte4Norm);
    EXPECT_EQ(VertexElement_DeviceFormat(f->inputElements[1].type), GpuElementFormat::Float3);
}

TEST_F(VertexFormats, BuilderErrors) {
    EXPECT_FALSE(VertexFormatFn_Begin(1));
    EXPECT_EQ(LastError(), "vertex_format_begin(): Illegal argument count");
    // The refused begin must not have opened a format, so ending fails as if begin had never been
    // called.
    EXPECT_EQ(VertexFormatFn_End(), -1);
    EXPECT_EQ(LastError(), "vertex_format_end(): Can't end format, you haven't started one yet.");
    struct {
        A add;
        const char* name;
    } const adds[] = {{A::Position, "vertex_format_add_position"},
                      {A::Position3d, "vertex_format_add_position_3d"},
                      {A::Colour, "vertex_format_add_colour"},
                      {A::Normal, "vertex_format_add_normal"},
                      {A::Texcoord, "vertex_format_add_textcoord"}};
    for (const auto& a : adds) {
        EXPECT_FALSE(VertexFormatFn_Add(a.add));
        EXPECT_EQ(LastError(), std::string(a.name) + "(): haven't started a new format.");
    }
    EXPECT_FALSE(VertexFormatFn_AddCustom(1, 1));
    EXPECT_EQ(LastError(), "vertex_format_add_custom(): haven't started a new format.");

    ASSERT_TRUE(VertexFormatFn_Begin(0));
    EXPECT_FALSE(VertexFormatFn_Begin(0));
    EXPECT_EQ(LastError(), "vertex_format_begin(): Can't start a new format, still creating another one.");
    // A format with no elements is refused and stays open.
    EXPECT_EQ(VertexFormatFn_End(), -1);
    EXPECT_EQ(LastError(), "vertex_format_end(): Can't end format, it has no elements.");
    // The same open format is filled by the loop below, without another begin.
    ASSERT_NE(VertexFormatFn_Building(), nullptr);

    // 32 elements is the limit, which also uses up the 32 bits of elementMask.
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(VertexFormatFn_Add(A::Position)) << i;
    for (const auto& a : adds) {
        EXPECT_FALSE(VertexFormatFn_Add(a.add));
        EXPECT_EQ(LastError(), std::string(a.name) + "(): Too many elements");
    }
    EXPECT_FALSE(VertexFormatFn_AddCustom(1, 1));
    EXPECT_EQ(LastError(), "vertex_format_add_custom(): Too many elements");
    // The six refused adds changed nothing, and the full format can still be ended.
    EXPECT_EQ(VertexFormatFn_Building()->elementCount, 32);
    EXPECT_EQ(VertexFormatFn_Building()->elementMask, 0xFFFFFFFFu);
    EXPECT_NE(VertexFormatFn_End(), -1);
}

TEST_F(VertexFormats, SwapEndianReversesComponents) {
    const int32_t id = Make({A::Position, A::Colour});
    const VertexFormat* f = VertexFormat_Find(id);
    uint8_t bytes[24];
    for (int i = 0; i < 24; ++i) bytes[i] = static_cast<uint8_t>(i);
    VertexFormat_SwapEndian(f, bytes, 5, 4, sizeof bytes, false);  // cut to the 1 vertex that fits
    // The stride is 12, and 20 bytes remain from offset 4, so one vertex is swapped. Its two
    // floats at 4 and 8 and its colour at 12 are each reversed as four bytes; bytes 0 to 3 and 16
    // to 23 stay.
    const uint8_t expected[24] = {0, 1, 2, 3, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 16, 17, 18, 19, 20, 21, 22, 23};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    VertexFormat_SwapEndian(f, bytes, 1, 20, sizeof bytes, true);  // wraps at the end of the block
    // The vertex starts at 20, so its first float is bytes 20 to 23 and the rest continues at 0.
    // Bytes 4 to 7 are reversed a second time and return to 4, 5, 6, 7.
    const uint8_t wrapped[24] = {3, 2, 1, 0, 4, 5, 6, 7, 11, 10, 9, 8, 15, 14, 13, 12, 16, 17, 18, 19, 23, 22, 21, 20};
    EXPECT_EQ(std::memcmp(bytes, wrapped, sizeof bytes), 0);
}
}  // namespace VH_UNITY_ID
