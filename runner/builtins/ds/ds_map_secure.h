#pragma once
// Secure map files: a map's JSON text, base64-encoded, behind an 80-character header derived from
// this machine's identity. The header binds a file to the machine that wrote it, so a copied file
// does not load; it does not hide the content (anyone can decode the base64 JSON).
#include <cstddef>
#include <cstdint>

#include "runner/builtins/ds/ds_builtin_util.h"

constexpr size_t kDsSecureHeaderLength = 80;

// This machine's header: 80 lowercase hexadecimal digits and a terminator.
void DsMap_MakeSecureHeader(char out[kDsSecureHeaderLength + 1]);
// The header for an explicit identity text (the machine's own comes from OS_GetMachineGuid).
void DsMap_MakeSecureHeaderFor(const char* identity, char out[kDsSecureHeaderLength + 1]);

// A file's bytes (header, then base64 of the JSON text and its terminator) into a new map: its
// index, or -1 for a short file, a header of another machine or content that is not a JSON object.
int32_t DsMapSecure_Decode(const uint8_t* bytes, size_t size);

DS_BUILTIN(F_DsMapSecureSave);
DS_BUILTIN(F_DsMapSecureSaveBuffer);
DS_BUILTIN(F_DsMapSecureLoad);
DS_BUILTIN(F_DsMapSecureLoadBuffer);
