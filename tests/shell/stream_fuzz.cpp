// Untrusted serialised data: typed reads, the hex text form and zlib decompression must stay inside
// their blocks whatever the bytes are.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "runner/core/base/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CStream view(const_cast<uint8_t*>(data), size, true);
    std::unique_ptr<CStream> inflated(CStream::ZDecompressStream(&view));
    view.Seek(0, 0);
    char* text = nullptr;
    view.ReadString(&text);
    VH_FREE(text);
    view.ReadInteger();
    view.ReadDouble();
    CStream hex;
    hex.ConvertFromString(std::string(reinterpret_cast<const char*>(data), size).c_str());
    hex.Seek(0, 2);
    hex.ConvertToString(&text);
    VH_FREE(text);
    return 0;
}
