#pragma once
// A sprite's nine-slice settings (border widths, enabled, the fill modes of the four edges and the
// centre) and the collector proxy through which the sprite keeps them alive. Script properties and
// drawing of the settings come with the nine-slice drawing; here they are held and copied.
#include <cstdint>

#include "runner/core/object.h"

class CSprite;

constexpr uint32_t OBJECT_KIND_NINESLICE = 20;

class CNineSliceData : public QBObjectBase {
public:
    CNineSliceData();
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool enabled = false;
    int32_t tileMode[5] = {0, 0, 0, 0, 0};  // left, top, right, bottom edge, centre
    bool dirty = true;  // the drawing cache must be rebuilt
};

// A collector root that marks its sprite's nine-slice object while the sprite holds it.
class Sprite_GCProxy : public QBObjectBase {
public:
    explicit Sprite_GCProxy(CSprite* sprite);
    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    CSprite* Sprite() const { return m_sprite; }
    // The sprite lets it go: no longer a root, marks nothing; the collector frees it later.
    void Drop();

private:
    CSprite* m_sprite;
};
