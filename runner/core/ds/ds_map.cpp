/*
 * Stores entries in a fixed array of bucket chains: DsMap_HashKey picks the bucket, and FindNode
 * accepts a node only when both the full hash and Ds_Compare agree. Each entry is a heap block of
 * its own, reached through its node, so removing a node and freeing its entry are separate steps.
 * Clear destroys the structures that marked values own, while the other removals only drop
 * references. Of the code here only Clear takes DsMutex itself; the other operations rely on the
 * caller's locking.
 */
#include "runner/core/ds/ds_map.h"

#include <cstring>

#include "runner/core/ds/ds_mutex.h"
#include "runner/core/ds/ds_nested.h"
#include "runner/core/gc.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/base/crc32.h"

namespace {
int32_t CrcOf8(const void* bytes) { return static_cast<int32_t>(CRC32_Calc(bytes, 8)); }

// The result is a power of two because the table selects a bucket with hash & (n - 1). A request
// for 100 doubles p from 1 up to 128 and gives mask 127; a request for 256 stays 256.
int32_t BucketCountFor(int32_t n) {
    if (n <= 0) return CDS_Map::kDefaultBuckets;
    // A larger table could not be allocated anyway; the cap keeps the mask a positive int32.
    if (n > (1 << 30)) return 1 << 30;
    int32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// Only Set applies this test; Add, Replace and AppendUnchecked store a key of any kind.
bool IllegalKeyKind(uint32_t kind) {
    return kind > KIND_REF || kind == KIND_VEC3 || kind == KIND_VEC4 || kind == KIND_VEC44 || kind == KIND_ACCESSOR ||
           kind == KIND_NULL || kind == KIND_ITERATOR;
}

void ReleaseEntry(DsMapEntry* e) {
    RValue_Release(&e->key);
    RValue_Release(&e->value);
    VH_FREE(e);
}
}  // namespace

int32_t DsMap_HashKey(const RValue* key) {
    switch (RValue_Kind(key)) {
    case KIND_NUMBER:
        return CrcOf8(&key->real);
    case KIND_STRING:
        return static_cast<int32_t>(CRC32_String(key->str ? key->str->text : nullptr));
    case KIND_ARRAY:
    case KIND_PTR:
    case KIND_VEC3:
    case KIND_OBJECT:
    case KIND_VEC4:
    case KIND_VEC44:
    case KIND_ACCESSOR:
        // Hashes the payload bits, so a reference is keyed by its identity and not by what it
        // refers to.
        return CrcOf8(&key->i64);
    case KIND_UNDEFINED:
    case KIND_UNSET:
        return 0;
    default: {
        // Going through a double gives an integer 5 the same hash as the real 5.0, so both land in
        // one bucket and can match there.
        double d = RValue_ToReal(key);
        return CrcOf8(&d);
    }
    }
}

// --- the table ---

void DsHashTable::Insert(int32_t hash, DsMapEntry* entry) {
    auto* node = static_cast<DsHashNode*>(VH_ALLOC(sizeof(DsHashNode)));
    node->hash = hash;
    node->entry = entry;
    // The mask is never negative, so a negative hash still gives an index within 0..mask: -1 & 255
    // is 255.
    buckets[hash & mask].Append(node);
    ++count;
}

// The entry stays allocated, so the caller must take node->entry before this call and release it
// afterwards.
void DsHashTable::Unlink(DsHashNode* node) {
    buckets[node->hash & mask].Unlink(node);
    VH_FREE(node);
    --count;
}

void DsHashTable::Clear(int mode) {
    if (!buckets) return;
    for (int32_t i = mask; i >= 0; --i) {
        DsHashNode* node = buckets[i].first;
        // The bucket is emptied before its chain is freed, so it never points at freed nodes. The
        // count drops once per node and keeps matching what is left.
        buckets[i] = DsHashBucket{};
        while (node) {
            DsHashNode* next = node->next;
            if (mode == 1 && node->entry) ReleaseEntry(node->entry);
            VH_FREE(node);
            --count;
            node = next;
        }
    }
}

// --- the map ---

CDS_Map::CDS_Map(int32_t buckets) : CDS_Nestable(DS_KIND_MAP) {
    // The CRC table must be ready before the first key is hashed.
    CRC32_InitTable();
    int32_t n = BucketCountFor(buckets);
    // The count is widened to 64 bits so that the size for up to 2^30 buckets does not wrap in
    // 32-bit arithmetic.
    m_table.buckets = static_cast<DsHashBucket*>(VH_ALLOC(sizeof(DsHashBucket) * static_cast<uint64_t>(n)));
    m_table.mask = n - 1;
}

CDS_Map::~CDS_Map() {
    // Has to come before the bucket array is freed, because it walks every bucket and destroys
    // nested structures on the way.
    Clear();
    m_table.Clear(1);
    VH_FREE(m_table.buckets);
    m_table.buckets = nullptr;
    DetachProxy();
}

void CDS_Map::GCMarkValues() const {
    for (int32_t i = 0; i <= m_table.mask; ++i)
        for (DsHashNode* n = m_table.buckets[i].first; n; n = n->next) {
            GC_PushMarkValue(&n->entry->key);
            GC_PushMarkValue(&n->entry->value);
        }
}

DsHashNode* CDS_Map::FindNode(const RValue* key, int32_t hash) const {
    for (DsHashNode* n = m_table.buckets[hash & m_table.mask].first; n; n = n->next)
        if (n->hash == hash && Ds_Compare(&n->entry->key, key) == 0) return n;
    return nullptr;
}

DsMapEntry* CDS_Map::Find(const RValue* key) const {
    DsHashNode* n = FindNode(key, DsMap_HashKey(key));
    return n ? n->entry : nullptr;
}

DsMapEntry* CDS_Map::NewEntry(const RValue* key, const RValue* value) {
    auto* e = static_cast<DsMapEntry*>(VH_ALLOC(sizeof(DsMapEntry)));
    StoreSlot(&e->key, key, true);
    StoreSlot(&e->value, value, true);
    return e;
}

bool CDS_Map::Add(const RValue* key, const RValue* value) {
    int32_t hash = DsMap_HashKey(key);
    // The one hash serves both the search and the insertion, so the node is sure to sit in the
    // bucket that was searched.
    if (FindNode(key, hash)) return false;
    m_table.Insert(hash, NewEntry(key, value));
    return true;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* previous) {
    if (IllegalKeyKind(RValue_Kind(key))) Error_Raise("Illegal key type for ds_map");
    int32_t hash = DsMap_HashKey(key);
    DsHashNode* n = FindNode(key, hash);
    if (!n) {
        if (previous) Ds_CopyOut(value, previous);
        m_table.Insert(hash, NewEntry(key, value));
        return;
    }
    // The old value must be copied out before StoreSlot overwrites it.
    if (previous) Ds_CopyOut(&n->entry->value, previous);
    // The node keeps its stored hash: FindNode matched on an equal hash, so the new key belongs in
    // the same bucket.
    StoreSlot(&n->entry->key, key);
    StoreSlot(&n->entry->value, value);
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
    DsMapEntry* e = Find(key);
    if (!e) {
        Add(key, value);
        return false;
    }
    StoreSlot(&e->value, value);
    return true;
}

void CDS_Map::Delete(const RValue* key) {
    DsHashNode* n = FindNode(key, DsMap_HashKey(key));
    if (!n) return;
    // Unlink frees the node, so the entry pointer is saved first.
    DsMapEntry* e = n->entry;
    m_table.Unlink(n);
    ReleaseEntry(e);
}

bool CDS_Map::AddRealOrString(const char* key, double real, const char* text) {
    RValue k{}, v{};
    RValue_InitString(&k, key);
    if (text) {
        RValue_InitString(&v, text);
    } else {
        v.real = real;
        v.kind = KIND_NUMBER;
    }
    // The map stores its own copies, so both temporaries are released below whether or not the key
    // was new.
    bool added = Add(&k, &v);
    RValue_Release(&k);
    RValue_Release(&v);
    return added;
}

void CDS_Map::AppendUnchecked(RValue* key, RValue* value) {
    auto* e = static_cast<DsMapEntry*>(VH_ALLOC(sizeof(DsMapEntry)));
    // The slots are copied bit for bit and their references move into the entry, so the caller
    // must not release key or value afterwards. With repeated keys the earlier entry is the one
    // Find returns, since nodes are appended at the bucket's end.
    e->key = *key;
    e->value = *value;
    m_table.Insert(DsMap_HashKey(&e->key), e);
}

// --- walks ---

namespace {
// A start beyond the mask gives null, which FindNext relies on when its key is the last entry of
// the last bucket.
DsHashNode* FirstFrom(const DsHashTable& t, int32_t bucket) {
    for (int32_t i = bucket; i <= t.mask; ++i)
        if (t.buckets[i].first) return t.buckets[i].first;
    return nullptr;
}
}  // namespace

DsMapEntry* CDS_Map::FindFirst() const {
    DsHashNode* n = FirstFrom(m_table, 0);
    return n ? n->entry : nullptr;
}

DsMapEntry* CDS_Map::FindLast() const {
    for (int32_t i = m_table.mask; i >= 0; --i)
        if (m_table.buckets[i].last) return m_table.buckets[i].last->entry;
    return nullptr;
}

DsMapEntry* CDS_Map::FindNext(const RValue* key) const {
    // An equal key with an equal hash can only sit in the key's own bucket, so the walk in
    // bucket order can start there.
    int32_t hash = DsMap_HashKey(key);
    DsHashNode* n = FindNode(key, hash);
    if (!n) return nullptr;
    // Within a chain the next node follows directly; at its end the scan resumes one bucket on.
    // For a key ending bucket 7 it starts at 8.
    DsHashNode* next = n->next ? n->next : FirstFrom(m_table, (hash & m_table.mask) + 1);
    return next ? next->entry : nullptr;
}

// Chains are walked from bucket 0, with before carried across bucket borders, so the cost grows
// with the map's size. Null means either the first entry or an absent key; the caller cannot tell
// them apart.
DsMapEntry* CDS_Map::FindPrevious(const RValue* key) const {
    DsMapEntry* before = nullptr;
    for (int32_t i = 0; i <= m_table.mask; ++i)
        for (DsHashNode* n = m_table.buckets[i].first; n; n = n->next) {
            if (Ds_Compare(&n->entry->key, key) == 0) return before;
            before = n->entry;
        }
    return nullptr;
}

// --- whole map ---

void CDS_Map::Clear() {
    DsMutexHold hold;
    // While this scope lives, Ds_DestroyNested skips this map, so a value that leads back to it
    // cannot destroy it halfway through the walk.
    ClearScope clearing(this);
    for (int32_t i = 0; i <= m_table.mask; ++i)
        for (DsHashNode* n = m_table.buckets[i].first; n; n = n->next) {
            DsMapEntry* e = n->entry;
            int32_t id;
            // The id has to be read, and the owned structure destroyed, before the value is
            // released below.
            if ((e->value.kind & DS_MARKS) && Ds_NestedId(&e->value, &id)) Ds_DestroyNested(e->value.kind, id);
            e->value.kind &= ~DS_MARKS;
            RValue_Release(&e->key);
            RValue_Release(&e->value);
            // Marking both slots undefined keeps the release inside m_table.Clear(1) from dropping
            // the same references a second time.
            e->key.kind = KIND_UNDEFINED;
            e->value.kind = KIND_UNDEFINED;
        }
    m_table.Clear(1);
    DetachProxy();
}

void CDS_Map::FreeEntries() { m_table.Clear(1); }

void CDS_Map::Copy(const CDS_Map* source) {
    if (!source || source == this) return;
    FreeEntries();
    if (source->Proxy()) EnsureProxy();
    // Stored hashes are reused and Insert applies this map's own mask, so the bucket counts may
    // differ: hash 300 sits in bucket 4 of an 8-bucket source and goes to bucket 44 of 256 here.
    const DsHashTable& t = source->m_table;
    for (int32_t i = 0; i <= t.mask; ++i)
        for (DsHashNode* n = t.buckets[i].first; n; n = n->next)
            m_table.Insert(n->hash, NewEntry(&n->entry->key, &n->entry->value));
}
