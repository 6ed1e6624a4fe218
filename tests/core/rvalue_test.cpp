/*
 * Checks how values share, own and give up what they point to. The string tests read a record's
 * count after each copy, assignment and release, so their expectations hold only in the order
 * written. Pointers follow another rule: one flagged value owns the object and its copies do not.
 * The later tests leave scopes by exception to show that local values and trace frames undo
 * themselves, and the last one covers growing a code block.
 */
#include "runner/core/rvalue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/stack_trace.h"
#include "tests/core/core_test_util.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using coretest::Count;

TEST(RValue, OnlyStringArrayAndObjectAreCounted) {
    for (uint32_t kind = 0; kind <= 15; ++kind)
        EXPECT_EQ(RValue_IsCountedKind(kind), kind == 1 || kind == 2 || kind == 6) << kind;
    EXPECT_FALSE(RValue_IsCountedKind(KIND_UNSET));
}

TEST(RValue, AssetRefsCarryTheRefType) {
    // The top byte of the asset id selects the high half and the other 24 bits become the low
    // half. The byte is mapped, not copied: 14 gives 0x4000001, while 1 gives 0x1000001. An id
    // without a type byte, 0x123456, gets 0x1000000.
    const struct {
        int32_t asset;
        uint32_t high;
        uint32_t low;
    } cases[] = {{(14 << 24) | 5, 0x4000001, 5}, {(1 << 24) | 7, 0x1000001, 7}, {0x123456, 0x1000000, 0x123456}};
    for (const auto& c : cases) {
        RValue v{};
        RValue_InitAssetRef(&v, c.asset);
        EXPECT_EQ(v.kind, KIND_REF);
        EXPECT_EQ(static_cast<uint32_t>(uint64_t(v.i64) >> 32), c.high);
        EXPECT_EQ(static_cast<uint32_t>(v.i64), c.low);
    }
}

TEST(RValue, PlainConstructors) {
    RValue v{};
    // Set beforehand to show that the initialiser writes kind and payload only; a caller starting
    // from raw storage has to clear the flags itself.
    v.flags = 3;
    RValue_InitFromInt(&v, -7);
    EXPECT_EQ(v.kind, KIND_NUMBER);
    EXPECT_EQ(v.real, -7.0);
    EXPECT_EQ(v.flags, 3u);  // untouched
    RValue_InitUnset(&v);
    EXPECT_EQ(v.kind, KIND_UNSET);
    EXPECT_EQ(v.i64, 0);
}

TEST(RValueString, CopiesShareARecordAndTheLastReleaseFreesIt) {
    char text[] = "hello";
    RValue a{};
    RValue_InitString(&a, text);
    ASSERT_NE(a.str->text, text);  // copied
    EXPECT_STREQ(a.str->text, "hello");
    EXPECT_EQ(a.str->length, 5u);
    EXPECT_EQ(Count(a), 1);
    RValue b;
    // The target holds no value yet, which CopyInit allows: it fills b and adds a reference
    // without releasing anything first, as Assign would.
    RValue_CopyInit(&b, &a);
    EXPECT_EQ(b.str, a.str);
    EXPECT_EQ(Count(a), 2);
    RValue_Release(&b);
    // Release nulls the payload but keeps the kind. The null is what stops a second release from
    // taking a's reference too.
    EXPECT_EQ(b.str, nullptr);
    EXPECT_EQ(b.kind, KIND_STRING);
    RValue_Release(&b);  // harmless
    EXPECT_EQ(Count(a), 1);
    RValue_Release(&a);
    RValue_Release(&a);  // harmless: the payload is null now
    EXPECT_EQ(a.str, nullptr);
}

