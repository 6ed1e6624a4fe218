#pragma once
// Input layouts per vertex layout id for one vertex shader: a small cache keyed by the id (a
// vertex format id, or 16, 24, 36 for the batcher's built-in vertex layouts) with the entry used
// last tried first. A failed layout is cached as null so it is not tried again.
#include "platform/gpu/gpu_device.h"

#include <cstdint>
#include <vector>

struct ShaderInputUsage {
    int32_t usage;  // usage code of the vertex formats
    int32_t index;  // semantic index
};

struct InputLayoutCache {
    struct Entry {
        int32_t formatId;  // the vertex format (or built-in layout) the layout was made for
        GpuInputLayout* layout;  // owned; may be null
    };
    std::vector<Entry> entries;  // in the order made
    int last = -1;  // the entry found last, tried first; -1: none

    void Release();  // releases every layout and empties the cache
    ~InputLayoutCache() { Release(); }
};

// Semantic name of a usage code ("INVALID" for 0 and unknown codes).
const char* VertexUsage_SemanticName(uint32_t usage);
// Device format of an element type.
GpuElementFormat VertexElement_DeviceFormat(uint32_t type);

// The input layout of a built-in vertex (stride 16, 24 or 36), every element, against a shader.
GpuResult InputLayout_CreateFixed(int stride, GpuShader* vertexShader, GpuInputLayout** out);

GpuInputLayout* InputLayoutCache_Get(int32_t formatId, InputLayoutCache* cache, const ShaderInputUsage* usages,
                                     int usageCount, GpuShader* vertexShader);
