#include "runner/draw/path_draw.h"

#include "runner/core/draw_state.h"
#include "runner/core/standins/paths.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/batcher.h"

#include <algorithm>
#include <cmath>

void GR_Draw_Path(const CPath& path, float x, float y, bool absolute) {
    const float length = path.GetLength();
    if (!(length >= 6)) return;  // fewer than two points make no strip
    // One batch at most: a path longer than that is sampled more coarsely.
    const int n = int(std::min(std::round(length / 4), float(kVertexBuilderMaxVerts)));
    const float dx = absolute ? 0 : x - path.GetX(0), dy = absolute ? 0 : y - path.GetY(0);
    DrawVertex16* v = DrawBatch_Shape16(3, n);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n - 1);
        v[i] = {path.GetX(t) + dx, path.GetY(t) + dy, g_DrawState.depth, g_DrawState.colour};
    }
}
