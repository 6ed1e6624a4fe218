#pragma once
// Drawing the elements of a layer that are not instances, each kind by its routine, into the
// current target with the current matrices, at the current drawing depth, culled against the
// culling rectangle where the kind is.
#include <cstdint>

struct CRoomLayer;
struct BackgroundElement;
struct TileListElement;
struct SpriteElement;
struct TilemapElement;
struct TileElement;
struct TextElement;
struct FontEffects;

void Draw_BackgroundElement(const CRoomLayer* layer, const BackgroundElement* element);
void Draw_TileListElement(const CRoomLayer* layer, const TileListElement* element);
void Draw_SpriteElement(const CRoomLayer* layer, const SpriteElement* element);
void Draw_TileElement(const CRoomLayer* layer, const TileElement* element);
// With a layer the origin is the layer's offset plus the tilemap's position at the current depth;
// without one (draw_tilemap) it is (x, y) at depth.
void Draw_TilemapElement(const CRoomLayer* layer, const TilemapElement* tilemap, float x, float y, float depth);
// One tile of a tileset (draw_tile): the word masked by the global tile mask, in the draw colour and
// alpha.
void Draw_Tile(int32_t tileset, uint32_t word, float frame, float x, float y, float depth);
void Draw_TextElement(const CRoomLayer* layer, const TextElement* element);
// Text in a frame at (0, 0) of the world matrix: clipped by the stencil when wrapping and the block
// overflows the frame by more than 2 pixels.
void Draw_TextBlock(const char* text, int32_t font, uint32_t colour, float alpha, int32_t frameWidth,
                    int32_t frameHeight, int32_t alignment, bool wrap, float charSpacing, float lineSpacing,
                    float paragraphSpacing, const FontEffects* effects, bool baseline);
