/*
 * Runs a shader over a layer or over the whole target, as a script object whose methods the
 * effects manager and the layer pass call by name. Step keeps the clock. LayerBegin redirects a
 * single-layer filter's layer into a pooled surface, and LayerEnd draws that surface, or the whole
 * target, through the shader with uniforms read from the host's members. m_tempSurface links the
 * pair: it is -1 unless LayerBegin has bound a surface that LayerEnd or RoomEnd must give back.
 * Uniform locations are looked up once, in the constructor.
 */
#include "runner/draw/effects/filter_host.h"

#include <cmath>
#include <string>

#include "runner/core/base/timing.h"
#include "runner/core/draw_state.h"
#include "runner/core/gc.h"
#include "runner/core/js_object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/sprite_facts.h"
#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/effects/effect_type.h"
#include "runner/draw/effects/effects_manager.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/frame_facts.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/sprite_frames.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"
#include "runner/core/core_state.h"

namespace {

// The constructor fills m_builtins in this order, so it has to match the enum values, such as
// V_TIME and CAM_OFFSET, that index that array.
constexpr const char* kBuiltinNames[] = {"vh_vTime",      "vh_pTime",      "vh_pSurfaceDimensions",
                                         "vh_pSurfaceTexelSize", "vh_pCamOffset", "vh_pPreMultiplyAlpha"};

FilterHost* AsHost(QBObjectBase* self) {
    return Object_Kind(self) == OBJECT_KIND_FILTER_HOST ? static_cast<FilterHost*>(self) : nullptr;
}

// The host's script methods, which the layer pass and the room changes call by name; a struct of
// another kind that holds them by copy does nothing.
void M_Cleanup(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (FilterHost* h = AsHost(self)) h->Forget();
}
void M_Step(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (FilterHost* h = AsHost(self)) h->Step();
}
void M_LayerBegin(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (FilterHost* h = AsHost(self)) h->LayerBegin();
}
void M_LayerEnd(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (FilterHost* h = AsHost(self)) h->LayerEnd();
}
void M_RoomStart(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {}
void M_RoomEnd(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (FilterHost* h = AsHost(self)) h->RoomEnd();
}

// Both hooks act only in the ordinary Draw event.
bool InDrawEvent() { return Event_Current().type == kEventDraw && Event_Current().number == kDrawNormal; }

// Projection with its y axis negated (the device's render-target flip).
Matrix FlipY(const Matrix& m) {
    Matrix f = m;
    // Only elements 1, 5, 9 and 13 change, the ones that feed the output y, so flipping twice
    // gives back the original matrix.
    for (int row = 0; row < 4; ++row) f.m[row * 4 + 1] = -f.m[row * 4 + 1];
    return f;
}

// The camera's own projection from the device's: the camera applies the flips again for whichever
// target is bound when it applies its matrices.
Matrix CameraProjection(const Matrix& device) {
    Matrix p = FlipY(device);
    // With a negative sign the two flips cancel out and the device matrix is returned as it was;
    // otherwise one flip remains.
    return Surface_RenderTargetSign() < 0 ? FlipY(p) : p;
}

void ApplyDefaultCamera(const Matrix& world, const Matrix& view, const Matrix& projection) {
    GR_Matrix_Set(2, world);
    CCamera* camera = CameraManager::GetDefaultCamera();
    // Without a default camera only the world matrix has been set, and view and projection stay as
    // they were.
    if (!camera) return;
    camera->SetViewMat(view);
    camera->SetProjMat(projection);
    camera->ApplyMatrices();
}

void SetIdentityMatrices() {
    const Matrix id = Matrix_Identity();
    GR_Matrix_Set(2, id);
    GR_Matrix_Set(0, id);
    GR_Matrix_Set(1, id);
}

void SetPair(int32_t index, double a, double b) {
    const double v[4] = {a, b, 0, 0};
    Shader_SetUniformF(index, 2, v);
}

// The source surface over the whole bound target: with identity matrices, a scale of 2 / size from
// (-1, 1) covers clip space, y flipped.
void DrawFullTarget(int32_t surface, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    // For a 640 by 360 surface the scales are 0.003125 and about -0.00556, so x runs from -1 to -1
    // + 640 * 0.003125 = 1 and y from 1 down to -1. The flush that follows draws the quad while
    // the caller's shader, target and states are still in force.
    GR_Surface_DrawExt(surface, -1, 1, 2.0f / float(width), -2.0f / float(height), 0, 0xFFFFFF, 1);
    VertexBuilder_Flush();
}

// Inside a view the filter must not spill over the other views' ports.
void ApplyViewScissor() {
    CRoom* room = Room_Current();
    if (!room || !room->viewsEnabled) return;
    const int view = Draw_CurrentView();
    if (view < 0 || view >= kRoomViewCount) return;
    const RoomView& v = room->views[view];
    float sx = 1, sy = 1;
    Draw_GetDisplayScale(&sx, &sy);
    // Ports are in room units and the scissor is in target pixels: a port 320 wide at a display
    // scale of 2 gives a scissor 640 wide.
    GR_D3D_SetScissor(int(float(v.portX) * sx), int(float(v.portY) * sy), int(float(v.portWidth) * sx),
                      int(float(v.portHeight) * sy));
}

// A sampler's sprite: frame 0's texture on the stage, when the sprite is a bitmap in the table.
void BindSampler(const EffectParameter& p, int32_t stage, int32_t dimensions, int32_t texel, int32_t sprite) {
    const SpriteFacts* facts = SpriteFacts_Get(sprite);
    if (!facts || facts->spriteType == SPRITE_TYPE_VECTOR || facts->spriteType == SPRITE_TYPE_SKELETON) return;
    TexturePageEntry* tpe = nullptr;
    int texture = -1;
    if (!Sprite_FirstFrame(sprite, &tpe, &texture) || !tpe) return;
    // Vertices already batched have to be drawn with the texture they were queued for, so the
    // flush comes before the stage changes.
    VertexBuilder_Flush();
    if (TexturePage* page = GR_Texture_Fetch(tpe->texture, {.pendingOk = true, .synchronous = true});
        page && page->texture)
        GR_D3D_SetTexture(stage, page->texture);
    // The size is the sprite's own, not that of the texture page it sits on. A 64 by 32 sprite
    // gives texel sizes of 0.015625 and 0.03125; a zero size gives 0 instead of a division by
    // zero.
    const double w = facts->width, h = facts->height;
    SetPair(dimensions, w, h);
    SetPair(texel, w > 0 ? 1 / w : 0, h > 0 ? 1 / h : 0);
    if (stage < 0 || stage >= kSamplerCount) return;
    const uint32_t address = p.repeat ? 0 : 1;
    const uint32_t filter = p.filter ? 1 : 0;
    GR_RenderStates().SetSamplerState(stage, SS::addressu, address);
    GR_RenderStates().SetSamplerState(stage, SS::addressv, address);
    GR_RenderStates().SetSamplerState(stage, SS::magfilter, filter);
    GR_RenderStates().SetSamplerState(stage, SS::minfilter, filter);
}

}  // namespace

// Turns a rate of x cycles per period into the current phase, carrying the sign of x, so the value
// stays between -1 and 1 however long the game runs. With x = 2, period 10 and 7 seconds, one
// cycle lasts 5 seconds and the result is fmod(7, 5) / 5 = 0.4; x = -2 gives -0.4. A zero x, or a
// period that is not above zero, returns x unchanged.
double Filter_TimeModulate(double x, double period, double seconds) {
    if (!(period > 0) || x == 0) return x;
    const double p = period / std::fabs(x);
    return (x < 0 ? -1 : 1) * std::fmod(seconds, p) / p;
}

FilterHost::FilterHost(int32_t shader, const EffectType* type)
    : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET), m_shader(shader), m_type(type) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_FILTER_HOST;
    InitNativeClass(&DrawArea_State().effects.filterHostPrototype, "FilterHost", "FilterHostPrototype", nullptr, 0);
    const struct {
        const char* name;
        BuiltinRoutine routine;
        int argc;
    } methods[] = {{"cleanup", M_Cleanup, 0},      {"step", M_Step, 0},         {"layer_begin", M_LayerBegin, 1},
                   {"layer_end", M_LayerEnd, 1},   {"room_start", M_RoomStart, 0}, {"room_end", M_RoomEnd, 0},
                   {"@@Dispose@@", M_Cleanup, 0}};
    // The hooks are ordinary writable members, so they are found by the same name lookup as those
    // of a script-built host, and game code can replace them.
    for (const auto& m : methods)
        SetMemberObject(m.name, JS_CreateFunction(m.routine, m.argc, false),
                        MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    const Shader* s = Shader_Get(m_shader);
    for (int i = 0; i < BUILTIN_COUNT; ++i) m_builtins[i] = s ? Shader_FindUniform(s, kBuiltinNames[i]) : -1;
    if (s && m_type) FindParameterUniforms();
    // This count keeps the type alive in the retired list if its name is registered again while
    // the host exists. The destructor has to take it back exactly once.
    if (m_type) m_type->users.count.fetch_add(1, std::memory_order_relaxed);
}

