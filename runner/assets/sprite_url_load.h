#pragma once
// sprite_add and sprite_replace of an "http://" or "https://" name: the image is fetched by the HTTP
// client and loaded into the sprite's slot when it arrives; asynchronous event 60 reports
// {"filename", "id", "http_status", "status"} either way.
#include <cstdint>

// Flags of a URL load.
constexpr int32_t kSpriteUrlPrecise = 1 << 0;
constexpr int32_t kSpriteUrlRemoveBackground = 1 << 1;
constexpr int32_t kSpriteUrlSmooth = 1 << 2;
constexpr int32_t kSpriteUrlPreload = 1 << 3;

bool Sprite_IsURL(const char* name);
// Starts the download for the sprite at index; false when no request could be made.
bool Sprite_LoadFromURL(int32_t index, const char* url, int32_t frames, int32_t xOrigin, int32_t yOrigin,
                        int32_t flags);
