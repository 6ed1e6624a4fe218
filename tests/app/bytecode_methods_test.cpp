// Bytecode calls of method values: the bound arguments a bound method puts before the call's own,
// the callee's Locals object linked to the method's captured scope (read and written through
// argument-scope variables), and the window's messages pumped by long loops.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/base/host_window.h"
#include "runner/core/method.h"
#include "runner/core/object_pool.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/vm_frame.h"
#include "runner/shell/window.h"
#include "tests/shell/bytecode_game_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

using vmtest::BytecodeGame;
using vmasm::GameCode;

// scr_record(a, b) leaves its arguments in globals and returns its self's x.
const vmasm::ScriptCode kRecord{"scr_record", R"(
    push.v arg.argument0
    pop.v.v global.a0
    push.v arg.argument1
    pop.v.v global.a1
    push.v arg.argument2
    pop.v.v global.a2
    push.v arg.argument3
    pop.v.v global.a3
    push.v builtin.x
    ret.v
)", 2};

// global.m := method(<self>, scr_record) with "[[BoundArgs]]" = [7, 8]; then callv of it with the
// one argument 3 and a ref to instance 100002 as the self value given; 99 lies below the call.
std::string BindAndCall(const std::string& selfCode) {
    return "push.d 100000\nconv.d.v\n" + selfCode + R"(
        call.i method 2
        pop.v.v global.m
        push.i 0
        conv.i.v
        call.i array_create 1
        pop.v.v global.bound
        push.i 8
        conv.i.v
        push.i 7
        conv.i.v
        push.v global.bound
        call.i array_push 3
        popz.v
        push.v global.bound
        push.v global.m
        push.s "[[BoundArgs]]"
        conv.s.v
        pop.v.v stackkey.x
        push.i 99
        conv.i.v
        push.i 3
        conv.i.v
        break.i -11 0x0E0186A2
        push.v global.m
        callv.v 1
        pop.v.v global.result
        pop.v.v global.below
    )";
}

// A bound method gets its bound arguments first and runs on its bound self; an unbound one ignores
// them and runs on the self value the call gives. Declared parameters not given are undefined.
// (Instance 100001 has x 1, 100002 x 2.)
TEST_F(BytecodeGame, BoundArgumentsGoBeforeTheCallsOwn) {
    const struct {
        const char* self;
        double a0;
        double a1;
        double x;
    } rows[] = {
        {"push.l 100001\nconv.l.i\nconv.i.v", 7, 8, 1},  // bound to instance 100001
        {"push.i -16\nconv.i.v", 3, -1, 2},             // unbound
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.self);
        GameCode game;
        game.create = "push.i 0\npopz.i";
        game.instances = 2;
        game.roomCreation = BindAndCall(r.self);
        game.scripts = {kRecord};
        texts = {"[[BoundArgs]]"};
        Load(game);
        EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
        EXPECT_EQ(Global("a0")->real, r.a0);
        if (r.a1 >= 0) {
            EXPECT_EQ(Global("a1")->real, r.a1);
            EXPECT_EQ(Global("a2")->real, 3) << "the call's own argument follows the bound ones";
            EXPECT_EQ(RValue_Kind(Global("a3")), uint32_t(KIND_UNDEFINED));
        } else {
            EXPECT_EQ(RValue_Kind(Global("a1")), uint32_t(KIND_UNDEFINED));
        }
        EXPECT_EQ(Global("result")->real, r.x) << "self: the bound one, else the value given";
        EXPECT_EQ(Global("below")->real, 99) << "the result took the call's slots, no more";
        const RValue* bound = Global("bound");
        ASSERT_EQ(RValue_Kind(bound), uint32_t(KIND_ARRAY));
        ASSERT_EQ(bound->arr->length, 2) << "the bound arguments are copied, not moved";
        EXPECT_EQ(bound->arr->elements[0].real, 7);
        EXPECT_EQ(bound->arr->elements[1].real, 8);
        TearDown();
        SetUp();
    }
}

