// Default view, visible area and frustum planes.
#include "runner/gfx/view.h"
#include "runner/gfx/gfx_state.h"

#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// (x, y, z, 1) x m, w ignored.
void Transform(float out[3], const Matrix& m, float x, float y, float z) {
    // Points are row vectors: row r of the matrix starts at m[4 * r], and the translation sits in
    // m[12] to m[14].
    for (int c = 0; c < 3; ++c) out[c] = x * m.m[c] + y * m.m[4 + c] + z * m.m[8 + c] + m.m[12 + c];
}
float Distance(const float a[3], const float b[3]) {
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}
// The rectangle an orthographic view shows: the clip space's edges taken back into the room.
void ViewRectFromInverses(const Matrix& iv, const Matrix& ivp, float* x, float* y, float* width, float* height,
                          float* angleDegrees) {
    // The midpoints of the four clip edges, at clip depth 0. Their distances in the room give the
    // width and height, whatever way the view is turned.
    float l[3], r[3], b[3], t[3];
    Transform(l, ivp, -1, 0, 0);
    Transform(r, ivp, 1, 0, 0);
    Transform(b, ivp, 0, -1, 0);
    Transform(t, ivp, 0, 1, 0);
    *width = Distance(l, r);
    *height = Distance(b, t);
    *x = iv.m[12] - *width / 2;
    *y = iv.m[13] - *height / 2;
    // The clip space's upward direction as seen in the room. Only x and y set the angle, but the
    // length includes z.
    const float v[2] = {t[0] - b[0], t[1] - b[1]};
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + (t[2] - b[2]) * (t[2] - b[2]));
    // Rounding can push the ratio just past 1, where acos would give NaN, hence the clamp. As acos
    // covers only 0 to 180 degrees, the sign of x picks the other half: a direction of (-1, 0, 0)
    // gives 90, then 360 - 90 = 270.
    float angle = std::acos(std::clamp(v[1] / len, -1.0f, 1.0f));
    if (v[0] / len < 0) angle = kTwoPi - angle;
    *angleDegrees = angle / kTwoPi * 360.0f;
}
}  // namespace

void GR_Matrix_MarkChanged() { View_State().changed = true; }

void GR_D3D_SetViewRect(float x, float y, float w, float h, float angle) {
    View_State().x = x;
    View_State().y = y;
    View_State().width = w;
    View_State().height = h;
    View_State().angle = angle;
    GR_D3D_SetViewBounds(x, y, w, h, angle);
}

// Records the rectangle and its bounds first, then builds the matching camera and hands both
// matrices over together.
void GR_D3D_SetDefaultView(float x, float y, float w, float h, float angle) {
    GR_D3D_SetViewRect(x, y, w, h, angle);
    // The up vector turns against the view's angle: 90 degrees gives a = -pi/2 and an up of about
    // (-1, 0, 0).
    const float a = -angle * kDegToRad;
    // The eye looks along +z at the rectangle's centre. With the near plane at 1 and the far plane
    // at 32000, depths from -15999 to 16000 are visible.
    const float eye[3] = {x + w / 2, y + h / 2, -16000.0f};
    const float target[3] = {x + w / 2, y + h / 2, 0.0f};
    const float up[3] = {std::sin(a), std::cos(a), 0.0f};
    Matrix view, projection;
    Matrix_BuildLookAt(&view, eye, target, up);
    View_State().orthographic = true;
    // These two must stay equal to the planes passed to Matrix_BuildOrtho below, since they are
    // recorded separately from the matrix.
    View_State().znear = 1.0f;
    View_State().zfar = 32000.0f;
    // The height is negated and then multiplied by the render target's sign, so the vertical
    // direction follows the kind of target being drawn to.
    Matrix_BuildOrtho(&projection, w, -h * Surface_RenderTargetSign(), 1.0f, 32000.0f);
    GR_Matrix_SetWorldViewProj(nullptr, &view, &projection);
}

