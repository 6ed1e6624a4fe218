#pragma once
// An evaluation node: what one non-parameter track of a playing sequence evaluated to at the head
// position (transform, colours, audio, image and text values, the local matrix), linked into the
// instance's tree of nodes. Nodes are made on first need and kept; each update rebinds them to the
// tracks it walks, so values persist while the head does not move.
#include <cstdint>

#include "runner/gfx/matrix.h"
#include "runner/sequences/sequence_base.h"

class CSequenceBaseTrack;
struct RValue;

// The text settings a text track's parameter tracks set; colour words hold red in bits 0-7.
struct TextEffectRecord {
    bool effectsEnabled = false;
    float thickness = 0;
    uint32_t coreColour = 0xFFFFFFFFu;
    float coreAlpha = 1;
    bool glowEnabled = false;
    float glowStart = 0;
    float glowEnd = 32;
    uint32_t glowColour = 0xFFFFFFFFu;
    float glowAlpha = 1;
    bool outlineEnabled = false;
    float outlineDist = 1;
    uint32_t outlineColour = 0xFF000000u;
    float outlineAlpha = 1;
    bool dropShadowEnabled = false;
    float shadowSoftness = 0;
    float shadowOffsetX = 0, shadowOffsetY = 0;
    uint32_t shadowColour = 0xFF000000u;
    float shadowAlpha = 1;
};

// explicitFlags: which origin and image values a track or script set in this evaluation.
constexpr uint8_t kNodeExplicitXOrigin = 1, kNodeExplicitYOrigin = 2, kNodeExplicitImageSpeed = 4,
                  kNodeExplicitImageIndex = 8;

class TrackEvalNode final : public CSequenceBaseClass {
public:
    TrackEvalNode();
    ~TrackEvalNode() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    // Installs the script class "SequenceEvalNode" with its 52 properties.
    void InitProperties();

    // Writes the values of track's child parameter tracks at head into the node. Only origin,
    // setMask and explicitFlags are reset: kinds no track sets keep their earlier values. Bits of
    // onceMask outside inheritanceMask's low 32 (and bit 16 always) are forgotten.
    void EvaluateParameterTracks(CSequenceBaseTrack* track, float head, float length, uint64_t inheritanceMask);

    CSequenceBaseTrack* track = nullptr;
    Matrix matrix{};
    float lastHeadPosition = -1;
    uint8_t explicitFlags = 0;
    uint64_t onceMask = 0;
    uint64_t setMask = 0;  // bit k: parameter kind k holds a value
    float posx = 0, posy = 0;
    float rotation = 0;
    float scalex = 1, scaley = 1;
    float colormultiply[4] = {1, 1, 1, 1};
    float coloradd[4] = {0, 0, 0, 0};
    float xorigin = 0, yorigin = 0;
    float gain = 1, pitch = 1;
    float falloffRef = 100, falloffMax = 10000, falloffFactor = 1;
    float imageindex = 0, imagespeed = 1;
    float imagePosition = 0;  // integrated from an animated image speed; -1 when none
    TextEffectRecord* textEffects;
    // Graphic: spriteIndex; audio: emitterIndex, soundIndex; instance: instanceID; sequence: the
    // third slot sequenceID (the nested sequence is `sequence`); text: frameSizeX, frameSizeY,
    // characterSpacing, lineSpacing, paragraphSpacing.
    int32_t slots[5] = {-1, -1, -1, -1, -1};
    float textValues[5] = {};
    QBObjectBase* sequence = nullptr;
    TrackEvalNode* next = nullptr;
    TrackEvalNode* parent = nullptr;
    TrackEvalNode* firstChild = nullptr;
};

// The "activeTracks" read: the nodes from first along their next links, whole or one by index.
void TrackEvalNode_ReadList(RValue* result, const RValue* args, TrackEvalNode* first);
