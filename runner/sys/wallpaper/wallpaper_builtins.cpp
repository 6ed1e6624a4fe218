/*
 * Joins the script to the wallpaper link: two functions pass their argument on, and two read-only
 * variables show the "value" inside the link's wrappers. The getters hand out that member, not the
 * wrapper itself. Each read fetches the current wrapper from Wallpaper_Link, so a newly set
 * configuration shows at once.
 */
#include "runner/sys/wallpaper/wallpaper_builtins.h"

#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/object.h"
#include "runner/sys/wallpaper/wallpaper_link.h"

namespace {
const RValue* Argument(int argc, RValue* args) {
    // Static, so the pointer stays valid after the return. A call without arguments then passes an
    // unset value, which Wallpaper_SetConfig reports as not being an array.
    static const RValue unset = [] {
        RValue v{};
        RValue_InitUnset(&v);
        return v;
    }();
    return argc > 0 ? &args[0] : &unset;
}

void F_SetConfig(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Wallpaper_SetConfig(Argument(argc, args)); }

void F_SetSubscriptions(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Wallpaper_SetSubscriptions(Argument(argc, args));
}

// The wrapper's "value"; the read fails while there is no wrapper.
bool ReadValue(const QBObjectBase* wrapper, RValue* out) {
    if (!wrapper) return false;
    const RValue* value = wrapper->FindMember("value");
    // A wrapper without the member fails the read and leaves out untouched.
    if (!value) return false;
    RValue_Assign(out, value);
    return true;
}

bool GetConfig(QBObjectBase*, int32_t, RValue* out) { return ReadValue(Wallpaper_Link().configWrapper, out); }
bool GetSubscriptionData(QBObjectBase*, int32_t, RValue* out) {
    return ReadValue(Wallpaper_Link().subscriptionDataWrapper, out);
}
}  // namespace

constexpr BuiltinFunctionEntry kWallpaperBuiltins[] = {
    {"wallpaper_set_config", F_SetConfig, 1},
    {"wallpaper_set_subscriptions", F_SetSubscriptions, 1},
};

void Wallpaper_RegisterFunctions() {
    Builtin_RegisterRows(kWallpaperBuiltins);
}

void Wallpaper_RegisterVariables() {
    BuiltinVar_Register("wallpaper_config", GetConfig, nullptr);
    BuiltinVar_Register("wallpaper_subscription_data", GetSubscriptionData, nullptr);
}
