// Distance models, cones, Doppler and panning over the device's speakers.
#include "runner/audio/qbal/spatial.h"

#include <algorithm>
#include <cmath>

#include "runner/audio/qbal/device.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// World to listener space: x right, y up, z behind the listener.
void Turn(const float* v, const float* right, const float* up, const float* at, float* out) {
    float back[3] = {-at[0], -at[1], -at[2]};
    float r[3] = {Dot(v, right), Dot(v, up), Dot(v, back)};
    std::copy(r, r + 3, out);
}

// The distance models' curves: d distance, r reference distance, m maximum distance, k rolloff.
// A degenerate input gives full gain rather than a division by zero.
float Inverse(float d, float r, float k) {
    float denom = r + k * (d - r);
    return r > 0 && denom > 0 ? r / denom : 1.0f;
}
float Linear(float d, float r, float m, float k) {
    if (m == r) return 1.0f;
    return 1.0f - (std::min(d, m) - r) * k / (m - r);
}
float Exponent(float d, float r, float k) {
    if (!(d > 0 && r > 0)) return 1.0f;
    return static_cast<float>(std::pow(static_cast<double>(d) / r, -static_cast<double>(k)));
}
// The faded models' extra factor: falls to 0 at the maximum distance.
float Fade(float d, float r, float m) {
    return static_cast<float>(std::pow(static_cast<double>((m - d) / (m - r)), static_cast<double>(d / m)));
}

// Direction of table position p, radians from straight ahead toward the right.
float Theta(int p) {
    if (p < 128) return std::atan(static_cast<float>(p) / static_cast<float>(128 - p));
    if (p < 256) return kPi / 2 + std::atan(static_cast<float>(p - 128) / static_cast<float>(256 - p));
    if (p < 384) return std::atan(static_cast<float>(p - 256) / static_cast<float>(384 - p)) - kPi;
    return std::atan(static_cast<float>(p - 384) / static_cast<float>(512 - p)) - kPi / 2;
}

// A speaker layout: the speakers in angle order and their directions in degrees (0 ahead, right
// positive); channels counts the LFE, which takes no direction.
struct Layout {
    int channels;
    int count;
    int speakers[7];
    float degrees[7];
};

const Layout* LayoutOf(ALenum format) {
    static const Layout mono{1, 1, {kFrontCentre}, {0}};
    static const Layout stereo{2, 2, {kFrontLeft, kFrontRight}, {-90, 90}};
    static const Layout quad{4, 4, {kBackLeft, kFrontLeft, kFrontRight, kBackRight}, {-135, -45, 45, 135}};
    static const Layout s51{6, 5, {kBackLeft, kFrontLeft, kFrontCentre, kFrontRight, kBackRight},
                            {-110, -30, 0, 30, 110}};
    static const Layout s61{7, 6, {kSideLeft, kFrontLeft, kFrontCentre, kFrontRight, kSideRight, kBackCentre},
                            {-90, -30, 0, 30, 90, 180}};
    static const Layout s71{8, 7,
                            {kBackLeft, kSideLeft, kFrontLeft, kFrontCentre, kFrontRight, kSideRight, kBackRight},
                            {-150, -90, -30, 0, 30, 90, 150}};
    switch (format) {
        case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_MONO_FLOAT32: return &mono;
        case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16: case AL_FORMAT_STEREO_FLOAT32: return &stereo;
        case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD32: return &quad;
        case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32: return &s51;
        case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32: return &s61;
        case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32: return &s71;
        default: return nullptr;
    }
}

}  // namespace

void Vec3_Normalize(float* v) {
    float len = std::sqrt(Dot(v, v));
    if (len > 0)
        for (int i = 0; i < 3; ++i) v[i] /= len;
}

