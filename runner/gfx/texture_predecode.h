#pragma once
// Texture pages decoded on worker threads ahead of their first use, so the main thread only makes
// the device texture from ready pixels. A page is queued once; whoever makes its device texture takes
// the pixels, waiting for a decode already under way rather than decoding a second time, and decoding
// itself when the page is still queued. Only PNG pages go through here. Pages queued in the background
// are decoded by one of the two workers at a time; the other takes the pages asked for now. The
// background takes the first queued page that fits beside the pages it decoded that nothing has asked
// for yet, within their bound, and waits while none fits.
#include <cstddef>
#include <cstdint>
#include <memory>

struct GRTexture;
class GpuDevice;
struct GpuTexture;

// A page decoded ahead: its pixels, or (on a device that makes textures on other threads) its device
// texture, made by the worker that decoded it, whose pixels are then freed at once.
struct PredecodedPixels {
    uint8_t* pixels = nullptr;  // released with Image_Free
    int width = 0, height = 0;  // of pixels or texture
    GpuTexture* texture = nullptr;  // one level of RGBA8; the taker owns the reference
};

// Queues the texture's encoded page for decoding (main thread): read in place while `holder` (a mapped
// data file's, GameDataFile::Holder) keeps it alive, and its memory pages given back to the file once
// decoded; else copied. Nothing when it is not a PNG page, already has its device texture, or is
// queued or decoded already. Pages queued `ahead` are decoded before those queued in the background,
// in the order they were asked for; a page queued in the background moves ahead when asked for again so.
void TexturePredecode_Queue(const GRTexture* t, std::shared_ptr<const void> holder = {}, bool ahead = false);
// A draw needs the page now (main thread): queues it ahead (or moves it ahead) and answers whether
// its decode still waits or runs. False once its pixels or device texture are ready, and for a page
// not decoded here (not PNG, made already, kept from an earlier game).
bool TexturePredecode_Need(const GRTexture* t, std::shared_ptr<const void> holder = {});
// Whether the texture has no decode waiting or running (decoded, failed or never queued).
bool TexturePredecode_Settled(const GRTexture* t);
// Hands over the decoded pixels or device texture, waiting while the decode runs; empty when the page
// was not decoded ahead (never queued, still queued, failed, or decoded at another global scale).
PredecodedPixels TexturePredecode_Take(const GRTexture* t);
// The display's device (main thread), or null before it goes: where it can, the workers make each
// page's device texture, those of pages already decoded too. Waits for a texture under way; device
// textures made on a device before are dropped with their pages' entries (a draw queues them again).
void TexturePredecode_UseDevice(GpuDevice* device);
// The texture is going away: drops its pixels; a decode still running throws its result away.
void TexturePredecode_Forget(const GRTexture* t);
// Drops everything queued or decoded (game end, tests).
void TexturePredecode_Clear();
// Pages queued or decoding, and pages decoded and not yet taken.
int TexturePredecode_Pending();
int TexturePredecode_Held();
// The pixels of the pages decoded and not yet taken, in bytes (RGBA8 of one level).
size_t TexturePredecode_HeldBytes();
// Tests: the bound on the pixels of pages decoded in the background and not asked for yet (a page
// is begun when its pixels fit beside those held); the bound before.
size_t TexturePredecode_SetBackgroundBound(size_t bytes);
// Tests: while held, a worker that has begun making a page's device texture (the device is in use)
// waits before the make, so a test can draw the page or lose the device meanwhile; and how many wait.
void TexturePredecode_HoldMakes(bool held);
int TexturePredecode_HeldMakes();
