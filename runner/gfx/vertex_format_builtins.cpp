// The vertex_format_* built-ins over the builder and table cores in vertex_format.
#include "runner/gfx/vertex_format_builtins.h"

#include "runner/core/builtin_args.h"
#include "runner/core/gc.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/struct_members.h"
#include "runner/core/builtin_table.h"
#include "runner/gfx/vertex_format.h"

namespace {

// Gives each handler one shared signature, which the rows in kFormatRows rely on. The two object
// pointers are unnamed because no handler here uses them, and the other parameters are marked
// since several handlers ignore them.
#define VF_HANDLER(name)                                                                               \
    void name([[maybe_unused]] RValue* result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, \
              [[maybe_unused]] RValue* args)

// The result is set to -1 before the core runs. The core receives the argument count, not an
// argument's value.
VF_HANDLER(F_VertexFormatBegin) {
    RValue_AssignReal(result, -1.0);
    VertexFormatFn_Begin(argc);
}

VF_HANDLER(F_VertexFormatDelete) { VertexFormatFn_Delete(Arg_GetUInt32(args, argc, 0)); }

// A return of -1 from the core leaves the result as the caller passed it; another id is returned
// as a typed reference.
VF_HANDLER(F_VertexFormatEnd) {
    const int32_t id = VertexFormatFn_End();
    if (id == -1) return;
    // The fields below are written directly instead of through an assign helper, so the old
    // content has to be released first.
    RValue_Destroy(result);
    // The reference type goes in the upper 32 bits and the id in the lower 32, so id 5 gives
    // (kRefTypeVertexFormat << 32) | 5. The cast through uint32_t keeps a negative id from
    // spreading its sign over the type bits.
    result->i64 = static_cast<int64_t>((uint64_t(kRefTypeVertexFormat) << 32) | uint32_t(id));
    result->flags = 0;
    result->kind = KIND_REF;
}

VF_HANDLER(F_VertexFormatAddPosition) { VertexFormatFn_Add(VertexFormatAdd::Position); }
VF_HANDLER(F_VertexFormatAddPosition3d) { VertexFormatFn_Add(VertexFormatAdd::Position3d); }
VF_HANDLER(F_VertexFormatAddColour) { VertexFormatFn_Add(VertexFormatAdd::Colour); }
VF_HANDLER(F_VertexFormatAddNormal) { VertexFormatFn_Add(VertexFormatAdd::Normal); }
VF_HANDLER(F_VertexFormatAddTexcoord) { VertexFormatFn_Add(VertexFormatAdd::Texcoord); }

VF_HANDLER(F_VertexFormatAddCustom) {
    // Read in a statement of its own, so argument 0 is converted before argument 1; within one
    // call the order would be unspecified.
    const int32_t type = Arg_GetInt32(args, argc, 0);
    VertexFormatFn_AddCustom(type, Arg_GetInt32(args, argc, 1));
}

// Member values are written with the struct as their collector owner.

void SetNumber(QBObjectBase* object, const char* name, double value) {
    LocalValue v;
    RValue_AssignReal(v.get(), value);
    Struct_SetMember(object, name, v.get());
}

VF_HANDLER(F_VertexFormatGetInfo) {
    const int32_t id = Arg_GetRefValidated(args, argc, 0, kRefTypeVertexFormat, nullptr);
    const VertexFormat* f = VertexFormat_Lookup(id);
    // An id that finds no format leaves the result untouched.
    if (!f) return;
    LocalValue info;
    QBObjectBase* object = Struct_NewInto(info.get());
    // Values stored from here on belong to the new struct; each element struct opens a nested
    // scope for its own members, which closes before the element goes into the array.
    GCContextScope scope(object);
    SetNumber(object, "stride", f->stride);
    SetNumber(object, "num_elements", f->elementCount);
    LocalValue elements;
    // Counts down so that the highest index is stored first: three elements are written as 2, 1,
    // 0, and no later store reaches past the first.
    for (int i = f->elementCount - 1; i >= 0; --i) {
        const VertexElement& e = f->elements[i];
        LocalValue element;
        QBObjectBase* eo = Struct_NewInto(element.get());
        {
            GCContextScope elementScope(eo);
            SetNumber(eo, "usage", e.usage);
            SetNumber(eo, "type", e.type);
            // The size is not kept in the element but derived from its type.
            SetNumber(eo, "size", VertexElement_Size(e.type));
            SetNumber(eo, "offset", e.offset);
        }
        RValue_SetArrayElement(elements.get(), element.get(), nullptr, i);
    }
    Struct_SetMember(object, "elements", elements.get());
    RValue_Assign(result, info.get());
}

// Both names of the colour and texture-coordinate adders share a handler; messages name the first.
constexpr BuiltinFunctionEntry kFormatRows[] = {
    {"vertex_format_begin", F_VertexFormatBegin, 0},
    {"vertex_format_delete", F_VertexFormatDelete, 1},
    {"vertex_format_end", F_VertexFormatEnd, 0},
    {"vertex_format_add_position", F_VertexFormatAddPosition, 0},
    {"vertex_format_add_position_3d", F_VertexFormatAddPosition3d, 0},
    {"vertex_format_add_colour", F_VertexFormatAddColour, 0},
    {"vertex_format_add_color", F_VertexFormatAddColour, 0},
    {"vertex_format_add_normal", F_VertexFormatAddNormal, 0},
    {"vertex_format_add_textcoord", F_VertexFormatAddTexcoord, 0},
    {"vertex_format_add_texcoord", F_VertexFormatAddTexcoord, 0},
    {"vertex_format_add_custom", F_VertexFormatAddCustom, 2},
    {"vertex_format_get_info", F_VertexFormatGetInfo, 1},
};

}  // namespace

void VertexFormatFunctions_Init() { Builtin_RegisterRows(kFormatRows); }
