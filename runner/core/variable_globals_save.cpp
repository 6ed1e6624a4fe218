// Saved globals: the global count, every global slot as a value, then the flag bytes, each count
// and byte as a 32-bit signed integer. Loading reads the whole record before it changes anything.
#include <vector>

#include "runner/core/gc_globals.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_global_store.h"
#include "runner/core/variable_internal.h"
#include "runner/core/variable_value_read.h"
#include "runner/core/core_state.h"

namespace {
void PutI32(IBuffer* buffer, int32_t value) { buffer->WriteBytes(&value, sizeof value, 1); }

bool GetI32(IBuffer* buffer, int32_t* value) {
    // Both the bytes left and the count actually read are checked, so a short buffer fails instead
    // of leaving value partly filled.
    return buffer->BytesLeft() >= int64_t(sizeof *value) && buffer->ReadBytes(value, sizeof *value, 1) == int64_t(sizeof *value);
}

bool FormatChanged() {
    Error_Raise("Save game format has changed");
    return false;
}
}  // namespace

void Variable_SaveGlobals(IBuffer* buffer) {
    int32_t count = Variable_GlobalCount();
    PutI32(buffer, count);
    for (int32_t slot = 0; slot < count; ++slot) {
        RValue* cell = Variable_GlobalSlotCell(slot);
        // Without a global object there are no cells; an unset value is written instead, so the
        // record still holds as many values as its count says.
        RValue unset;
        RValue_InitUnset(&unset);
        RValue_WriteToBuffer(cell ? cell : &unset, buffer);
    }
    int32_t flags = Core_State().variables.globalFlags.Length();
    PutI32(buffer, flags);
    for (int32_t i = 0; i < flags; ++i) PutI32(buffer, Core_State().variables.globalFlags[i]);
}

bool Variable_LoadGlobals(IBuffer* buffer) {
    int32_t count;
    // The counts must be equal: a record of 40 globals is refused when there are now 41.
    if (!GetI32(buffer, &count) || count != Variable_GlobalCount()) return FormatChanged();
    // Together with the equal count, this ensures that the commit loop gets a cell for every slot.
    if (count > 0 && !Variable_GlobalObject()) return FormatChanged();
    std::vector<LocalValue> values(size_t(count > 0 ? count : 0));
    for (LocalValue& v : values)
        if (!RValue_ReadFromBuffer(v.get(), buffer)) return FormatChanged();
    int32_t flagCount;
    // The product is taken in 64 bits, as a large count times 4 would overflow 32. Checking it
    // against the bytes left also keeps a corrupt count from causing a huge allocation.
    if (!GetI32(buffer, &flagCount) || flagCount < 0 || int64_t(flagCount) * 4 > buffer->BytesLeft()) return FormatChanged();
    std::vector<uint8_t> flags(size_t(flagCount), 0);
    for (uint8_t& f : flags) {
        int32_t v;
        if (!GetI32(buffer, &v)) return FormatChanged();
        // Flags load as 0 or 1: a saved 4 becomes 1, and zero or a negative becomes 0.
        f = v > 0.5 ? 1 : 0;
    }
    // The whole record is read: commit.
    GcContextScope scope(Variable_GlobalObject());
    for (int32_t slot = 0; slot < count; ++slot) RValue_Assign(Variable_GlobalSlotCell(slot), values[size_t(slot)].get());
    // The table takes the record's length, which may differ from the start-up size;
    // Variable_GetGlobalFlag tests against the current length.
    Core_State().variables.globalFlags.SetLength(flagCount);
    for (int32_t i = 0; i < flagCount; ++i) Core_State().variables.globalFlags[i] = flags[size_t(i)];
    return true;
}
