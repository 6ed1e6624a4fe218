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
    int32_t channel = -1;  // the keyframe channel the key sits in; -1 until added to one
};

// The value of the real, colour and audio-effect keys may come from a curve: one of the curve
// table by index, or one of the key's own (in no table).
struct KeyCurve {
    bool embedded = false;          // curve is the key's own; else index names a curve of the table
    int32_t index = -1;             // an animation curve asset; -1: none (the plain value applies)
    QBObjectBase* curve = nullptr;  // the embedded curve
    void Drop() { *this = KeyCurve{}; }
};

class CGraphicTrackKey final : public CTrackKeyBase {
public:
    CGraphicTrackKey() { InitProperties(); }
    void InitProperties() override;
    int32_t spriteIndex = -1;  // the sprite drawn; -1: nothing
};

class CAudioTrackKey final : public CTrackKeyBase {
public:
    CAudioTrackKey() { InitProperties(); }
    void InitProperties() override;
    int32_t soundIndex = -1;    // the sound played; -1: none
    int32_t emitterIndex = -1;  // not read by the runner; kept for scripts
    int32_t playbackMode = 0;   // 1 loops the sound, anything else plays it once
};

// A real value with an optional curve: the real and audio-effect keys, each its own script class.
class CCurvedValueKey : public CTrackKeyBase {
public:
    bool GCMark(uint32_t* bitmap, int bits) override;
    float value = 0;  // used when there is no curve
    KeyCurve curve;   // when set, gives the value over the keyframe
};

class CRealTrackKey final : public CCurvedValueKey {
public:
    CRealTrackKey() { InitProperties(); }
    void InitProperties() override;
};

class CColorTrackKey final : public CTrackKeyBase {
public:
    CColorTrackKey() { InitProperties(); }
    void InitProperties() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    uint32_t value = 0xFFFFFFFFu;  // red bits 0-7, green 8-15, blue 16-23, alpha 24-31
    KeyCurve curve;                // when set, its four channels give the colour over the keyframe
};

class CBoolTrackKey final : public CTrackKeyBase {
public:
    CBoolTrackKey() { InitProperties(); }
    void InitProperties() override;
    bool value = false;  // held from the key's frame on
};

class CStringTrackKey final : public CTrackKeyBase {
public:
    CStringTrackKey() { InitProperties(); }
    void InitProperties() override;
    OwnedText value;  // held from the key's frame on
};

class CSequenceTrackKey final : public CTrackKeyBase {
public:
    CSequenceTrackKey() { InitProperties(); }
    void InitProperties() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    int32_t sequenceIndex = -1;  // the sequence asset played in a nested node; -1: none
};

class CSpriteFramesTrackKey final : public CTrackKeyBase {
public:
    CSpriteFramesTrackKey() { InitProperties(); }
    void InitProperties() override;
    int32_t imageIndex = 0;  // the sprite frame at the key; frames between keys run from one to the next
};

class CInstanceTrackKey final : public CTrackKeyBase {
public:
    CInstanceTrackKey() { InitProperties(); }
    void InitProperties() override;
    int32_t objectIndex = -1;  // the object an instance is made of; -1: none
};

class CTextTrackKey final : public CTrackKeyBase {
public:
    CTextTrackKey() { InitProperties(); }
    void InitProperties() override;
    OwnedText text;          // drawn with fontIndex
    bool wrap = false;       // the text breaks into lines
    int32_t alignment = 0;   // bits 0-7 horizontal, 8-15 vertical
    int32_t fontIndex = -1;  // -1: the default font
};

class CParticleTrackKey final : public CTrackKeyBase {
public:
    CParticleTrackKey() { InitProperties(); }
    void InitProperties() override;
    int32_t particleSystemIndex = -1;  // the particle system asset run; -1: none
};

class CAudioEffectTrackKey final : public CCurvedValueKey {
public:
    CAudioEffectTrackKey() { InitProperties(); }
    void InitProperties() override;
};

class CMessageEventKey final : public CTrackKeyBase {
public:
    CMessageEventKey() { InitProperties(); }
    ~CMessageEventKey() override;
    void InitProperties() override;
    void SetEvents(const std::vector<const char*>& texts);
    std::vector<OwnedText*> events;  // owned; each becomes one broadcast message when the key is passed
};

// Takes the base class's script class, plus a plain member "event" = -1.
class CMomentEventKey final : public CTrackKeyBase {
public:
    CMomentEventKey();
    OwnedText eventName;  // the script function called when the key is passed; null: none
};

// A new key of the class that a keyframe type number names for scripts (1-7, 13-18); null otherwise.
CTrackKeyBase* TrackKey_New(int32_t type);
