// The vertex_format_* cores: begin, add elements, end, delete.
#include "runner/core/memory_manager.h"
#include "runner/gfx/gfx_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/vertex_format.h"

namespace {
VertexFormatState& FormatBuilder() { return Gfx_State().vertexFormats; }

const char* AddName(VertexFormatAdd which) {
    switch (which) {
        case VertexFormatAdd::Position: return "vertex_format_add_position";
        case VertexFormatAdd::Position3d: return "vertex_format_add_position_3d";
        case VertexFormatAdd::Colour: return "vertex_format_add_colour";
        case VertexFormatAdd::Normal: return "vertex_format_add_normal";
        case VertexFormatAdd::Texcoord: return "vertex_format_add_textcoord";
    }
    return "";
}

// The started and too-many tests of the adders.
bool CanAdd(const char* name) {
    if (!FormatBuilder().building) {
        Error_Raise("%s(): haven't started a new format.", name);
        return false;
    }
    if (FormatBuilder().nextBit == 0) {
        Error_Raise("%s(): Too many elements", name);
        return false;
    }
    return true;
}

void Add(uint32_t type, uint32_t usage) {
    VertexFormat_AddElement(FormatBuilder().building, type, usage, FormatBuilder().nextBit);
    FormatBuilder().nextBit <<= 1;
}

}  // namespace

bool VertexFormatFn_Begin(int argc) {
    if (argc != 0) {
        Error_RaiseText("vertex_format_begin(): Illegal argument count");
        return false;
    }
    if (FormatBuilder().building) {
        Error_RaiseText("vertex_format_begin(): Can't start a new format, still creating another one.");
        return false;
    }
    FormatBuilder().building = static_cast<VertexFormat*>(VH_ALLOC(sizeof(VertexFormat)));
    FormatBuilder().nextBit = 1;
    return true;
}

bool VertexFormatFn_Add(VertexFormatAdd which) {
    static const uint32_t types[] = {2, 3, 5, 3, 2};
    static const uint32_t usages[] = {1, 1, 2, 3, 4};
    if (!CanAdd(AddName(which))) return false;
    const int i = static_cast<int>(which);
    Add(types[i], usages[i]);
    return true;
}

// Also refuses a call with no format under construction and an element past the 32nd (whose bit
// would be 0, so no vertex of the format could ever be complete).
bool VertexFormatFn_AddCustom(int32_t type, int32_t usage) {
    if (type < 1 || type > 6) {
        Error_RaiseText("vertex_format_add_custom(): illegal types");
        return false;
    }
    if (usage < 1 || usage > 14) {
        Error_RaiseText("vertex_format_add_custom(): illegal usage");
        return false;
    }
    if (!CanAdd("vertex_format_add_custom")) return false;
    if (usage == 5 || usage == 6) usage = 4;
    Add(static_cast<uint32_t>(type), static_cast<uint32_t>(usage));
    return true;
}

// A format without elements is refused (its stride would be 0 and buffers divide by the stride);
// it stays under construction so elements can still be added.
int32_t VertexFormatFn_End() {
    if (!FormatBuilder().building) {
        Error_RaiseText("vertex_format_end(): Can't end format, you haven't started one yet.");
        return -1;
    }
    if (FormatBuilder().building->elementCount == 0) {
        Error_RaiseText("vertex_format_end(): Can't end format, it has no elements.");
        return -1;
    }
    VertexFormat* f = FormatBuilder().building;
    f->id = kVertexFormatIdBit | FormatBuilder().sequence++;
    VertexFormat_Insert(f);
    VertexFormat_BuildInputElements(f);
    FormatBuilder().building = nullptr;
    FormatBuilder().nextBit = 0;
    return f->id;
}

void VertexFormatFn_Delete(uint32_t id) {
    VertexBuilder_Flush();
    VertexFormat_Remove(static_cast<int32_t>(id));
}

const VertexFormat* VertexFormatFn_Building() { return FormatBuilder().building; }

void VertexFormat_ResetBuilder() {
    if (FormatBuilder().building) {
        MemoryManager::Free(FormatBuilder().building->elements);
        MemoryManager::Free(FormatBuilder().building);
    }
    FormatBuilder().building = nullptr;
    FormatBuilder().nextBit = 0;
}

void VertexFormat_ResetSequenceForTest() { FormatBuilder().sequence = 0; }
