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
// Starts the download for the sprite at index; false when no request could be made. With
// placeholder, an answer other than 200 makes the sprite a 64 x 64 disc in the draw colour instead,
// and no event is posted.
bool Sprite_LoadFromURL(int32_t index, const char* url, int32_t frames, int32_t xOrigin, int32_t yOrigin,
                        int32_t flags, bool placeholder = false);
// sprite_add_ext of a URL: a background load request of the texture load manager for the sprite at
// index, fed by the download; the manager reports the outcome. False when nothing could be started.
bool Sprite_LoadFromURLAsync(int32_t index, const char* url, int32_t frames, int32_t xOrigin, int32_t yOrigin,
                             bool prefetch);
