// draw_path: the path as one line strip, sampled every 4 pixels of its length.
#include <algorithm>
#include <cmath>

#include "runner/core/draw_state.h"
#include "runner/core/paths/path.h"
#include "runner/draw/draw_batch.h"
#include "runner/gfx/batcher.h"
#include "runner/core/core_state.h"

void CPath::Draw(float x, float y, bool absolute) const {
    // Absolute: path coordinates are room coordinates moved by (x, y); otherwise the path's start
    // lands on (x, y).
    float dx = x, dy = y;
    if (!absolute) {
        float sx, sy, speed;
        GetPosition(0, &sx, &sy, &speed);
        dx = x - sx, dy = y - sy;
    }
    // Ties to even; a closed path takes one sample more. One batch at most: a path longer than that
    // is sampled more coarsely (and a huge or non-finite length draws nothing rather than overflow).
    const float samples = std::nearbyint(GetLength() * 0.25f);
    if (!(samples >= 1)) return;
    const int n = int(std::min(samples, float(kVertexBuilderMaxVerts - 1))) + (GetClosed() ? 1 : 0);
    DrawVertex16* v = DrawBatch_Shape16(3, n);
    for (int k = 0; k < n; ++k) {
        float px, py, speed;
        GetPosition(float(k) / float(n), &px, &py, &speed);
        v[k] = {px + dx, py + dy, Core_State().draw.depth, Core_State().draw.colour};
    }
}