// Member id of holder set to an object value.
void SetObjectMember(QBObjectBase* holder, int id, QBObjectBase* value) {
    GCContextScope context(holder);
    RValue v;
    RValue_InitObject(&v, value);
    RValue_Assign(holder->GetOrAddHashedMember(id), &v);
}

// A scope object whose argument slots (member 0, then its member 1) hold the given numbers.
QBObjectBase* ScopeWithSlots(std::initializer_list<double> values) {
    QBObjectBase* scope = ObjectPool_NewStruct();
    QBObjectBase* middle = ObjectPool_NewStruct();
    QBObjectBase* slots = ObjectPool_NewStruct();
    SetObjectMember(scope, 0, middle);
    SetObjectMember(middle, 1, slots);
    int n = 0;
    for (double v : values) slots->SetSlotReal(n++, v, 0);
    return scope;
}

// Calls script driver on the instance with one argument: an unbound method over script function
// whose captured scope is scope.
void CallThroughDriver(const char* function, const char* driver, QBObjectBase* scope) {
    LocalValue id, method, result;
    RValue_AssignReal(id.get(), Script_Find(function));
    Method_Create(method.get(), id.get(), nullptr);
    auto* m = static_cast<CScriptRef*>(method->obj);
    RValue_InitObject(&m->scope, scope);
    GC_WriteBarrier(m, scope);
    QBObjectBase* self = InstanceWorld_Get().FindById(vmtest::kId);
    Script_CallById(Script_Find(driver), self, self, 1, result.get(), method.get());
}

// Argument-scope variables: depth << 8 | slot.
constexpr const char* kInner = R"(
    push.v argscope.#257
    pop.v.v global.up1
    push.v argscope.#512
    pop.v.v global.up2
    push.i 99
    conv.i.v
    pop.v.v argscope.#256
    push.i 6
    conv.i.v
    pop.v.v local.a
    exit.i
)";

// scr_driver keeps a local of its own across a callv of its argument 0 (self value -1), then reads
// an argument scope of its own (it has none: it was not called as a method).
constexpr const char* kDriver = R"(
    push.i 5
    conv.i.v
    pop.v.v local.a
    push.i -1
    conv.i.v
    push.v arg.argument0
    callv.v 0
    popz.v
    push.v local.a
    pop.v.v global.localAfter
    push.v argscope.#257
    pop.v.v global.ownScope
    exit.i
)";

// The method's captured scope (fixture-made: no game path captures one yet) is the outer scope of
// the callee's Locals: depth 1 reads and writes its slots, depth 2 those of the scope it links to,
// and a depth beyond the chain reads undefined and refuses a store.
TEST_F(BytecodeGame, AMethodsLocalsLinkToItsCapturedScope) {
    GameCode game;
    game.create = "push.i 0\npopz.i";
    game.scripts = {{"scr_inner", kInner},
                    {"scr_driver", kDriver},
                    {"scr_far", "push.v argscope.#768\npop.v.v global.far\npush.i 1\nconv.i.v\npop.v.v argscope.#768\nexit.i"},
                    {"scr_far_driver", "push.i -1\nconv.i.v\npush.v arg.argument0\ncallv.v 0\npopz.v\nexit.i"}};
    Load(game);
    ASSERT_FALSE(Core_State().errors.occurred) << Error_LastText();

    QBObjectBase* scope = ScopeWithSlots({41, 42});
    Object_SetOuterScope(scope, ScopeWithSlots({7}));
    QBObjectBase* slots = Object_Slot(Object_Slot(scope, 0)->obj, 1)->obj;

    CallThroughDriver("scr_inner", "scr_driver", scope);
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
    EXPECT_EQ(Global("up1")->real, 42);
    EXPECT_EQ(Global("up2")->real, 7) << "two links up";
    ASSERT_NE(slots->FindHashedMember(0), nullptr);
    EXPECT_EQ(slots->FindHashedMember(0)->real, 99) << "a store reaches the captured scope";
    EXPECT_EQ(Global("localAfter")->real, 5) << "the callee had a Locals object of its own";
    EXPECT_EQ(RValue_Kind(Global("ownScope")), uint32_t(KIND_UNDEFINED)) << "the caller's Locals link nowhere";

    CallThroughDriver("scr_far", "scr_far_driver", scope);
    EXPECT_EQ(RValue_Kind(Global("far")), uint32_t(KIND_UNDEFINED));
    EXPECT_NE(std::string(Error_LastText()).find("Unable to find any instance for argument scope '3 / 0'"), std::string::npos)
        << Error_LastText();
}