FilterHost::~FilterHost() {
    // The release order makes this host's earlier reads of the type visible as finished to the
    // thread that frees it in Register.
    if (m_type) m_type->users.count.fetch_sub(1, std::memory_order_release);
}

void FilterHost::GCFree(bool keepMemberMap) {
    QBObjectBase::GCFree(keepMemberMap);
    // The object destroys itself here, so nothing may touch it after this call. It must have been
    // allocated with new, as CreateInstance does.
    delete this;
}

void FilterHost::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    QBObjectBase::GCFreeOnThread(keepMemberMap, deferred);
    delete this;
}

// Fills three lists that run parallel to the type's parameters, so each branch must push to all
// three. A sampler "noise" also looks for the uniforms "noiseDimensions" and "noiseTexelSize";
// other kinds store -1 in those places.
void FilterHost::FindParameterUniforms() {
    const Shader* s = Shader_Get(m_shader);
    for (const EffectParameter& p : m_type->parameters) {
        if (p.kind == EFFECT_VALUE_SAMPLER) {
            m_paramIndex.push_back(Shader_FindSampler(s, p.name.c_str()));
            m_dimensionsIndex.push_back(Shader_FindUniform(s, (p.name + "Dimensions").c_str()));
            m_texelIndex.push_back(Shader_FindUniform(s, (p.name + "TexelSize").c_str()));
        } else {
            m_paramIndex.push_back(Shader_FindUniform(s, p.name.c_str()));
            m_dimensionsIndex.push_back(-1);
            m_texelIndex.push_back(-1);
        }
    }
}

