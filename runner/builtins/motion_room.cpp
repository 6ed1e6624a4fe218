// Motion bounded by the current room: wrapping across its edges and moving to a random free place.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "runner/builtins/motion_internal.h"
#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/core/sprite_facts.h"
#include "runner/shell/motion_commands.h"
#include "runner/core/base/random.h"
#include "runner/shell/room.h"

namespace {
// One axis of move_wrap: first the low edge, then (with the possibly new value) the high edge.
float Wrap(float v, float size, float margin) {
    if (v < -margin) v = v + size + 2 * margin;
    if (v > size + margin) v = v - size - 2 * margin;
    return v;
}

struct Range {
    int32_t min, max;
};

// A coordinate of the range drawn as min + random modulo |max - min|; an empty range (the box as
// wide as the room) gives its minimum and draws nothing, where a modulus of zero would trap.
int64_t Draw(Range r, int32_t snap) {
    const int64_t span = std::llabs(int64_t(r.max) - r.min);
    int64_t v = r.min;
    if (span > 0) v += Random_Next() % uint64_t(span);
    if (snap > 0) v = int64_t(snap) * int64_t(std::floor(double(v) / snap));
    return v;
}

int32_t Nearest(float v) { return int32_t(std::nearbyint(v)); }
}  // namespace

MOTION_HANDLER(F_MoveWrap) {
    const bool hor = Arg_GetBool(args, argc, 0), vert = Arg_GetBool(args, argc, 1);
    const float margin = Arg_GetFloat(args, argc, 2);
    CRoom* room = Room_Current();
    CInstance* i = Instance_From(self);
    if (!room || !i) return;
    if (hor) i->SetPosition(Wrap(i->x, float(room->width), margin), i->y);
    if (vert) i->SetPosition(i->x, Wrap(i->y, float(room->height), margin));
}

MOTION_HANDLER(F_MoveRandom) {
    const int32_t hsnap = Arg_GetInt32(args, argc, 0), vsnap = Arg_GetInt32(args, argc, 1);
    CRoom* room = Room_Current();
    CInstance* i = Instance_From(self);
    if (!room || !i) return;
    Range xr{0, room->width}, yr{0, room->height};
    if (Sprite_Exists(i->spriteIndex) || Sprite_Exists(i->maskIndex)) {
        // The box stays inside the room.
        i->UpdateBoundingBox(true);
        xr = {Nearest(i->x - i->bbox.left), Nearest(float(room->width) + i->x - i->bbox.right)};
        yr = {Nearest(i->y - i->bbox.top), Nearest(float(room->height) + i->y - i->bbox.bottom)};
    }
    for (int tries = 0; tries < 100; ++tries) {
        const float nx = float(Draw(xr, hsnap));
        const float ny = float(Draw(yr, vsnap));
        if (Command_PlaceFree(self, nx, ny)) {
            i->SetPosition(nx, ny);
            return;
        }
    }
}