void GR_D3D_SetViewBounds(float x, float y, float w, float h, float angle) {
    // An angle this small counts as unturned: the rectangle is used directly, widened by 0.999 on
    // each side, so x = 0 and w = 100 give -0.999 to 100.999.
    if (std::fabs(angle) < 0.001f) {
        View_State().left = x - 0.999f;
        View_State().top = y - 0.999f;
        View_State().right = x + w + 0.999f;
        View_State().bottom = y + h + 0.999f;
        return;
    }
    const float r = angle * kDegToRad;
    // Absolute values keep the extents positive in every quadrant.
    const float c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    // Size of the upright box around the turned rectangle, centred on the same point. A 200 x 100
    // view at (0, 0) turned by 90 degrees gives W = 100 and H = 200, so left is 50, right 150, top
    // -50 and bottom 150.
    const float W = c * w + s * h, H = s * w + c * h;
    View_State().left = x + (w - W) / 2;
    View_State().right = x + (w + W) / 2;
    View_State().top = y + (h - H) / 2;
    View_State().bottom = y + (h + H) / 2;
}

bool View_SetRoomSizeSource(void (*source)(int* width, int* height)) {
    Gfx_State().roomSize = source;
    return true;
}

// Recovers the view rectangle in one of three ways, then refreshes the visible area from it. Only
// the branch given both inverses uses the memo.
void GR_D3D_ViewFromMatrices(const Matrix& view, const Matrix& projection, const Matrix* inverseView,
                             const Matrix* inverseViewProj) {
    // A nonzero m[11] makes the clip w depend on depth, which marks a perspective projection. No
    // single rectangle fits that, so the whole room stands in, unturned.
    if (projection.m[11] != 0.0f) {
        int rw = 1, rh = 1;
        if (Gfx_State().roomSize) Gfx_State().roomSize(&rw, &rh);
        View_State().x = View_State().y = View_State().angle = 0;
        View_State().width = static_cast<float>(rw);
        View_State().height = static_cast<float>(rh);
    } else if (inverseView && inverseViewProj) {
        ViewRectMemo& memo = Gfx_State().viewRects;
        // The eye's x and y and the inverse view-projection are all that ViewRectFromInverses
        // reads, so together they make a complete key. They are compared by bytes: 0 and -0 count
        // as different, which only costs a recomputation.
        const float eyeX = inverseView->m[12], eyeY = inverseView->m[13];
        ViewRectMemo::Entry* hit = nullptr;
        for (ViewRectMemo::Entry& e : memo.entries)
            if (e.used && std::memcmp(&e.eyeX, &eyeX, sizeof eyeX) == 0 && std::memcmp(&e.eyeY, &eyeY, sizeof eyeY) == 0 &&
                std::memcmp(&e.inverseViewProjection, inverseViewProj, sizeof(Matrix)) == 0) {
                hit = &e;
                break;
            }
        if (!hit) {
            // Entries are replaced in turn, the longest-standing one first, even if it was hit
            // recently.
            hit = &memo.entries[memo.next];
            memo.next = (memo.next + 1) % int(std::size(memo.entries));
            ViewRectFromInverses(*inverseView, *inverseViewProj, &hit->x, &hit->y, &hit->width, &hit->height,
                                 &hit->angle);
            hit->eyeX = eyeX, hit->eyeY = eyeY;
            hit->inverseViewProjection = *inverseViewProj;
            hit->used = true;
        }
        View_State().x = hit->x, View_State().y = hit->y, View_State().angle = hit->angle;
        View_State().width = hit->width, View_State().height = hit->height;
    } else {
        Matrix iv, ivp;
        if (inverseView) {
            iv = *inverseView;
        } else {
            iv = view;
            Matrix_Invert(&iv);
        }
        if (inverseViewProj) {
            ivp = *inverseViewProj;
        } else {
            // View comes before projection because points are row vectors.
            Matrix_Multiply(&ivp, view, projection);
            Matrix_Invert(&ivp);
        }
        ViewState& s = View_State();
        ViewRectFromInverses(iv, ivp, &s.x, &s.y, &s.width, &s.height, &s.angle);
    }
    GR_D3D_SetViewBounds(View_State().x, View_State().y, View_State().width, View_State().height, View_State().angle);
}