// Reads the member at each call, so game code can switch the mode between draws. A missing or
// unset member counts as false.
bool FilterHost::SingleLayer() const {
    const RValue* v = FindMember("vhAffectsSingleLayerOnly");
    return v && RValue_Kind(v) != KIND_UNSET && RValue_ToBool(v);
}

// The step that finds m_start at -1 only records the start time, so the filter's clock begins at
// zero. Later steps measure from that start in microseconds, which means that time spent hidden or
// disabled, when no step runs, still counts once stepping resumes.
void FilterHost::Step() {
    const int64_t now = Timing_GetTime();
    if (m_start == -1)
        m_start = now;
    else
        m_elapsed = now - m_start;
}

void FilterHost::RoomEnd() {
    // The surface of an interrupted pair goes back to the pool that lent it: freeing it here would
    // leave the pool holding an id a later surface of the game could take.
    if (m_tempSurface != -1) EffectsManager::ReleaseTempSurface(m_tempSurface);
    m_tempSurface = -1;
}

void FilterHost::LayerBegin() {
    if (!InDrawEvent() || !SingleLayer()) return;
    const int32_t target = GR_Surface_GetTarget();
    // The window size stands in when no surface is bound, so the temporary surface always matches
    // the area the layer would have drawn to.
    int32_t width = GR_D3D_Display().windowWidth, height = GR_D3D_Display().windowHeight;
    if (target >= 0 && GR_Surface_Exists(target)) {
        width = GR_Surface_GetWidth(target);
        height = GR_Surface_GetHeight(target);
    }
    const int32_t temp = EffectsManager::AcquireTempSurface(width, height);
    if (temp < 0) return;
    // The matrices are read while the old target is still bound, because CameraProjection decides
    // on its flip from the current render target. LayerEnd applies them again once that target is
    // back.
    GR_Matrix_Get(2, &m_world);
    GR_Matrix_Get(0, &m_view);
    Matrix device;
    GR_Matrix_Get(1, &device);
    m_projection = CameraProjection(device);
    if (!GR_Surface_SetTargetExt(0, temp, -1)) {
        EffectsManager::ReleaseTempSurface(temp);
        return;
    }
    // Set only after the bind has succeeded, since LayerEnd takes any value but -1 as proof that a
    // target and a render state are waiting to be undone.
    m_tempSurface = temp;
    GR_D3D_Clear(0, 1.0f, 0, 7);
    ApplyDefaultCamera(m_world, m_view, m_projection);
    // The matching PopState is in LayerEnd, so the states changed below last for the whole layer.
    GR_RenderStates().PushState();
    // Plain alpha blending into an empty surface keeps the layer's own alpha.
    if (GR_RenderStates().GetRenderState(RS::sepalphaenable) == 0 &&
        GR_RenderStates().GetRenderState(RS::srcblend) == 5 && GR_RenderStates().GetRenderState(RS::destblend) == 6) {
        GR_RenderStates().SetRenderState(RS::sepalphaenable, 1);
        GR_RenderStates().SetRenderState(RS::srcblendalpha, 8);
        GR_RenderStates().SetRenderState(RS::destblendalpha, 2);
    }
}

