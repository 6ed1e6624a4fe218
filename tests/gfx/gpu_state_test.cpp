// The gpu_* built-ins through the call gate: blend modes and equations, colour writes, value and
// count checks, sampler forms, fog, scissor and the state snapshot.
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/builtin_table.h"
#include "runner/core/struct_members.h"
#include "runner/gfx/gfx3d_builtins.h"
#include "runner/gfx/render_state.h"
#include "tests/gfx/gfx3d_builtins_fixture.h"

#include <gtest/gtest.h>

namespace VH_UNITY_ID {

using vhgfx::Array;
using vhgfx::CallResult;
using vhgfx::Num;

namespace {

// Render states and the built-in table are shared by the whole process, so each test starts from a
// reset. Tests call built-ins by name, then check the result through the matching getter, the raw
// state in GR_RenderStates(), or the error text.
class GpuState : public vhgfx::BuiltinCallTest {
protected:
    // The base fixture is set up first. Render states then go back to their defaults, so no test
    // sees what an earlier one left behind, and the gpu_* rows are registered last.
    void SetUp() override {
        BuiltinCallTest::SetUp();
        GR_RenderStates().ResetToDefaults();
        Graphics3DFunctions_Init();
    }
    // For calls that must succeed. The check on the error doesn't stop the test, so a failing call
    // is reported under its name and the value is still read as a real.
    static double Real(const char* name, std::vector<LocalValue> args = {}) {
        CallResult r = Call(name, std::move(args));
        EXPECT_EQ(r.error, "") << name;
        return r.value.get()->real;
    }
};

TEST_F(GpuState, EveryGpuRowHasAHandler) {
    // This pins the size of the whole table after the fixture's set-up, so adding or removing a
    // built-in means changing this number.
    EXPECT_EQ(Builtin_Count(), 126);
    CallResult r = Call("gpu_get_blendmode");
    EXPECT_EQ(r.error, "");
}

TEST_F(GpuState, BlendModesReadBack) {
    const struct {
        int mode;
        // Not every mode reads back as itself: 4 gives -1, 5 gives 1 and 9 gives 0. Modes 2, 3 and
        // 0 follow those so that a value left over from the mode before would show.
        double readBack;
    } cases[] = {{1, 1}, {4, -1}, {5, 1}, {9, 0}, {2, 2}, {3, 3}, {0, 0}};
    for (const auto& c : cases) {
        Call("gpu_set_blendmode", {Num(c.mode)});
        EXPECT_EQ(Real("gpu_get_blendmode"), c.readBack) << "mode " << c.mode;
        // A plain blend mode uses one setting for colour and alpha, so the separate-alpha switch
        // has to stay off.
        EXPECT_EQ(GR_RenderStates().GetRenderState(RS::sepalphaenable), 0u);
    }
    // Mode 4 also changes the blend operation, for colour and alpha alike, which the getter alone
    // wouldn't show.
    Call("gpu_set_blendmode", {Num(4)});
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::blendop), 3u);
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::blendopalpha), 3u);
    // Alpha factors (2, 2) that differ from the colour factors (5, 6) turn the separate-alpha
    // switch on, and the result matches no simple mode, hence -1.
    Call("gpu_set_blendmode_ext_sepalpha", {Num(5), Num(6), Num(2), Num(2)});
    EXPECT_EQ(Real("gpu_get_blendmode"), -1);
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::sepalphaenable), 1u);
    // The array form needs at least two values and ignores the rest, so 99 does no harm. The pair
    // (5, 4) is recognised as mode 2. One value is too few, and separate arguments must number
    // exactly two.
    Call("gpu_set_blendmode_ext", {Array({5, 4, 99})});
    EXPECT_EQ(Real("gpu_get_blendmode"), 2);
    EXPECT_EQ(Call("gpu_set_blendmode_ext", {Array({5})}).error, "gpu_set_blendmode_ext() - invalid array (must be 2 values)");
    EXPECT_EQ(Call("gpu_set_blendmode_ext", {Num(1), Num(2), Num(3)}).error,
              "gpu_set_blendmode_ext() - should be passed two parameters");
}

TEST_F(GpuState, BlendEquationsMapBothWays) {
    // The script constant and the stored operation are numbered differently: 3 is stored as 1, and
    // the getter maps it back to 3.
    Call("gpu_set_blendequation", {Num(3)});
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::blendop), 1u);
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::blendopalpha), 1u);
    EXPECT_EQ(Real("gpu_get_blendequation"), 3);
    // 7 is stored as operation 0, which reads back as 1, so the round trip doesn't return the
    // number passed in.
    Call("gpu_set_blendequation", {Num(7)});
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::blendop), 0u);
    EXPECT_EQ(Real("gpu_get_blendequation"), 1);
    // Two different values show that colour and alpha are kept apart and come back in that order.
    Call("gpu_set_blendequation_sepalpha", {Num(2), Num(5)});
    CallResult r = Call("gpu_get_blendequation_sepalpha");
    EXPECT_EQ(r.At(0), 2);
    EXPECT_EQ(r.At(1), 5);
}

