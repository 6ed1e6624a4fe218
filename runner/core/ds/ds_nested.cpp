#include "runner/core/ds/ds_nested.h"

#include "runner/core/core_state.h"
#include "runner/core/ds/ds_container.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"

namespace {
DsStamps& Stamps() { return Core_State().dsStamps; }
}  // namespace

uint32_t Ds_StampCounter() { return Stamps().counter; }
uint32_t Ds_CurrentMapStamp() { return Stamps().currentMap; }
uint32_t Ds_CurrentListStamp() { return Stamps().currentList; }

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
        current = &Stamps().currentMap;
    } else if (markedKind & DS_MARK_LIST) {
        kind = DS_KIND_LIST;
        current = &Stamps().currentList;
    } else {
        return;
    }
    auto* ds = static_cast<CDS_Nestable*>(Ds_Find(kind, id));
    // The stamp stops a structure met again within its own destruction; the clearing test also
    // stops cycles through several structures and a structure that names itself while cleared
    // directly, which the stamp alone lets through.
    if (!ds || ds->Clearing() || ds->destructionStamp >= *current) return;
    ++Stamps().counter;
    *current = Stamps().counter;
    ds->destructionStamp = Stamps().counter;
    Ds_DestroyAt(kind, id);
}
