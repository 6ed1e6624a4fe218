#pragma once
// The fourteen built-in particle shapes: white 64 x 64 images with alpha masks in one constant block
// ("RAW " images: magic, width, height, 0, then RGBA pixels), their device textures, and the
// embedded images of the game data that replace them by name.
#include <cstddef>
#include <cstdint>

struct GRTexture;
struct EmbeddedImage;

constexpr int kParticleShapeCount = 14;

// The block, generated at build time: i32 image count (17), then {i32 size, i32 offset} per image,
// then the images. Images 1..14 are shapes 0..13; 0 is plain white; 15 is a 256 x 128 bitmap of the
// characters 32..127 (16 to a row in 16 x 16 cells) for the debug overlay; 16 is a small PNG.
const uint8_t* ShapeImage_Block();
size_t ShapeImage_BlockSize();
uint32_t ShapeImage_Count();
// Whether p lies inside the block (texture release never frees such data).
bool ShapeImage_Contains(const void* p);
// The RAW image of a block index and its size; null past the count.
const uint8_t* ShapeImage_Get(int32_t index, uint32_t* size);

// The shapes' part of the area's state (ParticleState::shapes).
struct ParticleShapeState {
    // Texture ids of shapes 0..13, of image 16 (the PNG) and of a plain white texture.
    int textures[kParticleShapeCount + 2] = {};
    bool texturesMade = false;  // the textures exist (freed with the graphics, made again on use)
    // The game data's embedded image named for each shape, or null: drawn in place of the built-in one.
    EmbeddedImage* embedded[kParticleShapeCount] = {};
};

// The textures of shapes 0..13, of image 16 and a plain white one (made at graphics start-up, or on
// first use).
void ParticleSystem_CreateShapeTextures();
void ParticleSystem_FreeShapeTextures();
GRTexture* ParticleShape_Texture(int32_t shape);
// After the game data is read: "pt_shape_pixel" ... "pt_shape_snow" found among its embedded images.
void ParticleSystem_BindShapeImages();
EmbeddedImage* ParticleShape_Embedded(int32_t shape);
