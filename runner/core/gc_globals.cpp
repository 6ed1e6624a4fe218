/*
 * Sets up the collector's permanent roots and lets go of them again. The global struct holds the
 * root container as a member, so marking the struct also reaches the container. Releasing drains
 * the collector thread first if it is in use, then clears the pointers, after which the globals
 * can be built anew.
 */
#include "runner/core/gc_globals.h"

#include "runner/core/gc_internal.h"
#include "runner/core/gc_object_container.h"
#include "runner/core/js_object.h"
#include "runner/core/method.h"
#include "runner/core/method_cache.h"
#include "runner/core/object_pool.h"
#include "runner/core/struct_init.h"
#include "runner/core/struct_members.h"

void GC_InitGlobals() {
    GCState& s = GC();
    if (s.globalObject) return;
    int birth = s.birthGeneration;
    // Objects made from here on are born in generation 4, until the previous value is restored
    // below.
    s.birthGeneration = 4;
    JS_CreateObjectPrototype();
    QBObjectBase* global = ObjectPool_NewStruct();
    s.globalObject = global;
    s.gen[4].AddToSet(global);
    auto* container = new GCObjectContainer();
    global->SetMemberObject("@@ObjectContainer@@", container, 0);
    s.rootContainer = container;
    GC_AdoptPendingRoots();
    s.birthGeneration = birth;
    GC_StartThread();
}

QBObjectBase* Variable_GlobalObject() { return GC().globalObject; }

void GC_ReleaseGlobals() {
    GCState& s = GC();
    if (s.threadedActive) GCThread_Drain();
    // Must come before the pointer is cleared, or the remembered sets would keep the old global
    // struct as a root.
    if (s.globalObject) GC_RemoveFromAllSets(s.globalObject);
    s.globalObject = nullptr;
    s.rootContainer = nullptr;
    s.pendingCount = 0;
    JS_ForgetObjectPrototype();
    Method_ForgetPrototype();
    MethodCache_Forget();
    // The struct prototype is rooted the same way and goes with the others.
    Struct_ForgetPrototype();
    Object_ForgetSharedPrototypes();
    NativeClass_ForgetPrototypes();
}
