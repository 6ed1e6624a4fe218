// Once the game data is read, each sequence's event functions become methods in its event members,
// and each moment key's function name becomes the method in its "event" member.
#include "runner/builtins/type_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc.h"
#include "runner/core/rvalue_local.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/shell/prepare_steps.h"

namespace {

constexpr uint32_t kMemberFlags = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;

// method(undefined, function id): an unbound method, or not an object when the id names nothing.
LocalValue UnboundMethod(int32_t function) {
    RValue args[2] = {};
    args[0].kind = KIND_UNDEFINED;
    args[1].kind = KIND_NUMBER;
    args[1].real = function;
    LocalValue result;
    F_Method(result.get(), nullptr, nullptr, 2, args);
    return result;
}

bool IsMethod(const LocalValue& v) {
    return RValue_Kind(v.get()) == KIND_OBJECT && Object_Kind(v.get()->obj) == OBJECT_KIND_METHOD;
}

void BindSequence(CSequence* s) {
    s->eventFunctions.ForEach([&](const CHashMap<int32_t, int32_t>::Element& e) {
        if (e.key < 0 || e.key >= kSequenceEventSlots) return;
        LocalValue method = UnboundMethod(e.value);
        if (IsMethod(method)) s->SetMemberValue(kSequenceEventMembers[e.key], method.get(), kMemberFlags);
    });
    IKeyframeStore* moments = s->momentKeyframes;
    for (int32_t i = 0; moments && i < moments->count; ++i)
        moments->keyframes[i]->channels->ForEach([&](const KeyChannelMap::Element& e) {
            auto* key = Sequence_As<CMomentEventKey>(e.value);
            if (!key || !key->eventName.Get()) return;
            int id = -1;
            if (Function_ResolveName(key->eventName.Get(), &id)) {
                LocalValue method = UnboundMethod(id);
                if (IsMethod(method)) {
                    key->SetMemberValue("event", method.get(), kMemberFlags);
                    GC_WriteBarrier(key, method.get()->obj);
                }
            }
            key->eventName.Set(nullptr);
        });
}

}  // namespace

void SequenceManager::BindEventFunctions() {
    for (int32_t i = 0; i < Capacity(); ++i)
        if (CSequence* s = GetSequence(i)) BindSequence(s);
}

namespace {
[[maybe_unused]] const bool g_stepInstalled = PrepareSteps_Register(SequenceManager::BindEventFunctions);
}  // namespace
