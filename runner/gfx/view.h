#pragma once
// The 2D view (a rectangle of the room seen at an angle), the axis-aligned visible area that
// drawing code culls against, the default orthographic camera, the view recovered from arbitrary
// matrices, and the six clip planes of the current view and projection.
struct Matrix;

struct ViewState {
    // The view rectangle in room units, turned by angle degrees about its centre.
    float x = 0, y = 0, width = 0, height = 0, angle = 0;
    float left = 0, top = 0, right = 0, bottom = 0;  // visible area
    bool orthographic = true;  // the projection last built here: orthographic, else perspective
    float znear = 1.0f, zfar = 32000.0f;  // its near and far planes' distances from the eye
    // The view-changed mark: a view port or render target changed since the mark was last taken.
    bool changed = false;
};
ViewState& View_State();

// Planes (a, b, c, d) in the order left, right, top, bottom, near, far.
struct FrustumPlanes {
    float plane[6][4];  // (a, b, c, d) each, a point inside when ax + by + cz + d >= 0
};

// Set whenever the view or projection matrix changes; cleared when the planes are rebuilt.
bool& View_FrustumDirty();

void GR_Matrix_MarkChanged();
void GR_D3D_SetDefaultView(float x, float y, float width, float height, float angle);
void GR_D3D_SetViewBounds(float x, float y, float width, float height, float angle);
// Records the current view rectangle and culls by it (no matrices change).
void GR_D3D_SetViewRect(float x, float y, float width, float height, float angle);
// inverseView and inverseViewProj may be null (they are then computed).
void GR_D3D_ViewFromMatrices(const Matrix& view, const Matrix& projection, const Matrix* inverseView,
                             const Matrix* inverseViewProj);
const FrustumPlanes* GR_D3D_GetFrustumPlanes();
// The view's planes as an untransformed point meets them before the world matrix moves it: one
// array per coefficient, planes 6 and 7 passing every point, so a point's tests run four at a time.
struct WorldCullPlanes {
    float a[8], b[8], c[8], d[8];
    float worldScale;  // the world matrix's largest column length
};
const WorldCullPlanes* GR_D3D_GetWorldCullPlanes();
void Frustum_FromMatrix(FrustumPlanes* out, const Matrix& m);

// Where the view from perspective matrices takes the room's size (1 x 1 until the rooms install
// theirs). Returns true so that it can run from a static initialiser.
bool View_SetRoomSizeSource(void (*source)(int* width, int* height));
