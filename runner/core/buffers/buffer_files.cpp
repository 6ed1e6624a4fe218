// Buffers to files and archives: the save-area write and a libzip archive over the bytes.
#include <zip.h>

#include <algorithm>

#include "runner/core/files/loadsave.h"
#include "runner/core/buffers/ibuffer.h"

bool IBuffer::SaveToFile(const char* name, int offset, int size) {
    if (!name) return false;
    int64_t start = std::clamp<int64_t>(offset, 0, m_UsedSize);
    int64_t count = int64_t(m_UsedSize) - start;
    if (size >= 0) count = std::min<int64_t>(count, size);
    // The range is copied first so the write never reads a block that changes under it.
    uint8_t* copy = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(uint64_t(std::max<int64_t>(count, 1))));
    if (count > 0) std::copy(m_pData + start, m_pData + start + count, copy);
    bool written = LoadSave_WriteSaveFile(name, copy, int32_t(count));
    VH_FREE(copy);
    return written;
}

zip* IBuffer::OpenZip() {
    if (!m_pData || m_UsedSize <= 0) return nullptr;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(m_pData, zip_uint64_t(m_UsedSize), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive && source) zip_source_free(source);
    zip_error_fini(&error);
    return archive;
}
