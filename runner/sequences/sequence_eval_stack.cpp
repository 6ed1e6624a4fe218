#include "runner/sequences/sequence_eval_stack.h"

#include <algorithm>

#include "runner/core/memory_manager.h"

namespace {
struct EvalStack {
    QBObjectBase** items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};
EvalStack g_stack;
}  // namespace

void SequenceEvalStack_PushObject(QBObjectBase* object) {
    if (g_stack.count == g_stack.capacity) {
        g_stack.capacity = std::max(g_stack.capacity * 2, 1);
        g_stack.items = static_cast<QBObjectBase**>(
            VH_REALLOC(g_stack.items, sizeof(QBObjectBase*) * uint64_t(g_stack.capacity)));
    }
    g_stack.items[g_stack.count++] = object;
}

void SequenceEvalStack_Pop() {
    if (g_stack.count > 0) --g_stack.count;
}

int32_t SequenceEvalStack_Count() { return g_stack.count; }

QBObjectBase* SequenceEvalStack_At(int32_t i) { return i >= 0 && i < g_stack.count ? g_stack.items[i] : nullptr; }
