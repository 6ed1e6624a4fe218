#pragma once
// Draws of a texture page whose pixels are still decoded (or its device texture still made) on a
// worker. In the game's frame loop (the load manager's drawsWaitForPages off, loading asynchronous),
// such a draw onto the frame or the application surface waits for nothing: it behaves as a draw of a texture that is not loaded yet, drawing the
// fallback texture in its place when there is one and nothing otherwise, and the page is decoded ahead
// of the pages decoded in the background. Otherwise the page is made before the draw.
struct GRTexture;

// The texture a batch drawn with `t` uses (main thread): `t` itself when it can be drawn now (or is
// made now), else the fallback's own texture, else null with `dropped` set.
GRTexture* GR_Texture_ToDraw(GRTexture* t, bool* dropped);
