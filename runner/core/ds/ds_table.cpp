/*
 * Maps script-visible indices to live containers through one slot table per kind, all held in the
 * core state. Creating a container takes the lowest empty slot, and destroying it empties that
 * slot for reuse. Script arguments go through Ds_ReadIndex, which checks the value's kind,
 * converts it, then checks the index against the table and reports failures; Ds_Find returns null
 * quietly instead. Of the functions here only Ds_Exists takes the lock itself, so the others leave
 * locking to their callers.
 */
#include "runner/core/ds/ds_table.h"

#include <cctype>

#include "runner/core/core_state.h"
#include "runner/core/ds/ds_container.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"

namespace {
const RValue kUndefined = {{0}, 0, KIND_UNDEFINED};

uint32_t RefTypeOf(const RValue* v) { return static_cast<uint32_t>(static_cast<uint64_t>(v->i64) >> 32); }

// The kinds the integer reader takes without a report.
bool ReadableAsIndex(const RValue* v, uint32_t refType) {
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
    case KIND_INT32:
    case KIND_INT64:
        return true;
    case KIND_REF:
        return RefTypeOf(v) == refType;
    case KIND_STRING: {
        // Only the first character is tested: "12" passes, while "-1" and an empty text do not.
        // The unsigned cast keeps bytes above 127 within the range isdigit accepts.
        const char* text = RValueString_Text(v->str);
        return text && std::isdigit(static_cast<unsigned char>(text[0]));
    }
    default:
        return false;
    }
}
}  // namespace

DsTable* Ds_Table(int kind) { return kind >= DS_KIND_FIRST && kind <= DS_KIND_LAST ? &Core_State().dsTables[kind] : nullptr; }

int32_t DsTable_AllocIndex(DsTable* t) {
    // With a count of 3 and slot 1 empty this returns 1 and the count stays 3; with no gap it
    // returns 3 and the count becomes 4.
    for (int32_t i = 0; i < t->count; ++i)
        if (!t->slots[i]) return i;
    if (t->count >= t->capacity) {
        int32_t capacity = t->count + 16;
        t->slots = static_cast<CDS_Container**>(VH_REALLOC(t->slots, sizeof(CDS_Container*) * static_cast<uint64_t>(capacity)));
        t->capacity = capacity;
    }
    // The new slot is not set here, so the caller must fill it before anything walks the table.
    return t->count++;
}

int32_t Ds_AddContainer(int kind, CDS_Container* container) {
    DsTable* t = Ds_Table(kind);
    int32_t index = DsTable_AllocIndex(t);
    t->slots[index] = container;
    return index;
}

CDS_Container* Ds_Find(int kind, int32_t index) {
    DsTable* t = Ds_Table(kind);
    if (!t || index < 0 || index >= t->count) return nullptr;
    return t->slots[index];
}

void Ds_DestroyAt(int kind, int32_t index) {
    CDS_Container* ds = Ds_Find(kind, index);
    if (!ds) return;
    // Emptied first: a mark that leads back here while the container is going finds nothing.
    Ds_Table(kind)->slots[index] = nullptr;
    delete ds;
}

void Ds_MakeHandle(RValue* out, int kind, int32_t index) {
    // The index is narrowed to 32 unsigned bits first; a negative one would otherwise sign-extend
    // over the ref type.
    out->i64 = static_cast<int64_t>((static_cast<uint64_t>(Ds_RefType(kind)) << 32) | static_cast<uint32_t>(index));
    out->flags = 0;
    out->kind = KIND_REF;
}

