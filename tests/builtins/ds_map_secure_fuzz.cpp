// Untrusted bytes through ds_map_secure_load_buffer: a buffer of any content must load as -1 or
// as a well-formed map, never touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runner/core/ds/ds_destroy_all.h"
#include "runner/builtins/ds/ds_map_secure.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/core_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        GC_InitGlobals();
        Core_State().errors.showDialogs = false;
        return true;
    }();
    (void)ready;
    // The first byte picks whether this machine's header goes in front, so the decoder is reached.
    bool withHeader = size > 0 && (data[0] & 1);
    if (size > 0) {
        ++data;
        --size;
    }
    char header[kDsSecureHeaderLength + 1] = {};
    size_t prefix = withHeader ? kDsSecureHeaderLength : 0;
    if (withHeader) DsMap_MakeSecureHeader(header);
    int buffer = Buffer_Create(int(prefix + size) + 1, 0, 1);
    IBuffer* b = Buffer_Lookup(buffer);
    if (prefix) b->WriteBytes(header, 1, int64_t(prefix));
    if (size) b->WriteBytes(data, 1, int64_t(size));
    b->Rewind();
    RValue arg{};
    arg.real = buffer;
    arg.kind = KIND_NUMBER;
    RValue result{};
    result.kind = KIND_UNDEFINED;
    F_DsMapSecureLoadBuffer(&result, nullptr, nullptr, 1, &arg);
    RValue_Destroy(&result);
    Buffer_Destroy(buffer);
    Ds_FreeTables();
    return 0;
}