void FilterHost::SetUniforms(int32_t width, int32_t height, float camX, float camY, bool single) const {
    // The clock is in microseconds: an elapsed value of 1500000 reaches the shader as 1.5 seconds.
    const double seconds = double(m_elapsed) / 1000000.0;
    const double time[4] = {seconds, 0, 0, 0};
    Shader_SetUniformF(m_builtins[V_TIME], 1, time);
    Shader_SetUniformF(m_builtins[P_TIME], 1, time);
    SetPair(m_builtins[SURFACE_SIZE], width, height);
    SetPair(m_builtins[TEXEL_SIZE], width > 0 ? 1.0 / width : 0, height > 0 ? 1.0 / height : 0);
    SetPair(m_builtins[CAM_OFFSET], camX, camY);
    const double premultiply[4] = {single ? 1.0 : 0.0, 0, 0, 0};
    Shader_SetUniformF(m_builtins[PREMULTIPLY], 1, premultiply);
}

// The members' current values, read at every draw: game code may change them at any time.
void FilterHost::SetParameterUniforms() const {
    // The index lists stay empty when the shader did not exist at construction, so the sizes
    // differ and nothing is set.
    if (!m_type || m_paramIndex.size() != m_type->parameters.size()) return;
    const double seconds = double(m_elapsed) / 1000000.0;
    for (size_t j = 0; j < m_type->parameters.size(); ++j) {
        const EffectParameter& p = m_type->parameters[j];
        const RValue* v = FindMember(p.name.c_str());
        if (!v || RValue_Kind(v) == KIND_UNSET) continue;
        const int32_t index = m_paramIndex[j];
        // Array elements are converted one by one, and for floats the time modulation applies to
        // each of them. An empty array sets no uniform, and an array in a sampler parameter is
        // ignored.
        if (RValue_Kind(v) == KIND_ARRAY) {
            const RValueArray* a = v->arr;
            const int32_t n = a ? a->length : 0;
            if (p.kind == EFFECT_VALUE_FLOAT) {
                std::vector<float> values(static_cast<size_t>(n));
                for (int32_t i = 0; i < n; ++i)
                    values[size_t(i)] = float(Filter_TimeModulate(RValue_ToReal(&a->elements[i]), p.timePeriod, seconds));
                if (n > 0) Shader_SetUniformFArray(index, n, values.data());
            } else if (p.kind == EFFECT_VALUE_INT || p.kind == EFFECT_VALUE_BOOL) {
                std::vector<int32_t> values(static_cast<size_t>(n));
                for (int32_t i = 0; i < n; ++i) values[size_t(i)] = RValue_ToInt32(&a->elements[i]);
                if (n > 0) Shader_SetUniformIArray(index, n, values.data());
            }
            continue;
        }
        if (p.kind == EFFECT_VALUE_FLOAT) {
            const double value[4] = {Filter_TimeModulate(RValue_ToReal(v), p.timePeriod, seconds), 0, 0, 0};
            Shader_SetUniformF(index, 1, value);
        } else if (p.kind == EFFECT_VALUE_INT || p.kind == EFFECT_VALUE_BOOL) {
            const double value[4] = {double(RValue_ToInt32(v)), 0, 0, 0};
            Shader_SetUniformI(index, 1, value);
        } else if (p.kind == EFFECT_VALUE_SAMPLER && index >= 0) {
            BindSampler(p, index, m_dimensionsIndex[j], m_texelIndex[j], RValue_ToInt32(v));
        }
    }
}