bool Ds_ReadIndex(const RValue* args, int argc, int i, int kind, bool tolerateEmpty, int32_t* index) {
    uint32_t refType = Ds_RefType(kind);
    const RValue* v = args && i >= 0 && i < argc ? &args[i] : &kUndefined;
    bool readable = ReadableAsIndex(v, refType);
    // The reader raises the type errors itself; what it returns after one is not an index.
    int32_t n = static_cast<int32_t>(Arg_GetRefRaw(args, argc, i, refType, false));
    if (!readable) return false;
    DsTable* t = Ds_Table(kind);
    // With a count of 3, index 3 is refused and reported with a maximum of 3; an empty slot 1 is
    // refused only when tolerateEmpty is off.
    bool valid = n >= 0 && n < t->count && (tolerateEmpty || t->slots[n]);
    if (!valid) {
        Error_Raise("%s argument %d invalid reference to (%s) - requested %d max is %d", Builtin_CurrentName(), i + 1,
                    Ds_RefTypeName(kind), n, t->count);
        return false;
    }
    *index = n;
    return true;
}

CDS_Container* Ds_GetArg(const RValue* args, int argc, int i, int kind) {
    int32_t index = -1;
    if (!Ds_ReadIndex(args, argc, i, kind, false, &index)) return nullptr;
    return Ds_Table(kind)->slots[index];
}

CDS_Container* Ds_ValidateIndex(int32_t index, int kind) {
    RValue n = {};
    // Wrapped as a one-element argument list so that the script-side checks and report apply
    // unchanged.
    n.real = index;
    n.kind = KIND_NUMBER;
    return Ds_GetArg(&n, 1, 0, kind);
}

bool Ds_Exists(const RValue* id, int kind) {
    DsMutexHold hold;
    DsTable* t = Ds_Table(kind);
    if (!t) return false;
    int32_t index;
    if (RValue_Kind(id) == KIND_REF) {
        // A handle of another kind answers false without an error, even if its index is live in
        // this table.
        if (RefTypeOf(id) != Ds_RefType(kind)) return false;
        index = static_cast<int32_t>(id->i64);
    } else {
        index = Arg_GetInt32(id, 1, 0);
    }
    return index >= 0 && index < t->count && t->slots[index];
}

int32_t Ds_Count(int kind, int32_t* highest, int32_t* size) {
    const DsTable* t = Ds_Table(kind);
    int32_t live = 0, top = -1;
    for (int32_t i = 0; t && i < t->count; ++i) {
        if (!t->slots[i]) continue;
        ++live;
        // The scan ascends, so the last live slot seen is the highest: live slots 0 and 4 in a
        // count of 6 return 2, with highest 4 and size 6.
        top = i;
    }
    if (highest) *highest = top;
    if (size) *size = t ? t->count : 0;
    return live;
}

int32_t Ds_CountLists(int32_t* highest, int32_t* size) { return Ds_Count(DS_KIND_LIST, highest, size); }
int32_t Ds_CountMaps(int32_t* highest, int32_t* size) { return Ds_Count(DS_KIND_MAP, highest, size); }
int32_t Ds_CountQueues(int32_t* highest, int32_t* size) { return Ds_Count(DS_KIND_QUEUE, highest, size); }
int32_t Ds_CountGrids(int32_t* highest, int32_t* size) { return Ds_Count(DS_KIND_GRID, highest, size); }
int32_t Ds_CountPriorities(int32_t* highest, int32_t* size) { return Ds_Count(DS_KIND_PRIORITY, highest, size); }
int32_t Ds_CountStacks(int32_t* highest, int32_t* size) { return Ds_Count(DS_KIND_STACK, highest, size); }

namespace {
// The callers pass constant valid kinds, so the table is not null. The returned array can move
// when a container is added, so it must not be held across that.
CDS_Container** TableOf(int kind, int32_t* count) {
    DsTable* t = Ds_Table(kind);
    if (count) *count = t->count;
    return t->slots;
}
}  // namespace

CDS_Container** DsGrid_GetTable(int32_t* count) { return TableOf(DS_KIND_GRID, count); }
CDS_Container** DsPriority_GetTable(int32_t* count) { return TableOf(DS_KIND_PRIORITY, count); }
CDS_Container** DsQueue_GetTable(int32_t* count) { return TableOf(DS_KIND_QUEUE, count); }
CDS_Container** DsStack_GetTable(int32_t* count) { return TableOf(DS_KIND_STACK, count); }