// The clamped models hold the distance between the reference and the maximum; with the reference
// beyond the maximum they give full gain.
float Spatial_Attenuation(ALenum model, float d, float r, float m, float k) {
    switch (model) {
        case AL_INVERSE_DISTANCE: return Inverse(d, r, k);
        case AL_INVERSE_DISTANCE_CLAMPED: return r > m ? 1.0f : Inverse(std::clamp(d, r, m), r, k);
        case AL_LINEAR_DISTANCE: return Linear(d, r, m, k);
        case AL_LINEAR_DISTANCE_CLAMPED: return r > m ? 1.0f : Linear(std::clamp(d, r, m), r, m, k);
        case AL_EXPONENT_DISTANCE: return Exponent(d, r, k);
        case AL_EXPONENT_DISTANCE_CLAMPED: return r > m ? 1.0f : Exponent(std::clamp(d, r, m), r, k);
        case AL_INVERSE_DISTANCE_FADED_QB: {
            if (r >= m || r <= 0) return 1.0f;
            d = std::clamp(d, r, m);
            if (r + k * (d - r) <= 0) return 1.0f;
            return Fade(d, r, m) * r / (r + k * (d - r));
        }
        case AL_EXPONENT_DISTANCE_FADED_QB: {
            if (r >= m || r <= 0) return 1.0f;
            d = std::clamp(d, r, m);
            return Fade(d, r, m) * Exponent(d, r, k);
        }
        default: return 1.0f;
    }
}

float Spatial_ConeGain(double angle, float inner, float outer, float outerGain) {
    if (angle > outer) return outerGain;
    // Equal angles leave no span to fade over: the edge counts as inside the inner cone.
    if (angle >= inner && angle <= outer && outer > inner)
        return 1.0f + (outerGain - 1.0f) * static_cast<float>(angle - inner) / (outer - inner);
    return 1.0f;
}

// A direction (re ahead, im right) to one of the 512 panning entries, by the taxicab angle: cheap,
// monotonic, and the same table built by Device_SetupSpeakers.
int Pan_DirectionToTableIndex(float re, float im) {
    float n = std::fabs(re) + std::fabs(im);
    int p = n == 0 ? 0 : static_cast<int>(static_cast<double>(128 * std::fabs(im) / n) + 0.5);
    if (re < 0) p = 256 - p;
    if (im < 0) p = 512 - p;
    return ((p % 512) + 512) % 512;
}

// Gain = max(min gain, gain x distance attenuation x cone) x listener gain, spread over the speakers
// by direction; the part of a source off the horizontal plane or inside its reference distance is
// ambient, heard from every speaker. Doppler from the velocities along the source-listener line.
void Source_ComputeMixParams(const ALSourceRecord* s, const ALCcontext_struct* c, const ALCdevice_struct* device,
                             float gain, SourceMixParams* out, bool full) {
    float pos[3], vel[3], dir[3], lvel[3] = {0, 0, 0};
    if (s->headRelative) {
        std::copy(s->position, s->position + 3, pos);
        std::copy(s->velocity, s->velocity + 3, vel);
        std::copy(s->direction, s->direction + 3, dir);
    } else {
        float at[3], up[3], right[3];
        std::copy(c->listenerAt, c->listenerAt + 3, at);
        std::copy(c->listenerUp, c->listenerUp + 3, up);
        Vec3_Normalize(at);
        Vec3_Normalize(up);
        Cross(at, up, right);
        Vec3_Normalize(right);
        float rel[3];
        for (int i = 0; i < 3; ++i) rel[i] = s->position[i] - c->listenerPosition[i];
        Turn(rel, right, up, at, pos);
        Turn(s->velocity, right, up, at, vel);
        Turn(c->listenerVelocity, right, up, at, lvel);
        Turn(s->direction, right, up, at, dir);
    }
    float d = static_cast<float>(std::sqrt(static_cast<double>(pos[0]) * pos[0] + static_cast<double>(pos[1]) * pos[1] +
                                           static_cast<double>(pos[2]) * pos[2]));
    float a = Spatial_Attenuation(s->distanceModel, d, s->referenceDistance, s->maxDistance, s->rolloffFactor);

    float s2l[3] = {-pos[0], -pos[1], -pos[2]};
    Vec3_Normalize(s2l);
    Vec3_Normalize(dir);
    double angle = std::acos(static_cast<double>(Dot(s2l, dir))) * 180.0 / 3.14159265358979323846;
    float cone = Spatial_ConeGain(angle, s->coneInnerAngle, s->coneOuterAngle, s->coneOuterGain);

    float D = std::max(s->minGain, gain * a * cone) * c->listenerGain;
    int channels = std::min(device->outputChannels, 9);
    std::fill(out->gains, out->gains + 9, 0.0f);
    if (s->dryMix) {
        for (int i = 0; i < channels; ++i) out->gains[i] = D;
        out->pitchFactor = 1.0f;
        return;
    }

    float DF = s->dopplerScale * c->dopplerFactor;
    float SS = c->speedOfSound * c->dopplerVelocity;
    if (DF == 0) {
        out->pitchFactor = 1.0f;
    } else {
        float vmax = SS / DF;
        auto clampV = [vmax](float v) { return v >= vmax ? vmax - 1 : v <= -vmax ? 1 - vmax : v; };
        float vls = clampV(Dot(s2l, lvel));
        float vss = clampV(Dot(s2l, vel));
        out->pitchFactor = (SS - DF * vls) / (SS - DF * vss);
    }

    float L = std::max(d, s->referenceDistance);
    float x = pos[0], z = pos[2];
    if (L > 0) x /= L, z /= L;
    int p = Pan_DirectionToTableIndex(-z, x);
    float dirGain = std::sqrt(x * x + z * z);
    float ambient = (1.0f / std::sqrt(static_cast<float>(channels))) * (1.0f - dirGain);
    for (int i = 0; i < channels; ++i) {
        int sp = device->speakers[i];
        out->gains[i] = (sp == kLfe || !full) ? D : (dirGain * device->panning[p][sp] + ambient) * D;
    }
}

