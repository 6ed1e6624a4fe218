/*
 * Works out where a drawn sprite lies in the room and tests it against points, texts and other
 * sprites. A DrawnSprite is filled from a built-in's arguments or from an instance, then
 * DrawnSprite_Bound adds its bounds. It can travel as a line of text and be parsed back before the
 * tests use it. The tests look the sprite up again by its index, so they need the same sprites
 * loaded. Default drawing is caught by a wrapper that keeps the former drawing function and the
 * recorder in two globals.
 */
#include "tests/game/harness/sprite_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/layer_asset_drawing.h"
#include "tests/game/harness/text_boxes.h"

namespace kitchen {

namespace {
constexpr double kRadians = 3.14159265358979 / 180;

// The room point of the sprite's image point (u, v) (from its origin), as the runner places it.
void Place(const DrawnSprite& d, double u, double v, double* x, double* y) {
    // Room y grows downwards, so a positive angle turns counter-clockwise: at 90 degrees and scale
    // 1, the point (10, 0) lands 10 units above d.y.
    const double c = std::cos(d.angle * kRadians), s = std::sin(d.angle * kRadians);
    *x = d.x + u * d.xscale * c + v * d.yscale * s, *y = d.y - u * d.xscale * s + v * d.yscale * c;
}

}  // namespace

// Needs the sprite, place, scales, angle and part size filled in first. With no such sprite the
// old bounds stay as they were.
bool DrawnSprite_Bound(DrawnSprite* d) {
    const CSprite* s = Sprite_Get(d->sprite);
    if (!s) return false;
    double u0 = 0, v0 = 0, u1 = d->partWidth, v1 = d->partHeight;
    if (d->partWidth <= 0) {
        // The box is taken relative to the origin. Its right and bottom are the last pixels inside
        // it, hence the + 1: a box of 0..15 with origin 8 runs from -8 to 8. A part instead starts
        // at (x, y) and ignores the origin.
        u0 = s->bbox.left - s->xOrigin, v0 = s->bbox.top - s->yOrigin;
        u1 = s->bbox.right + 1 - s->xOrigin, v1 = s->bbox.bottom + 1 - s->yOrigin;
    }
    // Any corner replaces these start values. Taking the least and greatest of all four corners
    // keeps left below right under a turn or a negative scale.
    d->left = d->top = 1e300, d->right = d->bottom = -1e300;
    for (const double u : {u0, u1})
        for (const double v : {v0, v1}) {
            double x, y;
            Place(*d, u, v, &x, &y);
            d->left = std::min(d->left, x), d->right = std::max(d->right, x);
            d->top = std::min(d->top, y), d->bottom = std::max(d->bottom, y);
        }
    return true;
}

namespace {
int ObjectOf(QBObjectBase* self) {
    const CInstance* i = self ? Instance_From(self) : nullptr;
    return i ? i->objectIndex : -1;
}

void (*g_record)(const std::string&) = nullptr;
// The drawing that was installed before the wrapper; non-null also means that the wrapping is
// done.
void (*g_defaultDraw)(CInstance*) = nullptr;

// Recording never replaces the drawing: the former function runs whether or not a line was
// recorded.
void RecordedDefaultDraw(CInstance* instance) {
    DrawnSprite d;
    if (g_record && TextBox_Recording() && DrawnSprite_OfInstance(instance, &d)) g_record(DrawnSprite_Line(d));
    g_defaultDraw(instance);
}
}  // namespace

// Fills d from the arguments at the time of the call, since the draw alpha and the instance's
// frame may change later. d may already be overwritten when this returns false.
bool DrawnSprite_Measure(const char* name, QBObjectBase* self, int argc, const RValue* args, DrawnSprite* d) {
    const bool self_ = !std::strcmp(name, "draw_self");
    if (self_) return DrawnSprite_OfInstance(self ? Instance_From(self) : nullptr, d);
    const bool plain = !std::strcmp(name, "draw_sprite"), ext = !std::strcmp(name, "draw_sprite_ext");
    const bool part = !std::strcmp(name, "draw_sprite_part"), partExt = !std::strcmp(name, "draw_sprite_part_ext");
    if (!plain && !ext && !part && !partExt) return false;
    if (argc < (part || partExt ? 8 : 4)) return false;
    *d = DrawnSprite();
    d->object = ObjectOf(self);
    d->sprite = Arg_GetInt32(args, argc, 0);
    d->frame = Arg_GetReal(args, argc, 1);
    // A negative frame means the drawing instance's current one, or 0 when there is no instance.
    if (d->frame < 0) {
        const CInstance* i = self ? Instance_From(self) : nullptr;
        d->frame = i ? i->imageIndex : 0;
    }
    // The forms without an alpha argument use the draw state's; the ext forms replace it below.
    double alpha = GR_Draw_GetAlpha();
    if (plain || ext) {
        d->x = Arg_GetReal(args, argc, 2), d->y = Arg_GetReal(args, argc, 3);
        if (ext) {
            d->xscale = Arg_GetReal(args, argc, 4), d->yscale = Arg_GetReal(args, argc, 5);
            d->angle = Arg_GetReal(args, argc, 6), alpha = Arg_GetReal(args, argc, 8);
        }
    } else {
        // Arguments 2 and 3, the part's corner within the image, are left out because only the
        // rectangle covered in the room matters.
        d->partWidth = Arg_GetReal(args, argc, 4), d->partHeight = Arg_GetReal(args, argc, 5);
        d->x = Arg_GetReal(args, argc, 6), d->y = Arg_GetReal(args, argc, 7);
        if (partExt) {
            d->xscale = Arg_GetReal(args, argc, 8), d->yscale = Arg_GetReal(args, argc, 9);
            alpha = Arg_GetReal(args, argc, 11);
        }
        // DrawnSprite_Bound takes a width of 0 or less to mean the whole sprite, so an empty part
        // must stop here.
        if (!(d->partWidth > 0 && d->partHeight > 0)) return false;
    }
    return alpha > 0 && DrawnSprite_Bound(d);
}

bool DrawnSprite_OfInstance(CInstance* i, DrawnSprite* d) {
    if (!i || !(i->imageAlpha > 0)) return false;
    *d = DrawnSprite();
    d->object = i->objectIndex;
    d->sprite = i->spriteIndex;
    d->frame = i->imageIndex;
    d->x = i->x, d->y = i->y, d->xscale = i->imageXScale, d->yscale = i->imageYScale, d->angle = i->imageAngle;
    return DrawnSprite_Bound(d);
}

void DrawnSprite_WrapDefaultDraws(void (*record)(const std::string& line)) {
    g_record = record;
    // A second call only changes the recorder. Wrapping again would store RecordedDefaultDraw as
    // the former drawing, and it would then call itself without end.
    if (g_defaultDraw) return;
    LayerAssetDrawing drawing = Draw_LayerAssets();
    g_defaultDraw = drawing.instance;
    // With no default drawing installed yet nothing is wrapped, and a later call can try again.
    if (!g_defaultDraw) return;
    drawing.instance = RecordedDefaultDraw;
    Draw_InstallLayerAssetDrawing(drawing);
}

std::string DrawnSprite_Line(const DrawnSprite& d) {
    char line[400];
    std::snprintf(line, sizeof line, "sprite-box %d %d %.3f %.3f %.3f %.4f %.4f %.3f %.2f %.2f %.2f %.2f %.2f %.2f",
                  d.object, d.sprite, d.frame, d.x, d.y, d.xscale, d.yscale, d.angle, d.partWidth, d.partHeight,
                  d.left, d.top, d.right, d.bottom);
    return line;
}

bool DrawnSprite_Parse(const std::string& line, DrawnSprite* d) {
    // The record may stand behind other text on the line, such as a step number.
    const size_t at = line.find("sprite-box ");
    if (at == std::string::npos) return false;
    return std::sscanf(line.c_str() + at, "sprite-box %d %d %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf",
                       &d->object, &d->sprite, &d->frame, &d->x, &d->y, &d->xscale, &d->yscale, &d->angle,
                       &d->partWidth, &d->partHeight, &d->left, &d->top, &d->right, &d->bottom) == 14;
}

bool DrawnSprite_Covers(const DrawnSprite& d, double x, double y) {
    if (x < d.left || x > d.right || y < d.top || y > d.bottom) return false;
    const CSprite* s = Sprite_Get(d.sprite);
    if (!s) return false;
    if (d.partWidth > 0) return true;  // bounds are the drawn part, unturned
    // The image point under (x, y): the placement undone.
    const double c = std::cos(d.angle * kRadians), sn = std::sin(d.angle * kRadians);
    // For a sprite at (100, 100) turned by 90 degrees, with scale 1 and origin (8, 8), the room
    // point (100, 90) gives dx 0 and dy -10, and so image point (18, 8).
    const double dx = x - d.x, dy = y - d.y;
    const double u = (dx * c - dy * sn) / d.xscale + s->xOrigin, v = (dx * sn + dy * c) / d.yscale + s->yOrigin;
    // floor, not a plain cast, so that -0.5 becomes pixel -1, outside the image, and not pixel 0.
    const int px = int(std::floor(u)), py = int(std::floor(v));
    if (px < s->bbox.left || px > s->bbox.right || py < s->bbox.top || py > s->bbox.bottom) return false;
    return s->TestMaskPixel(px, py, s->GetCollisionMask(int(std::floor(d.frame))));
}

// Samples in the text's own unturned box and maps each point to the room, so turned text is tested
// along its lines and not over its wider bounds.
bool DrawnSprite_Crosses(const DrawnSprite& d, const TextBox& t) {
    if (t.right < d.left || t.left > d.right || t.bottom < d.top || t.top > d.bottom) return false;
    // The leading lies mostly above the letters; below, the descenders reach nearly to the box.
    const double lines = t.lineHeight > 0 ? std::max(1.0, std::round(t.height / t.lineHeight)) : 1;
    // Height 60 with line height 20 gives 3 lines, so 4 units are left out at the top and 1 at the
    // bottom. Only the block's outer edges are trimmed, not the gaps between lines. A lineHeight
    // of 0 counts as one line.
    const double line = t.height / lines, above = line * 0.2, below = line * 0.05;
    for (double v = t.v0 + above; v <= t.v0 + t.height - below; v += 2)
        for (double u = t.u0 + 1; u <= t.u0 + t.width - 1; u += 2) {
            double x, y;
            TextBox_Point(t, u, v, &x, &y);
            if (DrawnSprite_Covers(d, x, y)) return true;
        }
    return false;
}

bool DrawnSprite_Meets(const DrawnSprite& a, const DrawnSprite& b) {
    const double left = std::max(a.left, b.left), right = std::min(a.right, b.right);
    const double top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
    // Boxes that do not overlap give an empty range and no samples. An overlap from 10 to 13 is
    // tested at 10.5 and 12.5.
    for (double y = top + 0.5; y < bottom; y += 2)
        for (double x = left + 0.5; x < right; x += 2)
            if (DrawnSprite_Covers(a, x, y) && DrawnSprite_Covers(b, x, y)) return true;
    return false;
}

}  // namespace kitchen
