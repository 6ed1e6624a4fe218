#pragma once
// A camera: a rectangle of the room (position, size, angle in degrees), the view and projection
// built from it, following of an object or instance within a border at a limited speed, and three
// script hooks. Cameras belong to the camera table (camera_manager.h), which gives each its id.
// Main thread only.
#include <cstdint>

#include "runner/core/object.h"
#include "runner/core/rvalue.h"
#include "runner/gfx/matrix.h"

class CCamera;

// A view matrix looking along +z from (cx, cy, eyeZ) at (cx, cy, 0), turned by angle degrees.
void Camera_LookAtCentre(Matrix* out, float cx, float cy, float eyeZ, float angle);

// A collector root that keeps the camera's script values (methods) alive; made the first time an
// object value is stored.
class Camera_GCProxy : public QBObjectBase {
public:
    explicit Camera_GCProxy(CCamera* camera);
    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;
    // The camera lets it go: no longer a root, marks nothing; the collector frees it later.
    void Drop();

private:
    CCamera* m_camera;  // not owned; null once dropped
};

// Targets at and above this are instance ids; below it, object indexes.
constexpr int32_t kCameraInstanceTargetBase = 100000;

class CCamera {
public:
    CCamera();
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    // Each also updates the inverses (a singular matrix keeps the old inverse), the view-projection
    // and the is-2D flag.
    void SetViewMat(const Matrix& m);
    void SetProjMat(const Matrix& m);
    // Looking at the centre (cx, cy): orthographic (znear 0) or perspective; clears view-dirty.
    void BuildOrthoMatrices(float cx, float cy);
    void BuildPerspectiveMatrices(float cx, float cy);
    // Around the current view centre, perspective exactly when the projection's m23 is not 0.
    void RebuildMatrices();
    // True when neither the projection nor the view tilts or adds perspective.
    void UpdateIs2D();
    // Rebuilds a dirty view, sets the device's view rectangle and culling from the matrices and
    // hands it view and projection (the projection's y flipped for the device).
    void ApplyMatrices();
    // Once per frame for a visible view: the update script, else following; a dirty view is rebuilt.
    void Update();
    // The camera's projection as the device gets it: the second column negated.
    Matrix DeviceProjection() const;

    // Run the hook (event_object is the camera's id meanwhile); false when it is -1.
    bool RunBeginScript();
    bool RunEndScript();
    // Checked as script references under the built-ins' names; a refused value stores nothing.
    void SetBeginScript(const RValue* value);
    void SetEndScript(const RValue* value);
    void SetUpdateScript(const RValue* value);
    const RValue& BeginScript() const { return m_beginScript; }
    const RValue& EndScript() const { return m_endScript; }
    const RValue& UpdateScript() const { return m_updateScript; }

    // The matrices and the view rectangle (not speeds, borders, target or scripts).
    void CopyViewFrom(const CCamera& other);

    int32_t GetID() const { return id; }
    bool Is2D() const { return is2D; }
    bool IsViewDirty() const { return viewDirty; }
    const Matrix& GetViewMat() const { return view; }
    const Matrix& GetProjMat() const { return projection; }
    const Matrix& GetViewProjMat() const { return viewProjection; }
    const Matrix& GetInvViewProjMat() const { return inverseViewProjection; }

    // Set through SetViewMat / SetProjMat, which keep the others in step; identity when made.
    Matrix projection, view, viewProjection;
    // Their inverses; a singular matrix leaves the last good inverse.
    Matrix inverseProjection, inverseView, inverseViewProjection;
    // The rectangle of the room it looks at, room units; set by the built-ins and by following.
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float speedX = 0, speedY = 0;  // largest step per update; negative: unlimited
    // How near (room units) the followed instance may come to the view's edges before it scrolls.
    float borderX = 0, borderY = 0;
    float angle = 0;  // degrees, about the view's centre
    int32_t target = -1;  // below 0 nothing; below 100000 an object index; else an instance id
    int32_t id = -1;      // slot in the camera table; -1 until added
    bool is2D = true;     // neither matrix tilts or adds perspective (UpdateIs2D)
    // The rectangle changed since the matrices were built: Update and ApplyMatrices rebuild them.
    bool viewDirty = false;
    bool roomOwned = false;   // a room's copy: destroyed with the room unless persistent
    bool persistent = false;  // the owning room is persistent

private:
    friend class Camera_GCProxy;
    void Recombine();
    bool RunScript(const RValue& value);
    void StoreScript(RValue* field, const RValue* value, const char* name);
    void Follow();

    // Made when an object value (a method) is first stored in a script; dropped with the camera.
    Camera_GCProxy* m_proxy = nullptr;
    // Run before and after drawing through the camera, and in place of following: a script index
    // or a method; the number -1 for none.
    RValue m_beginScript, m_endScript, m_updateScript;
};