// Pairwise constant-power panning: each direction is shared by the two speakers around it (cos and
// sin of the angle between them), so loudness stays level as a source circles the listener.
void Device_SetupSpeakers(ALCdevice_struct* device) {
    const Layout* layout = LayoutOf(device->format);
    if (!layout) return device->SetChannelOrder();
    device->outputChannels = layout->channels;
    float A[7];
    for (int i = 0; i < layout->count; ++i) {
        device->speakers[i] = layout->speakers[i];
        A[i] = layout->degrees[i] * kPi / 180.0f;
    }
    const int n = layout->count;
    const int* S = layout->speakers;
    for (int p = 0; p < 512; ++p) {
        float* g = device->panning[p];
        std::fill(g, g + 9, 0.0f);
        if (n == 1) {
            g[S[0]] = 1.0f;
            continue;
        }
        float t = Theta(p);
        int span = -1;
        for (int s = 0; s + 1 < n; ++s)
            if (A[s] <= t && t < A[s + 1]) {
                span = s;
                break;
            }
        if (span >= 0) {
            float alpha = (kPi / 2) * (t - A[span]) / (A[span + 1] - A[span]);
            g[S[span]] = std::cos(alpha);
            g[S[span + 1]] = std::sin(alpha);
        } else {
            float tw = t < A[0] ? t + 2 * kPi : t;
            float alpha = (kPi / 2) * (tw - A[n - 1]) / (A[0] + 2 * kPi - A[n - 1]);
            g[S[n - 1]] = std::cos(alpha);
            g[S[0]] = std::sin(alpha);
        }
    }
    device->SetChannelOrder();
}

// The order the output's interleaved channels come in, for the formats with more than two.
void Device_SetChannelOrder(ALCdevice_struct* device) {
    static const int quad[] = {kFrontLeft, kFrontRight, kBackLeft, kBackRight};
    static const int s51[] = {kFrontLeft, kFrontRight, kFrontCentre, kLfe, kBackLeft, kBackRight};
    static const int s61[] = {kFrontLeft, kFrontRight, kFrontCentre, kLfe, kBackCentre, kSideLeft, kSideRight};
    static const int s71[] = {kFrontLeft, kFrontRight, kFrontCentre, kLfe, kBackLeft, kBackRight, kSideLeft, kSideRight};
    const int* order = nullptr;
    int n = 0;
    switch (device->format) {
        case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD32: order = quad, n = 4; break;
        case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32: order = s51, n = 6; break;
        case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32: order = s61, n = 7; break;
        case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32: order = s71, n = 8; break;
        default: return;
    }
    std::copy(order, order + n, device->speakers);
}
