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
    bool effectsEnabled = false;                 // off: the text is drawn plainly and the rest is ignored
    float thickness = 0;                         // grows (> 0) or thins (< 0) the glyphs, in distance-field pixels
    uint32_t coreColour = 0xFFFFFFFFu;           // the glyph body's colour
    float coreAlpha = 1;                         // 0..1
    bool glowEnabled = false;                    // a glow around the glyphs
    float glowStart = 0;                         // the glow's inner distance from the glyph edge, pixels
    float glowEnd = 32;                          // its outer distance
    uint32_t glowColour = 0xFFFFFFFFu;           // the glow's colour
    float glowAlpha = 1;                         // 0..1
    bool outlineEnabled = false;                 // an outline around the glyphs
    float outlineDist = 1;                       // its width in pixels
    uint32_t outlineColour = 0xFF000000u;        // the outline's colour
    float outlineAlpha = 1;                      // 0..1
    bool dropShadowEnabled = false;              // a shadow drawn under the text
    float shadowSoftness = 0;                    // blur of the shadow's edge in pixels; 0: hard
    float shadowOffsetX = 0, shadowOffsetY = 0;  // the shadow's offset in pixels
    uint32_t shadowColour = 0xFF000000u;         // the shadow's colour
    float shadowAlpha = 1;                       // 0..1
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

    CSequenceBaseTrack* track = nullptr;  // the track the node was last bound to by an update
    Matrix matrix{};  // local: position, rotation, scale and origin; the parent's is applied when drawn
    float lastHeadPosition = -1;  // the head of the last evaluation; the same head skips the work
    uint8_t explicitFlags = 0;  // kNodeExplicit... bits
    uint64_t onceMask = 0;  // bit k: an apply-once track of kind k has written its value
    uint64_t setMask = 0;  // bit k: parameter kind k holds a value
    float posx = 0, posy = 0;  // pixels in the parent node's space
    float rotation = 0;  // degrees
    float scalex = 1, scaley = 1;  // multiples of the image size
    float colormultiply[4] = {1, 1, 1, 1};  // red, green, blue, alpha factors
    float coloradd[4] = {0, 0, 0, 0};  // added to the factors before the draw colour is made
    float xorigin = 0, yorigin = 0;  // pixels; the point the node rotates and scales about
    float gain = 1, pitch = 1;  // audio tracks: volume and playback rate factors
    float falloffRef = 100, falloffMax = 10000, falloffFactor = 1;  // audio tracks: the emitter's falloff
    float imageindex = 0, imagespeed = 1;  // graphic tracks: the frame, and a factor on the sprite's own speed
    float imagePosition = 0;  // integrated from an animated image speed; -1 when none
    TextEffectRecord* textEffects;  // owned, made with the node; read for text tracks
    // Graphic: spriteIndex; audio: emitterIndex, soundIndex; instance: instanceID; sequence: the
    // third slot sequenceID (the nested sequence is `sequence`).
    int32_t slots[5] = {-1, -1, -1, -1, -1};
    float textValues[5] = {};  // text: frameSizeX, frameSizeY, characterSpacing, lineSpacing, paragraphSpacing
    QBObjectBase* sequence = nullptr;  // sequence tracks: the nested sequence being played
    TrackEvalNode* next = nullptr;  // the sibling node after this one
    TrackEvalNode* parent = nullptr;  // the node of the parent track; null at the top
    TrackEvalNode* firstChild = nullptr;  // the first node of the child tracks
};

// The "activeTracks" read: the nodes from first along their next links, whole or one by index.
void TrackEvalNode_ReadList(RValue* result, const RValue* args, TrackEvalNode* first);
