#pragma once
// What a live wallpaper told its host and what the host sent back: the configuration definition,
// its initial and current values, the subscriptions and the last subscription data, with the JSON
// messages that carry them over the host link. Received values reach the game as a replaced struct
// and an Other event on every instance (79 configuration, 81 subscription data). Main thread only.
#include <optional>
#include <string>

struct RValue;
class QBObjectBase;

struct WallpaperLink {
    std::optional<std::string> definitionText;     // the last "config_definition" message
    std::optional<std::string> initialConfigText;  // the values as the last definition built them
    std::optional<std::string> subscriptionsText;  // the last "subscriptions" message
    // {"type": "config", "value": values} and {"type": "subscription_data", "value": data}, rooted
    // while held; the variables read their "value".
    QBObjectBase* configWrapper = nullptr;
    QBObjectBase* subscriptionDataWrapper = nullptr;
};
const WallpaperLink& Wallpaper_Link();

// The built-ins' work: a new definition (raises on a bad one, keeping the old) and a new list of
// subscription names (nothing outside wallpaper mode).
void Wallpaper_SetConfig(const RValue* definition);
void Wallpaper_SetSubscriptions(const RValue* names);

void Wallpaper_ApplyConfig(const RValue* value);
void Wallpaper_ApplySubscriptionData(const RValue* value);
void Wallpaper_ApplyConfigText(const char* text);
void Wallpaper_ResetConfig();
void Wallpaper_SendDefinition();
void Wallpaper_SendConfig();
void Wallpaper_SendSubscriptions();

// One message of the host, as the link hands it over.
void NetworkManager_HandleMessage(const char* text);
