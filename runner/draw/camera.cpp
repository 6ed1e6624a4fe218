#include "runner/draw/camera.h"

#include <cmath>
#include <cstring>

#include "runner/core/gc.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/view.h"

namespace {
RValue NoScript() {
    RValue v;
    v.real = -1;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

// Every entry that carries a perspective term or a tilt (NaN included) makes the camera 3D.
bool Zero(float v) { return v == 0.0f; }
}  // namespace

Camera_GCProxy::Camera_GCProxy(CCamera* camera) : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET), m_camera(camera) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_CONTAINER;
    GC_AddRoot(this);
}

// A camera is no collected object, so its methods stay alive only through the proxy's marking.
bool Camera_GCProxy::GCMark(uint32_t* bitmap, int bits) {
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    if (m_camera) {
        GC_PushMarkValue(&m_camera->m_beginScript);
        GC_PushMarkValue(&m_camera->m_endScript);
        GC_PushMarkValue(&m_camera->m_updateScript);
    }
    return true;
}

void Camera_GCProxy::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void Camera_GCProxy::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

// The proxy may outlive its camera until the collector frees it: it forgets the camera first.
void Camera_GCProxy::Drop() {
    m_camera = nullptr;
    GC_RemoveRoot(this);
}

CCamera::CCamera()
    : projection(Matrix_Identity()),
      view(Matrix_Identity()),
      viewProjection(Matrix_Identity()),
      inverseProjection(Matrix_Identity()),
      inverseView(Matrix_Identity()),
      inverseViewProjection(Matrix_Identity()),
      m_beginScript(NoScript()),
      m_endScript(NoScript()),
      m_updateScript(NoScript()) {}

CCamera::~CCamera() {
    if (m_proxy) m_proxy->Drop();
    RValue_Release(&m_beginScript);
    RValue_Release(&m_endScript);
    RValue_Release(&m_updateScript);
}

void CCamera::Recombine() {
    Matrix_Multiply(&viewProjection, view, projection);
    Matrix inverse = viewProjection;
    if (Matrix_Invert(&inverse)) inverseViewProjection = inverse;
    UpdateIs2D();
}

// A set to the matrix in force changes nothing derived from it: the inverses, the product and the
// flag stay, and the inversions are not paid again (the frame's target pops set the same ones).
void CCamera::SetViewMat(const Matrix& m) {
    if (std::memcmp(&m, &view, sizeof m) == 0) return;
    view = m;
    Matrix inverse = m;
    if (Matrix_Invert(&inverse)) inverseView = inverse;
    Recombine();
}

void CCamera::SetProjMat(const Matrix& m) {
    if (std::memcmp(&m, &projection, sizeof m) == 0) return;
    projection = m;
    Matrix inverse = m;
    if (Matrix_Invert(&inverse)) inverseProjection = inverse;
    Recombine();
}

void CCamera::UpdateIs2D() {
    const float* p = projection.m;
    const float* v = view.m;
    is2D = Zero(p[11]) && Zero(p[4]) && Zero(p[8]) && Zero(p[1]) && Zero(p[9]) && Zero(p[2]) && Zero(p[6]) &&
           Zero(v[2]) && Zero(v[6]);
}

void Camera_LookAtCentre(Matrix* out, float cx, float cy, float eyeZ, float angle) {
    const float a = -angle * kDegToRad;
    const float eye[3] = {cx, cy, eyeZ};
    const float target[3] = {cx, cy, 0.0f};
    const float up[3] = {std::sin(a), std::cos(a), 0.0f};
    Matrix_BuildLookAt(out, eye, target, up);
}

// The eye sits at z -16000 with a depth range of 32000, so depths from -16000 to 16000 are drawn.
void CCamera::BuildOrthoMatrices(float cx, float cy) {
    Matrix v, p;
    Camera_LookAtCentre(&v, cx, cy, -16000.0f, angle);
    Matrix_BuildOrtho(&p, viewWidth, viewHeight, 0.0f, 32000.0f);
    SetViewMat(v);
    SetProjMat(p);
    viewDirty = false;
}

// The eye stands back by the view's width and the frustum is 1 wide at distance 1, so the plane z = 0
// shows the view rectangle; the negative height keeps room y pointing down.
void CCamera::BuildPerspectiveMatrices(float cx, float cy) {
    Matrix v, p;
    Camera_LookAtCentre(&v, cx, cy, -viewWidth, angle);
    Matrix_BuildPerspective(&p, 1.0f, -(viewHeight / viewWidth), 1.0f, 32000.0f);
    SetViewMat(v);
    SetProjMat(p);
    viewDirty = false;
}

void CCamera::RebuildMatrices() {
    const float cx = viewX + viewWidth * 0.5f, cy = viewY + viewHeight * 0.5f;
    if (projection.m[11] == 0.0f)
        BuildOrthoMatrices(cx, cy);
    else
        BuildPerspectiveMatrices(cx, cy);
}

Matrix CCamera::DeviceProjection() const {
    Matrix flipped = projection;
    for (int row = 0; row < 4; ++row) flipped.m[row * 4 + 1] = -flipped.m[row * 4 + 1];
    return flipped;
}

void CCamera::ApplyMatrices() {
    if (viewDirty) RebuildMatrices();
    GR_D3D_ViewFromMatrices(view, projection, &inverseView, &inverseViewProjection);
    // A render target whose rows run the other way flips once more.
    Matrix flipped = DeviceProjection();
    if (Surface_RenderTargetSign() < 0)
        for (int row = 0; row < 4; ++row) flipped.m[row * 4 + 1] = -flipped.m[row * 4 + 1];
    GR_Matrix_SetWorldViewProj(nullptr, &view, &flipped);
}

void CCamera::CopyViewFrom(const CCamera& other) {
    projection = other.projection;
    view = other.view;
    viewProjection = other.viewProjection;
    inverseProjection = other.inverseProjection;
    inverseView = other.inverseView;
    inverseViewProjection = other.inverseViewProjection;
    viewX = other.viewX;
    viewY = other.viewY;
    viewWidth = other.viewWidth;
    viewHeight = other.viewHeight;
    angle = other.angle;
    UpdateIs2D();
}
