// The parameter a track drives, from its name.
#include <strings.h>

#include "runner/sequences/tracks.h"

namespace {

// One accepted spelling and its kind. Several spellings may share a kind: rotation and image_angle
// both give 8, so code that reads the kind can't tell them apart.
struct KindName {
    const char* name;  // the track name, compared case-insensitively
    // Text effect kinds 24 to 33 are tested by number in SequenceTrack_UpdateTextEffectFlags, so
    // renumbering here means changing the masks there.
    int32_t kind;      // the parameter kind (the bit it takes in a node's masks)
};

// First match wins, names compared without regard to case.
constexpr KindName kKinds[] = {
    {"position", 14},
    {"scale", 15},
    {"gain", 5},
    {"pitch", 6},
    {"falloff", 7},
    {"rotation", 8},
    {"blend_add", 9},
    {"blend_multiply", 10},
    {"mask", 12},
    {"subject", 13},
    {"origin", 16},
    {"image_speed", 17},
    {"image_index", 18},
    {"image_angle", 8},
    {"image_blend", 10},
    {"frameSize", 20},
    {"frame_size", 20},
    {"characterSpacing", 21},
    {"character_spacing", 21},
    {"lineSpacing", 22},
    {"line_spacing", 22},
    {"paragraphSpacing", 23},
    {"paragraph_spacing", 23},
    {"texteffect_thickness", 24},
    {"texteffect_coreColour", 25},
    {"texteffect_glowStart", 26},
    {"texteffect_glowEnd", 27},
    {"texteffect_glowColour", 28},
    {"texteffect_outlineDist", 29},
    {"texteffect_outlineColour", 30},
    {"textEffect_shadowSoftness", 31},
    {"textEffect_shadowOffset", 32},
    {"textEffect_shadowColour", 33},
    {"audioEffect_bus", 34},
    {"audioEffect_bitcrusher", 35},
    {"audioEffect_compressor", 36},
    {"audioEffect_delay", 37},
    {"audioEffect_gain", 38},
    {"audioEffect_hishelf", 39},
    {"audioEffect_hpf2", 40},
    {"audioEffect_loshelf", 41},
    {"audioEffect_lpf2", 42},
    {"audioEffect_peakeq", 43},
    {"audioEffect_reverb1", 44},
    {"audioEffect_tremolo", 45},
};

}  // namespace

// Scans the table in order and returns 0 for a null or unlisted name; no entry uses 0, so it can
// stand for no parameter. For example IMAGE_ANGLE gives 8.
int32_t SequenceTrack_ParameterKind(const char* name) {
    if (!name) return 0;
    for (const KindName& k : kKinds)
        if (strcasecmp(k.name, name) == 0) return k.kind;
    return 0;
}

// Stores the kind as it follows from the name at this moment; it has to run again after the name
// changes.
void CSequenceBaseTrack::SetParameterKindFromName() { subType = SequenceTrack_ParameterKind(name.Get()); }
