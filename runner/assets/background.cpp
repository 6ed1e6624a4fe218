#include "runner/assets/background.h"

#include <cstring>

#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/gfx/texture_table.h"

// An entry made for its own texture goes with the texture; the game data's entries stay.
void CBackground::Clear() {
    if (ownedTpe) {
        GR_Texture_UnregisterTpe(ownedTpe);
        delete ownedTpe;
    }
    if (textureId >= 0) GR_Texture_Free(textureId);
    width = height = 0;
    transparent = smooth = preload = false;
    textureId = -1;
    tpeOffset = 0;
    ownedTpe = nullptr;
    tileWidth = tileHeight = tileSeparatorX = tileSeparatorY = tileColumns = 0;
    framesPerTile = tileCount = 0;
    storedWord = -1;
    frameLength = 0;
    frameTable = nullptr;
    image.reset();
}

// Its own entry, else the game data's (looked up by offset: the texture chunks may come later).
TexturePageEntry* CBackground::GetTexture() const {
    if (ownedTpe) return ownedTpe;
    return tpeOffset ? GR_Texture_GameDataTpe(tpeOffset) : nullptr;
}

// The tile index shown in frame `frame` of animated tile `tile`; 0 outside the table.
uint32_t CBackground::GetTileFrame(int tile, int frame) const {
    if (!frameTable || tile < 0 || tile >= tileCount || frame < 0 || frame >= framesPerTile) return 0;
    uint32_t value;
    std::memcpy(&value, frameTable + (uint64_t(tile) * uint64_t(framesPerTile) + uint64_t(frame)) * 4, 4);
    return value;
}

// A part of the image, scaled, rotated (degrees) and coloured per corner.
bool CBackground::DrawGeneral(float left, float top, float partWidth, float partHeight, float x, float y,
                              float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                              uint32_t c4, float alpha) const {
    const float radians = angle * kPi / 180.0f;
    if (TexturePageEntry* tpe = GetTexture())
        return GR_Texture_DrawTPEGeneral(tpe, left, top, partWidth, partHeight, x, y, xscale, yscale, radians, c1,
                                         c2, c3, c4, alpha);
    return GR_Texture_DrawGeneral(textureId, left, top, partWidth, partHeight, x, y, xscale, yscale, radians, c1, c2,
                                  c3, c4, alpha);
}