TEST_F(GpuState, ColourWriteEnableArgumentsAndArray) {
    LocalValue t, f;
    RValue_AssignReal(t.get(), 1);
    RValue_AssignReal(f.get(), 0);
    // Argument i sets bit i of the mask: on, off, on, off gives 1 + 4 = 5. The array further down,
    // 0, 1, 0, 1, gives 2 + 8 = 10 and goes through the other spelling of the name to the same
    // state.
    Call("gpu_set_colourwriteenable", {t, f, t, f});
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::colorwriteenable), 5u);
    CallResult r = Call("gpu_get_colourwriteenable");
    ASSERT_EQ(r.Length(), 4);
    EXPECT_EQ(r.At(0), 1);
    EXPECT_EQ(r.At(1), 0);
    EXPECT_EQ(r.At(2), 1);
    EXPECT_EQ(r.At(3), 0);
    Call("gpu_set_colorwriteenable", {Array({0, 1, 0, 1})});
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::colorwriteenable), 10u);
    EXPECT_EQ(Call("gpu_set_colourwriteenable", {Array({1, 1, 1})}).error,
              "gpu_set_colourwriteenable() - invalid array (must be 4 values)");
}

TEST_F(GpuState, ValueAndCountChecksChangeNothing) {
    // The value is read beforehand, so the check holds whatever the default is: a refused call
    // must leave it alone.
    const uint32_t before = GR_RenderStates().GetRenderState(RS::stencilfunc);
    EXPECT_EQ(Call("gpu_set_stencil_func", {Num(0)}).error, "Invalid argument cmp_func - should be one of the cmpfunc_* constants");
    EXPECT_EQ(GR_RenderStates().GetRenderState(RS::stencilfunc), before);
    EXPECT_EQ(Call("gpu_set_stencil_fail", {Num(9)}).error,
              "Invalid argument stencil_op - should be one of the stencilop_* constants");
    // 8 is the highest stencil operation accepted; 9 was refused just above.
    EXPECT_EQ(Call("gpu_set_stencil_fail", {Num(8)}).error, "");
    EXPECT_EQ(Real("gpu_get_stencil_fail"), 8);
    EXPECT_EQ(Call("gpu_set_zfunc", {}).error, "gpu_set_zfunc() - should be passed a single parameter");
    EXPECT_EQ(Call("gpu_get_zfunc", {Num(1)}).error, "gpu_get_zfunc() - shouldn't take any arguments");
    // The message carries an _r suffix that the called name doesn't have, and the comparison is on
    // the exact text.
    EXPECT_EQ(Call("gpu_get_colorwriteenable", {Num(1)}).error, "gpu_get_colorwriteenable_r() - shouldn't take any arguments");
}

TEST_F(GpuState, SamplerForms) {
    vhgfx::g_printed.clear();
    Call("gpu_set_tex_max_aniso", {Num(4)});
    // 17 is outside 1 to 16. The call prints a message instead of failing, and every sampler keeps
    // the 4 set before.
    Call("gpu_set_tex_max_aniso", {Num(17)});
    EXPECT_NE(vhgfx::g_printed.find("gpu_set_tex_max_aniso() - value must be between 1 and 16"), std::string::npos);
    for (int s = 0; s < kSamplerCount; ++s) EXPECT_EQ(GR_RenderStates().GetSamplerState(s, SS::maxaniso), 4u);
    vhgfx::g_printed.clear();
    // A sampler number that is too high is dropped silently, with neither an error nor printed
    // text. The captured text was cleared first so that the earlier message can't hide a new one.
    EXPECT_EQ(Call("gpu_set_tex_max_aniso_ext", {Num(9), Num(4)}).error, "");
    EXPECT_EQ(vhgfx::g_printed, "");
    Call("gpu_set_texrepeat_ext", {Num(3), Num(1)});
    // Repeat is stored the other way round: turning it on writes address mode 0, and the getter
    // turns that back into 1.
    EXPECT_EQ(GR_RenderStates().GetSamplerState(3, SS::addressv), 0u);
    EXPECT_EQ(Real("gpu_get_texrepeat_ext", {Num(3)}), 1);
    Call("gpu_set_tex_mip_bias_ext", {Num(2), Num(0.5)});
    EXPECT_EQ(Real("gpu_get_tex_mip_bias_ext", {Num(2)}), 0.5);
    // Reading sampler 8 isn't an error either, but the fallback depends on the getter: -1 for the
    // mip bias, 0 for the filter.
    EXPECT_EQ(Real("gpu_get_tex_mip_bias_ext", {Num(8)}), -1);
    EXPECT_EQ(Real("gpu_get_texfilter_ext", {Num(8)}), 0);
    Call("gpu_set_texfilter", {Num(1)});
    EXPECT_EQ(Real("gpu_get_texfilter"), 1);
    EXPECT_EQ(GR_RenderStates().GetSamplerState(7, SS::minfilter), 1u);
}

