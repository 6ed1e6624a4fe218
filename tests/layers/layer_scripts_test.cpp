// A layer's script and effect values: the script-reference check, the collector proxy, and which
// values count as a script.
#include <gtest/gtest.h>

#include "runner/core/js_object.h"
#include "runner/core/method.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_contents.h"
#include "runner/layers/layer_scripts.h"
#include "runner/layers/script_reference.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

// Two tests put values into a layer on the stack through the script setters, then ask the Has
// functions whether a script is set. The first runs through numbers, a method and a script
// reference, the second gives a string that is refused. A method also gives the layer a proxy,
// which stays until CRoomLayer_FreeContents, so both tests end by freeing the contents. The second
// test also changes the runner's shared error state and has to put it back.
void Nothing(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {}

RValue Number(double x) {
    RValue v{};
    v.real = x;
    v.kind = KIND_NUMBER;
    return v;
}

TEST(LayerScripts, NumbersMethodsAndScriptReferencesAreScripts) {
    CRoomLayer layer;
    EXPECT_FALSE(CRoomLayer_HasBeginScript(&layer));  // -1: none
    // Index 0 counts as a script. The mark for none is -1, so a check for nonzero would lose it.
    RValue zero = Number(0);
    CRoomLayer_SetScriptBegin(&layer, &zero);
    EXPECT_TRUE(CRoomLayer_HasBeginScript(&layer));
    EXPECT_EQ(layer.proxy, nullptr);

    RValue method;
    RValue_InitObject(&method, JS_CreateFunction(Nothing, 0, false));
    method.flags = 0;
    CRoomLayer_SetScriptEnd(&layer, &method);
    EXPECT_TRUE(CRoomLayer_HasEndScript(&layer));
    ASSERT_NE(layer.proxy, nullptr);
    // Kept aside because CRoomLayer_FreeContents clears layer.proxy, and the proxy itself is still
    // read afterwards.
    Layer_GCProxy* proxy = layer.proxy;
    RValue minusOne = Number(-1);
    CRoomLayer_SetScriptEnd(&layer, &minusOne);
    EXPECT_FALSE(CRoomLayer_HasEndScript(&layer));
    EXPECT_EQ(layer.proxy, proxy);  // a number afterwards keeps the proxy

    RValue script{};
    // The reference type goes in the upper 32 bits and index 3 in the lower ones. The cast comes
    // first because a 32-bit value cannot be shifted by 32.
    script.i64 = int64_t(uint64_t(kRefTypeScript) << 32 | 3);
    script.kind = KIND_REF;
    EXPECT_TRUE(Script_CheckReference(&script, "layer_script_begin"));

    CRoomLayer_FreeContents(&layer, false);
    EXPECT_EQ(layer.proxy, nullptr);
    EXPECT_EQ(proxy->Layer(), nullptr);  // let go: the collector frees it
}

TEST(LayerScripts, AnyOtherValueIsRefusedAndStoredOnlyWhenErrorsAreSuppressed) {
    CRoomLayer layer;
    RValue text;
    RValue_InitString(&text, "scr_draw");
    // While errors are suppressed, the refusal is only noted in whileSuppressed and the call
    // returns, so the stored value can be looked at.
    Core_State().errors.suppressed = true;
    Core_State().errors.whileSuppressed = false;
    CRoomLayer_SetScriptBegin(&layer, &text);
    EXPECT_TRUE(Core_State().errors.whileSuppressed);
    EXPECT_EQ(RValue_Kind(&layer.beginScript), uint32_t(KIND_STRING));
    Core_State().errors.suppressed = false;
    Core_State().errors.whileSuppressed = false;
    CRoomLayer_FreeContents(&layer, false);
    RValue_Release(&text);
}

}  // namespace
}  // namespace VH_UNITY_ID