TEST(RValueString, ConstantTextSurvivesItsCount) {
    // The vector owns these bytes, so a release that freed the text would free memory the vector
    // frees again.
    std::vector<char> literal = {'l', 'i', 't', '\0'};
    RValue v{};
    RValue_InitConstString(&v, literal.data());
    EXPECT_EQ(v.str->text, literal.data());
    // The constant mark shares the length field, so the raw field is not a usable length;
    // RValueString_Length masks the bit out and gives 3.
    EXPECT_EQ(v.str->length, 3u | STRING_CONST_BIT);
    EXPECT_EQ(RValueString_Length(v.str), 3u);
    RValue copy;
    RValue_CopyInit(&copy, &v);
    RValue_Release(&v);
    RValue_Release(&copy);  // count 0: the record goes, the text (not ours) stays
    EXPECT_STREQ(literal.data(), "lit");
}

TEST(RValueString, NullTexts) {
    RValue v{};
    RValue_InitString(&v, nullptr);
    ASSERT_NE(v.str, nullptr);
    EXPECT_EQ(v.str->text, nullptr);
    EXPECT_EQ(v.str->length, 0u);
    EXPECT_STREQ(RValueString_Text(v.str), "");
    RValue_Release(&v);
    RValue_InitConstString(&v, nullptr);
    EXPECT_EQ(v.str->length, 0u);  // no constant bit
    RValue_Release(&v);
    EXPECT_STREQ(String_Empty(), "");
    EXPECT_EQ(String_Duplicate(nullptr), nullptr);
}

TEST(RValue, SelfAssignmentIsHarmless) {
    RValue v{};
    RValue_InitString(&v, "self");
    // Releasing the old value before counting the source would take the only reference from 1 to 0
    // and free the record that is about to be copied.
    RValue_Assign(&v, &v);
    ASSERT_NE(v.str, nullptr);
    EXPECT_EQ(Count(v), 1);
    EXPECT_STREQ(v.str->text, "self");
    RValue_Release(&v);
}

TEST(RValue, AssignReleasesTheOldValue) {
    RValue a{}, b{};
    RValue_InitString(&a, "a");
    RValue_InitString(&b, "b");
    RValueString* oldB = b.str;
    RValue keep;
    // This second reference keeps b's old record alive, so its count can still be read through
    // oldB after the assignment lowers it from 2 to 1.
    RValue_CopyInit(&keep, &b);
    RValue_Assign(&b, &a);
    EXPECT_EQ(b.str, a.str);
    EXPECT_EQ(Count(a), 2);
    EXPECT_EQ(oldB->refCount.load(), 1);
    RValue_AssignReal(&b, 2.5);
    EXPECT_EQ(b.kind, KIND_NUMBER);
    EXPECT_EQ(Count(a), 1);
    RValue_AssignString(&b, "fresh");
    EXPECT_STREQ(b.str->text, "fresh");
    EXPECT_EQ(b.flags, 0u);
    RValue_AssignInt(&b, 4);
    EXPECT_EQ(b.real, 4.0);
    RValue_Release(&a);
    RValue_Release(&keep);
}

TEST(RValueString, EngineHeldRecordIsSharedNotFreed) {
    char* engineText = String_Duplicate("caption");
    RValueString* engine = RValueString_New(engineText, 7);
    RValue v{};
    // v gets a record of its own that points at the same characters, so releasing v must drop that
    // record and leave the text alone.
    RValue_AssignStringRecord(&v, engine);
    EXPECT_EQ(v.str->text, engineText);
    EXPECT_NE(v.str, engine);
    RValue_Release(&v);
    EXPECT_STREQ(engine->text, "caption");  // still the engine's
    RValue e{};
    // Stored directly, without CopyInit, so that e takes over the engine's reference and the
    // release below is the last one.
    e.str = engine;
    e.kind = KIND_STRING;
    RValue_Release(&e);
}

namespace {
int g_deleted = 0;
struct Pointee : OwnedPtrObject {
    // Counts deletions; release deletes through the base type, so the destructor has to be virtual
    // for this one to run.
    ~Pointee() override { ++g_deleted; }
};
}  // namespace