// A unit with flag bit 2 runs without a Locals object, so no scope is linked; one with flag bit 1
// keeps its Locals object past the return (the collector frees it): one fewer goes back to the
// object pool than after the same call of an ordinary unit.
TEST_F(BytecodeGame, AUnitsFlagsDecideWhetherItsLocalsAreMadeAndKept) {
    constexpr const char* kPeek = "push.v argscope.#257\npop.v.v global.up1\nexit.i";
    GameCode game;
    game.create = "push.i 0\npopz.i";
    game.scripts = {{"scr_plain", kPeek}, {"scr_kept", kPeek, 0, false, 2}, {"scr_bare", kPeek, 0, false, 4},
                    {"scr_driver", kDriver}};
    Load(game);
    ASSERT_FALSE(Core_State().errors.occurred) << Error_LastText();
    QBObjectBase* scope = ScopeWithSlots({41, 42});
    const auto pooledAfterCall = [&](const char* function) {
        const int before = ObjectPool_Count(OBJECT_KIND_STRUCT);
        CallThroughDriver(function, "scr_driver", scope);
        return ObjectPool_Count(OBJECT_KIND_STRUCT) - before;
    };

    // The first call may find the pool empty and make its objects new; after it the pool holds them.
    pooledAfterCall("scr_plain");
    const int plain = pooledAfterCall("scr_plain");
    EXPECT_EQ(Global("up1")->real, 42);
    const int kept = pooledAfterCall("scr_kept");
    EXPECT_EQ(Global("up1")->real, 42) << "a kept Locals object is linked all the same";
    EXPECT_EQ(kept, plain - 1);
    pooledAfterCall("scr_bare");
    EXPECT_EQ(RValue_Kind(Global("up1")), uint32_t(KIND_UNDEFINED));
    EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
}

// A long loop in bytecode lets the window handle its messages on every 4,096th branch, whichever
// branch instruction it takes (b, bf, bt, taken or not).
int g_pumpsInBytecode = 0;
void CountPump() {
    if (Core_State().exec.currentFrame) ++g_pumpsInBytecode;
}

TEST_F(BytecodeGame, LongLoopsPumpTheWindowsMessages) {
    const struct {
        const char* loop;
        int pumps;
    } rows[] = {
        // bf runs 4,096 times, b top 4,095 and b after once: 8,192 branches.
        {R"(
        top:
            push.v global.i
            push.i 4095
            conv.i.v
            set.v.v lt
            bf done
            push.v global.i
            push.i 1
            conv.i.v
            add.v.v
            pop.v.v global.i
            b top
        done:
            b after
        after:
        )", 2},
        // bt runs 12,288 times.
        {R"(
        top:
            push.v global.i
            push.i 1
            conv.i.v
            add.v.v
            pop.v.v global.i
            push.v global.i
            push.i 12288
            conv.i.v
            set.v.v lt
            bt top
        )", 3},
    };
    struct Restore {
        ~Restore() {
            HostWindow_Install({Window_ProcessMessages, Window_PostQuit, Window_Handle, Window_GetCaption,
                                Window_BaseWidth, Window_BaseHeight});
        }
    } restore;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pumps);
        HostWindow counting;
        counting.processMessages = CountPump;
        HostWindow_Install(counting);
        g_pumpsInBytecode = 0;
        Load(std::string("push.i 0\nconv.i.v\npop.v.v global.i\n") + r.loop);
        EXPECT_FALSE(Core_State().errors.occurred) << Error_LastText();
        EXPECT_EQ(g_pumpsInBytecode, r.pumps);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
