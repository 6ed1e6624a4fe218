/*
 * Gives parts of the graphics record their own accessors, each returning a reference, so callers
 * read and write the one instance inside Gfx_State().
 */
#include "runner/gfx/gfx_state.h"

#include "runner/gfx/image/png_reader.h"

D3DDisplay& GR_D3D_Display() { return Gfx_State().display; }
D3DStateShadow& GR_D3D_StateShadow() { return Gfx_State().stateShadow; }
RenderStateManager& GR_RenderStates() { return Gfx_State().renderStates; }
LightState& Lights_State() { return Gfx_State().lights; }
DeviceLightBlock& Lights_DeviceBlock() { return Gfx_State().deviceLights; }
ViewState& View_State() { return Gfx_State().view; }
bool& View_FrustumDirty() { return Gfx_State().frustumDirty; }
