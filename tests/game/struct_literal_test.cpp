// A struct literal's constructor keeps one statics object, the prototype of every struct it builds.
// The collector frees it with the game that made it, so a later game in the same process must build
// its literals on statics of its own.
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

using StructLiterals = KitchenTest;

TEST_F(StructLiterals, EachGameBuildsThemOnStaticsOfItsOwn) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("game " + std::to_string(run + 1));
        if (run) Restart();
        K().Start();
        LocalValue a = game::NewStruct("test {to}", PlaceStruct, Variable_GlobalObject(), {1});
        LocalValue b = game::NewStruct("test {to}", PlaceStruct, Variable_GlobalObject(), {2});
        ASSERT_EQ(RValue_Kind(a.get()), KIND_OBJECT);
        ASSERT_EQ(RValue_Kind(b.get()), KIND_OBJECT);
        QBObjectBase* statics = a->obj->prototype;
        ASSERT_NE(statics, nullptr);
        EXPECT_EQ(b->obj->prototype, statics) << "one statics object per constructor";
        EXPECT_TRUE(GC_IsRoot(statics)) << "the statics belong to the running game";
        GC_CollectAll();
        EXPECT_STREQ(statics->className, "test {to}");
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
