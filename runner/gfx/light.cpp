// Lights: the script-side state, the device light block and the cores of the light built-ins.
#include "runner/gfx/light.h"

#include "runner/core/runtime_errors.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kByteToUnit = 0.003921569f;  // 1 / 255 as the script side stores colours

// The lowest byte becomes the first component, and the top byte is ignored in favour of alpha 1.
// 0xFF8000 gives (0, 128 / 255, 1, 1).
void DeviceColour(float out[4], uint32_t c) {
    out[0] = (c & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = ((c >> 16) & 0xFF) / 255.0f;
    out[3] = 1.0f;
}

// Unpacks as DeviceColour does but multiplies by the rounded constant, so the last bits may differ
// between the two copies. Neither copy should be derived from the other.
void ScriptColour(float out[4], uint32_t c) {
    out[0] = (c & 0xFF) * kByteToUnit;
    out[1] = ((c >> 8) & 0xFF) * kByteToUnit;
    out[2] = ((c >> 16) & 0xFF) * kByteToUnit;
    out[3] = 1.0f;
}

void MarkDirty() { GR_D3D_StateShadow().dirty |= SHADOW_LIGHTSCB; }

bool CheckIndex(int32_t index) {
    // The cast turns a negative index into a huge one, so a single comparison covers both ends: -1
    // becomes 4294967295 and is refused.
    if (static_cast<uint32_t>(index) <= 7) return true;
    Error_RaiseText("Light index out of range - must be between 0 and 7 (inclusive)");
    return false;
}

void Set4(float out[4], float a, float b, float c, float d) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}
}  // namespace

void Lights_Reset() {
    // Both initialisers go by position and must follow the field order in light.h. The empty
    // braces zero their arrays, which leaves every light off and directional.
    Lights_State() = LightState{{}, {}, {}, {}, {}, 0, 0xFFFFFFFFu};
    Lights_DeviceBlock() = DeviceLightBlock{{0, 0, 0, 1}, {}, {}, {}, {}, {}};
    MarkDirty();
}

namespace {
// A bad index changes nothing and sets no dirty bit. The result lets the caller know whether it
// may write further fields of the same light.
bool SetDeviceLight(int index, int32_t kind, float x, float y, float z, uint32_t colour) {
    if (index < 0 || index > 7) return false;
    DeviceLightBlock& b = Lights_DeviceBlock();
    b.kinds[index] = kind;
    DeviceColour(b.colours[index], colour);
    b.vectors[index][0] = x;
    b.vectors[index][1] = y;
    b.vectors[index][2] = z;
    MarkDirty();
    return true;
}
}  // namespace

void GR_D3D_SetDirectionalLight(int index, float nx, float ny, float nz, uint32_t colour) {
    SetDeviceLight(index, 0, nx, ny, nz, colour);
}

void GR_D3D_SetPointLight(int index, float x, float y, float z, float range, uint32_t colour) {
    // The range is written only after the index has been accepted, which keeps this store inside
    // the array.
    if (SetDeviceLight(index, 1, x, y, z, colour)) Lights_DeviceBlock().ranges[index] = range;
}

void GR_D3D_EnableLight(int index, uint8_t enable) {
    Lights_DeviceBlock().enabled[index] = enable;
    MarkDirty();
}

void GR_D3D_SetAmbientLight(uint32_t colour) {
    DeviceColour(Lights_DeviceBlock().ambient, colour);
    MarkDirty();
}

void Lights_Get(int index, LightForShader* out) {
    *out = LightForShader{};
    // out was cleared just above, so a bad index reads as a disabled light with zero vector and
    // colour.
    if (index < 0 || index > 7) return;
    const DeviceLightBlock& b = Lights_DeviceBlock();
    out->enabled = b.enabled[index] != 0;
    out->point = b.kinds[index] == 1;
    std::memcpy(out->vector, b.vectors[index], sizeof b.vectors[index]);
    // The range travels in the fourth component, behind the three of the position or direction.
    out->vector[3] = b.ranges[index];
    std::memcpy(out->colour, b.colours[index], sizeof out->colour);
}

