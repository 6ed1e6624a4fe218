#pragma once
// Track keys: the data one channel of a keyframe holds for its track's type (a sprite, a sound, a
// value with an optional curve, a text, event names ...). Scripts see each key class as its own
// "keyframe data" struct class with its own prototype.
#include <cstdint>
#include <vector>

#include "runner/sequences/sequence_base.h"
#include "runner/sequences/sequence_props.h"

class CTrackKeyBase : public CSequenceBaseClass {
public:
    CTrackKeyBase();
    // Installs the key's script class (each class's own table and prototype).
    virtual void InitProperties();
    int32_t channel = -1;
};

// The value of the real, colour and audio-effect keys may come from a curve: one of the curve
// table by index, or one of the key's own (in no table).
struct KeyCurve {
    bool embedded = false;
    int32_t index = -1;
    QBObjectBase* curve = nullptr;  // the embedded curve
    void Drop() { *this = KeyCurve{}; }
};

class CGraphicTrackKey final : public CTrackKeyBase {
public:
    CGraphicTrackKey() { InitProperties(); }
    void InitProperties() override;
    int32_t spriteIndex = -1;
};

class CAudioTrackKey final : public CTrackKeyBase {
public:
    CAudioTrackKey() { InitProperties(); }
    void InitProperties() override;
    int32_t soundIndex = -1;
    int32_t emitterIndex = -1;
    int32_t playbackMode = 0;
};

class CRealTrackKey final : public CTrackKeyBase {
public:
    CRealTrackKey() { InitProperties(); }
    void InitProperties() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    float value = 0;
    KeyCurve curve;
};

class CColorTrackKey final : public CTrackKeyBase {
public:
    CColorTrackKey() { InitProperties(); }
    void InitProperties() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    uint32_t value = 0xFFFFFFFFu;  // red bits 0-7, green 8-15, blue 16-23, alpha 24-31
    KeyCurve curve;
};

class CBoolTrackKey final : public CTrackKeyBase {
public:
    CBoolTrackKey() { InitProperties(); }
    void InitProperties() override;
    bool value = false;
};

class CStringTrackKey final : public CTrackKeyBase {
public:
    CStringTrackKey() { InitProperties(); }
    void InitProperties() override;
    OwnedText value;
};

class CSequenceTrackKey final : public CTrackKeyBase {
public:
    CSequenceTrackKey() { InitProperties(); }
    void InitProperties() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    int32_t sequenceIndex = -1;
};

class CSpriteFramesTrackKey final : public CTrackKeyBase {
public:
    CSpriteFramesTrackKey() { InitProperties(); }
    void InitProperties() override;
    int32_t imageIndex = 0;
};

class CInstanceTrackKey final : public CTrackKeyBase {
public:
    CInstanceTrackKey() { InitProperties(); }
    void InitProperties() override;
    int32_t objectIndex = -1;
};

class CTextTrackKey final : public CTrackKeyBase {
public:
    CTextTrackKey() { InitProperties(); }
    void InitProperties() override;
    OwnedText text;
    bool wrap = false;
    int32_t alignment = 0;  // bits 0-7 horizontal, 8-15 vertical
    int32_t fontIndex = -1;
};

class CParticleTrackKey final : public CTrackKeyBase {
public:
    CParticleTrackKey() { InitProperties(); }
    void InitProperties() override;
    int32_t particleSystemIndex = -1;
};

class CAudioEffectTrackKey final : public CTrackKeyBase {
public:
    CAudioEffectTrackKey() { InitProperties(); }
    void InitProperties() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    float value = 0;
    KeyCurve curve;
};

class CMessageEventKey final : public CTrackKeyBase {
public:
    CMessageEventKey() { InitProperties(); }
    ~CMessageEventKey() override;
    void InitProperties() override;
    void SetEvents(const std::vector<const char*>& texts);
    std::vector<OwnedText*> events;
};

// Takes the base class's script class, plus a plain member "event" = -1.
class CMomentEventKey final : public CTrackKeyBase {
public:
    CMomentEventKey();
    OwnedText eventName;
};

// A new key of the class that a keyframe type number names for scripts (1-7, 13-18); null otherwise.
CTrackKeyBase* TrackKey_New(int32_t type);