// A single-layer filter draws its own layer's pixels (the temporary surface layer_begin bound) onto
// the target; otherwise the whole target so far goes through the shader into a work surface, which
// is then copied back. Matrices, shader, depth and render states are put back afterwards.
void FilterHost::LayerEnd() {
    if (!InDrawEvent()) return;
    int32_t source = GR_Surface_GetTarget();
    // With no surface bound there is no source to read, so the filter draws nothing.
    if (source < 0 || !GR_Surface_Exists(source)) return;
    const int32_t width = GR_Surface_GetWidth(source), height = GR_Surface_GetHeight(source);
    const bool single = m_tempSurface != -1;
    int32_t work = -1;
    if (single) {
        // The order matters: the layer's batched vertices must land in the temporary surface
        // before the states and the target that LayerBegin set are undone.
        VertexBuilder_Flush();
        GR_RenderStates().PopState(true);
        GR_Surface_ResetTarget();
        ApplyDefaultCamera(m_world, m_view, m_projection);
        source = m_tempSurface;
    } else {
        // The target cannot be read and drawn into at the same time, so the shader's output goes
        // to a second surface of equal size. A failure here returns before any state has been
        // pushed or changed.
        work = EffectsManager::AcquireTempSurface(width, height);
        if (work < 0) return;
    }
    const int remembered = Shader_GetCurrent();
    GR_RenderStates().PushState();
    // Captured after a single-layer pair has been unwound, so what is put back at the end belongs
    // to the real target and not to the temporary surface.
    Matrix world, view, projection;
    GR_Matrix_Get(2, &world);
    GR_Matrix_Get(0, &view);
    GR_Matrix_Get(1, &projection);
    const float depth = Core_State().draw.depth;
    const CCamera* active = CameraManager::GetActiveCamera();
    const float camX = active ? active->viewX : 0, camY = active ? active->viewY : 0;
    if (!single) GR_Surface_SetTargetExt(0, work, -1);
    // The filter's shader has to be current before the uniforms are set, as their locations were
    // looked up in that shader.
    Shader_SetPending(Shader_Get(m_shader));
    Shader_Commit();
    GR_RenderStates().SetRenderState(RS::ztestenable, 0);
    GR_RenderStates().SetRenderState(RS::zwriteenable, 0);
    GR_RenderStates().SetRenderState(RS::blendenable, 0);
    GR_RenderStates().SetRenderState(RS::colorwriteenable, 0xFFFFFFFFu);
    GR_RenderStates().SetRenderState(RS::cullmode, 0);
    SetIdentityMatrices();
    SetUniforms(width, height, camX, camY, single);
    SetParameterUniforms();
    // A single layer is blended over what the target already holds, in step with the premultiply
    // uniform, which is 1 in this case. The whole-target pass replaces its pixels and leaves
    // blending off.
    if (single) {
        GR_RenderStates().SetRenderState(RS::blendenable, 1);
        GR_RenderStates().SetRenderState(RS::sepalphaenable, 0);
        GR_RenderStates().SetRenderState(RS::srcblend, 2);
        GR_RenderStates().SetRenderState(RS::destblend, 6);
    }
    Core_State().draw.depth = 0;
    ApplyViewScissor();
    DrawFullTarget(source, width, height);
    if (single) {
        // Clearing the member after the release keeps RoomEnd from returning the same surface
        // twice and lets the next LayerEnd see that no pair is open.
        EffectsManager::ReleaseTempSurface(m_tempSurface);
        m_tempSurface = -1;
    } else {
        GR_Surface_ResetTarget();
        // The copy back uses no shader and needs a viewport over the full surface, because
        // DrawFullTarget scales to the whole of clip space.
        GR_D3D_SetViewport(0, 0, width, height);
        SetIdentityMatrices();
        Shader_SetPending(nullptr);
        Shader_Commit();
        DrawFullTarget(work, width, height);
        EffectsManager::ReleaseTempSurface(work);
    }
    // Undoes the PushState made in this function; the one from LayerBegin was already popped
    // above. Shader, depth and matrices are restored by hand from the values saved earlier.
    GR_RenderStates().PopState(true);
    Shader_SetPending(Shader_Get(remembered));
    Shader_Commit();
    Core_State().draw.depth = depth;
    GR_Matrix_SetWorldViewProj(&world, &view, &projection);
}
