/*
 * Writes script values as tagged binary records and reads them back, recursing through nested
 * arrays. A record starts with a kind number, and the encoding decides what follows it. The
 * container readers check the header first, derive the encoding from it, and then read their
 * records in a batch. A refusal inside a nested value travels up as false while the arrays built
 * so far are released, so a failed read leaves the caller nothing to free.
 */
#include <cstring>

#include "runner/core/ds/ds_text.h"
#include "runner/core/gc.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/base/console.h"

namespace {
// Arrays nest through references, so a script can make one hold itself; the writer stops at this
// depth (deeper arrays are written empty) and the reader refuses anything deeper.
constexpr int kMaxArrayDepth = 256;

void WriteValueAt(CStream* s, const RValue* v, int depth) {
    uint32_t kind = RValue_Kind(v);
    s->WriteInteger(static_cast<int32_t>(kind));
    switch (kind) {
    case KIND_NUMBER:
    case KIND_BOOL:
        s->WriteDouble(v->real);
        break;
    case KIND_STRING:
        s->WriteString(v->str ? v->str->text : nullptr);
        break;
    case KIND_ARRAY: {
        const RValueArray* a = v->arr;
        // A missing array or element block is written as a count of 0; the depth test ends the
        // recursion for an array that contains itself.
        int32_t n = a && a->elements && depth < kMaxArrayDepth ? a->length : 0;
        s->WriteInteger(n);
        for (int32_t i = 0; i < n; ++i) WriteValueAt(s, &a->elements[i], depth + 1);
        break;
    }
    case KIND_PTR:
    case KIND_INT64:
    case KIND_REF:
        s->WriteInt64(v->i64);
        break;
    case KIND_INT32:
        s->WriteInteger(v->i32);
        break;
    case KIND_UNDEFINED:
        break;
    default:
        // The kind number is already written, so the record has no payload; the reader takes none
        // for such a kind either and stays aligned.
        Console_PrintfDebug("Attempting to WriteValue for unsupported type %d\n", static_cast<int>(v->kind));
        break;
    }
}

void SetUndefined(RValue* v) {
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_UNDEFINED;
}

void SetReal(RValue* v, uint32_t kind, double d) {
    v->real = d;
    v->flags = 0;
    v->kind = kind;
}

bool ReadAt(RValue* v, DsTextReader& r, DsTextEncoding e, int depth);

// A new array of n elements read as records; value receives it.
bool ReadElements(RValue* v, DsTextReader& r, DsTextEncoding e, int32_t n, int depth) {
    RValueArray* a = RValueArray::Create();
    // The array is placed in v before its elements are read, so that after a failure the release
    // in ReadAt reaches it.
    v->arr = a;
    v->flags = 0;
    v->kind = KIND_ARRAY;
    if (n == 0) return true;
    a->elements = static_cast<RValue*>(VH_ALLOC(sizeof(RValue) * static_cast<uint64_t>(n)));
    a->length = n;
    for (int32_t i = 0; i < n; ++i) {
        RValue element;
        if (!ReadAt(&element, r, e, depth + 1)) return false;
        // The array's handle is the owner the write barrier sees.
        GC_PushContext(a->handle);
        RValue_CopyInit(&a->elements[i], &element);
        GC_PopContext(1);
        RValue_Release(&element);
    }
    return true;
}

// n rows, each a length and that many records: an array of n arrays.
bool ReadRows(RValue* v, DsTextReader& r, DsTextEncoding e, int32_t rows, int depth) {
    // Asking for zero elements only creates the empty outer array, whose rows are attached below.
    if (!ReadElements(v, r, e, 0, depth)) return false;
    RValueArray* outer = v->arr;
    if (rows == 0) return true;
    outer->elements = static_cast<RValue*>(VH_ALLOC(sizeof(RValue) * static_cast<uint64_t>(rows)));
    outer->length = rows;
    for (int32_t i = 0; i < rows; ++i) {
        int32_t n;
        RValue row;
        if (!r.Count(&n)) return false;
        // The result is checked only after the row is stored: a partly read row then belongs to
        // the outer array and is released with it.
        bool ok = ReadElements(&row, r, e, n, depth + 1);
        GC_PushContext(outer->handle);
        RValue_CopyInit(&outer->elements[i], &row);
        GC_PopContext(1);
        RValue_Release(&row);
        if (!ok) return false;
    }
    return true;
}

// Version 3 holds a count and flat records, version 1 a count of rows. Version 2 has the row form
// too, but a single row is read as a flat array: counts 1, 3 give three elements, while a first
// count of 2 gives an array of two arrays.
bool ReadArray(RValue* v, DsTextReader& r, DsTextEncoding e, int depth) {
    int32_t n;
    if (depth >= kMaxArrayDepth || !r.Count(&n)) return false;
    if (e == DsTextEncoding::V3) return ReadElements(v, r, e, n, depth);
    if (e == DsTextEncoding::V2 && n == 1) {
        int32_t m;
        if (!r.Count(&m)) return false;
        return ReadElements(v, r, e, m, depth);
    }
    return ReadRows(v, r, e, n, depth);
}

bool ReadAt(RValue* v, DsTextReader& r, DsTextEncoding e, int depth) {
    SetUndefined(v);
    int32_t kind = r.Int32();
    if (e == DsTextEncoding::Legacy) {
        // A legacy record carries both a real and a string whatever its kind, so both are read to
        // reach the next record. Any kind other than string yields the real as a number.
        double d = r.Double();
        RValue text;
        if (!r.String(&text)) return false;
        if (kind == KIND_STRING) {
            *v = text;
            return true;
        }
        RValue_Release(&text);
        SetReal(v, KIND_NUMBER, d);
        return true;
    }
    bool ok = true;
    switch (kind) {
    case KIND_NUMBER:
        SetReal(v, KIND_NUMBER, r.Double());
        break;
    case KIND_STRING:
        ok = r.String(v);
        break;
    case KIND_ARRAY:
        ok = ReadArray(v, r, e, depth);
        break;
    case KIND_BOOL:
    case KIND_PTR:
    case KIND_INT64:
    case KIND_REF:
    case KIND_INT32:
    case KIND_UNDEFINED:
        if (e == DsTextEncoding::V1) {
            // Version 1 carries no payload for these kinds: the kind with an empty payload.
            v->kind = static_cast<uint32_t>(kind);
            break;
        }
        if (kind == KIND_BOOL) SetReal(v, KIND_BOOL, r.Double());
        else if (kind == KIND_INT32) v->i32 = r.Int32();
        else if (kind != KIND_UNDEFINED) v->i64 = r.Int64();
        v->kind = static_cast<uint32_t>(kind);
        break;
    // An unknown kind is not a refusal: the value stays undefined and reading goes on with the
    // next record.
    default:
        // Version 1 reads nothing after such a kind; the later versions report it.
        if (e != DsTextEncoding::V1) Console_PrintfDebug("Attempting to ReadValue for unsupported type %d\n", kind);
        break;
    }
    if (!ok) {
        RValue_Release(v);
        SetUndefined(v);
    }
    return ok;
}
}  // namespace

