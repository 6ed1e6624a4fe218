// The input-layout cache.
#include "runner/gfx/input_layout.h"

#include "runner/gfx/d3d_display.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/base/console.h"

namespace {
// Indexed by usage code, so the order is fixed, and the bound of 15 in VertexUsage_SemanticName
// must follow the length.
const char* const kSemantics[] = {"INVALID", "POSITION", "COLOR", "NORMAL", "TEXCOORD", "BLENDWEIGHT",
                                  "BLENDINDICES", "PSIZE", "TANGENT", "BINORMAL", "TESSFACTOR", "POSITIONT",
                                  "FOG", "DEPTH", "SAMPLE"};

// One element of a built-in vertex: usage indexes kSemantics, offset is in bytes, and the semantic
// index is 0 by implication.
struct Fixed {
    int32_t usage;
    GpuElementFormat format;
    uint32_t offset;
};
// Position takes bytes 0 to 11 and colour 12 to 15, which makes up the stride of 16.
const Fixed k16[] = {{1, GpuElementFormat::Float3, 0}, {2, GpuElementFormat::UByte4Norm, 12}};
// Here the position comes last: 8 bytes of texture coordinates, 4 of colour, then 12 of position
// make 24.
const Fixed k24[] = {{4, GpuElementFormat::Float2, 0}, {2, GpuElementFormat::UByte4Norm, 8},
                     {1, GpuElementFormat::Float3, 12}};
// 12 bytes of position, 12 of normal, 4 of colour and 8 of texture coordinates make 36.
const Fixed k36[] = {{1, GpuElementFormat::Float3, 0}, {3, GpuElementFormat::Float3, 12},
                     {2, GpuElementFormat::UByte4Norm, 24}, {4, GpuElementFormat::Float2, 28}};

// The element feeding one shader input, or false when the layout has none.
bool Match(int32_t formatId, const ShaderInputUsage& in, GpuInputElement* out) {
    // Semantic and index are filled in before the search, so out is complete only when the result
    // is true.
    out->semantic = VertexUsage_SemanticName(static_cast<uint32_t>(in.usage));
    out->index = static_cast<uint32_t>(in.index);
    // The id bit separates looked-up vertex formats from the built-in layouts, whose id is simply
    // their stride.
    if (formatId & kVertexFormatIdBit) {
        const VertexFormat* f = VertexFormat_Find(formatId);
        if (!f || !f->inputElements) return false;
        for (int i = 0; i < f->elementCount; ++i) {
            const VertexInputElement& e = f->inputElements[i];
            if (e.usage == static_cast<uint32_t>(in.usage) && e.semanticIndex == static_cast<uint32_t>(in.index)) {
                out->format = VertexElement_DeviceFormat(e.type);
                out->offset = e.offset;
                return true;
            }
        }
        return false;
    }
    // An id other than 16, 24 or 36 leaves n at 0, so the loop below finds nothing.
    const Fixed* table = nullptr;
    int n = 0;
    if (formatId == 16) table = k16, n = 2;
    else if (formatId == 24) table = k24, n = 3;
    else if (formatId == 36) table = k36, n = 4;
    // Each built-in table holds a usage once at most, so a second TEXCOORD, for example, has no
    // data to feed it.
    if (in.index != 0) return false;
    for (int i = 0; i < n; ++i) {
        if (table[i].usage == in.usage) {
            out->format = table[i].format;
            out->offset = table[i].offset;
            return true;
        }
    }
    return false;
}
}  // namespace

// Resetting last with the entries leaves the cache ready for use again after a release.
void InputLayoutCache::Release() {
    for (Entry& e : entries) Gpu_SafeRelease(e.layout);
    entries.clear();
    last = -1;
}

const char* VertexUsage_SemanticName(uint32_t usage) { return usage < 15 ? kSemantics[usage] : kSemantics[0]; }

GpuElementFormat VertexElement_DeviceFormat(uint32_t type) {
    switch (type) {
        case 1: return GpuElementFormat::Float1;
        case 2: return GpuElementFormat::Float2;
        case 3: return GpuElementFormat::Float3;
        case 5: return GpuElementFormat::UByte4Norm;
        case 6: return GpuElementFormat::UByte4;
        default: return GpuElementFormat::Float4;
    }
}

GpuResult InputLayout_CreateFixed(int stride, GpuShader* vertexShader, GpuInputLayout** out) {
    GpuDevice* device = GR_D3D_Device();
    // Any stride other than 16 or 24 is taken as 36, in both the table and the count.
    const Fixed* table = stride == 16 ? k16 : stride == 24 ? k24 : k36;
    const int n = stride == 16 ? 2 : stride == 24 ? 3 : 4;
    GpuInputElement elements[4];
    for (int i = 0; i < n; ++i)
        elements[i] = {VertexUsage_SemanticName(static_cast<uint32_t>(table[i].usage)), 0, table[i].format,
                       table[i].offset};
    return device ? device->CreateInputLayout(elements, n, vertexShader, out) : GPU_E_FAIL;
}

// The search goes by formatId alone; usages and vertexShader matter only when an id is first seen,
// so a cache must stay with one shader. The returned layout still belongs to the cache.
GpuInputLayout* InputLayoutCache_Get(int32_t formatId, InputLayoutCache* cache, const ShaderInputUsage* usages,
                                     int usageCount, GpuShader* vertexShader) {
    auto& entries = cache->entries;
    if (cache->last >= 0 && cache->last < static_cast<int>(entries.size()) && entries[cache->last].formatId == formatId)
        return entries[cache->last].layout;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].formatId == formatId) {
            cache->last = static_cast<int>(i);
            return entries[i].layout;
        }
    }
    std::vector<GpuInputElement> elements;
    for (int i = 0; i < usageCount; ++i) {
        GpuInputElement e;
        // An input the vertex format cannot feed is left out instead of ending the build, so the
        // device judges the shorter list.
        if (Match(formatId, usages[i], &e)) elements.push_back(e);
    }
    GpuInputLayout* layout = nullptr;
    GpuDevice* device = GR_D3D_Device();
    if (!elements.empty() && device && vertexShader) {
        device->CreateInputLayout(elements.data(), static_cast<int>(elements.size()), vertexShader, &layout);
        if (!layout)
            Console_PrintfDebug("Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
    }
    // The entry is stored even when there was no device, no shader or no matching element, and
    // that id then answers null until Release. last is not moved here; the next lookup finds the
    // entry by the scan and sets it.
    entries.push_back({formatId, layout});
    return layout;
}
