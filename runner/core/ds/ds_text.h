#pragma once
// The text form of the containers: a little-endian stream (header 100 x structure + version, then
// the body) spelled out as hexadecimal digits. Writers produce version 3; readers also take
// versions 1 and 2 and the legacy value records. The reader faces untrusted text (save files, ini
// values): it never reads past its data and refuses lengths and counts the data cannot hold.
#include <cstdint>
#include <vector>

#include "runner/core/rvalue.h"
#include "runner/core/base/stream.h"

enum class DsTextEncoding { V1, V2, V3, Legacy };

// Structure numbers of the header.
enum DsTextStructure : int32_t {
    DS_TEXT_STACK = 1,
    DS_TEXT_QUEUE = 2,
    DS_TEXT_LIST = 3,
    DS_TEXT_MAP = 4,
    DS_TEXT_PRIORITY = 5,
    DS_TEXT_GRID = 6,
};
constexpr int32_t DS_TEXT_VERSION = 3;

// The hexadecimal text decoded into a stream (data ends at the first pair that is not two digits).
class DsTextReader {
public:
    explicit DsTextReader(const char* text);
    // The header when it is one of structure's three versions, else 0.
    int32_t Header(int32_t structure);
    int32_t Int32() { return m_stream.ReadInteger(); }
    int64_t Int64() { return m_stream.ReadInt64(); }
    double Double() { return m_stream.ReadDouble(); }
    uint64_t Remaining() const { return m_stream.GetSize() - m_stream.GetPosition(); }
    // A count or length: false when it is negative or larger than the bytes that remain.
    bool Count(int32_t* n);
    // A string record's length and bytes into out (a new string; empty for length 0).
    bool String(RValue* out);

private:
    CStream m_stream;
};

// The encoding of a header's version (x01, x02, x03), or the legacy records when legacy is set.
DsTextEncoding DsText_EncodingOf(int32_t header, bool legacy);

// Writes the version-3 record of value.
void DsText_WriteValue(CStream* stream, const RValue* value);
// Starts a text: a stream holding the header of structure.
void DsText_Begin(CStream* stream, int32_t structure);
// The written bytes as a new hexadecimal text (manager block).
char* DsText_Finish(const CStream& stream);

// Reads one record into value (which owns nothing yet). False, with value undefined, when the
// record is refused.
bool DsText_ReadValue(RValue* value, DsTextReader& reader, DsTextEncoding encoding);
// Reads n records. False after a refused record; the values read so far are then released.
bool DsText_ReadValues(DsTextReader& reader, DsTextEncoding encoding, int64_t n, std::vector<RValue>* out);
// Releases every value of a parsed batch.
void DsText_Release(std::vector<RValue>* values);
