#include "runner/particles/particle_shapes.h"

#include <cstring>
#include <vector>

#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/particles/particle_state.h"

// The block, generated at build time (tools/gamedata/particle_shapes_gen.cpp).
extern const uint8_t kParticleShapeImageBlock[];
extern const size_t kParticleShapeImageBlockSize;

namespace {
constexpr int kSize = 64;
constexpr int kPngImage = 16;

const char* const kNames[kParticleShapeCount] = {
    "pt_shape_pixel",  "pt_shape_disk",      "pt_shape_square", "pt_shape_line",  "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring",      "pt_shape_sphere", "pt_shape_flare", "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke",  "pt_shape_snow"};

uint32_t Word(size_t at) {
    uint32_t v;
    std::memcpy(&v, kParticleShapeImageBlock + at, 4);
    return v;
}

// Textures made from the block take its images as their source; their release must leave them.
const bool g_borrowed = (GR_D3D_SetBorrowedImageTest(ShapeImage_Contains), true);

// A texture from an image of the block; an index past the count asks for one from no data.
int CreateTexture(int32_t index) {
    uint32_t size = 0;
    const uint8_t* image = ShapeImage_Get(index, &size);
    return GR_Texture_CreateFromImage(image, image ? size : 0);
}
}  // namespace

const uint8_t* ShapeImage_Block() { return kParticleShapeImageBlock; }
size_t ShapeImage_BlockSize() { return kParticleShapeImageBlockSize; }

// The whole block: its start plus the sum of the image sizes would leave out as many bytes of the
// last image as the table of sizes takes, and a small last image (the PNG) entirely.
bool ShapeImage_Contains(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return b >= kParticleShapeImageBlock && b < kParticleShapeImageBlock + kParticleShapeImageBlockSize;
}

uint32_t ShapeImage_Count() { return Word(0); }

const uint8_t* ShapeImage_Get(int32_t index, uint32_t* size) {
    if (index < 0 || uint32_t(index) >= ShapeImage_Count()) return nullptr;
    if (size) *size = Word(4 + size_t(index) * 8);
    return kParticleShapeImageBlock + Word(8 + size_t(index) * 8);
}

void ParticleSystem_CreateShapeTextures() {
    ParticleShapeState& s = Particle_State().shapes;
    if (s.texturesMade) return;
    (void)g_borrowed;
    for (int shape = 0; shape < kParticleShapeCount; ++shape) s.textures[shape] = CreateTexture(shape + 1);
    s.textures[kParticleShapeCount] = CreateTexture(kPngImage);
    const std::vector<uint8_t> white(kSize * kSize * 4, 0xFF);
    s.textures[kParticleShapeCount + 1] = GR_Texture_CreateFromPixels(kSize, kSize, white.data(), int(white.size()), 6);
    s.texturesMade = true;
}

void ParticleSystem_FreeShapeTextures() {
    ParticleShapeState& s = Particle_State().shapes;
    if (!s.texturesMade) return;
    for (int id : s.textures)
        if (id >= 0) GR_Texture_Free(id);
    s.texturesMade = false;
}

GRTexture* ParticleShape_Texture(int32_t shape) {
    if (shape < 0 || shape >= kParticleShapeCount) return nullptr;
    ParticleSystem_CreateShapeTextures();
    return GR_Texture_GetResident(Particle_State().shapes.textures[shape]);
}

void ParticleSystem_BindShapeImages() {
    EmbeddedImage** embedded = Particle_State().shapes.embedded;
    for (int shape = 0; shape < kParticleShapeCount; ++shape)
        embedded[shape] = GR_Texture_FindEmbedded(kNames[shape], false);
}

EmbeddedImage* ParticleShape_Embedded(int32_t shape) {
    return shape >= 0 && shape < kParticleShapeCount ? Particle_State().shapes.embedded[shape] : nullptr;
}