const FrustumPlanes* GR_D3D_GetFrustumPlanes() {
    // Rebuilds only when the view or projection has changed. The returned pointer refers to shared
    // state that the next rebuild overwrites.
    if (View_FrustumDirty()) {
        Matrix m;
        GR_Matrix_Get(0, &m);
        Matrix projection;
        GR_Matrix_Get(1, &projection);
        // The output is also an input here, hence the aliasing variant of the multiply.
        Matrix_MultiplyAlias(&m, m, projection);
        Frustum_FromMatrix(&Gfx_State().planes, m);
        View_FrustumDirty() = false;
        // The world-space planes are derived from these, so they are stale as soon as these are
        // rebuilt.
        Gfx_State().worldPlanesDirty = true;
    }
    return &Gfx_State().planes;
}

const WorldCullPlanes* GR_D3D_GetWorldCullPlanes() {
    GfxState& g = Gfx_State();
    // Every sprite drawn asks; between matrix changes the planes stand.
    if (!g.frustumDirty && !g.worldPlanesDirty) return &g.worldPlanes;
    const FrustumPlanes& view = *GR_D3D_GetFrustumPlanes();
    // Tested after GR_D3D_GetFrustumPlanes, which may just have set this flag.
    if (g.worldPlanesDirty) {
        WorldCullPlanes& w = g.worldPlanes;
        const float* m = GR_Matrix_World(&w.worldScale).m;
        // Plane p over the moved point M x is the plane (p M) over x.
        const auto over = [&](const float* p, int r) { return p[0] * m[4 * r] + p[1] * m[4 * r + 1] + p[2] * m[4 * r + 2]; };
        for (int i = 0; i < 8; ++i) {
            if (i >= 6) {
                // A zero normal with a huge d is positive for every point, so the two padding
                // planes reject nothing.
                w.a[i] = w.b[i] = w.c[i] = 0, w.d[i] = std::numeric_limits<float>::max();
                continue;
            }
            const float* p = view.plane[i];
            w.a[i] = over(p, 0), w.b[i] = over(p, 1), w.c[i] = over(p, 2), w.d[i] = over(p, 3) + p[3];
        }
        g.worldPlanesDirty = false;
    }
    return &g.worldPlanes;
}

void Frustum_FromMatrix(FrustumPlanes* out, const Matrix& m) {
    // For a row vector, each clip coordinate is the point's dot product with one column, so the
    // planes are sums and differences of columns. Left, for example, is x >= -w, or c3 + c0 >= 0.
    // Near is c2 alone because clip depth starts at 0, not at -w.
    auto column = [&](int k, float* c) {
        for (int r = 0; r < 4; ++r) c[r] = m.m[r * 4 + k];
    };
    float c0[4], c1[4], c2[4], c3[4];
    column(0, c0);
    column(1, c1);
    column(2, c2);
    column(3, c3);
    for (int i = 0; i < 4; ++i) {
        out->plane[0][i] = c3[i] + c0[i];  // left
        out->plane[1][i] = c3[i] - c0[i];  // right
        out->plane[2][i] = c3[i] - c1[i];  // top
        out->plane[3][i] = c3[i] + c1[i];  // bottom
        out->plane[4][i] = c2[i];          // near
        out->plane[5][i] = c3[i] - c2[i];  // far
    }
    for (auto& p : out->plane) {
        // Scales by the normal's length, d included, so a plane's value at a point is a signed
        // distance: (0, 0, 2, 4) becomes (0, 0, 1, 2).
        const float s = 1.0f / std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (float& v : p) v *= s;
    }
}
