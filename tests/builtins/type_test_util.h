#pragma once
// The math-category fixture for the type, method and weak-reference built-ins: collector globals,
// a fresh method cache, scripts and instances made for the test and removed afterwards.
#include <vector>

#include "runner/core/ds/ds_destroy_all.h"
#include "runner/core/compiled_functions.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/method.h"
#include "runner/core/method_cache.h"
#include "runner/core/object_pool.h"
#include "runner/core/script.h"
#include "runner/core/struct_init.h"
#include "tests/builtins/math_test_util.h"

namespace typetest {

using namespace mathtest;

inline RValue ObjectValue(QBObjectBase* o) {
    RValue v{};
    RValue_InitObject(&v, o);
    return v;
}

class TypeBuiltins : public MathBuiltins {
protected:
    void SetUp() override {
        MathBuiltins::SetUp();
        GC_InitGlobals();
        MethodCache_Clear();
        Script_Init();
        CompiledFunctions_Clear();
        Ds_FreeTables();
    }
    void TearDown() override {
        // As the collector frees them: weak references to them are told first.
        for (CInstance* i : m_instances) {
            i->ClearWeakRefs();
            delete i;
        }
        ReleaseHolder();
        MethodCache_Clear();
        Script_Init();
        CompiledFunctions_Clear();
        Ds_FreeTables();
        MathBuiltins::TearDown();
    }
    // The bool a built-in answers.
    static bool Yes(const char* name, std::initializer_list<RValue> values) {
        LocalValue r = Call(name, values);
        EXPECT_EQ(RValue_Kind(r.get()), uint32_t(KIND_BOOL)) << name;
        return r->real != 0;
    }
    // A plain struct, kept alive by the collector's root set until the test ends.
    QBObjectBase* Struct() {
        QBObjectBase* s = ObjectPool_NewStruct();
        m_holder()->SetMemberObject(("s" + std::to_string(m_count++)).c_str(), s, 0);
        return s;
    }
    // An instance with that id, reachable through the instance-id map.
    CInstance* Instance(int32_t id) {
        auto* i = new CInstance(0, 0, id, -1, false);
        Instance_AddToIdMap(i);
        m_instances.push_back(i);
        return i;
    }
    // A compiled script "vhl_Script_<name>" whose routine is fn; returns its script id.
    static int32_t Script(const char* name, CompiledRoutine fn) {
        static std::vector<std::string> names;
        names.push_back(std::string("vhl_Script_") + name);
        int row = CompiledFunctions_Add(names.back().c_str(), reinterpret_cast<void*>(fn));
        return kScriptIdBase + Script_Add(names.back().c_str(), row);
    }

private:
    QBObjectBase* m_holder() {
        if (!m_rooted) {
            m_rooted = ObjectPool_NewStruct();
            GC_AddRoot(m_rooted);
        }
        return m_rooted;
    }
    QBObjectBase* m_rooted = nullptr;
    int m_count = 0;
    std::vector<CInstance*> m_instances;

protected:
    void ReleaseHolder() {
        if (m_rooted) GC_RemoveRoot(m_rooted);
        m_rooted = nullptr;
    }
};

}  // namespace typetest
