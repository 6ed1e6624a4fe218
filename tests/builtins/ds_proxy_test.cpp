/*
 * Checks how data structures keep collected values alive through a proxy object that the collector
 * treats as a root. The first collected value added to a container creates the proxy, and clearing
 * the container detaches it. Most tests follow one pattern: put a watched array into a container,
 * release the caller's reference, collect, and ask the weak reference whether the array survived.
 */
#include "runner/core/ds/ds_gc_proxy.h"
#include "runner/core/ds/ds_priority.h"
#include "runner/core/ds/ds_queue.h"
#include "runner/core/ds/ds_stack.h"
#include "runner/core/gc.h"
#include "tests/builtins/ds_test_util.h"
#include "tests/core/object_test_util.h"

namespace VH_UNITY_ID {

using namespace dstest;
using objtest::Alive;
using objtest::Watch;

namespace {
class DsProxy : public DsTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it initialises the collector's globals, which the
        // next two calls work on.
        DsTest::SetUp();
        GC_Enable(true);
        GC_CollectAll();
    }
    // A new array watched for collection; the caller's value holds the only reference.
    CWeakRef* WatchedArray(RValue* out) {
        NewArray(out);
        // The watch is weak, so it can report the array's end without delaying it.
        return m_watch.On(out->arr->handle);
    }
    Watch m_watch;
};
}  // namespace

TEST_F(DsProxy, OnlyCollectedKindsCreateAProxyAndClearingDetachesIt) {
    CDS_List list;
    Str s("text");
    RValue n = Num(1);
    list.Add(&n);
    list.Add(&s.v);
    // Numbers and strings need no tracing by the collector, so the list has made no proxy so far.
    EXPECT_EQ(list.Proxy(), nullptr);

    RValue arr;
    NewArray(&arr);
    list.Add(&arr);
    DS_GCProxy* proxy = list.Proxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->DsKindOf(), DS_KIND_LIST);
    EXPECT_EQ(proxy->kind, OBJECT_KIND_CONTAINER);
    EXPECT_TRUE(GC_IsRoot(proxy));
    CWeakRef* proxyWatch = m_watch.On(proxy);

    list.Clear();
    EXPECT_EQ(list.Proxy(), nullptr);
    // The old pointer may still be read here because no collection has run since the clear; after
    // the next one only proxyWatch may be asked.
    EXPECT_EQ(proxy->DsKindOf(), -1);
    EXPECT_FALSE(GC_IsRoot(proxy));
    GC_CollectAll();
    EXPECT_FALSE(Alive(proxyWatch)) << "a detached proxy is left to the collector";

    list.Add(&arr);
    ASSERT_NE(list.Proxy(), nullptr);
    EXPECT_EQ(list.Proxy()->DsKindOf(), DS_KIND_LIST);
    RValue_Release(&arr);
}

TEST_F(DsProxy, ContainersKeepTheirLiveArraysAlive) {
    RValue a, b, c;
    CWeakRef* inList = WatchedArray(&a);
    CWeakRef* inStack = WatchedArray(&b);
    CWeakRef* asPriority = WatchedArray(&c);
    int32_t l;
    CDS_List* list = NewList(&l);
    list->Add(&a);
    CDS_Stack stack;
    stack.Push(&b);
    CDS_Priority pq;
    RValue value = Num(1);
    pq.Add(&value, &c);
    EXPECT_NE(pq.Proxy(), nullptr) << "a collected priority makes the proxy too";
    // With the callers' references gone, the containers alone decide whether the arrays survive
    // the collection.
    RValue_Release(&a);
    RValue_Release(&b);
    RValue_Release(&c);
    GC_CollectAll();
    EXPECT_TRUE(Alive(inList));
    EXPECT_TRUE(Alive(inStack));
    EXPECT_TRUE(Alive(asPriority));

    Ds_DestroyAt(DS_KIND_LIST, l);
    RValue taken;
    // Pop returns a pointer to the slot; the value has to be taken out and released before the
    // array loses its last holder.
    Ds_TakeSlot(stack.Pop(), &taken);
    RValue_Release(&taken);
    // The array was the priority, not the value, so what comes back is the number 1 and needs no
    // release.
    pq.DeleteMin(&taken);
    GC_CollectAll();
    EXPECT_FALSE(Alive(inList));
    EXPECT_FALSE(Alive(inStack));
    EXPECT_FALSE(Alive(asPriority));
}

TEST_F(DsProxy, AQueueStopsKeepingADequeuedArray) {
    CDS_Queue q;
    RValue first, second;
    CWeakRef* firstWatch = WatchedArray(&first);
    CWeakRef* secondWatch = WatchedArray(&second);
    q.Enqueue(&first);
    q.Enqueue(&second);
    RValue_Release(&first);
    RValue_Release(&second);
    GC_CollectAll();
    EXPECT_TRUE(Alive(firstWatch));

    RValue taken;
    Ds_TakeSlot(q.Dequeue(), &taken);
    RValue_Release(&taken);
    GC_CollectAll();
    // The first array's slot lies before the head now, so the queue must no longer report it as
    // live, while the second is still queued.
    EXPECT_FALSE(Alive(firstWatch));
    EXPECT_TRUE(Alive(secondWatch));
}

TEST_F(DsProxy, CopyFromASourceWithAProxyMakesOne) {
    CDS_List source, copy;
    RValue arr;
    CWeakRef* watch = WatchedArray(&arr);
    source.Add(&arr);
    RValue_Release(&arr);
    copy.Copy(&source);
    ASSERT_NE(copy.Proxy(), nullptr);
    // Once the source is empty, only the copy's own proxy can save the array.
    source.Clear();
    GC_CollectAll();
    EXPECT_TRUE(Alive(watch)) << "the copy holds the array now";
}
}  // namespace VH_UNITY_ID
