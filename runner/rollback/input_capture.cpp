// Packing the local devices into an input, and reading a player's input back as a struct.
#include <algorithm>
#include <map>
#include <string>

#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/runtime_errors.h"
#include "runner/input/input.h"
#include "runner/rollback/input_state.h"
#include "runner/rollback/rollback_input.h"
#include "runner/shell/window_to_room.h"

namespace {

bool IsPadCode(int32_t code) { return code >= kPadButtonFirst && code <= kPadAxisLast; }

// No gamepad table exists yet: every pad reads as missing, so its fields stay 0.
bool PadPresent() { return false; }

void PutBits(uint8_t* out, int32_t position, int32_t width, uint32_t value) {
    // Most significant bit first, each field straight after the last: the packing every machine shares.
    for (int32_t b = 0; b < width; ++b, ++position) {
        const bool bit = (value >> (width - 1 - b)) & 1;
        if (bit) out[position / 8] |= uint8_t(1u << (position % 8));
    }
}

bool Bit(const uint8_t* input, int32_t position) { return (input[position / 8] >> (position % 8)) & 1; }

uint32_t Captured(int32_t code) {
    int roomX = 0, roomY = 0;
    switch (code) {
        case kMouseRoomX: Window_ToRoom(IO_DeviceMouseX(0), 0, &roomX, &roomY); return uint32_t(roomX);
        case kMouseRoomY: Window_ToRoom(0, IO_DeviceMouseY(0), &roomX, &roomY); return uint32_t(roomY);
        case kMouseWindowX: return uint32_t(IO_DeviceMouseX(0));
        case kMouseWindowY: return uint32_t(IO_DeviceMouseY(0));
        case kWheelUp: return IO_MouseWheelUp(0);
        case kWheelDown: return IO_MouseWheelDown(0);
        default: break;
    }
    if (code >= 1 && code <= 5) return IO_MouseButtonDown(code, 0);
    return IO_KeyCheck(code);
}

// Members named more than once take the first non-zero value of one struct build.
struct SetOnce {
    QBObjectBase* object;                  // the input struct being built
    std::map<std::string, double> memory;  // member -> the value set so far in this build
    void operator()(const std::string& name, double value) {
        auto it = memory.find(name);
        if (it != memory.end() && it->second != 0) return;
        object->SetMemberReal(name.c_str(), value, 0);
        memory[name] = value;
    }
};

void ApplyMocks(QBObjectBase* o, const std::vector<InputDefinition>& mocks) {
    for (const InputDefinition& d : mocks) {
        const char* name = d.name.c_str();
        const std::string pressed = d.name + "_pressed", released = d.name + "_released";
        int roomX = 0, roomY = 0;
        if (d.code >= 1 && d.code <= 5) {
            o->SetMemberBool(name, IO_MouseButtonDown(d.code, 0), 0);
            o->SetMemberBool(pressed.c_str(), IO_MouseButtonPressed(d.code, 0), 0);
            o->SetMemberBool(released.c_str(), IO_MouseButtonReleased(d.code, 0), 0);
        } else if (IsPadCode(d.code)) {
            if (!PadPresent()) continue;
        } else if (d.code == kMouseRoomX || d.code == kMouseRoomY) {
            Window_ToRoom(IO_DeviceMouseX(0), IO_DeviceMouseY(0), &roomX, &roomY);
            o->SetMemberInt(name, d.code == kMouseRoomX ? roomX : roomY, 0);
        } else if (d.code == kMouseWindowX || d.code == kMouseWindowY) {
            o->SetMemberInt(name, d.code == kMouseWindowX ? IO_DeviceMouseX(0) : IO_DeviceMouseY(0), 0);
        } else {
            o->SetMemberBool(name, IO_KeyCheck(d.code), 0);
            o->SetMemberBool(pressed.c_str(), IO_KeyCheckPressed(d.code), 0);
            o->SetMemberBool(released.c_str(), IO_KeyCheckReleased(d.code), 0);
        }
    }
}

}  // namespace

uint32_t InputBits_Read(const uint8_t* input, int32_t code, int32_t* position) {
    const int32_t width = Rollback_InputWidth(code);
    uint32_t value = 0;
    for (int32_t b = 0; b < width; ++b, ++*position) value = (value << 1) | (Bit(input, *position) ? 1u : 0u);
    return value;
}

InputBlock& Rollback_CaptureLocalInput() {
    RollbackInputState& s = Rollback_Input();
    s.local.bytes.assign(size_t(s.inputSize), 0);
    int32_t position = 0;
    for (const InputDefinition& d : s.definitions) {
        const int32_t width = Rollback_InputWidth(d.code);
        // Definitions changed after the size was fixed: what no longer fits is left out, not written past.
        if (position + width > s.inputSize * 8) break;
        // A missing pad's fields stay 0 but keep their place, so later fields sit where every machine expects.
        if (!IsPadCode(d.code) || PadPresent()) PutBits(s.local.Data(), position, width, Captured(d.code));
        position += width;
    }
    return s.local;
}

QBObjectBase* Rollback_GetInputStruct(int32_t playerId, bool mockAllowed) {
    RollbackInputState& s = Rollback_Input();
    QBObjectBase* o = ObjectPool_Alloc(0, OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_STRUCT);
    if (playerId < 0 || playerId >= s.playerCount) {
        Error_Raise("Input player_id %d is out of range.", playerId);
        return o;
    }
    const uint8_t* current = s.current[size_t(playerId)].Data();
    const uint8_t* previous = s.previous[size_t(playerId)].Data();
    const int32_t bits = 8 * std::min(s.current[size_t(playerId)].Size(), s.previous[size_t(playerId)].Size());
    SetOnce set{o, {}};
    int32_t position = 0;
    for (const InputDefinition& d : s.definitions) {
        if (position + Rollback_InputWidth(d.code) > bits) break;
        if ((d.code >= kMouseRoomX && d.code <= kMouseWindowY)) {
            set(d.name, float(int32_t(InputBits_Read(current, d.code, &position))));
        } else if (d.code == kPadTriggerLeft || d.code == kPadTriggerRight) {
            set(d.name, float(InputBits_Read(current, d.code, &position)) / float(kTriggerScale));
        } else if (d.code >= kPadAxisFirst && d.code <= kPadAxisLast) {
            set(d.name, float(InputBits_Read(current, d.code, &position)) / float(kAxisScale) * 2.0f - 1.0f);
        } else {
            const bool now = Bit(current, position), before = Bit(previous, position);
            ++position;
            set(d.name, now);
            // Edges come from the previous frame's input, which rolls back with the state, so they replay alike.
            set(d.name + "_pressed", now && !before);
            set(d.name + "_released", before && !now);
        }
    }
    if (mockAllowed) {
        auto it = s.mocks.find(playerId);
        // Applied last: the mock members override what the packed input gave.
        if (it != s.mocks.end()) ApplyMocks(o, it->second);
    }
    return o;
}