TEST_F(GpuState, FogOffKeepsColourAndRange) {
    Call("gpu_set_fog", {Num(1), Num(0x123456), Num(10), Num(20)});
    // With fog switched off, the other three values in the call are ignored. Colour and range from
    // the first call survive, and the colour reads back with 0xFF in its top byte: 0x123456
    // becomes 0xFF123456.
    Call("gpu_set_fog", {Array({0, 0xFF, 0, 100})});
    CallResult r = Call("gpu_get_fog");
    EXPECT_EQ(r.At(0), 0);
    EXPECT_EQ(r.At(1), double(0xFF123456u));
    EXPECT_EQ(r.At(2), 10);
    EXPECT_EQ(r.At(3), 20);
}

TEST_F(GpuState, DepthCullAndScissor) {
    Call("gpu_set_depth", {Num(20000)});
    EXPECT_EQ(Real("gpu_get_depth"), 20000);
    Call("gpu_set_sprite_cull", {Num(0)});
    EXPECT_EQ(Real("gpu_get_sprite_cull"), 0);
    Call("gpu_set_scissor", {Num(1), Num(2), Num(30), Num(40)});
    CallResult r = Call("gpu_get_scissor");
    ASSERT_EQ(r.error, "");
    // The kind is asserted because the next lines follow the object pointer.
    ASSERT_EQ(RValue_Kind(r.value.get()), KIND_OBJECT);
    EXPECT_EQ(Struct_GetMember(r.value.get()->obj, "w")->real, 30);
    EXPECT_EQ(Struct_GetMember(r.value.get()->obj, "y")->real, 2);
    // The struct from the getter is accepted by the setter as its single argument, so a script can
    // save and restore the scissor.
    CallResult again = Call("gpu_set_scissor", {r.value});
    EXPECT_EQ(again.error, "");
}

TEST_F(GpuState, SnapshotRestoresEveryState) {
    // The snapshot is an ordinary ds_map that the test looks up by id and destroys itself at the
    // end.
    const int id = static_cast<int>(Real("gpu_get_state"));
    CDS_Map* map = DsMap_Lookup(id);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Size(), 106);
    // A full copy of the manager, taken before the changes, is the reference for comparing raw
    // values afterwards.
    const RenderStateManager saved = GR_RenderStates();
    Call("gpu_set_blendmode", {Num(3)});
    Call("gpu_set_fog", {Num(1), Num(0xABCDEF), Num(1.5), Num(9)});
    // The changes cover blending, fog, a fractional value on a single sampler and the stencil, so
    // each has to survive the trip through the map.
    Call("gpu_set_tex_mip_bias_ext", {Num(7), Num(-2.25)});
    Call("gpu_set_stencil_ref", {Num(77)});
    EXPECT_EQ(Call("gpu_set_state", {Num(id)}).error, "");
    // The blend operations are not in the snapshot.
    for (int s = 0; s < kRenderStateCount; ++s) {
        if (s == RS::blendop || s == RS::blendopalpha) continue;
        EXPECT_EQ(GR_RenderStates().GetRenderState(s), saved.GetRenderState(s)) << "state " << s;
    }
    for (int s = 0; s < kSamplerCount; ++s)
        for (int k = 0; k < kSamplerStateCount; ++k)
            EXPECT_EQ(GR_RenderStates().GetSamplerState(s, k), saved.GetSamplerState(s, k));
    DsMap_Destroy(id);
}

TEST_F(GpuState, SnapshotKeysWithoutOrBeyondSamplerNumbers) {
    const int id = DsMap_Create();
    // A key without a number means sampler 0, so sampler 1 keeps its default of 1. A number past
    // the last sampler and an unknown name are both skipped without an error.
    DsMap_AddReal(id, "magfilter", 0);
    DsMap_AddReal(id, "minfilter9", 0);
    DsMap_AddReal(id, "unknown", 3);
    EXPECT_EQ(Call("gpu_set_state", {Num(id)}).error, "");
    EXPECT_EQ(GR_RenderStates().GetSamplerState(0, SS::magfilter), 0u);
    EXPECT_EQ(GR_RenderStates().GetSamplerState(1, SS::magfilter), 1u);
    for (int s = 0; s < kSamplerCount; ++s) EXPECT_EQ(GR_RenderStates().GetSamplerState(s, SS::minfilter), 1u);
    DsMap_Destroy(id);
    EXPECT_EQ(Call("gpu_set_state", {Num(id)}).error, "gpu_set_state() - ds_map index is invalid");
}

}  // namespace
}  // namespace VH_UNITY_ID
