// The byte-buffer built-ins ("Buffers..").
#include "runner/sys/buffer_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/base/console.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/ref_types.h"

namespace {

// Both refusals print a console line and return, leaving the buffer table as it was.
void F_BufferDelete(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    int32_t index = Arg_GetRefIndex(args, argc, 0, kRefTypeBuffer, Buffer_Count(), nullptr);
    IBuffer* buffer = Buffer_Lookup(index);
    if (!buffer) {
        Console_Printf("Illegal Buffer Index %d\n", index);
        return;
    }
    // Other holders still use this buffer's memory, so it is destroyed only once the use count is
    // down to zero; the script has to call again later.
    if (buffer->m_UseCount > 0) {
        Console_Printf("Cannot delete buffer, it's in use by %d others\n", buffer->m_UseCount);
        return;
    }
    Buffer_Destroy(index);
}
}  // namespace

void BufferFunctions_Register() { Builtin_Register("buffer_delete", &F_BufferDelete, 1); }
