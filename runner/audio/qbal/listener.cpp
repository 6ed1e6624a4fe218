/*
 * Keeps a single listener record in the library state and passes its values on to the current
 * context. The setters check the index, write the record and then send: position, velocity and
 * orientation go out together through Listener_Send, gain by a call of its own. Listener_Create
 * has to run before the calls that use the record, while the count, info and default mask calls
 * work without it.
 */
#include "runner/audio/qbal/listener.h"

#include <algorithm>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/qbal_state.h"

using namespace qbal;

namespace {

int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }
int NoListener() { return Fail(QBAL_NOT_INITIALISED, "Audio listener has not been initialised\n"); }
int BadIndex() { return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing audio listener\n"); }

// The checks every listener function makes after its out pointer: present, then index 0.
int Check(int index) {
    // A missing record is reported before a wrong index, so index 5 before Listener_Create gives
    // QBAL_NOT_INITIALISED.
    if (!Qbal_State().listener) return NoListener();
    if (index != 0) return BadIndex();
    return QBAL_OK;
}

}  // namespace

void Listener_Create() {
    QbalState& state = Qbal_State();
    // A repeated call keeps the existing record and the values set in it.
    if (!state.listener) state.listener = New<ListenerRecord>();
}
void Listener_Destroy() {
    QbalState& state = Qbal_State();
    Delete(state.listener);
    state.listener = nullptr;
    // The mask lives outside the record, so deleting the record would not reset it.
    state.defaultListenerMask = 1;
}

void Listener_Send() {
    ListenerRecord* l = Qbal_State().listener;
    if (!l) return;
    // Every write to the record sends it, so a context that had it still holds it.
    l->sentTo = qbalcGetCurrentContext();
    qbalListener3f(AL_POSITION, l->position[0], l->position[1], l->position[2]);
    QBAL_CHECK("Setting listener position");
    qbalListener3f(AL_VELOCITY, l->velocity[0], l->velocity[1], l->velocity[2]);
    QBAL_CHECK("Setting listener velocity");
    qbalListenerfv(AL_ORIENTATION, l->orientation);
    QBAL_CHECK("Setting listener orientation");
}

void Listener_SendIfUnsent() {
    const ListenerRecord* l = Qbal_State().listener;
    // After a context switch the pointers differ, so the values go out once and later ticks skip
    // them. With no context and a null mark they are equal, and nothing is sent.
    if (l && l->sentTo != qbalcGetCurrentContext()) Listener_Send();
}

void Listener_ForgetContext(const ALCcontext_struct* context) {
    ListenerRecord* l = Qbal_State().listener;
    // The mark stays when some other context goes away, which avoids a needless resend.
    if (l && l->sentTo == context) l->sentTo = nullptr;
}

extern "C" {

int QBAL_ListenerGetCount(int* out) {
    if (!out) return NullArg();
    *out = 1;
    return QBAL_OK;
}

int QBAL_ListenerGetInfo(int index, QBAL_ListenerInfo* out) {
    // The index is tested before the pointer here, so a bad index wins when both are wrong.
    if (index != 0) return BadIndex();
    if (!out) return NullArg();
    *out = {"default", 1, 0};
    return QBAL_OK;
}

// The caller's array must hold 12 floats: position in 0 to 2, velocity in 3 to 5, forward in 6 to
// 8 and up in 9 to 11.
int QBAL_ListenerGetData(int index, float* out) {
    if (!out) return NullArg();
    if (int r = Check(index)) return r;
    const ListenerRecord* l = Qbal_State().listener;
    std::copy(l->position, l->position + 3, out);
    std::copy(l->velocity, l->velocity + 3, out + 3);
    std::copy(l->orientation, l->orientation + 6, out + 6);
    return QBAL_OK;
}

int QBAL_ListenerGetGain(int index, float* out) {
    if (!out) return NullArg();
    if (int r = Check(index)) return r;
    *out = Qbal_State().listener->gain;
    return QBAL_OK;
}

int QBAL_ListenerSetGain(int index, float gain) {
    if (int r = Check(index)) return r;
    ListenerRecord* l = Qbal_State().listener;
    // Negative gain is stored as silence: -0.5 becomes 0, while 1.5 stays, as there is no upper
    // limit.
    l->gain = gain < 0 ? 0 : gain;
    qbalListenerf(AL_GAIN, l->gain);
    QBAL_CHECK("Setting listener gain");
    return QBAL_OK;
}

int QBAL_ListenerSetPosition(int index, float x, float y, float z) {
    if (int r = Check(index)) return r;
    float* p = Qbal_State().listener->position;
    p[0] = x, p[1] = y, p[2] = z;
    Listener_Send();
    return QBAL_OK;
}

int QBAL_ListenerSetVelocity(int index, float x, float y, float z) {
    if (int r = Check(index)) return r;
    float* v = Qbal_State().listener->velocity;
    v[0] = x, v[1] = y, v[2] = z;
    Listener_Send();
    return QBAL_OK;
}

int QBAL_ListenerSetOrientation(int index, float fx, float fy, float fz, float ux, float uy, float uz) {
    if (int r = Check(index)) return r;
    // Same order as the record, forward then up; the vectors are stored as given, without
    // normalising.
    const float o[6] = {fx, fy, fz, ux, uy, uz};
    std::copy(o, o + 6, Qbal_State().listener->orientation);
    Listener_Send();
    return QBAL_OK;
}

int QBAL_ListenerGetDefaultMask(uint32_t* out) {
    if (!out) return NullArg();
    *out = Qbal_State().defaultListenerMask;
    return QBAL_OK;
}

// Any value is taken, 0 included, and it lasts until Listener_Destroy puts back 1.
int QBAL_ListenerSetDefaultMask(uint32_t mask) {
    Qbal_State().defaultListenerMask = mask;
    return QBAL_OK;
}

}  // extern "C"
