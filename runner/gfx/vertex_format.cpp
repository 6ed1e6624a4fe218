// The vertex format table and element arithmetic.
#include "runner/gfx/vertex_format.h"
#include "runner/gfx/gfx_state.h"

#include "runner/core/memory_manager.h"
#include "runner/gfx/batcher.h"

#include <utility>

namespace {
VertexFormatState& FormatTable() { return Gfx_State().vertexFormats; }

VertexFormatEntry* FindEntry(int32_t id) {
    for (VertexFormatEntry* e = FormatTable().buckets[id & (kGfxVertexFormatBuckets - 1)].head; e; e = e->next)
        if (e->format->id == id) return e;
    return nullptr;
}

void FreeFormat(VertexFormat* f) {
    VertexFormat_FreeInputElements(f);
    if (FormatTable().cache == f) FormatTable().cache = nullptr;
    MemoryManager::Free(f->elements);
    MemoryManager::Free(f);
}

}  // namespace

uint32_t VertexElement_Size(uint32_t type) {
    static const uint32_t sizes[] = {0, 4, 8, 12, 16, 4, 4};
    return type >= 1 && type <= 6 ? sizes[type] : 0;
}
uint32_t VertexElement_ComponentCount(uint32_t type) {
    static const uint32_t counts[] = {0, 1, 2, 3, 4, 1, 1};
    return type >= 1 && type <= 6 ? counts[type] : 0;
}
uint32_t VertexElement_ComponentSize(uint32_t type) { return type >= 1 && type <= 6 ? 4 : 0; }

VertexFormat* VertexFormat_Lookup(int32_t id) {
    VertexFormatEntry* e = FindEntry(id);
    return e ? e->format : nullptr;
}

VertexFormat* VertexFormat_Find(int32_t id) {
    if (FormatTable().cache && FormatTable().cache->id == id) return FormatTable().cache;
    FormatTable().cache = VertexFormat_Lookup(id);
    return FormatTable().cache;
}

void VertexFormat_AddElement(VertexFormat* f, uint32_t type, uint32_t usage, uint32_t bit) {
    const int n = f->elementCount + 1;
    f->elements = static_cast<VertexElement*>(VH_REALLOC(f->elements, sizeof(VertexElement) * size_t(n)));
    uint32_t offset = 0;
    for (int i = 0; i < f->elementCount; ++i) offset += VertexElement_Size(f->elements[i].type);
    f->elements[n - 1] = {offset, type, usage, bit};
    f->elementCount = n;
    f->elementMask |= bit;
    f->stride = offset + VertexElement_Size(type);
    f->usageMask |= 1u << (usage & 31);
}

bool VertexFormat_Equal(const VertexFormat* a, const VertexFormat* b) {
    if (a->elementCount != b->elementCount) return false;
    for (int i = 0; i < a->elementCount; ++i) {
        const VertexElement &x = a->elements[i], &y = b->elements[i];
        if (x.offset != y.offset || x.type != y.type || x.usage != y.usage || x.bit != y.bit) return false;
    }
    return true;
}

void VertexFormat_SwapEndian(const VertexFormat* f, uint8_t* bytes, int count, uint32_t offset, uint32_t size,
                             bool wrap) {
    if (!f || !bytes || f->stride == 0 || size == 0) return;
    if (!wrap) {
        const uint32_t fit = offset < size ? (size - offset) / f->stride : 0;
        if (count > static_cast<int>(fit)) count = static_cast<int>(fit);
    }
    for (int v = 0; v < count; ++v) {
        for (int e = 0; e < f->elementCount; ++e) {
            const VertexElement& el = f->elements[e];
            for (uint32_t c = 0; c < VertexElement_ComponentCount(el.type); ++c) {
                uint8_t* p[4];
                for (uint32_t k = 0; k < 4; ++k)
                    p[k] = bytes + (offset + uint64_t(v) * f->stride + el.offset + c * 4 + k) % size;
                std::swap(*p[0], *p[3]);
                std::swap(*p[1], *p[2]);
            }
        }
    }
}

void VertexFormat_BuildInputElements(VertexFormat* f) {
    VertexFormat_FreeInputElements(f);
    if (f->elementCount <= 0) return;
    f->inputElements = static_cast<VertexInputElement*>(VH_ALLOC(sizeof(VertexInputElement) * size_t(f->elementCount)));
    for (int i = 0; i < f->elementCount; ++i) {
        uint32_t index = 0;
        for (int j = 0; j < i; ++j) index += f->elements[j].usage == f->elements[i].usage;
        f->inputElements[i] = {f->elements[i].usage, index, f->elements[i].type, f->elements[i].offset};
    }
}

void VertexFormat_FreeInputElements(VertexFormat* f) {
    MemoryManager::Free(f->inputElements);
    f->inputElements = nullptr;
}

// Used by the builder: appends a finished format at the tail of its bucket.
void VertexFormat_Insert(VertexFormat* f) {
    VertexFormatBucket& b = FormatTable().buckets[f->id & (kGfxVertexFormatBuckets - 1)];
    auto* e = static_cast<VertexFormatEntry*>(VH_ALLOC(sizeof(VertexFormatEntry)));
    e->format = f;
    e->prev = b.tail;
    if (b.tail) b.tail->next = e;
    else b.head = e;
    b.tail = e;
    ++FormatTable().count;
}

// Used by the builder: unlinks and frees one format; false for an unknown id.
bool VertexFormat_Remove(int32_t id) {
    VertexFormatEntry* e = FindEntry(id);
    if (!e) return false;
    VertexFormatBucket& b = FormatTable().buckets[id & (kGfxVertexFormatBuckets - 1)];
    if (e->prev) e->prev->next = e->next;
    else b.head = e->next;
    if (e->next) e->next->prev = e->prev;
    else b.tail = e->prev;
    --FormatTable().count;
    FreeFormat(e->format);
    MemoryManager::Free(e);
    return true;
}

void VertexFormat_DeleteAll() {
    VertexBuilder_Flush();
    for (VertexFormatBucket& b : FormatTable().buckets) {
        for (VertexFormatEntry* e = b.head; e;) {
            VertexFormatEntry* next = e->next;
            FreeFormat(e->format);
            MemoryManager::Free(e);
            e = next;
        }
        b = VertexFormatBucket{};
    }
    FormatTable().count = 0;
    FormatTable().cache = nullptr;
    VertexFormat_ResetBuilder();
}

int VertexFormat_Count() { return FormatTable().count; }
