/*
 * Saves a map as base64 JSON text behind a header made from this machine's identity, and loads
 * such content into a new map. Both save built-ins get their content from EncodeMap and differ in
 * where they put it, a save file or a buffer. Both load built-ins collect the bytes and pass them
 * to DsMapSecure_Decode, which compares the header before it decodes the rest. Saving and loading
 * build the header with the same function, so a change to its recipe makes content saved earlier
 * fail to load.
 */
#include "runner/builtins/ds/ds_map_secure.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/ds/ds_map_text.h"
#include "runner/core/builtin_args.h"
#include "runner/core/memory_manager.h"
#include "runner/core/base/base64.h"
#include "runner/core/base/console.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/files/loadsave_file.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/json/json_ds.h"
#include "runner/core/base/machine_guid.h"
#include "runner/core/base/sha1.h"
#include "runner/core/ref_types.h"

namespace {

// Gives the hash as five 32-bit words rather than 20 bytes, which lets the header code print each
// word as eight hex digits.
void Digest(const std::string& text, uint32_t out[5]) {
    SHA1Context context;
    SHA1_Reset(&context);
    SHA1_Input(&context, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    SHA1_Result(&context);
    std::memcpy(out, context.H, sizeof(context.H));
}

// The file's content for the map at index: header then base64 of the JSON text with its zero byte.
std::string EncodeMap(int32_t index) {
    char header[kDsSecureHeaderLength + 1];
    DsMap_MakeSecureHeader(header);
    char* json = nullptr;
    DsMap_ToJsonText(index, &json);
    // Without JSON text an empty object is saved, so the content still decodes to an object. The
    // text is copied into the string, after which the JSON block can be freed.
    std::string text = json ? json : "{ }";
    if (json) VH_FREE(json);
    // The extra one counts the terminating zero, which is encoded with the text.
    int n = static_cast<int>(text.size()) + 1;
    // Four characters for each started group of three bytes, plus a terminator: for "{ }" n is 4,
    // which makes two groups and 9 characters.
    std::vector<char> encoded(size_t(4 * ((n + 2) / 3) + 1));
    base64_encode(reinterpret_cast<const unsigned char*>(text.c_str()), n, encoded.data(), int(encoded.size()));
    return std::string(header) + encoded.data();
}

// The map index of the first argument (live map required), or false after a report.
bool ReadMap(const RValue* args, int argc, int32_t* index) {
    return Ds_ReadIndex(args, argc, 0, DS_KIND_MAP, false, index);
}

// Keeps failure a plain -1 instead of wrapping a negative index in a handle.
void ResultMap(RValue* result, int32_t index) {
    if (index < 0)
        Ds_ResultReal(result, -1);
    else
        Ds_MakeHandle(result, DS_KIND_MAP, index);
}

}  // namespace

void DsMap_MakeSecureHeaderFor(const char* identity, char out[kDsSecureHeaderLength + 1]) {
    // Two texts from the identity: it whole with its length, and every third character backwards
    // with a few decimal numbers. Both include enough of the identity that different machines
    // get different headers.
    std::string id = identity ? identity : "";
    // For the identity "abcdef" this is "abcdef#6/vh", and the second text becomes
    // "da:55:abcdef:29": positions 3 and 0 read backwards, then 6 * 7 + 13.
    std::string first = id + "#" + std::to_string(id.size()) + "/vh";
    std::string second;
    for (size_t i = id.size(); i-- > 0;)
        if (i % 3 == 0) second += id[i];
    second += ":" + std::to_string(id.size() * 7 + 13) + ":" + id + ":29";
    uint32_t a[5], b[5];
    Digest(first, a);
    Digest(second, b);
    // The digests alternate in blocks of eight digits, so each round fills 16 and five rounds fill
    // 80. Each snprintf also writes a zero, which the next block overwrites; the last one lands at
    // index 80, inside the 81-character array.
    for (int w = 0; w < 5; ++w) {
        std::snprintf(out + 16 * w, 9, "%08x", a[w]);
        std::snprintf(out + 16 * w + 8, 9, "%08x", b[w]);
    }
    out[kDsSecureHeaderLength] = '\0';
}

void DsMap_MakeSecureHeader(char out[kDsSecureHeaderLength + 1]) {
    char* id = OS_GetMachineGuid();
    DsMap_MakeSecureHeaderFor(id, out);
    // Overwrites the identity before its block is released, as it may not be touched afterwards.
    std::memset(id, 0, std::strlen(id));
    VH_FREE(id);
}

int32_t DsMapSecure_Decode(const uint8_t* bytes, size_t size) {
    // Ensures that the 80 header bytes can be read; exactly 80 passes and leaves an empty text to
    // decode.
    if (!bytes || size < kDsSecureHeaderLength) return -1;
    char expected[kDsSecureHeaderLength + 1];
    DsMap_MakeSecureHeader(expected);
    std::string header(reinterpret_cast<const char*>(bytes), kDsSecureHeaderLength);
    if (!DsMapSecure_HeaderMatches(header.c_str(), expected)) return -1;
    std::string encoded(reinterpret_cast<const char*>(bytes) + kDsSecureHeaderLength, size - kDsSecureHeaderLength);
    int decodedSize = base64_DecodedSize(encoded.c_str());
    // The spare zero byte keeps the decoded text terminated even if its own terminator is absent.
    std::vector<unsigned char> decoded(size_t(decodedSize) + 1, 0);
    base64_decode(encoded.c_str(), decodedSize, decoded.data());
    // A text that is not a JSON object gives -1 here rather than a handle that names no map.
    return Json_DecodeToDsMap(reinterpret_cast<const char*>(decoded.data()), -1);
}

DS_BUILTIN(F_DsMapSecureSave) {
    // Stays 0 whether or not the file is written; a failed write is reported on the debug console.
    Ds_ResultReal(result, 0);
    int32_t index;
    if (!ReadMap(args, argc, &index)) return;
    const char* name = Arg_GetString(args, argc, 1);
    std::string content = EncodeMap(index);
    if (!LoadSave_WriteSaveFile(name, content.data(), int32_t(content.size())))
        Console_PrintfDebug("ds_map_secure_save :: could not write \"%s\"\n", name);
}

DS_BUILTIN(F_DsMapSecureSaveBuffer) {
    Ds_ResultReal(result, 0);
    int32_t index;
    if (!ReadMap(args, argc, &index)) return;
    int32_t buffer = Arg_GetInt32(args, argc, 1);
    std::string content = EncodeMap(index);
    RValue text;
    RValue_InitString(&text, content.c_str());
    int code = Buffer_Write(buffer, eBufferType_Text, &text);
    // The temporary string value is released once Buffer_Write is done with it, and the write's
    // code becomes the result.
    RValue_Release(&text);
    Ds_ResultReal(result, code);
}

DS_BUILTIN(F_DsMapSecureLoad) {
    Ds_ResultReal(result, -1);
    const char* name = Arg_GetString(args, argc, 0);
    LoadSaveFile* file = LoadSave_fopen(name, "rb");
    if (!file) return;
    // Seeking to the end gives the size, and the second seek returns to the start for reading. A
    // size of zero or less leads to an empty vector and no read.
    int64_t size = LoadSave_fseek(file, 0, 2);
    LoadSave_fseek(file, 0, 0);
    std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
    size_t got = bytes.empty() ? 0 : LoadSave_fread(bytes.data(), 1, bytes.size(), file);
    LoadSave_fclose(file);
    // Passes the count actually read, not the size asked for, so a short read is judged by the
    // bytes that arrived.
    ResultMap(result, DsMapSecure_Decode(bytes.data(), got));
}

DS_BUILTIN(F_DsMapSecureLoadBuffer) {
    Ds_ResultReal(result, -1);
    int32_t index = static_cast<int32_t>(Arg_GetRefRaw(args, argc, 0, kRefTypeBuffer, false));
    IBuffer* buffer = Buffer_Lookup(index);
    if (!buffer) return;
    std::vector<uint8_t> bytes(size_t(buffer->BytesLeft()));
    int64_t got = bytes.empty() ? 0 : buffer->ReadBytes(bytes.data(), 1, int64_t(bytes.size()));
    ResultMap(result, DsMapSecure_Decode(bytes.data(), size_t(got)));
}
