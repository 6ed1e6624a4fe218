#include "runner/audio/qbal/listener.h"

#include <algorithm>

#include "runner/audio/qbal/al.h"

using namespace qbal;

namespace {

struct Listener {
    float position[3] = {};
    float velocity[3] = {};
    float orientation[6] = {0, 0, -1, 0, 1, 0};  // forward, then up
    float gain = 1.0f;
};
Listener* g_listener = nullptr;
uint32_t g_defaultMask = 1;

int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }
int NoListener() { return Fail(QBAL_NOT_INITIALISED, "Audio listener has not been initialised\n"); }
int BadIndex() { return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing audio listener\n"); }

// The checks every listener function makes after its out pointer: present, then index 0.
int Check(int index) {
    if (!g_listener) return NoListener();
    if (index != 0) return BadIndex();
    return QBAL_OK;
}

}  // namespace

void Listener_Create() {
    if (!g_listener) g_listener = New<Listener>();
}
void Listener_Destroy() {
    Delete(g_listener);
    g_listener = nullptr;
    g_defaultMask = 1;
}

void Listener_Send() {
    if (!g_listener) return;
    qbalListener3f(AL_POSITION, g_listener->position[0], g_listener->position[1], g_listener->position[2]);
    QBAL_CHECK("Setting listener position");
    qbalListener3f(AL_VELOCITY, g_listener->velocity[0], g_listener->velocity[1], g_listener->velocity[2]);
    QBAL_CHECK("Setting listener velocity");
    qbalListenerfv(AL_ORIENTATION, g_listener->orientation);
    QBAL_CHECK("Setting listener orientation");
}

extern "C" {

int QBAL_ListenerGetCount(int* out) {
    if (!out) return NullArg();
    *out = 1;
    return QBAL_OK;
}

int QBAL_ListenerGetInfo(int index, QBAL_ListenerInfo* out) {
    if (index != 0) return BadIndex();
    if (!out) return NullArg();
    *out = {"default", 1, 0};
    return QBAL_OK;
}

int QBAL_ListenerGetData(int index, float* out) {
    if (!out) return NullArg();
    if (int r = Check(index)) return r;
    std::copy(g_listener->position, g_listener->position + 3, out);
    std::copy(g_listener->velocity, g_listener->velocity + 3, out + 3);
    std::copy(g_listener->orientation, g_listener->orientation + 6, out + 6);
    return QBAL_OK;
}

int QBAL_ListenerGetGain(int index, float* out) {
    if (!out) return NullArg();
    if (int r = Check(index)) return r;
    *out = g_listener->gain;
    return QBAL_OK;
}

int QBAL_ListenerSetGain(int index, float gain) {
    if (int r = Check(index)) return r;
    g_listener->gain = gain < 0 ? 0 : gain;
    qbalListenerf(AL_GAIN, g_listener->gain);
    QBAL_CHECK("Setting listener gain");
    return QBAL_OK;
}

int QBAL_ListenerSetPosition(int index, float x, float y, float z) {
    if (int r = Check(index)) return r;
    g_listener->position[0] = x, g_listener->position[1] = y, g_listener->position[2] = z;
    Listener_Send();
    return QBAL_OK;
}

int QBAL_ListenerSetVelocity(int index, float x, float y, float z) {
    if (int r = Check(index)) return r;
    g_listener->velocity[0] = x, g_listener->velocity[1] = y, g_listener->velocity[2] = z;
    Listener_Send();
    return QBAL_OK;
}

int QBAL_ListenerSetOrientation(int index, float fx, float fy, float fz, float ux, float uy, float uz) {
    if (int r = Check(index)) return r;
    const float o[6] = {fx, fy, fz, ux, uy, uz};
    std::copy(o, o + 6, g_listener->orientation);
    Listener_Send();
    return QBAL_OK;
}

int QBAL_ListenerGetDefaultMask(uint32_t* out) {
    if (!out) return NullArg();
    *out = g_defaultMask;
    return QBAL_OK;
}

int QBAL_ListenerSetDefaultMask(uint32_t mask) {
    g_defaultMask = mask;
    return QBAL_OK;
}

}  // extern "C"
