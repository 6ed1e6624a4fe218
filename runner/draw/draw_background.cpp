// Background elements: the sprite tiled over the culling rectangle from the layer's offset, or,
// without a sprite, the whole target filled in the element's colour.
#include "runner/core/runtime_errors.h"
#include "runner/core/sprite_facts.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/frame_draw.h"
#include "runner/draw/layer_asset_drawing.h"
#include "runner/draw/layer_elements.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/layers/layer_records.h"
#include "runner/shell/colour.h"
#include "runner/shell/room.h"

namespace {
constexpr int kTriangleStrip = 5;
constexpr int kCullModeState = 8, kFogState = 13;

// The sprite's origin is 0 while a background draws it, whatever ends the drawing.
class OriginAtZero {
public:
    explicit OriginAtZero(SpriteFacts* s) : m_sprite(s), m_x(s->xOrigin), m_y(s->yOrigin) {
        s->xOrigin = s->yOrigin = 0;
    }
    ~OriginAtZero() {
        m_sprite->xOrigin = m_x;
        m_sprite->yOrigin = m_y;
    }
    OriginAtZero(const OriginAtZero&) = delete;
    OriginAtZero& operator=(const OriginAtZero&) = delete;

private:
    SpriteFacts* m_sprite;  // not owned
    int32_t m_x, m_y;       // the sprite's own origin, put back at the end
};

// Identity matrices, so four corners at clip space's edges cover the target whatever the view; the
// matrices and render states are put back afterwards.
void Fill(uint32_t colour) {
    Matrix saved[3];
    for (int i = 0; i < 3; ++i) GR_Matrix_Get(i, &saved[i]);
    const Matrix identity = Matrix_Identity();
    for (int i = 0; i < 3; ++i) GR_Matrix_Set(i, identity);
    GR_RenderStates().PushState();
    GR_RenderStates().SetRenderState(kCullModeState, 0);
    GR_RenderStates().SetRenderState(kFogState, 0);
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    GRTexture* blank = DrawBatch_BlankTexture();
    if (Shader_Current() && blank) {
        auto* v = static_cast<DrawVertex24*>(DrawBatch_Alloc(kTriangleStrip, blank, 24, 4));
        for (int i = 0; i < 4; ++i)
            v[i] = {(corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2, colour, corners[i][0], corners[i][1], 1.0f};
    } else {
        auto* v = static_cast<DrawVertex16*>(DrawBatch_Alloc(kTriangleStrip, nullptr, 16, 4));
        for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 1.0f, colour};
    }
    VertexBuilder_Flush();
    for (int i = 0; i < 3; ++i) GR_Matrix_Set(i, saved[i]);
    // The stages keep what the fill bound: the pushed textures may include the application surface
    // shown in the window last frame, which is this frame's render target and cannot be bound.
    GR_RenderStates().PopState(false);
}
}  // namespace

void Draw_BackgroundElement(const CRoomLayer* layer, const BackgroundElement* element) {
    const BackgroundSettings* b = element->settings;
    if (!b || !b->visible) return;
    SpriteFacts* sprite = SpriteFacts_Get(b->spriteIndex);
    const LayerAssetDrawing& assets = Draw_LayerAssets();
    if (!sprite) {
        Fill(Colour_AlphaToByte(b->alpha) << 24 | (uint32_t(b->blend) & 0xFFFFFF));
        return;
    }
    if (!assets.spriteTiled) return;
    float xscale = b->xScale, yscale = b->yScale;
    const CRoom* room = Room_Current();
    if (b->stretch && room) {
        xscale = float(room->width) / float(sprite->width);
        yscale = float(room->height) / float(sprite->height);
    }
    OriginAtZero origin(sprite);
    if (sprite->NineSliceEnabled()) Error_Raise("Background can't draw sprites that have nine-slice drawing enabled\n");
    const CullRect c = Draw_GetCull();
    assets.spriteTiled(b->spriteIndex, float(int32_t(b->imageIndex)), layer->xOffset, layer->yOffset, xscale, yscale,
                       b->tileH, b->tileV, c.left, c.top, c.right - c.left, c.bottom - c.top,
                       uint32_t(b->blend) & 0xFFFFFF, b->alpha);
}
