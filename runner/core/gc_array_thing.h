#pragma once
// The collector's handle of one script array (object kind 5): it owns the array record and its
// element storage, and keeps the elements' arrays and objects alive while it is reachable.
#include "runner/core/object.h"

struct RValueArray;

class GCArrayThing : public QBObjectBase {
public:
    // A registered handle with a new zeroed record whose handle field points back here.
    GCArrayThing();
    // Releases every element and frees the storage and the record.
    ~GCArrayThing() override;

    // Releases every element and leaves the array empty; the record stays.
    void ReleaseElements();

    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    RValueArray* Array() const { return m_array; }
    // Element i (no bounds test) and the length, for the array built-ins.
    RValue* ElementAt(int i) const;
    int Length() const;

private:
    RValueArray* m_array;
};

GCArrayThing* GCArrayThing_New();
RValueArray* GCArrayThing_Array(GCArrayThing* handle);
