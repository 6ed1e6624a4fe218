// weak_ref_create, weak_ref_alive and weak_ref_any_alive against the collector.
#include "runner/core/weak_ref.h"
#include "tests/builtins/type_test_util.h"

namespace VH_UNITY_ID {

using namespace typetest;

namespace {
// Checks that a weak reference follows the life of its target without keeping it alive. Watch
// makes the reference and stores it in a rooted struct, so a collection can free the target but
// not the reference. Tests then cut the target's last path from a root, collect, and ask the
// built-ins again.
class WeakRefs : public TypeBuiltins {
protected:
    // A weak reference to target, kept reachable by a rooted holder.
    RValue Watch(const RValue& target) {
        LocalValue w = Call("weak_ref_create", {target});
        EXPECT_EQ(RValue_Kind(w.get()), uint32_t(KIND_OBJECT));
        QBObjectBase* holder = Struct();
        holder->SetMemberValue("w", w.get(), 0);
        return *w;
    }
    // Folds the three answers into one number: -1 for undefined, 0 for false, 1 for true.
    int Answer(std::initializer_list<RValue> values) {
        LocalValue r = Call("weak_ref_any_alive", values);
        return RValue_Kind(r.get()) == KIND_UNDEFINED ? -1 : int(r->real);
    }
};

TEST_F(WeakRefs, DiesWhenItsTargetIsCollected) {
    QBObjectBase* keeper = Struct();
    // Made straight from the pool, because Struct() would root it until the test ends and it could
    // never be collected.
    QBObjectBase* target = ObjectPool_NewStruct();
    keeper->SetMemberObject("t", target, 0);
    RValue w = Watch(ObjectValue(target));
    GC_CollectAll();
    EXPECT_TRUE(Yes("weak_ref_alive", {w}));
    const RValue none = Undefined();
    // Overwriting the member removes the only strong path to the target.
    keeper->SetMemberValue("t", &none, 0);
    GC_CollectAll();
    EXPECT_FALSE(Yes("weak_ref_alive", {w}));
    EXPECT_EQ(Text("instanceof", {w}), "weakref");
}

TEST_F(WeakRefs, InstanceIdsAndOtherValues) {
    EXPECT_EQ(Raised("weak_ref_create", {Num(100077)}), "invalid argument passed to weak_ref_create");
    EXPECT_EQ(Raised("weak_ref_create", {}), "incorrect number of arguments to weak_ref_create");
    // The reference is made from the id alone but must point at the instance object.
    CInstance* i = Instance(100010);
    RValue w = Watch(Num(100010));
    EXPECT_TRUE(Yes("weak_ref_alive", {w}));
    EXPECT_EQ(static_cast<CWeakRef*>(w.obj)->Target(), i);
    EXPECT_EQ(RValue_Kind(Call("weak_ref_alive", {Num(5)}).get()), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(RValue_Kind(Call("weak_ref_alive", {ObjectValue(Struct())}).get()), uint32_t(KIND_UNDEFINED));
}

TEST_F(WeakRefs, AnyAliveOverASpan) {
    QBObjectBase* keeper = Struct();
    QBObjectBase* target = ObjectPool_NewStruct();
    keeper->SetMemberObject("t", target, 0);
    RValue live = Watch(ObjectValue(target));
    // Nothing holds this target, so the next collection frees it.
    RValue dead = Watch(ObjectValue(ObjectPool_NewStruct()));
    GC_CollectAll();
    ASSERT_FALSE(Yes("weak_ref_alive", {dead}));
    EXPECT_EQ(Answer({*ArrayOf({dead, live})}), 1);
    EXPECT_EQ(Answer({*ArrayOf({dead})}), 0);
    // An element that is no weak reference makes the answer undefined, even behind a live one.
    EXPECT_EQ(Answer({*ArrayOf({live, Num(5)})}), -1);
    EXPECT_EQ(Answer({*ArrayOf({live}), Num(1)}), -1) << "empty span";
    // Starting at -1 with length 3, the span ends before index 2, so the live reference is left
    // out.
    EXPECT_EQ(Answer({*ArrayOf({dead, dead, live}), Num(-1)}), 0) << "a negative offset shortens the span";
    // The length of 5 is cut to what remains after offset 1, which is the live reference.
    EXPECT_EQ(Answer({*ArrayOf({dead, live}), Num(1), Num(5)}), 1);
    EXPECT_EQ(Raised("weak_ref_any_alive", {Num(1)}), "first argument to weak_ref_any_alive is not an array");
    EXPECT_EQ(Raised("weak_ref_any_alive", {}), "incorrect number of arguments to weak_ref_any_alive");
}
}  // namespace
}  // namespace VH_UNITY_ID
