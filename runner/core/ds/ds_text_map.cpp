// Text form of the map: the entry count, then key and value records in bucket order; the reader
// also takes the older colon-separated form.
#include <cstring>

#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_text.h"
#include "runner/core/ds/ds_text.h"
#include "runner/core/rvalue_string.h"

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool EndsField(char c) { return c == '\0' || c == ':' || c == ','; }

// The length of the field at cursor when it is an even run of hexadecimal digits, else -1.
int64_t HexFieldLength(const char* cursor) {
    int64_t n = 0;
    while (!EndsField(cursor[n])) {
        if (HexDigit(cursor[n]) < 0) return -1;
        ++n;
    }
    return n % 2 == 0 ? n : -1;
}

// A real field: up to 8 bytes of the double, most significant first.
bool ReadLegacyReal(const char** cursor, RValue* out) {
    int64_t n = HexFieldLength(*cursor);
    if (n < 0 || n > 16) return false;
    uint64_t bits = 0;
    for (int64_t i = 0; i < n; i += 2) {
        uint64_t byte = static_cast<uint64_t>(HexDigit((*cursor)[i]) << 4 | HexDigit((*cursor)[i + 1]));
        bits |= byte << (56 - 4 * i);
    }
    *cursor += n;
    std::memcpy(&out->real, &bits, 8);
    out->flags = 0;
    out->kind = KIND_NUMBER;
    return true;
}

bool ReadLegacyString(const char** cursor, RValue* out) {
    char* text = DsText_ReadHexString(cursor);
    if (!text) return false;
    RValue_InitString(out, text);
    VH_FREE(text);
    return true;
}

bool ReadLegacyField(const char** cursor, bool isString, RValue* out) {
    return isString ? ReadLegacyString(cursor, out) : ReadLegacyReal(cursor, out);
}

// Entries "flag:key:value" separated by ','; false at the first malformed entry (the entries
// before it stay).
bool ReadLegacyMap(CDS_Map* map, const char* text) {
    const char* p = text;
    for (;;) {
        if (p[0] < '0' || p[0] > '3' || p[1] == '\0') return false;
        int flag = p[0] - '0';
        p += 2;
        RValue key, value;
        if (!ReadLegacyField(&p, flag & 1, &key)) return false;
        bool separated = *p != '\0';
        if (separated) ++p;
        if (!separated || !ReadLegacyField(&p, flag & 2, &value)) {
            RValue_Release(&key);
            return false;
        }
        map->AppendUnchecked(&key, &value);
        if (*p != ',') return *p == '\0';
        ++p;
    }
}
}  // namespace

char* DsText_ReadHexString(const char** cursor) {
    int64_t n = HexFieldLength(*cursor);
    if (n < 0) return nullptr;
    auto* text = static_cast<char*>(VH_ALLOC(static_cast<uint64_t>(n / 2) + 1));
    for (int64_t i = 0; i < n; i += 2) text[i / 2] = static_cast<char>(HexDigit((*cursor)[i]) << 4 | HexDigit((*cursor)[i + 1]));
    text[n / 2] = '\0';
    *cursor += n;
    return text;
}

void CDS_Map::WriteToString(char** out) const {
    CStream s;
    DsText_Begin(&s, DS_TEXT_MAP);
    s.WriteInteger(m_table.count);
    for (int32_t i = 0; i <= m_table.mask; ++i)
        for (DsHashNode* n = m_table.buckets[i].first; n; n = n->next) {
            DsText_WriteValue(&s, &n->entry->key);
            DsText_WriteValue(&s, &n->entry->value);
        }
    *out = DsText_Finish(s);
}

bool CDS_Map::ReadFromString(const char* text) {
    Clear();
    if (!text || !text[0] || !text[1]) return false;
    if (text[1] == ':') return ReadLegacyMap(this, text);
    DsTextReader r(text);
    int32_t header = r.Header(DS_TEXT_MAP), n;
    if (!header || !r.Count(&n)) return false;
    std::vector<RValue> values;
    if (!DsText_ReadValues(r, DsText_EncodingOf(header, false), int64_t{n} * 2, &values)) return false;
    for (size_t i = 0; i + 1 < values.size(); i += 2) Add(&values[i], &values[i + 1]);
    DsText_Release(&values);
    return true;
}

bool DsMapSecure_HeaderMatches(const char* text, const char* expected) {
    constexpr size_t kLength = 80;
    if (!text || !expected || strnlen(text, kLength) < kLength || strnlen(expected, kLength) < kLength) return false;
    // Five blocks of 16 characters, each compared as two halves of 8.
    for (size_t half = 0; half < kLength / 8; ++half)
        if (std::strncmp(text + 8 * half, expected + 8 * half, 8) != 0) return false;
    return true;
}
