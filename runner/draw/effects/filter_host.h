#pragma once
// The native host of a filter: between a layer's "layer_begin" and "layer_end" it draws that one
// layer into a pooled surface and composes it back through the filter's shader (single-layer mode),
// or at "layer_end" alone runs the whole current target through the shader (full mode). Parameter
// values and "vhAffectsSingleLayerOnly" are members of the host.
#include <cstdint>
#include <vector>

#include "runner/core/object.h"
#include "runner/gfx/matrix.h"

struct EffectType;


class FilterHost : public QBObjectBase {
public:
    // The shader is kept by index: a reloaded shader table must not leave the host a dangling pointer.
    FilterHost(int32_t shader, const EffectType* type);
    ~FilterHost() override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    void Step();
    void LayerBegin();
    void LayerEnd();
    // "room_end": the surface of a pair left open goes back to the device.
    void RoomEnd();
    // "cleanup" and disposal forget the surface without freeing it.
    void Forget() { m_tempSurface = -1; }

    bool SingleLayer() const;
    int32_t TempSurface() const { return m_tempSurface; }
    int64_t Elapsed() const { return m_elapsed; }

private:
    enum Builtin { V_TIME, P_TIME, SURFACE_SIZE, TEXEL_SIZE, CAM_OFFSET, PREMULTIPLY, BUILTIN_COUNT };
    void FindParameterUniforms();
    void SetUniforms(int32_t width, int32_t height, float camX, float camY, bool single) const;
    void SetParameterUniforms() const;

    int32_t m_shader;           // the shader it draws through, by index
    const EffectType* m_type;   // counted among the type's users while held
    // The pool's surface a single-layer effect draws its layer into between layer_begin and
    // layer_end; -1 outside such a pair.
    int32_t m_tempSurface = -1;
    int64_t m_start = -1;   // microseconds at the first step; -1 before it
    int64_t m_elapsed = 0;  // microseconds from the first step to the last, the shaders' time
    int32_t m_builtins[BUILTIN_COUNT];  // the built-in uniforms' locations in the shader; -1 absent
    // Per declared parameter: its uniform or sampler, and a sampler's "Dimensions" and "TexelSize"
    // uniforms (-1 absent or not a sampler).
    std::vector<int32_t> m_paramIndex, m_dimensionsIndex, m_texelIndex;
    // World, view and projection saved at layer_begin, put back around the layer's copy.
    Matrix m_world{}, m_view{}, m_projection{};
};

// sign(x) x fmod(t, p) / p with p = period / |x|: a ramp towards x's sign repeating every p
// seconds; x itself when the period or x is 0.
double Filter_TimeModulate(double x, double period, double seconds);
