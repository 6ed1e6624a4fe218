#pragma once
// ds_map: a chained hash table from values to values with a bucket count fixed at creation. Every
// walk (first, next, writing, copying, clearing, marking) follows bucket order: buckets in
// ascending order, each from its first node to its last (insertion order within the bucket).
#include <cstdint>

#include "runner/core/containers/bucket_list.h"
#include "runner/core/ds/ds_container.h"

struct DsMapEntry {
    RValue key;    // an owned copy of the key
    RValue value;  // the kind word may carry a nesting mark
};

struct DsHashNode {
    DsHashNode* prev;   // toward the bucket's first node
    DsHashNode* next;   // toward its last node
    int32_t hash;       // CRC-32 of the key (DsMap_HashKey)
    DsMapEntry* entry;  // owned
};

using DsHashBucket = BucketList<DsHashNode>;

struct DsHashTable {
    DsHashBucket* buckets;  // mask + 1 buckets, fixed at creation
    int32_t mask;           // bucket count - 1
    int32_t count;          // entries held

    // Appends a node {hash, entry} to bucket (hash & mask).
    void Insert(int32_t hash, DsMapEntry* entry);
    // Unlinks and frees node (not its entry).
    void Unlink(DsHashNode* node);
    // Frees every node, last bucket first; mode 1 also releases and frees the entries.
    void Clear(int mode);
};

// CRC-32 of the key, chosen by its kind: a real's bytes, a string's text, a reference's payload,
// 0 for undefined and unset, and every other kind through its value as a double.
int32_t DsMap_HashKey(const RValue* key);

class CDS_Map : public CDS_Nestable {
public:
    static constexpr int32_t kDefaultBuckets = 256;

    CDS_Map() : CDS_Map(kDefaultBuckets) {}
    // A count that is not a positive power of two is raised to the next one (0 or less: 256).
    explicit CDS_Map(int32_t buckets);
    ~CDS_Map() override;

    void GCMarkValues() const override;

    DsMapEntry* Find(const RValue* key) const;
    bool Exists(const RValue* key) const { return Find(key) != nullptr; }
    // False, changing nothing, when the key exists.
    bool Add(const RValue* key, const RValue* value);
    // Raises "Illegal key type for ds_map" for keys that cannot be hashed stably (and goes on when
    // errors are suppressed). An existing entry gets both the new key and the new value. previous
    // (may be null) receives the old value, or the new one for a new key.
    void Set(const RValue* key, const RValue* value, RValue* previous);
    // Absent: adds and gives false. Present: replaces the value (the stored key stays), true.
    bool Replace(const RValue* key, const RValue* value);
    // Removes the first matching entry; a marked value is released, never destroyed.
    void Delete(const RValue* key);
    // A string key with a string value (when text is given) or the real.
    bool AddRealOrString(const char* key, double real, const char* text);
    int32_t Size() const { return m_table.count; }
    bool Empty() const { return m_table.count == 0; }
    int32_t BucketCount() const { return m_table.mask + 1; }

    DsMapEntry* FindFirst() const;
    DsMapEntry* FindLast() const;
    // The entry after the one whose key equals key; null after the last entry or for an absent key.
    DsMapEntry* FindNext(const RValue* key) const;
    // The entry before the first one whose key compares equal (no hash test); null for the first.
    DsMapEntry* FindPrevious(const RValue* key) const;

    // Destroys the structures marked values own, then frees every entry (the bucket count stays)
    // and detaches the proxy. Takes DsMutex.
    void Clear();
    // Replaces the entries with copies of the source's, in its bucket order, marks included. Old
    // marked values are released, not destroyed. Copying a map onto itself changes nothing.
    void Copy(const CDS_Map* source);

    // Appends an entry without looking for an existing key (the legacy text reader). Takes the key's
    // and the value's references.
    void AppendUnchecked(RValue* key, RValue* value);

    // Text form (hexadecimal of a little-endian stream): out receives a new manager block.
    void WriteToString(char** out) const;
    // Clears first; false for a text that is neither a map text nor the legacy map form.
    bool ReadFromString(const char* text);

    // Walk helpers for the text writer and the JSON side.
    const DsHashTable& Table() const { return m_table; }

private:
    DsHashNode* FindNode(const RValue* key, int32_t hash) const;
    DsMapEntry* NewEntry(const RValue* key, const RValue* value);
    void FreeEntries();

    DsHashTable m_table{};  // the entries, owned
};
