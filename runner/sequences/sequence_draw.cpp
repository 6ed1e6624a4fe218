// Sequence elements in the layer pass: the element's instance is brought up to date, then its
// tracks are walked with their evaluation nodes under the world matrix. Graphic tracks draw their
// key's sprite, sequence tracks their nested sequence, instance tracks the instances they drive,
// clip masks their subject through the stencil where their mask drew.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "runner/assets/font_effects.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/draw/layer_asset_drawing.h"
#include "runner/draw/layer_elements.h"
#include "runner/draw/sequence_element_draw.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/render_state.h"
#include "runner/layers/layer_records.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_eval_stack.h"
#include "runner/sequences/sequence_instance.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/sequence_node_matrix.h"
#include "runner/sequences/sequence_room.h"
#include "runner/sequences/track_passes.h"
#include "runner/sequences/tracks.h"
#include "runner/shell/game_clock.h"
#include "runner/sequences/sequence_state.h"

namespace {

constexpr int kWorldMatrix = 2;

struct DrawWalk {
    const CRoomLayer* layer;              // the layer the element is drawn on
    const SequenceElement* element;       // the element playing the outermost sequence
    CSequenceInstance* instance;          // its playing instance (nested sequences share it)
    const CSequence* sequence;            // the sequence whose tracks are drawn now
    float head, previousHead, direction;  // this sequence's head, last update's head (frames) and +1 or -1
    int32_t nesting;                      // sequences played by sequence tracks above this one
};

void DrawTracks(const DrawWalk& w, CSequenceBaseTrack* first, TrackEvalNode* node);

// The world matrix becomes m · (what it was) until the scope ends.
class WorldScope {
public:
    explicit WorldScope(const Matrix& m) {
        GR_Matrix_Get(kWorldMatrix, &m_saved);
        Matrix w;
        Matrix_Multiply(&w, m, m_saved);
        GR_Matrix_Set(kWorldMatrix, w);
    }
    ~WorldScope() { GR_Matrix_Set(kWorldMatrix, m_saved); }
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

private:
    Matrix m_saved;  // the world matrix before, put back on leaving
};

// The active key's first channel data of the track, or null.
template <class K>
K* ActiveKey(CSequenceBaseTrack* track, float head, float length, int32_t* index = nullptr) {
    IKeyframeStore* store = track->GetLinkedKeyframeStore();
    const int32_t k = store ? store->FindKeyAt(head, length) : -1;
    if (index) *index = k;
    return k >= 0 ? Sequence_As<K>(Keyframe_GetFirstKey(store->keyframes[k])) : nullptr;
}

// The element's blend by the node's two colours, clamped; alpha likewise by the element's alpha.
void TrackColour(const DrawWalk& w, const TrackEvalNode* node, uint32_t* colour, float* alpha) {
    const uint32_t blend = uint32_t(w.element->blend);
    uint32_t out = 0;
    for (int b = 0; b < 3; ++b) {
        const float c = float((blend >> (8 * b)) & 0xFF) * (node->colormultiply[b] + node->coloradd[b]);
        out |= uint32_t(std::clamp(c, 0.0f, 255.0f)) << (8 * b);
    }
    *colour = out;
    *alpha = std::clamp((node->colormultiply[3] + node->coloradd[3]) * w.element->alpha, 0.0f, 1.0f);
}

// The frame a graphic track shows of its sprite at the head.
float GraphicFrame(const DrawWalk& w, const TrackEvalNode* node, const CSprite* sprite, CSequenceBaseTrack* track,
                   int32_t keyIndex) {
    const int32_t frames = sprite->numFrames;
    if (frames < 2) return 0;
    const IKeyframeStore* store = track->GetLinkedKeyframeStore();
    const CKeyframeBase* key = store->keyframes[keyIndex];
    const float start = key->frame, end = start + store->GetKeyLength(keyIndex, w.sequence->length);
    const float t = std::clamp(w.head, start, std::max(start, end)) - start;
    const CSequence* own = sprite->sequence;
    double rate;
    // A sprite with its own sequence runs that sequence's frames track at its own speed, measured in
    // the playing sequence's frames.
    if (own) {
        rate = double(own->playbackSpeed) / double(w.sequence->playbackSpeed);
        if (own->playbackSpeedType != 0) rate *= GameClock::GetFPS();
    } else {
        rate = sprite->playbackSpeed != 0 ? sprite->playbackSpeed : 1;
        if (sprite->playbackSpeedType == 0) rate /= double(w.sequence->playbackSpeed);
    }
    // A playing sequence of speed 0 gives no finite rate: the sprite then stays on its first frame.
    if (!std::isfinite(rate)) rate = 0;
    double position = rate * t;
    // An animated image speed integrates into imagePosition; a set image index wins over both.
    if ((node->explicitFlags & kNodeExplicitImageSpeed) && node->imagePosition >= 0) position = node->imagePosition * rate;
    if (node->explicitFlags & kNodeExplicitImageIndex) return std::clamp(node->imageindex, 0.0f, float(frames - 1));
    if (own) {
        float p = float(position), direction = w.previousHead > w.head ? -1.0f : 1.0f;
        p = own->FoldTime(p, &direction);
        CSequenceBaseTrack* ownFrames = own->tracks.first;
        return ownFrames && ownFrames->type == 13 && ownFrames->GetKeyframeStore() ? ownFrames->GetFrameAtTime(p) : 0;
    }
    if (!std::isfinite(position)) return 0;
    const double whole = std::fmod(std::trunc(position), double(frames));
    return float(whole < 0 ? whole + frames : whole);
}

void DrawGraphic(const DrawWalk& w, const TrackEvalNode* node, CSequenceBaseTrack* track) {
    int32_t keyIndex = -1;
    auto* key = ActiveKey<CGraphicTrackKey>(track, w.head, w.sequence->length, &keyIndex);
    CSprite* sprite = key ? Sprite_Get(key->spriteIndex) : nullptr;
    const LayerAssetDrawing& draw = Draw_LayerAssets();
    if (!sprite || !draw.sprite) return;
    uint32_t colour = 0;
    float alpha = 1;
    TrackColour(w, node, &colour, &alpha);
    const float lx = w.layer ? w.layer->xOffset : 0, ly = w.layer ? w.layer->yOffset : 0;
    const float frame = GraphicFrame(w, node, sprite, track, keyIndex);
    // A scaled nine-slice sprite is drawn at its scale with the scale taken out of the world matrix,
    // so that its borders keep their pixel size.
    const float* m = node->matrix.m;
    const float gx = std::sqrt(m[0] * m[0] + m[1] * m[1]), gy = std::sqrt(m[4] * m[4] + m[5] * m[5]);
    const auto off = [](float g) { return g < 0.999f || g > 1.001f; };
    if (!sprite->NineSliceEnabled() || !(off(gx) || off(gy)) || gx == 0 || gy == 0) {
        draw.sprite(key->spriteIndex, frame, float(sprite->xOrigin) + lx, float(sprite->yOrigin) + ly, 1, 1, 0, colour,
                    alpha);
        return;
    }
    Matrix saved, unscaled;
    GR_Matrix_Get(kWorldMatrix, &saved);
    unscaled = saved;
    for (int c = 0; c < 2; ++c) {
        unscaled.m[c] /= gx;
        unscaled.m[4 + c] /= gy;
    }
    GR_Matrix_Set(kWorldMatrix, unscaled);
    draw.sprite(key->spriteIndex, frame, float(sprite->xOrigin) * gx + lx, float(sprite->yOrigin) * gy + ly, gx, gy, 0,
                colour, alpha);
    GR_Matrix_Set(kWorldMatrix, saved);
}

// The active key's text in the track's colour, with the node's layout overrides and text effects.
void DrawText(const DrawWalk& w, const TrackEvalNode* node, CSequenceBaseTrack* track) {
    auto* key = ActiveKey<CTextTrackKey>(track, w.head, w.sequence->length);
    if (!key) return;
    uint32_t colour = 0;
    float alpha = 1;
    TrackColour(w, node, &colour, &alpha);
    const auto set = [&](int bit) { return (node->setMask >> bit) & 1; };
    const float* v = node->textValues;
    FontEffects effects;
    if (const TextEffectRecord* e = node->textEffects) {
        effects.enabled = e->effectsEnabled;
        effects.thickness = e->thickness;
        effects.coreColour = e->coreColour;
        effects.coreAlpha = e->coreAlpha;
        effects.glowEnabled = e->glowEnabled;
        effects.glowStart = e->glowStart;
        effects.glowEnd = e->glowEnd;
        effects.glowColour = e->glowColour;
        effects.glowAlpha = e->glowAlpha;
        effects.outlineEnabled = e->outlineEnabled;
        effects.outlineDistance = e->outlineDist;
        effects.outlineColour = e->outlineColour;
        effects.outlineAlpha = e->outlineAlpha;
        effects.dropShadowEnabled = e->dropShadowEnabled;
        effects.dropShadowSoftness = e->shadowSoftness;
        effects.dropShadowOffsetX = e->shadowOffsetX;
        effects.dropShadowOffsetY = e->shadowOffsetY;
        effects.dropShadowColour = e->shadowColour;
        effects.dropShadowAlpha = e->shadowAlpha;
    }
    Draw_TextBlock(key->text.Get() ? key->text.Get() : "", key->fontIndex, colour, alpha,
                   set(20) ? int32_t(v[0]) : -1, set(20) ? int32_t(v[1]) : -1, key->alignment, key->wrap,
                   set(21) ? v[2] : 0, set(22) ? v[3] : 0, set(23) ? v[4] : 0, &effects, true);
}

// The instances the active key's channels drive, drawn as the layer pass draws instances.
void DrawInstances(const DrawWalk& w, CSequenceBaseTrack* track) {
    IKeyframeStore* store = track->GetLinkedKeyframeStore();
    const int32_t k = store ? store->FindKeyAt(w.head, w.sequence->length) : -1;
    if (k < 0) return;
    CKeyframeBase* keyframe = store->keyframes[k];
    if (!keyframe->channels) return;
    SequenceEvalStack_PushObject(keyframe);
    Matrix saved;
    GR_Matrix_Get(kWorldMatrix, &saved);
    // Instances draw in room coordinates: the track's matrix is already in their x, y, angle and scale.
    GR_Matrix_Set(kWorldMatrix, Matrix_Identity());
    keyframe->channels->ForEach([&](const KeyChannelMap::Element& c) {
        if (!c.value) return;
        SequenceEvalStack_PushObject(c.value);
        SequencePath path = SequenceEvalStack_CopyPath();
        auto* entry = w.instance->instanceMap.Find(path);
        SequencePath_Free(&path);
        CInstance* i = entry ? Instance_FindById(entry->value.instanceId) : nullptr;
        if (i && (i->instanceFlags & INSTANCE_FLAG_DRAWN_BY_SEQUENCE)) Draw_LayerInstance(i);
        SequenceEvalStack_Pop();
    });
    GR_Matrix_Set(kWorldMatrix, saved);
    SequenceEvalStack_Pop();
}

// The nested sequence of the active key in its local time; its origin is not applied.
void DrawNested(const DrawWalk& w, TrackEvalNode* node, CSequenceBaseTrack* track) {
    IKeyframeStore* store = track->GetLinkedKeyframeStore();
    if (!store || w.nesting + 1 > kMaxSequenceNesting) return;
    const float h = std::trunc(w.head);
    for (int32_t i = 0; i < store->count; ++i) {
        CKeyframeBase* key = store->keyframes[i];
        float span = key->length;
        if (key->stretch) span = (i + 1 < store->count ? store->keyframes[i + 1]->frame : w.sequence->length) - key->frame;
        if (!(key->frame <= h && h < key->frame + span)) continue;
        auto* data = Sequence_As<CSequenceTrackKey>(Keyframe_GetFirstKey(key));
        CSequence* d = data ? SequenceManager::GetSequence(data->sequenceIndex) : nullptr;
        if (!d) continue;
        SequenceEvalStack_PushObject(key);
        SequenceEvalStack_PushObject(data);
        SequenceEvalStack_PushObject(d);
        const float end = key->frame + std::max(span - 1, 0.0f);
        float rate = 1;
        if (w.sequence->playbackSpeed != 0)
            rate = w.sequence->playbackSpeedType == 0 ? d->playbackSpeed / w.sequence->playbackSpeed : d->playbackSpeed;
        if (node->explicitFlags & kNodeExplicitImageSpeed) rate *= node->imagespeed;
        float head = (std::clamp(w.head, key->frame, end) - key->frame) * rate;
        const float previous = (std::clamp(w.previousHead, key->frame, end) - key->frame) * rate;
        float direction = w.head < w.previousHead ? -1.0f : 1.0f;
        head = d->FoldTime(head, &direction);
        const DrawWalk nested{w.layer, w.element, w.instance, d, head, previous, direction, w.nesting + 1};
        DrawTracks(nested, d->tracks.first, node->firstChild);
        SequenceEvalStack_Pop();
        SequenceEvalStack_Pop();
        SequenceEvalStack_Pop();
        return;
    }
}

constexpr int kClipStates[] = {RS::colorwriteenable, RS::zwriteenable,  RS::alphatestenable, RS::alphatestref,
                               RS::alphatestfunc,    RS::stencilenable, RS::stencilfunc,     RS::stencilref,
                               RS::stencilpass};
constexpr int kClipStateCount = int(std::size(kClipStates));

void SetState(int state, uint32_t value) { GR_RenderStates().SetRenderState(state, value); }

// Mask passes write only the stencil, and only where the mask's pixels are not transparent.
void MaskPassStates(int32_t reference, uint32_t pass) {
    SetState(RS::alphatestenable, 1);
    SetState(RS::alphatestref, 0);
    SetState(RS::alphatestfunc, 5);
    SetState(RS::stencilenable, 1);
    SetState(RS::stencilfunc, 3);
    SetState(RS::colorwriteenable, 0);
    SetState(RS::zwriteenable, 0);
    SetState(RS::stencilref, uint32_t(reference));
    SetState(RS::stencilpass, pass);
}

// A clip-mask child track (mask or subject) drawn as a track of its own: its node's matrix, then its
// sub-tracks.
void DrawClipPart(const DrawWalk& w, CSequenceBaseTrack* part, TrackEvalNode* node) {
    SequenceEvalStack_PushObject(part);
    {
        WorldScope world(node->matrix);
        DrawTracks(w, part->children.first, node->firstChild);
    }
    VertexBuilder_Flush();
    SequenceEvalStack_Pop();
}

// The mask's pixels raise the stencil by one inside the clip levels around it; the subject is drawn
// where the stencil reached that level; the mask drawn again lowers it back. Each level keeps the
// states it found and restores them, so clip masks nest inside subjects as well as at the top.
void DrawClipMask(const DrawWalk& w, TrackEvalNode* node, CSequenceBaseTrack* track) {
    CSequenceBaseTrack *mask = nullptr, *subject = nullptr;
    TrackEvalNode *maskNode = nullptr, *subjectNode = nullptr;
    TrackEvalNode* n = node->firstChild;
    for (CSequenceBaseTrack* c = track->children.first; c && n; c = c->next) {
        if (SequenceTrack_IsParameter(c->type) || !c->IsEnabled()) continue;
        if (c->type == 9 && !mask) {
            mask = c;
            maskNode = n;
        } else if (c->type == 10 && !subject) {
            subject = c;
            subjectNode = n;
        }
        n = n->next;
    }
    if (!mask || !subject) return;
    int32_t& depth = Sequence_State().clipDepth;
    const int32_t level = depth;
    // Vertices already queued belong to the states before the mask: drawn now, before those change.
    VertexBuilder_Flush();
    if (level == 0) GR_RenderStates().PushState();
    uint32_t saved[kClipStateCount];
    for (int i = 0; i < kClipStateCount; ++i) saved[i] = GR_RenderStates().GetRenderState(kClipStates[i]);

    MaskPassStates(level, 7);
    depth = level + 1;
    DrawClipPart(w, mask, maskNode);
    for (int i = 0; i < 5; ++i) SetState(kClipStates[i], saved[i]);  // colour, depth and alpha test back
    SetState(RS::stencilref, uint32_t(level + 1));
    SetState(RS::stencilpass, 1);
    DrawClipPart(w, subject, subjectNode);
    MaskPassStates(level + 1, 8);
    DrawClipPart(w, mask, maskNode);
    depth = level;
    if (level == 0) {
        GR_RenderStates().PopState(false);
    } else {
        for (int i = 0; i < kClipStateCount; ++i) SetState(kClipStates[i], saved[i]);
    }
}

void DrawTracks(const DrawWalk& w, CSequenceBaseTrack* first, TrackEvalNode* node) {
    for (CSequenceBaseTrack* t = first; t; t = t->next) {
        if (SequenceTrack_IsParameter(t->type) || !t->IsEnabled()) continue;
        if (!t->IsVisible()) {
            if (node) node = node->next;
            continue;
        }
        SequenceEvalStack_PushObject(t);
        if (node && t->type != 9 && t->type != 10) {
            WorldScope world(node->matrix);
            switch (t->type) {
                case 1: DrawGraphic(w, node, t); break;
                case 7: DrawNested(w, node, t); break;
                case 8: DrawClipMask(w, node, t); break;
                case 14: DrawInstances(w, t); break;
                case 17: DrawText(w, node, t); break;
                case 18: {
                    uint32_t colour = 0;
                    float alpha = 1;
                    TrackColour(w, node, &colour, &alpha);
                    SequenceTrack_DrawParticle(w.instance, t, w.head, w.sequence->length, colour, alpha);
                    break;
                }
                default: break;
            }
            if (t->children.first) DrawTracks(w, t->children.first, node->firstChild);
        }
        SequenceEvalStack_Pop();
        if (node) node = node->next;
    }
}

}  // namespace

