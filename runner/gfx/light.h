#pragma once
// Eight per-vertex lights (directional or point), an ambient colour and the lighting switch.
// Kept twice: the script-side state (read back by draw_light_get, uploaded to user shaders) and the
// device light block that fills the built-in shaders' lighting constant buffer.
#include <cstdint>

struct LightState {
    float directions[8][4];  // directional: (-nx, -ny, -nz, 1); point: 0
    float positions[8][4];   // point: (x, y, z, range); directional: 0
    float colours[8][4];     // rgb bytes / 255, alpha 1
    float enabled[8];  // per light, 1 on or 0 off (a float: user shaders get it as a uniform)
    int32_t kinds[8];        // 0 directional, 1 point
    uint8_t lighting;  // the lighting switch, 0 or 1 (off at start)
    uint32_t ambient;        // the word as given; 0xFFFFFFFF at start
};
// The script-side state in the graphics record.
LightState& Lights_State();

struct DeviceLightBlock {
    float ambient[4];      // (0, 0, 0, 1) at start
    float colours[8][4];  // rgba 0..1 per light
    float vectors[8][3];   // directional: the normalised direction as passed; point: the position
    float ranges[8];  // a point light's range in room units; 0 for directional lights
    int32_t kinds[8];  // 0 directional, 1 point
    uint8_t enabled[8];  // per light, 0 or 1
};
// The device copy in the graphics record.
DeviceLightBlock& Lights_DeviceBlock();

// Back to the start-up state (both copies).
void Lights_Reset();

// Device side; every write marks the lights constant buffer dirty.
void GR_D3D_SetDirectionalLight(int index, float nx, float ny, float nz, uint32_t colour);
void GR_D3D_SetPointLight(int index, float x, float y, float z, float range, uint32_t colour);
void GR_D3D_EnableLight(int index, uint8_t enable);  // the caller keeps index in 0-7
void GR_D3D_SetAmbientLight(uint32_t colour);

// One light as the lighting constant buffer wants it (read by the state shadow).
struct LightForShader {
    bool enabled = false;  // off: the buffer gets a neutral light
    bool point = false;    // a point light; else directional
    float vector[4] = {0, 0, 0, 0};  // x, y, z of direction or position, range
    float colour[4] = {0, 0, 0, 0};  // rgba 0..1
};
void Lights_Get(int index, LightForShader* out);
void Lights_GetAmbient(float out[4]);

// Cores of the light built-ins (errors raised with the built-ins' messages; false then).
bool LightFn_DefineAmbient(uint32_t colour);
bool LightFn_DefineDirection(int32_t index, float dx, float dy, float dz, int32_t colour);
bool LightFn_DefinePoint(int32_t index, float x, float y, float z, float range, int32_t colour);
bool LightFn_Enable(int32_t index, bool enable);
void LightFn_SetLighting(bool enable);
bool LightFn_GetLighting();
uint32_t LightFn_GetAmbient();
// draw_light_get: argc is the argument count given; out receives the 7 numbers.
bool LightFn_Get(int argc, int32_t index, double out[7]);