TEST(RValue, OwnedPointerIsDeletedOnceAndCopiesDoNotOwnIt) {
    g_deleted = 0;
    auto* p = new Pointee;
    RValue owner{};
    owner.ptr = p;
    // Only this value carries the flag. CopyInit and Assign both drop it, otherwise p would be
    // deleted once for each of the three values.
    owner.flags = RVALUE_FLAG_OWNED;
    owner.kind = KIND_PTR;
    RValue copy;
    RValue_CopyInit(&copy, &owner);
    EXPECT_EQ(copy.ptr, p);
    EXPECT_EQ(copy.flags & RVALUE_FLAG_OWNED, 0u);
    RValue assigned = coretest::Number(0);
    RValue_Assign(&assigned, &owner);
    EXPECT_EQ(assigned.flags & RVALUE_FLAG_OWNED, 0u);
    RValue_Release(&copy);
    RValue_Release(&assigned);
    EXPECT_EQ(g_deleted, 0);
    RValue_Destroy(&owner);  // ptr is not a counted kind: the unwinding clean-up leaves it
    EXPECT_EQ(g_deleted, 0);
    RValue_Release(&owner);
    EXPECT_EQ(g_deleted, 1);
    // The first release has already given up the pointer, so repeating it must not delete again.
    RValue_Release(&owner);
    EXPECT_EQ(g_deleted, 1);

    // Lives on the stack, so a delete would be invalid. Its own destructor raises the counter only
    // after the last check.
    Pointee stackObject;
    RValue borrowed{};
    borrowed.ptr = &stackObject;
    borrowed.kind = KIND_PTR;
    RValue_Release(&borrowed);  // no flag: never deleted
    EXPECT_EQ(g_deleted, 1);
}

TEST(LocalValue, ReleasesOnScopeExitAndUnwinding) {
    RValue s{};
    RValue_InitString(&s, "kept");
    {
        LocalValue local(s);
        EXPECT_EQ(Count(s), 2);
    }
    EXPECT_EQ(Count(s), 1);
    try {
        LocalValue a(s);
        LocalValue b;
        // Count by now: s holds one, a the second and b the third. Unwinding destroys b and a,
        // which brings it back to 1.
        b = *a;
        EXPECT_EQ(Count(s), 3);
        throw std::runtime_error("unwind");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Count(s), 1);
    RValue_Release(&s);
}

TEST(TraceFrame, PushPopMirrorTheCallStackThroughUnwinding) {
    ASSERT_EQ(Core_State().exec.stackTrace, nullptr);
    StackTraceFrame outer;
    StackTraceFrame::Push(&outer, "vhl_Object_obj_x_Step_0");
    outer.line = 12;
    try {
        // The guard links its frame in front of outer, and its destructor pops it during
        // unwinding. Without that the global head would point into a dead stack frame.
        TraceFrameGuard inner("vhl_Script_scr_move");
        inner.SetLine(4);
        EXPECT_EQ(Core_State().exec.stackTrace, inner.frame());
        EXPECT_EQ(inner.frame()->previous, &outer);
        EXPECT_EQ(inner.frame()->line, 4);
        throw std::runtime_error("error in script");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Core_State().exec.stackTrace, &outer);
    EXPECT_EQ(outer.line, 12);
    StackTraceFrame::Pop(&outer);
    EXPECT_EQ(Core_State().exec.stackTrace, nullptr);
}

TEST(CodeBlocks, ReallocZeroesTheNewTail) {
    auto* b = static_cast<uint8_t*>(Code_Alloc(24));
    // A non-zero fill makes leftover bytes visible in the grown block, and byte 23, the last one
    // requested, shows that the old contents were carried over.
    for (int i = 0; i < 24; ++i) b[i] = 0xEE;
    b = static_cast<uint8_t*>(Code_Realloc(b, 600));
    for (int i = 32; i < 600; ++i) ASSERT_EQ(b[i], 0);  // past the old 32-byte class
    EXPECT_EQ(b[23], 0xEE);
    Code_Free(b);
    VM_Free(Code_Alloc(8));
}
}  // namespace VH_UNITY_ID