DsTextReader::DsTextReader(const char* text) { m_stream.ConvertFromString(text); }

int32_t DsTextReader::Header(int32_t structure) {
    int32_t header = Int32();
    // For a queue (structure 2) headers 201 to 203 are accepted, while 204 and 103 return 0. The
    // 64-bit subtraction cannot overflow on an extreme header.
    int64_t version = int64_t{header} - 100 * int64_t{structure};
    return version >= 1 && version <= DS_TEXT_VERSION ? header : 0;
}

bool DsTextReader::Count(int32_t* n) {
    *n = Int32();
    // With 10 bytes left, 10 passes and 11 is refused; a record takes at least one byte, so a
    // larger count could not be filled.
    return *n >= 0 && static_cast<uint64_t>(*n) <= Remaining();
}

bool DsTextReader::String(RValue* out) {
    int32_t n;
    SetUndefined(out);
    if (!Count(&n)) return false;
    auto* text = static_cast<char*>(VH_ALLOC(static_cast<uint64_t>(n) + 1));
    m_stream.Read(text, n);
    text[n] = '\0';
    RValue_InitString(out, text);
    VH_FREE(text);
    return true;
}

DsTextEncoding DsText_EncodingOf(int32_t header, bool legacy) {
    // The caller's flag overrides the header's version. Otherwise the last two digits decide: 203
    // gives version 3.
    if (legacy) return DsTextEncoding::Legacy;
    switch (header % 100) {
    case 1:
        return DsTextEncoding::V1;
    case 2:
        return DsTextEncoding::V2;
    default:
        return DsTextEncoding::V3;
    }
}

void DsText_WriteValue(CStream* stream, const RValue* value) { WriteValueAt(stream, value, 0); }

void DsText_Begin(CStream* stream, int32_t structure) { stream->WriteInteger(100 * structure + DS_TEXT_VERSION); }

char* DsText_Finish(const CStream& stream) {
    char* text = nullptr;
    stream.ConvertToString(&text);
    return text;
}

bool DsText_ReadValue(RValue* value, DsTextReader& reader, DsTextEncoding encoding) {
    return ReadAt(value, reader, encoding, 0);
}

bool DsText_ReadValues(DsTextReader& reader, DsTextEncoding encoding, int64_t n, std::vector<RValue>* out) {
    // Callers must bound n beforehand, as room for all n values is reserved before the first
    // record is read.
    out->reserve(out->size() + static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        RValue v;
        bool ok = DsText_ReadValue(&v, reader, encoding);
        out->push_back(v);
        if (!ok) {
            // This empties the whole vector, including anything it held before the call.
            DsText_Release(out);
            return false;
        }
    }
    return true;
}

void DsText_Release(std::vector<RValue>* values) {
    for (RValue& v : *values) RValue_Release(&v);
    values->clear();
}
