// Native classes: engine objects exposed to scripts with a shared prototype of property objects.
#include "runner/core/gc.h"
#include "runner/core/js_object.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/variable_names.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/object_property.h"
#include "runner/core/struct_members.h"

#include <vector>

namespace {
// Every holder that has been given a prototype: the prototypes are the game's objects, so a later
// game in this process must build its own instead of reading freed ones.
std::vector<QBObjectBase**>& Holders() {
    static std::vector<QBObjectBase**> holders;
    return holders;
}
}  // namespace

void NativeClass_ForgetPrototypes() {
    for (QBObjectBase** holder : Holders()) *holder = nullptr;
    Holders().clear();
}

void QBObjectBase::InitNativeClass(QBObjectBase** prototypeHolder, const char* className_, const char* prototypeName,
                                   const NativeClassMethod* methods, int count) {
    flags |= OBJECT_FLAG_EXTENSIBLE;
    JS_SetPlainHooks(this);
    className = className_;
    if (!prototypeHolder) return;
    if (!*prototypeHolder) {
        QBObjectBase* root = JS_CreateObjectPrototype();
        QBObjectBase* p = ObjectPool_Alloc(ObjectPool_DefaultMemberCount(), OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_PROTOTYPE);
        p->prototype = root;
        GC_WriteBarrier(p, root);
        p->className = prototypeName;
        p->getOwnProperty = JS_GetOwnMember;
        for (int i = 0; i < count; ++i) {
            int id = BuiltinVar_FindByName(methods[i].name);
            if (id < 0) id = Variable_FindOrAddName(methods[i].name);
            QBObjectBase* property = Property_Create(nullptr, reinterpret_cast<BuiltinRoutine>(methods[i].get),
                                                     reinterpret_cast<BuiltinRoutine>(methods[i].set));
            RValue* cell = p->GetOrAddHashedMember(id);
            RValue_Release(cell);
            RValue_InitObject(cell, property);
            GC_WriteBarrier(p, property);
        }
        GC_AddRoot(p);
        *prototypeHolder = p;
        Holders().push_back(prototypeHolder);
    }
    prototype = *prototypeHolder;
    GC_WriteBarrier(this, prototype);
}
