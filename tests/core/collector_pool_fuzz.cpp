// The collector with its pooled structs, driven as game code drives it: structs and arrays made,
// hung off a rooted struct's slots and off each other's members and elements (cycles and nesting
// included), replaced and dropped, bursts of short-lived plain structs, and collection steps of
// every kind with the freeing thread on or off. Every struct made here carries a tag member; after
// each collection everything reachable from the root must still be whole (tagged), so a struct that
// went back to the pool while reachable is caught even though the pool keeps its memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runner/core/gc.h"
#include "runner/core/gc_array_thing.h"
#include "runner/core/gc_globals.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "tests/support/fuzz/fuzz_bytes.h"

namespace {

constexpr int kSlots = 8;
const char* const kSlotNames[kSlots] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7"};
// More names than a small member map holds, so maps grow as well as stay small.
const char* const kMemberNames[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};

struct Run {
    fuzzbytes::Reader in;
    QBObjectBase* root;
    double serial = 0;

    QBObjectBase* NewStruct(int plainMembers) {
        QBObjectBase* s = ObjectPool_NewStruct();
        s->SetMemberReal("t", ++serial, 0);
        for (int i = 0; i < plainMembers; ++i) s->SetMemberReal(kMemberNames[i % 12], i, 0);
        return s;
    }

    RValue* Slot(int k) { return root->GetOrAddMember(kSlotNames[k]); }

    // A value for a member or element: a number, a string, a slot's struct or array, a new struct
    // (maybe heading a chain), or nothing. The caller releases it.
    RValue Value() {
        RValue v{};
        RValue_InitUnset(&v);
        switch (in.U8() % 7) {
            case 0: v.kind = KIND_NUMBER, v.real = in.U8(); break;
            case 1: RValue_InitString(&v, in.Bit() ? "text" : "a longer text that is not small"); break;
            case 2:
            case 3: {
                const RValue* slot = Slot(in.U8() % kSlots);
                if (slot->kind == KIND_OBJECT || slot->kind == KIND_ARRAY) RValue_Assign(&v, slot);
                break;
            }
            case 4: {
                QBObjectBase* head = NewStruct(in.U8() % 4);
                QBObjectBase* at = head;
                GCContextScope keep(head);  // the chain is reachable only from here while it is made
                for (int n = in.U8() % 8; n > 0; --n) {
                    QBObjectBase* next = NewStruct(0);
                    at->SetMemberObject("next", next, 0);
                    at = next;
                }
                RValue_InitObject(&v, head);
                break;
            }
            case 5: v.kind = KIND_UNDEFINED; break;
            default: break;
        }
        return v;
    }

    void SetMember(QBObjectBase* owner, const char* name) {
        RValue v = Value();
        GC_PushContext(owner);
        RValue_Assign(owner->GetOrAddMember(name), &v);
        GC_PopContext(1);
        RValue_Release(&v);
    }

    void SetElement(RValue* cell, int32_t index) {
        RValue v = Value();
        GC_PushContext(root);
        RValue_SetArrayElement(cell, &v, nullptr, index);
        GC_PopContext(1);
        RValue_Release(&v);
    }

    // Everything reachable from the root within a few steps is whole: every struct has its tag.
    void CheckValue(const RValue* v, int depth) {
        if (depth > 4) return;
        if (v->kind == KIND_OBJECT) {
            const RValue* tag = v->obj->FindMember("t");
            if (!tag || tag->kind != KIND_NUMBER || !(tag->real >= 1 && tag->real <= serial)) std::abort();
            v->obj->ForEachMember([&](int, const RValue* cell) { CheckValue(cell, depth + 1); });
        } else if (v->kind == KIND_ARRAY) {
            const RValueArray* a = v->arr;
            if (a->length < 0 || (a->length > 0 && !a->elements)) std::abort();
            for (int32_t i = 0; i < a->length && i < 64; ++i) CheckValue(&a->elements[i], depth + 1);
        }
    }
    void Check() {
        for (int k = 0; k < kSlots; ++k) CheckValue(Slot(k), 0);
    }

    void Go() {
        // Every slot exists from the start: a cell pointer held across another slot's look-up stays
        // valid only while no member is added to the root.
        for (const char* name : kSlotNames) root->SetMemberReal(name, 0, 0);
        GC_SetThreadedFreeing(in.Bit());
        for (int op = 0; op < 1024 && !in.Empty(); ++op) {
            switch (in.U8() % 13) {
                case 0: {
                    const int k = in.U8() % kSlots;
                    root->SetMemberObject(kSlotNames[k], NewStruct(in.U8() % 13), 0);
                    break;
                }
                case 1: {
                    RValue* cell = Slot(in.U8() % kSlots);
                    RValue none{};
                    RValue_InitUnset(&none);
                    RValue_Assign(cell, &none);
                    SetElement(cell, in.U8() % 24);
                    break;
                }
                case 2: {
                    RValue* slot = Slot(in.U8() % kSlots);
                    const char* name = kMemberNames[in.U8() % 12];
                    if (slot->kind == KIND_OBJECT) SetMember(slot->obj, name);
                    break;
                }
                case 3: {
                    RValue* slot = Slot(in.U8() % kSlots);
                    const int32_t index = in.U8() % 32;
                    if (slot->kind == KIND_ARRAY) SetElement(slot, index);
                    break;
                }
                case 4: {
                    RValue undefined{};
                    undefined.kind = KIND_UNDEFINED;
                    RValue_Assign(Slot(in.U8() % kSlots), &undefined);
                    break;
                }
                case 5: {
                    // One slot takes what another holds: a struct or array shared by two slots.
                    const int a = in.U8() % kSlots, b = in.U8() % kSlots;
                    if (a == b) break;
                    RValue* to = Slot(a);
                    const RValue from = *Slot(b);
                    GC_PushContext(root);
                    RValue_Assign(to, &from);
                    GC_PopContext(1);
                    break;
                }
                case 6: {
                    // A frame's garbage: short-lived structs, most of them plain.
                    for (int n = 1 + in.U8() % 64; n > 0; --n) {
                        QBObjectBase* s = NewStruct(n % 3);
                        if (n % 5 == 0) s->SetMemberString("name", "garbage", 0);
                    }
                    break;
                }
                case 7:
                case 8: GC_Step(-1), Check(); break;
                case 9: GC_Step(in.U8() % 5), Check(); break;
                case 10: GC_CollectAll(), Check(); break;
                case 11: GC_WaitForThread(), GC_FlushDeferred(), Check(); break;
                default: ObjectPool_TrimFor(in.U8() % 3); break;
            }
        }
        GC_Step(-1);
        Check();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        GC_InitGlobals();
        GC_Enable(true);
        return true;
    }();
    (void)started;
    Run run{fuzzbytes::Reader(data, size), ObjectPool_NewStruct()};
    GC_AddRoot(run.root);
    run.Go();
    GC_RemoveRoot(run.root);
    // Every input's objects go before the next: memory stays bounded over a long run.
    GC_CollectAll();
    return 0;
}
