/*
 * Keeps a live wallpaper's configuration and subscriptions in step between the game and a host at
 * the other end of the network manager. The script's setters build message structs, record them in
 * g_link and send them. Incoming packets reach NetworkManager_HandleMessage, which dispatches on
 * "type" and updates a wrapper through Apply, followed by an event to the game. The wrappers are
 * garbage-collector roots while g_link holds them. The definition, the initial configuration and
 * the subscriptions are kept as JSON text, while the current configuration is serialised at each
 * send.
 */
#include "runner/sys/wallpaper/wallpaper_link.h"

#include <cstring>

#include "runner/core/event_codes.h"
#include "runner/core/gc.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/memory_manager.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/net/network_manager.h"
#include "runner/shell/desktop_mouse_hook.h"
#include "runner/shell/event_dispatch.h"
#include "runner/shell/game_end_cleanups.h"
#include "runner/shell/wallpaper_pass.h"
#include "runner/sys/wallpaper/wallpaper_definition.h"

namespace {
constexpr char kSubscriptionsError[] = "Error in DizuRozizodor subscriptions definition. Array members should be strings.";

WallpaperLink g_link;

// Keeps object alive while the slot holds it; the previous one is let go.
void Hold(QBObjectBase*& slot, QBObjectBase* object) {
    // Both tests allow null, so Hold(slot, nullptr) simply releases the slot.
    if (object) GC_AddRoot(object);
    if (slot) GC_RemoveRoot(slot);
    slot = object;
}

QBObjectBase* NewMessage(const char* type, QBObjectBase* value) {
    QBObjectBase* message = Wallpaper_NewStruct();
    message->SetMemberString("type", type, 0);
    message->SetMemberObject("value", value, 0);
    return message;
}

std::string JsonOf(QBObjectBase* object) {
    RValue value;
    RValue_InitObject(&value, object);
    value.flags = 0;
    // The C buffer is copied into a std::string so that it can be freed before returning.
    char* text = Json_StringifyValue(&value);
    std::string out = text ? text : "";
    VH_FREE(text);
    return out;
}

bool IsStruct(const RValue* value) { return value && RValue_Kind(value) == KIND_OBJECT && value->obj; }

// Only in wallpaper mode, and only what exists.
void Send(const std::string& text) {
    NetworkManager* link = NetworkManager_Get();
    if (link && Runner_IsLiveWallpaper()) link->Send(text.data(), int32_t(text.size()));
}

// The received struct replaces the wrapper's whole "value", then every instance hears of it.
void Apply(QBObjectBase* wrapper, const RValue* value, int32_t event) {
    // No wrapper means the game has set nothing up yet, so the update is dropped without an error.
    if (!wrapper) return;
    if (!IsStruct(value)) {
        Error_RaiseText("Error in DizuRozizodor config update. Expected object as argument.");
        return;
    }
    if (!IsStruct(wrapper->FindMember("value"))) return;
    // The new value goes in before the event, so handlers already read it.
    wrapper->SetMemberValue("value", value, 0);
    PerformEventAll(kEventOther, event);
}

// The game's end takes the configuration with it; a next game in this process starts without one.
void Forget() {
    // The roots must go before g_link is cleared, or the pointers needed to remove them would be
    // lost.
    Hold(g_link.configWrapper, nullptr);
    Hold(g_link.subscriptionDataWrapper, nullptr);
    g_link = WallpaperLink{};
    Runner_SetDesktopMouseHook(false);
}

void ProcessLink() {
    // The manager is fetched on each pass, as there may be none.
    if (NetworkManager* link = NetworkManager_Get()) link->Process();
}

// Runs at program start: from then on packets, the game's end and the wallpaper pass all reach
// this module.
[[maybe_unused]] const bool g_installed = [] {
    NetworkManager_SetMessageHandler(NetworkManager_HandleMessage);
    GameEndCleanups_Register(Forget);
    return WallpaperPass_Install(ProcessLink);
}();
}  // namespace

const WallpaperLink& Wallpaper_Link() { return g_link; }

void Wallpaper_SetConfig(const RValue* definition) {
    if (RValue_Kind(definition) != KIND_ARRAY) {
        Error_RaiseText("Error in DizuRozizodor config definition. Expected array.");
        return;
    }
    QBObjectBase* values = Wallpaper_NewStruct();
    // Nothing in g_link has changed yet, so a definition that fails leaves the previous
    // configuration in force.
    if (!Wallpaper_ParseDefinition(values, definition)) {
        Error_RaiseText("Error parsing DizuRozizodor initial config.");
        return;
    }
    QBObjectBase* message = Wallpaper_NewStruct();
    message->SetMemberString("type", "config_definition", 0);
    message->SetMemberValue("value", definition, 0);
    g_link.definitionText = JsonOf(message);
    Hold(g_link.configWrapper, NewMessage("config", values));
    // Taken before the event, so changes the handlers make do not alter what a reset restores.
    g_link.initialConfigText = JsonOf(values);
    PerformEventAll(kEventOther, kOtherWallpaperConfig);
    Wallpaper_SendDefinition();
    // Sent after the event, so it carries any values the handlers changed.
    Wallpaper_SendConfig();
}

