#pragma once
// Per-source gains per output channel and the Doppler pitch factor, and the speaker layout and
// panning table each output device builds when it opens.
#include "runner/audio/qbal/al.h"

struct ALCdevice_struct;

enum Speaker { kFrontLeft, kFrontRight, kFrontCentre, kLfe, kBackLeft, kBackRight, kBackCentre, kSideLeft, kSideRight };

// What one block of a source is mixed with.
struct SourceMixParams {
    float gains[9];     // linear gain per output channel (the device's order)
    float pitchFactor;  // the Doppler shift's rate factor; 1 without Doppler
};

void Source_ComputeMixParams(const ALSourceRecord* source, const ALCcontext_struct* context,
                             const ALCdevice_struct* device, float gain, SourceMixParams* out, bool full);
void Device_SetupSpeakers(ALCdevice_struct* device);
void Device_SetChannelOrder(ALCdevice_struct* device);
int Pan_DirectionToTableIndex(float re, float im);
void Vec3_Normalize(float* v);

// The distance attenuation of a model and the cone gain at an angle in degrees.
float Spatial_Attenuation(ALenum model, float d, float r, float m, float k);
float Spatial_ConeGain(double angle, float inner, float outer, float outerGain);
