// The cameras' section of the game save: the table capacity, then per slot a present flag and the
// camera record (id, six matrices, the view values, target, the three scripts as numbers, is-2D and
// view-dirty).
#include <memory>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/builtin_args.h"
#include "runner/draw/camera.h"
#include "runner/draw/camera_manager.h"

namespace {

// Saved sections never hold more slots than this; more is a damaged save.
constexpr int32_t kMaxSavedCapacity = 65535;

RValue Number(double value) {
    RValue v;
    v.real = value;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

void Put(IBuffer* buffer, int type, double value) {
    const RValue v = Number(value);
    buffer->Write(type, &v);
}
void PutMatrix(IBuffer* buffer, const Matrix& m) {
    for (float f : m.m) Put(buffer, eBufferType_F32, f);
}
// A method cannot be saved: it goes as -1.
double ScriptNumber(const RValue& value) {
    if (RValue_Kind(&value) == KIND_OBJECT) return -1;
    return Arg_GetInt32(&value, 1, 0);
}

// Reads go through one reader that remembers the first failure.
struct Reader {
    IBuffer* buffer;
    bool ok = true;
    double Next(int type) {
        RValue v{};
        v.kind = KIND_UNSET;
        if (ok && buffer->Read(type, &v) != kBufferOk) ok = false;
        const double out = ok && RValue_Kind(&v) == KIND_NUMBER ? v.real : 0;
        RValue_Release(&v);
        return out;
    }
    int32_t Int() { return int32_t(Next(eBufferType_S32)); }
    float Float() { return float(Next(eBufferType_F32)); }
    Matrix Mat() {
        Matrix m;
        for (float& f : m.m) f = Float();
        return m;
    }
};


std::unique_ptr<CCamera> ReadCamera(Reader& r) {
    auto camera = std::make_unique<CCamera>();
    camera->id = r.Int();
    const Matrix projection = r.Mat(), view = r.Mat(), viewProjection = r.Mat();
    const Matrix inverseProjection = r.Mat(), inverseView = r.Mat(), inverseViewProjection = r.Mat();
    camera->projection = projection;
    camera->view = view;
    camera->viewProjection = viewProjection;
    camera->inverseProjection = inverseProjection;
    camera->inverseView = inverseView;
    camera->inverseViewProjection = inverseViewProjection;
    float* fields[] = {&camera->viewX,  &camera->viewY,   &camera->viewWidth, &camera->viewHeight, &camera->speedX,
                       &camera->speedY, &camera->borderX, &camera->borderY,   &camera->angle};
    for (float* f : fields) *f = r.Float();
    camera->target = r.Int();
    const RValue begin = Number(r.Int()), end = Number(r.Int()), update = Number(r.Int());
    camera->SetBeginScript(&begin);
    camera->SetEndScript(&end);
    camera->SetUpdateScript(&update);
    camera->is2D = r.Int() > 0.5;
    camera->viewDirty = r.Int() > 0.5;
    return camera;
}

}  // namespace

namespace CameraManager {

bool WriteToBuffer(IBuffer* buffer) {
    const int32_t capacity = Capacity();
    Put(buffer, eBufferType_S32, capacity);
    for (int32_t slot = 0; slot < capacity; ++slot) {
        const CCamera* c = nullptr;
        // Slots hold their own ids, so the slot's camera is the one with that id.
        if (FindSlot(slot) == slot) c = GetCamera(slot);
        Put(buffer, eBufferType_S32, c ? 1 : 0);
        if (!c) continue;
        Put(buffer, eBufferType_S32, c->id);
        for (const Matrix* m : {&c->projection, &c->view, &c->viewProjection, &c->inverseProjection, &c->inverseView,
                                &c->inverseViewProjection})
            PutMatrix(buffer, *m);
        for (float f : {c->viewX, c->viewY, c->viewWidth, c->viewHeight, c->speedX, c->speedY, c->borderX, c->borderY,
                        c->angle})
            Put(buffer, eBufferType_F32, f);
        Put(buffer, eBufferType_S32, c->target);
        Put(buffer, eBufferType_S32, ScriptNumber(c->BeginScript()));
        Put(buffer, eBufferType_S32, ScriptNumber(c->EndScript()));
        Put(buffer, eBufferType_S32, ScriptNumber(c->UpdateScript()));
        Put(buffer, eBufferType_S32, c->is2D ? 1 : 0);
        Put(buffer, eBufferType_S32, c->viewDirty ? 1 : 0);
    }
    return true;
}

bool ReadFromBuffer(IBuffer* buffer) {
    Reader r{buffer};
    const int32_t capacity = r.Int();
    // Every slot takes at least its 4-byte flag.
    if (!r.ok || capacity < 0 || capacity > kMaxSavedCapacity || int64_t(capacity) * 4 > buffer->BytesLeft()) {
        Console_Printf("Camera save: %d camera slots cannot be read from this save\n", capacity);
        return false;
    }
    std::vector<std::unique_ptr<CCamera>> saved;
    for (int32_t slot = 0; slot < capacity && r.ok; ++slot) {
        if (r.Int() <= 0.5 || !r.ok) continue;
        std::unique_ptr<CCamera> camera = ReadCamera(r);
        if (r.ok && (camera->id < 0 || camera->id >= capacity)) {
            Console_Printf("Camera save: camera id %d is outside its %d slots\n", camera->id, capacity);
            return false;
        }
        saved.push_back(std::move(camera));
    }
    if (!r.ok) {
        Console_Printf("Camera save: the section ends early\n");
        return false;
    }
    // Only a section read whole replaces the cameras.
    for (int32_t slot = Capacity() - 1; slot >= 0; --slot)
        if (FindSlot(slot) == slot) DestroyCamera(slot);
    for (std::unique_ptr<CCamera>& camera : saved) {
        const int32_t id = camera->id;
        PlaceCamera(camera.release(), id);
    }
    return true;
}

}  // namespace CameraManager
