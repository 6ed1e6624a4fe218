/*
 * Keeps one shared stack of object pointers in the sequence state; code walking a sequence pushes
 * on entering an object and pops on leaving. A copy of the stack serves as a map key, found by
 * hash and then by equality. Pushes and pops must pair, since a leftover entry would alter the
 * paths copied after it.
 */
#include "runner/sequences/sequence_eval_stack.h"

#include <algorithm>
#include <cstring>

#include "runner/core/memory_manager.h"
#include "runner/sequences/sequence_state.h"

namespace {
SequenceEvalStackStore& Stack() { return Sequence_State().evalStack; }
}  // namespace

void SequenceEvalStack_PushObject(QBObjectBase* object) {
    SequenceEvalStackStore& stack = Stack();
    if (stack.count == stack.capacity) {
        // Doubling an empty stack's capacity gives 0, so the max starts it at 1, then 2, 4, 8.
        stack.capacity = std::max(stack.capacity * 2, 1);
        stack.items = static_cast<QBObjectBase**>(
            VH_REALLOC(stack.items, sizeof(QBObjectBase*) * uint64_t(stack.capacity)));
    }
    stack.items[stack.count++] = object;
}

void SequenceEvalStack_Pop() {
    if (Stack().count > 0) --Stack().count;
}

int32_t SequenceEvalStack_Count() { return Stack().count; }

QBObjectBase* SequenceEvalStack_At(int32_t i) {
    const SequenceEvalStackStore& stack = Stack();
    return i >= 0 && i < stack.count ? stack.items[i] : nullptr;
}

SequencePath SequencePathKey::Copy(const SequencePath& path) {
    SequencePath copy;
    if (path.count <= 0 || !path.items) return copy;
    copy.count = path.count;
    copy.items = static_cast<QBObjectBase**>(VH_ALLOC_NOCLEAR(sizeof(QBObjectBase*) * uint64_t(path.count)));
    std::memcpy(copy.items, path.items, sizeof(QBObjectBase*) * size_t(path.count));
    return copy;
}

// The temporary path only borrows the live array, which a later push may overwrite or move, hence
// the copy.
SequencePath SequenceEvalStack_CopyPath() { return SequencePathKey::Copy({Stack().count, Stack().items}); }

void SequencePath_Free(SequencePath* path) {
    if (!path) return;
    VH_FREE(path->items);
    *path = SequencePath{};
}

uint32_t SequencePathKey::Hash(const SequencePath& path) {
    uint32_t hash = 0;
    for (int32_t i = 0; i < path.count; ++i) {
        const auto v = uint32_t(reinterpret_cast<uintptr_t>(path.items[i]));
        // Places 0 and 1 shift by 7 and 8, place 25 by 0, so order affects the hash.
        const uint32_t s = uint32_t(i + 7) & 31;
        // The two shifts add up to 31, not 32: at s = 0 the left shift is 31, never 32.
        hash ^= (v << (31 - s)) | (v >> s);
    }
    return hash;
}

bool SequencePathKey::Equals(const SequencePath& a, const SequencePath& b) {
    // Entries match by address, not content; empty paths are equal without reading their possibly
    // null arrays.
    return a.count == b.count && (a.count <= 0 || std::memcmp(a.items, b.items,
                                  sizeof(QBObjectBase*) * size_t(a.count)) == 0);
}