void Draw_SequenceElement(const CRoomLayer* layer, SequenceElement* element) {
    // Draw-only: what changed since the step (a moved element) is evaluated again; the head stays.
    SequenceManager::UpdateElement(element, true);
    CSequenceInstance* instance = SequenceManager::GetInstance(element->instanceId);
    CSequence* sequence = instance ? SequenceManager::GetSequence(instance->sequenceIndex) : nullptr;
    if (!sequence) return;
    // The world matrix is only touched for an element that moved and a sequence with an origin.
    std::optional<WorldScope> placed, shifted;
    if (element->x != 0 || element->y != 0 || element->angle != 0 || element->xScale != 1 || element->yScale != 1) {
        Matrix m = Matrix_Identity();
        SequenceNode_BuildMatrix(&m, element->x, element->y, element->xScale, element->yScale, element->angle, 0, 0);
        placed.emplace(m);
    }
    SequenceEvalStack_PushObject(sequence);
    if (sequence->xorigin != 0 || sequence->yorigin != 0) {
        Matrix origin = Matrix_Identity();
        origin.m[12] = -sequence->xorigin;
        origin.m[13] = -sequence->yorigin;
        shifted.emplace(origin);
    }
    const DrawWalk w{layer, element, instance, sequence, instance->headPosition, instance->previousHeadPosition,
                     instance->headDirection, 0};
    DrawTracks(w, sequence->tracks.first, instance->rootNode);
    shifted.reset();
    SequenceEvalStack_Pop();
}
