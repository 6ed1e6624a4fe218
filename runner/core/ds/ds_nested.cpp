#include "runner/core/ds/ds_nested.h"

#include "runner/core/ds/ds_container.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"

namespace {
uint32_t g_StampCounter = 1;
uint32_t g_CurrentMapStamp = 1;
uint32_t g_CurrentListStamp = 1;
}  // namespace

uint32_t Ds_StampCounter() { return g_StampCounter; }
uint32_t Ds_CurrentMapStamp() { return g_CurrentMapStamp; }
uint32_t Ds_CurrentListStamp() { return g_CurrentListStamp; }

bool Ds_NestedId(const RValue* value, int32_t* id) {
    switch (RValue_Kind(value)) {
    case KIND_NUMBER:
    case KIND_BOOL:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_REF:
    case KIND_PTR:
        *id = RValue_ToInt32(value);
        return true;
    case KIND_STRING: {
        // Clearing runs inside destructors: a marked text that is no number names nothing.
        const char* text = RValueString_Text(value->str);
        return text && String_ToInt32(text, id);
    }
    default:
        return false;
    }
}

void Ds_DestroyNested(uint32_t markedKind, int32_t id) {
    DsMutexHold hold;
    int kind;
    uint32_t* current;
    if (markedKind & DS_MARK_MAP) {
        kind = DS_KIND_MAP;
        current = &g_CurrentMapStamp;
    } else if (markedKind & DS_MARK_LIST) {
        kind = DS_KIND_LIST;
        current = &g_CurrentListStamp;
    } else {
        return;
    }
    auto* ds = static_cast<CDS_Nestable*>(Ds_Find(kind, id));
    // The stamp stops a structure met again within its own destruction; the clearing test also
    // stops cycles through several structures and a structure that names itself while cleared
    // directly, which the stamp alone lets through.
    if (!ds || ds->Clearing() || ds->destructionStamp >= *current) return;
    ++g_StampCounter;
    *current = g_StampCounter;
    ds->destructionStamp = g_StampCounter;
    Ds_DestroyAt(kind, id);
}