void Wallpaper_SetSubscriptions(const RValue* names) {
    // Outside wallpaper mode the call does nothing, not even check its argument.
    if (!Runner_IsLiveWallpaper()) return;
    if (RValue_Kind(names) != KIND_ARRAY) {
        Error_RaiseText(kSubscriptionsError);
        return;
    }
    const RValueArray* source = names->arr;
    const int32_t length = source ? source->length : 0;
    LocalValue list;
    list->arr = RValueArray::Create();
    list->flags = 0;
    list->kind = KIND_ARRAY;
    bool mouse = false;
    for (int32_t i = 0; i < length; ++i) {
        const RValue* name = &source->elements[i];
        if (RValue_Kind(name) != KIND_STRING || !name->str) {
            Error_RaiseText(kSubscriptionsError);
            return;
        }
        const char* text = RValueString_Text(name->str);
        if (std::strcmp(text, "desktop_mouse") == 0) {
            mouse = true;
            Runner_SetDesktopMouseHook(true);
        }
        // Each name becomes a fresh string in a new array, so the message does not depend on the
        // script's own array.
        LocalValue copy;
        RValue_InitString(copy.get(), text);
        copy->flags = 0;
        RValue_SetArrayElement(list.get(), copy.get(), nullptr, i);
    }
    // A new list without "desktop_mouse" turns off a hook that an earlier list turned on.
    if (!mouse) Runner_SetDesktopMouseHook(false);
    QBObjectBase* value = Wallpaper_NewStruct();
    value->SetMemberString("subscriber", "win_runner", 0);
    value->SetMemberValue("subscriptions", list.get(), 0);
    g_link.subscriptionsText = JsonOf(NewMessage("subscriptions", value));
    // Starting with an empty struct lets the variable be read, and passes Apply's struct check,
    // before any data arrives.
    Hold(g_link.subscriptionDataWrapper, NewMessage("subscription_data", Wallpaper_NewStruct()));
    Wallpaper_SendSubscriptions();
}

void Wallpaper_ApplyConfig(const RValue* value) { Apply(g_link.configWrapper, value, kOtherWallpaperConfig); }

void Wallpaper_ApplySubscriptionData(const RValue* value) {
    Apply(g_link.subscriptionDataWrapper, value, kOtherWallpaperSubscription);
}

void Wallpaper_ApplyConfigText(const char* text) {
    // Without a configuration there is nothing to restore, and nothing went wrong.
    if (!g_link.configWrapper) return;
    LocalValue parsed;
    if (!text || !Json_ParseToRValue(parsed.get(), text)) {
        Error_RaiseText("JSON parse error of DizuRozizodor config update.");
        return;
    }
    Wallpaper_ApplyConfig(parsed.get());
}

void Wallpaper_ResetConfig() {
    // Parsing the stored text again gives a fresh struct each time, so later changes by the game
    // cannot reach the initial values.
    Wallpaper_ApplyConfigText(g_link.initialConfigText ? g_link.initialConfigText->c_str() : nullptr);
    Wallpaper_SendConfig();
}

void Wallpaper_SendDefinition() {
    if (g_link.definitionText) Send(*g_link.definitionText);
}

void Wallpaper_SendConfig() {
    // Serialised at this moment, so the host gets the current values and not those first set.
    if (g_link.configWrapper) Send(JsonOf(g_link.configWrapper));
}

void Wallpaper_SendSubscriptions() {
    if (g_link.subscriptionsText) Send(*g_link.subscriptionsText);
}

void NetworkManager_HandleMessage(const char* text) {
    LocalValue message;
    if (!Json_ParseToRValue(message.get(), text)) {
        Error_RaiseText("JSON parse error of packet.");
        return;
    }
    if (!IsStruct(message.get())) {
        Error_RaiseText("Unsupported structure of packet.");
        return;
    }
    const RValue* typeCell = message->obj->FindMember("type");
    // A struct without a text "type" is ignored, unlike the malformed packets above, which raise
    // an error.
    if (!typeCell || RValue_Kind(typeCell) != KIND_STRING || !typeCell->str) return;
    const std::string type = RValueString_Text(typeCell->str);
    const RValue* found = message->obj->FindMember("value");
    LocalValue value;
    // A missing or unset "value" leaves the local unset, and the branches that need one then skip
    // the update.
    if (found && RValue_Kind(found) != KIND_UNSET) value = *found;
    const bool hasValue = RValue_Kind(value.get()) != KIND_UNSET;
    if (type == "config_update") {
        if (hasValue) Wallpaper_ApplyConfig(value.get());
    } else if (type == "config_reset") {
        Wallpaper_ResetConfig();
    } else if (type == "connected") {
        // The host's values go in first, so the configuration sent back below already includes
        // them.
        if (hasValue) Wallpaper_ApplyConfig(value.get());
        Wallpaper_SendDefinition();
        Wallpaper_SendConfig();
        // The stored text makes up for subscriptions set before there was a connection.
        Wallpaper_SendSubscriptions();
    } else if (type == "subscription_data") {
        if (hasValue) Wallpaper_ApplySubscriptionData(value.get());
    }
}
