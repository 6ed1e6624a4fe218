#pragma once
// The load manager's requests for pages of a file: the texture the entry takes, and PNG pages sent to
// the page decoders (texture_predecode.h), whose worker also makes the device texture.
struct GRTexture;
struct TextureLoadRequest;

// A texture of the request's encoded data, which becomes its source (null when it is no image).
GRTexture* TextureLoad_FromData(TextureLoadRequest* r, int* width, int* height);
// The request's entry takes `t` as its own texture.
void TextureLoad_Attach(TextureLoadRequest* r, GRTexture* t, int width, int height);
// The request's PNG data goes to the page decoders, ahead of the pages decoded in the background:
// true when it went, on a device that makes textures on other threads (the request holds the texture
// as `made` until it is ready).
bool TextureLoad_ToPageDecoders(TextureLoadRequest* r);

enum class PageStep { Waiting, Cancelled, NoEntry, Upload };
// A step of a request whose page is on the page decoders (main thread, under the manager's lock):
// Upload once the entry has its texture, the device texture being ready or made from ready pixels.
PageStep TextureLoad_StepOnPageDecoders(TextureLoadRequest* r);
