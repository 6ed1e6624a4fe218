// method, method_call, method_get_index, method_get_self, Method_GetIndex and the method cache.
#include <vector>

#include "runner/builtins/method_index.h"
#include "tests/builtins/type_test_util.h"

namespace VH_UNITY_ID {

using namespace typetest;

namespace {
// The numbers the last call of Record received.
std::vector<double> g_received;
// Stands in for a script function and keeps only the latest call's arguments. It reads each as a
// real, so tests must pass plain numbers, and it leaves the result untouched.
RValue* Record(QBObjectBase*, QBObjectBase*, RValue* result, int argc, RValue** args) {
    g_received.clear();
    for (int i = 0; i < argc; ++i) g_received.push_back(args[i]->real);
    return result;
}

// Registers Record anew for each test and keeps its function id in script. The list of received
// numbers is emptied first, so a call made by an earlier test cannot satisfy an expectation.
class Methods : public TypeBuiltins {
protected:
    void SetUp() override {
        TypeBuiltins::SetUp();
        g_received.clear();
        script = Script("record", Record);
    }
    int32_t script = -1;
};

// The pointer is borrowed from v, which must outlive its use; a value of another kind gives null.
QBObjectBase* ObjectOf(LocalValue& v) { return RValue_Kind(v.get()) == KIND_OBJECT ? v->obj : nullptr; }

// Without a self, two methods on one function are interchangeable and share a cached object. A
// bound method carries its own self, so each call makes a new object, even for the same instance
// and function.
TEST_F(Methods, UnboundMethodsAreCachedBoundOnesAreNew) {
    LocalValue a = Call("method", {Undefined(), Num(script)});
    LocalValue b = Call("method", {Undefined(), Num(script)});
    ASSERT_NE(ObjectOf(a), nullptr);
    EXPECT_EQ(ObjectOf(a), ObjectOf(b));
    EXPECT_EQ(Text("typeof", {*a}), "method");

    RValue instance = ObjectValue(Instance(100001));
    LocalValue c = Call("method", {instance, Num(script)});
    LocalValue d = Call("method", {instance, Num(script)});
    EXPECT_NE(ObjectOf(c), ObjectOf(d));
    EXPECT_NE(ObjectOf(c), ObjectOf(a));

    LocalValue e = Call("method", {Num(-16), Num(script)});
    EXPECT_EQ(ObjectOf(e), ObjectOf(a)) << "-16 asks for an unbound method";
    EXPECT_EQ(Raised("method", {Num(100099), Num(script)}), "Unable to find instance for id 100099");
}

TEST_F(Methods, FunctionIdsThatNameNothingGiveUndefined) {
    // The ids tried are a negative one, the one just past the last script, and others far outside.
    // None raises an error; the caller gets undefined and has to check for it.
    for (double n : {-1.0, double(script + 1), 99999.0, double(0x1000000 + 4000)})
        EXPECT_EQ(RValue_Kind(Call("method", {Undefined(), Num(n)}).get()), uint32_t(KIND_UNDEFINED)) << n;
    RValue s = ObjectValue(Struct());
    EXPECT_EQ(RValue_Kind(Call("method", {Undefined(), s}).get()), uint32_t(KIND_UNDEFINED));
}

TEST_F(Methods, BoundSelfAndIndex) {
    CInstance* i = Instance(100005);
    LocalValue bound = Call("method", {ObjectValue(i), Num(script)});
    LocalValue self = Call("method_get_self", {*bound});
    ASSERT_EQ(RValue_Kind(self.get()), uint32_t(KIND_REF));
    // The self comes back as a reference, not as an object: a tag in the upper 32 bits and the
    // instance id, 100005, in the lower 32.
    EXPECT_EQ(uint64_t(self->i64), (uint64_t(0x4000001) << 32) | 100005u);
    EXPECT_EQ(RValue_Kind(Call("method_get_self", {*Call("method", {Undefined(), Num(script)})}).get()), uint32_t(KIND_UNDEFINED));

    LocalValue unbound = Call("method", {Undefined(), Num(script)});
    // The C++ helper gives the bare index, while the built-in packs the same number into the lower
    // half of a reference.
    EXPECT_EQ(Method_GetIndex(unbound.get()), script);
    LocalValue index = Call("method_get_index", {*unbound});
    EXPECT_EQ(uint64_t(index->i64), (uint64_t(0x1000005) << 32) | uint32_t(script));
    // A struct that is no method and a plain number both give undefined without an error.
    EXPECT_EQ(RValue_Kind(Call("method_get_index", {ObjectValue(Struct())}).get()), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(RValue_Kind(Call("method_get_index", {Num(3)}).get()), uint32_t(KIND_UNDEFINED));
}

// Going from a function back to its index relies on the handler, which both spellings share, so
// randomize answers with the index of randomise. A handler with a single row, such as abs, gives
// back the index it was made from.
TEST_F(Methods, BuiltinFunctionsAnswerTheLaterAliasIndex) {
    const int randomize = IndexOf("randomize"), randomise = IndexOf("randomise"), abs = IndexOf("abs");
    LocalValue f = Call("method", {Undefined(), Num(randomize)});
    EXPECT_EQ(f->flags, 1u);
    EXPECT_EQ(Method_GetIndex(f.get()), randomise);
    LocalValue g = Call("method", {Undefined(), Num(abs)});
    EXPECT_EQ(Method_GetIndex(g.get()), abs);
    // A built-in function object given as the function comes back unchanged.
    LocalValue h = Call("method", {ObjectValue(Instance(100006)), *g});
    // The instance passed as self is ignored here: no bound copy is made.
    EXPECT_EQ(ObjectOf(h), ObjectOf(g));
    // Built-ins can be called through method_call too; abs receives the array's single element,
    // -3.
    LocalValue r = Call("method_call", {*g, *ArrayOf({Num(-3)})});
    EXPECT_EQ(RValue_Kind(r.get()), uint32_t(KIND_NUMBER));
    EXPECT_EQ(r->real, 3);
}

TEST_F(Methods, MethodCallPassesTheRange) {
    LocalValue f = Call("method", {Undefined(), Num(script)});
    LocalValue values = ArrayOf({Num(1), Num(2), Num(3)});
    // An offset of 1 with no count passes everything from the second element on.
    Call("method_call", {*f, *values, Num(1)});
    EXPECT_EQ(g_received, (std::vector<double>{2, 3}));
    // A negative offset counts from the end and a negative count walks backwards: -1 starts at the
    // 3 and -2 takes two elements, 3 and then 2.
    Call("method_call", {*f, *values, Num(-1), Num(-2)});
    EXPECT_EQ(g_received, (std::vector<double>{3, 2}));
    // A marker that Record would clear if it ran, so finding it intact proves that no call was
    // made.
    g_received = {99};
    Call("method_call", {*f});
    EXPECT_EQ(g_received, (std::vector<double>{99})) << "one argument does nothing";
    EXPECT_EQ(Raised("method_call", {*f, Num(1)}), "method_call : argument 1 must be an array");
}

TEST_F(Methods, CacheKeepsOneEntryPerKey) {
    QBObjectBase* first = Struct();
    QBObjectBase* second = Struct();
    // The cache is global and may already hold entries, so the counts are taken relative to this
    // one.
    const int before = MethodCache_Map().Count();
    MethodCache_Insert(7, first);
    // Inserting under a key in use replaces the object instead of adding an entry. The old object
    // must lose its root as well, or it would never be collected.
    MethodCache_Insert(7, second);
    EXPECT_EQ(MethodCache_Map().Count(), before + 1);
    EXPECT_EQ(MethodCache_Find(7), second);
    EXPECT_FALSE(GC_IsRoot(first)) << "the replaced entry is no longer kept alive";
    EXPECT_TRUE(GC_IsRoot(second));
    for (int key = 100; key < 140; ++key) MethodCache_Insert(key, second);
    // Forty keys, 100 to 139, plus key 7. The lookups after this check that the early entry is
    // still found after the later inserts.
    EXPECT_EQ(MethodCache_Map().Count(), before + 41);
    EXPECT_EQ(MethodCache_Find(7), second);
    EXPECT_EQ(MethodCache_Find(139), second);
}
}  // namespace
}  // namespace VH_UNITY_ID