void Lights_GetAmbient(float out[4]) {
    std::memcpy(out, Lights_DeviceBlock().ambient, sizeof Lights_DeviceBlock().ambient);
}

bool LightFn_DefineAmbient(uint32_t colour) {
    // The script copy keeps the whole word, so LightFn_GetAmbient returns exactly what was given,
    // while the device copy loses the top byte.
    Lights_State().ambient = colour;
    GR_D3D_SetAmbientLight(colour);
    return true;
}

bool LightFn_DefineDirection(int32_t index, float dx, float dy, float dz, int32_t colour) {
    if (!CheckIndex(index)) return false;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float nx = dx / len, ny = dy / len, nz = dz / len;
    const uint32_t c = static_cast<uint32_t>(colour) | 0xFF000000u;
    LightState& s = Lights_State();
    // The script copy points towards the light and the device copy along its rays. Direction (0,
    // 3, 4) has length 5: the device gets (0, 0.6, 0.8) and the script state (0, -0.6, -0.8, 1).
    Set4(s.directions[index], -nx, -ny, -nz, 1.0f);
    // Clearing the vector of the other kind keeps a slot that was a point light from showing its
    // old position.
    Set4(s.positions[index], 0, 0, 0, 0);
    s.kinds[index] = 0;
    ScriptColour(s.colours[index], c);
    GR_D3D_SetDirectionalLight(index, nx, ny, nz, c);
    return true;
}

bool LightFn_DefinePoint(int32_t index, float x, float y, float z, float range, int32_t colour) {
    if (!CheckIndex(index)) return false;
    const uint32_t c = static_cast<uint32_t>(colour) | 0xFF000000u;
    LightState& s = Lights_State();
    s.kinds[index] = 1;
    Set4(s.directions[index], 0, 0, 0, 0);
    Set4(s.positions[index], x, y, z, range);
    ScriptColour(s.colours[index], c);
    GR_D3D_SetPointLight(index, x, y, z, range, c);
    return true;
}

// Defining a light does not touch its switch, so a light can be defined and enabled in either
// order, and stays on when redefined.
bool LightFn_Enable(int32_t index, bool enable) {
    if (!CheckIndex(index)) return false;
    Lights_State().enabled[index] = enable ? 1.0f : 0.0f;
    GR_D3D_EnableLight(index, enable ? 1 : 0);
    return true;
}

// The switch goes to the render states and has no field in the device light block, unlike the
// per-light switches.
void LightFn_SetLighting(bool enable) {
    Lights_State().lighting = enable ? 1 : 0;
    GR_RenderStates().SetLighting(enable ? 1 : 0);
}

bool LightFn_GetLighting() { return Lights_State().lighting != 0; }

uint32_t LightFn_GetAmbient() { return Lights_State().ambient; }

bool LightFn_Get(int argc, int32_t index, double out[7]) {
    if (argc != 1) {
        Error_RaiseText("draw_light_get() - wrong number of arguments - should take light index");
        return false;
    }
    // Checked here and not through CheckIndex, because this built-in reports its own message.
    if (static_cast<uint32_t>(index) > 7) {
        Error_RaiseText("draw_light_get() - light index out of range");
        return false;
    }
    const LightState& s = Lights_State();
    out[0] = s.enabled[index];
    out[1] = s.kinds[index];
    // A directional light answers with the stored, negated direction and 1 as fourth number; a
    // point light with its position and range.
    const float* v = s.kinds[index] == 1 ? s.positions[index] : s.directions[index];
    for (int i = 0; i < 4; ++i) out[2 + i] = v[i];
    const float* c = s.colours[index];
    // Packs the colour back with the first component in the lowest byte. The casts truncate, and
    // alpha 1 fills the top byte, so pure red gives 0xFF0000FF.
    const uint32_t word = static_cast<uint32_t>(c[0] * 255) | static_cast<uint32_t>(c[1] * 255) << 8 |
                          static_cast<uint32_t>(c[2] * 255) << 16 | static_cast<uint32_t>(c[3] * 255) << 24;
    out[6] = word;
    return true;
}
